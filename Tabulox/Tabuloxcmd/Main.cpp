// Tabuloxcmd: converts one JSON file into one CSV file per run.
//
// No log target of our own is installed: every error goes through the
// library's default console target to standard error, as
// "HH:MM:SS: Error: text". The usage text comes from the command-line parser.

#include <cstdio>
#include <new>

#include <wx/cmdline.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "CSVStore.h"
#include "HeapTuning.h"
#include "ProcessSetup.h"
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
    wxCMD_LINE_DESC_END};

// Resolve "." and "..", a leading "~" and relative names against the
// working directory; no case folding, no environment variables, no links.
constexpr int normalizeFlags =
    wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG;

// Conversion settings, set once from the switches.
bool simpleHeaders = true;
bool keepDateTime = false;
bool stripTags = false;
bool overwrite = false;

// Full paths; the input stays empty when no input parameter was given.
// Without the overwrite switch the output path is the first free name when
// converting starts, and the name written once saved; numbered names are
// made of the plain one.
wxString inputPath;
wxString outputPath;
wxString plainOutputPath;

wxString Logo()
{
    // Written as a wide literal so the sign survives whatever the locale.
    return wxString("Tabulox version " TABULOX_VERSION) + ", command line app\n" +
           wxString(L"\u00A9 2026 Kestrava Software") + "\n";
}

// Only the modification time moves over; the output keeps its access time.
// A failure here is not worth a message: the CSV itself is written.
void SetModificationTime(const wxDateTime& modified)
{
    wxLogNull quiet;
    wxDateTime accessed;
    wxFileName output(outputPath);
    if (output.GetTimes(&accessed, nullptr, nullptr))
        output.SetTimes(&accessed, &modified, nullptr);
}

// With the overwrite switch the output is replaced. Without, nothing is:
// should another program have taken the name meanwhile, the next free
// numbered name is taken when the file is complete, and the output path
// becomes that name.
bool Save(CSVStore& store)
{
    if (overwrite)
        return store.SaveCSVFile(outputPath);
    switch (store.SaveNewCSVFile(outputPath, plainOutputPath)) {
    case CSVStore::NewFile::Saved:
        return true;
    case CSVStore::NewFile::NoFreeName:
        wxLogError("***Output filename already exists.\n%s\n", plainOutputPath);
        return false;
    case CSVStore::NewFile::Failed:
        break;
    }
    return false;
}

// Load, rename the columns if asked, save. False when the load or the save
// failed; a document with nothing in it is not a failure.
bool Convert(bool& loaded)
{
    // Taken before saving: with the overwrite switch the output may be the
    // input file itself.
    wxDateTime inputModified;
    if (keepDateTime) {
        wxLogNull quiet;
        wxFileName(inputPath).GetTimes(nullptr, &inputModified, nullptr);
    }

    CSVStore store;
    store.PlanOutput(outputPath, simpleHeaders, overwrite);
    if (!store.LoadJSONFile(inputPath, stripTags)) {
        wxLogError("Failed to load JSON file:\n%s", inputPath);
        return false;
    }
    loaded = true;
    if (!store.m_hasData) {
        wxLogError("No JSON contents to save:\n%s", inputPath);
        return true;
    }
    if (simpleHeaders)
        store.SimplifyHeaders();
    if (!Save(store)) {
        wxLogError("Error saving CSV file:\n%s", outputPath);
        return false;
    }
    if (keepDateTime && inputModified.IsValid() && wxFileName::FileExists(outputPath))
        SetModificationTime(inputModified);
    return true;
}

// The store reports running out of memory while it loads or saves; here
// the rest (the store itself, the simple headers) is.
bool ConvertFile()
{
    bool loaded = false;
    try {
        return Convert(loaded);
    } catch (const std::bad_alloc&) {
        wxLogError("Not enough memory to convert:\n%s", inputPath);
        if (loaded)
            wxLogError("Error saving CSV file:\n%s", outputPath);
        else
            wxLogError("Failed to load JSON file:\n%s", inputPath);
        return false;
    }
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

// Sets both paths from the parameters. False after logging why not.
bool SetPaths(const wxCmdLineParser& parser)
{
    // An empty input parameter is no input at all, as for the output.
    if (parser.GetParamCount() >= 1 && !parser.GetParam(0).empty()) {
        const wxFileName input = NormalizedName(parser.GetParam(0));
        if (!input.Exists()) {
            wxLogError("***Input file not found.\n%s\n", input.GetFullPath());
            return false;
        }
        inputPath = input.GetFullPath();

        wxFileName output(input);
        output.SetExt("csv");
        outputPath = output.GetFullPath();

        if (parser.GetParamCount() >= 2 && !parser.GetParam(1).empty()) {
            const wxString defaultName = output.GetFullName();
            output = NormalizedName(parser.GetParam(1));
            if (output.GetName().empty() && !output.HasExt())
                output.SetFullName(defaultName);  // a folder: the default name goes in it
            else if (!output.HasExt())
                output.SetExt("csv");
            outputPath = output.GetFullPath();
        }
    }

    if (inputPath.empty()) {
        wxLogError("***Input file name is required.\n");
        return false;
    }
    if (!wxFileName::IsDirWritable(wxFileName(outputPath).GetPath(wxPATH_GET_VOLUME))) {
        wxLogError("***Output folder is not writable.\n%s\n", outputPath);
        return false;
    }
    return true;
}

void ReadSwitches(const wxCmdLineParser& parser)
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
}

// Without the overwrite switch an existing output is kept and the result
// goes to the first free numbered name beside it.
bool SettleOutputName()
{
    if (overwrite)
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

int Run(int argc, char** argv)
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

    if (!SetPaths(parser))
        return exitRefused;
    ReadSwitches(parser);
    if (!SettleOutputName())
        return exitRefused;

    const bool converted = ConvertFile();
    std::fputs("\n\n", stdout);
    return converted ? exitDone : exitConversionFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    ProcessSetup::Prepare();
    KeepFreedMemory();
    wxInitializer library(argc, argv);
    if (!library.IsOk()) {
        std::fputs("Failed to initialize the wxWidgets library, aborting.", stderr);
        return exitNoLibrary;
    }
    return Run(argc, argv);
}
