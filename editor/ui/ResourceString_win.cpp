/*
 * Loads a program string resource into `value`, which is left untouched when nothing is loaded.
 */
#include "editor/ui/ResourceString.h"

#include "editor/ui/Program.h"

#include <windows.h>

ResourceString::ResourceString(unsigned id) {
    char buffer[1024];
    int length = LoadStringA(programInstance(), id, buffer, sizeof buffer);
    if (length > 0)
        value.assign(buffer, static_cast<std::size_t>(length));
}
