/*
 * Runs a load into the table from a file, a descriptor, text in memory or a parsed value, and logs
 * why it failed. The first two are opened through InputFile; their mapped bytes then go, like text
 * in memory, to LoadBuffer, which reads them in one or more passes. A parsed value goes straight
 * to a Flattener. Both ways end in Finish, which completes the top-level row. Each load starts by
 * clearing the table, and a failed read clears it again, so half-loaded rows do not stay.
 */
#include "TableLoader.h"

#include <cstring>
#include <new>
#include <optional>

#include <wx/filefn.h>
#include <wx/log.h>

#include "FileIO.h"
#include "FlatTable.h"
#include "Flattener.h"
#include "JsonLoader.h"
#include "MappedFile.h"
#include "NativePath.h"
#include "RecordLines.h"
#include "Table.h"
#include "kwxFileCommon.h"
#include "wxJSONValue.h"

namespace {
// The folder comes as bytes in the file system's encoding, so wxConvFileName has to decode it for
// the message.
wxString TempFolderName()
{
    return wxString(FileIO::TempFolder().c_str(), *wxConvFileName);
}
}  // namespace

// The flags go with the rows, or HasData() and Stopped() would still answer for the load before.
// The root, the progress callback and the name are kept.
void TableLoader::Clear()
{
    m_table.Clear();
    m_hasData = false;
    m_stopped = false;
}

// Clear() may run out of memory too; that is swallowed so that the message is still logged and no
// exception leaves the handler.
void TableLoader::OutOfMemory(const wxString& name)
{
    // What the load built is given back first, so the message can be made.
    try {
        Clear();
    } catch (const std::bad_alloc&) {
    }
    wxLogError("Not enough memory to convert:\n%s", name);
}

// By the time the handler runs, unwinding has destroyed the input, the reader and the flattener,
// so their memory is already free when the message is made.
bool TableLoader::LoadFile(const wxString& fileName, bool stripTags)
{
    try {
        m_name = fileName;
        return ReadFile(fileName, stripTags);
    } catch (const std::bad_alloc&) {
        OutOfMemory(fileName);
        return false;
    }
}

bool TableLoader::ReadFile(const wxString& fileName, bool stripTags)
{
    Clear();
    // Checked apart from opening, so a missing file gets its own message.
    if (!wxFileExists(fileName)) {
        ksFileCommon::FileNotFoundMessage(fileName);
        return false;
    }
    InputFile input;
    // The && keeps ReadInput from touching the mapping of an input that did not open.
    return Opened(input, input.Open(NativePath(fileName), m_progress), fileName) &&
           ReadInput(input, fileName, stripTags);
}

bool TableLoader::LoadStream(int fd, bool stripTags, const wxString& name)
{
    Clear();
    try {
        m_name = name;
        InputFile input;
        return Opened(input, input.OpenStream(fd, m_progress), name) && ReadInput(input, name, stripTags);
    } catch (const std::bad_alloc&) {
        OutOfMemory(name);
        return false;
    }
}

// False after saying why the input could not be opened.
bool TableLoader::Opened(const InputFile& input, InputFile::Status status, const wxString& fileName)
{
    // `input` is a reference, so Error() below is read after the open call in the caller's
    // argument list has run.
    switch (status) {
    case InputFile::Status::Ok:
        return true;
    case InputFile::Status::MapFailed:
    case InputFile::Status::ReadFailed:
        wxLogError("JSON file input stream error!");
        wxLogError("Error Reading JSON File:\n%s", fileName);
        return false;
    case InputFile::Status::Damaged:
        wxLogError("Error - Compressed input is damaged or cut short:\n%s", fileName);
        return false;
    case InputFile::Status::NoTempFile:
    case InputFile::Status::NoRoom:
        // The folder and the system's reason: it is the user's to mend.
        wxLogError("Error - %s a temporary copy of the input in %s (%s):\n%s",
                   status == InputFile::Status::NoRoom ? "No room for" : "Cannot make", TempFolderName(),
                   wxString(std::strerror(input.Error())), fileName);
        return false;
    case InputFile::Status::NoMemory:
        wxLogError("Not enough memory to convert:\n%s", fileName);
        return false;
    default:
        ksFileCommon::OpenFailedMessage(fileName);
        return false;
    }
}

bool TableLoader::ReadInput(InputFile& input, const wxString& fileName, bool stripTags)
{
    MappedFile& file = input.Mapped();
    const bool loaded = LoadBuffer(file.Data(), file.Size(), stripTags, &file);
    if (loaded && file.Truncated())
        wxLogError("JSON file input stream error!");  // cut short by someone else while read
    // A load that went through is thrown away as well when the file shrank meanwhile, since its
    // rows may come from incomplete text.
    if (!loaded || file.Truncated()) {
        Clear();
        wxLogError("Error Reading JSON File:\n%s", fileName);
        return false;
    }
    return true;
}

