// ConversionSettings: how one input is made one output, the same for both
// programs: the tags stripped or not, the headers simple or showing the
// JSON paths, the input's modification time kept or not, the form the
// table is written in, the value converted and the columns written.
// FileConversion sets the store up with it for each file.
#pragma once

#include <optional>

#include "ColumnChoice.h"
#include "CsvDialect.h"
#include "JsonPointer.h"
#include "OutputForm.h"

struct ConversionSettings {
    bool stripTags = false;
    bool simpleHeaders = true;
    bool keepTime = false;
    // Whether a time that cannot be read or set is worth a message.
    bool reportTimes = true;
    CsvDialect dialect;  // of the CSV; no part of a workbook
    OutputForm form = OutputForm::Csv;
    JsonPointer root;  // the whole document by default
    std::optional<ColumnChoice> columns;  // every column by default
};
