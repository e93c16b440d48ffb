// File-system faults around the save: a full disk, an output folder that
// cannot be written, one that refuses the file after the checks passed,
// and an output name that is a folder. The tests run as root, where
// permission bits stop nothing, so every fault here is one that also holds
// for root.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// About 2 MB of CSV: far more than the file-size limit below, far less than
// the point where the rows would spill to a temporary file.
std::string LargeDocument()
{
    std::string text = "[";
    for (int i = 0; i < 20000; ++i)
        text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"text\":\"" +
                std::string(90, char('a' + i % 26)) + "\"}";
    return text + "]";
}

constexpr long long kDiskSize = 64 << 10;

// Records, 48 MB of them by default, with as much CSV: a copy of it takes
// a while, and its rows are far beyond what the store keeps in memory.
std::string Records(int count = 400000)
{
    std::string document = "[";
    for (int i = 0; i < count; ++i)
        document += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"t\":\"" + std::string(100, 'x') + "\"}";
    return document + "]";
}

size_t Position(const std::string& text, const std::string& message)
{
    const size_t at = text.find(message);
    EXPECT_NE(at, std::string::npos) << "missing: " << message << "\nin:\n" << text;
    return at;
}

class FileSystemFault : public testing::Test {
protected:
    ChildRun Convert(const std::vector<std::string>& args, long long fileSizeLimit = 0, bool fileSizeSignal = false)
    {
        ChildLimits limits;
        limits.fileSizeLimit = fileSizeLimit;
        limits.fileSizeSignal = fileSizeSignal;
        limits.tempFolder = scratch.Temp();
        ChildRun run = RunChild(TABULOXCMD_PATH, args, scratch.Path(), limits);
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.errors;
        EXPECT_TRUE(TempFolder::Names(scratch.Temp()).empty()) << "temporary files left behind";
        return run;
    }

    void ExpectWriteErrorMessages(const ChildRun& run, const fs::path& output)
    {
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        const size_t writing = Position(run.errors, "Error Writing to File:\nSaveCSVFile");
        const size_t file = Position(run.errors, "Error Writing to File:\n" + output.string());
        const size_t saving = Position(run.errors, "Error saving CSV file:\n" + output.string());
        EXPECT_LT(writing, file);
        EXPECT_LT(file, saving);
    }

    ScratchFolder scratch;
    fs::path input = scratch.In() / "input.json";
};

TEST_F(FileSystemFault, DiskFullDuringTheWriteLeavesNoFile)
{
    WriteFile(input, LargeDocument());
    const fs::path output = scratch.Out() / "result.csv";

    const ChildRun run = Convert({input.string(), output.string()}, kDiskSize);

    ExpectWriteErrorMessages(run, output);
    EXPECT_TRUE(TempFolder::Names(scratch.Out()).empty()) << "partial or temporary file left behind";
}

TEST_F(FileSystemFault, DiskFullWhileReplacingKeepsTheOldOutputByteForByte)
{
    WriteFile(input, LargeDocument());
    const fs::path output = scratch.Out() / "result.csv";
    const std::string old = "\xEF\xBB\xBF\"old\"\n1\n\"with a \"\"quote\"\"\"\n";
    WriteFile(output, old);

    const ChildRun run = Convert({"-o", input.string(), output.string()}, kDiskSize);

    ExpectWriteErrorMessages(run, output);
    EXPECT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{"result.csv"});
    EXPECT_EQ(ReadFile(output), old);
}

