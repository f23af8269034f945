// OpenDocument spreadsheets read from flat documents written here: number
// styles shown as the codes they mean, repeats, value types, hidden sheets
// and the bounds on hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/workbook.h"
#include "sheet_fixtures.h"

namespace {

using qtx::sheet::Workbook;
using qtx::sheet::WorkbookError;
using qtx::sheet::WorkbookOptions;
using qtx::sheet::testing::expectFault;
using qtx::sheet::testing::rowsOf;

// A flat document with automatic styles and the tables' XML.
std::string flat(const std::string &styles, const std::string &tables) {
    // Both arguments are pasted in as they are, without escaping. Callers write "<" in a condition
    // as &lt; themselves, and can hand in broken XML on purpose. The prefixes their fragments use
    // are declared here, and the XML declaration has to be the very first characters of the
    // document.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>)" +
           styles + R"(</office:automatic-styles>
<office:body><office:spreadsheet>)" +
           tables + "</office:spreadsheet></office:body></office:document>";
}

// One cell of a float value in a cell style that names number style N.
std::string shownWith(const std::string &numberStyle, const std::string &valueAttributes) {
    // The link from cell to number style has two steps: the cell names ce1, and ce1 names N. The
    // given XML may hold further styles for N to map to, but one of them must be called N.
    const std::string styles = numberStyle +
                               R"(<style:style style:name="ce1" style:family="table-cell" )"
                               R"(style:data-style-name="N"/>)";
    // The value attributes are closed by "/>" here. One case below uses this to end its cell early
    // with content and to leave a second cell open for that ending.
    const auto lines =
        rowsOf(flat(styles, R"(<table:table table:name="S"><table:table-row>)"
                            R"(<table:table-cell table:style-name="ce1" )" +
                                valueAttributes + "/></table:table-row></table:table>"));
    // A line reads "1:-1,234.57", and dropping two characters leaves the shown text. This holds
    // because the only row is row 1; a row number of two digits would leave the colon in.
    return lines.empty() ? "(no row)" : lines[0].substr(2);
}

struct StyleCase {
    // One or more number styles as XML; the one called N is the one the cell gets.
    const char *style;
    // The cell's attributes with its value type and value, put into the start tag as they stand.
    const char *value;
    const char *shown;
};

