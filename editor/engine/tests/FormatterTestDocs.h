#ifndef EDITOR_ENGINE_TESTS_FORMATTERTESTDOCS_H
#define EDITOR_ENGINE_TESTS_FORMATTERTESTDOCS_H

// Small documents and layout summaries shared by the formatter's tests.

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/engine/editing/Document.h"
#include "editor/engine/layout/Formatter.h"
#include "editor/engine/layout/LayerFormatters.h"
#include "editor/engine/tests/EngineTestSupport.h"
#include "editor/model/tree/CandidateIndexInfo.h"
#include "editor/model/tree/DocumentModel.h"
#include "editor/model/files/FileSystem.h"
#include "editor/model/tree/ModelNames.h"
#include "editor/model/tree/ParaNodeExt.h"
#include "editor/model/tree/ParaStyle.h"
#include "editor/model/files/PathString.h"
#include "editor/model/settings/Profile.h"
#include "editor/model/settings/SettingsTables.h"
#include "editor/testsupport/ModelFixture.h"
#include "editor/testsupport/TestData.h"
#include "kbl/base/CharacterData.h"
#include "kbl/base/Document.h"
#include "kbl/base/Element.h"
#include "kbl/base/Node.h"

#include <cctype>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>


namespace formatter_test {

inline const char kHead[] = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>";

// A document with the given info attributes, running heads and body.
inline std::string doc(const std::string& info, const std::string& heads, const std::string& body) {
    return std::string(kHead) + "<doc ver=\"3.0\"><info>" + info + "</info>" + heads + "<body>" + body +
           "</body></doc>";
}

inline std::string para(const std::string& k, const std::string& h, const std::string& b, const std::string& attrs = "") {
    return "<para" + attrs + "><k>" + k + "</k><h>" + h + "</h><b>" + b + "</b></para>";
}

inline std::unique_ptr<DocumentModel> laidOut(const std::string& xml) { return makeLaidOutModel(xml); }

inline Formatter* fmtOf(const DocumentModel& m, int layer) { return static_cast<Formatter*>(m.formatter(layer)); }

// Every shown line of the layout: its page's number and display number,
// its kind, its flag bits of interest and its text image.
inline std::string summary(const Formatter& f) {
    std::string s;
    for (Page* pg = f.pages.first(); pg; pg = f.pages.nextOf(pg)) {
        s += "[" + std::to_string(pg->page_num) + "/" + std::to_string(pg->display_page_num) + "]\n";
        for (Line* l = pg->physical_beg_line; l; l = l->next_physical_line) {
            KBL::String image;
            l->textImage(image, 0);
            const char kinds[] = "BHFZ";
            s += kinds[l->kind()];
            s += (l->default_attr & Line::kFirstLine) ? "<" : " ";
            s += (l->default_attr & Line::kLastLine) ? ">" : " ";
            s += "|" + std::string(image.data(), image.length()) + "|\n";
            if (l == pg->physical_end_line)
                break;
        }
    }
    return s;
}

// Pages of one body line each under a running head; the marker bit on a
// page's head line tells whether repagination prepared the page again.
inline std::unique_ptr<DocumentModel> pagedBook(int paragraphs) {
    std::string body;
    for (int i = 0; i < paragraphs; ++i)
        body += para("L" + std::to_string(i), "k", "B");
    return laidOut(doc("<kinfo pcols=\"8\" plines=\"2\"/>",
                       "<header><para page=\"global\"><k show=\"1\" pagenum=\"none\">H</k><h/><b/></para></header>",
                       body));
}

// The dump with every address replaced, so that runs compare byte for byte.
inline std::string maskedDump(const Formatter& f) {
    std::string out, masked;
    f.dumpText("golden", out);
    for (size_t i = 0; i < out.size();) {
        if (out.compare(i, 2, "0x") == 0) {
            size_t j = i + 2;
            while (j < out.size() && std::isxdigit(static_cast<unsigned char>(out[j])))
                ++j;
            masked += "0x@";
            i = j;
        } else {
            masked += out[i++];
        }
    }
    return masked;
}

} // namespace formatter_test

#endif
