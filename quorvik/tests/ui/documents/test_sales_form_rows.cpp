// Rows of a sale as the cashier changes them from the keyboard: barcodes
// with a quantity or an amount, "+" and "-" on the selected row, the
// discount from a formula, F10 deleting the row, and a free article added
// with a VAT-inclusive price.

#include "SalesFormFixture.h"
#include "SharedArchive.h"

#include "datasource/clsDataSource.h"

#include "ui/data/MaskEdBox.h"
#include "ui/data/DataCombo.h"
#include "ui/data/DataGridColumns.h"
#include "ui/plain/Buttons.h"

namespace {

using namespace Qt::StringLiterals;

class SalesFormRows : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        ASSERT_TRUE(newSale());
    }
    /// Quantity and amount of each active row, in order.
    QStringList rows()
    {
        QStringList out;
        auto ds = form().activeRows();
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(u"Descrizione"_s) + u' ' + ds->ColValueStr(u"QuantitàScarico"_s) + u' '
                       + ds->FormattedColValue(u"Importo"_s);
        return out;
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
        ui::testing::settle();
    }
    /// The free article's fields opened with F3 from the code field, its
    /// price to be typed with VAT or without.
    void openFreeArticle(bool priceWithVat)
    {
        control<QLineEdit>("txtCode_Articolo")->setFocus();
        key(Qt::Key_F3);
        ASSERT_TRUE(form().m_blnLiberoNoMagazzino());
        ASSERT_TRUE(control<QLineEdit>("txtDescrizioneLib")->isVisible());
        control<ui::CheckBox>("chkPrzLibFinale")->setValue(priceWithVat ? ui::vbChecked : ui::vbUnchecked);
    }
    /// A free article typed with its price with VAT and added with its
    /// button (the quantity as the field has it when none is given): nothing
    /// is asked, and it is the sale's one row.
    void addFreeArticleWithVat(const QString &description, const QString &price, const QString &quantity = {})
    {
        ASSERT_NO_FATAL_FAILURE(openFreeArticle(true));
        control<QLineEdit>("txtDescrizioneLib")->setText(description);
        control<ui::MaskEdBox>("mskPrezzoLib")->setText(price);
        if (!quantity.isNull()) control<ui::MaskEdBox>("mskQuantitaLib")->setText(quantity);
        prompts->clear();

        control<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
        ui::testing::settle();

        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        ASSERT_EQ(form().activeRows()->RowCount(false), 1);
    }
};

// Layout "3": the code in 2-3, the quantity in 4-5; layout "2": the code in
// 2-3 and an amount in 4-7 in cents. 10.00 each, VAT excluded; the amount
// is the row's Importo.
TEST_P(SalesFormRows, BarcodesCarryAQuantityOrAnAmountAndAnAmountIsAlwaysANewRow)
{
    add("CodiciBarre", {{"PrefissoCodice", "3"}, {"PosizioneCodice", 2}, {"LunghezzaCodice", 2}, {"PosizioneQuantita", 4},
                        {"LunghezzaQuantita", 2}});
    add("CodiciBarre", {{"PrefissoCodice", "2"}, {"PosizioneCodice", 2}, {"LunghezzaCodice", 2}, {"PosizioneImporto", 4},
                        {"LunghezzaImporto", 4}, {"CoefficienteValuta", 100.0}});
    prompts->clear();

    scan(u"3A105"_s);
    scan(u"3A102"_s);
    EXPECT_EQ(rows(), QStringList{u"A1 7 70,00"_s}) << "a quantity read adds to the row";
    scan(u"2A10250"_s);
    scan(u"2A10250"_s);
    // Each amount row keeps its 2.50 with no quantity: 75.00 + 22 % = 91.50.
    EXPECT_EQ(rows(), (QStringList{u"A1 7 70,00"_s, u"A1 0 2,50"_s, u"A1 0 2,50"_s}));
    EXPECT_EQ(text("lblImponibile"), u"75,00"_s);
    EXPECT_EQ(text("lblTotale"), u"91,50"_s);
    EXPECT_TRUE(asked().isEmpty()) << "no price warning for an amount: " << asked().join(u'|').toStdString();
}

