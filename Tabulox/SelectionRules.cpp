/*
 * Works out the window's button state, label and clicked file from its arguments alone.
 */
#include "SelectionRules.h"

bool SelectionRules::CanExecute(const wxString& outputFolder, const wxArrayString& inputFiles)
{
    return !outputFolder.empty() && !inputFiles.empty();
}

wxString SelectionRules::InputGroupLabel(size_t fileCount)
{
    if (fileCount == 0)
        return "Input Files:";
    return wxString::Format("Input Files: (%i selected)", int(fileCount));
}

int SelectionRules::FileAtLine(const wxArrayString& inputFiles, long line)
{
    long first = 0;  // the first line of the file
    for (size_t index = 0; index < inputFiles.size() && first <= line; ++index) {
        first += 1 + long(inputFiles[index].Freq('\n'));
        if (line < first)
            return int(index);
    }
    return -1;
}
