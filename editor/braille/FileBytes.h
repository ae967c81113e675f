#ifndef EDITOR_BRAILLE_FILEBYTES_H
#define EDITOR_BRAILLE_FILEBYTES_H

#include "editor/model/files/PathString.h"

#include <string>

// Whole files as bytes. The braille formats are parsed and built in memory,
// so every length they carry is checked against the bytes actually there.
enum class FileBytesResult { Done, CannotOpen, Failed };

FileBytesResult readFileBytes(const PathString& path, std::string* bytes);
// Creates or empties the file and writes every byte.
FileBytesResult writeFileBytes(const PathString& path, const std::string& bytes);

#endif