TEST_P(SalesFormRows, PlusAndMinusStepTheSelectedRowAndOnePieceTurnsToTheOtherSign)
{
    scan(u"A1"_s);
    QLineEdit *code = control<QLineEdit>("txtCode_Articolo");
    code->setFocus();
    struct Step {
        char key;
        const char *quantity;
        int beeps;
    };
    const Step steps[] = {{'-', "-1", 1}, {'+', "1", 1}, {'+', "2", 0}, {'+', "3", 0}, {'-', "2", 0}};
    for (const Step &s : steps) {
        const int before = prompts->beeps();
        QTest::keyClick(code, s.key);
        ui::testing::settle();
        EXPECT_EQ(form().activeRows()->ColValueStr(u"QuantitàScarico"_s), QString::fromLatin1(s.quantity)) << s.key;
        EXPECT_EQ(prompts->beeps() - before, s.beeps) << s.key;
        EXPECT_TRUE(code->text().isEmpty());
    }
    // With a code being typed the key belongs to the field.
    QTest::keyClicks(code, u"A"_s);
    QTest::keyClick(code, '+');
    ui::testing::settle();
    EXPECT_EQ(code->text(), u"A+"_s);
    EXPECT_EQ(form().activeRows()->ColValueStr(u"QuantitàScarico"_s), u"2"_s);
}

TEST_P(SalesFormRows, TheDiscountFormulaChainsPercentagesAndRefusesWhatGivesNothing)
{
    struct Case {
        QStringList answers;
        const char *discount;
        int refused;
    };
    const Case cases[] = {
        {{u"10+5"_s}, "14,5", 0},           // 10 + 5 - 10 x 5 / 100
        {{u"10+5-2"_s}, "12,8", 0},         // 14.5 - 2 + 0.29 = 12.79
        {{u"0"_s, u"abc"_s, u"20"_s}, "20", 2},  // the number as text: no decimal of its own
        {{u"10-10"_s}, "1", 0},             // 10 - 10 + 10 x 10 / 100
        {{u""_s}, "0", 0},                  // nothing typed: the field keeps its value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.join(u'|').toStdString());
        control<ui::MaskEdBox>("txtSconto")->setText(u"0"_s);
        prompts->clear();
        for (const QString &a : c.answers) prompts->answerInputBox(a);

        control<vy::ctlVyCommand>("cmdScontoFormula")->Click();

        EXPECT_EQ(control<ui::MaskEdBox>("txtSconto")->Text(), QString::fromUtf8(c.discount));
        EXPECT_EQ(asked().count(u"Formula non valida"_s), c.refused);
    }
}

TEST_P(SalesFormRows, F10DeletesTheSelectedRowAndGivesItsStockBack)
{
    scan(u"A1"_s);
    scan(u"A2"_s);
    EXPECT_EQ(stockOf(1), u"99"_s);
    control<QLineEdit>("txtCode_Articolo")->setFocus();

    key(Qt::Key_F10);

    EXPECT_EQ(rows(), QStringList{u"A1 1 10,00"_s}) << "the last row added was the selected one";
    EXPECT_EQ(stockOf(1), u"100"_s);
    EXPECT_EQ(text("lblTotale"), u"12,20"_s);
}

// 4,90 typed VAT-inclusive at 22 % is kept as 4,0164 before VAT, and 1000 of
// it come to 1000 x 4,90 = 4.900,00: the row is priced with VAT (its net
// price would give 4016,40 + 883,608).
TEST_P(SalesFormRows, AThousandOfAFreeArticleTypedWithItsFinalPriceComeToThatPrice)
{
    ASSERT_NO_FATAL_FAILURE(addFreeArticleWithVat(u"Cacciavite"_s, u"4,90"_s, u"1000"_s));

    auto ds = form().activeRows();
    EXPECT_EQ(amountOf(*ds, "PrezzoUnitario"), qvtest::money(4.0164));
    EXPECT_TRUE(ds->ColValueBool(u"PrezzoUnitarioIvaCompresa"_s));
    EXPECT_EQ(amountOf(*ds, "ImportoFinale"), qvtest::money(4900));
    EXPECT_EQ(text("lblTotale"), u"4.900,00"_s);
}

