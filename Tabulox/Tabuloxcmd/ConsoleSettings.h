// ConsoleSettings: what one run of the console program does, read once from
// its command line: how the input is converted (ConversionSettings, handed
// to FileConversion) and where the input and the output are.
#pragma once

#include <wx/string.h>

#include "ConversionSettings.h"

class wxCmdLineParser;

// Where the CSV goes: a file written through a temporary file and renamed
// (numbered unless overwriting), standard output, or an existing file that
// is not a regular one (a device, a FIFO), written to as it is.
enum class Output { File, StandardOutput, Direct };

inline constexpr const char* standardInputName = "standard input";
inline constexpr const char* standardOutputName = "standard output";

struct ConsoleSettings {
    ConversionSettings conversion;
    bool overwrite = false;
    bool quiet = false;  // no progress line
    // Only the header's names listed, to standard output; no file written.
    bool listColumns = false;

    // Full paths; the input stays empty when no input parameter was given.
    // Without the overwrite switch the output path is the first free name
    // when converting starts, and the name written once saved; numbered
    // names are made of the plain one.
    wxString inputPath;
    wxString outputPath;
    wxString plainOutputPath;
    bool inputIsStandard = false;
    Output output = Output::File;

    // The settings the switches and the parameters of `parser` give, the
    // paths made absolute and the output's name settled. False after
    // logging why the command line is refused.
    bool Read(const wxCmdLineParser& parser);
};
