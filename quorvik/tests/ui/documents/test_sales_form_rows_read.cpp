// The rows grids of a sale after each change of its rows, against a read of
// the same rows made outside the form: a new header data source on the
// program's connection, its rows asked for as the form asks for them and
// bound to a grid of its own. The form may bring its grids up to date by
// any road; what they show must be what that read shows, cell by cell and
// in its order, with the current row where the change left it and where
// the grid shows it, the warnings the current row's values light, and the
// totals worked out by hand.

#include "SalesFormFixture.h"
#include "SharedArchive.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "forms_common/modForm_grid.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataGridColumns.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"

#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace Qt::StringLiterals;

const QString kRowFields = u"*,Importo,QuantitàScarico,Descrizione"_s;

class SalesFormRowsRead : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        for (int i = 1; i <= 15; ++i) storedArticle(u"B%1"_s.arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData());
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        ASSERT_TRUE(newSale());
        prompts->clear();
    }

    /// Every cell of a grid, row by row, with its columns' fields first;
    /// the current row marked.
    static QString cells(ui::DataGrid &grid, const QStringList &fields, bool markCurrent = true)
    {
        const QString head = fields.join(u'|');
        if (!grid.DataSource()) return head + u" (unbound)"_s;
        return head + qvtest::gridRows(grid, fields, markCurrent);
    }
    static QStringList fieldsOf(ui::DataGrid &grid) { return qvtest::gridFields(grid); }

    void TearDown() override
    {
        // The form lets its sale go on the connection it worked on.
        unloadOpen<quorvik::frmVendite>();
        for (const auto &ws : {other, mine})
            if (ws) ws->Disconnect(true);
        if (single) {
            cn = single;
            quorvik::program().connection = single;
        }
        modOSWinUtil::OverrideLocalComputerName({});
        SalesFormWindow::TearDown();
    }
    /// The sale begun anew on the workstation CASSA1 (anna), the program's,
    /// with CASSA2 (mario) the other workstation on the same archive.
    void onTwoWorkstations()
    {
        unloadOpen<quorvik::frmVendite>();
        single = cn;
        mine = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA1"_s, u"anna"_s);
        cn = mine;
        quorvik::program().connection = mine;
        other = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA2"_s, u"mario"_s);
        modOSWinUtil::OverrideLocalComputerName({});
        ASSERT_TRUE(newSale());
        prompts->clear();
    }
    std::shared_ptr<clsConnection> single, mine, other;

    /// The rows of the open sale as a requery shows them, bound to `grid`;
    /// asked of `from` when given (the form's own header), else of a new
    /// header data source.
    std::shared_ptr<clsDataSource> readRows(const char *reference, ui::DataGrid &grid,
                                            std::shared_ptr<clsDataSource> from = nullptr)
    {
        auto header = from ? from : complete(u"Vendite"_s, u"OID="_s + form().header()->RowOID().toString());
        auto rows = header->GetReference(QString::fromLatin1(reference), {}, com::Variant::missing(), vybDefault,
                                         kRowFields, oqoMissingParam, 0, false, true);
        quorvik::modGlobal::AddReportTranslationField(*rows);
        rows->Refresh(false, false, false);
        modForm::BindGridToDataSource(*rows, &grid, nullptr, {u"OID"_s, u"Data"_s});
        return rows;
    }

    /// The form's grids against the reads bound to `rowsRead` and
    /// `freeRead` (its rows `freeRows`): every cell of the rows in the
    /// read's order, the current row at `current`, the fields shown, the
    /// small grid shown exactly when there are free rows and then cell by
    /// cell, and where the current row is shown.
    void expectGridsAsRead(ui::DataGrid &rowsRead, ui::DataGrid &freeRead, clsDataSource &freeRows, int current)
    {
        auto *grid = control<ui::DataGrid>("dgDettagli");
        auto *small = control<ui::DataGrid>("dgDettagli1");
        const QStringList fields = fieldsOf(*grid);
        QStringList lines = cells(rowsRead, fields, false).split(u'\n');
        ASSERT_GT(lines.size(), current + 1);
        lines[current + 1] = u"> "_s + lines[current + 1];
        EXPECT_EQ(cells(*grid, fields).toStdString(), lines.join(u'\n').toStdString());
        EXPECT_EQ(fields, fieldsOf(rowsRead)) << "the form's grid shows the fields a grid bound to the read shows";

        if (freeRows.DataEmpty()) {
            EXPECT_FALSE(small->isVisible());
        } else {
            EXPECT_TRUE(small->isVisible());
            EXPECT_EQ(cells(*small, fieldsOf(*small), false).toStdString(),
                      cells(freeRead, fieldsOf(*small), false).toStdString());
        }
        // Rows bound anew show from the first, unless the current row lies
        // past the first page: then it is shown at the foot.
        EXPECT_EQ(grid->Row(), std::min(current, grid->VisibleRows() - 1)) << "where the current row is shown";
    }

    /// The totals the form shows: taxable, VAT, total, quantity.
    QString totals()
    {
        return text("lblImponibile") + u' ' + text("lblIva") + u' ' + text("lblTotale") + u' ' + text("lblTotQnt");
    }

    /// A step of codes typed and rows changed, with what the rows read
    /// then: Codice x quantity in the read's order ("*" on an imported
    /// row), the current row's place in them (-1: the grids keep what they
    /// showed until the next read), the totals; nothing is asked.
    struct CodeStep {
        const char *what;
        std::function<void()> act;
        const char *rows;
        int current;
        const char *totals;
    };
    /// KIT, whose bill of materials is two of B01.
    void storedKit()
    {
        const com::Variant kit = storedArticle("KIT");
        auto owner = complete(u"Articoli"_s, u"OID="_s + kit.toString());
        auto line = owner->NewReferenceRow(u"Componenti"_s);
        line->SetParent(row(u"Articoli"_s, u"Codice"_s, u"B01"_s)->RowOID());
        line->setColValue(u"Quantita"_s, 2.0);
        line->setColValue(u"MovimentaTotali"_s, 1);
        ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
    }
    std::function<void()> typed(const char *article, const char *discount = "0")
    {
        return [this, article, discount] {
            control<ui::MaskEdBox>("txtSconto")->setText(QString::fromLatin1(discount));
            scan(QString::fromLatin1(article));
        };
    }
    /// A click on the rows grid's row shown at `row`.
    std::function<void()> clicked(int row)
    {
        return [this, row] {
            auto *view = control<ui::DataGrid>("dgDettagli")->findChild<QTableView *>();
            ASSERT_TRUE(view);
            ui::testing::personClicks(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
            ui::testing::settle();
        };
    }
    /// The current row's warnings, lit or off, with the tooltip of a lit one.
    QString warnings()
    {
        QString out;
        for (const char *name : {"lblSottoScorta", "lblScontoElevato", "lblReso"}) {
            QLabel *label = control<QLabel>(name);
            out += QString::fromLatin1(name) + (label->isEnabled() ? u" lit"_s : u" off"_s);
            if (label->isEnabled() && !label->toolTip().isEmpty()) out += u' ' + label->toolTip();
            out += u'\n';
        }
        return out;
    }
    /// A row of A2 from a delivery note, written beside the form, then the
    /// rows read again as every import ends.
    std::function<void()> imported()
    {
        return [this] {
            auto rows = form().header()->GetReference(u"Dettagli"_s);
            rows->AddRow({{rows->Table()->ParentReferenceName(), articles[1]},
                          {u"QuantitàScarico"_s, 1.0},
                          {u"PercentualeSconto"_s, 0.0},
                          {u"Riferimento"_s, u"D.d.T. N.1       Del : 01/01/2026"_s}});
            form().Refresh_Articoli();
            ui::testing::settle();
        };
    }
    std::function<void()> deleteCurrent()
    {
        return [this] {
            QLineEdit *code = control<QLineEdit>("txtCode_Articolo");
            code->setFocus();
            QTest::keyClick(code, Qt::Key_F10);
            ui::testing::settle();
        };
    }
    /// Runs the step and compares the form with a read of the rows asked
    /// of `header`.
    void runStep(const CodeStep &s, ui::DataGrid &rowsRead, ui::DataGrid &freeRead,
                 const std::shared_ptr<clsDataSource> &header)
    {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        prompts->clear();

        auto rows = readRows("Dettagli", rowsRead, header);
        auto freeRows = readRows("DettagliLiberi", freeRead, header);
        QStringList order;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            order << rows->ColValueStr(u"Codice"_s) + u'x' + rows->ColValueStr(u"QuantitàScarico"_s)
                         + (rows->ColValueStr(u"Riferimento"_s).isEmpty() ? u""_s : u"*"_s);
        EXPECT_EQ(order.join(u',').toStdString(), s.rows);
        if (s.current >= 0) expectGridsAsRead(rowsRead, freeRead, *freeRows, s.current);
        EXPECT_EQ(totals().toStdString(), s.totals);
    }

    QWidget holder;
};

