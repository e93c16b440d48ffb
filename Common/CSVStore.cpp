// Placeholder until the engine lands; keeps the programs linkable.
#include "CSVStore.h"
#include "RowSpool.h"
CSVStore::CSVStore() {}
CSVStore::~CSVStore() {}
bool CSVStore::LoadJSONFile(const wxString&, bool) { return false; }
bool CSVStore::LoadJSONText(std::string_view, bool, const wxString&) { return false; }
void CSVStore::Clear() {}
void CSVStore::SimplifyHeaders() {}
bool CSVStore::SaveCSVFile(const wxString&) { return false; }
