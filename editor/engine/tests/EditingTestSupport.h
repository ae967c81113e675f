#ifndef EDITOR_ENGINE_TESTS_EDITINGTESTSUPPORT_H
#define EDITOR_ENGINE_TESTS_EDITINGTESTSUPPORT_H

// Small documents and a shared stand-in translator for the scripted
// editing sessions of the input, clipboard and search tests.

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/tree/TreeHelpers.h"
#include "editor/testsupport/EditingSession.h"

#include "kbl/base/Element.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// A version 3.0 document around the body's paragraphs (UTF-8 in, Shift_JIS
// out); header and footer may hold paragraphs too.
inline std::string sessionDoc(const std::string& body, const std::string& header = "") {
    return sjisOf("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>"
                  "<doc ver=\"3.0\"><info><kinfo/><hinfo/><binfo/></info><header>" +
                  header + "</header><footer/><body>" + body + "</body></doc>");
}

inline std::string sessionPara(const std::string& k, const std::string& h = "", const std::string& b = "") {
    return "<para><k>" + k + "</k><h>" + h + "</h><b>" + b + "</b></para>";
}

// The layer's text of every body paragraph, joined by '|', as UTF-8 text
// turned into the Shift_JIS the document holds (compare with sjisOf).
inline std::string layerTexts(EditingSession& s, int layer) {
    DocumentModel& m = *s.document().model();
    std::string out;
    for (KBL::Element* p = m.firstPara(); p; p = m.nextPara(p)) {
        KBL::TString<char> t;
        getNodeText(m.layerElement(p, layer), &t);
        if (p != m.firstPara())
            out += '|';
        out.append(t.data(), t.length());
    }
    return out;
}

class EditingTest : public StandinTranslatorTest {
protected:
};

#endif