// A1..A3 and B01..B15 at 10.00 before VAT at 22 %, 100 in stock; a row at
// 10 % is 9.00. The free row is 5.00 before VAT. After each step: both
// grids against the read, the current row (the row the step made or
// changed, else the last), the warnings its values light, the totals.
TEST_P(SalesFormRowsRead, AfterEachChangeTheRowsGridsShowWhatAReadOfTheRowsShows)
{
    auto *grid = control<ui::DataGrid>("dgDettagli");
    QLineEdit *code = control<QLineEdit>("txtCode_Articolo");

    const auto typed = [this](const QString &article, const char *discount) {
        control<ui::MaskEdBox>("txtSconto")->setText(QString::fromLatin1(discount));
        scan(article);
    };
    const auto key = [this, code](int k) {
        code->setFocus();
        QTest::keyClick(code, Qt::Key(k));
        ui::testing::settle();
    };
    const auto freeRow = [this, key] {
        key(Qt::Key_F3);
        control<ui::CheckBox>("chkPrzLibFinale")->setValue(ui::vbUnchecked);
        control<QLineEdit>("txtDescrizioneLib")->setText(u"Riparazione"_s);
        control<ui::MaskEdBox>("mskPrezzoLib")->setText(u"5"_s);
        control<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
        ui::testing::settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        ui::testing::settle();
    };
    // A3's minimum stock and cost (not in the rows yet) and the name of
    // the VAT code every row shows, changed elsewhere; the rows' own
    // articles are locked by the sale on a server.
    bool renamed = false;
    const auto elsewhere = [this, &renamed] {
        qvtest::committedElsewhere(
            cn, connectionString, GetParam().kind, database,
            {u"UPDATE Articoli SET ScortaMinima=150, PrezzoAcquistoMedio=9.5 WHERE OID="_s + articles[2].toString(),
             u"UPDATE CodiciIva SET Descrizione='Ordinaria 22' WHERE OID="_s
                 + row(u"CodiciIva"_s, u"Percentuale"_s, u"22"_s)->RowOID().toString()});
        renamed = true;
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        const char *current;  // Codice and PercentualeSconto of the current row; null: the last row
        const char *totals;   // taxable, VAT, total, quantity
        bool compared = true; // false: the grids keep what they showed until the next read
    };
    const Step steps[] = {
        {"A1", [&] { typed(u"A1"_s, "0"); }, "A1 0", "10,00 2,20 12,20 1"},
        {"A1 again, more of its row", [&] { typed(u"A1"_s, "0"); }, "A1 0", "20,00 4,40 24,40 2"},
        {"A2 at 10 %", [&] { typed(u"A2"_s, "10"); }, "A2 10", "29,00 6,38 35,38 3"},
        {"+ on A2", [&] { key('+'); }, "A2 10", "38,00 8,36 46,36 4"},
        {"- on A2", [&] { key('-'); }, "A2 10", "29,00 6,38 35,38 3"},
        {"A1 at 10 %, a second row of A1: both show its stock", [&] { typed(u"A1"_s, "10"); }, "A1 10",
         "38,00 8,36 46,36 4"},
        {"another workstation changes A3 and the VAT code", elsewhere, "A1 10", "38,00 8,36 46,36 4", false},
        {"A3, under its minimum stock", [&] { typed(u"A3"_s, "0"); }, "A3 0", "48,00 10,56 58,56 5"},
        {"fifteen more codes, the grid scrolled",
         [&] {
             for (int i = 1; i <= 15; ++i) typed(u"B%1"_s.arg(i, 2, 10, QLatin1Char('0')), "0");
         },
         "B15 0", "198,00 43,56 241,56 20"},
        {"A1 again, high in the rows", [&] { typed(u"A1"_s, "0"); }, "A1 0", "208,00 45,76 253,76 21"},
        {"- on A1", [&] { key('-'); }, "A1 0", "198,00 43,56 241,56 20"},
        {"F10 on A1", [&] { key(Qt::Key_F10); }, nullptr, "178,00 39,16 217,16 18", false},
        {"A3 again after the delete", [&] { typed(u"A3"_s, "0"); }, "A3 0", "188,00 41,36 229,36 19"},
        {"a free row", freeRow, nullptr, "193,00 42,46 235,46 20"},
        {"A3 again after the free row", [&] { typed(u"A3"_s, "0"); }, "A3 0", "203,00 44,66 247,66 21"},
    };

    ui::DataGrid rowsRead(&holder), freeRead(&holder);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        prompts->clear();

        auto rows = readRows("Dettagli", rowsRead);
        auto freeRows = readRows("DettagliLiberi", freeRead);
        if (s.compared) {
            // The read stands nowhere: the current row is the one the step names.
            int index = 0, current = -1;
            for (bool row = rows->RowFirst(); row; row = rows->RowNext(), ++index)
                if (s.current && rows->ColValueStr(u"Codice"_s) + u' ' + rows->ColValueStr(u"PercentualeSconto"_s)
                                     == QString::fromLatin1(s.current))
                    current = index;
            if (!s.current) current = index - 1;
            expectGridsAsRead(rowsRead, freeRead, *freeRows, current);

            // The warnings of the current row, from the read's values.
            ASSERT_TRUE(rows->RowFirst());
            for (int i = 0; i < current; ++i) rows->RowNext();
            const double quantity = rows->ColValueNum(u"QuantitàScarico"_s).toDouble();
            const double stock = rows->ColValueNum(u"Quantità"_s).toDouble();
            const double minimum = rows->ColValueNum(u"ScortaMinima"_s).toDouble();
            const double cost = rows->ColValueNum(u"PrezzoAcquistoMedio"_s).toDouble() * 1.22;
            const double price = rows->ColValueNum(u"PrezzoUnitarioFinale"_s).toDouble();
            EXPECT_EQ(control<QLabel>("lblReso")->isEnabled(), quantity < 0);
            EXPECT_EQ(control<QLabel>("lblSottoScorta")->isEnabled(), stock <= minimum);
            EXPECT_EQ(control<QLabel>("lblScontoElevato")->isEnabled(), cost >= price);
            // A3 after the change elsewhere: 99 left against 150; a gross
            // cost of 9.50 x 1.22 = 11.59 under its final 12.20.
            if (minimum == 150) {
                EXPECT_TRUE(control<QLabel>("lblSottoScorta")->isEnabled());
                EXPECT_FALSE(control<QLabel>("lblScontoElevato")->isEnabled());
            }
            EXPECT_EQ(rows->ColValueStr(u"IVA"_s) == u"Ordinaria 22"_s, renamed) << "the read sees the change elsewhere";
        }
        EXPECT_EQ(totals().toStdString(), s.totals);
    }
    QStringList stored = rowsOf(form().header()->RowOID());
    stored.sort();
    EXPECT_EQ(stored, (QStringList{u"A1x1"_s, u"A2x1"_s, u"A3x3"_s, u"B01x1"_s, u"B02x1"_s, u"B03x1"_s, u"B04x1"_s,
                                   u"B05x1"_s, u"B06x1"_s, u"B07x1"_s, u"B08x1"_s, u"B09x1"_s, u"B10x1"_s, u"B11x1"_s,
                                   u"B12x1"_s, u"B13x1"_s, u"B14x1"_s, u"B15x1"_s}));
    EXPECT_LT(grid->VisibleRows(), 20) << "the grid must have scrolled for the last steps";
}

