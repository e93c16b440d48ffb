/*
 * Forms sheet names Excel accepts and reckons from above whether a workbook may outgrow the plain
 * ZIP form.
 */
#include "WorkbookLayout.h"

#include <cstring>

#include <strings.h>

#include "WorkbookCell.h"

namespace {

bool Refused(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || std::strchr("[]:*?/\\", c) != nullptr;
}

bool IsHistory(std::string_view name)
{
    return name.size() == 7 && strncasecmp(name.data(), "history", 7) == 0;
}

}  // namespace

std::string WorkbookLayout::SheetName(std::string_view base, uint64_t number)
{
    // For sheet 2 the suffix " (2)" takes 4 of the 31 characters, leaving the base 27.
    const std::string suffix = number > 1 ? " (" + std::to_string(number) + ")" : std::string();
    std::string name(WorkbookCell::Cut(base, kMaxSheetName - suffix.size()));
    if (!suffix.empty())
        name.erase(name.find_last_not_of(' ') + 1);  // "data (2)", never "data  (2)"
    for (char& c : name)
        if (Refused(c))
            c = '_';
    if (!name.empty() && name.front() == '\'')
        name.front() = '_';
    // With a suffix the name ends in ')', so an apostrophe before it is not at the end.
    if (!name.empty() && name.back() == '\'' && suffix.empty())
        name.back() = '_';
    if (name.empty())
        name = "Sheet";
    else if (suffix.empty() && IsHistory(name))
        name.push_back('_');
    return name + suffix;
}

bool WorkbookLayout::NeedsZip64(uint64_t csvBytes, uint64_t rows, uint64_t columns)
{
    constexpr uint64_t kPlainZipLimit = 0xFFFFFFFFu;
    // One row of one cell from 10 CSV bytes gives 70 + 80 + 40 = 190.
    const uint64_t bound = csvBytes * 7 + rows * columns * 80 + rows * 40;
    return bound >= kPlainZipLimit;
}
