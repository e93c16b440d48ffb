// CellHints: what the table's writer makes of the facts the JSON reader
// records in a value's node: whether a string's text can go between quotes
// as it stands, and whether a number's own text is its text form in the
// table (NumberText), and at which length. Asked for every value written.
#pragma once

#include <cstddef>

#include "JsonDocument.h"
#include "NumberText.h"

struct CellHints {
    // A string's text needs only its quotes: as written with no carriage
    // return, or decoded by the decoder RecordLines gives its readers
    // (QuotedString::Decode), whose text has that form.
    [[gnu::always_inline]] static bool QuoteReady(const JsonNode& string)
    {
        // Of the bits kAsWritten, kCarriageReturn and kDecoded (4, 8, 16),
        // the sets that are ready: {kAsWritten} and every set with kDecoded.
        constexpr uint32_t kReady = (1u << 1) | 0xF0u;
        return (kReady >> ((string.flags >> 2) & 7)) & 1;
    }

    // The length of a number's text form when that is the start of its own
    // text, 0 when the form must be made: most numbers show as they are
    // written, perhaps shorter, and are then copied as they stand however
    // many rows repeat them.
    [[gnu::always_inline]] static size_t Verbatim(const JsonNode& number)
    {
        const char* end = number.text + number.size;
        if (number.flags & JsonNode::kInteger)
            return NumberText::VerbatimLength(number.text, nullptr, end);
        return number.point ? NumberText::VerbatimLength(number.text, number.text + number.point, end) : 0;
    }
};
