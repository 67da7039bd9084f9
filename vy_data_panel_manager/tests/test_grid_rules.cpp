// The data grid control's rules without widgets: the inner layout with and
// without totals, the border lines, the totals headings and widths, the
// sort order of a heading click; and the library's typing aids and screen
// points.

#include "vy_data_panel_manager/data_grid/gridLayout.h"
#include "vy_data_panel_manager/support/controlSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace vy::gridlayout;

TEST(GridLayout, PlacesGridButtonAndTotalsInsideAOnePixelMargin)
{
    const struct {
        const char *what;
        LayoutIn in;
        LayoutOut out;
    } cases[] = {
        {"no totals", {6120, 3090, 15, 15, 315, 315, false, 240},
         {true, {15, 15, 6090, 3060}, {15, 15, 315, 315}, {}, false}},
        {"totals twice their row", {6120, 3090, 15, 15, 315, 315, true, 240},
         {true, {15, 15, 6090, 2580}, {15, 15, 315, 315}, {15, 2580, 6090, 480}, true}},
        {"too narrow for the button", {345, 3090, 15, 15, 315, 315, true, 240}, {}},
        {"too low for the button", {6120, 345, 15, 15, 315, 315, false, 240}, {}},
        {"just wide enough", {360, 360, 15, 15, 315, 315, false, 240},
         {true, {15, 15, 330, 330}, {15, 15, 315, 315}, {}, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);

        const LayoutOut out = ArrangeControls(c.in);

        EXPECT_EQ(out.placed, c.out.placed);
        EXPECT_EQ(out.grid, c.out.grid);
        EXPECT_EQ(out.button, c.out.button);
        EXPECT_EQ(out.totalsVisible, c.out.totalsVisible);
        EXPECT_EQ(out.totals, c.out.totals);
    }
}

TEST(GridLayout, DrawsTheBorderOnePixelInsideTheEdges)
{
    const BorderLines lines = ShowBorderLines(6120, 3090, 15, 15);

    EXPECT_EQ(lines.left, (Line{0, 0, 0, 3075}));
    EXPECT_EQ(lines.right, (Line{6105, 0, 6105, 3075}));
    EXPECT_EQ(lines.top, (Line{0, 0, 6105, 0}));
    EXPECT_EQ(lines.bottom, (Line{0, 3075, 6105, 3075}));
}

TEST(GridTotals, HeadingsLoseTheirLabelWord)
{
    const struct {
        const char *name;
        const char *heading;
    } cases[] = {
        {"Totale documento", "documento"},
        {"Totale", "Totale"},
        {"Totale (EUR)", "Totale (EUR)"},
        {"Tot. Imponibile", " Imponibile"},
        {"TOTALI pezzi", "pezzi"},
        {"Importo Totals dare", "Importo dare"},
        {"Quantità", "Quantità"},
        {"Tot.", "Tot."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TotalsHeading(QString::fromUtf8(c.name)), QString::fromUtf8(c.heading));
    }
}

TEST(GridTotals, ColumnsAreOneAndAFifthOfTheLabelsRoundedHalfToEven)
{
    EXPECT_EQ(TotalsColumnWidth(1000), 1200);
    EXPECT_EQ(TotalsColumnWidth(1001.25), 1202);   // 1201.5
    EXPECT_EQ(TotalsColumnWidth(1003.75), 1204);   // 1204.5
}

TEST(GridColumns, WidthByTypeAndSize)
{
    const struct {
        Kestrel_DataType type;
        int32_t size;
        int32_t width;
    } cases[] = {
        {krxdText, 63, 1500}, {krxdText, 64, 3000}, {krxdPassword, 64, 3000}, {krxdLargeText, 0, 1500},
        {krxdLargeText, 64, 3000}, {krxdInteger, 0, 450}, {krxdSmallInt, 0, 450}, {krxdTinyInt, 0, 450},
        {krxdSingle, 0, 750}, {krxdDouble, 0, 750}, {krxdCurrency, 0, 1050}, {krxdDateTime, 0, 1500},
        {krxdBoolean, 0, 1500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type) * 1000 + c.size);
        EXPECT_EQ(ColumnWidthByType(c.type, c.size), c.width);
    }
}

