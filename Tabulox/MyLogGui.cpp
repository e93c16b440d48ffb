#include "MyLogGui.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>  // also wxGenericMessageDialog

#include "ProgramImages.h"

bool MyLogGui::OffersCopy(int style)
{
    return (style & wxICON_ERROR) != 0;
}

long MyLogGui::MessageBoxStyle(int style)
{
    if (OffersCopy(style))
        return style | wxOK | wxCANCEL | wxCANCEL_DEFAULT;
    return style | wxOK;
}

void MyLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                      int style)
{
    // The generic dialog draws the error, warning or information symbol
    // itself; GTK's own message box shows none.
    wxGenericMessageDialog dialog(nullptr, message, title, MessageBoxStyle(style));
    dialog.SetIcon(ProgramIcon("programicon"));
    if (!OffersCopy(style)) {
        dialog.ShowModal();
        return;
    }
    // "Copy" takes the place of OK so that it can be told apart from "OK",
    // which takes the place of Cancel and is the default.
    dialog.SetOKCancelLabels(wxMessageDialog::ButtonLabel(wxID_COPY),
                             wxMessageDialog::ButtonLabel(wxID_OK));
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(message));
        wxTheClipboard->Close();
    }
}
