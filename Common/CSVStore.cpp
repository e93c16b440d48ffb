#include "CSVStore.h"

#include <algorithm>
#include <utility>

#include <wx/filefn.h>
#include <wx/log.h>

#include "AtomicFile.h"
#include "ByteSink.h"
#include "Flattener.h"
#include "JsonLoader.h"
#include "MappedFile.h"
#include "RowSpool.h"
#include "kwxFileCommon.h"
#include "wxJSONValue.h"

namespace {
std::string NativePath(const wxString& fileName)
{
    return std::string(static_cast<const char*>(fileName.fn_str()));
}

// Bytes of the UTF-8 character at `at` (0 at the end): a name loses whole
// characters, never a lead byte without its continuation bytes.
size_t CharacterSize(const std::string& text, size_t at)
{
    if (at >= text.size())
        return 0;
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}
}  // namespace

CSVStore::CSVStore() : m_rows(std::make_unique<RowSpool>()) {}

CSVStore::~CSVStore() = default;

void CSVStore::Clear()
{
    m_headers.clear();
    m_headerIndex.clear();
    m_rows->Clear();
    m_hasData = false;
    m_maxColumns = 0;
    m_stripTags = false;
}

size_t CSVStore::RowCount() const
{
    return size_t(m_rows->RowCount());
}

int CSVStore::ColumnOf(std::string_view name)
{
    auto it = m_headerIndex.find(std::string(name));
    if (it != m_headerIndex.end())
        return it->second;
    const int index = int(m_headers.size());
    m_headers.emplace_back(name);
    m_headerIndex.emplace(m_headers.back(), index);
    return index;
}

void CSVStore::AddHeader(std::string_view name)
{
    ColumnOf(name);
}

bool CSVStore::AppendPart(CSVStore& part, uint64_t elementsBefore)
{
    const size_t common = std::min(m_headers.size(), part.m_headers.size());
    if (!std::equal(m_headers.begin(), m_headers.begin() + long(common), part.m_headers.begin()))
        return false;
    for (size_t i = common; i < part.m_headers.size(); ++i)
        AddHeader(part.m_headers[i]);
    m_rows->Append(std::exchange(part.m_rows, std::make_unique<RowSpool>()), elementsBefore);
    return true;
}

bool CSVStore::LoadJSONFile(const wxString& fileName, bool stripTags)
{
    Clear();
    if (!wxFileExists(fileName)) {
        ksFileCommon::FileNotFoundMessage(fileName);
        return false;
    }
    MappedFile file;
    switch (file.Open(NativePath(fileName))) {
    case MappedFile::Status::Ok:
        break;
    case MappedFile::Status::MapFailed:
        wxLogError("JSON file input stream error!");
        wxLogError("Error Reading JSON File:\n%s", fileName);
        return false;
    default:
        ksFileCommon::OpenFailedMessage(fileName);
        return false;
    }
    const bool loaded = LoadBuffer(file.Data(), file.Size(), stripTags, &file);
    if (loaded && file.Truncated())
        wxLogError("JSON file input stream error!");  // cut short by someone else while read
    if (!loaded || file.Truncated()) {
        Clear();
        wxLogError("Error Reading JSON File:\n%s", fileName);
        return false;
    }
    return true;
}

bool CSVStore::LoadJSONText(std::string_view text, bool stripTags, const wxString& name)
{
    Clear();
    if (!LoadBuffer(text.data(), text.size(), stripTags, nullptr)) {
        Clear();
        wxLogError("Error Reading JSON File:\n%s", name);
        return false;
    }
    return true;
}

bool CSVStore::LoadBuffer(const char* data, size_t size, bool stripTags, MappedFile* file)
{
    m_stripTags = stripTags;
    Row top;
    Flattener flattener(*this, *m_rows, stripTags);
    JsonLoader loader(data, size, file);
    JsonLoader::Result result = loader.Load(flattener, top);
    if (result == JsonLoader::Result::Lines) {
        // Several top-level values: start again, reading them as one array.
        Clear();
        m_stripTags = stripTags;
        top.clear();
        Flattener lines(*this, *m_rows, stripTags);
        JsonLoader again(data, size, file);
        if (again.LoadLines(lines, top) != JsonLoader::Result::Ok)
            return false;
        Finish(lines, top);
        return true;
    }
    if (result != JsonLoader::Result::Ok)
        return false;
    Finish(flattener, top);
    return true;
}

