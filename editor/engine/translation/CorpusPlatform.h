#ifndef EDITOR_ENGINE_TRANSLATION_CORPUSPLATFORM_H
#define EDITOR_ENGINE_TRANSLATION_CORPUSPLATFORM_H

// The platform seam of the corpus database: how corpus paths are joined and
// large-file positioning.

#include <cstdint>
#include <cstdio>

namespace CorpusPlatform {

// The separator between a folder and a file name.
extern const unsigned short kPathSeparator;

// Positions beyond 2 GB: the table of a large corpus exceeds it.
bool seek(std::FILE* f, std::uint64_t offset);
// The size of an open file in bytes; false when it cannot be learnt.
bool size(std::FILE* f, std::uint64_t* bytes);

} // namespace CorpusPlatform

#endif