// Codes typed among rows of other kinds: a row imported from a delivery
// note, a code whose bill of materials adds a second row, a row deleted.
// A new sale's rows are asked for without an order: after each step the
// form shows what a read of them from its header shows, the rows as they
// were written, with the totals. KIT is 10.00 like every article, its
// component B01 twice at 10.00; the imported row is A2 at 10.00.
TEST_P(SalesFormRowsRead, CodesAmongImportedRowsKitsAndDeletionsShowAsAReadShowsThem)
{
    storedKit();
    if (HasFatalFailure()) return;
    prompts->clear();

    ui::DataGrid rowsRead(&holder), freeRead(&holder);
    const std::vector<CodeStep> steps = {
        {"A1", typed("A1"), "A1x1", 0, "10,00 2,20 12,20 1"},
        {"A2 imported from a delivery note", imported(), "A1x1,A2x1*", 1, "20,00 4,40 24,40 2"},
        {"A3 after it", typed("A3"), "A1x1,A2x1*,A3x1", 2, "30,00 6,60 36,60 3"},
        {"A1 again: more of its row", typed("A1"), "A1x2,A2x1*,A3x1", 0, "40,00 8,80 48,80 4"},
        {"A2: a row of its own, not more of the imported one", typed("A2"), "A1x2,A2x1*,A3x1,A2x1", 3,
         "50,00 11,00 61,00 5"},
        {"KIT: its row and its component's", typed("KIT"), "A1x2,A2x1*,A3x1,A2x1,KITx1,B01x2", 4,
         "80,00 17,60 97,60 8"},
        {"F10 on the KIT row", deleteCurrent(), "A1x2,A2x1*,A3x1,A2x1,B01x2", -1, "70,00 15,40 85,40 7"},
        {"A3 after the delete: more of its row, the deleted row gone", typed("A3"), "A1x2,A2x1*,A3x2,A2x1,B01x2", 2,
         "80,00 17,60 97,60 8"},
        {"B01: more of the component's row", typed("B01"), "A1x2,A2x1*,A3x2,A2x1,B01x3", 4, "90,00 19,80 109,80 9"},
    };
    for (const CodeStep &s : steps) runStep(s, rowsRead, freeRead, form().header());
}

