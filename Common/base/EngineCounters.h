// EngineCounters: how often each speed trick of a load took effect, so that
// tests can show that the trick meant for an input ran on it.
#pragma once

#include <cstdint>

struct EngineCounters {
    uint64_t records = 0;         // elements read by their layout (RecordLines)
    uint64_t directLines = 0;     // lines written straight from record values
    uint64_t keyedRecords = 0;    // flat records read with their columns found by name
    uint64_t leadLines = 0;       // lines that start with their array's leads
    uint64_t partsJoined = 0;     // parts read on their own and joined
    uint64_t partsReordered = 0;  // parts joined with their cells put in the table's order
    uint64_t parsedAhead = 0;     // elements parsed ahead on a second thread
    uint64_t onePass = 0;         // large objects read in one pass
    uint64_t readAgain = 0;       // large objects whose one pass did not hold
    uint64_t plannedSaves = 0;    // saves that found their rows already in the output
    uint64_t ownDigits = 0;       // numbers written from their own digits, proven shortest
    uint64_t fastWorkbooks = 0;   // workbooks written by FastWorkbookWriter

    void Add(const EngineCounters& other)
    {
        records += other.records;
        directLines += other.directLines;
        keyedRecords += other.keyedRecords;
        leadLines += other.leadLines;
        partsJoined += other.partsJoined;
        partsReordered += other.partsReordered;
        parsedAhead += other.parsedAhead;
        onePass += other.onePass;
        readAgain += other.readAgain;
        plannedSaves += other.plannedSaves;
        ownDigits += other.ownDigits;
        fastWorkbooks += other.fastWorkbooks;
    }
};
