// What the batch's progress dialog says: the first line, "Processing,
// please wait ..." until the user cancels and then that the current file is
// being finished; the second line, the file being converted.
#pragma once

#include <wx/string.h>

class ProgressMessage {
public:
    ProgressMessage() = delete;

    static constexpr const char* kWorking = "Processing, please wait ...";
    static constexpr const char* kFinishing = "Cancelled: the current file is being finished ...";

    // The message for file `index` (from 0) of `total`, named `name`.
    static wxString Text(const wxString& name, int index, int total, bool cancelled);

    // `name` cut in its middle to at most kNameLength characters, so a long
    // name does not widen the dialog beyond the screen.
    static wxString ShortName(const wxString& name);
    static constexpr size_t kNameLength = 48;
};
