#include "editor/engine/editing/Clipboard.h"

#include <map>

// One clipboard for the process, as all windows of a desktop share one.

namespace {

struct State {
    std::map<std::string, unsigned> names;
    std::map<unsigned, std::string> blocks;
    // Registered formats start where Windows starts them.
    unsigned next = 0xC000;
};

State& state() {
    static State s;
    return s;
}

} // namespace

namespace Clipboard {

unsigned registerFormat(const char* name) {
    if (!name || !*name)
        return 0;
    State& s = state();
    auto it = s.names.find(name);
    if (it != s.names.end())
        return it->second;
    return s.names[name] = s.next++;
}

bool hasFormat(unsigned format) { return state().blocks.count(format) != 0; }

bool write(const Block* blocks, unsigned count) {
    std::map<unsigned, std::string> fresh;
    for (unsigned i = 0; i < count; ++i)
        fresh[blocks[i].format] = blocks[i].bytes;
    state().blocks.swap(fresh);
    return true;
}

bool read(unsigned format, std::string* bytes) {
    State& s = state();
    auto it = s.blocks.find(format);
    if (it == s.blocks.end())
        return false;
    *bytes = it->second;
    return true;
}

} // namespace Clipboard
