// EngineCounters: how often each speed trick of a load took effect, so that
// tests can show that the trick meant for an input ran on it.
#pragma once

#include <cstdint>

struct EngineCounters {
    uint64_t records = 0;         // elements read by their layout (RecordLines)
    uint64_t directLines = 0;     // lines written straight from record values
    uint64_t runRecords = 0;      // of those, read in a run after the one before, its gap stepped over there
    uint64_t keyedRecords = 0;    // flat records read with their columns found by name
    // The lines of records read by layout, by the way they were formed:
    uint64_t flatLines = 0;       // the number, then the values (a large object's array: after its prefix)
    uint64_t sharedLines = 0;     // a record's last member an array: its number and values made once
    uint64_t elementLines = 0;    // a record's one array, not its last member: the same from its row
    uint64_t recordRows = 0;      // any other: the record's rows filled from its values
    uint64_t largeObjects = 0;    // large objects walked member by member after a check of the whole
    uint64_t largeArrays = 0;     // large arrays within them read element by element
    uint64_t leadLines = 0;       // lines that start with their array's leads
    uint64_t valueLines = 0;      // of those, an array's plain values written straight from them
    uint64_t partsJoined = 0;     // parts read on their own and joined
    uint64_t partsReordered = 0;  // parts joined with their cells put in the table's order
    uint64_t partsNumbered = 0;   // parts whose elements were numbered where they joined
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
        runRecords += other.runRecords;
        keyedRecords += other.keyedRecords;
        flatLines += other.flatLines;
        sharedLines += other.sharedLines;
        elementLines += other.elementLines;
        recordRows += other.recordRows;
        largeObjects += other.largeObjects;
        largeArrays += other.largeArrays;
        leadLines += other.leadLines;
        valueLines += other.valueLines;
        partsJoined += other.partsJoined;
        partsReordered += other.partsReordered;
        partsNumbered += other.partsNumbered;
        parsedAhead += other.parsedAhead;
        onePass += other.onePass;
        readAgain += other.readAgain;
        plannedSaves += other.plannedSaves;
        ownDigits += other.ownDigits;
        fastWorkbooks += other.fastWorkbooks;
    }
};