// 12.20 typed VAT-inclusive at 22 % is 10.00 before VAT.
TEST_P(SalesFormRows, AFreeArticleTypedWithItsFinalPriceIsStoredWithoutVat)
{
    ASSERT_NO_FATAL_FAILURE(addFreeArticleWithVat(u"  Riparazione  "_s, u"12.20"_s));

    QLineEdit *description = control<QLineEdit>("txtDescrizioneLib");
    auto ds = form().activeRows();
    EXPECT_EQ(ds->ColValueStr(u"Descrizione"_s), u"  Riparazione"_s) << "trailing blanks go, leading stay";
    EXPECT_EQ(amountOf(*ds, "PrezzoVendita"), qvtest::money(10.00));
    EXPECT_EQ(text("lblTotale"), u"12,20"_s);
    EXPECT_TRUE(description->text().isEmpty());
    EXPECT_EQ(control<ui::MaskEdBox>("mskQuantitaLib")->Text(), u"1"_s);

    // What cannot be a row is refused, the focus on the field at fault, nothing added.
    struct Bad {
        const char *description, *price, *quantity, *said, *focused;
    };
    const Bad bad[] = {{"   ", "1", "1", "La descrizione dell'articolo non è valida.", "txtDescrizioneLib"},
                       {"Altro", "", "1", "Il prezzo unitario non è valido.", "mskPrezzoLib"},
                       {"Altro", "2", "abc", "La quantità non è valida.", "mskQuantitaLib"}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.said);
        prompts->clear();
        description->setText(QString::fromUtf8(b.description));
        control<ui::MaskEdBox>("mskPrezzoLib")->setText(QString::fromUtf8(b.price));
        control<ui::MaskEdBox>("mskQuantitaLib")->setText(QString::fromUtf8(b.quantity));
        control<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
        ui::testing::settle();
        EXPECT_EQ(asked(), QStringList{QString::fromUtf8(b.said)});
        // The masked boxes hold their focus in an inner editor without a name.
        QWidget *focused = QApplication::focusWidget();
        while (focused && focused->objectName().isEmpty()) focused = focused->parentWidget();
        EXPECT_EQ(focused ? focused->objectName() : QString(), QString::fromLatin1(b.focused));
        EXPECT_EQ(form().activeRows()->RowCount(false), 1);
    }
}

// A free article's price and quantity are read as every number's field
// reads them: "1.234,5" is 1234,50, not the 1,23 of a text cut at its
// second separator; what is no number is refused with the field's message.
// The prices are typed without VAT: each row's amount is price x quantity.
TEST_P(SalesFormRows, AFreeArticlesPriceAndQuantityReadWholeOrAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(openFreeArticle(false));
    struct Case {
        const char *price, *quantity, *said;
        double stored, amount;
        const char *storedQuantity;
    };
    const Case cases[] = {
        {"1.234,5", "1", "", 1234.50, 1234.50, "1"},
        {"12.5", "1.234,5", "", 12.50, 15431.25, "1234,5"},  // 12,50 x 1234,5
        {"1234,5", "2.5", "", 1234.50, 3086.25, "2,5"},      // 1234,50 x 2,5
        {"-1.234,5", "1", "", -1234.50, -1234.50, "1"},
        {"1,2.3", "1", "Il prezzo unitario non è valido.", 0, 0, nullptr},
        {"5", "1,2.3", "La quantità non è valida.", 0, 0, nullptr},
    };
    int added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.quantity);
        const QString description = u"Riga "_s + QString::number(++added);
        prompts->clear();
        control<QLineEdit>("txtDescrizioneLib")->setText(description);
        control<ui::MaskEdBox>("mskPrezzoLib")->setText(QString::fromUtf8(c.price));
        control<ui::MaskEdBox>("mskQuantitaLib")->setText(QString::fromUtf8(c.quantity));
        control<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
        ui::testing::settle();

        EXPECT_EQ(asked(), *c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList{});
        auto ds = form().activeRows();
        bool found = false;
        for (bool more = ds->RowFirst(); more && !found; more = ds->RowNext()) {
            if (ds->ColValueStr(u"Descrizione"_s) != description) continue;
            found = true;
            EXPECT_EQ(amountOf(*ds, "PrezzoVendita"), qvtest::money(c.stored));
            EXPECT_EQ(amountOf(*ds, "Importo"), qvtest::money(c.amount));
            EXPECT_EQ(ds->ColValueStr(u"QuantitàScarico"_s), QString::fromUtf8(c.storedQuantity ? c.storedQuantity : ""));
        }
        EXPECT_EQ(found, c.storedQuantity != nullptr);
    }
}

