// Rows of a supply changed as a shop changes them: free rows in their own
// panel, the function keys wherever the focus is, "+" and "-" and the
// spinner on the selected row, a return's quantity asked as a number, the
// row's form and its deletion.

#include "SupplyFormFixture.h"

#include "database/clsKestrel.h"
#include "definitions/clsDefColumn.h"

#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include <QAction>
#include <QMenu>
#include <QDir>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;

class SupplyFormRows : public qvtest::SupplyFormWindow {
protected:
    void SetUp() override
    {
        SupplyFormWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(newSupply());
    }
    void key(QWidget *to, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(to, Qt::Key(k), mods);
        ui::testing::settle();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { key(QApplication::focusWidget(), k, mods); }
    /// Description and loaded quantity of each row shown in the rows grid;
    /// the grid's selected row stays selected.
    QStringList rows()
    {
        QStringList out;
        auto ds = supplyForm().activeRows();
        auto *grid = supplyControl<ui::DataGrid>("dgDettagli");
        const com::Variant selected = grid->Bookmark();
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(u"Descrizione"_s) + u' ' + ds->ColValueStr(u"QuantitàCarico"_s);
        if (!selected.isNullish()) grid->setBookmark(selected);
        return out;
    }
    ui::MaskEdBox *box(const char *name) { return supplyControl<ui::MaskEdBox>(name); }
    QLineEdit *code() { return supplyControl<QLineEdit>("txtCode_Articolo"); }
    /// The header panel's first field with the focus.
    QWidget *focusInPanel()
    {
        auto *panel = supplyControl<vy::ctlVyDataPanel>("DataPanel");
        for (QWidget *w : panel->findChildren<QWidget *>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && w->isEnabled()) {
                w->setFocus();
                ui::testing::settle();
                if (panel->isAncestorOf(QApplication::focusWidget())) return QApplication::focusWidget();
            }
        ADD_FAILURE() << "no field of the header panel takes the focus";
        return nullptr;
    }
};

// A1 at 5.00 and a free row of 4 x 2.50 at the default VAT of 22 %:
// 5.00 + 10.00 = 15.00, VAT 3.30, total 18.30.
TEST_P(SupplyFormRows, FreeRowsAreEnteredInTheirPanelAndCountInTheTotals)
{
    scanCode(u"A1"_s);
    key(code(), Qt::Key_F3);

    ASSERT_TRUE(supplyForm().m_blnLiberoNoMagazzino());
    QLineEdit *description = supplyControl<QLineEdit>("txtDescrizioneLib");
    EXPECT_TRUE(description->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), description);
    for (const char *warehouse : {"txtCode_Articolo", "cmdAutoAdd", "dgSettori", "chkRequest_Quantita"})
        EXPECT_FALSE(supplyControl<QWidget>(warehouse)->isVisible()) << warehouse;
    EXPECT_EQ(supplyControl<QLabel>("lblArticoli1")->text(), u"> M A G A Z Z I N O"_s);
    EXPECT_TRUE(supplyControl<QWidget>("dgDettagli1")->isVisible()) << "A1 shows below the free rows";
    const QString vat = supplyControl<ui::DataCombo>("cmbIVALib")->Text();
    EXPECT_FALSE(vat.isEmpty()) << "the configured VAT is proposed";

    QTest::keyClicks(description, u"Trasporto  "_s);
    box("mskPrezzoLib")->setText(u"2.5"_s);
    box("mskQuantitaLib")->setText(u"4"_s);
    prompts->clear();
    box("mskQuantitaLib")->setFocus();
    key(Qt::Key_Return);

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(rows(), QStringList{u"Trasporto 4"_s}) << "trailing blanks go";
    auto freeRow = supplyForm().activeRows();
    EXPECT_EQ(amountOf(*freeRow, "PrezzoAcquisto"), qvtest::money(2.50)) << "a decimal point is read as one";
    EXPECT_EQ(supplyText("lblImponibile"), u"15,00"_s);
    EXPECT_EQ(supplyText("lblIva"), u"3,30"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"18,30"_s);
    EXPECT_TRUE(description->text().isEmpty());
    EXPECT_EQ(box("mskQuantitaLib")->Text(), u"1"_s);
    EXPECT_EQ(supplyControl<ui::DataCombo>("cmbIVALib")->Text(), vat) << "the VAT stays for the next row";

