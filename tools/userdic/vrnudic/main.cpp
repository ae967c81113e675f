// vrnudic: compiles the user braille dictionary source into the dictionary
// that the translation engine reads. Run without a window by the dictionary
// managers, which wait for it and read its exit code.

#include "tools/userdic/compiler/CommandArguments.h"
#include "tools/userdic/compiler/DicCompiler.h"

int main(int argc, char** argv) { return userdic::compilerMain(userdic::commandArguments(argc, argv)); }
