/*
 * Makes a uniquely named folder, keeps its canonical path in m_path, resolves relative names
 * against that path for reading and writing, and deletes the whole tree on destruction.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tabuloxcmd-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    // The program prints canonical paths; compare against the same form.
    m_path = fs::canonical(pattern);
}

TempFolder::~TempFolder()
{
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void TempFolder::Write(const fs::path& relative, std::string_view bytes) const
{
    const fs::path target = m_path / relative;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TempFolder::Read(const fs::path& relative) const
{
    std::ifstream in(m_path / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
