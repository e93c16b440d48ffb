// Converts a list of JSON files into CSV files in one folder: forms each
// output name, settles what happens to an existing output (asking, or by
// the answer the user gave for the rest of the batch), loads, renames the
// headers, saves, keeps the input's modification time on request, and
// counts. Every failure is logged and the batch goes on.
#pragma once

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "BatchProgress.h"
#include "CsvDialect.h"
#include "FileConversion.h"
#include "OutputForm.h"

class BatchDialogs;
class CSVStore;

struct BatchOptions {
    bool stripHtml = false;
    bool simpleHeaders = true;
    bool keepFileTime = false;
    CsvDialect dialect;  // the form the CSV files are written in
    OutputForm form = OutputForm::Csv;  // CSV files, or Excel workbooks
};

class BatchConverter {
public:
    // `clock` times the progress shown while a file is read.
    BatchConverter(CSVStore& store, BatchDialogs& dialogs,
                   BatchProgress::Clock clock = BatchProgress::SteadySeconds);

    // Converts the files in list order; returns how many were saved.
    int Run(const wxArrayString& inputFiles, const wxString& outputFolder,
            const BatchOptions& options);

    // The input's name without its extension (and a compression's before
    // it: data.json.gz gives data.csv), plus the form's extension (".csv",
    // ".xlsx"), in `outputFolder`.
    static wxFileName OutputFileFor(const wxString& inputPath, const wxString& outputFolder,
                                    OutputForm form = OutputForm::Csv);

private:
    bool ConvertFile(const wxString& inputPath, const wxString& outputFolder,
                     const BatchOptions& options);
    // False when the file is to be skipped; may renumber `output`. Says in
    // `placing` how the file is saved: over an existing output (the user
    // said so), or replacing nothing, numbered after the name it had.
    bool SettleOutput(wxFileName& output, FileConversion::Target& placing);

    CSVStore& m_store;
    BatchDialogs& m_dialogs;
    BatchProgress m_progress;
    bool m_applyToAll = false;
    int m_rememberedAnswer = 0;
};
