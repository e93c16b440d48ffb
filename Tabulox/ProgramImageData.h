// The program's pictures as PNG bytes, compiled into the binary from
// Tabulox/images (see cmake/EmbedImages.cmake).
#pragma once

#include <cstddef>

struct ProgramImageData {
    const char* name;
    const unsigned char* bytes;
    size_t size;
};

extern const ProgramImageData kProgramImages[];
extern const size_t kProgramImageCount;
