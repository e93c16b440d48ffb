// Runs a program in a chosen working folder and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;       // as the shell sees it (0..255), -1 if it did not exit
    std::string output;      // standard output
    std::string errors;      // standard error
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workingFolder);

// Standard error without the "HH:MM:SS: " that the log puts before each message.
std::string WithoutTimeStamps(const std::string& text);
