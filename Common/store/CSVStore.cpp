/*
 * Ties the parts that fill a table from JSON to those that write it out. A load names its source
 * in m_view where it has one, lets m_loader do the reading and leaves in m_hasData whether there
 * is something to save. A save passes Ready first, then hands the work to the TableOutput that
 * Output picks. An output is planned before the load, while headers are simplified after it and
 * before the save.
 */
#include "CSVStore.h"

#include <new>
#include <utility>

#include <wx/log.h>

#include "ByteSink.h"
#include "SimpleNames.h"

CSVStore::CSVStore(size_t rowMemory) : m_table(rowMemory) {}

CSVStore::~CSVStore() = default;

void CSVStore::Clear()
{
    m_loader.Clear();
    m_hasData = false;
}

void CSVStore::AddHeader(std::string_view name)
{
    m_table.ColumnOf(name);
}

bool CSVStore::LoadJSONFile(const wxString& fileName, bool stripTags)
{
    m_view.SetSource(fileName, false);
    return Loaded(m_loader.LoadFile(fileName, stripTags));
}

bool CSVStore::LoadJSONStream(int fd, bool stripTags, const wxString& name)
{
    m_view.SetSource(name, true);
    return Loaded(m_loader.LoadStream(fd, stripTags, name));
}

// Takes in what a load of the planned output's input came to.
bool CSVStore::Loaded(bool loaded)
{
    // A load can succeed and still bring nothing to save, so the flag is asked of the loader and
    // not taken from `loaded`. Either case gives up the planned output.
    m_hasData = m_loader.HasData();
    // A planned output is of use only with rows to save.
    if (!loaded || !m_hasData)
        m_file.Drop();
    return loaded;
}

bool CSVStore::LoadJSONText(std::string_view text, bool stripTags, const wxString& name)
{
    m_view.SetSource(name, false);
    const bool loaded = m_loader.LoadText(text, stripTags, name);
    m_hasData = m_loader.HasData();
    return loaded;
}

bool CSVStore::LoadJSONValue(const wxJSONValue& root, bool stripTags)
{
    const bool loaded = m_loader.LoadValue(root, stripTags);
    m_hasData = m_loader.HasData();
    return loaded;
}

void CSVStore::SimplifyHeaders()
{
    if (!m_hasData || m_table.Headers().empty())
        return;
    // The new names are worked out from the full set of headers before the first one is changed,
    // so a renamed column does not influence the names of those after it.
    const std::vector<std::string> names = SimpleNames(m_table.Headers());
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != m_table.Headers()[i])
            ReplaceHeader(int(i), names[i]);
}

void CSVStore::ReplaceHeader(int index, std::string_view newName)
{
    if (index < 0 || size_t(index) >= m_table.Columns())
        return;
    // A copy, since the message below needs the old name after Rename has replaced it in the
    // table.
    const std::string old = m_table.Headers()[size_t(index)];
    const size_t removed = m_table.Rename(index, newName);
    if (removed != 1)
        wxLogError("ReplaceHeader error %i: %s", int(removed), wxString::FromUTF8(old));
}

bool CSVStore::OutputHeaders(std::vector<std::string>& names)
{
    // Choose settles the columns that Names then gives, so it has to come first. When it fails,
    // `names` keeps what it held.
    if (!m_view.Choose())
        return false;
    names = m_view.Names();
    return true;
}

bool CSVStore::Ready()
{
    // Without data the columns are not looked at, so an empty store answers false without a
    // message about a missing column.
    return m_hasData && m_view.Choose();
}

TableOutput& CSVStore::Output()
{
    if (m_form == OutputForm::Workbook)
        return m_workbook;
    return m_csv;
}

void CSVStore::PlanOutput(const wxString& fileName, bool simpleHeaders, bool replace)
{
    // Output is asked now, so the form has to be set before the plan is made, as the dialect has.
    m_file.Plan(fileName, simpleHeaders, replace, Output());
}

bool CSVStore::SaveCSVFile(const wxString& fileName)
{
    // Save takes the name by reference so that it can hand back a numbered one. Here the name is
    // fixed, and a copy serves.
    wxString name = fileName;
    return Save(name, true) == NewFile::Saved;
}

CSVStore::NewFile CSVStore::SaveNewCSVFile(wxString& fileName, const wxString& plainName)
{
    return Save(fileName, false, plainName);
}

CSVStore::NewFile CSVStore::Save(wxString& fileName, bool replace, const wxString& plainName)
{
    try {
        if (!Ready())
            return NewFile::Failed;
        return m_file.Save(fileName, replace, plainName, Output());
    } catch (const std::bad_alloc&) {
        // The temporary file is gone with the writer; the table stays.
        wxLogError("Not enough memory to convert:\n%s", m_view.Source());
        return NewFile::Failed;
    }
}

bool CSVStore::WriteCSV(ByteSink& sink)
{
    return Ready() && m_csv.Write(sink);
}

bool CSVStore::WriteOutput(ByteSink& sink, const wxString& name)
{
    return Ready() && Output().WriteTo(sink, name);
}

std::string CSVStore::CSVText()
{
    // When Ready refuses, nothing reaches the sink. The move is written out because a member of a
    // local object would otherwise be copied on return.
    StringSink sink;
    WriteCSV(sink);
    return std::move(sink.text);
}
