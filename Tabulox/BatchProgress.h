// How far a batch has come, in files and in bytes, told to the batch's
// dialogs: when each file is announced, and while a file is read (at most
// ten times a second), so the gauge moves inside a large file and the time
// left is reckoned from the bytes of the whole batch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "InputFile.h"

class BatchDialogs;

struct BatchPosition {
    int files = 0;            // files handled (converted, skipped or failed)
    int totalFiles = 0;
    uint64_t bytes = 0;       // bytes of the files handled, plus those read of the current one
    uint64_t totalBytes = 0;  // sum of the input sizes when the run started
    wxString name;            // the name of the file announced, without its folder
};

class BatchProgress {
public:
    // Seconds from any fixed start.
    using Clock = std::function<double()>;
    static double SteadySeconds();
    static constexpr double kInterval = 0.1;

    explicit BatchProgress(BatchDialogs& dialogs, Clock clock = SteadySeconds);

    // Takes the sizes of the inputs; one that cannot be read counts 0.
    void Start(const wxArrayString& inputs);

    // File `index` comes next: the dialogs are told, every time.
    void Announce(int index);

    // For the store while it reads the announced file: passes its reading on
    // to the dialogs at most every kInterval seconds. Always answers true: a
    // batch never stops inside a file.
    InputFile::Progress Reading();

private:
    void Read(uint64_t done, uint64_t total);
    double ShareOfFile(uint64_t done, uint64_t total);
    void Show();

    BatchDialogs& m_dialogs;
    Clock m_clock;
    std::vector<std::filesystem::path> m_paths;
    std::vector<wxString> m_names;
    std::vector<uint64_t> m_sizes;
    BatchPosition m_position;
    size_t m_index = 0;
    uint64_t m_readOfFile = 0;  // never goes back within a file
    std::optional<bool> m_compressed;  // told by its first bytes, once it is read
    bool m_copiedOut = false;          // a compressed file's JSON is being read
    double m_lastShown = 0;
};