// Some of the results step by step. A display factor of 1000000 turns 123456789 into 123.456789,
// shown as 123.5. Embedded text is placed by digits counted from the right, so positions 4 and 6
// give 123-45-6789. An exponent interval of 3 keeps the exponent a multiple of three: 45352.5 is
// 45.3525E+3, shown as 45.4E+3. A fixed denominator is not reduced, so 1.5 is 1 2/4.
const StyleCase kStyleCases[] =
    {
        // Digits: places, grouping, the minimum integer digits, a display factor.
        {R"(<number:number-style style:name="N"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>)",
         R"(office:value-type="float" office:value="-1234.5678")", "-1,234.57"},
        {R"(<number:number-style style:name="N"><number:number number:decimal-places="2" number:min-decimal-places="1" number:min-integer-digits="0"/></number:number-style>)",
         R"(office:value-type="float" office:value="12.25")", "12.25"},
        {R"(<number:number-style style:name="N"><number:number number:decimal-places="1" number:min-integer-digits="1" number:grouping="true" number:display-factor="1000000"/></number:number-style>)",
         R"(office:value-type="float" office:value="123456789")", "123.5"},
        {R"(<number:number-style style:name="N"><number:number number:decimal-places="0" number:min-integer-digits="9"><number:embedded-text number:position="4">-</number:embedded-text><number:embedded-text number:position="6">-</number:embedded-text></number:number></number:number-style>)",
         R"(office:value-type="float" office:value="123456789")", "123-45-6789"},
        // No fixed places: General, beside literals.
        {R"(<number:number-style style:name="N"><number:text>Total: </number:text><number:number number:min-integer-digits="1"/></number:number-style>)",
         R"(office:value-type="float" office:value="0.25")", "Total: 0.25"},
        // Percent, scientific, fractions.
        {R"(<number:percentage-style style:name="N"><number:number number:decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>)",
         R"(office:value-type="percentage" office:value="0.125")", "12.5%"},
        {R"(<number:number-style style:name="N"><number:scientific-number number:decimal-places="1" number:min-integer-digits="1" number:min-exponent-digits="1" number:exponent-interval="3" number:forced-exponent-sign="true"/></number:number-style>)",
         R"(office:value-type="float" office:value="45352.5")", "45.4E+3"},
        {R"(<number:number-style style:name="N"><number:fraction number:min-integer-digits="0" number:min-numerator-digits="1" number:min-denominator-digits="1" number:max-denominator-value="9"/></number:number-style>)",
         R"(office:value-type="float" office:value="2.5")", "2 1/2"},
        {R"(<number:number-style style:name="N"><number:fraction number:min-integer-digits="0" number:min-numerator-digits="1" number:denominator-value="4"/></number:number-style>)",
         R"(office:value-type="float" office:value="1.5")", "1 2/4"},
        // Currency with its locale, and the sign maps as sections.
        {R"(<number:currency-style style:name="N"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text><number:currency-symbol number:language="de" number:country="DE">€</number:currency-symbol></number:currency-style>)",
         R"(office:value-type="currency" office:value="1234.5")", "1,234.50 €"},
        {R"(<number:number-style style:name="P"><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text> </number:text></number:number-style><number:number-style style:name="N"><number:text>(</number:text><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="P"/></number:number-style>)",
         R"(office:value-type="float" office:value="-42")", "(42)"},
        {R"(<number:number-style style:name="P"><number:text>small</number:text></number:number-style><number:number-style style:name="N"><number:number number:decimal-places="0" number:min-integer-digits="1"/><style:map style:condition="value()&lt;100" style:apply-style-name="P"/></number:number-style>)",
         R"(office:value-type="float" office:value="7")", "small"},
        {R"(<number:number-style style:name="Z"><number:text/></number:number-style><number:text-style style:name="N"><number:text>Ref: </number:text><number:text-content/><style:map style:condition="value()&gt;0" style:apply-style-name="Z"/><style:map style:condition="value()&lt;0" style:apply-style-name="Z"/><style:map style:condition="value()=0" style:apply-style-name="Z"/></number:text-style>)", R"(office:value-type="string"><text:p>abc</text:p></table:table-cell><table:table-cell table:style-name="ce1" office:value-type="float" office:value="5")",
         "Ref: abc"},
        // Dates and times: parts, long forms, elapsed hours.
        {R"(<number:date-style style:name="N"><number:day-of-week number:style="long"/><number:text> </number:text><number:day/><number:text> </number:text><number:month number:textual="true" number:style="long"/><number:text> </number:text><number:year number:style="long"/></number:date-style>)",
         R"(office:value-type="date" office:date-value="2024-03-01")", "Friday 1 March 2024"},
        {R"(<number:time-style style:name="N" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>)",
         R"(office:value-type="time" office:time-value="PT36H30M00S")", "36:30"},
        {R"(<number:time-style style:name="N"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/><number:text> </number:text><number:am-pm/></number:time-style>)",
         R"(office:value-type="date" office:date-value="2024-03-01T13:30:00")", "1:30 PM"},
};

// The mapped styles act as sections: -42 fails the condition >=0, so N's own form with parentheses
// is used and no minus sign is added, while 7 meets <100 and shows only the word of style P. For
// times, 36 hours and 30 minutes stay 36:30 because truncation is switched off.
TEST(OpenDocument, NumberStylesShowWhatTheCodesTheyMeanShow) {
    // A failing style does not stop the loop, and its XML is printed to tell which case it was.
    for (const auto &test : kStyleCases)
        EXPECT_EQ(shownWith(test.style, test.value), test.shown) << test.style;
}