    // What cannot be a row is refused, the focus on the field at fault.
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
        box("mskPrezzoLib")->setText(QString::fromUtf8(b.price));
        box("mskQuantitaLib")->setText(QString::fromUtf8(b.quantity));
        supplyControl<vy::ctlVyCommand>("cmdAdd_ArticoloLib")->Click();
        ui::testing::settle();
        EXPECT_EQ(asked(), QStringList{QString::fromUtf8(b.said)});
        // The masked boxes hold their focus in an inner editor without a name.
        QWidget *focused = QApplication::focusWidget();
        while (focused && focused->objectName().isEmpty()) focused = focused->parentWidget();
        EXPECT_EQ(focused ? focused->objectName() : QString(), QString::fromLatin1(b.focused));
        EXPECT_EQ(rows().size(), 1);
    }

    // Enter with neither description nor price confirms the whole supply,
    // which first asks for the supplier's document number.
    description->clear();
    box("mskPrezzoLib")->setText({});
    prompts->clear();
    key(description, Qt::Key_Return);
    EXPECT_EQ(asked(), QStringList{u"Devi specificare il numero di documento oppure un riferimento che identifica la "
                                   "fornitura..."_s});

    // Back to the warehouse rows: nothing of the rows changed.
    key(description, Qt::Key_F3);
    EXPECT_FALSE(supplyForm().m_blnLiberoNoMagazzino());
    EXPECT_TRUE(code()->isVisible());
    EXPECT_EQ(rows(), QStringList{u"A1 1"_s});
    EXPECT_EQ(supplyControl<QLabel>("lblArticoli1")->text(), u"> L I B E R I"_s);
    EXPECT_EQ(count("DettagliFornitureLib"), 1);
}

// The first stage of the keys answers wherever the focus is, the header
// panel included; the second (F2, Home, "+" and "-") only outside it.
TEST_P(SupplyFormRows, FunctionKeysTickTheBoxesAndReachTheRowCommandsFromThePanel)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char *box;
    };
    const Case cases[] = {{Qt::Key_F4, Qt::NoModifier, "chkPrintDocument"},
                          {Qt::Key_F5, Qt::ShiftModifier, "chkRequest_Quantita"},
                          {Qt::Key_F5, Qt::ControlModifier, "chkRequest_Quantita"},
                          {Qt::Key_F8, Qt::NoModifier, "chkSoloArticoliFornitore"},
                          {Qt::Key_F8, Qt::ShiftModifier, "chkFind_Aggiuntivo"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        auto *check = supplyControl<ui::CheckBox>(c.box);
        const int before = check->Value();
        QWidget *field = focusInPanel();
        ASSERT_TRUE(field);
        key(field, c.key, c.mods);
        EXPECT_NE(check->Value(), before);
        key(focusInPanel(), c.key, c.mods);
        EXPECT_EQ(check->Value(), before) << "a second press clears it again";
    }
    EXPECT_EQ(quorvik::SettingsSection(quorvik::kProductName, u"Forniture"_s).text(u"ChiediQuantità"_s), u"False"_s)
        << "the quantity box stores its choice";

    // F10 from the header panel deletes the selected row, with no question.
    scanCode(u"A1"_s);
    scanCode(u"A2"_s);
    prompts->clear();
    key(focusInPanel(), Qt::Key_F10);
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(rows(), QStringList{u"A1 1"_s});
    EXPECT_EQ(stockOf(1), u"100"_s) << "the deleted row's load is gone";

    // Home empties the code field; "+" typed after a code stays text.
    code()->setFocus();
    QTest::keyClicks(code(), u"A+"_s);
    EXPECT_EQ(code()->text(), u"A+"_s);
    EXPECT_EQ(rows(), QStringList{u"A1 1"_s});
    key(code(), Qt::Key_Home);
    EXPECT_TRUE(code()->text().isEmpty());
}

