// A temporary folder with the sub-folders the tests use.
#pragma once

#include <filesystem>

#include "TempFolder.h"

class ScratchFolder : public TempFolder {
public:
    ScratchFolder();

    std::filesystem::path In() const { return Path() / "in"; }     // inputs
    std::filesystem::path Out() const { return Path() / "out"; }   // outputs
    std::filesystem::path Temp() const { return Path() / "tmp"; }  // the child's TMPDIR
};
