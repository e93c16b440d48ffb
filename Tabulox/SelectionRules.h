// What the main window shows for a given choice of input files and output
// folder; kept apart from the window so it can be checked without one.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class SelectionRules {
public:
    SelectionRules() = delete;

    // EXECUTE is offered only with an output folder and at least one file.
    static bool CanExecute(const wxString& outputFolder, const wxArrayString& inputFiles);

    // Label of the input group: "Input Files:" or "Input Files: (N selected)".
    static wxString InputGroupLabel(size_t fileCount);

    // The file shown on line `line` (from 0) of the input list, which shows
    // each path followed by a line feed; -1 below the last. A name that
    // holds line feeds takes as many lines.
    static int FileAtLine(const wxArrayString& inputFiles, long line);
};
