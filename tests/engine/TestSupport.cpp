#include "TestSupport.h"

#include "CSVStore.h"

Conversion Convert(const std::string& json, bool simpleHeaders, bool stripTags)
{
    Conversion c;
    LogCapture capture;
    CSVStore store;
    c.loaded = store.LoadJSONText(json, stripTags, "mem.json");
    c.hasData = store.m_hasData;
    if (c.loaded && c.hasData) {
        if (simpleHeaders)
            store.SimplifyHeaders();
        c.csv = store.CSVText();
        if (c.csv.rfind("\xEF\xBB\xBF", 0) == 0)
            c.csv.erase(0, 3);
        else
            c.csv = "<no byte-order mark>" + c.csv;
    }
    c.log = capture.Messages();
    return c;
}