TEST_F(FileSystemFault, DiskFullWithRowsBeyondMemoryLeavesNoFile)
{
    // About 12 MB of rows: more than the store keeps in memory, also when
    // the input is read in two halves, so rows go to temporary files too.
    // With 1 MB those files fail as well and the rows stay in memory; with
    // 10 MB they take them and only the output fails.
    std::string document = "[";
    for (int i = 0; i < 120000; ++i)
        document += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"t\":\"" +
                    std::string(90, 'x') + "\"}";
    WriteFile(input, document + "]");
    const fs::path output = scratch.Out() / "result.csv";

    for (const long long limit : {1LL << 20, 10LL << 20}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        const ChildRun run = Convert({input.string(), output.string()}, limit);

        ExpectWriteErrorMessages(run, output);
        EXPECT_TRUE(TempFolder::Names(scratch.Out()).empty()) << "partial or temporary file left behind";
    }
}

// Started as a shell starts it after `ulimit -f`, with SIGXFSZ at its
// default action (ending the process without a word): the limit is still a
// write error like any other, reported, with nothing left behind.
TEST_F(FileSystemFault, FileSizeLimitOfTheShellIsAWriteError)
{
    WriteFile(input, LargeDocument());
    const fs::path output = scratch.Out() / "result.csv";
    const std::string old = "\xEF\xBB\xBF\"old\"\n1\n";
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "replacing" : "new file");
        if (overwrite)
            WriteFile(output, old);
        std::vector<std::string> args = {input.string(), output.string()};
        if (overwrite)
            args.insert(args.begin(), "-o");

        const ChildRun run = Convert(args, kDiskSize, true);

        ExpectWriteErrorMessages(run, output);
        if (overwrite) {
            EXPECT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{"result.csv"});
            EXPECT_EQ(ReadFile(output), old);
        } else {
            EXPECT_TRUE(TempFolder::Names(scratch.Out()).empty()) << "partial or temporary file left behind";
        }
    }
}

TEST_F(FileSystemFault, TheSameConversionWithoutTheLimitSucceeds)
{
    // Proves that the limit, not the input, made the runs above fail.
    WriteFile(input, LargeDocument());
    const fs::path output = scratch.Out() / "result.csv";

    const ChildRun run = Convert({input.string(), output.string()});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_GT(fs::file_size(output), size_t(kDiskSize) * 10);
}

// A read-only mount stops root too. Mounting needs the right to mount;
// without it the case is skipped.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const fs::path& folder) : m_folder(folder)
    {
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m_error = std::strerror(errno);
            return;
        }
        m_mounted = true;
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            m_error = std::strerror(errno);
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    // Empty when the folder is now read-only.
    const std::string& Error() const { return m_error; }

private:
    fs::path m_folder;
    bool m_mounted = false;
    std::string m_error;
};

TEST_F(FileSystemFault, ReadOnlyOutputFolderIsRefusedBeforeConverting)
{
    WriteFile(input, "{\"a\":1}");
    const fs::path folder = scratch.Path() / "readonly";
    fs::create_directory(folder);
    ReadOnlyMount readOnly(folder);
    if (!readOnly.Error().empty())
        GTEST_SKIP() << "cannot make a read-only mount here (" << readOnly.Error()
                     << "); as root, permission bits would not stop the write";
    const fs::path output = folder / "result.csv";

    const ChildRun run = Convert({input.string(), output.string()});

    EXPECT_EQ(run.exitCode, 1) << run.errors;
    Position(run.errors, "***Output folder is not writable.\n" + output.string() + "\n");
    EXPECT_TRUE(TempFolder::Names(folder).empty());
}

TEST_F(FileSystemFault, OutputFolderThatIsAFileIsRefusedBeforeConverting)
{
    WriteFile(input, "{\"a\":1}");
    const fs::path notAFolder = scratch.Out() / "plain.txt";
    WriteFile(notAFolder, "keep me");
    const fs::path output = notAFolder / "result.csv";

    const ChildRun run = Convert({input.string(), output.string()});

    EXPECT_EQ(run.exitCode, 1) << run.errors;
    Position(run.errors, "***Output folder is not writable.\n" + output.string() + "\n");
    EXPECT_EQ(ReadFile(notAFolder), "keep me");
}

