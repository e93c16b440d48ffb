/*
 * Builds the XML parts of an Excel workbook as strings: content types, relationships, the workbook
 * itself, styles, theme, document properties, and what stands before and after a sheet's rows. No
 * state is kept between calls, so the parts agree only if the caller gives them the same sheets in
 * the same order: they refer to one another by sheet number, relationship id and style index.
 * SheetHead ends with the row data element open; the rows follow it, and SheetTail closes it.
 */
#include "WorkbookParts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// This and the next serve twice: as XML namespaces, and as the start of relationship types, to
// which "/worksheet" and the like are added.
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// The common start of content types; its final dot is part of it, so what is added begins without
// one.
constexpr std::string_view kOfficeDocument = "application/vnd.openxmlformats-officedocument.";

// Starts a whole part with the XML declaration. SheetTail does not use it, since its text
// continues the part SheetHead began.
std::string Part(std::string_view body)
{
    std::string part(kDeclaration);
    part.append(body);
    return part;
}

// Excel's width of a column `characters` wide, in its units (whole pixels
// of a font whose digits are 7 pixels wide, 5 pixels of padding).
double ColumnWidth(double characters)
{
    // A double, so that the division by it below keeps its fraction. For 10 characters: 70.5 is
    // cut to 70, and 5 of padding make 75 pixels; 75 / 7 * 256 is cut to 2742, and 2742 / 256
    // gives 10.7109375. The width must stay at about 255 characters or less, or the scaled value
    // no longer fits 16 bits.
    constexpr double kDigit = 7;
    constexpr int kPadding = 5;
    const int pixels = int(uint16_t(characters * kDigit + 0.5)) + kPadding;
    return double(uint16_t(pixels / kDigit * 256.0)) / 256.0;
}

std::string Number(double value)
{
    // Sixteen significant digits without trailing zeros: a width in 256ths, such as 10.7109375,
    // comes out exactly.
    char text[32];
    std::snprintf(text, sizeof text, "%.16G", value);
    return text;
}

// The sheet's name as formulas take it: in apostrophes (doubled inside)
// unless it is letters, digits, '_' and '.' only.
std::string Quoted(std::string_view name)
{
    // The cast matters: isalnum is undefined for the negative values a plain char may have in
    // UTF-8 text. A space or parenthesis is enough to need apostrophes, so the further sheets,
    // "data (2)" and on, are quoted.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    });
    if (plain)
        return std::string(name);
    // The name it's becomes 'it''s'; without the doubling the apostrophe inside would end the name
    // early.
    std::string quoted = "'";
    for (const char c : name) {
        quoted.push_back(c);
        if (c == '\'')
            quoted.push_back('\'');
    }
    quoted.push_back('\'');
    return quoted;
}

