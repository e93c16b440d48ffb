// Hands the files dropped on a window to the window's own handler.
#pragma once

#include <functional>

#include <wx/dnd.h>

class FileDropTarget : public wxFileDropTarget {
public:
    using Handler = std::function<bool(const wxArrayString& files)>;

    explicit FileDropTarget(Handler handler);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Handler m_handler;
};