// The folder passes the writability check but no file can be created in
// it: the save meets what it would meet if the folder were removed
// between the checks and the save (timing a real removal into that gap
// is not reliable).
TEST_F(FileSystemFault, FolderRefusingTheFileAfterTheChecksFailsTheSave)
{
    if (!fs::is_directory("/proc/self"))
        GTEST_SKIP() << "no /proc file system here";
    if (access("/proc", W_OK) != 0)
        GTEST_SKIP() << "/proc does not pass the writability check for this user (only root's does)";
    WriteFile(input, "{\"a\":1}");
    const fs::path output = "/proc/tabulox-result.csv";

    const ChildRun run = Convert({"-o", input.string(), output.string()});

    EXPECT_EQ(run.exitCode, 2) << run.errors;
    const size_t open = Position(run.errors, "Error - Failed to open file:\n" + output.string());
    const size_t saving = Position(run.errors, "Error saving CSV file:\n" + output.string());
    EXPECT_LT(open, saving);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(FileSystemFault, OutputNameThatIsAFolderIsLeftAlone)
{
    WriteFile(input, "{\"a\":1}");
    const fs::path folder = scratch.Out() / "result.csv";
    fs::create_directory(folder);
    WriteFile(folder / "inside.txt", "keep me");

    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "with -o" : "without -o");
        std::vector<std::string> args = {input.string(), folder.string()};
        if (overwrite)
            args.insert(args.begin(), "-o");

        const ChildRun run = Convert(args);

        EXPECT_EQ(run.exitCode, 2) << run.errors;
        const size_t open = Position(run.errors, "Error - Failed to open file:\n" + folder.string());
        const size_t saving = Position(run.errors, "Error saving CSV file:\n" + folder.string());
        EXPECT_LT(open, saving);
        EXPECT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{"result.csv"});
        EXPECT_EQ(TempFolder::Names(folder), std::set<std::string>{"inside.txt"});
        EXPECT_EQ(ReadFile(folder / "inside.txt"), "keep me");
    }
}

// Replacing an output with -o treats it as writing into it would: one the
// user may not write is refused and kept; one with other hard links keeps
// them, and one owned by someone else keeps its owner (the result is
// written into it when it cannot be given to them); a dangling symbolic
// link gets its file. An ordinary file is replaced as a whole. Runs as an
// unprivileged user where the case needs one (root may write any file).
TEST_F(FileSystemFault, ProtectedOutputsAreTreatedAsWritingIntoThem)
{
    constexpr int kNobody = 65534;
    struct Case {
        const char* name;
        bool asNobody;
        std::function<void(const fs::path& output)> make;
        bool refused;
    };
    const Case cases[] = {
        {"read-only", true, [](const fs::path& output) {
             EXPECT_EQ(chown(output.c_str(), kNobody, kNobody), 0);
             EXPECT_EQ(chmod(output.c_str(), 0444), 0);
         }, true},
        {"hard link", false, [](const fs::path& output) { fs::create_hard_link(output, output.string() + ".link"); },
         false},
        {"owned by another user", false, [](const fs::path& output) {
             EXPECT_EQ(chown(output.c_str(), kNobody, kNobody), 0);
             EXPECT_EQ(chmod(output.c_str(), 0640), 0);
         }, false},
        {"owned by root, written by another user", true, [](const fs::path& output) { EXPECT_EQ(chmod(output.c_str(), 0666), 0); },
         false},
        {"ordinary", false, [](const fs::path&) {}, false},
    };
    if (geteuid() != 0)
        GTEST_SKIP() << "making files of other users and running as one needs root";
    WriteFile(input, "{\"a\":1}");
    const std::string result = "\xEF\xBB\xBF\"a\"\n1\n";
    const std::string old = "\xEF\xBB\xBF\"old\"\n";
    for (const fs::path& folder : {scratch.Path(), scratch.In(), scratch.Out(), scratch.Temp()})
        chmod(folder.c_str(), 0777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = scratch.Out() / "result.csv";
        fs::remove(output.string() + ".link");
        fs::remove(output);
        WriteFile(output, old);
        c.make(output);
        struct stat before;
        ASSERT_EQ(stat(output.c_str(), &before), 0);
        ChildLimits limits;
        limits.tempFolder = scratch.Temp();
        if (c.asNobody)
            limits.userId = kNobody;

        const ChildRun run = RunChild(TABULOXCMD_PATH, {"-o", input.string(), output.string()}, scratch.Path(), limits);

        struct stat after;
        ASSERT_EQ(stat(output.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_TRUE(TempFolder::Names(scratch.Temp()).empty());
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 2) << run.errors;
            const size_t open = Position(run.errors, "Error - Failed to open file:\n" + output.string());
            const size_t saving = Position(run.errors, "Error saving CSV file:\n" + output.string());
            EXPECT_LT(open, saving);
            EXPECT_EQ(ReadFile(output), old);
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            EXPECT_EQ(ReadFile(output), result);
        }
        if (before.st_nlink > 1) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(ReadFile(output.string() + ".link"), result);
        }
        const std::set<std::string> expected = before.st_nlink > 1 ? std::set<std::string>{"result.csv", "result.csv.link"}
                                                                  : std::set<std::string>{"result.csv"};
        EXPECT_EQ(TempFolder::Names(scratch.Out()), expected) << "temporary file left behind";
    }
}