// A stored sale opened for editing asks for its rows in the sale rows'
// order (reference, position, key): a code's new rows come before a row
// imported from a delivery note, in the middle of the rows, as a read of
// them from the form's header shows.
TEST_P(SalesFormRowsRead, ACodesRowsOnAStoredSaleStandWhereTheRowsOrderPutsThem)
{
    storedKit();
    if (HasFatalFailure()) return;
    control<vy::ctlVyCommand>("cmdCancel")->Click();  // the new sale, empty
    ui::testing::settle();
    ASSERT_FALSE(form().isLoaded());

    auto stored = receipt();
    stored->add({articles[0], 1});
    stored->document().GetReference(u"Dettagli"_s)->AddRow({{u"OID_vyParent_Articoli"_s, articles[1]},
                                                            {u"QuantitàScarico"_s, 1.0},
                                                            {u"PercentualeSconto"_s, 0.0},
                                                            {u"Riferimento"_s, u"D.d.T. N.1       Del : 01/01/2026"_s}});
    auto header = complete(u"Vendite"_s, u"OID="_s + stored->confirm().toString());
    quorvik::frmVendite::Edit_Vendita(window, header);
    ui::testing::settle();
    ASSERT_TRUE(form().header());
    prompts->clear();

    ui::DataGrid rowsRead(&holder), freeRead(&holder);
    const std::vector<CodeStep> steps = {
        {"the sale opened", [] {}, "A1x1,A2x1*", 1, "20,00 4,40 24,40 2"},
        {"A3: a new row before the imported one", typed("A3"), "A1x1,A3x1,A2x1*", 1, "30,00 6,60 36,60 3"},
        {"A1 again: more of its row", typed("A1"), "A1x2,A3x1,A2x1*", 0, "40,00 8,80 48,80 4"},
        {"KIT: its row and its component's, before the imported one", typed("KIT"), "A1x2,A3x1,KITx1,B01x2,A2x1*", 2,
         "70,00 15,40 85,40 7"},
        {"A3 again: more of its row", typed("A3"), "A1x2,A3x2,KITx1,B01x2,A2x1*", 1, "80,00 17,60 97,60 8"},
    };
    for (const CodeStep &s : steps) runStep(s, rowsRead, freeRead, form().header());
}

