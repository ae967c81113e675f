#ifndef EDITOR_ENGINE_TRANSLATION_DYNAMICLIBRARY_H
#define EDITOR_ENGINE_TRANSLATION_DYNAMICLIBRARY_H

// Libraries loaded while the program runs. Paths are UTF-16 with
// backslashes and Windows file names ("...\Vorel\vorkan.dll"); the native
// side reads the backslashes as slashes and ".dll" as ".so".
namespace DynamicLibrary {

// Loads the library at exactly this path (never through a search of other
// folders). Null on failure, with the system's error code in *error.
void* load(const unsigned short* path, unsigned* error);
// The address of an exported function, or null.
void* symbol(void* library, const char* name);
void unload(void* library);

} // namespace DynamicLibrary

#endif
