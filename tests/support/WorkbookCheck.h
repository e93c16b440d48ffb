// Reads a workbook back with openpyxl (check_workbook.py) and compares
// every cell's type and value with the CSV of the same input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// "ok", or the differences found (or why the reader failed). The sheets
// are `sheetName`, "sheetName (2)"... of `rowsPerSheet` rows each.
std::string CheckWorkbook(const std::filesystem::path& csv, const std::filesystem::path& xlsx,
                          const std::string& sheetName, uint64_t rowsPerSheet = 1048576);
