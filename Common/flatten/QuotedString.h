// QuotedString: a JSON string decoded straight into the text its quoted
// cell has between the quotes (CellText's form, without a second pass).
#pragma once

namespace QuotedString {

// Decodes the body of a JSON string (as JsonTokens::DecodeString does):
// quotes doubled, a carriage return before a line feed left out. `out` has
// room for 3 bytes per input byte.
char* Decode(const char* body, const char* end, char* out);

}  // namespace QuotedString
