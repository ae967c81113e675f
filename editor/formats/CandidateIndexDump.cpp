/*
 * Turns the candidate record of a paragraph into plain text and opens it in Notepad. The document
 * command takes the paragraph where the selection begins, gets the record through its extension,
 * has the text built in memory and then writes it to a temporary file. If the extension or the
 * record is absent, a message box appears instead and no file is made.
 */
#include "editor/formats/CandidateIndexDump.h"

#include "editor/engine/editing/Document.h"
#include "editor/formats/DocumentFiles.h"
#include "editor/formats/DocumentFileTexts.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/tree/Mp.h"
#include "editor/model/tree/ParaNodeExt.h"

#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

namespace {

// The format with its "%s" replaced; a line feed becomes CR LF, as a text
// file of the platform the dump is read on has it.
std::string formatLine(const char* format, const std::string& value) {
    // Only line feeds of the format are converted; those inside the value go through unchanged.
    // Looking at p[1] stays in bounds because the terminating zero follows the last character.
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += value;
            ++p;
        } else if (*p == '\n') {
            out += "\r\n";
        } else {
            out += *p;
        }
    }
    return out;
}

// A getter that returns false gives an empty string, so the field still gets its line in the dump.
std::string textOf(bool (CandidateIndexInfo::*field)(KBL::TString<char>*) const, const CandidateIndexInfo& info) {
    KBL::TString<char> text;
    if (!(info.*field)(&text))
        return std::string();
    return std::string(text.data(), text.length());
}

void appendTextNodes(const KBL::Node* element, std::string* out) {
    if (!element)
        return;
    // Visits the descendants in document order without recursion; the element's own node value is
    // not looked at.
    const KBL::Node* n = element->getFirstChild();
    while (n) {
        if (n->getNodeType() == KBL::Node::TEXT_NODE) {
            *out += std::string(n->getNodeValue().data(), n->getNodeValue().length());
            *out += kCandidateBar;
        }
        if (const KBL::Node* c = n->getFirstChild()) {
            n = c;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling, but stops at the element so that the
        // walk cannot run on into whatever follows it.
        while (n && n != element && !n->getNextSibling())
            n = n->getParentNode();
        n = (n && n != element) ? n->getNextSibling() : nullptr;
    }
}

} // namespace

std::string candidateIndexDumpText(const DocumentModel& model, const KBL::Element* para,
                                   const CandidateIndexInfo& info) {
    std::string out = std::string(kCandidateCaption) + "\r\n";
    for (int layer = 0; layer < 3; ++layer) {
        out += kCandidateLayerLabels[layer];
        out += ": ";
        appendTextNodes(model.layerElement(para, layer), &out);
        out += "\r\n";
    }
    // Paired by index with kCandidateFieldFormats, so both must keep the same order.
    bool (CandidateIndexInfo::*fields[7])(KBL::TString<char>*) const = {
        &CandidateIndexInfo::hkString, &CandidateIndexInfo::hkidxText, &CandidateIndexInfo::zkidxText,
        &CandidateIndexInfo::bridxText, &CandidateIndexInfo::ceText,   &CandidateIndexInfo::zkceText,
        &CandidateIndexInfo::brceText};
    for (int i = 0; i < 7; ++i)
        out += formatLine(kCandidateFieldFormats[i], textOf(fields[i], info));
    return out;
}

bool Document::dumpCandidateIndex(bool query) {
    Mp first, last;
    model()->getOrderedSelection(0, &first, &last);
    KBL::Element* para = first.para;
    if (!para)
        return false;
    // A query is answered from the selection alone, before any message box or file.
    if (query)
        return true;
    static DocumentFileServices none;
    DocumentFileServices& files = services().files ? *services().files : none;
    ParaNodeExt* ext = ParaNodeExt::of(para);
    if (!ext) {
        files.messageBox(kNoParaExtension, kCandidateCaption, kMessageBoxInformation);
        return true;
    }
    const CandidateIndexInfo* info = ext->candidateInfo();
    if (!info) {
        files.messageBox(kNoCandidateInfo, kCandidateCaption, kMessageBoxInformation);
        return true;
    }
    std::string text = candidateIndexDumpText(*model(), para, *info);
    static const unsigned short kTmp[] = {'t', 'm', 'p', 0};
    PathString path;
    if (!makeTempFileName(&path, kTmp))
        return true;
    FileSystem::File file;
    // The file is closed before Notepad opens it, and a failure at any step deletes it.
    if (file.createForWriting(path) && file.write(text.data(), static_cast<unsigned>(text.size())) && file.close())
        files.showInNotepad(path);
    else
        deleteFile(path);
    return true;
}