// Serves comparison only, in ordering the autofilters' names; the names written keep their case.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string WorkbookParts::ColumnName(uint32_t column)
{
    std::string name;
    // Letters count from 1 to 26 with no zero, hence the n - 1 at both places. Column 27 starts as
    // n = 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A in front of it, so AB. Columns 25
    // and 26 are Z and AA. The sum is made in 64 bits so that the largest column number does not
    // wrap to 0.
    for (uint64_t n = uint64_t(column) + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

// The range always starts at A1, so `rows` has to count the header row too. 3 rows of 2 columns
// give A1:B3, or $A$1:$B$3 when absolute.
std::string WorkbookParts::Range(uint64_t rows, uint32_t columns, bool absolute)
{
    const std::string mark = absolute ? "$" : "";
    const std::string first = mark + "A" + mark + "1";
    // A single cell is written as A1, not A1:A1; an empty sheet gives the same, as a range cannot
    // be empty.
    if (rows <= 1 && columns <= 1)
        return first;
    // A zero beside a larger count is taken as one: 5 rows of 0 columns give A1:A5. It also keeps
    // columns - 1 from wrapping.
    return first + ":" + mark + ColumnName(columns ? columns - 1 : 0) + mark + std::to_string(rows ? rows : 1);
}

// Works in one pass over the source, so the '&' of an entity just written is not escaped again.
// Bytes of UTF-8 characters pass unchanged.
std::string WorkbookParts::Escaped(std::string_view text, bool attribute)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"':
            // A quote would end an attribute's value but is plain text between tags, so callers
            // must pass `attribute` as true for values they put in quotes.
            escaped += attribute ? "&quot;" : "\"";
            break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

// Names the type of each part by its path. The two defaults go by extension: they cover the
// relationship parts, and would leave any other XML part without an entry here as plain XML.
std::string WorkbookParts::ContentTypes(size_t sheets)
{
    std::string body = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The word override is special only after a member function's declarator, so it can name a
    // lambda. The views may point at temporary strings, as these live until the call ends and
    // their text is copied within it.
    const auto override = [&body](std::string_view name, std::string_view type) {
        body.append("<Override PartName=\"").append(name).append("\" ContentType=\"").append(type).append("\"/>");
    };
    const std::string office(kOfficeDocument);
    override("/docProps/app.xml", office + "extended-properties+xml");
    override("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    override("/xl/styles.xml", office + "spreadsheetml.styles+xml");
    override("/xl/theme/theme1.xml", office + "theme+xml");
    override("/xl/workbook.xml", office + "spreadsheetml.sheet.main+xml");
    // Sheets count from 1 here as in WorkbookRelationships; both paths must name the same file,
    // sheet1.xml for the first.
    for (size_t n = 1; n <= sheets; ++n)
        override("/xl/worksheets/sheet" + std::to_string(n) + ".xml", office + "spreadsheetml.worksheet+xml");
    body += "</Types>";
    return Part(body);
}

namespace {

// Type and target go in unescaped, so they must hold nothing XML treats specially; the callers
// here pass fixed text and numbers. Ids must differ within one part.
void Relationship(std::string& body, size_t id, std::string_view type, std::string_view target)
{
    body.append("<Relationship Id=\"rId").append(std::to_string(id)).append("\" Type=\"").append(type);
    body.append("\" Target=\"").append(target).append("\"/>");
}

}  // namespace

// The package's entry point: from here a reader finds the workbook and the two property parts.
// Targets are relative to the package's root, and the ids are independent of those in
// WorkbookRelationships.
std::string WorkbookParts::RootRelationships()
{
    std::string body = "<Relationships xmlns=\"" + std::string(kPackageRelationships) + "\">";
    Relationship(body, 1, std::string(kRelationships) + "/officeDocument", "xl/workbook.xml");
    // This type is built on the package namespace, unlike the two around it.
    Relationship(body, 2, std::string(kPackageRelationships) + "/metadata/core-properties", "docProps/core.xml");
    Relationship(body, 3, std::string(kRelationships) + "/extended-properties", "docProps/app.xml");
    body += "</Relationships>";
    return Part(body);
}

std::string WorkbookParts::WorkbookRelationships(size_t sheets)
{
    std::string body = "<Relationships xmlns=\"" + std::string(kPackageRelationships) + "\">";
    const std::string type(kRelationships);
    // The sheets take the first ids because Workbook refers to sheet n as rId n. With 2 sheets the
    // theme is then rId3 and the styles rId4. Targets are relative to the workbook's folder, xl.
    for (size_t n = 1; n <= sheets; ++n)
        Relationship(body, n, type + "/worksheet", "worksheets/sheet" + std::to_string(n) + ".xml");
    Relationship(body, sheets + 1, type + "/theme", "theme/theme1.xml");
    Relationship(body, sheets + 2, type + "/styles", "styles.xml");
    body += "</Relationships>";
    return Part(body);
}

std::string WorkbookParts::Workbook(const std::vector<Sheet>& sheets)
{
    std::string body = "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelationships) +
                       "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
                       "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" "
                       "yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
    // sheetId and the relationship id both count from 1, and the latter must match
    // WorkbookRelationships. The name stands in an attribute, so its quotes are escaped as well.
    for (size_t n = 0; n < sheets.size(); ++n) {
        const std::string id = std::to_string(n + 1);
        body += "<sheet name=\"" + Escaped(sheets[n].name, true) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id +
                "\"/>";
    }
    body += "</sheets>";
    // The autofilters' names, in the order of their sheets' names.
    std::vector<size_t> filtered;
    // A sheet without columns gets no filter in SheetTail, so it must get no name for one here.
    for (size_t n = 0; n < sheets.size(); ++n)
        if (sheets[n].columns)
            filtered.push_back(n);
    // Indexes are sorted rather than sheets, so each still tells its sheet's place in the
    // workbook. Quoted names are compared, which shows in the order: 'data (2)' comes before data,
    // as an apostrophe sorts before letters. Of further sheets, 'data (10)' comes before 'data
    // (2)', since text is compared and not numbers.
    std::stable_sort(filtered.begin(), filtered.end(), [&sheets](size_t a, size_t b) {
        return Lower(Quoted(sheets[a].name)) < Lower(Quoted(sheets[b].name));
    });
    // The names stand between the sheets and the calculation settings, the order the workbook's
    // schema asks for.
    if (!filtered.empty()) {
        body += "<definedNames>";
        // localSheetId counts from 0, unlike sheetId above. The name is quoted for the formula
        // first, then the whole is escaped for XML: a&b with 3 rows of 2 columns gives
        // 'a&amp;b'!$A$1:$B$3.
        for (const size_t n : filtered)
            body += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(n) +
                    "\" hidden=\"1\">" +
                    Escaped(Quoted(sheets[n].name) + "!" + Range(sheets[n].rows, sheets[n].columns, true)) +
                    "</definedName>";
        body += "</definedNames>";
    }
    // fullCalcOnLoad has Excel calculate the whole workbook when it opens it.
    body += "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return Part(body);
}

std::string WorkbookParts::Styles()
{
    // Cells pick a style by its position among the cellXfs: 0 is plain, 1 uses the second font,
    // the bold one, and is what s="1" on a header cell means. New styles therefore go after these,
    // and the count attributes must follow. The first two fills, none and gray125, are those Excel
    // reserves.
    return Part(
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><fonts count=\"2\"><font>"
        "<sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"
        "<font><b/><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme "
        "val=\"minor\"/></font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
        "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
        "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\" applyFont=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" "
        "defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
}

std::string WorkbookParts::Theme()
{
    // The raw string ends only at its own delimiter, so the quotes inside need no escaping. The
    // typeface names stand in it as they are, so this source must stay in UTF-8, the encoding the
    // declaration promises. Styles refers to this part by theme colour and by the minor font
    // scheme.
    return Part(R"theme(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme"><a:themeElements><a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Cambria"/><a:ea typeface=""/><a:cs typeface=""/><a:font script="Jpan" typeface="ＭＳ Ｐゴシック"/><a:font script="Hang" typeface="맑은 고딕"/><a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Arab" typeface="Times New Roman"/><a:font script="Hebr" typeface="Times New Roman"/><a:font script="Thai" typeface="Tahoma"/><a:font script="Ethi" typeface="Nyala"/><a:font script="Beng" typeface="Vrinda"/><a:font script="Gujr" typeface="Shruti"/><a:font script="Khmr" typeface="MoolBoran"/><a:font script="Knda" typeface="Tunga"/><a:font script="Guru" typeface="Raavi"/><a:font script="Cans" typeface="Euphemia"/><a:font script="Cher" typeface="Plantagenet Cherokee"/><a:font script="Yiii" typeface="Microsoft Yi Baiti"/><a:font script="Tibt" typeface="Microsoft Himalaya"/><a:font script="Thaa" typeface="MV Boli"/><a:font script="Deva" typeface="Mangal"/><a:font script="Telu" typeface="Gautami"/><a:font script="Taml" typeface="Latha"/><a:font script="Syrc" typeface="Estrangelo Edessa"/><a:font script="Orya" typeface="Kalinga"/><a:font script="Mlym" typeface="Kartika"/><a:font script="Laoo" typeface="DokChampa"/><a:font script="Sinh" typeface="Iskoola Pota"/><a:font script="Mong" typeface="Mongolian Baiti"/><a:font script="Viet" typeface="Times New Roman"/><a:font script="Uigh" typeface="Microsoft Uighur"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/><a:font script="Jpan" typeface="ＭＳ Ｐゴシック"/><a:font script="Hang" typeface="맑은 고딕"/><a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Arab" typeface="Arial"/><a:font script="Hebr" typeface="Arial"/><a:font script="Thai" typeface="Tahoma"/><a:font script="Ethi" typeface="Nyala"/><a:font script="Beng" typeface="Vrinda"/><a:font script="Gujr" typeface="Shruti"/><a:font script="Khmr" typeface="DaunPenh"/><a:font script="Knda" typeface="Tunga"/><a:font script="Guru" typeface="Raavi"/><a:font script="Cans" typeface="Euphemia"/><a:font script="Cher" typeface="Plantagenet Cherokee"/><a:font script="Yiii" typeface="Microsoft Yi Baiti"/><a:font script="Tibt" typeface="Microsoft Himalaya"/><a:font script="Thaa" typeface="MV Boli"/><a:font script="Deva" typeface="Mangal"/><a:font script="Telu" typeface="Gautami"/><a:font script="Taml" typeface="Latha"/><a:font script="Syrc" typeface="Estrangelo Edessa"/><a:font script="Orya" typeface="Kalinga"/><a:font script="Mlym" typeface="Kartika"/><a:font script="Laoo" typeface="DokChampa"/><a:font script="Sinh" typeface="Iskoola Pota"/><a:font script="Mong" typeface="Mongolian Baiti"/><a:font script="Viet" typeface="Arial"/><a:font script="Uigh" typeface="Microsoft Uighur"/></a:minorFont></a:fontScheme><a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="50000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="35000"><a:schemeClr val="phClr"><a:tint val="37000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:tint val="15000"/><a:satMod val="350000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="16200000" scaled="1"/></a:gradFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:shade val="51000"/><a:satMod val="130000"/></a:schemeClr></a:gs><a:gs pos="80000"><a:schemeClr val="phClr"><a:shade val="93000"/><a:satMod val="130000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="94000"/><a:satMod val="135000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="16200000" scaled="0"/></a:gradFill></a:fillStyleLst><a:lnStyleLst><a:ln w="9525" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"><a:shade val="95000"/><a:satMod val="105000"/></a:schemeClr></a:solidFill><a:prstDash val="solid"/></a:ln><a:ln w="25400" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln><a:ln w="38100" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="20000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="38000"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw></a:effectLst><a:scene3d><a:camera prst="orthographicFront"><a:rot lat="0" lon="0" rev="0"/></a:camera><a:lightRig rig="threePt" dir="t"><a:rot lat="0" lon="0" rev="1200000"/></a:lightRig></a:scene3d><a:sp3d><a:bevelT w="63500" h="25400"/></a:sp3d></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="40000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="40000"><a:schemeClr val="phClr"><a:tint val="45000"/><a:shade val="99000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="20000"/><a:satMod val="255000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="-80000" r="50000" b="180000"/></a:path></a:gradFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="80000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="30000"/><a:satMod val="200000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)theme"
                "\n");
}

std::string WorkbookParts::App(const std::vector<Sheet>& sheets)
{
    // Used twice: as the number beside the heading "Worksheets" and as the size of the vector of
    // titles, which must equal the names listed.
    const std::string count = std::to_string(sheets.size());
    std::string body =
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><Application>Microsoft "
        "Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector "
        "size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
        count + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" + count +
        "\" baseType=\"lpstr\">";
    // The names are element text here, so quotes may stay as they are.
    for (const Sheet& sheet : sheets)
        body += "<vt:lpstr>" + Escaped(sheet.name) + "</vt:lpstr>";
    body += "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false"
            "</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>";
    return Part(body);
}

std::string WorkbookParts::Core(int64_t created)
{
    // `created` is in seconds since the start of 1970, UTC; 0 gives 1970-01-01T00:00:00Z.
    const time_t seconds = time_t(created);
    struct tm utc {};
    // Converts to UTC, as the 'Z' in the format states, into a local struct, where gmtime would
    // share a static one between threads.
    gmtime_r(&seconds, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string time(when);
    return Part("<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/"
                "terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/"
                "XMLSchema-instance\"><dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created "
                "xsi:type=\"dcterms:W3CDTF\">" +
                time + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + time +
                "</dcterms:modified></cp:coreProperties>");
}

std::string WorkbookParts::SheetHead(const Sheet& sheet, bool first, const ColumnWidths& widths)
{
    // The sheet's range comes before its rows, so the number of rows has to be known before any is
    // written. The first sheet alone is marked as the selected tab. The sheetView tag is left
    // unfinished, as the two cases below end it differently.
    std::string head = "<worksheet xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelationships) +
                       "\"><dimension ref=\"" + Range(sheet.rows, sheet.columns) + "\"/><sheetViews><sheetView " +
                       (first ? "tabSelected=\"1\" " : "") + "workbookViewId=\"0\"";
    // Without columns there is no header to freeze and no width to give: the view closes at once,
    // and the column list, which may not be empty, is left out.
    if (sheet.columns == 0) {
        head += "/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
        return Part(head);
    }
    // Freezes the header: the split lies below row 1, and the lower pane scrolls from A2.
    head += "><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/><selection "
            "pane=\"bottomLeft\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    // Neighbours of equal width share one entry: widths 10, 10, 20 give columns 1 to 2 and 3 to 3.
    // Inside the loop `first` is a column counted from 0 and hides the parameter of that name; the
    // file counts from 1.
    for (uint32_t first = 0; first < sheet.columns;) {
        uint32_t last = first;
        const double characters = widths.Width(first);
        // An exact comparison is enough: widths that differ even slightly merely get entries of
        // their own.
        while (last + 1 < sheet.columns && widths.Width(last + 1) == characters)
            ++last;
        // Columns at the narrowest width still get an entry, but are not marked as set by hand.
        head += "<col min=\"" + std::to_string(first + 1) + "\" max=\"" + std::to_string(last + 1) + "\" width=\"" +
                Number(ColumnWidth(characters)) + "\"" +
                (characters != ColumnWidths::kNarrowest ? " customWidth=\"1\"" : "") + "/>";
        first = last + 1;
    }
    head += "</cols><sheetData>";
    return Part(head);
}

std::string WorkbookParts::SheetTail(const Sheet& sheet)
{
    std::string tail = "</sheetData>";
    // The same test and range as for the sheet's hidden name in Workbook, so the filter and its
    // name agree. The filter has to stand after the rows and before the margins.
    if (sheet.columns)
        tail += "<autoFilter ref=\"" + Range(sheet.rows, sheet.columns) + "\"/>";
    tail += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/></worksheet>";
    return tail;
}
