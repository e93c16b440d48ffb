#include "OutputFile.h"

#include <cerrno>
#include <string>

#include "AtomicFile.h"
#include "NativePath.h"
#include "Table.h"
#include "TableOutput.h"
#include "kwxFileCommon.h"

OutputFile::OutputFile(Table& table, const EngineOptions& options, EngineCounters& counters)
    : m_table(table), m_options(options), m_counters(counters)
{
}

OutputFile::~OutputFile() = default;

void OutputFile::Plan(const wxString& fileName, bool simpleHeaders, bool replace, const TableOutput& output)
{
    if (!m_options.planOutput)
        return;
    auto file = std::make_unique<AtomicFile>();
    // A temporary file that cannot be kept unnamed is made only when saving:
    // it would be left behind should the program be killed.
    if (!file->Open(NativePath(fileName), replace) || file->Named())
        return;  // saving says why
    m_planned = std::move(file);
    m_plannedName = fileName;
    m_plannedSimple = simpleHeaders;
    m_plannedReplace = replace;
    if (!output.TakesRows()) {
        // The rows wait here, beside the output rather than in the temporary
        // folder, which may be small or full.
        m_table.Rows().SpillTo(m_planned->Fd(), [] { return uint64_t(0); });
        return;
    }
    m_table.Rows().SpillTo(m_planned->Fd(), [this, &output] { return output.HeadSize(m_plannedSimple); });
}

void OutputFile::Drop()
{
    m_planned.reset();
    m_table.Rows().SpillTo(-1, nullptr);
}

// The planned file, when the rows went into it and what precedes them fits
// its room; null otherwise. Either way the plan is used up.
std::unique_ptr<AtomicFile> OutputFile::Take(const wxString& fileName, bool replace, const TableOutput& output)
{
    std::unique_ptr<AtomicFile> planned = std::move(m_planned);
    Drop();
    const RowSpool& rows = m_table.Rows();
    if (!planned || fileName != m_plannedName || replace != m_plannedReplace || !output.TakesRows() ||
        !rows.InTarget() || output.HeadSize(false) != rows.FileStart() || rows.NarrowestRun() < m_table.MaxColumns())
        return nullptr;
    return planned;
}

// A new temporary file for `fileName`; null after saying why there is none.
std::unique_ptr<AtomicFile> OutputFile::Open(const wxString& fileName, bool replace)
{
    auto file = std::make_unique<AtomicFile>();
    if (file->Open(NativePath(fileName), replace))
        return file;
    ksFileCommon::OpenFailedMessage(fileName);
    return nullptr;
}

OutputFile::Result OutputFile::Save(wxString& fileName, bool replace, const wxString& plainName, TableOutput& output)
{
    if (!output.Fits(fileName))
        return Result::Failed;  // nothing made
    std::unique_ptr<AtomicFile> file = Take(fileName, replace, output);
    const bool inPlace = file != nullptr;
    if (!inPlace && !(file = Open(fileName, replace)))
        return Result::Failed;
    m_counters.plannedSaves += inPlace;
    const bool written = inPlace ? output.FinishInPlace(*file) : output.WriteFile(*file, fileName);
    if (written && file->Commit(NativePath(plainName))) {
        if (!replace)
            fileName = wxString(file->Target().c_str(), *wxConvFileName);
        output.Report(fileName);
        return Result::Saved;
    }
    if (written && !replace && errno == EEXIST)
        return Result::NoFreeName;
    ksFileCommon::FileWriteErrorMessage(fileName);
    return Result::Failed;
}
