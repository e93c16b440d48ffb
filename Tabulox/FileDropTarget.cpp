/*
 * Passes dropped files to the stored handler and returns its answer, ignoring the position.
 */
#include "FileDropTarget.h"

#include <utility>

FileDropTarget::FileDropTarget(Handler handler) : m_handler(std::move(handler)) {}

bool FileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    return m_handler(files);
}
