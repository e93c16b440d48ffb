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
#include <unistd.h>

#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>

#include "CSVStore.h"
#include "ConsoleSettings.h"
#include "FileConversion.h"
#include "FdSink.h"
#include "HeapTuning.h"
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
    ProgressShown(CSVStore& store, bool quiet) : m_store(store)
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
bool WriteDirect(CSVStore& store, const ConsoleSettings& settings)
{
    const wxString& outputPath = settings.outputPath;
    int fd = STDOUT_FILENO;
    if (settings.output == Output::Direct) {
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
bool ConvertFile(const ConsoleSettings& settings)
{
    CSVStore store;
    const ProgressShown progress(store, settings.quiet);
    FileConversion::Source source{settings.inputPath, settings.inputIsStandard ? STDIN_FILENO : -1};
    FileConversion::Target target;
    target.path = settings.outputPath;
    target.replace = settings.overwrite;
    target.plain = settings.plainOutputPath;
    target.taken = "***Output filename already exists.\n%s\n";
    if (settings.listColumns)
        target.write = ListColumns;
    else if (settings.output != Output::File)
        target.write = [&settings](CSVStore& s) { return WriteDirect(s, settings); };
    const FileConversion::Outcome outcome = FileConversion(store).Run(source, target, settings.conversion);
    return outcome == FileConversion::Outcome::Converted || outcome == FileConversion::Outcome::NothingToSave;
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
void WarnTimeNotKept(const ConsoleSettings& settings)
{
    if (!settings.conversion.keepTime || (!settings.inputIsStandard && settings.output == Output::File))
        return;
    wxLogWarning("Warning - No 'last modified' time kept (-dt): it needs an input file and an output file:\n%s",
                 settings.inputIsStandard ? settings.inputPath : settings.outputPath);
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

    ConsoleSettings settings;
    if (!settings.Read(parser))
        return exitRefused;
    if (settings.inputIsStandard && (closed & ProcessSetup::kInputClosed)) {
        wxLogError("Error - Standard input is closed, there is nothing to read:\n%s", settings.inputPath);
        return exitRefused;
    }
    WarnTimeNotKept(settings);

    const bool converted = ConvertFile(settings);
    if (settings.output != Output::StandardOutput)  // there they would end the CSV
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
