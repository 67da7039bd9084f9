// The banded report: pages cut between sections with the page codes filled
// in, totals over all rows shown once, texts placed by their alignment and
// cut at their box, names that do not exist refused, and the export into
// a text file and an HTML page chosen in the save dialog.

#include "PrintingFixture.h"

#include "printing/BandedReport.h"

#include "com/ComError.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using namespace Qt::StringLiterals;
using printing::BandKind;
using K = printing::ControlKind;
namespace p = printing;

// A sheet of 100 x 100 mm: 5669 twips; 567 above and below; a 500-twip
// footer leaves the bands 4602 - 567 = 4035 twips, so after the 1000-twip
// page header three 1000-twip rows fit on a page.
const p::SectionRow kSections[] = {
    {u"ReportHeader", BandKind::ReportHeader, 0, false}, {u"PageHeader", BandKind::PageHeader, 1000, false},
    {u"Detail", BandKind::Detail, 1000, true},           {u"PageFooter", BandKind::PageFooter, 500, false},
    {u"ReportFooter", BandKind::ReportFooter, 1000, false},
};
const p::ControlRow kControls[] = {
    {u"PageHeader", K::Label, u"lblTitolo", 0, 0, 2000, 240, u"%i", p::dsBold},
    {u"PageHeader", K::Label, u"lblPagina", 2000, 0, 1000, 240, u"Pag. %p / %P", p::dsRight},
    {u"Detail", K::Field, u"txtNome", 0, 0, 1000, 240, u"Nome", 0},
    {u"Detail", K::Field, u"txtImporto", 1000, 0, 1000, 240, u"Importo", p::dsRight | p::dsMoney},
    {u"Detail", K::Field, u"txtPezzi", 2000, 0, 1000, 240, u"Pezzi", p::dsCenter | p::dsQuantity},
    {u"PageFooter", K::Label, u"lblData", 0, 0, 1000, 240, u"%d %T", 0},
    {u"ReportFooter", K::Sum, u"fnImporto", 1000, 0, 1000, 240, u"Importo", p::dsRight | p::dsMoney},
    {u"ReportFooter", K::Count, u"fnConteggio", 0, 0, 1000, 240, nullptr, 0},
};

std::shared_ptr<p::ReportData> rows(int n)
{
    auto data = std::make_shared<p::ReportData>();
    data->columns = {u"Nome"_s, u"Importo"_s, u"Pezzi"_s};
    for (int i = 1; i <= n; ++i)
        data->rows.push_back({com::Variant(u"R"_s + QString::number(i)),
                              com::Variant(com::Currency::fromScaled(int64_t(i) * 1000)), // i × 0,10
                              i % 2 ? com::Variant(2.5) : com::Variant(int32_t(i))});
    return data;
}

class BandedReportTest : public printtest::PrintingTest {
protected:
    std::unique_ptr<p::BandedReport> report(int n)
    {
        auto r = p::BandedReport::fromDesign(u"drProva"_s, kSections, kControls);
        r->setDataSource(rows(n));
        r->Title = u"Elenco"_s;
        r->now = [] { return QDateTime(QDate(2026, 12, 30), QTime(9, 5, 7)); };
        return r;
    }
    /// Draws on one recording surface a page.
    std::vector<std::shared_ptr<printtest::RecordingSurface>> draw(p::BandedReport &r)
    {
        std::vector<std::shared_ptr<printtest::RecordingSurface>> pages;
        r.render(100, 100, [&pages](int n) -> p::ReportSurface & {
            EXPECT_EQ(n, int(pages.size()) + 1);
            pages.push_back(std::make_shared<printtest::RecordingSurface>());
            return *pages.back();
        });
        return pages;
    }
    static QStringList texts(const printtest::RecordingSurface &page)
    {
        QStringList out;
        for (const auto &t : page.texts) out << t.text;
        return out;
    }
};

TEST_F(BandedReportTest, PagesCarryTheirNumbersAndTheTotalsComeOnceOverAllRows)
{
    auto r = report(9);
    EXPECT_EQ(r->pageCount(100, 100), 4);

    const auto pages = draw(*r);

    ASSERT_EQ(pages.size(), 4u);
    const int rowsPerPage[] = {3, 3, 3, 0};
    for (int n = 0; n < 4; ++n) {
        const QStringList shown = texts(*pages[n]);
        EXPECT_TRUE(shown.contains(u"Elenco"_s)) << n;
        EXPECT_TRUE(shown.contains(u"Pag. %1 / 4"_s.arg(n + 1))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(u"30/12/2026 09:05:07"_s));
        EXPECT_EQ(shown.filter(QRegularExpression(u"^R\\d$"_s)).size(), rowsPerPage[n]) << n;
        // 0,10 + 0,20 + ... + 0,90 = 4,50, and 9 rows: on the last page only.
        EXPECT_EQ(shown.contains(u"4,50"_s), n == 3);
        EXPECT_EQ(shown.contains(u"9"_s), n == 3);
    }
    // The rows follow the header down the page, 1000 twips apart.
    std::vector<double> tops;
    for (const auto &t : pages[1]->texts)
        if (t.text.startsWith(u'R')) tops.push_back(t.y);
    EXPECT_EQ(tops, (std::vector<double>{1567, 2567, 3567}));
}