// A row the grid comes back to, clicked, lights what its values and its
// article's light as the rows were last read: after more of its own row
// (its stock moved), after other codes, and after the next code once its
// article's minimum stock changed.
// A1 has 100 in stock and a minimum of 98, A2 a minimum of 150; A1's cost
// of 9.50 x 1.22 = 11.59 stays under its final 15.07 (9.50 + 30 % = 12.35,
// x 1.22).
TEST_P(SalesFormRowsRead, ARowTheGridComesBackToLightsWhatItsValuesLightThen)
{
    const auto stored = [this](const com::Variant &article, const QString &column, double value) {
        auto a = complete(u"Articoli"_s, u"OID="_s + article.toString());
        a->setColValue(column, value);
        ASSERT_EQ(qvtest::saveAsAForm(*a).toStdString(), "");
    };
    stored(articles[0], u"ScortaMinima"_s, 98.0);
    stored(articles[0], u"PrezzoAcquistoMedio"_s, 9.5);
    stored(articles[1], u"ScortaMinima"_s, 150.0);
    if (HasFatalFailure()) return;
    prompts->clear();

    struct Step {
        const char *what;
        std::vector<std::function<void()>> acts;
        const char *code;  // of the row the grid stands on
        const char *lit;
    };
    const char *none = "lblSottoScorta off\nlblScontoElevato off\nlblReso off\n";
    const char *lowStock = "lblSottoScorta lit\nlblScontoElevato off\nlblReso off\n";
    const Step steps[] = {
        {"A1: 99 left over 98", {typed("A1")}, "A1", none},
        {"A2: 99 left under 150", {typed("A2")}, "A2", lowStock},
        {"back to A1", {clicked(0)}, "A1", none},
        {"A1 again: 98 left, at its minimum", {typed("A1")}, "A1", lowStock},
        {"to A2 and back to A1", {clicked(1), clicked(0)}, "A1", lowStock},
        {"B01, then back to A2", {typed("B01"), clicked(1)}, "A2", lowStock},
        {"A1's minimum lowered, B02, then A1",
         {[&] { stored(articles[0], u"ScortaMinima"_s, 0.0); }, typed("B02"), clicked(0)},
         "A1",
         none},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        for (const auto &act : s.acts) act();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        prompts->clear();
        EXPECT_EQ(form().activeRows()->ColValueStr(u"Codice"_s).toStdString(), s.code);
        EXPECT_EQ(warnings().toStdString(), s.lit);
    }
}

