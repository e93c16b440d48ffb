/*
 * Writes made-up JSON of a chosen shape and size for benchmarks, and counts what it wrote as
 * elements and rows. Write is the way in: it sends any text that surrounds the data and hands
 * Array or Lines a member function for one element, which they call with ids counting from 1 until
 * the output reaches the target size. Such a function draws its values from m_rng, writes one
 * element and returns the rows that element adds. The wide and sparse shapes share the key list in
 * m_keys, which Write fills first; the repeated-document shape needs SetDocument called before
 * Write.
 */
#include "DataGen.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

const std::string_view kFirstNames[] = {
    "Ada", "Grace", "Linus", "José", "Zoë", "Łukasz", "Søren", "Ngozi", "Mei", "Dmitri",
    "Amélie", "Øyvind", "Yuki", "Ravi", "Fatima", "Björn", "Chloé", "Omar", "Ines", "Kai"};
const std::string_view kLastNames[] = {
    "Lovelace", "Hopper", "O'Neil", "García", "Müller", "Nowak", "Kierkegaard", "Okafor",
    "Chen", "Ivanov", "Dubois", "Håland", "Tanaka", "Patel", "Haddad", "Borg", "Smith"};
const std::string_view kCities[] = {
    "London", "Zürich", "São Paulo", "Kraków", "東京", "Reykjavík", "New York, NY",
    "Montréal", "Århus", "Cape Town", "Москва", "Lagos", "Berlin", "Springfield"};
// Drawn apart from the city, so an address can pair any city with any country. Feature also uses
// these codes as its zone.
const std::string_view kCountries[] = {"GB", "CH", "BR", "PL", "JP", "IS", "US", "CA", "DK", "ZA"};
const std::string_view kStatus[] = {"pending", "paid", "shipped", "delivered", "returned"};
// Plain text with bare quotes in it, so it has to go through out.Str; out.Raw would let a quote
// end the JSON string early.
const std::string_view kProducts[] = {
    "Notes on the \"Analytical Engine\"", "Fountain pen, black", "Café crème, 1 kg",
    "USB-C cable 2 m", "Notebook A5, dotted", "Tea \"Earl Grey\", loose", "Desk lamp",
    "Crème brûlée set", "Sticker pack (10)", "Rucksack, 20 l, grün"};
// Note fragments, already in escaped JSON form: commas, quotes, escapes,
// line breaks and text outside ASCII.
const std::string_view kNoteParts[] = {
    "hello, world", "she said \\\"hi\\\"", "caf\\u00e9 au lait", "naïve façade",
    "line one\\nline two", "50% off, today only", "a \\\\ backslash", "😀 great",
    "tab\\there", "plain words", "Grüße aus Köln", "<b>bold</b> claim", "x=1; y=2",
    "über, unter", "the end."};

const std::string_view kLandKinds[] = {"parcel", "lake", "forest", "park", "field", "island", "quarry", "wetland"};
const std::string_view kRegions[] = {"North", "South-East", "Île-de-France", "Baden-Württemberg", "Mazowieckie",
                                     "Kantō", "Ontario", "Western Cape", "Hovedstaden", "Suðurland"};
// Words for member names and short string values.
const std::string_view kWords[] = {
    "color", "size", "weight", "brand", "model", "origin", "material", "rating", "stock", "vendor",
    "region", "channel", "segment", "tier", "batch", "grade", "season", "style", "finish", "warranty",
    "voltage", "capacity", "speed", "format", "license"};
// Repeats are weights: with an even pick, 3 of 7 events are INFO, 2 DEBUG, 1 WARN and 1 ERROR.
// LogEvent compares the picked text with "ERROR" and "WARN", so a renamed level must be changed
// there too.
const std::string_view kLevels[] = {"INFO", "INFO", "INFO", "DEBUG", "DEBUG", "WARN", "ERROR"};
const std::string_view kLoggers[] = {
    "com.example.shop.api.OrderController", "com.example.shop.payment.CardGateway",
    "com.example.shop.search.IndexWorker", "org.example.http.server.RequestLog",
    "com.example.shop.auth.SessionFilter", "com.example.shop.stock.ReservationService"};
// Weighted by repetition like the levels: GET fills 3 of the 7 places.
const std::string_view kMethods[] = {"GET", "GET", "GET", "POST", "PUT", "DELETE", "PATCH"};
const std::string_view kResources[] = {"orders", "customers", "products", "carts", "payments", "search"};
const std::string_view kLocales[] = {"en-GB", "de-DE", "fr-FR", "ja-JP", "pt-BR", "pl-PL", "is-IS"};
// Log message fragments in escaped JSON form: quotes, backslashes, \n, \t,
// \u escapes (one a surrogate pair), raw text outside ASCII.
const std::string_view kLogParts[] = {
    "User \\\"alice\\\" logged in from 203.0.113.7", "payment declined: card ending 4242, reason=\\\"insufficient funds\\\"",
    "retrying request (attempt 3/5) after 250 ms", "config loaded from C:\\\\ProgramData\\\\Shop\\\\config.yaml",
    "Caf\\u00e9 order queued for M\\u00fcller", "r\\u00e9sum\\u00e9 upload finished: 2.4 MB in 1.2 s",
    "unexpected token '}' at line 12, column 4:\\n    }\\n    ^", "query took 1532 ms:\\n\\tSELECT * FROM orders\\n\\tWHERE status = 'open'",
    "東京 warehouse stock low: 3 items left", "Grüße aus Köln — delivery delayed", "emoji in subject: 😀🚀",
    "\\ud83d\\ude00 reaction added", "header X-Request-Id: 8c1f\\t(trace on)", "job finished\\r\\nexit code 0",
    "template \\\"{{name}}\\\" rendered, 4 KB", "cache miss for key product:8812:\\u00fcbersicht",
    "slow consumer on topic \\u201corders\\u201d, lag 1200", "naïve façade check passed", "a \\\\ backslash stays"};