// A code's row is shown as a requery of the rows shows it: every cell in
// the rows' order (a query without an order leaves it to the engine: on
// MariaDB it follows the articles), the row the grid stands on, the
// warnings lit and the high discount's tooltip, which a row priced above
// its cost leaves as the last high row the grid stood on made it. A3 at
// half price and A2 at 10 % sell under their gross purchase cost (8.00 x
// 1.22 = 9.76 against 6.10; 9.50 x 1.22 = 11.59 against 10.98) and A2 is
// under its minimum stock; A1 again at another discount is a second row
// of the same article, whose stock every row of it shows.
TEST_P(SalesFormRows, ARowAddedByACodeIsShownAsARequeryShowsIt)
{
    auto a3 = article(2);
    a3->setColValue(u"PrezzoAcquistoMedio"_s, 8.0);
    a3->setColValue(u"PrezzoVendita"_s, 10.0);  // the markup follows the price
    ASSERT_EQ(qvtest::saveAsAForm(*a3).toStdString(), "");
    auto a2 = article(1);
    a2->setColValue(u"ScortaMinima"_s, 150.0);
    a2->setColValue(u"PrezzoAcquistoMedio"_s, 9.5);
    a2->setColValue(u"PrezzoVendita"_s, 10.0);
    ASSERT_EQ(qvtest::saveAsAForm(*a2).toStdString(), "");
    prompts->clear();

    auto *grid = control<ui::DataGrid>("dgDettagli");
    const auto shown = [&] {
        QString out;
        if (!grid->DataSource()) return out;
        const ui::Columns &columns = grid->columns();
        for (int c = 0; c < columns.Count(); ++c)
            out += columns.Item(c).DataField() + u':' + columns.Item(c).Caption() + u'|';
        out += qvtest::gridRows(*grid, qvtest::gridFields(*grid));
        for (const char *name : {"lblSottoScorta", "lblScontoElevato", "lblReso"}) {
            QLabel *label = control<QLabel>(name);
            out += u'\n' + QString::fromLatin1(name) + (label->isEnabled() ? u" lit "_s : u" off "_s)
                   + label->toolTip();
        }
        out += u'\n' + text("lblImponibile") + u' ' + text("lblTotale");
        out += control<ui::DataGrid>("dgDettagli1")->isVisible() ? u" small grid"_s : u""_s;
        QWidget *focused = QApplication::focusWidget();
        out += u" focus "_s + (focused ? focused->objectName() : QString());
        return out;
    };
    struct Step {
        const char *code, *discount;
        const char *warning;  // the high discount's label when compared, else the next steps add to the rows as read
    };
    const Step steps[] = {{"A3", "50", "lit Prezzo di acquisto Lordo: 9,76"},
                          {"A3", "50", nullptr},
                          {"A2", "10", nullptr},
                          {"A1", "0", "off Prezzo di acquisto Lordo: "},
                          {"A1", "10", "off Prezzo di acquisto Lordo: "},
                          {"A2", "10", "lit Prezzo di acquisto Lordo: 11,59"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.code) + " at " + s.discount);
        control<ui::MaskEdBox>("txtSconto")->setText(QString::fromLatin1(s.discount));
        scan(QString::fromLatin1(s.code));
        if (!s.warning) continue;
        const QString added = shown();
        EXPECT_TRUE(added.contains(u"lblScontoElevato "_s + QString::fromUtf8(s.warning)))
            << added.toStdString();
        form().Refresh_Articoli(form().activeRows()->RowOID());
        ui::testing::settle();
        EXPECT_EQ(added.toStdString(), shown().toStdString());
    }
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
}

