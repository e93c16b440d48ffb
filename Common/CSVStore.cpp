#include "CSVStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "AtomicFile.h"
#include "ByteSink.h"
#include "DialectSink.h"
#include "CellText.h"
#include "FastWorkbookWriter.h"
#include "FileIO.h"
#include "Flattener.h"
#include "InputFile.h"
#include "JsonLoader.h"
#include "LineCells.h"
#include "MappedFile.h"
#include "kwxFileCommon.h"
#include "wxJSONValue.h"

namespace {
std::string NativePath(const wxString& fileName)
{
    return std::string(static_cast<const char*>(fileName.fn_str()));
}

// Bytes of the UTF-8 character at `at` (0 at the end): a name loses whole
// characters, never a lead byte without its continuation bytes.
size_t CharacterSize(const std::string& text, size_t at)
{
    if (at >= text.size())
        return 0;
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}
// What a workbook's sheets are named after: the input's name without its
// folder and extensions (data.json.gz gives data).
wxString SheetBase(const wxString& path)
{
    return wxFileName(ksFileCommon::RemoveCompressionExtension(path)).GetName();
}

// The last member name of `path`, without brackets and a parenthesised part.
std::string SimpleName(const std::string& path)
{
    std::string name = path;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (size_t open = name.find('['); open != std::string::npos; open = name.find('[', open))
        name.erase(open, 1 + CharacterSize(name, open + 1));
    const size_t open = name.find('(');
    const size_t close = name.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open)
        name.erase(open, close - open + 1);
    return name;
}

wxString TempFolderName()
{
    return wxString(FileIO::TempFolder().c_str(), *wxConvFileName);
}

// Every path as its simple name, made unique with a number; "/" as "root".
std::vector<std::string> SimpleNames(std::vector<std::string> names)
{
    std::unordered_set<std::string> taken(names.begin(), names.end());
    for (std::string& current : names) {
        const bool top = current == "/";
        const std::string name = top ? "root" : SimpleName(current);
        if (name == current)
            continue;
        std::string candidate = name;
        for (int n = 1; !top && taken.count(candidate); ++n)
            candidate = name + "_" + std::to_string(n);
        taken.erase(current);
        taken.insert(candidate);
        current = std::move(candidate);
    }
    return names;
}
// What writing a workbook came to, whichever writer wrote it.
struct WorkbookOutcome {
    WorkbookWriter::Status status = WorkbookWriter::Status::Ok;
    bool linesRead = true;
    std::string error;
    uint64_t sheets = 0;
    uint64_t cutCells = 0;
};

// Hands the table's lines, as `copyLines` gives them, to `writer`, begun
// with `begun`, and finishes it.
template <class Writer, class CopyLines>
WorkbookOutcome FillWorkbook(Writer& writer, WorkbookWriter::Status begun, const CopyLines& copyLines)
{
    WorkbookOutcome outcome;
    outcome.status = begun;
    if (begun == WorkbookWriter::Status::Ok) {
        LineCells lines([&writer](std::span<const std::string_view> cells) { return writer.Row(cells); });
        outcome.linesRead = copyLines(lines) && lines.Flush();
        outcome.status = writer.Finish();
    }
    outcome.error = writer.Error();
    outcome.sheets = writer.Sheets();
    outcome.cutCells = writer.CutCells();
    return outcome;
}

}  // namespace

CSVStore::CSVStore(size_t rowMemory) : m_table(rowMemory) {}

CSVStore::~CSVStore() = default;

void CSVStore::Clear()
{
    m_table.Clear();
    m_hasData = false;
    m_stopped = false;
}

void CSVStore::AddHeader(std::string_view name)
{
    m_table.ColumnOf(name);
}

void CSVStore::OutOfMemory(const wxString& name)
{
    // What the load built is given back first, so the message can be made.
    try {
        Clear();
    } catch (const std::bad_alloc&) {
    }
    wxLogError("Not enough memory to convert:\n%s", name);
}

bool CSVStore::LoadJSONFile(const wxString& fileName, bool stripTags)
{
    bool loaded = false;
    try {
        m_source = fileName;
        m_fromStream = false;
        loaded = ReadJSONFile(fileName, stripTags);
    } catch (const std::bad_alloc&) {
        OutOfMemory(fileName);
    }
    // A planned output is of use only with rows to save.
    if (!loaded || !m_hasData)
        DropPlan();
    return loaded;
}

