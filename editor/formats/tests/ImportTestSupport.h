#ifndef EDITOR_FORMATS_TESTS_IMPORTTESTSUPPORT_H
#define EDITOR_FORMATS_TESTS_IMPORTTESTSUPPORT_H

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/common/ErrorMsg.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/files/FileUtil.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/testsupport/EditingSession.h"
#include "editor/testsupport/TempFolder.h"
#include "editor/testsupport/TestData.h"

#include "kbl/base/Element.h"
#include "kbl/base/Node.h"
#include "kbl/base/TString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline PathString widePath(const char16_t* s) {
    PathString out;
    for (; *s; ++s)
        out.append(static_cast<unsigned short>(*s));
    return out;
}

inline PathString inFolder(const PathString& folder, const char16_t* name) {
    PathString out;
    out.assign(folder);
    out.append(static_cast<unsigned short>('\\'));
    out.append(widePath(name));
    return out;
}

inline bool putFile(const PathString& path, const std::string& bytes) {
    FileSystem::File f;
    return f.createForWriting(path) && (bytes.empty() || f.write(bytes.data(), static_cast<unsigned>(bytes.size()))) &&
           f.close();
}

inline std::string getFile(const PathString& path) {
    FileSystem::File f;
    if (!f.openForReading(path))
        return "(cannot open)";
    std::string out;
    char block[4096];
    unsigned got = 0;
    while (f.read(block, sizeof block, &got) && got)
        out.append(block, got);
    return out;
}

inline std::string bytesOf(const KBL::TSubString<char>& s) { return std::string(s.data(), s.length()); }

inline std::string narrow(const KBL::TSubString<unsigned short>& s) {
    std::string out;
    for (unsigned i = 0; i < s.length(); ++i)
        out += s.data()[i] < 0x80 ? static_cast<char>(s.data()[i]) : '?';
    return out;
}

// The code of the ErrorMsg the call throws (the object is deleted); 0
// when it throws none. `message`, when given, gets its text with every
// character outside ASCII shown as '?'.
template <class F> unsigned errorCodeOf(F call, std::string* message = nullptr) {
    try {
        call();
    } catch (ErrorMsg* e) {
        unsigned code = e->code;
        if (message)
            *message = narrow(e->message);
        delete e;
        return code;
    }
    return 0;
}

// A fresh folder in the temporary folder, its name holding blanks, removed
// afterwards.
class ImportFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.make(widePath(u"import test").cStr()));
    }
    void TearDown() override { temp.remove(); }

    PathString at(const char16_t* name) const { return inFolder(folder, name); }

    TempFolder temp;
    // The folder the test works in (temp's own, by another name).
    const PathString& folder = temp.folder;
};

// A native document with the given body, in Shift_JIS.
inline std::string importDoc(const std::string& body = "", const std::string& info = "") {
    return sjisOf("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>"
                  "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/>" + info + "</info><header/><footer/><body>" +
                  body + "</body></doc>");
}

// The text layer's text of a paragraph (Shift_JIS bytes).
inline std::string textOf(const DocumentModel& m, const KBL::Element* para) {
    std::string out;
    const KBL::Element* k = m.textLayerElement(para);
    for (const KBL::Node* n = k ? k->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->getNodeType() == KBL::Node::TEXT_NODE)
            out += bytesOf(n->getNodeValue());
    return out;
}

// Each body paragraph as "style[intro]#startnum|text": "-" for none, the
// intro and start number as the style resolves them, "#n" only where the
// numbering restarts.
inline std::vector<std::string> bodyParas(const DocumentModel& m) {
    std::vector<std::string> out;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        ParaStyle s;
        std::string line;
        if (m.getParaStyle(p, &s)) {
            line = ParaStyle::xmlName(s.type) ? ParaStyle::xmlName(s.type) : "?";
            line += "[" + bytesOf(s.intro) + "]";
            if (s.restart)
                line += "#" + std::to_string(s.startnum);
        } else {
            line = "-";
        }
        out.push_back(line + "|" + textOf(m, p));
    }
    return out;
}

#ifdef VOREL_STANDIN_ROOT
// The stand-in installation: engines, dictionary and vrnconv in its Vorel folder.
inline PathString standinInstallation() { return pathOf(std::string(VOREL_STANDIN_ROOT) + "/standin"); }
#endif

#endif
