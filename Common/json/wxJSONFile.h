// wxJSONFile: parses a whole stream into a wxJSONValue.
#pragma once

class wxInputStream;
class wxJSONValue;

class wxJSONFile {
public:
    wxJSONFile() = delete;

    // True when the stream was readable and the document has no errors.
    // Several top-level values one after another become the elements of one
    // top-level array. Errors are logged, then the not well-formed message.
    static bool LoadFromFile(wxInputStream& stream, wxJSONValue& value);
};
