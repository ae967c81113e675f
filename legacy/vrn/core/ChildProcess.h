#ifndef LEGACY_VRN_CORE_CHILDPROCESS_H
#define LEGACY_VRN_CORE_CHILDPROCESS_H

// An outside program started by its full path and waited for.

#include <string>
#include <vector>

namespace legacy {

const int kChildNotStarted = -1;

// The program's exit code, or kChildNotStarted when it could not be
// started. Arguments holding blanks reach the program whole.
int runChildAndWait(const std::string& programPath, const std::vector<std::string>& arguments);

// The same with the text after the program's path given whole, for a
// program that reads its command line's tail as one path (unquoted).
int runChildWithTail(const std::string& programPath, const std::string& tail);

// The command line of a Windows process: the program's path and each
// argument, in double quotes.
std::string quotedCommandLine(const std::string& programPath, const std::vector<std::string>& arguments);

} // namespace legacy

#endif