void CSVStore::Finish(Flattener& flattener, Row& top)
{
    if (top.empty())
        return;
    m_maxColumns = std::max(m_maxColumns, uint32_t(top.size()));
    flattener.Finish(top);
    m_hasData = true;
}

bool CSVStore::LoadJSONValue(const wxJSONValue& root, bool stripTags)
{
    Clear();
    m_stripTags = stripTags;
    if (!root.IsValid()) {
        wxLogError("Invalid JSON Type\n");
        return false;
    }
    Row top;
    Flattener flattener(*this, *m_rows, stripTags);
    flattener.LoadJSONRecursive(*root.Document(), root.NodeIndex(), Flattener::kRootPath, top);
    Finish(flattener, top);
    return true;
}

void CSVStore::SimplifyHeaders()
{
    if (!m_hasData || m_headers.empty() || m_headerIndex.empty())
        return;
    for (size_t i = 0; i < m_headers.size(); ++i) {
        const std::string& current = m_headers[i];
        if (current == "/") {
            ReplaceHeader(int(i), "root");
            continue;
        }
        std::string name = current;
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
        for (size_t open = name.find('['); open != std::string::npos; open = name.find('[', open))
            name.erase(open, 1 + CharacterSize(name, open + 1));
        const size_t open = name.find('(');
        const size_t close = name.find(')');
        if (open != std::string::npos && close != std::string::npos && close > open)
            name.erase(open, close - open + 1);
        if (name == current)
            continue;
        std::string candidate = name;
        for (int n = 1; m_headerIndex.count(candidate); ++n)
            candidate = name + "_" + std::to_string(n);
        ReplaceHeader(int(i), candidate);
    }
}

void CSVStore::ReplaceHeader(int index, std::string_view newName)
{
    if (index < 0 || size_t(index) >= m_headers.size())
        return;
    const std::string old = m_headers[size_t(index)];
    m_headers[size_t(index)] = std::string(newName);
    const size_t removed = m_headerIndex.erase(old);
    if (removed != 1)
        wxLogError("ReplaceHeader error %i: %s", int(removed), wxString::FromUTF8(old));
    m_headerIndex[std::string(newName)] = index;
}

bool CSVStore::WriteHeaderLine(ByteSink& sink)
{
    std::string line = "\xEF\xBB\xBF";
    for (size_t i = 0; i < m_headers.size(); ++i) {
        if (i)
            line.push_back(',');
        ksFileCommon::QuoteCSVString(m_headers[i], line);
    }
    if (!m_headers.empty()) {
        for (size_t cells = m_headers.size(); cells < m_maxColumns; ++cells)
            line.push_back(',');
        line.push_back('\n');
    }
    return sink.Write(line.data(), line.size());
}

bool CSVStore::WriteCSV(ByteSink& sink)
{
    if (!m_hasData)
        return false;
    // Flushed here, so a failure of the last bytes is reported as any other.
    if (!WriteHeaderLine(sink) || !m_rows->CopyTo(sink, m_maxColumns) || !sink.Flush()) {
        ksFileCommon::FileWriteErrorMessage("SaveCSVFile");
        return false;
    }
    return true;
}

bool CSVStore::SaveCSVFile(const wxString& fileName)
{
    if (!m_hasData)
        return false;
    AtomicFile file;
    if (!file.Open(NativePath(fileName))) {
        ksFileCommon::OpenFailedMessage(fileName);
        return false;
    }
    if (!WriteCSV(file) || !file.Commit()) {
        ksFileCommon::FileWriteErrorMessage(fileName);
        return false;
    }
    return true;
}

std::string CSVStore::CSVText()
{
    StringSink sink;
    WriteCSV(sink);
    return std::move(sink.text);
}
