/*
 * Creates the three sub-folders once the base class has set up Path().
 */
#include "ScratchFolder.h"

ScratchFolder::ScratchFolder()
{
    std::filesystem::create_directory(In());
    std::filesystem::create_directory(Out());
    std::filesystem::create_directory(Temp());
}
