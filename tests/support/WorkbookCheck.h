// Reads a workbook back with openpyxl (check_workbook.py) and compares
// every cell's type and value with the CSV of the same input; or with
// another workbook of the same table (compare_workbooks.py).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// "ok", or the differences found (or why the reader failed). The sheets
// are `sheetName`, "sheetName (2)"... of `rowsPerSheet` rows each.
std::string CheckWorkbook(const std::filesystem::path& csv, const std::filesystem::path& xlsx,
                          const std::string& sheetName, uint64_t rowsPerSheet = 1048576);

// "ok", or the differences found between `xlsx` and `reference`, workbooks
// of the same table: their parts byte for byte outside the sheets' rows and
// the time of their making, every cell's type and value (and boldness).
std::string CompareWorkbooks(const std::filesystem::path& xlsx, const std::filesystem::path& reference);