// A code's bill of materials whose free component becomes a free row of
// the sale: the small grid under the rows shows it at once, and keeps
// showing it after the next code. KIT is 4 x the free "Montaggio".
TEST_P(SalesFormRows, AFreeComponentOfACodeShowsInTheSmallGridAtOnce)
{
    const com::Variant kit = storedArticle("KIT");
    const com::Variant labour = add("ArticoliLiberi", {{"Descrizione", "Montaggio"}, {"PrezzoVendita", 5.0}});
    auto owner = complete(u"Articoli"_s, u"OID="_s + kit.toString());
    auto line = owner->NewReferenceRow(u"ComponentiLib"_s);
    line->SetParent(labour);
    line->setColValue(u"Quantita"_s, 4.0);
    line->setColValue(u"MovimentaTotali"_s, 1);
    ASSERT_EQ(qvtest::saveAsAForm(*line).toStdString(), "");
    prompts->clear();

    auto *small = control<ui::DataGrid>("dgDettagli1");
    const auto shown = [small, this] {
        QStringList out;
        const ado::RecordsetPtr rs = small->isVisible() ? small->DataSource() : nullptr;
        if (!rs) return out;
        auto clone = rs->Clone();
        for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext())
            out << clone->Fields()->Item(com::Variant(u"Descrizione"_s))->Value().toString() + u' '
                       + clone->Fields()->Item(com::Variant(u"QuantitàScarico"_s))->Value().toString();
        return out << text("lblArticoli1");
    };
    scan(u"A1"_s);
    EXPECT_EQ(shown(), QStringList{}) << "no free rows yet";
    scan(u"KIT"_s);
    EXPECT_EQ(shown(), (QStringList{u"Montaggio 4"_s, u"> L I B E R I"_s}));
    scan(u"A2"_s);
    EXPECT_EQ(shown(), (QStringList{u"Montaggio 4"_s, u"> L I B E R I"_s}));
}

