// ElementSource: where the elements of a sequence (a top-level array, the
// values of a JSON Lines file, a large object's big array, the array a
// root names) come from. The Flattener owns the sequence and asks its
// source for one element after another; the source reads the element the
// way that fits it (the full reader, a record's layout, its names, or
// batches parsed ahead) and writes its rows.
#pragma once

#include "Flattener.h"

class ElementSource {
public:
    virtual ~ElementSource() = default;
    // Writes the rows of the sequence's next element as an element of
    // `array`; false once the sequence has no more.
    virtual bool Next(Flattener::Array& array) = 0;
};
