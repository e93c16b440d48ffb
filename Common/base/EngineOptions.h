// EngineOptions: how the engine goes about a load. Every speed trick is a
// switch here, so that each can be turned off and its result compared with
// the reference: all of them off, one straightforward in-order reading that
// defines the table. None of them changes the table or the messages.
#pragma once

#include <cstddef>

struct EngineOptions {
    // Records that repeat the layout of the element before are read straight
    // from the text, their lines written straight from their values
    // (RecordLines).
    bool records = true;
    // After a record read by its layout, the records of that layout that
    // follow are read in one run, which steps over the plain gap between
    // them (an array's comma, JSON Lines' line breaks) itself instead of
    // handing each back to the sequence's step (RecordLines::ReadOn).
    bool recordRuns = true;
    // A long top-level sequence (or a large object's big array) is cut into
    // parts read on several threads and joined in order (SequenceParts).
    bool parts = true;
    // Elements of a long sequence that are no records are parsed in batches
    // on a second thread while the ones before are flattened (ElementStream).
    bool parseAhead = true;
    // A top-level array is read one element at a time, a large object
    // member by member, its large arrays element by element, so memory
    // stays flat; without, the whole document is parsed first.
    bool stream = true;
    // A large top-level object whose members after its first large array
    // are all arrays is read in one pass instead of being checked first.
    bool onePass = true;
    // Rows go straight into the temporary file that becomes the output.
    bool planOutput = true;
    // The text of the cells an array's element lines start with is made
    // once for the array, not again for each line (Flattener).
    bool leads = true;
    // Flat records whose members vary from record to record (optional
    // members) are read straight from the text too, each member's column
    // found by its name (RecordLines).
    bool keyed = true;
    // A part whose columns came in another order than the table's (records
    // whose members vary) is joined with its lines' cells put in the
    // table's order, and later parts start with the table's columns.
    bool reorderParts = true;
    // The parts of JSON Lines number their elements from the lines before
    // them, counted as each part starts; where that holds when they join
    // (every line one element), their lines are copied as they are instead
    // of having their numbers raised (SequenceParts).
    bool numberParts = true;
    // A number of 16 or 17 significant digits (as exporters print doubles)
    // is written from its own digits, rounded to the fewest that read back
    // as its double, once that is proven; not read and formatted anew
    // (NumberText).
    bool ownDigits = true;
    // Workbooks are written by FastWorkbookWriter, their sheets' XML formed
    // here and compressed on several threads; without, by libxlsxwriter
    // (WorkbookWriter), whose workbook it matches cell for cell.
    bool fastWorkbook = true;

    // Threads that read parts, the loading one included; 0: one per core.
    unsigned threads = 0;
    // Sequences shorter than this are not cut; the size of the parts.
    size_t cutInput = 2 << 20;
    size_t partInput = 1 << 20;
    // Top-level objects longer than this are read in one pass where they
    // can be, from their first array that long.
    size_t onePassInput = 2 << 20;
    // Values longer than this are walked piece by piece instead of built.
    size_t largeValue = 8 << 20;
    // Sequences longer than this are parsed ahead on a second thread.
    size_t parseAheadInput = 2 << 20;

    // Every speed trick off.
    static EngineOptions Reference()
    {
        EngineOptions o;
        o.records = o.recordRuns = o.parts = o.parseAhead = o.stream = o.onePass = o.planOutput = o.leads =
            o.keyed = o.reorderParts = o.numberParts = o.ownDigits = o.fastWorkbook = false;
        return o;
    }
};