bool TableLoader::LoadText(std::string_view text, bool stripTags, const wxString& name)
{
    Clear();
    bool loaded = false;
    try {
        m_name = name;
        // No mapped file stands behind this text, hence the null pointer and no check for
        // truncation afterwards.
        loaded = LoadBuffer(text.data(), text.size(), stripTags, nullptr);
    } catch (const std::bad_alloc&) {
        OutOfMemory(name);
        return false;
    }
    if (!loaded) {
        Clear();
        wxLogError("Error Reading JSON File:\n%s", name);
        return false;
    }
    return true;
}

// Reads the text in up to three passes, as `lines` and `checkFirst` can each be set once and a
// repeated request fails. For two top-level objects, {"a":1} and {"a":2}, Load answers Lines, the
// table starts over, and LoadLines reads both as elements of one array.
bool TableLoader::LoadBuffer(const char* data, size_t size, bool stripTags, MappedFile* file)
{
    m_counters = EngineCounters();
    bool lines = false;
    bool checkFirst = false;
    for (;;) {
        // Made anew for each pass, so nothing carries over from one given up. `records` refers to
        // `flattener` and `flat` and must be declared after them, to be destroyed first.
        Row top;
        FlatTable flat(m_table, stripTags, m_options.ownDigits);
        Flattener flattener(flat, m_options.leads);
        std::optional<RecordLines> records;
        if (m_options.records)
            records.emplace(flattener, flat, m_counters, m_options.keyed);
        JsonLoader loader(data, size, file, m_options, m_counters);
        loader.SetProgress(&m_progress);
        loader.SetRoot(&m_root);
        RecordLines* byLayout = records ? &*records : nullptr;
        const JsonLoader::Result result =
            lines ? loader.LoadLines(flattener, byLayout, top) : loader.Load(flattener, byLayout, top, checkFirst);
        if (result == JsonLoader::Result::Ok) {
            Loaded(loader, flattener, top);
            return true;
        }
        if (result == JsonLoader::Result::NoRoot) {
            wxLogError(loader.RootPlain()
                           ? "Error - The JSON pointer \"%s\" names a plain value, not an object or an array:\n%s"
                           : "Error - The JSON pointer \"%s\" names nothing in the document:\n%s",
                       wxString::FromUTF8(m_root.Text()), m_name);
            return false;
        }
        // Several top-level values: start again, reading them as one array;
        // a large object that could not be read in one pass: start again,
        // checking it first.
        if (result == JsonLoader::Result::Lines && !lines)
            lines = true;
        else if (result == JsonLoader::Result::Again && !checkFirst)
            checkFirst = true;
        else
            return false;
        m_table.StartOver();
    }
}

// Completes a load that went through: what was passed over, the counts
// of the flattener's tricks and the top-level row.
void TableLoader::Loaded(const JsonLoader& loader, Flattener& flattener, Row& top)
{
    m_stopped = loader.Stopped();
    if (loader.RootMissed())
        wxLogWarning("Warning - %zu JSON Lines values with nothing at the JSON pointer \"%s\" passed over:\n%s",
                     loader.RootMissed(), wxString::FromUTF8(m_root.Text()), m_name);
    if (loader.PassedOverLine())
        wxLogWarning("Warning - Text after the last JSON value passed over, from line %zu:\n%s",
                     loader.PassedOverLine(), m_name);
    // Added only for the pass that succeeded; the flatteners of earlier passes are gone along with
    // their counts.
    m_counters.leadLines += flattener.LeadLines();
    m_counters.valueLines += flattener.ValueLines();
    m_counters.ownDigits += flattener.OwnDigits();
    Finish(flattener, top);
}

// An empty top row leaves m_hasData false while the load still returns true, so callers must ask
// HasData() too. The table is widened to the row's cell count before the row is completed.
void TableLoader::Finish(Flattener& flattener, Row& top)
{
    if (top.empty())
        return;
    m_table.Widen(uint32_t(top.size()));
    flattener.Finish(top);
    m_hasData = true;
}

// Flattens the parsed tree from its root node without a JsonLoader, so the root pointer, the
// progress callback and the engine options play no part here.
bool TableLoader::LoadValue(const wxJSONValue& root, bool stripTags)
{
    Clear();
    if (!root.IsValid()) {
        wxLogError("Invalid JSON Type\n");
        return false;
    }
    Row top;
    FlatTable flat(m_table, stripTags);
    Flattener flattener(flat);
    flattener.LoadJSONRecursive(*root.Document(), root.NodeIndex(), Flattener::kRootPath, top);
    Finish(flattener, top);
    return true;
}