// A VAT rate another workstation changes as the program does (its change
// noted for the others): the warnings of a row the grid comes back to read
// the row's VAT code as it stands in the archive once the rows were read
// again after a code or in full, and once the grid comes back to the row
// after the other workstation's commit.
// A1 costs 9.50 and so sells at 9.50 + 30 % = 12.35, 12.35 x 1.22 = 15.07
// with VAT; a row of it at 25 % off is 15.07 less 25 % = 11.30. At 22 %
// its gross cost 9.50 x 1.22 = 11.59 is over that, at 10 %
// 9.50 x 1.10 = 10.45 under it: the row's price stays as it was added.
TEST_P(SalesFormRowsRead, AVatRateAnotherWorkstationChangedLightsTheWarningsOnceTheRowsAreReadAgain)
{
    auto a1 = complete(u"Articoli"_s, u"OID="_s + articles[0].toString());
    a1->setColValue(u"PrezzoAcquistoMedio"_s, 9.5);
    ASSERT_EQ(qvtest::saveAsAForm(*a1).toStdString(), "");
    const QString vat = row(u"CodiciIva"_s, u"Percentuale"_s, u"22"_s)->RowOID().toString();
    onTwoWorkstations();
    if (HasFatalFailure()) return;

    const auto rateElsewhere = [this, &vat](int percent) {
        return [this, &vat, percent] {
            auto rate = table(u"CodiciIva"_s)->GetDataSource(other, u"OID="_s + vat);
            ASSERT_TRUE(rate->RowFirst());
            rate->setColValue(u"Percentuale"_s, double(percent));
            rate->UpdateRow(false);
        };
    };
    const auto readInFull = [this] {
        form().Refresh_Articoli();
        ui::testing::settle();
    };
    struct Step {
        const char *what;
        std::vector<std::function<void()>> acts;
        const char *lit; // on A1, the row the grid stands on
        const char *picture = nullptr;
    };
    const char *none = "lblSottoScorta off\nlblScontoElevato off\nlblReso off\n";
    const char *high = "lblSottoScorta off\nlblScontoElevato lit Prezzo di acquisto Lordo: 11,59\nlblReso off\n";
    const Step steps[] = {
        {"A1 at 25 %", {typed("A1", "25")}, high, "VatRate-before.png"},
        {"A2, then back to A1", {typed("A2"), clicked(0)}, high},
        {"the rate at 10 % elsewhere, B01, then back to A1", {rateElsewhere(10), typed("B01"), clicked(0)},
         none, "VatRate-after.png"},
        {"to A2 and back to A1", {clicked(1), clicked(0)}, none},
        {"the rate at 22 % elsewhere, the rows read in full, then A2 and back to A1",
         {rateElsewhere(22), readInFull, clicked(1), clicked(0)},
         high},
        {"the rate at 10 % elsewhere, then A2 and back to A1", {rateElsewhere(10), clicked(1), clicked(0)}, none},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        for (const auto &act : s.acts) act();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        prompts->clear();
        EXPECT_EQ(form().activeRows()->ColValueStr(u"Codice"_s).toStdString(), "A1");
        EXPECT_EQ(warnings().toStdString(), s.lit);
        if (s.picture) ui::testing::saveWindowArtifact(&form(), QString::fromLatin1(s.picture));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormRowsRead, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
