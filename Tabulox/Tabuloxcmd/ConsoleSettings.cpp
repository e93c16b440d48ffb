#include "ConsoleSettings.h"

#include <optional>
#include <string>

#include <sys/stat.h>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "kwxFileCommon.h"

namespace {

// The switches that shape the CSV only: refused with --xlsx.
const char* const csvOnlySwitches[] = {"delimiter", "crlf", "no-bom"};

// Resolve "." and "..", a leading "~" and relative names against the
// working directory; no case folding, no environment variables, no links.
constexpr int normalizeFlags =
    wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG;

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
wxFileName DefaultOutput(const wxFileName& input, OutputForm form)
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
void SetOutput(ConsoleSettings& s, const wxString& parameter, wxFileName name)
{
    if (parameter == "-") {
        s.output = Output::StandardOutput;
        s.outputPath = standardOutputName;
        return;
    }
    const wxString defaultName = name.GetFullName();
    name = NormalizedName(parameter);
    s.output = OutputKind(name);
    if (s.output == Output::File) {
        if (name.GetName().empty() && !name.HasExt())
            name.SetFullName(defaultName);  // a folder: the default name goes in it
        else if (!name.HasExt())
            name.SetExt(Extension(s.conversion.form));
    }
    s.outputPath = s.output == Output::StandardOutput ? wxString(standardOutputName) : name.GetFullPath();
}

// Sets both paths from the parameters. False after logging why not.
bool SetPaths(ConsoleSettings& s, const wxCmdLineParser& parser)
{
    // An empty input parameter is no input at all, as for the output.
    const wxString outputParameter = parser.GetParamCount() >= 2 ? parser.GetParam(1) : wxString();
    if (parser.GetParamCount() >= 1 && parser.GetParam(0) == "-") {
        // Filters write to standard output unless told otherwise.
        s.inputIsStandard = true;
        s.inputPath = standardInputName;
        s.output = Output::StandardOutput;
        s.outputPath = standardOutputName;
        if (!outputParameter.empty())
            SetOutput(s, outputParameter, wxFileName(wxFileName::GetCwd(), "stdin", Extension(s.conversion.form)));
    } else if (parser.GetParamCount() >= 1 && !parser.GetParam(0).empty()) {
        const wxFileName input = NormalizedName(parser.GetParam(0));
        if (!input.Exists()) {
            wxLogError("***Input file not found.\n%s\n", input.GetFullPath());
            return false;
        }
        s.inputPath = input.GetFullPath();
        const wxFileName defaultOutput = DefaultOutput(input, s.conversion.form);
        s.outputPath = defaultOutput.GetFullPath();
        if (!outputParameter.empty())
            SetOutput(s, outputParameter, defaultOutput);
    }

    if (s.inputPath.empty()) {
        wxLogError("***Input file name is required.\n");
        return false;
    }
    if (s.listColumns) {  // the names go to standard output, no file is written
        s.output = Output::StandardOutput;
        s.outputPath = standardOutputName;
    }
    if (s.output == Output::File &&
        !wxFileName::IsDirWritable(wxFileName(s.outputPath).GetPath(wxPATH_GET_VOLUME))) {
        wxLogError("***Output folder is not writable.\n%s\n", s.outputPath);
        return false;
    }
    return true;
}

// False after logging why a switch's value is refused.
bool ReadSwitches(ConsoleSettings& s, const wxCmdLineParser& parser)
{
    ConversionSettings& c = s.conversion;
    if (parser.Found("jh"))
        c.simpleHeaders = false;
    if (parser.Found("sh"))
        c.simpleHeaders = true;
    if (parser.Found("dt"))
        c.keepTime = true;
    if (parser.Found("st"))
        c.stripTags = true;
    if (parser.Found("o"))
        s.overwrite = true;

    wxString delimiter;
    if (parser.Found("delimiter", &delimiter) &&
        !CsvDialect::ParseDelimiter(std::string(delimiter.utf8_str()), c.dialect.delimiter)) {
        wxLogError("***Unknown delimiter, use , ; tab or |:\n%s\n", delimiter);
        return false;
    }
    if (c.form == OutputForm::Workbook)
        for (const char* name : csvOnlySwitches)
            if (parser.Found(name)) {
                wxLogError("***--%s does not apply to an Excel workbook (--xlsx).\n", name);
                return false;
            }
    c.dialect.crlf = parser.Found("crlf");
    c.dialect.bom = !parser.Found("no-bom");
    c.dialect.safeCells = parser.Found("safe-cells");
    s.quiet = parser.Found("quiet");
    return true;
}

// The pointer and the list of columns, refused before anything is read
// when they are none. False after saying why.
bool ReadChoice(ConsoleSettings& s, const wxCmdLineParser& parser)
{
    s.listColumns = parser.Found("list-columns");
    wxString text;
    if (parser.Found("root", &text)) {
        const std::optional<JsonPointer> pointer = JsonPointer::Parse(std::string(text.utf8_str()));
        if (!pointer) {
            wxLogError("***Invalid JSON pointer, write it as /name/0/name with ~0 for ~ and ~1 for /:\n%s\n", text);
            return false;
        }
        s.conversion.root = *pointer;
    }
    if (parser.Found("columns", &text)) {
        s.conversion.columns = ColumnChoice::Parse(std::string(text.utf8_str()));
        if (!s.conversion.columns) {
            wxLogError("***Invalid list of columns, write it as one CSV line (id,\"a,b\",name):\n%s\n", text);
            return false;
        }
    }
    return true;
}

// Without the overwrite switch an existing output is kept and the result
// goes to the first free numbered name beside it.
bool SettleOutputName(ConsoleSettings& s)
{
    if (s.overwrite || s.output != Output::File)
        return true;
    wxFileName output(s.outputPath);
    if (!ksFileCommon::MakeNumberedFileName(output)) {
        wxLogError("***Output filename already exists.\n%s\n", s.outputPath);
        return false;
    }
    s.plainOutputPath = s.outputPath;
    s.outputPath = output.GetFullPath();
    return true;
}

}  // namespace

bool ConsoleSettings::Read(const wxCmdLineParser& parser)
{
    if (parser.Found("xlsx"))
        conversion.form = OutputForm::Workbook;  // before the paths: it names the output
    conversion.reportTimes = false;  // the CSV is written; a time is not worth a message
    return ReadChoice(*this, parser) && SetPaths(*this, parser) && ReadSwitches(*this, parser) &&
           SettleOutputName(*this);
}
