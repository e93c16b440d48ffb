// JsonLines: several top-level values one after another (JSON Lines), each
// an element as if they were in one array, scalars included.
//
// After the first value the text is JSON Lines when the next value starts
// as the first one did or parses without an error; from then on every value
// is an element and a fault in any of them is reported. Other text after
// the first value is JSON Lines too when a later line starts an object or
// an array: the text is then reported as the fault it is, never a reason to
// drop what follows. Only text with no such line after it (a log line such
// as "[INFO] exported" at the end) is passed over, and the caller says so.
#pragma once

class JsonReader;

class JsonLines {
public:
    enum class After { End, Values, Text };

    // After the first top-level value, which started with `first`: End when
    // nothing but blanks and comments follow; Values when more values follow,
    // the reader then at the next one; Text when only text that starts no
    // value follows, the reader then at its start.
    static After Follow(JsonReader& reader, char first);

    // Moves the reader to the next value: past blanks, comments, and the
    // commas and stray closing brackets between values. False at the end
    // of the input or once the reader stopped.
    static bool Next(JsonReader& reader);

private:
    static bool LineStartsContainer(const char* from, const char* end);
};