// "+" and "-" on the selected row never leave a quantity of 0: from 1 and
// -1 they turn the sign, with a beep.
TEST_P(SupplyFormRows, PlusAndMinusStepTheSelectedRowOverZero)
{
    scanCode(u"A1"_s);
    struct Step {
        char key;
        const char *after;
        int beeps;
    };
    const Step steps[] = {{'+', "2", 0}, {'-', "1", 0}, {'-', "-1", 1}, {'-', "-2", 0}, {'+', "-1", 0}, {'+', "1", 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(1, s.key) + " to " + s.after);
        const int beeps = prompts->beeps();
        code()->setFocus();
        QTest::keyClicks(code(), QString(QChar(s.key)));
        ui::testing::settle();
        EXPECT_TRUE(code()->text().isEmpty()) << "the key is used, not typed";
        EXPECT_EQ(rows(), QStringList{u"A1 "_s + QString::fromUtf8(s.after)});
        EXPECT_EQ(prompts->beeps() - beeps, s.beeps);
    }
    EXPECT_EQ(stockOf(0), u"101"_s) << "the stock follows the stored quantity";

    // The spinner steps the same way.
    supplyControl<ui::UpDown>("spinQuantita")->UpClick();
    ui::testing::settle();
    EXPECT_EQ(rows(), QStringList{u"A1 2"_s});
}

// Without a selected row the spinner's up arrow adds the article of the
// code, and its down arrow only beeps.
TEST_P(SupplyFormRows, TheSpinnerWithoutASelectedRowAddsTheCodesArticle)
{
    code()->setText(u"A2"_s);
    const int beeps = prompts->beeps();
    emit supplyControl<ui::UpDown>("spinQuantita")->DownClick();
    ui::testing::settle();
    EXPECT_EQ(prompts->beeps() - beeps, 1);
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 0);

    emit supplyControl<ui::UpDown>("spinQuantita")->UpClick();
    ui::testing::settle();
    EXPECT_EQ(rows(), QStringList{u"A2 1"_s});
}

// With a return causale new rows load -1 and the quantity is asked as a
// number, stored negative; the row's form and deletion act on the
// selected row.
TEST_P(SupplyFormRows, AReturnsQuantityIsAskedAndStoredNegative)
{
    auto header = supplyForm().header();
    header->SetReference(u"Causale"_s, u"OID:"_s + row(u"Causali"_s, u"Descrizione"_s, u"RESO"_s)->RowOID().toString());
    ui::testing::settle();
    EXPECT_EQ(box("mskQuantitaLib")->Text(), u"-1"_s) << "the free rows' default follows the causale";
    scanCode(u"A1"_s);
    ASSERT_EQ(rows(), QStringList{u"A1 -1"_s});

    struct Answer {
        const char *typed, *stored, *said;
    };
    const Answer answers[] = {{"5", "-5", ""},
                              {"2,5", "-2,5", ""},
                              {"abc", "-2,5", "Il valore impostato non è valido"},
                              // Read as every number's field reads it, never cut
                              // at a second separator (1,234).
                              {"1.234,5", "-1234,5", ""},
                              {"1,2.3", "-1234,5", "Il valore impostato non è valido"},
                              {"2.5", "-2,5", ""},
                              {"", "-2,5", ""}};
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.typed);
        prompts->clear();
        prompts->answerInputBox(QString::fromUtf8(a.typed));
        key(code(), Qt::Key_F5);
        ASSERT_EQ(prompts->inputBoxes().size(), 1u);
        EXPECT_EQ(prompts->inputBoxes()[0].title, u"Fornitura"_s);
        EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"IMPOSTARE LA QUANTITA' PER L'ARTICOLO:\r\r< A1 >"_s);
        EXPECT_EQ(rows(), QStringList{u"A1 "_s + QString::fromUtf8(a.stored)});
        EXPECT_EQ(asked(), *a.said ? QStringList{QString::fromUtf8(a.said)} : QStringList{});
    }
    EXPECT_EQ(stockOf(0), u"97,5"_s) << "100 - 2.5 given back";

    // F12 opens the row's own form; F5 and F12 without a row only beep.
    bool rowFormShown = false;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
        rowFormShown = true;
        form.impl().cmdCancel_Click();
    });
    // The row's form shows the article's files: their folder is set.
    QDir().mkpath(QFileInfo(clsKestrel::ConfigINIFilePath()).path());
    clsKestrel::setRelativeBaseFilePath(quorvik::program().database->AppName().toString(), folders.path());
    key(code(), Qt::Key_F12);
    EXPECT_TRUE(rowFormShown);
    key(code(), Qt::Key_F10);
    EXPECT_TRUE(rows().isEmpty());
    const int beeps = prompts->beeps();
    for (int k : {Qt::Key_F5, Qt::Key_F12, Qt::Key_F10}) key(code(), k);
    EXPECT_EQ(prompts->beeps() - beeps, 3);
    EXPECT_EQ(QApplication::focusWidget(), code());
}

