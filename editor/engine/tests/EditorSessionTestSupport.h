#ifndef EDITOR_ENGINE_TESTS_EDITORSESSIONTESTSUPPORT_H
#define EDITOR_ENGINE_TESTS_EDITORSESSIONTESTSUPPORT_H

#include "editor/engine/translation/BrailleTranslator.h"
#include "editor/testsupport/EditingSession.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the cursor, selection and editing tests share: documents with page
// geometry and running heads, the stand-in translator, and short texts that
// say where the carets and selections of a laid-out session stand.

// A document (UTF-8, returned as Shift_JIS) with the given layer info
// elements' attributes, running heads and body.
std::string layoutDoc(const std::string& kinfo, const std::string& binfo, const std::string& heads,
                      const std::string& body);
std::string plainPara(const std::string& k, const std::string& h = "", const std::string& b = "",
                      const std::string& attrs = "");
std::string plainParas(const std::vector<std::string>& texts);

// Where the layer's start and end stand: "B<para>:<offset>" in the body
// (offset over the layer element), "H<page>.<line>:<offset>" and
// "F..."/"Z..." on running heads and fold lines ("g" before the offset of
// a generated page-number node), "-" for none; a selection as
// "start>end".
std::string selectionOf(EditingSession& s, int layer);
// The same for the three layers: "k[...] h[...] b[...]".
std::string selectionsOf(EditingSession& s);
// The display marks of a layer's body lines: per line "s" (part of it is
// selected), "c" (the caret line) or ".".
std::string marksOf(EditingSession& s, int layer);
// The texts of every paragraph's three layers: "k|h|b" joined by "; ",
// as UTF-8.
std::string layersOf(EditingSession& s);

class SessionTest : public StandinTranslatorTest {};

#endif
