// A layer as a plain text file and the braille layer as a braille text
// file, one line per paragraph.

#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"

#include "editor/model/files/SeamFileFlow.h"
#include "editor/model/tree/TreeHelpers.h"

#include "kbl/base/CharacterData.h"
#include "kbl/base/Conversion.h"
#include "kbl/base/Element.h"
#include "kbl/base/Exception.h"
#include "kbl/base/MemFlow.h"
#include "kbl/base/Modules.h"
#include "kbl/base/NodeIterator.h"

#include <memory>
#include <string>

namespace {

// Target encodings by the save dialog's number 1 to 9: Shift_JIS, EUC-JP,
// ISO-2022-JP, UTF-8, UTF-7, UCS-2 big- and little-endian, UCS-4 big- and
// little-endian.
const int kTargetEncodings[9] = {23, 22, 21, 7, 6, 3, 2, 5, 4};
const int kShiftJis = 23;
const char* const kLineEnds[3] = {"\r\n", "\n", "\r"};

struct ConverterDeleter {
    void operator()(KBL::CompositIFilter* c) const { KBL::deleteConverter(c); }
};

// Everything the converter gives, as bytes: wider units go out low byte
// first, which the converters of big-endian forms have already swapped.
template <class T> void drain(KBL::CompositIFilter* converter, SeamFileOFlow& out) {
    char bytes[4096 * sizeof(T)];
    for (;;) {
        unsigned got = 0;
        bool end = false;
        // Unit by unit: the chain converts in its single reads.
        try {
            while (got < 4096) {
                unsigned unit = static_cast<unsigned>(converter->readUnitOf<T>());
                for (unsigned b = 0; b < sizeof(T); ++b)
                    bytes[got * sizeof(T) + b] = static_cast<char>(unit >> (8 * b));
                ++got;
            }
        } catch (const KBL::IOException& e) {
            if (e.code != KBL::IO_END_OF_INPUT)
                throw;
            end = true;
        }
        if (got)
            out.write(got * static_cast<unsigned>(sizeof(T)), bytes, nullptr);
        if (end)
            return;
    }
}

} // namespace

bool DocumentModel::writeText(const PathString& path, const DocFileSpec& spec) const {
    if (spec.encoding < 1 || spec.encoding > 9 || spec.lineEndOrLang < 1 || spec.lineEndOrLang > 3 ||
        !validLayer(spec.outputLayer))
        return false;
    KBL::initializeModules();
    // One converter for the whole file, so that a byte-order mark comes
    // once at most and the line ends are converted like the text.
    std::unique_ptr<KBL::CompositIFilter, ConverterDeleter> converter(
        KBL::createConverter(kShiftJis, kTargetEncodings[spec.encoding - 1]));
    if (!converter)
        return false;
    std::string text;
    for (KBL::Element* p = firstPara(); p; p = nextPara(p)) {
        if (KBL::Element* e = layerElement(p, spec.outputLayer)) {
            KBL::NodeIterator it(e);
            while (KBL::Node* n = it.next())
                if (n->getNodeType() == KBL::Node::TEXT_NODE)
                    text.append(n->getNodeValue().data(), n->getNodeValue().length());
        }
        text += kLineEnds[spec.lineEndOrLang - 1];
    }
    KBL::FixedMemIFlow in(text.data(), static_cast<unsigned>(text.size()));
    converter->setSource(&in);
    const unsigned mask = converter->unitMask();
    return replaceFileWith(path, [&](SeamFileOFlow& out) {
        if (mask & KBL::UNIT_8)
            drain<char>(converter.get(), out);
        else if (mask & KBL::UNIT_16)
            drain<unsigned short>(converter.get(), out);
        else
            drain<unsigned int>(converter.get(), out);
        return true;
    });
}

bool DocumentModel::writeBrl(const PathString& path, const DocFileSpec& /*spec*/) const {
    return replaceFileWith(path, [&](SeamFileOFlow& out) {
        for (KBL::Element* p = firstPara(); p; p = nextPara(p)) {
            KBL::Element* b = brailleLayerElement(p);
            if (!b)
                continue;
            std::unique_ptr<KBL::TString<char>> cells(b->getText());
            if (cells && cells->length())
                out.write(cells->length(), cells->data(), nullptr);
            out.write(2, "\r\n", nullptr);
        }
        return true;
    });
}

// The braille formatter builds and writes the pages; the model only knows
// it through the layout interface, which the engine fills in.
bool DocumentModel::writeDyx(const PathString& path, bool pad, bool keepBreak) const {
    const LayerFormatter* braille = formatter(2);
    return braille != nullptr && braille->writeDyx(path, pad, keepBreak);
}

bool DocumentModel::writeDyxForPrint(const PathString& path, int first, int last, bool kana, bool extended) const {
    const LayerFormatter* braille = formatter(2);
    return braille != nullptr && braille->writeDyxForPrint(path, first, last, kana, extended);
}