// The help lists up to ten known descriptions that begin with what was
// typed (and, from four characters on, that contain it); choosing one fills
// the panel from its free article, a purchase price of 0 leaving the price
// empty.
TEST_P(SupplyFormRows, TheDescriptionHelpOffersKnownFreeArticlesAndFillsThePanel)
{
    for (int i = 1; i <= 11; ++i)
        add("ArticoliLiberi", {{"Descrizione", QStringLiteral("Olio %1").arg(i, 2, 10, QChar(u'0'))}, {"PrezzoAcquisto", 3.0 + i},
                               {"Tipologia", 1}});
    add("ArticoliLiberi", {{"Descrizione", "Bottiglia vuota"}, {"PrezzoAcquisto", 0.0}, {"Tipologia", 0}});
    key(code(), Qt::Key_F3);
    QLineEdit *description = supplyControl<QLineEdit>("txtDescrizioneLib");
    auto *help = supplyControl<ui::ListBox>("lstHelp_ArticoliLib");
    auto *tick = supplyForm().findChild<ui::TimerControl *>(u"tmtHelp_ArticoliLib"_s);
    ASSERT_TRUE(tick);
    const auto typeIn = [&](const QString &text) {
        description->clear();
        QTest::keyClicks(description, text);
        EXPECT_TRUE(tick->Enabled()) << "typing arms the help";
        emit tick->Timer();
        ui::testing::settle();
        QStringList listed;
        for (int i = 0; help->isVisible() && i < help->ListCount(); ++i) listed << help->List(i);
        return listed;
    };

    const QStringList olive = typeIn(u"oli"_s);
    ASSERT_EQ(olive.size(), 11);
    EXPECT_EQ(olive.first(), u"Olio 01"_s);
    EXPECT_EQ(olive.last(), u" ... "_s) << "an eleventh match is only marked";
    EXPECT_TRUE(typeIn(u"ott"_s).isEmpty()) << "three characters only begin a description";
    EXPECT_EQ(typeIn(u"ttig"_s), QStringList{u"Bottiglia vuota"_s});

    // Down highlights the first entry and fills the panel at once.
    typeIn(u"Olio 0"_s);
    key(description, Qt::Key_Down);
    EXPECT_EQ(description->text(), u"Olio 01"_s);
    EXPECT_EQ(description->selectedText(), u"1"_s) << "the completed rest is selected";
    EXPECT_EQ(box("mskPrezzoLib")->Text(), u"4"_s);
    EXPECT_EQ(supplyControl<ui::ComboBox>("cmbTipo")->ListIndex(), 1);
    key(description, Qt::Key_Down);
    EXPECT_EQ(description->text(), u"Olio 02"_s);

    typeIn(u"Bott"_s);
    key(description, Qt::Key_Down);
    EXPECT_EQ(description->text(), u"Bottiglia vuota"_s);
    EXPECT_TRUE(box("mskPrezzoLib")->Text().isEmpty()) << "a purchase price of 0 proposes none";
    EXPECT_EQ(supplyControl<ui::ComboBox>("cmbTipo")->ListIndex(), 0);
}

