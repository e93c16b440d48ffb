#include "ProgressMessage.h"

wxString ProgressMessage::Text(const wxString& name, int index, int total, bool cancelled)
{
    // Both lines always, so the dialog keeps its height from file to file.
    return wxString(cancelled ? kFinishing : kWorking) + "\n" +
           wxString::Format("File %i of %i: ", index + 1, total) + ShortName(name);
}

wxString ProgressMessage::ShortName(const wxString& name)
{
    if (name.length() <= kNameLength)
        return name;
    const wxString dots = "...";
    const size_t kept = kNameLength - dots.length();
    const size_t head = (kept + 1) / 2;
    return name.Left(head) + dots + name.Right(kept - head);
}