TEST(OpenDocument, ValueTypesRepeatsAndStylesPlaceEveryCell) {
    // N2 reaches the cells by way of co, which the table names as a column default and no cell
    // names itself. The style hid belongs to a table, and its display property is what hides the
    // sheet.
    const std::string styles =
        R"(<number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>)"
        R"(<style:style style:name="co" style:family="table-cell" style:data-style-name="N2"/>)"
        R"(<style:style style:name="hid" style:family="table"><style:table-properties table:display="false"/></style:style>)";
    // The rows take up 1, then 2 and 3, then 4 and 5, and the last block runs from 6 to 1048575.
    // In rows 4 and 5 the covered cell has no text but keeps its column, so that #N/A stays in the
    // third. The note inside the annotation must not join the cell's text, and a float cell
    // without a value attribute falls back on its paragraph, "12 apples".
    const std::string tables =
        R"(<table:table table:name="Hidden" table:style-name="hid"><table:table-row><table:table-cell office:value-type="string"><text:p>no</text:p></table:table-cell></table:table-row></table:table>)"
        R"(<table:table table:name="Data"><table:table-column table:default-cell-style-name="co" table:number-columns-repeated="2"/>)"
        R"(<table:table-row><table:table-cell office:value-type="float" office:value="1" table:number-columns-repeated="2"/><table:table-cell office:value-type="boolean" office:boolean-value="true"/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="3"/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string"><text:p>a<text:s text:c="2"/>b</text:p><text:p>c<office:annotation><text:p>note</text:p></office:annotation></text:p></table:table-cell>)"
        R"(<table:covered-table-cell/><table:table-cell calcext:value-type="error" office:value-type="string" office:string-value=""><text:p>#N/A</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="float"><text:p>12 apples</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
        R"(</table:table>)";
    const std::string document = flat(styles, tables);
    // The hidden table comes first in the document but is not listed, so index 0 below means Data.
    EXPECT_EQ(Workbook::fromBytes(document).sheetNames(), (std::vector<std::string>{"Data"}));
    // Column defaults format the first two columns; the repeated empty tail
    // is no row at all.
    EXPECT_EQ(rowsOf(document),
              (std::vector<std::string>{"1:1.00|1.00|TRUE", "2:||", "3:||",
                                        "4:a  b\nc||#N/A|12 apples", "5:a  b\nc||#N/A|12 apples"}));
    // A range that starts inside a repeated block gets the block's copies.
    Workbook book = Workbook::fromBytes(document);
    // Row 5 is the second copy of a block that starts at row 4, so the reader has to enter the
    // repeat partway and still number the row 5. Rows 6 to 9 of the range lie in the empty tail
    // and give nothing.
    auto ranged = book.rows(0, qtx::sheet::parseRange("A5:C9"));
    qtx::sheet::Row row;
    std::vector<std::string> got;
    while (ranged.next(row)) got.push_back(std::to_string(row.number) + ":" + row.cells.at(0));
    EXPECT_EQ(got, std::vector<std::string>{"5:a  b\nc"});
}

TEST(OpenDocument, StyleMapsCannotAmplifyTheCodes) {
    // Every cell style maps three conditions onto one long number style:
    // the codes they make together are held to the styles part limit.
    const std::string body(2000, '0');
    // The long text is written once, in style L. The styles M0 to M39 only refer to it, which
    // keeps the document itself small.
    std::string styles =
        R"(<number:number-style style:name="L"><number:number number:decimal-places="0" number:min-integer-digits="30"/><number:text>)" +
        body + "</number:text></number:number-style>";
    // Each of the 40 styles points to L twice, so the codes hold the 2000 characters 80 times:
    // 160,000 in all, past the limit of 100,000 set below, although the document is far shorter
    // than that.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        styles += R"(<number:number-style style:name="M)" + n + R"("><number:text>)" + n +
                  R"(</number:text><style:map style:condition="value()&lt;)" + n +
                  R"(" style:apply-style-name="L"/><style:map style:condition="value()&gt;)" + n +
                  R"(" style:apply-style-name="L"/></number:number-style>)" +
                  R"(<style:style style:name="c)" + n +
                  R"(" style:family="table-cell" style:data-style-name="M)" + n + R"("/>)";
    }
    WorkbookOptions options;
    // Chosen to lie between the two sizes: above the length of the document, so that its plain
    // size is not what gets refused, and below the length of the codes put together.
    options.limits.maxTablePartSize = 100000;
    try {
        // The table has no cells and no rows are asked for. The limit must therefore hold while
        // the book is opened, for styles that no cell uses.
        Workbook::fromBytes(flat(styles, R"(<table:table table:name="S"/>)"), options);
        ADD_FAILURE() << "no error past the style part limit";
    } catch (const WorkbookError &error) {
        EXPECT_NE(std::string(error.what()).find("(the style part limit)"), std::string::npos)
            << error.what();
    }
    // The same document opens under the default limits, which shows that it is well formed and
    // that only the tightened limit refused it above.
    EXPECT_NO_THROW(Workbook::fromBytes(flat(styles, R"(<table:table table:name="S"/>)")));
}

