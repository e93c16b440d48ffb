// FlatTable: a table as flattening fills it: its rows (Table), the path
// tree that names its columns and the writer of its lines. Made before the
// Flattener and the record reader (RecordLines), which both write into it.
#pragma once

#include "LineWriter.h"
#include "PathTree.h"
#include "Table.h"

struct FlatTable {
    // `ownDigits`: see LineWriter.
    FlatTable(Table& rows, bool stripTags, bool ownDigits = true)
        : table(rows), lines(rows.Rows(), stripTags, ownDigits)
    {
    }
    FlatTable(const FlatTable&) = delete;
    FlatTable& operator=(const FlatTable&) = delete;

    Table& table;
    PathTree paths;
    LineWriter lines;
};
