/*
 * Maps a delimiter's name to its character, leaving `delimiter` untouched when the name is
 * refused.
 */
#include "CsvDialect.h"

bool CsvDialect::ParseDelimiter(std::string_view name, char& delimiter)
{
    if (name == "tab") {
        delimiter = '\t';
        return true;
    }
    if (name == "," || name == ";" || name == "|") {
        delimiter = name[0];
        return true;
    }
    return false;
}
