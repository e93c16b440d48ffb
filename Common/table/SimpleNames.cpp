#include "SimpleNames.h"

#include <unordered_set>
#include <utility>

namespace {
// Bytes of the UTF-8 character at `at` (0 at the end): a name loses whole
// characters, never a lead byte without its continuation bytes.
size_t CharacterSize(const std::string& text, size_t at)
{
    if (at >= text.size())
        return 0;
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

// The last member name of `path`, without brackets and a parenthesised part.
std::string SimpleName(const std::string& path)
{
    std::string name = path;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (size_t open = name.find('['); open != std::string::npos; open = name.find('[', open))
        name.erase(open, 1 + CharacterSize(name, open + 1));
    const size_t open = name.find('(');
    const size_t close = name.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open)
        name.erase(open, close - open + 1);
    return name;
}
}  // namespace

std::vector<std::string> SimpleNames(std::vector<std::string> names)
{
    std::unordered_set<std::string> taken(names.begin(), names.end());
    for (std::string& current : names) {
        const bool top = current == "/";
        const std::string name = top ? "root" : SimpleName(current);
        if (name == current)
            continue;
        std::string candidate = name;
        for (int n = 1; !top && taken.count(candidate); ++n)
            candidate = name + "_" + std::to_string(n);
        taken.erase(current);
        taken.insert(candidate);
        current = std::move(candidate);
    }
    return names;
}
