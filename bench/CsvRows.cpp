// tabulox-csvrows: counts the data rows of CSV files (all records but the
// header), treating line breaks inside quoted cells as part of the cell.
//   tabulox-csvrows FILE...   prints "ROWS FILE" per file
#include <cinttypes>
#include <cstdio>
#include <vector>

namespace {

bool CountRecords(const char* path, uint64_t& records)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::vector<char> block(1 << 20);
    bool quoted = false;
    char last = '\n';
    records = 0;
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            char c = block[i];
            // A doubled quote flips twice, so it leaves the state alone.
            if (c == '"')
                quoted = !quoted;
            else if (c == '\n' && !quoted)
                ++records;
        }
        last = block[n - 1];
    }
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (last != '\n')
        ++records;  // last record without a line end
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        uint64_t records = 0;
        if (!CountRecords(argv[i], records)) {
            std::perror(argv[i]);
            rc = 1;
            continue;
        }
        std::printf("%" PRIu64 " %s\n", records ? records - 1 : 0, argv[i]);
    }
    return rc;
}