// Each frame stops after the colon before its line number; StackTrace adds the number and the
// closing parenthesis. A new entry has to end the same way.
const std::string_view kFrames[] = {
    "com.example.shop.api.OrderController.place(OrderController.java:", "com.example.shop.payment.CardGateway.charge(CardGateway.java:",
    "org.example.http.server.Dispatcher.handle(Dispatcher.java:", "java.base/java.util.concurrent.ThreadPoolExecutor.runWorker(ThreadPoolExecutor.java:",
    "com.example.shop.stock.ReservationService.reserve(ReservationService.java:", "java.base/java.lang.Thread.run(Thread.java:"};
const std::string_view kExceptions[] = {
    "java.lang.IllegalStateException", "java.util.concurrent.TimeoutException", "com.example.shop.payment.DeclinedException",
    "java.sql.SQLTransientConnectionException", "java.lang.NullPointerException"};
const std::string_view kAgents[] = {
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1",
    "curl/8.5.0", "okhttp/4.12.0", "python-requests/2.31.0"};

}  // namespace

// Looks for an exact, case-sensitive match. On an unknown name it returns false and leaves shape
// as the caller had it. A new shape needs an entry here and a case in Write, whose switch has no
// default and would write nothing for it.
bool DataGen::ParseShape(std::string_view name, Shape& shape)
{
    struct Entry {
        std::string_view name;
        Shape shape;
    };
    static const Entry kShapes[] = {{"records", Shape::Records},
                                    {"orders", Shape::Orders},
                                    {"jsonl", Shape::JsonLines},
                                    {"geo", Shape::Geo},
                                    {"wrapped", Shape::Wrapped},
                                    {"numeric", Shape::Numeric},
                                    {"geojson", Shape::GeoJson},
                                    {"wide", Shape::Wide},
                                    {"sparse", Shape::Sparse},
                                    {"logs", Shape::Logs},
                                    {"api", Shape::Api},
                                    {"telemetry", Shape::Telemetry},
                                    {"arraylines", Shape::ArrayLines},
                                    {"tracks", Shape::Tracks},
                                    {"lines", Shape::Lines}};
    for (const Entry& e : kShapes) {
        if (e.name == name) {
            shape = e.shape;
            return true;
        }
    }
    return false;
}

// Stores what Document repeats for Shape::Lines. The text is compacted once here so that each copy
// fits on one line. rowsPerCopy is taken as given and returned for every copy, so the row total is
// only as right as the caller's number.
void DataGen::SetDocument(std::string_view text, uint64_t rowsPerCopy)
{
    m_document = Compact(text);
    m_documentRows = rowsPerCopy;
}

namespace {

// Whether each character of JSON text stands outside its strings.
class OutsideStrings {
public:
    // Carries state from one character to the next, so it must be called exactly once for each
    // character, in order. Both quotes of a string count as inside. In "a\" b" the backslash sets
    // m_escaped, the quote after it is passed over, and the space still counts as part of the
    // string.
    bool operator()(char c)
    {
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            return false;
        }
        m_inString = c == '"';
        return !m_inString;
    }

private:
    bool m_inString = false;
    // Set for the one character after a backslash. A second backslash clears it instead of setting
    // it again, so in "\\" the last quote does end the string.
    bool m_escaped = false;
};

}  // namespace

