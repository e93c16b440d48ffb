/*
 * Looks a name up in the compiled-in table and decodes its PNG bytes into a bitmap, from which
 * icons are made too.
 */
#include "ProgramImages.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "ProgramImageData.h"

wxBitmap ProgramImage(const wxString& name)
{
    // Decoding needs the handler; it is added once, and wxImage then owns it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    for (size_t i = 0; i < kProgramImageCount; ++i) {
        const ProgramImageData& data = kProgramImages[i];
        if (name != data.name)
            continue;
        wxMemoryInputStream stream(data.bytes, data.size);
        wxImage image(stream, wxBITMAP_TYPE_PNG);
        if (image.IsOk())
            return wxBitmap(image);
        // Undecodable bytes end in the same error as an unknown name.
        break;
    }
    wxLogError("Can't load image from resource '%s'.", name);
    return wxBitmap();
}

wxIcon ProgramIcon(const wxString& name)
{
    wxIcon icon;
    const wxBitmap bitmap = ProgramImage(name);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
