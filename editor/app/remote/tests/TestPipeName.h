#ifndef EDITOR_APP_REMOTE_TESTS_TESTPIPENAME_H
#define EDITOR_APP_REMOTE_TESTS_TESTPIPENAME_H

#include <chrono>
#include <string>

// A pipe of its own per test run, so that runs side by side (and a real
// editor) never meet.
inline std::u16string testPipeName() {
    std::string tail = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    std::u16string name = u"\\\\.\\pipe\\vorel6 pipe test ";
    for (char c : tail) name.push_back(static_cast<char16_t>(c));
    return name;
}

#endif