TEST_F(BandedReportTest, TextsArePlacedByTheirAlignmentAndCutAtTheirBox)
{
    auto r = report(2);
    r->Section(u"Detail"_s).control(u"txtNome"_s).width = 5; // 2 twips a character on the recording surface
    auto &data = const_cast<p::ReportData &>(r->dataSource());
    data.rows[0][0] = com::Variant(u"ABCDEFGH"_s);
    data.rows[1][1] = com::Variant::null();

    const auto pages = draw(*r);

    ASSERT_EQ(pages.size(), 1u);
    const double left = (5669 - 3000) / 2; // the bands centred on the sheet
    struct Expected {
        const char16_t *text;
        double x;
    };
    const Expected expected[] = {
        {u"AB", left},                                // cut at its 5 twips: two characters
        {u"0,10", left + 1000 + 1000 - 2 * 4},        // right-aligned amount
        {u"2,5", left + 2000 + (1000 - 2 * 3) / 2.0}, // centred quantity with its decimals
        {u"2", left + 2000 + (1000 - 2) / 2.0},       // a whole quantity without them
    };
    for (const Expected &e : expected) {
        const auto found = std::find_if(pages[0]->texts.begin(), pages[0]->texts.end(),
                                        [&](const auto &t) { return t.text == QStringView(e.text); });
        ASSERT_NE(found, pages[0]->texts.end()) << QString::fromUtf16(e.text).toStdString();
        EXPECT_DOUBLE_EQ(found->x, e.x) << QString::fromUtf16(e.text).toStdString();
    }
    // The Null amount shows nothing, and the sum skips it: 0,10.
    EXPECT_EQ(texts(*pages[0]).filter(u","_s).size(), 3);
    EXPECT_EQ(texts(*pages[0]).count(u"0,10"_s), 2);

    r->Section(u"Detail"_s).control(u"txtImporto"_s).visible = false;
    r->Section(u"ReportFooter"_s).visible = false;
    EXPECT_FALSE(texts(*draw(*r)[0]).contains(u"0,10"_s));
}

// Three sales of 28.2459, 21.2705 and 16.0656 print 28,25, 21,27 and
// 16,07, and under them 28,25 + 21,27 + 16,07 = 65,59, not their stored sum
// 65.582 (65,58); 0.125 twice prints 0,13 + 0,13 = 0,26 (not 0,25), and the
// same below zero -0,26.
TEST_F(BandedReportTest, APrintedTotalIsTheSumOfThePrintedRows)
{
    struct Case {
        std::vector<int64_t> scaled;
        const char16_t *total, *storedSum;
    } const cases[] = {
        {{282459, 212705, 160656}, u"65,59", u"65,58"},
        {{1250, 1250}, u"0,26", u"0,25"},
        {{-1250, -1250}, u"-0,26", u"-0,25"},
    };
    for (const Case &c : cases) {
        auto r = report(int(c.scaled.size()));
        auto &data = const_cast<p::ReportData &>(r->dataSource());
        for (size_t i = 0; i < c.scaled.size(); ++i) data.rows[i][1] = com::Variant(com::Currency::fromScaled(c.scaled[i]));

        const QStringList shown = texts(*draw(*r).back());

        EXPECT_TRUE(shown.contains(QString::fromUtf16(c.total))) << shown.join(u'|').toStdString();
        EXPECT_FALSE(shown.contains(QString::fromUtf16(c.storedSum))) << shown.join(u'|').toStdString();
    }
}

TEST_F(BandedReportTest, NamesThatDoNotExistAreRefused)
{
    auto r = report(1);
    const auto number = [](auto &&call) {
        try {
            call();
        } catch (const com::ComError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { r->Section(u"SectionTitle"_s); }), 9);
    EXPECT_EQ(number([&] { r->Section(u"Detail"_s).control(u"txtCodice"_s); }), 9);
    r->Section(u"Detail"_s).control(u"txtNome"_s).dataField = u"Codice"_s;
    EXPECT_EQ(number([&] { draw(*r); }), 9);
}

TEST_F(BandedReportTest, ExportWritesTheFormatChosenInTheSaveDialog)
{
    auto r = report(2);
    r->Section(u"PageHeader"_s).control(u"lblTitolo"_s).caption = u"<Prezzi & sconti>"_s;
    const QString text = dir.filePath(u"lista"_s), html = dir.filePath(u"lista.htm"_s);
    prompts->answerFileDialog({true, {text}, 2});
    prompts->answerFileDialog({true, {html}, 1});
    prompts->answerFileDialog({false, {}, 1});

    r->ExportReport();
    r->ExportReport();
    r->ExportReport(); // cancelled: nothing written, nothing raised

    ASSERT_EQ(prompts->fileDialogs().size(), 3u);
    EXPECT_EQ(prompts->fileDialogs()[0].filter, u"Pagina HTML (*.htm)|*.htm;*.html|Testo (*.txt)|*.txt"_s);
    QFile t(text + u".txt"_s);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(t.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Heading once, the rows in columns (amounts ending at their box's edge:
    // 2000 twips / 90 = column 22), the page footer left out.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], u"<Prezzi & sconti>"_s + QString(6, u' ') + u"Pag. 1 / 1"_s);
    EXPECT_EQ(lines[1], u"R1"_s + QString(16, u' ') + u"0,10 2,5"_s);
    EXPECT_EQ(lines[2], u"R2"_s + QString(16, u' ') + u"0,20 2"_s);
    // The count and the sum stand on one line: 2 rows, 0,30.
    EXPECT_EQ(lines[3], u"2"_s + QString(17, u' ') + u"0,30"_s);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(page.contains(u"&lt;Prezzi &amp; sconti&gt;"_s));
    EXPECT_TRUE(page.contains(u"text-align:right;font-size:8pt;\">0,20</div>"_s)) << page.toStdString();
    EXPECT_FALSE(page.contains(u"30/12/2026"_s));
}

} // namespace