// After each typed row the window is what a full read of the rows makes
// of it: every cell of both grids in their order, the row the grid stands
// on and where it is shown, the warnings with the high discount's tooltip,
// the totals, the header's totals, the stored rows and the focus. The
// steps: new rows, the same code again (more of its row), a discounted
// row and more of it, a free row typed in its panel, a second row of an
// article (its stock on both), a row deleted with F10, with an article
// (its minimum stock and cost: under minimum stock, sold under its gross
// cost of 9.50 x 1.22 = 11.59) and the VAT code's name changed by another
// workstation in between.
TEST_P(SalesFormRows, EachTypedRowLeavesTheWindowAsAFullReadOfTheRowsMakesIt)
{
    // More rows than the grid shows, so that where the current row is shown
    // depends on the scroll.
    QStringList more;
    for (int i = 1; i <= 15; ++i) {
        more << u"B%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        storedArticle(more.last().toLatin1().constData());
    }
    prompts->clear();

    auto *grid = control<ui::DataGrid>("dgDettagli");
    const auto cells = [](ui::DataGrid *g) {
        QString out;
        if (!g->isVisible() || !g->DataSource()) return out;
        const QStringList fields = qvtest::gridFields(*g);
        for (const QString &field : fields) out += field + u'|';
        return out + qvtest::gridRows(*g, fields);
    };
    const auto window = [&] {
        QString out = cells(grid) + u"\nshown at "_s + QString::number(grid->Row()) + u'\n'
                      + cells(control<ui::DataGrid>("dgDettagli1")) + u'\n' + text("lblArticoli1");
        for (const char *name : {"lblSottoScorta", "lblScontoElevato", "lblReso"}) {
            QLabel *label = control<QLabel>(name);
            out += u'\n' + QString::fromLatin1(name) + (label->isEnabled() ? u" lit "_s : u" off "_s)
                   + label->toolTip();
        }
        for (const char *name : {"lblImponibile", "lblIva", "lblTotale", "lblTotQnt"}) out += u' ' + text(name);
        auto header = form().header();
        for (const char16_t *column : {u"ImportoTotale", u"ImportoTotaleIVA", u"QuantitàTotale"})
            out += u' ' + header->ColValueStr(QString::fromUtf16(column));
        out += u"\nstored "_s + rowsOf(header->RowOID()).join(u',') + u" / "_s
               + rowsOf(header->RowOID(), "DettagliLiberi").join(u',');
        QWidget *focused = QApplication::focusWidget();
        return out + u" focus "_s + (focused ? focused->objectName() : QString());
    };
    const auto typed = [this](const char *code, const char *discount) {
        return [=, this] {
            control<ui::MaskEdBox>("txtSconto")->setText(QString::fromLatin1(discount));
            scan(QString::fromLatin1(code));
        };
    };
    const auto freeRow = [this] {
        control<QLineEdit>("txtCode_Articolo")->setFocus();
        key(Qt::Key_F3);
        control<QLineEdit>("txtDescrizioneLib")->setText(u"Riparazione"_s);
        control<ui::MaskEdBox>("mskPrezzoLib")->setText(u"5"_s);
        control<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
        ui::testing::settle();
        key(Qt::Key_F3);
    };
    const auto deleteCurrent = [this] {
        control<QLineEdit>("txtCode_Articolo")->setFocus();
        key(Qt::Key_F10);
    };
    // A2 and the VAT code, which the sale has not written, changed and
    // committed by another workstation (on the local file, where no other
    // workstation writes, by the program's own connection).
    const auto elsewhere = [this] {
        qvtest::committedElsewhere(
            cn, connectionString, GetParam().kind, database,
            {u"UPDATE Articoli SET ScortaMinima=150, PrezzoAcquistoMedio=9.5 WHERE OID="_s + articles[1].toString(),
             u"UPDATE CodiciIva SET Descrizione='Ordinaria 22' WHERE OID="_s
                 + row(u"CodiciIva"_s, u"Percentuale"_s, u"22"_s)->RowOID().toString()});
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        bool compared = true;
        const char *shows = "";  // what the window holds then, worked out by hand
    };
    const Step steps[] = {
        {"A3, a new row", typed("A3", "0")},
        {"A1, a new row", typed("A1", "0")},
        {"A1 again, more of its row", typed("A1", "0")},
        {"another workstation changes A2 and the VAT code", elsewhere, false},
        {"A2 at 10 %, under its minimum stock", typed("A2", "10")},
        {"A2 at 10 % again", typed("A2", "10"), true,
         "lblSottoScorta lit \nlblScontoElevato lit Prezzo di acquisto Lordo: 11,59"},
        {"a free row", freeRow},
        {"A3 after the free row", typed("A3", "0")},
        {"A1 at 10 %, a second row of A1", typed("A1", "10")},
        {"F10 on it", deleteCurrent, false},
        {"A2 after the delete", typed("A2", "0")},
        {"fifteen more codes, the grid scrolled",
         [&] {
             for (const QString &code : more) typed(code.toLatin1().constData(), "0")();
         }},
        {"A1 again, high in the rows", typed("A1", "0")},
        {"A3 at 10 % after them", typed("A3", "10")},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // F10 leaves the deleted row where it was until the next read.
        if (!s.compared) continue;
        const QString seen = window();
        EXPECT_TRUE(seen.contains(QString::fromUtf8(s.shows))) << seen.toStdString();
        form().Refresh_Articoli(form().activeRows()->RowOID());
        ui::testing::settle();
        EXPECT_EQ(seen.toStdString(), window().toStdString());
    }
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_LT(grid->VisibleRows(), 20) << "the grid must have scrolled for the steps after the fifteen codes";
    EXPECT_EQ(rowsOf(form().header()->RowOID()).size(), 20)
        << "A3 x2, A1 x3, A2 at 10 % x2, A2, B01-B15, A3 at 10 %";
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
