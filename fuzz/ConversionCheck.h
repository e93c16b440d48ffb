// The whole in-memory conversion of one input, with the properties every
// accepted document must keep. Shared by the fuzz target and by the replay
// test that runs the saved corpus with the normal compiler.
#pragma once

#include <string>
#include <string_view>

class CSVStore;

// The first byte picks the options (bit 0: strip tags, bit 1: simple
// headers); the rest is the document, loaded twice into `store`, which may
// hold an earlier document. Returns an empty string when all is well,
// otherwise what went wrong.
std::string CheckConversion(std::string_view input, CSVStore& store);

// The same document followed by enough blanks to make it large, which
// the loader reads along another path (member by member): the outcome and
// the CSV must not change. Too slow for every fuzz input; the replay test
// runs it on the saved ones.
std::string CheckLargeDocument(std::string_view input);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
