/*
 * Forks a child whose standard input comes from /dev/null and whose output and errors go to two
 * files in a fresh temporary folder, then waits, reads both files whole and deletes the folder.
 * The program is started by path with no PATH search, and after the change of folder, so a
 * relative path is resolved against the working folder. Removing time stamps is a separate pass
 * over text that needs no run.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const fs::path& workingFolder)
{
    // Capture through files so a large output can never block the child.
    char pattern[] = "/tmp/tabuloxcmd-run-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot create a capture folder");
    const fs::path capture = pattern;
    const std::string outFile = (capture / "out").string();
    const std::string errFile = (capture / "err").string();

    // The pointers borrow from program and args, which outlive the exec, and execv needs the
    // closing null. The list is built before the fork because allocating memory in the child is
    // not safe.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Child: only calls that are safe between fork and exec.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        // A failed setup and a failed exec both give 127, the code a shell gives for a command it
        // cannot find.
        if (out < 0 || err < 0 || in < 0 || chdir(workingFolder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    ProgramRun run;
    // A child ended by a signal has no exit code, so the -1 stays.
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.output = ReadAll(outFile);
    run.errors = ReadAll(errFile);
    std::error_code ignored;
    fs::remove_all(capture, ignored);
    return run;
}

std::string WithoutTimeStamps(const std::string& text)
{
    // The length is tested first, which keeps the fixed positions in range. "12:34:56: done"
    // passes and becomes "done"; "1:34:56: done" stays as it is.
    auto isStamp = [](std::string_view line) {
        // "HH:MM:SS: "
        if (line.size() < 10 || line.substr(8, 2) != ": " || line[2] != ':' || line[5] != ':')
            return false;
        for (size_t i : {0, 1, 3, 4, 6, 7})
            if (line[i] < '0' || line[i] > '9')
                return false;
        return true;
    };
    std::string result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The line keeps its newline, so the result has the same line ends as the text, also when
        // the last line has none.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + start, end - start);
        if (isStamp(line))
            line.remove_prefix(10);
        result.append(line);
        start = end;
    }
    return result;
}
