// Tabuloxcmd: converts one JSON file into one CSV file (or, with --xlsx,
// one Excel workbook) per run.
//
// Every error goes through the library's default console target to
// standard error, as "HH:MM:SS: Error: text"; while the progress line is
// drawn, a target of ours first clears it and then passes each message on.
// The usage text comes from the command-line parser.
//
// "-" names standard input or output. The CSV goes to standard output only
// once the whole input is read (the header comes first and is known last),
// its rows waiting in the store's spool meanwhile.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "CSVStore.h"
#include "ColumnChoice.h"
#include "CsvDialect.h"
#include "FileConversion.h"
#include "OutputForm.h"
#include "FdSink.h"
#include "HeapTuning.h"
#include "JsonPointer.h"
#include "ProcessSetup.h"
#include "ProgressLine.h"
#include "ProgressLog.h"
#include "kwxFileCommon.h"

namespace {

// Exit codes: 0 done (or only the usage text shown), 1 the command line or
// the paths were refused before converting, 2 the conversion itself failed.
// -1 (255 in most shells) when the library cannot start.
constexpr int exitDone = 0;
constexpr int exitRefused = 1;
constexpr int exitConversionFailed = 2;
constexpr int exitNoLibrary = -1;

const wxCmdLineEntryDesc commandLine[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "displays this help on the command line parameters",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "sh", "sh", "Simple text headers (default)", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "jh", "jh", "Header names showing JSON structure", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "dt", "datetime", "Keep input file 'last modified' date and time",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "st", "striptags", "Strip HTML tags from JSON strings", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_SWITCH, "o", "overwrite", "Overwrite any existing files", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "output file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    // Ours, after the table every version had: listed after its switches.
    {wxCMD_LINE_OPTION, nullptr, "delimiter", "Cell delimiter: , ; tab or | (default ,)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "crlf", "End lines with CR LF", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "no-bom", "No byte-order mark at the start of the CSV",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "safe-cells",
     "Put ' before text cells starting with = + - @ tab or CR", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "quiet", "No progress line", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "version", "Show the version and stop", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "xlsx", "Write an Excel workbook (.xlsx) instead of CSV", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, nullptr, "root", "Convert only the value at this JSON Pointer (/data, /results/0/items)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "columns", "Only these columns, in this order: one CSV line of header names",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "list-columns", "List the header's names, one a line; write no file",
     wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END};

// The switches that shape the CSV only: refused with --xlsx.
const char* const csvOnlySwitches[] = {"delimiter", "crlf", "no-bom"};

// Where the CSV goes: a file written through a temporary file and renamed
// (numbered unless overwriting), standard output, or an existing file that
// is not a regular one (a device, a FIFO), written to as it is.
enum class Output { File, StandardOutput, Direct };

const char* const standardInputName = "standard input";
const char* const standardOutputName = "standard output";

// Resolve "." and "..", a leading "~" and relative names against the
// working directory; no case folding, no environment variables, no links.
constexpr int normalizeFlags =
    wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG;

// Conversion settings, set once from the switches.
bool simpleHeaders = true;
bool keepDateTime = false;
bool stripTags = false;
bool overwrite = false;
CsvDialect dialect;
OutputForm form = OutputForm::Csv;
bool quiet = false;
// What is converted and written: the value at a pointer, some columns,
// or only the header's names listed.
JsonPointer root;
std::optional<ColumnChoice> columns;
bool listColumns = false;

// Full paths; the input stays empty when no input parameter was given.
// Without the overwrite switch the output path is the first free name when
// converting starts, and the name written once saved; numbered names are
// made of the plain one.
wxString inputPath;
wxString outputPath;
wxString plainOutputPath;
bool inputIsStandard = false;
Output output = Output::File;

wxString Logo()
{
    // Written as a wide literal so the sign survives whatever the locale.
    return wxString("Tabulox version " TABULOX_VERSION) + ", command line app\n" +
           wxString(L"\u00A9 2026 Kestrava Software") + "\n";
}

// Draws the progress line of the store's loads on a terminal while it
// lives, unless told not to; the line is gone before any message is printed.
class ProgressShown {
public:
    explicit ProgressShown(CSVStore& store) : m_store(store)
    {
        if (quiet || !isatty(STDERR_FILENO))
            return;
        const auto start = std::chrono::steady_clock::now();
        m_line.emplace(std::cerr, [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        m_log.emplace(*m_line);
        store.SetProgress([this](uint64_t done, uint64_t total) {
            m_line->Update(done, total);
            return true;
        });
    }
    ~ProgressShown() { m_store.SetProgress(nullptr); }

private:
    CSVStore& m_store;
    std::optional<ProgressLine> m_line;
    std::optional<ProgressLog> m_log;
};

// Writes the CSV to standard output or straight into the existing file
// that is not a regular one. False after the cause was logged.
bool WriteDirect(CSVStore& store)
{
    int fd = STDOUT_FILENO;
    if (output == Output::Direct) {
        fd = open(outputPath.fn_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            ksFileCommon::OpenFailedMessage(outputPath);
            return false;
        }
    }
    FdSink sink(fd);
    const bool written = store.WriteOutput(sink, outputPath);
    if (fd != STDOUT_FILENO && close(fd) != 0 && written) {
        ksFileCommon::FileWriteErrorMessage(outputPath);
        return false;
    }
    return written;
}

// Prints the names the header would have, one a line, instead of writing
// the table. False after saying why not.
bool ListColumns(CSVStore& store)
{
    std::vector<std::string> names;
    if (!store.OutputHeaders(names))
        return false;
    for (const std::string& name : names) {
        std::fwrite(name.data(), 1, name.size(), stdout);
        std::fputc('\n', stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        ksFileCommon::FileWriteErrorMessage(standardOutputName);
        return false;
    }
    return true;
}

// Load, rename the columns if asked, save. With the overwrite switch the
// output is replaced. Without, nothing is: should another program have
// taken the name meanwhile, the next free numbered name is taken when the
// file is complete. False when the load or the save failed; a document with
// nothing in it is not a failure.
bool ConvertFile()
{
    CSVStore store;
    store.SetDialect(dialect);
    store.SetForm(form);
    store.SetRoot(root);
    store.SetColumns(columns);
    const ProgressShown progress(store);
    FileConversion::Settings settings;
    settings.stripTags = stripTags;
    settings.simpleHeaders = simpleHeaders;
    settings.keepTime = keepDateTime;
    settings.reportTimes = false;  // the CSV is written; a time is not worth a message
    FileConversion::Source source{inputPath, inputIsStandard ? STDIN_FILENO : -1};
    FileConversion::Target target;
    target.path = outputPath;
    target.replace = overwrite;
    target.plain = plainOutputPath;
    target.taken = "***Output filename already exists.\n%s\n";
    if (listColumns)
        target.write = ListColumns;
    else if (output != Output::File)
        target.write = WriteDirect;
    const FileConversion::Outcome outcome = FileConversion(store).Run(source, target, settings);
    return outcome == FileConversion::Outcome::Converted || outcome == FileConversion::Outcome::NothingToSave;
}

// The parameter as an absolute name. One that ends in a separator, "." or
// ".." names a folder: left to wxFileName the dots would become a file name
// ("." turned into "..csv").
wxFileName NormalizedName(const wxString& parameter)
{
    const size_t separator = parameter.find_last_of(wxFileName::GetPathSeparators());
    const wxString last = separator == wxString::npos ? parameter : parameter.substr(separator + 1);
    wxFileName name = last == "." || last == ".." ? wxFileName::DirName(parameter)
                                                  : wxFileName(parameter);
    name.Normalize(normalizeFlags);
    return name;
}

// The default output name: the input's, with its extension, and before
// that a compression's, replaced by the form's ("csv": data.json.gz gives
// data.csv).
wxFileName DefaultOutput(const wxFileName& input)
{
    wxFileName name(ksFileCommon::RemoveCompressionExtension(input.GetFullPath()));
    name.SetExt(Extension(form));
    return name;
}

// The names that mean standard output whatever it is, and existing files
// that are not regular files (devices, FIFOs): written to as they are.
Output OutputKind(const wxFileName& name)
{
    const wxString path = name.GetFullPath();
    if (path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1")
        return Output::StandardOutput;
    struct stat st;
    if (stat(path.fn_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return Output::Direct;
    return Output::File;
}

// The output parameter, given and not empty, over the default name.
void SetOutput(const wxString& parameter, wxFileName name)
{
    if (parameter == "-") {
        output = Output::StandardOutput;
        outputPath = standardOutputName;
        return;
    }
    const wxString defaultName = name.GetFullName();
    name = NormalizedName(parameter);
    output = OutputKind(name);
    if (output == Output::File) {
        if (name.GetName().empty() && !name.HasExt())
            name.SetFullName(defaultName);  // a folder: the default name goes in it
        else if (!name.HasExt())
            name.SetExt(Extension(form));
    }
    outputPath = output == Output::StandardOutput ? wxString(standardOutputName) : name.GetFullPath();
}

// Sets both paths from the parameters. False after logging why not.
bool SetPaths(const wxCmdLineParser& parser)
{
    // An empty input parameter is no input at all, as for the output.
    const wxString outputParameter = parser.GetParamCount() >= 2 ? parser.GetParam(1) : wxString();
    if (parser.GetParamCount() >= 1 && parser.GetParam(0) == "-") {
        // Filters write to standard output unless told otherwise.
        inputIsStandard = true;
        inputPath = standardInputName;
        output = Output::StandardOutput;
        outputPath = standardOutputName;
        if (!outputParameter.empty())
            SetOutput(outputParameter, wxFileName(wxFileName::GetCwd(), "stdin", Extension(form)));
    } else if (parser.GetParamCount() >= 1 && !parser.GetParam(0).empty()) {
        const wxFileName input = NormalizedName(parser.GetParam(0));
        if (!input.Exists()) {
            wxLogError("***Input file not found.\n%s\n", input.GetFullPath());
            return false;
        }
        inputPath = input.GetFullPath();
        const wxFileName defaultOutput = DefaultOutput(input);
        outputPath = defaultOutput.GetFullPath();
        if (!outputParameter.empty())
            SetOutput(outputParameter, defaultOutput);
    }

    if (inputPath.empty()) {
        wxLogError("***Input file name is required.\n");
        return false;
    }
    if (listColumns) {  // the names go to standard output, no file is written
        output = Output::StandardOutput;
        outputPath = standardOutputName;
    }
    if (output == Output::File &&
        !wxFileName::IsDirWritable(wxFileName(outputPath).GetPath(wxPATH_GET_VOLUME))) {
        wxLogError("***Output folder is not writable.\n%s\n", outputPath);
        return false;
    }
    return true;
}

// False after logging why a switch's value is refused.
bool ReadSwitches(const wxCmdLineParser& parser)
{
    if (parser.Found("jh"))
        simpleHeaders = false;
    if (parser.Found("sh"))
        simpleHeaders = true;
    if (parser.Found("dt"))
        keepDateTime = true;
    if (parser.Found("st"))
        stripTags = true;
    if (parser.Found("o"))
        overwrite = true;

    wxString delimiter;
    if (parser.Found("delimiter", &delimiter) &&
        !CsvDialect::ParseDelimiter(std::string(delimiter.utf8_str()), dialect.delimiter)) {
        wxLogError("***Unknown delimiter, use , ; tab or |:\n%s\n", delimiter);
        return false;
    }
    if (form == OutputForm::Workbook)
        for (const char* name : csvOnlySwitches)
            if (parser.Found(name)) {
                wxLogError("***--%s does not apply to an Excel workbook (--xlsx).\n", name);
                return false;
            }
    dialect.crlf = parser.Found("crlf");
    dialect.bom = !parser.Found("no-bom");
    dialect.safeCells = parser.Found("safe-cells");
    quiet = parser.Found("quiet");
    return true;
}

// The pointer and the list of columns, refused before anything is read
// when they are none. False after saying why.
bool ReadChoice(const wxCmdLineParser& parser)
{
    listColumns = parser.Found("list-columns");
    wxString text;
    if (parser.Found("root", &text)) {
        const std::optional<JsonPointer> pointer = JsonPointer::Parse(std::string(text.utf8_str()));
        if (!pointer) {
            wxLogError("***Invalid JSON pointer, write it as /name/0/name with ~0 for ~ and ~1 for /:\n%s\n", text);
            return false;
        }
        root = *pointer;
    }
    if (parser.Found("columns", &text)) {
        columns = ColumnChoice::Parse(std::string(text.utf8_str()));
        if (!columns) {
            wxLogError("***Invalid list of columns, write it as one CSV line (id,\"a,b\",name):\n%s\n", text);
            return false;
        }
    }
    return true;
}

// Without the overwrite switch an existing output is kept and the result
// goes to the first free numbered name beside it.
bool SettleOutputName()
{
    if (overwrite || output != Output::File)
        return true;
    wxFileName output(outputPath);
    if (!ksFileCommon::MakeNumberedFileName(output)) {
        wxLogError("***Output filename already exists.\n%s\n", outputPath);
        return false;
    }
    plainOutputPath = outputPath;
    outputPath = output.GetFullPath();
    return true;
}

// Names are bytes on Linux; the library takes arguments as UTF-8 text and
// would drop one that is not. Such a name is refused: converting another
// file, or reporting one that is there as missing, would be worse.
bool IsUtf8(std::string_view text)
{
    return text.empty() || !wxString::FromUTF8(text.data(), text.size()).empty();
}

// `text` with each byte that is no part of a UTF-8 character shown as \xHH.
wxString ShownBytes(std::string_view text)
{
    wxString shown;
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (at + size <= text.size() && IsUtf8(text.substr(at, size))) {
            shown += wxString::FromUTF8(text.data() + at, size);
            at += size;
        } else {
            shown += wxString::Format("\\x%02X", unsigned(lead));
            ++at;
        }
    }
    return shown;
}

// The first argument that is not UTF-8, or null.
const char* NotUtf8(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!IsUtf8(argv[i]))
            return argv[i];
    return nullptr;
}

// -dt has nothing to do when the input or the output is no file: said,
// as the switch is otherwise dropped without a word.
void WarnTimeNotKept()
{
    if (!keepDateTime || (!inputIsStandard && output == Output::File))
        return;
    wxLogWarning("Warning - No 'last modified' time kept (-dt): it needs an input file and an output file:\n%s",
                 inputIsStandard ? inputPath : outputPath);
}

int Run(int argc, char** argv, ProcessSetup::Closed closed)
{
    wxCmdLineParser parser(argc, argv);
    parser.SetDesc(commandLine);
    parser.SetLogo(Logo());

    int parsed;
    {
        wxLogNull quiet;  // the usage text says what went wrong
        parsed = parser.Parse(false);
    }
    if (parsed != 0 || parser.Found("h") || argc <= 1) {
        parser.Usage();
        return parsed > 0 ? exitRefused : exitDone;
    }
    if (parser.Found("version")) {
        std::fputs(Logo().utf8_str(), stdout);
        return exitDone;
    }

    if (parser.Found("xlsx"))
        form = OutputForm::Workbook;  // before the paths: it names the output
    if (!ReadChoice(parser) || !SetPaths(parser) || !ReadSwitches(parser) || !SettleOutputName())
        return exitRefused;
    if (inputIsStandard && (closed & ProcessSetup::kInputClosed)) {
        wxLogError("Error - Standard input is closed, there is nothing to read:\n%s", inputPath);
        return exitRefused;
    }
    WarnTimeNotKept();

    const bool converted = ConvertFile();
    if (output != Output::StandardOutput)  // there they would end the CSV
        std::fputs("\n\n", stdout);
    return converted ? exitDone : exitConversionFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    const ProcessSetup::Closed closed = ProcessSetup::Prepare();
    KeepFreedMemory();
    const char* notUtf8 = NotUtf8(argc, argv);
    std::optional<wxLogNull> dropped;  // the library's warning that it drops the argument
    if (notUtf8)
        dropped.emplace();
    wxInitializer library(argc, argv);
    dropped.reset();
    if (!library.IsOk()) {
        std::fputs("Failed to initialize the wxWidgets library, aborting.", stderr);
        return exitNoLibrary;
    }
    if (notUtf8) {
        wxLogError("Error - The name is not UTF-8:\n%s", ShownBytes(notUtf8));
        return exitRefused;
    }
    return Run(argc, argv, closed);
}
