/* tabulox-xlsxfloor: the xlsx shape's records, and the floor of writing
 * them as a workbook: libxlsxwriter alone, in its constant-memory mode,
 * writing the same cells from memory as Tabuloxcmd --xlsx writes from the
 * JSON (a bold, frozen header under an autofilter, fixed widths).
 *
 *   tabulox-xlsxfloor json RECORDS OUT.json   the input: RECORDS records of
 *                                             10 members, 5 texts, 5 numbers
 *   tabulox-xlsxfloor xlsx RECORDS OUT.xlsx   the same cells as a workbook
 */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <xlsxwriter.h>

enum { kMembers = 10 };
static const char* const kNames[kMembers] = {"id",    "name",  "city",  "email", "status",
                                             "code",  "qty",   "price", "score", "stamp"};
static const char* const kCities[] = {"Lisbon", "Oslo", "Kyoto", "Lima", "Accra", "Perth", "Quebec", "Turin"};
static const char* const kStatus[] = {"open", "paid", "shipped", "returned"};

/* One record's cells: text members as text, numbers as their JSON text and value. */
typedef struct {
    char text[5][48];
    char number[5][32];
    double value[5];
} Record;

static uint64_t Next(uint64_t* state)
{
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    return *state;
}

/* Records repeat their texts and three of their numbers every kPool
 * records, so the floor holds them all in memory from the start and its
 * time is libxlsxwriter's alone; the id and the stamp count on. */
enum { kPool = 65536 };

static void MakeRecord(uint64_t i, Record* r)
{
    uint64_t state = 0x9E3779B97F4A7C15ull * (i % kPool + 1);
    const uint64_t a = Next(&state), b = Next(&state);
    snprintf(r->text[0], sizeof r->text[0], "Customer %" PRIu64, a % 1000003);
    snprintf(r->text[1], sizeof r->text[1], "%s", kCities[a % 8]);
    snprintf(r->text[2], sizeof r->text[2], "user%" PRIu64 "@example.com", b % 999983);
    snprintf(r->text[3], sizeof r->text[3], "%s", kStatus[b % 4]);
    snprintf(r->text[4], sizeof r->text[4], "%05" PRIu64, (a >> 20) % 100000);
    const int64_t qty = (int64_t)(b >> 40) % 500;
    const double price = (double)((a >> 30) % 1000000) / 100.0;
    const double score = (double)((b >> 11) % 1000) / 1000.0;
    const int64_t stamp = 1700000000 + (int64_t)i;
    r->value[0] = (double)(i + 1);
    r->value[1] = (double)qty;
    r->value[2] = price;
    r->value[3] = score;
    r->value[4] = (double)stamp;
    snprintf(r->number[0], sizeof r->number[0], "%" PRIu64, i + 1);
    snprintf(r->number[1], sizeof r->number[1], "%" PRId64, qty);
    snprintf(r->number[2], sizeof r->number[2], "%.2f", price);
    snprintf(r->number[3], sizeof r->number[3], "%.3f", score);
    snprintf(r->number[4], sizeof r->number[4], "%" PRId64, stamp);
}

static int WriteJson(uint64_t records, const char* path)
{
    FILE* out = fopen(path, "wb");
    if (!out)
        return 1;
    Record r;
    fputc('[', out);
    for (uint64_t i = 0; i < records; ++i) {
        MakeRecord(i, &r);
        fprintf(out, "%s{\"id\":%s,\"name\":\"%s\",\"city\":\"%s\",\"email\":\"%s\",\"status\":\"%s\","
                     "\"code\":\"%s\",\"qty\":%s,\"price\":%s,\"score\":%s,\"stamp\":%s}\n",
                i ? "," : "", r.number[0], r.text[0], r.text[1], r.text[2], r.text[3], r.text[4], r.number[1],
                r.number[2], r.number[3], r.number[4]);
    }
    fputs("]\n", out);
    return fclose(out) != 0;
}

static int WriteWorkbook(uint64_t records, const char* path)
{
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL, .use_zip64 = LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(path, &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "xlsx");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    /* The columns as Tabuloxcmd has them: the element number, then the members. */
    worksheet_write_string(sheet, 0, 0, "root", bold);
    for (int c = 0; c < kMembers; ++c)
        worksheet_write_string(sheet, 0, (lxw_col_t)(c + 1), kNames[c], bold);
    Record* pool = malloc(sizeof(Record) * kPool);
    if (!pool)
        return 1;
    for (uint64_t k = 0; k < kPool; ++k)
        MakeRecord(k, &pool[k]);
    for (uint64_t i = 0; i < records; ++i) {
        const Record* r = &pool[i % kPool];
        const lxw_row_t row = (lxw_row_t)(i + 1);
        worksheet_write_number(sheet, row, 0, (double)(i + 1), NULL);
        worksheet_write_number(sheet, row, 1, (double)(i + 1), NULL);
        for (int t = 0; t < 5; ++t)
            worksheet_write_string(sheet, row, (lxw_col_t)(2 + t), r->text[t], NULL);
        for (int n = 1; n < 4; ++n)
            worksheet_write_number(sheet, row, (lxw_col_t)(6 + n), r->value[n], NULL);
        worksheet_write_number(sheet, row, 10, (double)(1700000000 + i), NULL);
    }
    free(pool);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, (lxw_row_t)records, kMembers);
    worksheet_set_column(sheet, 0, kMembers, 12, NULL);
    return workbook_close(book) != LXW_NO_ERROR;
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "json") != 0 && strcmp(argv[1], "xlsx") != 0)) {
        fprintf(stderr, "usage: tabulox-xlsxfloor json|xlsx RECORDS OUT\n");
        return 2;
    }
    const uint64_t records = strtoull(argv[2], NULL, 10);
    return strcmp(argv[1], "json") == 0 ? WriteJson(records, argv[3]) : WriteWorkbook(records, argv[3]);
}