TEST_F(FileSystemFault, DanglingLinkAsOutputGetsItsFile)
{
    WriteFile(input, "{\"a\":1}");
    const fs::path output = scratch.Out() / "result.csv";
    fs::create_symlink("target.csv", output);

    const ChildRun run = Convert({"-o", input.string(), output.string()});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::is_symlink(output));
    EXPECT_EQ(ReadFile(scratch.Out() / "target.csv"), "\xEF\xBB\xBF\"a\"\n1\n");
    EXPECT_EQ(TempFolder::Names(scratch.Out()), (std::set<std::string>{"result.csv", "target.csv"}));
}

// Under a memory limit (ulimit -v) too small for the input, running out of
// memory is an error like any other: the message, exit 2, no crash and no
// core, nothing left behind, the old output intact. The smaller limit does
// not even let the input be mapped.
TEST_F(FileSystemFault, MemoryLimitIsReportedAsAnError)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory does not fit under a limit";
#endif
    std::string document = "[";
    for (int i = 0; i < 550000; ++i)
        document += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"v\":\"" + std::string(60, 'x') +
                    "\",\"k\":[" + std::to_string(i) + ",1]}";
    WriteFile(input, document + "]");
    ASSERT_GT(fs::file_size(input), 50u << 20);
    const fs::path output = scratch.Out() / "result.csv";
    const std::string old = "\xEF\xBB\xBF\"old\"\n";
    for (const long long megabytes : {40, 80}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        WriteFile(output, old);
        ChildLimits limits;
        limits.tempFolder = scratch.Temp();
        limits.addressSpaceLimit = megabytes << 20;

        const ChildRun run = RunChild(TABULOXCMD_PATH, {"-o", input.string(), output.string()}, scratch.Path(), limits);

        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.errors;
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        const size_t memory = Position(run.errors, "Not enough memory to convert:\n" + input.string() + "\n");
        const size_t load = Position(run.errors, "Failed to load JSON file:\n" + input.string());
        EXPECT_LT(memory, load);
        EXPECT_EQ(run.errors.find("input stream error"), std::string::npos) << run.errors;
        EXPECT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{"result.csv"});
        EXPECT_EQ(ReadFile(output), old);
        EXPECT_TRUE(TempFolder::Names(scratch.Temp()).empty());
    }
}

