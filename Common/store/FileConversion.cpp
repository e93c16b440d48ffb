/*
 * Takes one input through load, header simplification and save, and turns what happened into an
 * Outcome. Run sets up the store and catches memory running out; Convert holds the order of the
 * steps; Save picks one of three ways to write. The store is shared and keeps its settings between
 * runs, so Run sets dialect, form, root and columns anew each time. Target is changed on the way:
 * after a save that replaces nothing, its path is the name really written.
 */
#include "FileConversion.h"

#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include <wx/filename.h>
#include <wx/log.h>

#include "CSVStore.h"

namespace fs = std::filesystem;

namespace {

fs::path NativePath(const wxString& path)
{
    // On POSIX systems a path takes these bytes as they are, so file names reach the system as
    // UTF-8 whatever the locale.
    return fs::path(path.utf8_string());
}

// The input's modification time, to the system's full precision.
std::optional<fs::file_time_type> ModificationTime(const wxString& path, bool report)
{
    // With an error code the call reports failure without a filesystem_error, which Run, catching
    // only bad_alloc, would let through. A time that cannot be read thus never stops the
    // conversion.
    std::error_code error;
    const auto time = fs::last_write_time(NativePath(path), error);
    if (!error)
        return time;
    if (report)
        wxLogError("Failed to retrieve file times for '%s' (%s)", path, error.message());
    return std::nullopt;
}

// Sets the modification time only; the access time stays that of the write.
void SetModificationTime(const wxString& path, fs::file_time_type time, bool report)
{
    std::error_code error;
    fs::last_write_time(NativePath(path), time, error);
    if (error && report)
        wxLogError("Failed to modify file times for '%s' (%s)", path, error.message());
}

}  // namespace

FileConversion::Outcome FileConversion::Run(const Source& source, Target& target,
                                            const ConversionSettings& settings)
{
    m_store.SetDialect(settings.dialect);
    m_store.SetForm(settings.form);
    m_store.SetRoot(settings.root);
    m_store.SetColumns(settings.columns);
    // The store reports running out of memory while it loads or saves;
    // here the rest (the simple headers, say) is.
    bool loaded = false;
    try {
        return Convert(source, target, settings, loaded);
    } catch (const std::bad_alloc&) {
        wxLogError("Not enough memory to convert:\n%s", source.path);
        // Convert sets the flag through a reference, so it outlives the exception and tells which
        // half was interrupted. An exception in SimplifyHeaders, for example, comes after the load
        // and counts as SaveFailed.
        if (loaded) {
            wxLogError("Error saving CSV file:\n%s", target.path);
            return Outcome::SaveFailed;
        }
        wxLogError("Failed to load JSON file:\n%s", source.path);
        return Outcome::LoadFailed;
    }
}

FileConversion::Outcome FileConversion::Convert(const Source& source, Target& target,
                                                const ConversionSettings& settings, bool& loaded)
{
    // Taken before saving: the output may be the input file itself.
    std::optional<fs::file_time_type> modified;
    // For a descriptor the path is just a name for messages, so there is no file to ask for its
    // time.
    if (settings.keepTime && source.fd < 0)
        modified = ModificationTime(source.path, settings.reportTimes);

    // The plan must precede the load, because rows may go straight into the planned file. It names
    // the same path and `replace` that Save uses later, which is what lets that file be taken
    // over. A target with its own `write` has no file to plan.
    if (!target.write)
        m_store.PlanOutput(target.path, settings.simpleHeaders, target.replace);
    // Descriptor 0 is valid, being standard input, so only a negative value means "use the path".
    const bool read = source.fd >= 0 ? m_store.LoadJSONStream(source.fd, settings.stripTags, source.path)
                                     : m_store.LoadJSONFile(source.path, settings.stripTags);
    if (!read) {
        wxLogError("Failed to load JSON file:\n%s", source.path);
        return Outcome::LoadFailed;
    }
    loaded = true;
    if (!m_store.m_hasData) {
        wxLogError("No JSON contents to save:\n%s", source.path);
        return Outcome::NothingToSave;
    }
    // Has to come before the save: chosen columns are matched against the names the header shows,
    // which are the simple ones here.
    if (settings.simpleHeaders)
        m_store.SimplifyHeaders();
    if (!Save(target)) {
        wxLogError("Error saving CSV file:\n%s", target.path);
        return Outcome::SaveFailed;
    }
    // By now target.path may be a numbered name, so the time goes to the file just written and not
    // to the one first asked for.
    if (modified && !target.write && wxFileName::FileExists(target.path))
        SetModificationTime(target.path, *modified, settings.reportTimes);
    return Outcome::Converted;
}

bool FileConversion::Save(Target& target)
{
    if (target.write)
        return target.write(m_store);
    if (target.replace)
        return m_store.SaveCSVFile(target.path);
    switch (m_store.SaveNewCSVFile(target.path, target.plain)) {
    case CSVStore::NewFile::Saved:
        return true;
    case CSVStore::NewFile::NoFreeName:
        // `taken` serves as a format string and must hold exactly one string placeholder.
        // Convert's general save message follows it.
        wxLogError(target.taken, target.plain.empty() ? target.path : target.plain);
        return false;
    case CSVStore::NewFile::Failed:
        break;
    }
    return false;
}