bool CSVStore::ReadJSONFile(const wxString& fileName, bool stripTags)
{
    Clear();
    if (!wxFileExists(fileName)) {
        ksFileCommon::FileNotFoundMessage(fileName);
        return false;
    }
    InputFile input;
    return Opened(input, input.Open(NativePath(fileName), m_progress), fileName) &&
           ReadInput(input, fileName, stripTags);
}

bool CSVStore::LoadJSONStream(int fd, bool stripTags, const wxString& name)
{
    Clear();
    bool loaded = false;
    try {
        m_source = name;
        m_fromStream = true;
        InputFile input;
        loaded = Opened(input, input.OpenStream(fd, m_progress), name) && ReadInput(input, name, stripTags);
    } catch (const std::bad_alloc&) {
        OutOfMemory(name);
    }
    if (!loaded || !m_hasData)
        DropPlan();
    return loaded;
}

// False after saying why the input could not be opened.
bool CSVStore::Opened(const InputFile& input, InputFile::Status status, const wxString& fileName)
{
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

bool CSVStore::ReadInput(InputFile& input, const wxString& fileName, bool stripTags)
{
    MappedFile& file = input.Mapped();
    const bool loaded = LoadBuffer(file.Data(), file.Size(), stripTags, &file);
    if (loaded && file.Truncated())
        wxLogError("JSON file input stream error!");  // cut short by someone else while read
    if (!loaded || file.Truncated()) {
        Clear();
        wxLogError("Error Reading JSON File:\n%s", fileName);
        return false;
    }
    return true;
}

bool CSVStore::LoadJSONText(std::string_view text, bool stripTags, const wxString& name)
{
    Clear();
    bool loaded = false;
    try {
        m_source = name;
        m_fromStream = false;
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

bool CSVStore::LoadBuffer(const char* data, size_t size, bool stripTags, MappedFile* file)
{
    m_counters = EngineCounters();
    bool lines = false;
    bool checkFirst = false;
    for (;;) {
        Row top;
        Flattener flattener(m_table, stripTags, m_options.leads, m_options.ownDigits);
        JsonLoader loader(data, size, file, m_options, m_counters);
        loader.SetProgress(&m_progress);
        loader.SetRoot(&m_root);
        const JsonLoader::Result result =
            lines ? loader.LoadLines(flattener, top) : loader.Load(flattener, top, checkFirst);
        if (result == JsonLoader::Result::Ok) {
            m_stopped = loader.Stopped();
            if (loader.RootMissed())
                wxLogWarning("Warning - %zu JSON Lines values with nothing at the JSON pointer \"%s\" passed over:\n%s",
                             loader.RootMissed(), wxString::FromUTF8(m_root.Text()), m_source);
            if (loader.PassedOverLine())
                wxLogWarning("Warning - Text after the last JSON value passed over, from line %zu:\n%s",
                             loader.PassedOverLine(), m_source);
            m_counters.leadLines += flattener.LeadLines();
            m_counters.ownDigits += flattener.Lines().OwnDigits();
            Finish(flattener, top);
            return true;
        }
        // Several top-level values: start again, reading them as one array;
        // a large object that could not be read in one pass: start again,
        // checking it first.
        if (result == JsonLoader::Result::NoRoot) {
            wxLogError(loader.RootPlain()
                           ? "Error - The JSON pointer \"%s\" names a plain value, not an object or an array:\n%s"
                           : "Error - The JSON pointer \"%s\" names nothing in the document:\n%s",
                       wxString::FromUTF8(m_root.Text()), m_source);
            return false;
        }
        if (result == JsonLoader::Result::Lines && !lines)
            lines = true;
        else if (result == JsonLoader::Result::Again && !checkFirst)
            checkFirst = true;
        else
            return false;
        m_table.Clear();
    }
}

void CSVStore::Finish(Flattener& flattener, Row& top)
{
    if (top.empty())
        return;
    m_table.Widen(uint32_t(top.size()));
    flattener.Finish(top);
    m_hasData = true;
}

bool CSVStore::LoadJSONValue(const wxJSONValue& root, bool stripTags)
{
    Clear();
    if (!root.IsValid()) {
        wxLogError("Invalid JSON Type\n");
        return false;
    }
    Row top;
    Flattener flattener(m_table, stripTags);
    flattener.LoadJSONRecursive(*root.Document(), root.NodeIndex(), Flattener::kRootPath, top);
    Finish(flattener, top);
    return true;
}

void CSVStore::SimplifyHeaders()
{
    if (!m_hasData || m_table.Headers().empty())
        return;
    const std::vector<std::string> names = SimpleNames(m_table.Headers());
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != m_table.Headers()[i])
            ReplaceHeader(int(i), names[i]);
}

void CSVStore::ReplaceHeader(int index, std::string_view newName)
{
    if (index < 0 || size_t(index) >= m_table.Columns())
        return;
    const std::string old = m_table.Headers()[size_t(index)];
    const size_t removed = m_table.Rename(index, newName);
    if (removed != 1)
        wxLogError("ReplaceHeader error %i: %s", int(removed), wxString::FromUTF8(old));
}

std::string CSVStore::HeaderLine(const std::vector<std::string>& names) const
{
    std::string line = "\xEF\xBB\xBF";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            line.push_back(',');
        CellText::Quote(names[i], line);
    }
    if (!names.empty()) {
        for (size_t cells = names.size(); cells < Width(); ++cells)
            line.push_back(',');
        line.push_back('\n');
    }
    return line;
}

// The table's width as written: that of its longest lines, or the number
// of columns chosen.
uint32_t CSVStore::Width() const
{
    return m_columns ? uint32_t(m_chosenNames.size()) : m_table.MaxColumns();
}

// The header's names as written: the table's, or the columns chosen.
const std::vector<std::string>& CSVStore::Names() const
{
    return m_columns ? m_chosenNames : m_table.Headers();
}

// Matches the chosen columns with the table's; false after naming the first
// that is not there and the closest that are (`name`: the output's).
bool CSVStore::Choose(const wxString& name)
{
    if (!m_columns)
        return true;
    std::string missing;
    if (m_columns->Resolve(m_table.Headers(), m_chosen, missing)) {
        m_chosenNames = m_columns->Names();
        return true;
    }
    std::string closest;
    for (const std::string& header : ColumnChoice::Closest(m_table.Headers(), missing, 3))
        closest += (closest.empty() ? "\"" : ", \"") + header + "\"";
    wxLogError("Error - No column named \"%s\" in the table (the closest: %s):\n%s", wxString::FromUTF8(missing),
               wxString::FromUTF8(closest), name);
    return false;
}

bool CSVStore::OutputHeaders(std::vector<std::string>& names)
{
    if (!Choose(m_source))
        return false;
    names = Names();
    return true;
}

namespace {
// Lines rewritten on their way to a sink.
class RewritingSink : public ByteSink {
public:
    RewritingSink(ByteSink& sink, const CellOrder& order) : m_rewriter(sink, order, 0) {}
    bool Write(const char* data, size_t size) override { return m_rewriter.Feed(data, size); }
    bool Flush() override { return m_rewriter.Finish(); }

private:
    LineRewriter m_rewriter;
};
}  // namespace

// The data lines to `sink`, of the columns chosen when there is a choice.
bool CSVStore::CopyLines(ByteSink& sink)
{
    if (!m_columns)
        return m_table.Rows().CopyTo(sink, m_table.MaxColumns());
    // Not widened first: a cell a line does not have is empty when chosen.
    RewritingSink chosen(sink, m_chosen);
    return m_table.Rows().CopyTo(chosen, 0) && chosen.Flush();
}

bool CSVStore::WriteCSV(ByteSink& sink)
{
    if (!m_hasData || !Choose(m_source))
        return false;
    if (m_dialect.IsDefault())
        return WriteCanonical(sink);
    DialectSink dialect(sink, m_dialect);
    return WriteCanonical(dialect);
}

bool CSVStore::WriteCanonical(ByteSink& sink)
{
    if (!m_hasData)
        return false;
    const std::string header = HeaderLine(Names());
    // Flushed here, so a failure of the last bytes is reported as any other.
    if (!sink.Write(header.data(), header.size()) || !CopyLines(sink) ||
        !sink.Flush()) {
        ksFileCommon::FileWriteErrorMessage("SaveCSVFile");
        return false;
    }
    return true;
}

void CSVStore::PlanOutput(const wxString& fileName, bool simpleHeaders, bool replace)
{
    if (!m_options.planOutput)
        return;
    auto file = std::make_unique<AtomicFile>();
    // A temporary file that cannot be kept unnamed is made only when saving:
    // it would be left behind should the program be killed.
    if (!file->Open(NativePath(fileName), replace) || file->Named())
        return;  // saving says why
    m_planned = std::move(file);
    m_plannedName = fileName;
    m_plannedSimple = simpleHeaders;
    m_plannedReplace = replace;
    if (!m_dialect.IsDefault() || m_form != OutputForm::Csv || m_columns) {
        // Every byte goes through the dialect or the workbook when saved, into
        // a file of its own; the rows wait in this one meanwhile, beside the
        // output rather than in the temporary folder, which may be small or full.
        m_table.Rows().SpillTo(m_planned->Fd(), [] { return uint64_t(0); });
        return;
    }
    m_table.Rows().SpillTo(m_planned->Fd(), [this] {
        return uint64_t(HeaderLine(m_plannedSimple ? SimpleNames(m_table.Headers()) : m_table.Headers()).size());
    });
}

void CSVStore::DropPlan()
{
    m_planned.reset();
    m_table.Rows().SpillTo(-1, nullptr);
}

// The planned file, when the rows went into it and the header line fits
// its room; null otherwise. Either way the plan is used up.
std::unique_ptr<AtomicFile> CSVStore::TakePlan(const wxString& fileName, bool replace)
{
    std::unique_ptr<AtomicFile> planned = std::move(m_planned);
    DropPlan();
    const RowSpool& rows = m_table.Rows();
    if (!planned || fileName != m_plannedName || replace != m_plannedReplace || !m_dialect.IsDefault() || m_columns ||
        m_form != OutputForm::Csv || !rows.InTarget() ||
        HeaderLine(m_table.Headers()).size() != rows.FileStart() || rows.NarrowestRun() < m_table.MaxColumns())
        return nullptr;
    return planned;
}

// Completes the planned file: the rows are there, the header line goes
// into its room.
bool CSVStore::WriteHeaderInPlace(AtomicFile& file)
{
    const std::string header = HeaderLine(m_table.Headers());
    if (!m_table.Rows().WriteOut() || !file.Resize(header.size() + m_table.Rows().Bytes()) ||
        !file.Write(header.data(), header.size()) || !file.Flush()) {
        ksFileCommon::FileWriteErrorMessage("SaveCSVFile");
        return false;
    }
    return true;
}

bool CSVStore::SaveCSVFile(const wxString& fileName)
{
    wxString name = fileName;
    return Save(name, true) == NewFile::Saved;
}

CSVStore::NewFile CSVStore::SaveNewCSVFile(wxString& fileName, const wxString& plainName)
{
    return Save(fileName, false, plainName);
}

CSVStore::NewFile CSVStore::Save(wxString& fileName, bool replace, const wxString& plainName)
{
    try {
        return Write(fileName, replace, plainName);
    } catch (const std::bad_alloc&) {
        // The temporary file is gone with the writer; the table stays.
        wxLogError("Not enough memory to convert:\n%s", m_source);
        return NewFile::Failed;
    }
}

CSVStore::NewFile CSVStore::Write(wxString& fileName, bool replace, const wxString& plainName)
{
    if (!m_hasData || !Choose(m_source))
        return NewFile::Failed;
    const bool workbook = m_form == OutputForm::Workbook;
    if (workbook && !WorkbookFits(fileName))
        return NewFile::Failed;  // nothing made
    std::unique_ptr<AtomicFile> file = TakePlan(fileName, replace);
    const bool inPlace = file != nullptr;
    if (!inPlace) {
        file = std::make_unique<AtomicFile>();
        if (!file->Open(NativePath(fileName), replace)) {
            ksFileCommon::OpenFailedMessage(fileName);
            return NewFile::Failed;
        }
    }
    m_counters.plannedSaves += inPlace;
    const bool written = inPlace    ? WriteHeaderInPlace(*file)
                         : workbook ? WriteWorkbook(file->Fd(), fileName)
                                    : WriteCSV(*file);
    if (written && file->Commit(NativePath(plainName))) {
        if (!replace)
            fileName = wxString(file->Target().c_str(), *wxConvFileName);
        if (workbook)
            ReportWorkbook(fileName);
        return NewFile::Saved;
    }
    if (written && !replace && errno == EEXIST)
        return NewFile::NoFreeName;
    ksFileCommon::FileWriteErrorMessage(fileName);
    return NewFile::Failed;
}

bool CSVStore::WorkbookFits(const wxString& name) const
{
    if (Width() <= m_sheetLimits.columns)
        return true;
    wxLogError("Error - The table has %u columns, more than the %u of an Excel sheet; convert it to CSV "
               "instead:\n%s",
               unsigned(Width()), unsigned(m_sheetLimits.columns), name);
    return false;
}

// Writes the workbook into the open, empty file `fd`. Running out of
// memory is thrown, as elsewhere in saving.
bool CSVStore::WriteWorkbook(int fd, const wxString& name)
{
    // The writers write to a file they open by name; this one reaches `fd`.
    // Sheets are named after the input; standard input as its CSV would be.
    const wxString sheetBase = m_fromStream ? wxString("stdin") : SheetBase(m_source);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const std::vector<std::string>& names = Names();
    const uint32_t columns = Width();
    const bool zip64 = WorkbookLayout::NeedsZip64(m_table.Rows().Bytes(), m_table.RowCount(), columns);
    const auto copyLines = [this](ByteSink& sink) { return CopyLines(sink); };
    WorkbookOutcome outcome;
    if (m_options.fastWorkbook && FastWorkbookWriter::Takes(names, columns)) {
        FastWorkbookWriter writer(path, std::string(sheetBase.utf8_str()), m_options.threads, m_sheetLimits);
        // Its sheets' ranges come first: with chosen columns some lines may
        // be left out, so those kept are counted beforehand.
        uint64_t rows = m_table.RowCount();
        if (m_columns) {
            rows = 0;
            LineCells counted([&rows](std::span<const std::string_view>) { return ++rows, true; });
            if (!CopyLines(counted) || !counted.Flush())
                rows = m_table.RowCount();
        }
        const auto begun = writer.Begin(names, columns, rows, zip64);
        outcome = FillWorkbook(writer, begun, copyLines);
        ++m_counters.fastWorkbooks;
    } else {
        WorkbookWriter writer(path, std::string(sheetBase.utf8_str()), FileIO::TempFolder(), m_sheetLimits);
        outcome = FillWorkbook(writer, writer.Begin(names, columns, zip64), copyLines);
    }
    if (outcome.status == WorkbookWriter::Status::NoMemory)
        throw std::bad_alloc();
    if (outcome.status != WorkbookWriter::Status::Ok || !outcome.linesRead) {
        // A row the writer refused stops the lines too: its words first.
        const std::string why =
            outcome.status != WorkbookWriter::Status::Ok ? outcome.error : "the table's lines could not be read";
        wxLogError("Error - Excel workbook not written (%s):\n%s", wxString::FromUTF8(why), name);
        return false;
    }
    m_sheets = outcome.sheets;
    m_cutCells = outcome.cutCells;
    return true;
}

void CSVStore::ReportWorkbook(const wxString& name) const
{
    if (m_cutCells)
        wxLogWarning("Text cut to Excel's limit of 32,767 characters in %llu cell(s):\n%s",
                     static_cast<unsigned long long>(m_cutCells), name);
    if (m_sheets > 1)
        wxLogMessage("The table's %llu rows written on %llu sheets (a sheet holds 1,048,576 rows with its "
                     "header):\n%s",
                     static_cast<unsigned long long>(m_table.RowCount()), static_cast<unsigned long long>(m_sheets),
                     name);
}

bool CSVStore::WriteOutput(ByteSink& sink, const wxString& name)
{
    if (m_form == OutputForm::Csv)
        return WriteCSV(sink);
    if (!m_hasData || !Choose(m_source) || !WorkbookFits(name))
        return false;
    const int fd = FileIO::CreateTempFile();
    if (fd < 0) {
        wxLogError("Error - No room for a temporary copy of the workbook:\n%s", name);
        return false;
    }
    bool written = false;
    try {
        written = WriteWorkbook(fd, name) && CopyWorkbook(fd, sink, name);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    if (written)
        ReportWorkbook(name);
    return written;
}

// Copies the finished workbook in `fd` to `sink`.
bool CSVStore::CopyWorkbook(int fd, ByteSink& sink, const wxString& name)
{
    struct stat st;
    if (fstat(fd, &st) == 0 && sink.CopyFrom(fd, 0, uint64_t(st.st_size)) && sink.Flush())
        return true;
    ksFileCommon::FileWriteErrorMessage(name);
    return false;
}

std::string CSVStore::CSVText()
{
    StringSink sink;
    WriteCSV(sink);
    return std::move(sink.text);
}
