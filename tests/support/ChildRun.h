// Runs a program as a child process with a time limit and, optionally, a
// limit on the size of the files it may write, and collects what it printed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ChildLimits {
    int seconds = 120;           // killed after this long
    long long fileSizeLimit = 0; // RLIMIT_FSIZE in bytes; 0 for none
    // With the limit, writes past it fail with EFBIG: SIGXFSZ is ignored
    // for the child. Set, the child gets the signal's default action, as
    // a user's shell starts it (ulimit -f).
    bool fileSizeSignal = false;
    long long addressSpaceLimit = 0;  // RLIMIT_AS in bytes (ulimit -v); 0 for none
    // The child may run on this many of the cores it could (its CPU
    // affinity, as taskset sets it); 0 for all.
    int cores = 0;
    std::filesystem::path tempFolder;  // TMPDIR for the child, when set
    // The child's whole environment, when set (then without TMPDIR unless
    // tempFolder is set too).
    std::optional<std::vector<std::string>> environment;
    int userId = -1;  // run as this user and group when not -1 (as root)
    // Called with the child's process id once it is started, before it is
    // waited for.
    std::function<void(int)> whileRunning;
};

struct ChildRun {
    bool timedOut = false;
    bool exited = false;  // false when a signal ended it
    int exitCode = -1;
    int signal = 0;
    std::string output;  // standard output
    std::string errors;  // standard error, without the log's time stamps
    std::string printedErrors;  // standard error as printed
};

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& workingFolder, const ChildLimits& limits = {});

// Waits until process `pid` has a file below `folder` open (an output being
// written); false after `seconds`.
bool WaitForOpenFile(int pid, const std::filesystem::path& folder, int seconds = 60);
