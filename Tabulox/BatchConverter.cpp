#include "BatchConverter.h"

#include <wx/defs.h>
#include <wx/log.h>

#include "BatchDialogs.h"
#include "CSVStore.h"
#include "kwxFileCommon.h"

BatchConverter::BatchConverter(CSVStore& store, BatchDialogs& dialogs, BatchProgress::Clock clock)
    : m_store(store), m_dialogs(dialogs), m_progress(dialogs, std::move(clock))
{
}

wxFileName BatchConverter::OutputFileFor(const wxString& inputPath, const wxString& outputFolder, OutputForm form)
{
    const wxString name = ksFileCommon::GetFileNameFromPath(inputPath);
    const wxString base =
        ksFileCommon::RemoveExtension(ksFileCommon::RemoveCompressionExtension(name), wxString());
    return wxFileName(outputFolder, base + "." + Extension(form));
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

bool BatchConverter::SettleOutput(wxFileName& output, FileConversion::Target& placing)
{
    int decision = m_applyToAll ? m_rememberedAnswer : wxID_YES;
    bool answered = m_applyToAll;
    if (!m_applyToAll && output.FileExists()) {
        if (!ksFileCommon::CanWriteFile(output))
            return false;  // the check said why
        decision = m_dialogs.AskOverwrite(&m_applyToAll, output.GetFullPath());
        answered = true;
        if (m_applyToAll)
            m_rememberedAnswer = decision;
    }
    // Only a file the user agreed to lose is replaced; one that appears
    // while converting is kept, and the result numbered.
    placing.replace = answered && decision == wxID_YES;
    placing.plain = output.GetFullPath();
    if (decision == wxID_YES)
        return true;
    if (decision == wxID_DUPLICATE) {
        if (ksFileCommon::MakeNumberedFileName(output))
            return true;
        wxLogError("Error saving to duplicate file name:\n%s", placing.plain);
    }
    return false;  // No: skipped without a word
}

bool BatchConverter::ConvertFile(const wxString& inputPath, const wxString& outputFolder,
                                 const BatchOptions& options)
{
    wxFileName output = OutputFileFor(inputPath, outputFolder, options.form);
    FileConversion::Target target;
    if (!SettleOutput(output, target))
        return false;
    target.path = output.GetFullPath();
    m_store.SetProgress(m_progress.Reading());
    ConversionSettings settings;
    settings.stripTags = options.stripHtml;
    settings.simpleHeaders = options.simpleHeaders;
    settings.keepTime = options.keepFileTime;
    settings.dialect = options.dialect;
    settings.form = options.form;
    return FileConversion(m_store).Run({inputPath}, target, settings) == FileConversion::Outcome::Converted;
}
