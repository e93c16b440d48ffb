#include "BatchConverter.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <wx/defs.h>
#include <wx/log.h>

#include "BatchDialogs.h"
#include "CSVStore.h"
#include "kwxFileCommon.h"

namespace fs = std::filesystem;

namespace {

fs::path NativePath(const wxString& path)
{
    return fs::path(path.utf8_string());
}

// The input's modification time, to the system's full precision.
std::optional<fs::file_time_type> ModificationTime(const wxString& path)
{
    std::error_code error;
    const auto time = fs::last_write_time(NativePath(path), error);
    if (error) {
        wxLogError("Failed to retrieve file times for '%s' (%s)", path, error.message());
        return std::nullopt;
    }
    return time;
}

// Sets the modification time only; access time stays that of the write.
void SetModificationTime(const wxString& path, fs::file_time_type time)
{
    std::error_code error;
    fs::last_write_time(NativePath(path), time, error);
    if (error)
        wxLogError("Failed to modify file times for '%s' (%s)", path, error.message());
}

}  // namespace

BatchConverter::BatchConverter(CSVStore& store, BatchDialogs& dialogs, BatchProgress::Clock clock)
    : m_store(store), m_dialogs(dialogs), m_progress(dialogs, std::move(clock))
{
}

wxFileName BatchConverter::OutputFileFor(const wxString& inputPath, const wxString& outputFolder)
{
    const wxString name = ksFileCommon::GetFileNameFromPath(inputPath);
    const wxString base =
        ksFileCommon::RemoveExtension(ksFileCommon::RemoveCompressionExtension(name), wxString());
    return wxFileName(outputFolder, base + ".csv");
}

int BatchConverter::Run(const wxArrayString& inputFiles, const wxString& outputFolder,
                        const BatchOptions& options)
{
    m_applyToAll = false;
    m_rememberedAnswer = wxID_YES;
    int converted = 0;
    const int total = static_cast<int>(inputFiles.size());
    m_progress.Start(inputFiles);
    for (int index = 0; index < total; ++index) {
        // The progress shown, when the file is announced and while it is
        // read, is when the user's clicks are taken; a Cancel seen then
        // still lets this file finish, then the run stops.
        m_progress.Announce(index);
        if (ConvertFile(inputFiles[index], outputFolder, options))
            ++converted;
        if (m_dialogs.WasCancelled())
            break;
    }
    m_store.SetProgress(nullptr);  // it would outlive this run
    return converted;
}

bool BatchConverter::SettleOutput(wxFileName& output)
{
    int decision = m_applyToAll ? m_rememberedAnswer : wxID_YES;
    if (!m_applyToAll && output.FileExists()) {
        if (!ksFileCommon::CanWriteFile(output))
            return false;  // the check said why
        decision = m_dialogs.AskOverwrite(&m_applyToAll, output.GetFullPath());
        if (m_applyToAll)
            m_rememberedAnswer = decision;
    }
    if (decision == wxID_YES)
        return true;
    if (decision == wxID_DUPLICATE) {
        const wxString taken = output.GetFullPath();
        if (ksFileCommon::MakeNumberedFileName(output))
            return true;
        wxLogError("Error saving to duplicate file name:\n%s", taken);
    }
    return false;  // No: skipped without a word
}

bool BatchConverter::ConvertFile(const wxString& inputPath, const wxString& outputFolder,
                                 const BatchOptions& options)
{
    wxFileName output = OutputFileFor(inputPath, outputFolder);
    std::optional<fs::file_time_type> modified;
    if (options.keepFileTime)
        modified = ModificationTime(inputPath);

    if (!SettleOutput(output))
        return false;

    m_store.SetDialect(options.dialect);
    m_store.SetProgress(m_progress.Reading());
    m_store.PlanOutput(output.GetFullPath(), options.simpleHeaders);
    if (!m_store.LoadJSONFile(inputPath, options.stripHtml)) {
        wxLogError("Failed to load JSON file:\n%s", inputPath);
        return false;
    }
    if (!m_store.m_hasData) {
        wxLogError("No JSON contents to save:\n%s", inputPath);
        return false;
    }
    if (options.simpleHeaders)
        m_store.SimplifyHeaders();

    const wxString outputPath = output.GetFullPath();
    if (!m_store.SaveCSVFile(outputPath)) {
        wxLogError("Error saving CSV file:\n%s", outputPath);
        return false;
    }
    if (modified && output.FileExists())
        SetModificationTime(outputPath, *modified);
    return true;
}