// In another dialect the rows wait in a temporary file beside the output,
// not in the temporary folder: with no temporary folder at all, memory
// stays flat, so a conversion far larger than the memory limit succeeds.
TEST_F(FileSystemFault, DialectWithoutATemporaryFolderConvertsUnderAMemoryLimit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory does not fit under a limit";
#endif
    WriteFile(input, Records());
    const fs::path output = scratch.Out() / "result.csv";
    ChildLimits limits;
    limits.tempFolder = scratch.Path() / "missing";
    limits.addressSpaceLimit = 200ll << 20;  // far below the CSV held in memory
    // Each thread reserves room of its own (its stack, its heap): on two
    // cores, as on the smallest machine it runs on, whatever this one has.
    limits.cores = 2;

    const ChildRun run =
        RunChild(TABULOXCMD_PATH, {"--delimiter", ";", input.string(), output.string()}, scratch.Path(), limits);

    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string start = "\xEF\xBB\xBF\"root\";\"n\";\"t\"\n1;0;\"xxx";
    EXPECT_EQ(ReadFile(output).substr(0, start.size()), start);
    EXPECT_GT(fs::file_size(output), 40u << 20);
    EXPECT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{"result.csv"});
}

// Runs the program where the system offers no unnamed temporary files, as
// on FUSE and network file systems: in a mount namespace of its own whose
// /proc is an empty file system (the program links an unnamed file into
// place through /proc/self/fd). Empty when that cannot be set up here.
std::vector<std::string> WithoutUnnamedFiles(std::vector<std::string> args)
{
    args.insert(args.begin(), {"-m", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" \"$@\"", TABULOXCMD_PATH});
    return args;
}

bool CanRunWithoutUnnamedFiles(const fs::path& folder)
{
    const ChildRun probe = RunChild("/usr/bin/unshare", WithoutUnnamedFiles({"-h"}), folder);
    return probe.exited && probe.exitCode == 0;
}

// Whether process `pid` still runs (a zombie has ended).
bool Running(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Without unnamed temporary files the output's temporary file has a name
// while it is written: SIGTERM (or SIGINT, SIGHUP) then still leaves
// nothing behind, the old output intact, and the program ends by the signal.
TEST_F(FileSystemFault, KilledWhileWritingANamedTemporaryFileLeavesNothing)
{
    if (!CanRunWithoutUnnamedFiles(scratch.Path()))
        GTEST_SKIP() << "cannot run the program in a mount namespace without /proc here";
    WriteFile(input, Records());
    const fs::path output = scratch.Out() / "result.csv";
    const std::string old = "\xEF\xBB\xBF\"old\"\n";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (overwrite ? ", replacing" : ""));
            fs::remove(output);
            if (overwrite)
                WriteFile(output, old);
            std::vector<std::string> args = {input.string(), output.string()};
            if (overwrite)
                args.insert(args.begin(), "-o");
            bool seen = false;
            ChildLimits limits;
            limits.tempFolder = scratch.Temp();
            limits.whileRunning = [&](int pid) {
                while (!seen && Running(pid)) {
                    for (const std::string& name : TempFolder::Names(scratch.Out()))
                        seen = seen || name[0] == '.';
                }
                kill(pid, signal);
            };

            const ChildRun run = RunChild("/usr/bin/unshare", WithoutUnnamedFiles(args), scratch.Path(), limits);

            ASSERT_TRUE(seen) << "ended before its temporary file was seen: " << run.errors;
            EXPECT_FALSE(run.exited) << run.errors;
            EXPECT_EQ(run.signal, signal);
            EXPECT_EQ(TempFolder::Names(scratch.Out()), overwrite ? std::set<std::string>{"result.csv"}
                                                                 : std::set<std::string>{});
            if (overwrite) {
                EXPECT_EQ(ReadFile(output), old);
            }
            EXPECT_TRUE(TempFolder::Names(scratch.Temp()).empty());
        }
    }
}

