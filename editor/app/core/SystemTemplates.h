#ifndef EDITOR_APP_CORE_SYSTEMTEMPLATES_H
#define EDITOR_APP_CORE_SYSTEMTEMPLATES_H

#include "editor/model/files/PathString.h"

#include <string>

class UserTemplateList;

// The 40 built-in templates, numbered 0 to 39: number n has layout n / 8
// and language pair n % 8 + 1. Numbers from 40 up name the user's own
// templates in registration order.
const int kSystemTemplateCount = 40;
const int kDefaultTemplateNumber = 9;

// "template-<pair>-<lines>-<cells>.vrf3"; empty outside 0 to 39.
std::u16string systemTemplateFileName(int number);
// "<lines>行<cells>マス 主:<main>-副:<secondary>"; empty outside 0 to 39.
std::u16string systemTemplateDisplayName(int number);

// The file of a template number. `installDir` has no trailing backslash.
// A user template that cannot be read is reported (error 204) and the
// default system template stands in for it, or the older fallback file
// "template1.vrf3" where an installation still has it. A number that names
// no template gives false and an empty path.
bool resolveTemplatePath(int number, const PathString& installDir, const UserTemplateList* userTemplates,
                         PathString* path, bool* isUserTemplate);

#endif
