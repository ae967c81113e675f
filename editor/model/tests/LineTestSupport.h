#ifndef EDITOR_MODEL_TESTS_LINETESTSUPPORT_H
#define EDITOR_MODEL_TESTS_LINETESTSUPPORT_H

#include "editor/model/tree/BrailleSpeech.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/layout/LayerFormatter.h"
#include "editor/model/layout/Line.h"
#include "editor/testsupport/ModelFixture.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <memory>
#include <string>
#include <vector>

// A small document with the layers of each paragraph, laid out by hand:
// the plain formatters of the model serve as layouts of fixed geometry.
class LineTestModel {
public:
    explicit LineTestModel(const std::string& xml) : model(makeModel(xml)) {}

    PlainLayerFormatter* formatter(int layer) const {
        return static_cast<PlainLayerFormatter*>(model->formatter(layer));
    }
    KBL::Element* para(int n) const {
        KBL::Element* p = model->firstPara();
        while (p && n-- > 0)
            p = model->nextPara(p);
        return p;
    }
    KBL::Element* layerElement(int paraIndex, int layer) const {
        return model->layerElement(para(paraIndex), layer);
    }
    // The first text node of a paragraph's layer element.
    KBL::Node* textNode(int paraIndex, int layer) const {
        return layerElement(paraIndex, layer)->getFirstChild();
    }

    std::unique_ptr<DocumentModel> model;
};

// A line of a paragraph's layer with units of the given lengths taken one
// after the other from the node, starting at offset `from`.
inline Line* makeLine(LayerFormatter* f, KBL::Node* node, unsigned from, KBL::Element* x, KBL::Element* para,
                      const std::vector<int>& lengths, unsigned flags = 0, int paraIndent = 0,
                      int headIndent = 0, int bottomIndent = 0, int tab = 8) {
    Line* line = new Line(f, node, from, x, para, nullptr, flags, false, false, false, (flags & Line::kFirstLine) != 0,
                          paraIndent, headIndent, bottomIndent, tab, false, false, false, 12);
    unsigned offset = from;
    for (int n : lengths) {
        line->addUnit(new LineUnit(line, node, offset, 0, n));
        offset += static_cast<unsigned>(n);
    }
    line->setEndBp(node, offset);
    return line;
}

// A stand-in for the reading automaton: every cell reads as itself, the
// state counts the cells read so far, and the start state is the length of
// the ink text, so a test sees which text and state each step got.
class CellEchoSpeech : public BrailleSpeech {
public:
    int startState(int lang, const KBL::TSubString<char>& inkText) const override {
        starts.push_back(lang * 1000 + static_cast<int>(inkText.length()));
        return static_cast<int>(inkText.length());
    }
    int read(int lang, const KBL::TSubString<char>& braille, const char* separator, int state,
             KBL::TString<char>& out) const override {
        reads.push_back(std::to_string(lang) + ":" + std::to_string(state) + ":" +
                        std::string(braille.data(), braille.length()));
        for (unsigned i = 0; i < braille.length(); ++i) {
            if (i > 0)
                out.append(separator);
            out.append(braille.data()[i]);
        }
        return state + static_cast<int>(braille.length());
    }
    mutable std::vector<int> starts;
    mutable std::vector<std::string> reads;
};

inline std::string str(const KBL::TSubString<char>& s) { return std::string(s.data(), s.length()); }

#endif