// An output with other hard links is written into, not replaced. A signal
// that comes while the finished CSV is copied into it (sent the moment the
// file starts to change) is held back until the copy is whole: the file
// and its link then hold the whole new CSV, never part of it, and the
// program still ends by the signal.
TEST_F(FileSystemFault, SignalWhileWritingIntoAHardLinkedOutputWaitsForTheWholeFile)
{
    WriteFile(input, Records(160000));  // 19 MB: the copy takes milliseconds, the signal comes in microseconds
    const fs::path expected = scratch.Out() / "expected.csv";
    ASSERT_EQ(Convert({input.string(), expected.string()}).exitCode, 0);
    const std::string whole = ReadFile(expected);
    const fs::path output = scratch.Out() / "result.csv";
    const fs::path link = scratch.Out() / "link.csv";
    const std::string old = "\xEF\xBB\xBF\"old\"\n";
    // Converts into the linked output, sending `signal` once it changes.
    auto convertSignalled = [&](int signal) {
        fs::remove(output);
        fs::remove(link);
        WriteFile(output, old);
        fs::create_hard_link(output, link);
        bool changed = false;
        ChildLimits limits;
        limits.tempFolder = scratch.Temp();
        limits.whileRunning = [&](int pid) {
            struct stat st;
            while (!changed && Running(pid))
                changed = stat(link.c_str(), &st) == 0 && size_t(st.st_size) != old.size();
            kill(pid, signal);
        };
        const ChildRun run = RunChild(TABULOXCMD_PATH, {"-o", input.string(), output.string()}, scratch.Path(), limits);
        EXPECT_TRUE(changed) << "ended before the output changed: " << run.errors;
        return run;
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ChildRun run = convertSignalled(signal);
        // On a busy machine this process may see the change only once the
        // program has ended: then the signal came too late, and it is sent
        // again on another run.
        for (int again = 0; again < 5 && run.exited && run.exitCode == 0; ++again)
            run = convertSignalled(signal);

        EXPECT_FALSE(run.exited) << run.errors;
        EXPECT_EQ(run.signal, signal);
        EXPECT_TRUE(ReadFile(output) == whole) << "the output is neither old nor whole";
        EXPECT_TRUE(ReadFile(link) == whole) << "the link is neither old nor whole";
        EXPECT_EQ(fs::hard_link_count(output), 2u);
        EXPECT_TRUE(TempFolder::Names(scratch.Temp()).empty());
    }
}

// An output name near the system's limit of 255 bytes: the temporary file
// beside it gets a shorter name, with unnamed temporary files or without.
TEST_F(FileSystemFault, OutputNameOfTwoHundredFiftyBytesConverts)
{
    WriteFile(input, "{\"a\":1}");
    const std::string name = std::string(248, 'n') + "\xC3\xA9.csv";  // 250 bytes, a character across byte 32
    const fs::path output = scratch.Out() / name;
    const bool namespaces = CanRunWithoutUnnamedFiles(scratch.Path());
    for (const bool unnamedFiles : {true, false}) {
        if (!unnamedFiles && !namespaces)
            continue;
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(std::string(unnamedFiles ? "" : "without unnamed files") + (overwrite ? ", replacing" : ""));
            std::vector<std::string> args = {input.string(), output.string()};
            if (overwrite)
                args.insert(args.begin(), "-o");
            ChildLimits limits;
            limits.tempFolder = scratch.Temp();
            const ChildRun run = unnamedFiles ? RunChild(TABULOXCMD_PATH, args, scratch.Path(), limits)
                                              : RunChild("/usr/bin/unshare", WithoutUnnamedFiles(args),
                                                         scratch.Path(), limits);

            EXPECT_EQ(run.exitCode, 0) << run.errors;
            EXPECT_EQ(ReadFile(output), "\xEF\xBB\xBF\"a\"\n1\n");
            EXPECT_EQ(TempFolder::Names(scratch.Out()), std::set<std::string>{name});
            fs::remove(output);
        }
    }
}

}  // namespace
