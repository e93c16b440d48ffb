// JsonLines: several top-level values one after another (JSON Lines), each
// an element as if they were in one array, scalars included.
//
// After the first value the text is JSON Lines when the next value starts
// as the first one did or parses without an error; from then on every value
// is an element and a fault in any of them is reported. Other text after
// the first value (a log line such as "[INFO] exported") is passed over:
// only the first value is read.
#pragma once

class JsonReader;

class JsonLines {
public:
    // After the first top-level value, which started with `first`: whether
    // more values follow, the reader then at the next one.
    static bool Follow(JsonReader& reader, char first);

    // Moves the reader to the next value: past blanks, comments, and the
    // commas and stray closing brackets between values. False at the end
    // of the input or once the reader stopped.
    static bool Next(JsonReader& reader);
};