// Drops spaces, tabs and line breaks between tokens and keeps those inside strings. The text
// should be a single JSON value: two bare numbers such as 1 2 would run together as 12.
std::string DataGen::Compact(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    OutsideStrings outside;
    for (char c : text) {
        // outside(c) has to stay on the left of &&: it must see every character to keep track of
        // the strings, and the short circuit would skip it if the whitespace test came first.
        if (outside(c) && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
            continue;
        compact += c;
    }
    return compact;
}

// Adds one space after each comma and colon outside strings: {"a":1,"b":2} becomes {"a": 1, "b":
// 2}. Whitespace already there is kept, so text that is spaced before the call gets double spaces;
// compact text is the input it suits.
std::string DataGen::Spaced(std::string_view text)
{
    std::string spaced;
    // The extra eighth is only a guess at the spaces to come; the string still grows if there are
    // more.
    spaced.reserve(text.size() + text.size() / 8);
    OutsideStrings outside;
    for (char c : text) {
        spaced += c;
        // As in Compact, the stateful call comes first so that no character escapes it.
        if (outside(c) && (c == ',' || c == ':'))
            spaced += ' ';
    }
    return spaced;
}

// The size compared with targetBytes is that of the whole output, so a prefix sent here counts
// towards it, and so does anything already in out. The result runs past the target by up to the
// rest of one element and the closing text.
DataGen::Counts DataGen::Write(Shape shape, uint64_t targetBytes, JsonOut& out)
{
    Counts counts;
    // Kept as a member because the element functions receive only the output and an id;
    // SparseRecord needs the target to know how far along the file is.
    m_target = targetBytes;
    switch (shape) {
    case Shape::Records:
        counts = Array(out, targetBytes, &DataGen::Record);
        break;
    case Shape::Orders:
        counts = Array(out, targetBytes, &DataGen::Order);
        break;
    case Shape::JsonLines:
        counts = Lines(out, targetBytes, &DataGen::Record);
        break;
    case Shape::Geo:
        // The member name is left open here; Array supplies the whole value with its brackets, and
        // the brace after it closes the outer object.
        out.Raw("{\"type\":\"FeatureCollection\",\"name\":\"bench parcels\",\"features\":");
        counts = Array(out, targetBytes, &DataGen::Feature);
        out.Raw("}\n");
        break;
    case Shape::Wrapped:
        out.Raw("{\"source\":\"shop.example\",\"exported\":");
        Date(out, true);
        // The fields value of 12 matches the members Record writes, from id to ratio. Keep the two
        // in step when Record gains or loses one.
        out.Raw(",\"version\":3,\"license\":\"CC BY 4.0, see site\","
                "\"schema\":{\"name\":\"records\",\"fields\":12},\"data\":");
        counts = Array(out, targetBytes, &DataGen::Record);
        out.Raw("}\n");
        break;
    case Shape::Numeric:
        counts = Array(out, targetBytes, &DataGen::Reading);
        break;
    case Shape::GeoJson:
        out.Raw("{\"type\":\"FeatureCollection\",\"name\":\"bench land parcels\",\"crs\":{\"type\":\"name\","
                "\"properties\":{\"name\":\"urn:ogc:def:crs:OGC:1.3:CRS84\"}},\"features\":");
        counts = Array(out, targetBytes, &DataGen::GeoFeature);
        out.Raw("}\n");
        break;
    case Shape::Wide:
        // The keys must exist before the first record: WideRecord writes one column per entry of
        // m_keys, and an empty list would leave records with just an id.
        MakeKeys(kWideColumns);
        counts = Array(out, targetBytes, &DataGen::WideRecord);
        break;
    case Shape::Sparse:
        // SparseRecord indexes m_keys up to kSparseKeys without a check, so the list has to be
        // built to that full length first.
        MakeKeys(kSparseKeys);
        counts = Array(out, targetBytes, &DataGen::SparseRecord);
        break;
    case Shape::Logs:
        counts = Lines(out, targetBytes, &DataGen::LogEvent);
        break;
    case Shape::Api:
        // A page of an API's answer: the records, then what the page is.
        out.Raw("{\"data\":");
        counts = Array(out, targetBytes, &DataGen::Ticket);
        out.Raw(",\"meta\":{\"page\":1,\"per_page\":");
        // The page size is known only once Array has returned, which is why meta follows the data.
        // With 500 tickets written, per_page is 500 and the total below it 1500, as if this were
        // the first of three pages.
        out.Int(static_cast<int64_t>(counts.elements));
        out.Raw(",\"next\":\"https://api.example.com/v2/tickets?page=2\"},\"total\":");
        out.Int(static_cast<int64_t>(counts.elements * 3));
        out.Raw("}\n");
        break;
    case Shape::Telemetry:
        counts = Array(out, targetBytes, &DataGen::Telemetry);
        break;
    case Shape::ArrayLines:
        // A table exported as arrays: the names, then one array of values a line.
        out.Raw("[\"sku\",\"warehouse\",\"on_hand\",\"reorder_at\",\"unit_cost\",\"discontinued\","
                "\"counted\",\"bin\",\"supplier_id\"]\n");
        counts = Lines(out, targetBytes, &DataGen::StockLine);
        // The line of names was written outside Lines, so it is added by hand: one element, and
        // nine rows for its nine names, the same count StockLine returns for a line of values.
        counts.elements += 1;
        counts.rows += 9;
        break;
    case Shape::Tracks:
        counts = Lines(out, targetBytes, &DataGen::TrackDocument);
        break;
    case Shape::Lines:
        counts = Lines(out, targetBytes, &DataGen::Document);
        break;
    }
    return counts;
}

// Writes a JSON array with one element per line. The size is tested after each element, so there
// is always at least one, even with a target of 0, and the output stays a non-empty array.
DataGen::Counts DataGen::Array(JsonOut& out, uint64_t targetBytes,
                               uint64_t (DataGen::*element)(JsonOut&, uint64_t))
{
    Counts counts;
    out.Raw("[\n");
    do {
        if (counts.elements)
            out.Raw(",\n");
        // The count is raised before the call, so the first element gets id 1, and the comma test
        // above sees 0 only ahead of the first element.
        counts.rows += (this->*element)(out, ++counts.elements);
    } while (out.Size() < targetBytes);
    out.Raw("\n]\n");
    return counts;
}

// Writes one JSON value per line with no brackets or commas. Unlike Array it tests the size first,
// so it writes no line at all when the output has already reached the target.
DataGen::Counts DataGen::Lines(JsonOut& out, uint64_t targetBytes,
                               uint64_t (DataGen::*element)(JsonOut&, uint64_t))
{
    Counts counts;
    while (out.Size() < targetBytes) {
        counts.rows += (this->*element)(out, ++counts.elements);
        out.Char('\n');
    }
    return counts;
}

// Ignores its id: every line is the same copy. The parameter is there to fit the signature Array
// and Lines call through.
uint64_t DataGen::Document(JsonOut& out, uint64_t)
{
    out.Raw(m_document);
    return m_documentRows;
}

// A flat object of scalars, hence one row. The int64_t casts on ids here and elsewhere only match
// what out.Int is given; ids start at 1 and count up.
uint64_t DataGen::Record(JsonOut& out, uint64_t id)
{
    out.Raw("{\"id\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",");
    Person(out);
    out.Raw(",\"age\":");
    out.Int(m_rng.Range(18, 90));
    out.Raw(",\"score\":");
    // Fixed takes a whole number and the count of its decimals, which keeps floating point out of
    // it: 12345 with 2 decimals stands for 123.45, so this range covers 0.00 to 1000.00.
    out.Fixed(m_rng.Range(0, 100000), 2);
    out.Raw(",\"balance\":");
    out.Fixed(m_rng.Range(-500000, 5000000), 2);
    out.Raw(",\"active\":");
    out.Bool(m_rng.Chance(70));
    out.Raw(",\"manager\":");
    if (m_rng.Chance(30))
        out.Int(m_rng.Range(1, 5000));
    else
        out.Null();
    out.Raw(",\"note\":");
    Note(out);
    out.Raw(",\"city\":");
    out.Str(m_rng.Pick(kCities));
    out.Raw(",\"created\":");
    Date(out, true);
    out.Raw(",\"ratio\":");
    out.Fixed(m_rng.Range(0, 1000), 3);
    out.Raw("}");
    return 1;
}

// An order with a nested customer and address and an array of items. It counts as one row per
// item, so an order with three items returns 3; there is at least one item, so no order counts for
// nothing.
uint64_t DataGen::Order(JsonOut& out, uint64_t id)
{
    out.Raw("{\"id\":");
    out.Int(static_cast<int64_t>(100000 + id));
    out.Raw(",\"date\":");
    Date(out, false);
    out.Raw(",\"status\":");
    out.Str(m_rng.Pick(kStatus));
    out.Raw(",\"paid\":");
    out.Bool(m_rng.Chance(80));
    out.Raw(",\"total\":");
    out.Fixed(m_rng.Range(100, 99999), 2);
    out.Raw(",\"note\":");
    Note(out);
    out.Raw(",\"customer\":{\"id\":");
    out.Int(m_rng.Range(1, 999999));
    out.Raw(",");
    Person(out);
    out.Raw(",\"address\":{\"street\":");
    std::string street = std::to_string(m_rng.Range(1, 250)) + " Main St, Apt " +
                         std::to_string(m_rng.Range(1, 40));
    out.Str(street);
    out.Raw(",\"city\":");
    out.Str(m_rng.Pick(kCities));
    out.Raw(",\"zip\":");
    out.Str(std::to_string(m_rng.Range(10000, 99999)));
    out.Raw(",\"country\":");
    out.Str(m_rng.Pick(kCountries));
    // Closes the address and then the customer, so items is a member of the order itself.
    out.Raw("}},\"items\":[");
    int64_t items = m_rng.Range(1, 5);
    for (int64_t i = 0; i < items; ++i) {
        if (i)
            out.Char(',');
        out.Raw("{\"sku\":");
        out.Str("SKU-" + std::to_string(m_rng.Range(1000, 9999)));
        out.Raw(",\"title\":");
        out.Str(m_rng.Pick(kProducts));
        out.Raw(",\"qty\":");
        out.Int(m_rng.Range(1, 12));
        out.Raw(",\"price\":");
        out.Fixed(m_rng.Range(99, 25000), 2);
        out.Raw("}");
    }
    out.Raw("]}");
    return static_cast<uint64_t>(items);
}

// A polygon feature with coordinates in millionths of a degree, written with 6 decimals: -12345678
// stands for -12.345678. Points lie within 50000 millionths, or 0.05 degrees, of the centre.
uint64_t DataGen::Feature(JsonOut& out, uint64_t id)
{
    out.Raw("{\"type\":\"Feature\",\"id\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",\"properties\":{\"name\":");
    out.Str(std::string(m_rng.Pick(kCities)) + " parcel " + std::to_string(id));
    out.Raw(",\"population\":");
    out.Int(m_rng.Range(0, 2000000));
    out.Raw(",\"area_km2\":");
    out.Fixed(m_rng.Range(1, 9999999), 3);
    out.Raw(",\"protected\":");
    out.Bool(m_rng.Chance(10));
    out.Raw(",\"zone\":");
    out.Str(m_rng.Pick(kCountries));
    out.Raw(",\"owner\":");
    if (m_rng.Chance(50))
        out.Null();
    else
        out.Str(std::string(m_rng.Pick(kLastNames)));
    out.Raw(",\"surveyed\":");
    Date(out, false);
    out.Raw(",\"elevation\":");
    out.Fixed(m_rng.Range(-4000, 880000), 1);
    out.Raw("},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[");
    uint64_t rows = 0;
    int64_t rings = m_rng.Range(1, 2);
    int64_t x0 = m_rng.Range(-179000000, 179000000), y0 = m_rng.Range(-89000000, 89000000);
    for (int64_t r = 0; r < rings; ++r) {
        // The comma and the opening bracket go out together, so only the first ring lacks the
        // comma; the points below use the same pattern.
        out.Raw(r ? ",[" : "[");
        int64_t points = m_rng.Range(4, 24);
        for (int64_t p = 0; p < points; ++p) {
            // The ring closes on its first point, as polygons do.
            bool last = p == points - 1;
            int64_t x = last ? x0 : x0 + m_rng.Range(-50000, 50000);
            int64_t y = last ? y0 : y0 + m_rng.Range(-50000, 50000);
            out.Raw(p ? ",[" : "[");
            out.Fixed(x, 6);
            out.Char(',');
            out.Fixed(y, 6);
            out.Char(']');
            rows += 2;  // every coordinate is an element of its own
        }
        out.Char(']');
    }
    out.Raw("]}}");
    return rows;
}

// A ticket as an API writes it: members in a fixed order, the optional
// ones left out when they have no value, the author an object.
uint64_t DataGen::Ticket(JsonOut& out, uint64_t id)
{
    out.Raw("{\"id\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",\"created\":");
    Date(out, true);
    out.Raw(",\"status\":");
    out.Str(m_rng.Pick(kStatus));
    out.Raw(",\"title\":");
    Note(out);
    if (m_rng.Chance(40)) {
        out.Raw(",\"priority\":");
        out.Int(m_rng.Range(1, 5));
    }
    if (m_rng.Chance(25)) {
        out.Raw(",\"due\":");
        Date(out, false);
    }
    if (m_rng.Chance(30)) {
        out.Raw(",\"assignee\":");
        out.Int(m_rng.Range(1, 500));
    }
    out.Raw(",\"votes\":");
    out.Int(m_rng.Range(0, 300));
    if (m_rng.Chance(15)) {
        out.Raw(",\"closed\":");
        Date(out, true);
    }
    out.Raw(",\"author\":{\"id\":");
    out.Int(m_rng.Range(1, 100000));
    out.Raw(",");
    Person(out);
    out.Raw("}}");
    return 1;
}

// Writes the name and email members alone, with no braces and no comma before or after. The caller
// must already be inside an object and must write the comma if another member comes first.
void DataGen::Person(JsonOut& out)
{
    std::string_view first = m_rng.Pick(kFirstNames);
    std::string_view last = m_rng.Pick(kLastNames);
    std::string name(first);
    name += ' ';
    name += last;
    out.Raw("\"name\":");
    out.Str(name);
    out.Raw(",\"email\":");
    out.Str("user" + std::to_string(m_rng.Range(1, 9999999)) + "@example.com");
}

// Joins one to three fragments into one string. The quotes are written by hand and the fragments
// go through Raw because they are escaped already; Str would be given backslashes that are part of
// the JSON.
void DataGen::Note(JsonOut& out)
{
    out.Char('"');
    int64_t parts = m_rng.Range(1, 3);
    for (int64_t i = 0; i < parts; ++i) {
        if (i)
            out.Raw(", ");
        out.Raw(m_rng.Pick(kNoteParts));
    }
    out.Char('"');
}

void DataGen::Date(JsonOut& out, bool withTime)
{
    // The opening quote goes out with the date and the closing one at the end of the function, so
    // the time can be added between them: "2024-03-07" or "2024-03-07T09:05:00Z". Days stop at 28,
    // so every month and year gives a real date.
    char text[32];
    int n = std::snprintf(text, sizeof text, "\"%04d-%02d-%02d", static_cast<int>(m_rng.Range(2019, 2026)),
                          static_cast<int>(m_rng.Range(1, 12)), static_cast<int>(m_rng.Range(1, 28)));
    out.Raw(std::string_view(text, static_cast<size_t>(n)));
    if (withTime) {
        n = std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(m_rng.Range(0, 23)),
                          static_cast<int>(m_rng.Range(0, 59)), static_cast<int>(m_rng.Range(0, 59)));
        out.Raw(std::string_view(text, static_cast<size_t>(n)));
    }
    out.Char('"');
}

uint64_t DataGen::Reading(JsonOut& out, uint64_t id)
{
    // A weather station's reading as computed data prints it: every value a
    // double with all its digits, most as "%.17g", some in their shortest form.
    double temperature = -30 + 70 * m_rng.Unit();
    double humidity = 100 * m_rng.Unit();
    out.Raw("{\"t\":");
    // One reading a minute by id, plus a random part of a second that gives the time its decimals.
    out.Double(1.7e9 + 60.0 * static_cast<double>(id) + m_rng.Unit());
    out.Raw(",\"lat\":");
    out.Double(-60 + 135 * m_rng.Unit());
    out.Raw(",\"lon\":");
    out.Double(-180 + 360 * m_rng.Unit());
    out.Raw(",\"elevation\":");
    // The product of two draws leans towards 0, so low elevations are more common than high ones.
    // Wind speed is made the same way.
    out.Double(3000 * m_rng.Unit() * m_rng.Unit());
    out.Raw(",\"temperature\":");
    out.Double(temperature);
    out.Raw(",\"dew_point\":");
    // A rule-of-thumb dew point: at 20 degrees and 50 percent humidity it is 20 - 50 / 5 = 10. It
    // equals the temperature at 100 percent and is never above it.
    out.ShortestDouble(temperature - (100 - humidity) / 5);
    out.Raw(",\"pressure\":");
    out.Double(950 + 100 * m_rng.Unit());
    out.Raw(",\"humidity\":");
    out.Double(humidity);
    out.Raw(",\"wind_speed\":");
    out.Double(25 * m_rng.Unit() * m_rng.Unit());
    out.Raw(",\"wind_dir\":");
    out.ShortestDouble(360 * m_rng.Unit());
    out.Raw(",\"visibility\":");
    out.Double(10000 * m_rng.Unit());
    out.Raw(",\"samples\":[");
    int64_t samples = m_rng.Range(2, 6);
    for (int64_t i = 0; i < samples; ++i) {
        if (i)
            out.Char(',');
        out.ShortestDouble(temperature + m_rng.Unit() - 0.5);
    }
    out.Raw("]}");
    return static_cast<uint64_t>(samples);  // one row per sample
}

uint64_t DataGen::Telemetry(JsonOut& out, uint64_t id)
{
    // A drone's flight log as a script exports it (JavaScript's or Python's
    // shortest digits): every value a double computed from others, the wind
    // a pair.
    const double time = 1.75e9 + 0.2 * static_cast<double>(id) + 0.01 * m_rng.Unit();
    const double airspeed = 4 + 18 * m_rng.Unit();
    const double heading = 360 * m_rng.Unit();
    out.Raw("{\"time_s\":");
    out.ShortestDouble(time);
    out.Raw(",\"altitude_m\":");
    // A slow climb and descent between about 40 and 200 metres. One full wave takes 2 * pi * 97,
    // or about 609 seconds, which is some 3047 records at 0.2 seconds each.
    out.ShortestDouble(120 + 80 * std::sin(time / 97.0) + m_rng.Unit());
    out.Raw(",\"airspeed_mps\":");
    out.ShortestDouble(airspeed);
    out.Raw(",\"heading_deg\":");
    out.ShortestDouble(heading);
    out.Raw(",\"pitch_deg\":");
    out.ShortestDouble(-15 + 30 * m_rng.Unit());
    out.Raw(",\"roll_deg\":");
    out.ShortestDouble(-25 + 50 * m_rng.Unit());
    out.Raw(",\"battery_v\":");
    out.ShortestDouble(22.2 + 3 * m_rng.Unit() * m_rng.Unit());
    out.Raw(",\"current_a\":");
    out.ShortestDouble(airspeed * (0.8 + 0.4 * m_rng.Unit()));
    out.Raw(",\"throttle\":");
    out.ShortestDouble(m_rng.Unit());
    out.Raw(",\"wind\":[");
    const double wind = 9 * m_rng.Unit();
    // Dividing by 57.29577951308232, which is 180 / pi, turns degrees into the radians cos and sin
    // take. The pair is a vector of length wind along the heading: at 90 degrees nearly all of it
    // is in the second number.
    out.ShortestDouble(wind * std::cos(heading / 57.29577951308232));
    out.Char(',');
    out.ShortestDouble(wind * std::sin(heading / 57.29577951308232));
    out.Raw("]}");
    return 2;  // one row per wind component
}

// Writes the nine values in the order of the names Write puts on the first line. Adding or moving
// one means changing that line, the value returned here and the 9 Write adds for the names.
uint64_t DataGen::StockLine(JsonOut& out, uint64_t id)
{
    // A stock list line: codes, counts, a price, a flag, a date, a bin that
    // may be missing, a supplier.
    char sku[24];
    // The remainder keeps the number at six digits, from 100000 to 999999: id 1 gives SKU-100001
    // and id 900000 gives SKU-100000. Codes repeat after 900000 lines.
    std::snprintf(sku, sizeof sku, "SKU-%06" PRIu64, 100000 + id % 900000);
    out.Raw("[");
    out.Str(sku);
    out.Raw(",");
    out.Str(m_rng.Pick(kCities));
    out.Raw(",");
    out.Int(m_rng.Range(0, 5000));
    out.Raw(",");
    out.Int(m_rng.Range(10, 200));
    out.Raw(",");
    out.Fixed(m_rng.Range(5, 250000), 2);
    out.Raw(",");
    out.Bool(m_rng.Chance(4));
    out.Raw(",");
    Date(out, false);
    out.Raw(",");
    if (m_rng.Chance(15)) {
        out.Null();
    } else {
        char bin[16];
        // Gives a letter from A to L, a two-digit number and a single digit, such as C07-4, which
        // fits the buffer with room to spare.
        std::snprintf(bin, sizeof bin, "%c%02d-%d", static_cast<char>('A' + m_rng.Range(0, 11)),
                      static_cast<int>(m_rng.Range(1, 40)), static_cast<int>(m_rng.Range(1, 6)));
        out.Str(bin);
    }
    out.Raw(",");
    out.Int(m_rng.Range(1000, 1999));
    out.Raw("]");
    return 9;  // every element a row
}

// Rows are the sum over the document's tracks. Lines looks at the target only between documents,
// so this shape can pass it by almost a whole document.
uint64_t DataGen::TrackDocument(JsonOut& out, uint64_t id)
{
    // One export of GPS tracks a line: a FeatureCollection of a few MB.
    out.Raw("{\"type\":\"FeatureCollection\",\"name\":\"fleet export ");
    out.Int(static_cast<int64_t>(id));
    out.Raw("\",\"features\":[");
    // Measured from where this document's features start, not from the start of the file, so each
    // line grows to about the same size wherever it stands.
    const uint64_t end = out.Size() + kTrackDocument;
    uint64_t rows = 0;
    // The last track is finished even when it crosses the end, so the JSON stays whole. Trip
    // numbers start again at 1 in each document.
    for (uint64_t track = 1; out.Size() < end; ++track) {
        if (track > 1)
            out.Char(',');
        rows += Track(out, track);
    }
    out.Raw("]}");
    return rows;
}

uint64_t DataGen::Track(JsonOut& out, uint64_t id)
{
    out.Raw("{\"type\":\"Feature\",\"properties\":{\"vehicle\":");
    out.Str("truck " + std::to_string(m_rng.Range(1, 400)));
    out.Raw(",\"trip\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",\"started\":");
    Date(out, true);
    out.Raw(",\"distance_km\":");
    out.ShortestDouble(200 * m_rng.Unit() * m_rng.Unit());
    out.Raw("},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[");
    // A track of 50 to 400 points, each [longitude, latitude, elevation]
    // as a program computed them.
    const int64_t points = m_rng.Range(50, 400);
    // The starting point is far enough from the poles and the 180 degree line that the walk below
    // cannot reach them: 400 steps of at most 0.0014 degrees come to 0.56.
    double lon = -10 + 40 * m_rng.Unit(), lat = 36 + 22 * m_rng.Unit(), ele = 50 + 900 * m_rng.Unit();
    for (int64_t p = 0; p < points; ++p) {
        // Subtracting less than one half makes the walk drift: on average 0.002 * 0.2 = 0.0004
        // degrees east per point and 0.0002 north on the next line. The elevation subtracts
        // exactly one half and only wanders.
        lon += 0.002 * (m_rng.Unit() - 0.3);
        lat += 0.002 * (m_rng.Unit() - 0.4);
        ele += 4 * (m_rng.Unit() - 0.5);
        out.Raw(p ? ",[" : "[");
        out.ShortestDouble(lon);
        out.Char(',');
        out.ShortestDouble(lat);
        out.Char(',');
        out.ShortestDouble(ele);
        out.Char(']');
    }
    out.Raw("]}}");
    return static_cast<uint64_t>(3 * points);  // one row per coordinate number
}

uint64_t DataGen::GeoFeature(JsonOut& out, uint64_t id)
{
    out.Raw("{\"type\":\"Feature\",\"id\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",\"properties\":{\"name\":");
    out.Str(std::string(m_rng.Pick(kCities)) + " " + std::string(m_rng.Pick(kLandKinds)) + " " + std::to_string(id));
    out.Raw(",\"kind\":");
    // Drawn again, apart from the kind used in the name, so a feature named as a lake can have the
    // kind forest.
    out.Str(m_rng.Pick(kLandKinds));
    out.Raw(",\"population\":");
    out.Int(m_rng.Range(0, 2000000));
    out.Raw(",\"area_km2\":");
    out.ShortestDouble(500 * m_rng.Unit() * m_rng.Unit());
    out.Raw(",\"updated\":");
    Date(out, true);
    out.Raw(",\"source\":");
    if (m_rng.Chance(40))
        out.Null();
    else
        out.Str("survey " + std::to_string(m_rng.Range(1990, 2026)));
    out.Raw(",\"admin\":{\"country\":");
    out.Str(m_rng.Pick(kCountries));
    out.Raw(",\"region\":");
    out.Str(m_rng.Pick(kRegions));
    // Members after the nested object and before the geometry, so the
    // feature's rows are those of its coordinates alone.
    out.Raw("}},\"geometry\":{\"type\":");
    // Each feature has its own precision, as data merged from several
    // sources has: 6 to 15 decimals.
    int decimals = static_cast<int>(m_rng.Range(6, 15));
    // The bounds leave a margin: a polygon shifts by up to 0.2 degrees and a point by another
    // 0.05, so longitudes stay within 179.25 and latitudes within 85.25.
    int64_t x0 = m_rng.Range(-179000000, 179000000), y0 = m_rng.Range(-85000000, 85000000);
    uint64_t rows = 0;
    bool multi = m_rng.Chance(30);
    // A MultiPolygon has one more array level than a Polygon. Its outer bracket opens here and
    // closes after the loop; for a Polygon the bracket the loop writes is the coordinates array
    // itself.
    out.Raw(multi ? "\"MultiPolygon\",\"coordinates\":[" : "\"Polygon\",\"coordinates\":");
    int64_t polygons = multi ? m_rng.Range(2, 4) : 1;
    for (int64_t p = 0; p < polygons; ++p) {
        out.Raw(p ? ",[" : "[");
        int64_t x = x0 + m_rng.Range(-200000, 200000), y = y0 + m_rng.Range(-200000, 200000);
        int64_t rings = m_rng.Range(1, 3);  // the outline and its holes
        for (int64_t r = 0; r < rings; ++r) {
            if (r)
                out.Char(',');
            // All rings of a polygon share its centre, while the precision is shared by the whole
            // feature.
            rows += Ring(out, x, y, decimals);
        }
        out.Char(']');
    }
    out.Raw(multi ? "]}}" : "}}");
    return rows;  // every coordinate is an element of its own
}

// Writes one closed ring around x0, y0, given in millionths of a degree, and returns two rows for
// each point, the closing one included.
uint64_t DataGen::Ring(JsonOut& out, int64_t x0, int64_t y0, int decimals)
{
    int64_t points = m_rng.Range(5, 40);
    // The first point has to be remembered: Scaled appends random digits, so working it out again
    // for the end of the ring would give a different point.
    int64_t firstX = 0, firstY = 0;
    out.Char('[');
    for (int64_t p = 0; p < points; ++p) {
        int64_t x = firstX, y = firstY;
        // The ring closes on its first point, as polygons do.
        if (p == 0 || p < points - 1) {
            x = Scaled(x0 + m_rng.Range(-50000, 50000), decimals);
            y = Scaled(y0 + m_rng.Range(-50000, 50000), decimals);
        }
        if (p == 0) {
            firstX = x;
            firstY = y;
        }
        out.Raw(p ? ",[" : "[");
        out.Fixed(x, Decimals(x0, decimals));
        out.Char(',');
        out.Fixed(y, Decimals(y0, decimals));
        out.Char(']');
    }
    out.Char(']');
    return static_cast<uint64_t>(2 * points);
}

// Returns how many decimals a coordinate may have, given its whole degrees. 123456789 millionths
// is 123 degrees, three digits, which leaves 17 - 3 = 14: a wish for 15 is cut to 14, one for 8
// stays 8. Below one degree the leading 0 still counts as a digit.
int DataGen::Decimals(int64_t micro, int wanted)
{
    // No more than the 17 significant digits a double holds.
    int whole = 1;
    for (int64_t degrees = (micro < 0 ? -micro : micro) / 1000000; degrees >= 10; degrees /= 10)
        ++whole;
    return std::min(wanted, 17 - whole);
}

// Extends a value from 6 decimals to the wanted number by appending random digits. It never
// removes any, so wanted must be at least 6. The 17-digit limit from Decimals also keeps the
// result well inside int64_t.
int64_t DataGen::Scaled(int64_t micro, int wanted)
{
    int64_t value = micro;
    for (int i = 6; i < Decimals(micro, wanted); ++i)
        value = value * 10 + (value < 0 ? -1 : 1) * m_rng.Range(0, 9);
    return value;
}

// Builds distinct keys by going round the word list and numbering the rounds. With 25 words, key
// 30 is word 5 of round 1, "origin_1". Each is stored with its quotes and colon, ready for
// out.Raw. The old list is cleared, so Write can be called again with another shape.
void DataGen::MakeKeys(size_t count)
{
    m_keys.clear();
    constexpr size_t words = std::size(kWords);
    for (size_t i = 0; i < count; ++i) {
        std::string name(kWords[i % words]);
        name += '_';
        name += std::to_string(i / words);
        m_keys.push_back("\"" + name + "\":");
    }
}

uint64_t DataGen::WideRecord(JsonOut& out, uint64_t id)
{
    // An export of a wide table: the same members in the same order in every
    // record, each column of one kind of value, any of them null at times.
    out.Raw("{\"id\":");
    out.Int(static_cast<int64_t>(id));
    for (size_t column = 0; column < m_keys.size(); ++column) {
        out.Char(',');
        out.Raw(m_keys[column]);
        if (m_rng.Chance(3))
            out.Null();
        else
            WideValue(out, column);
    }
    out.Char('}');
    return 1;
}

// The column number alone picks the kind of value, so a column keeps its kind in every record. The
// word in its name does not tell the kind: color_0 is column 0 and holds words, color_1 is column
// 25 and holds large integers.
void DataGen::WideValue(JsonOut& out, size_t column)
{
    switch (column % 10) {
    case 0: out.Str(m_rng.Pick(kWords)); break;
    case 1: out.Int(m_rng.Range(0, 1000)); break;
    case 2: out.Fixed(m_rng.Range(0, 10000000), 2); break;
    case 3: out.Bool(m_rng.Chance(50)); break;
    case 4: Note(out); break;
    // Mostly too large for 32 bits, but below 2^53, so a double still holds each one exactly.
    case 5: out.Int(m_rng.Range(1000000000, 999999999999999)); break;
    case 6: out.Fixed(m_rng.Range(-5000000, 5000000), 4); break;
    case 7: Date(out, false); break;
    case 8:  // a column that is mostly empty
        // This comes on top of the 3 percent of nulls in WideRecord, so about 90.3 percent of the
        // column is null.
        if (m_rng.Chance(90))
            out.Null();
        else
            out.Int(m_rng.Range(1, 99));
        break;
    default: out.Str("AB-" + std::to_string(m_rng.Range(1000, 9999))); break;
    }
}

uint64_t DataGen::SparseRecord(JsonOut& out, uint64_t id)
{
    // Each record has a few of the keys, in the pool's order; the late keys
    // join the pool one by one over the second half of the file.
    uint64_t size = out.Size(), half = m_target / 2;
    // No late key joins before the halfway mark; from there the number grows in step with the
    // size. With a target of 1000 and 100 late keys, size 750 gives 250 * 101 / 501 = 50. The 1
    // added to the divisor keeps it above zero when the target is 0.
    size_t late = size <= half ? 0 : static_cast<size_t>((size - half) * (kLateKeys + 1) / (m_target - half + 1));
    // The cap matters when the output is already past the target, as for the one record Array
    // writes with a very small target; without it the index would run off the end of m_keys.
    size_t available = kSparseKeys - kLateKeys + std::min(late, kLateKeys);
    int64_t wanted = m_rng.Range(5, 40);
    out.Raw("{\"id\":");
    out.Int(static_cast<int64_t>(id));
    for (size_t key = 0; key < available; ++key) {
        // Each key is taken with a chance of wanted in available, so a record has about wanted
        // keys, not exactly that many, however large the pool has grown. With 20 wanted of 400,
        // each key has a 5 percent chance.
        if (m_rng.Range(0, static_cast<int64_t>(available) - 1) >= wanted)
            continue;
        out.Char(',');
        out.Raw(m_keys[key]);
        SparseValue(out, key);
    }
    out.Char('}');
    return 1;
}

// The kind depends on the key number alone, so a key never changes kind between records. As the 25
// words divide evenly by 5, every key built on the same word also shares its kind.
void DataGen::SparseValue(JsonOut& out, size_t key)
{
    switch (key % 5) {
    case 0: out.Str(m_rng.Pick(kWords)); break;
    case 1: out.Int(m_rng.Range(-1000, 100000)); break;
    case 2: out.Fixed(m_rng.Range(0, 1000000), 3); break;
    case 3: out.Bool(m_rng.Chance(50)); break;
    default: Note(out); break;
    }
}

uint64_t DataGen::LogEvent(JsonOut& out, uint64_t id)
{
    // Drawn once and kept, because the status and the error object further down both depend on it.
    std::string_view level = m_rng.Pick(kLevels);
    out.Raw("{\"ts\":");
    Date(out, true);
    out.Raw(",\"level\":");
    out.Str(level);
    out.Raw(",\"logger\":");
    out.Str(m_rng.Pick(kLoggers));
    out.Raw(",\"thread\":");
    out.Str("http-nio-8080-exec-" + std::to_string(m_rng.Range(1, 200)));
    out.Raw(",\"seq\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",\"msg\":");
    Sentence(out, kLogParts, m_rng.Range(2, 10));
    char trace[40];
    // Two numbers of 16 hex digits each, padded with zeros, make an id that is always 32
    // characters long.
    std::snprintf(trace, sizeof trace, "%016llx%016llx", static_cast<unsigned long long>(m_rng.Next()),
                  static_cast<unsigned long long>(m_rng.Next()));
    out.Raw(",\"trace_id\":");
    out.Str(trace);
    out.Raw(",\"http\":{\"method\":");
    out.Str(m_rng.Pick(kMethods));
    out.Raw(",\"url\":");
    Url(out);
    out.Raw(",\"status\":");
    // An ERROR event always has status 500; any other gets 200 nine times out of ten and otherwise
    // 404.
    out.Int(level == "ERROR" ? 500 : m_rng.Chance(90) ? 200 : 404);
    out.Raw(",\"duration_ms\":");
    out.Fixed(m_rng.Range(1, 5000000), 3);
    out.Raw(",\"client\":{\"ip\":");
    // The prefix belongs to a range reserved for documentation, so the address stands for no real
    // client.
    out.Str("203.0.113." + std::to_string(m_rng.Range(1, 254)));
    out.Raw(",\"agent\":");
    out.Str(m_rng.Pick(kAgents));
    out.Raw("}},\"user\":{\"id\":");
    out.Str("u-" + std::to_string(m_rng.Range(1, 999999)));
    out.Char(',');
    Person(out);
    out.Raw(",\"locale\":");
    out.Str(m_rng.Pick(kLocales));
    out.Char('}');
    // Every ERROR event and about half of the WARN events carry an error object; in the others the
    // member is missing, not null. With evenly picked levels that is about 3 events in 14.
    if (level == "ERROR" || (level == "WARN" && m_rng.Chance(50))) {
        out.Raw(",\"error\":{\"type\":");
        out.Str(m_rng.Pick(kExceptions));
        out.Raw(",\"message\":");
        Sentence(out, kLogParts, m_rng.Range(1, 3));
        out.Raw(",\"stack\":");
        StackTrace(out);
        out.Char('}');
    }
    out.Char('}');
    return 1;
}

// Joins escaped fragments into one string, so the list must already be in JSON form. N is deduced
// so that Pick gets the array itself.
template <size_t N>
void DataGen::Sentence(JsonOut& out, const std::string_view (&list)[N], int64_t parts)
{
    out.Char('"');
    for (int64_t i = 0; i < parts; ++i) {
        if (i)
            out.Raw(i % 3 ? "; " : "\\n");
        out.Raw(m_rng.Pick(list));
    }
    out.Char('"');
}

// Builds a Java-style trace as one JSON string, with line breaks and tabs in escaped form. The
// exception named here is drawn apart from the error's type in LogEvent, so the two can differ.
void DataGen::StackTrace(JsonOut& out)
{
    out.Char('"');
    out.Raw(m_rng.Pick(kExceptions));
    out.Raw(": order ");
    out.Int(m_rng.Range(1000, 99999));
    out.Raw(" failed");
    int64_t frames = m_rng.Range(5, 30);
    for (int64_t i = 0; i < frames; ++i) {
        // The cause is put in once, halfway down: with 5 frames it comes before the third. As
        // there are at least 5 frames, it never takes the place of the first.
        out.Raw(i == frames / 2 ? "\\nCaused by: java.io.IOException: Connection reset\\n\\tat " : "\\n\\tat ");
        out.Raw(m_rng.Pick(kFrames));
        out.Int(m_rng.Range(20, 900));
        out.Char(')');
    }
    out.Char('"');
}

void DataGen::Url(JsonOut& out)
{
    // Some writers escape every slash ("https:\/\/..."), most do not.
    std::string_view slash = m_rng.Chance(30) ? "\\/" : "/";
    std::string url = "https:";
    url += slash;
    url += slash;
    url += "shop.example.com";
    url += slash;
    url += "api";
    url += slash;
    url += "v2";
    url += slash;
    url += m_rng.Pick(kResources);
    url += slash;
    url += std::to_string(m_rng.Range(1, 9999999));
    url += "?q=caf%C3%A9%20cr%C3%A8me&sort=-date&page=" + std::to_string(m_rng.Range(1, 50));
    // The slashes may already be in escaped form, so the text goes to EscapedStr and not to Str.
    out.EscapedStr(url);
}