// A code that is no article, answered Yes, but longer than Codice takes:
// refused through the error box before any article form opens.
TEST_P(SupplyFormRows, AnUnknownCodeLongerThanCodiceIsRefused)
{
    const int size = int(complete(u"Articoli"_s, u"1=0"_s)->ColField(u"Codice"_s)->DataSize());
    prompts->clear();
    kftest::whenShown<quorvik::frmMsgBeep>([](quorvik::frmMsgBeep &box) {
        box.findChild<vy::ctlVyCommand *>(u"cmdYes"_s)->Click();
    });

    scanCode(QString(size + 1, u'X'));

    EXPECT_EQ(asked(), QStringList{u"Impossibile aggiungere l'articolo ...\r\rVisualizzare dettagli ?"_s});
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 0);
    EXPECT_EQ(count("Articoli"), 3) << "no article was made";
    EXPECT_TRUE(supplyForm().isVisible());
}

// Layout "2": the code in 2-3 and the amount in 4-7 in cents. An amount is
// always a row of its own; the supply's rules take its quantity from the
// purchase price: 10.00 at 5.00 is 2 pieces, twice 20.00 + 22 % = 24.40.
TEST_P(SupplyFormRows, ABarcodeWithAnAmountIsARowOfItsOwnAtThatAmount)
{
    add("CodiciBarre", {{"PrefissoCodice", "2"}, {"PosizioneCodice", 2}, {"LunghezzaCodice", 2}, {"PosizioneImporto", 4},
                        {"LunghezzaImporto", 4}, {"CoefficienteValuta", 100.0}});
    prompts->clear();

    scanCode(u"2A11000"_s);
    scanCode(u"2A11000"_s);

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(rows(), (QStringList{u"A1 2"_s, u"A1 2"_s}));
    auto ds = supplyForm().activeRows();
    EXPECT_EQ(amountOf(*ds, "Importo"), qvtest::money(10.00));
    EXPECT_EQ(supplyText("lblImponibile"), u"20,00"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"24,40"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormRows, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplyFormSettings : public qvtest::SupplyFormWindow {
protected:
    ui::DataGrid *grid() { return supplyControl<ui::DataGrid>("dgDettagli"); }
    int column(const QString &field)
    {
        for (int i = 0; i < grid()->columns().Count(); ++i)
            if (grid()->columns().Item(i).DataField() == field) return i;
        return -1;
    }
    void closeSupply()
    {
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della Fornitura ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        press("cmdCancel");
        ASSERT_FALSE(supplyForm().isLoaded());
    }
};

// A column's width comes back in the next supply, also after a restart of
// the form; the reset brings the default back once the form closes.
TEST_P(SupplyFormSettings, AColumnsWidthComesBackAndTheResetClearsIt)
{
    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    const int at = column(u"Descrizione"_s);
    ASSERT_GE(at, 0);
    const double before = grid()->columns().Item(at).Width();
    grid()->columns().Item(at).setWidth(before + 1200);
    int cancel = 0;
    emit grid()->ColResize(at, cancel);
    closeSupply();
    delete quorvik::frmForniture::existing();

    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    EXPECT_NEAR(grid()->columns().Item(column(u"Descrizione"_s)).Width(), before + 1200, 15);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Vuoi ripristinare le impostazioni predefinite ...
    // The grids hold settings menus of their own: the form's is its direct child.
    auto *menu = supplyForm().findChild<QMenu *>(u"mnuGridSetting"_s, Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(menu);
    menu->findChild<QAction *>(u"mnuGridCancel"_s)->trigger();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList{u"Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"_s});
    closeSupply();
    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    EXPECT_NEAR(grid()->columns().Item(column(u"Descrizione"_s)).Width(), before, 15);
}

// Without the free articles' switch the selector is hidden and F3 leaves
// the form on the warehouse rows.
TEST_P(SupplyFormSettings, WithoutFreeArticlesF3ChangesNothing)
{
    quorvik::program().options.Use_NoMagazzino = false;
    ASSERT_TRUE(newSupply());
    EXPECT_FALSE(supplyControl<QWidget>("cboClassType")->isVisible());
    QTest::keyClick(supplyControl<QLineEdit>("txtCode_Articolo"), Qt::Key_F3);
    ui::testing::settle();
    EXPECT_FALSE(supplyForm().m_blnLiberoNoMagazzino());
    EXPECT_TRUE(supplyControl<QWidget>("txtCode_Articolo")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormSettings, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
