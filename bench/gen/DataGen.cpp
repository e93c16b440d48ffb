#include "DataGen.h"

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
const std::string_view kCountries[] = {"GB", "CH", "BR", "PL", "JP", "IS", "US", "CA", "DK", "ZA"};
const std::string_view kStatus[] = {"pending", "paid", "shipped", "delivered", "returned"};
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

}  // namespace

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
                                    {"wrapped", Shape::Wrapped}};
    for (const Entry& e : kShapes) {
        if (e.name == name) {
            shape = e.shape;
            return true;
        }
    }
    return false;
}

DataGen::Counts DataGen::Write(Shape shape, uint64_t targetBytes, JsonOut& out)
{
    Counts counts;
    switch (shape) {
    case Shape::Records:
        counts = Array(out, targetBytes, &DataGen::Record);
        break;
    case Shape::Orders:
        counts = Array(out, targetBytes, &DataGen::Order);
        break;
    case Shape::JsonLines:
        while (out.Size() < targetBytes) {
            counts.rows += Record(out, ++counts.elements);
            out.Char('\n');
        }
        break;
    case Shape::Geo:
        out.Raw("{\"type\":\"FeatureCollection\",\"name\":\"bench parcels\",\"features\":");
        counts = Array(out, targetBytes, &DataGen::Feature);
        out.Raw("}\n");
        break;
    case Shape::Wrapped:
        out.Raw("{\"source\":\"shop.example\",\"exported\":");
        Date(out, true);
        out.Raw(",\"version\":3,\"license\":\"CC BY 4.0, see site\","
                "\"schema\":{\"name\":\"records\",\"fields\":12},\"data\":");
        counts = Array(out, targetBytes, &DataGen::Record);
        out.Raw("}\n");
        break;
    }
    return counts;
}

DataGen::Counts DataGen::Array(JsonOut& out, uint64_t targetBytes,
                               uint64_t (DataGen::*element)(JsonOut&, uint64_t))
{
    Counts counts;
    out.Raw("[\n");
    do {
        if (counts.elements)
            out.Raw(",\n");
        counts.rows += (this->*element)(out, ++counts.elements);
    } while (out.Size() < targetBytes);
    out.Raw("\n]\n");
    return counts;
}

uint64_t DataGen::Record(JsonOut& out, uint64_t id)
{
    out.Raw("{\"id\":");
    out.Int(static_cast<int64_t>(id));
    out.Raw(",");
    Person(out);
    out.Raw(",\"age\":");
    out.Int(m_rng.Range(18, 90));
    out.Raw(",\"score\":");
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
