#include "legacy/vrn/core/ChildProcess.h"

namespace legacy {

std::string quotedCommandLine(const std::string& programPath, const std::vector<std::string>& arguments) {
    // Paths cannot hold a double quote, so quoting needs no escapes.
    std::string line = "\"" + programPath + "\"";
    for (const auto& a : arguments)
        line += " \"" + a + "\"";
    return line;
}

} // namespace legacy