TEST(OpenDocument, RepeatsCannotAmplifyAndFaultsNameThePart) {
    // A row of a whole sheet's width repeated down the whole sheet.
    const std::string bomb = flat(
        "",
        R"(<table:table table:name="S"><table:table-row table:number-rows-repeated="1048576">)"
        R"(<table:table-cell office:value-type="float" office:value="1" table:number-columns-repeated="16384"/>)"
        R"(</table:table-row></table:table>)");
    // The documents are put together at run time, so the struct owns them as strings; the messages
    // are literals and need no owner.
    struct Fault {
        std::string document;
        const char *message;
    };
    // The first document asks for 1048576 rows of 16384 cells, about 17 billion, from a few
    // hundred bytes. In the third, the empty repeat already fills all 16384 columns, so the cell
    // after it would be column 16385. In the fifth, the table is still open when the end tag of
    // the spreadsheet arrives.
    const Fault faults[] = {
        {bomb, "the repeated cell limit"},
        {flat(
             "",
             R"(<table:table table:name="S"><table:table-row><table:table-cell office:value-type="float" office:value="x"/></table:table-row></table:table>)"),
         "flat document: cell A1: not a value of its type 'x'"},
        {flat(
             "",
             R"(<table:table table:name="S"><table:table-row><table:table-cell table:number-columns-repeated="16384"/><table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table>)"),
         "past the column limit"},
        {"<!DOCTYPE x [<!ENTITY a 'b'>]><office:document/>", "not allowed"},
        {flat("", "<table:table>"), "flat document: malformed XML"},
        {"<?xml version=\"1.0\"?><Workbook><Worksheet/></Workbook>",
         "not a workbook (XML, but its root element is <Workbook>, not an OpenDocument's)"},
    };
    for (const auto &fault : faults) expectFault(fault.document, fault.message);
}

// The bounds every kind shares: a value of no finite number shows #NUM! and
// is noticed once, nesting past 64 levels is refused, and what the rows
// hold is bounded by the document's size.
TEST(OpenDocument, SharedBoundsHoldForFlatDocuments) {
    // 1e400 is written as a proper number but lies past the largest double, about 1.8e308, so it
    // has to end up like NaN and not as an infinity.
    const std::string numbers =
        flat("", R"(<table:table table:name="S"><table:table-row>)"
                 R"(<table:table-cell office:value-type="float" office:value="1.5"/>)"
                 R"(<table:table-cell office:value-type="float" office:value="NaN"/>)"
                 R"(<table:table-cell office:value-type="float" office:value="1e400"/>)"
                 R"(</table:table-row></table:table>)");
    Workbook book = Workbook::fromBytes(numbers);
    std::vector<qtx::sheet::ValueNotice> notices;
    // Set before any row is read, since the notices arrive during reading. The lambda holds a
    // reference to the vector, which has to live as long as the book may still call it.
    book.onValueNotice([&](const qtx::sheet::ValueNotice &notice) { notices.push_back(notice); });
    auto rows = book.rows(0);
    qtx::sheet::Row row;
    ASSERT_TRUE(rows.next(row));
    EXPECT_EQ(row.cells, (std::vector<std::string>{"1.5", "#NUM!", "#NUM!"}));
    // Two cells show #NUM!, but only the first, B1, is reported; C1 adds no second notice. The
    // check must stop the test when it fails, because the next lines use notices[0].
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].cell, "B1");
    EXPECT_EQ(notices[0].value, "NaN");

    // None of the 100 spans is ever closed, so the document is malformed as well. The depth has to
    // be refused on the way in, before the mismatched end tag is reached, or the message would be
    // a different one.
    std::string deep;
    for (int k = 0; k < 100; ++k) deep += "<text:span>";
    try {
        rowsOf(
            flat("", R"(<table:table table:name="S"><table:table-row><table:table-cell><text:p>)" +
                         deep + "</text:p></table:table-cell></table:table-row></table:table>"));
        ADD_FAILURE() << "nesting read";
    } catch (const WorkbookError &error) {
        EXPECT_NE(error.message().find("nested deeper than 64"), std::string::npos) << error.what();
    }

    WorkbookOptions tight;
    // With nothing allowed per byte, the floor is all that remains, and the bound is 10 cells
    // however long the document is.
    tight.limits.cellFloor = 10;
    tight.limits.maxCellsPerByte = 0;
    const std::string tall = flat(
        "", R"(<table:table table:name="S"><table:table-row table:number-rows-repeated="100">)"
            R"(<table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"
            R"(</table:table>)");
    // Each of the 100 repeated rows shows one cell, so rows 1 to 10 use up the bound and row 11 is
    // the first to pass it. The repeat is written only once, which is why the count has to follow
    // the rows shown and not the elements read.
    try {
        rowsOf(tall, 0, tight);
        ADD_FAILURE() << "the shown bound was not kept";
    } catch (const WorkbookError &error) {
        EXPECT_NE(error.message().find("row 11: the rows shown pass 10 cells"), std::string::npos)
            << error.what();
    }
}

}  // namespace
