#ifndef TOOLS_USERDIC_COMPILER_UTF8_H
#define TOOLS_USERDIC_COMPILER_UTF8_H

#include <string>

// UTF-8 and UTF-16 for the native side's paths and arguments. A malformed
// sequence or a lone surrogate becomes U+FFFD.
namespace userdic {

std::string toUtf8(const std::u16string& s);
std::u16string fromUtf8(const std::string& s);

} // namespace userdic

#endif
