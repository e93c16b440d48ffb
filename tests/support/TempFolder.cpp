/*
 * Gives a test its own folder, removed at the end of the scope, and reads and writes whole files
 * in binary mode, so bytes pass unchanged. The constructor fixes the path that Write and Read
 * build on, and both leave the work to the free functions.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tabulox-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = fs::canonical(pattern);
}

TempFolder::~TempFolder()
{
    // The error_code overloads keep failures from throwing out of the destructor.
    std::error_code ignored;
    // Tests make folders read-only; give the rights back so removal works
    // for users other than root too.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

void TempFolder::Write(const fs::path& relative, std::string_view bytes) const
{
    // The path must be relative: an absolute one would replace m_path instead of going below it.
    const fs::path target = m_path / relative;
    fs::create_directories(target.parent_path());
    WriteFile(target, bytes);
}

std::string TempFolder::Read(const fs::path& relative) const
{
    return ReadFile(m_path / relative);
}

std::set<std::string> TempFolder::Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
