#include "BatchProgress.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include <wx/filename.h>

#include "BatchDialogs.h"
#include "Decompressor.h"

namespace fs = std::filesystem;

namespace {

// A compressed file is copied out, uncompressed, before its JSON is read;
// both take about as long (1 GB of records in gzip: 1.5 s to unpack, 2 s to
// read), so each counts for half of the file.
constexpr double kCopyOutShare = 0.5;

bool IsCompressed(const fs::path& path)
{
    char head[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return Decompressor::Detect(std::string_view(head, size_t(in.gcount()))) != Decompressor::Format::None;
}

}  // namespace

double BatchProgress::SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

BatchProgress::BatchProgress(BatchDialogs& dialogs, Clock clock)
    : m_dialogs(dialogs), m_clock(std::move(clock))
{
}

void BatchProgress::Start(const wxArrayString& inputs)
{
    m_paths.clear();
    m_names.clear();
    m_sizes.clear();
    m_position = BatchPosition();
    m_index = 0;
    m_position.totalFiles = int(inputs.size());
    for (const wxString& input : inputs) {
        m_paths.emplace_back(input.utf8_string());
        m_names.push_back(wxFileName(input).GetFullName());
        std::error_code error;
        const uintmax_t size = fs::file_size(m_paths.back(), error);
        m_sizes.push_back(error ? 0 : uint64_t(size));
        m_position.totalBytes += m_sizes.back();
    }
}

void BatchProgress::Announce(int index)
{
    // The files before it are handled, whatever became of them.
    while (m_index < size_t(index) && m_index < m_sizes.size())
        m_position.bytes += m_sizes[m_index++];
    m_position.files = index;
    m_position.name = size_t(index) < m_names.size() ? m_names[index] : wxString();
    m_readOfFile = 0;
    m_compressed.reset();
    m_copiedOut = false;
    Show();
}

InputFile::Progress BatchProgress::Reading()
{
    return [this](uint64_t done, uint64_t total) {
        Read(done, total);
        return true;
    };
}

void BatchProgress::Read(uint64_t done, uint64_t total)
{
    if (m_index >= m_sizes.size() || m_clock() - m_lastShown < kInterval)
        return;
    const uint64_t size = m_sizes[m_index];
    const uint64_t read = std::min(size, uint64_t(ShareOfFile(done, total) * double(size)));
    m_readOfFile = std::max(m_readOfFile, read);
    Show();
}

// How much of the current file is read, from 0 to 1.
double BatchProgress::ShareOfFile(uint64_t done, uint64_t total)
{
    if (total == 0)
        return 0;
    const double share = std::min(1.0, double(done) / double(total));
    if (!m_compressed)
        m_compressed = IsCompressed(m_paths[m_index]);
    if (!*m_compressed)
        return share;
    // The copy-out is told against the file's own size, the JSON's reading
    // against the uncompressed size.
    m_copiedOut = m_copiedOut || total != m_sizes[m_index];
    return m_copiedOut ? kCopyOutShare + (1 - kCopyOutShare) * share : kCopyOutShare * share;
}

void BatchProgress::Show()
{
    BatchPosition shown = m_position;
    shown.bytes += m_readOfFile;
    m_lastShown = m_clock();
    m_dialogs.ShowProgress(shown);
}
