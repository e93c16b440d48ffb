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
