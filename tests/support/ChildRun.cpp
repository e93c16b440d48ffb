/*
 * Starts a program with fork and execve under the given limits, polls until it ends or its time is
 * up, and reports how it ended and what it printed. The output passes through two files in a fresh
 * capture folder, which the parent reads once the child is reaped and then removes. A child that
 * cannot open its files, enter its folder, change user or exec ends with code 127. WaitForOpenFile
 * stands apart and watches a process through /proc; the id handed to whileRunning fits it.
 */
#include "ChildRun.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// The log starts every message with "HH:MM:SS: ".
std::string WithoutTimeStamps(const std::string& text)
{
    // The group keeps the line break that the match consumes: "x\n12:00:05: y" becomes "x\ny".
    static const std::regex stamp("(^|\n)[0-9]{2}:[0-9]{2}:[0-9]{2}: ");
    return std::regex_replace(text, stamp, "$1");
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                  const fs::path& workingFolder, const ChildLimits& limits)
{
    // Output goes to files, so a large output can never block the child.
    char pattern[] = "/tmp/tabulox-child-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot create a capture folder");
    const fs::path capture = pattern;
    const std::string outFile = (capture / "out").string();
    const std::string errFile = (capture / "err").string();

    // Everything the child needs is prepared before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    if (limits.environment) {
        environment = *limits.environment;
    } else {
        // An inherited TMPDIR is left out only when tempFolder replaces it, as with two entries
        // the child's lookup would decide which one counts.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TMPDIR=", 7) != 0 || limits.tempFolder.empty())
                environment.emplace_back(*e);
    }
    if (!limits.tempFolder.empty())
        environment.push_back("TMPDIR=" + limits.tempFolder.string());
    // Pointers are taken only once the list is complete, since a later push_back could move the
    // strings.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and flush a second time.
        if (out < 0 || err < 0 || in < 0 || chdir(workingFolder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (limits.fileSizeLimit > 0) {
            // A full disk, as the program sees it: writes past the limit
            // fail with EFBIG instead of killing it with SIGXFSZ. The
            // capture files were opened before, but stay small.
            signal(SIGXFSZ, limits.fileSizeSignal ? SIG_DFL : SIG_IGN);
            const rlimit limit{rlim_t(limits.fileSizeLimit), rlim_t(limits.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.addressSpaceLimit > 0) {
            const rlimit limit{rlim_t(limits.addressSpaceLimit), rlim_t(limits.addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (limits.cores > 0) {
            cpu_set_t all, some;
            CPU_ZERO(&some);
            // Takes the lowest allowed cores: with 2, 3 and 6 allowed and a limit of 2, the child
            // gets 2 and 3.
            if (sched_getaffinity(0, sizeof all, &all) == 0)
                for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < limits.cores; ++cpu)
                    if (CPU_ISSET(cpu, &all)) {
                        CPU_SET(cpu, &some);
                        ++taken;
                    }
            sched_setaffinity(0, sizeof some, &some);
        }
        // The user changes last, because dropping groups and setting the group need the rights
        // that setuid gives up.
        if (limits.userId != -1 && (setgroups(0, nullptr) != 0 || setgid(gid_t(limits.userId)) != 0 || setuid(uid_t(limits.userId)) != 0))
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    // Runs in the parent before the clock starts, so its time does not count towards
    // limits.seconds.
    if (limits.whileRunning)
        limits.whileRunning(int(pid));
    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        // Checked after waitpid, so a child that has already ended is not reported as timed out.
        // The blocking wait after SIGKILL reaps the child and fills in status for the code below.
        if (std::chrono::steady_clock::now() > deadline) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) {
        run.exited = true;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.output = ReadFile(outFile);
    run.printedErrors = ReadFile(errFile);
    run.errors = WithoutTimeStamps(run.printedErrors);
    std::error_code ignored;
    fs::remove_all(capture, ignored);
    return run;
}

bool WaitForOpenFile(int pid, const fs::path& folder, int seconds)
{
    // The closing slash keeps siblings out: "/tmp/out/" matches "/tmp/out/a.csv" but not
    // "/tmp/out2/a.csv".
    const std::string prefix = folder.string() + "/";
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, error)) {
            std::error_code gone;
            // A descriptor closed since the listing yields an empty path, which does not match.
            if (fs::read_symlink(entry.path(), gone).string().starts_with(prefix))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}
