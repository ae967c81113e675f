// The stand-in pre-converter: copies its input file to its output file and
// appends its arguments to a journal, so that a test can see how the batch
// converter started it. Both outside pre-converters are this one program
// under two names.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The journal: the file named by VOREL_PRECONV_JOURNAL, one line per start
// with the program's own name and every argument in angle brackets.
void journal(int argc, char** argv) {
    const char* path = std::getenv("VOREL_PRECONV_JOURNAL");
    if (!path || !*path)
        return;
    std::FILE* f = std::fopen(path, "ab");
    if (!f)
        return;
    std::string name = argv[0];
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string line = name;
    for (int i = 1; i < argc; ++i)
        line += " <" + std::string(argv[i]) + ">";
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    journal(argc, argv);
    // A test makes the converter fail on purpose by this exit code.
    const char* code = std::getenv("VOREL_PRECONV_EXIT");
    if (code && *code)
        return std::atoi(code);
    if (argc != 3)
        return 1;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in)
        return 2;
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fclose(in);
        return 3;
    }
    char buffer[8192];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = ok && std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : 4;
}