TEST(GridHeadClick, SortsDescendingThenAscendingOneFieldAtATime)
{
    const struct {
        const char *order;
        const char *field;
        const char *next;
    } cases[] = {
        {"", "Codice", "Codice DESC"},
        {"Codice DESC", "Codice", "Codice ASC"},
        {"Codice ASC", "Codice", "Codice DESC"},
        {"Codice", "Codice", "Codice DESC"},
        {"Codice ASC", "Prezzo", "Prezzo DESC"},
        {"CodiceFiscale DESC", "Codice", "Codice ASC"},   // a substring counts as named
        {"codice DESC", "Codice", "Codice DESC"},         // the test minds case
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(SortOrderAfterHeadClick(QString::fromLatin1(c.order), QString::fromLatin1(c.field)),
                  QString::fromLatin1(c.next));
    }
}

TEST(ControlSupport, NumericKeys)
{
    const struct {
        char key;
        bool decimals;
        bool passes;
        char after;
    } cases[] = {
        {'.', true, true, ','}, {',', true, true, ','}, {'.', false, false, '.'}, {',', false, false, ','},
        {'5', false, true, '5'}, {'0', false, true, '0'}, {'-', false, true, '-'}, {'+', true, false, '+'},
        {'a', true, false, 'a'}, {' ', true, false, ' '}, {8, false, true, 8}, {13, false, true, 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.key));
        int16_t key = c.key;
        EXPECT_EQ(vy::modOSWinUtil::IsNumericKeyAscii(key, c.decimals), c.passes);
        EXPECT_EQ(key, int16_t(c.after));
    }
}

TEST(ControlSupport, DateAndTimeBoxesGetTheirSeparatorsWhileTyping)
{
    const struct {
        bool timeOnly;
        const char *typed;        // one character at a time
        const char *shown;
    } cases[] = {
        {false, "01", "01/"},
        {false, "01/", "01/"},
        {false, "0102", "01/02/"},
        {false, "01022024", "01/02/2024 "},
        {false, "0102202410", "01/02/2024 10."},
        {false, "010220241030", "01/02/2024 10.30."},
        {false, "0102202410.", "01/02/2024 10."},
        {true, "10", "10."},
        {true, "1030", "10.30."},
        {true, "10:", "10."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString text;
        int caret = 0;
        for (const char ch : QByteArray(c.typed)) {
            text.insert(caret, QLatin1Char(ch));
            ++caret;
            vy::modForm::AutoFormatDateTimeInput(text, caret, c.timeOnly);
        }
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
        EXPECT_EQ(caret, text.size());
    }

    // Nothing is added with the caret inside the text.
    QString text = u"12"_s;
    int caret = 1;
    vy::modForm::AutoFormatDateTimeInput(text, caret, false);
    EXPECT_EQ(text, u"12"_s);
    EXPECT_EQ(caret, 1);
}

} // namespace

namespace {

TEST(ControlSupport, APointOfAChildWindowGoesToTheScreen)
{
    QWidget top;
    top.setGeometry(200, 100, 300, 200);
    auto *frame = new QWidget(&top);
    frame->setGeometry(10, 10, 200, 100);
    auto *child = new QWidget(frame);
    child->setGeometry(5, 5, 50, 20);
    top.show();
    const QPoint client = top.geometry().topLeft();

    int32_t x = 150, y = 300;   // 10 and 20 pixels inside the child's parent
    vy::modOSWinUtil::ClientToScreenPoint(child, x, y);

    EXPECT_EQ(x, (client.x() + 10 + 10) * 15);
    EXPECT_EQ(y, (client.y() + 10 + 20) * 15);

    int32_t ox = 150, oy = 300;
    vy::modOSWinUtil::ClientToScreenPoint(&top, ox, oy);
    EXPECT_EQ(ox, 150) << "a window without a parent keeps its point";
    EXPECT_EQ(oy, 300);
}

} // namespace
