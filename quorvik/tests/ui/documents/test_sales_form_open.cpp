// A new sale as the form starts it: the customer, the document type and
// the causale taken from the stored defaults, from the only candidate the
// operation allows, or from a list; a list closed without a choice leaves
// nothing behind; the provisional payment row; a sale opened for editing.

#include "SalesFormFixture.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"

#include "os/modOSWinUtil.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

class SalesFormOpen : public qvtest::SalesFormWindow {
protected:
    QString described(const char *reference)
    {
        return form().header()->GetReference(QString::fromUtf8(reference))->ColValueStr(u"Descrizione"_s);
    }
    /// A reference field of the sale's header and its text box, once the panel has laid it out.
    void headerField(const char *field, vy::ctlVyDataReference *&reference, QLineEdit *&box)
    {
        auto *panel = control<vy::ctlVyDataPanel>("DataPanel");
        QDeadlineTimer limit(5000);
        while (!panel->ExistFieldControl(QString::fromLatin1(field)) && !limit.hasExpired()) QTest::qWait(10);
        reference = qobject_cast<vy::ctlVyDataReference *>(panel->GetFieldControl(QString::fromLatin1(field)));
        ASSERT_NE(reference, nullptr) << field;
        box = reference->findChild<QLineEdit *>(u"txtRefContent"_s);
        ASSERT_NE(box, nullptr) << field;
    }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
};

TEST_P(SalesFormOpen, TheOperationKindAndTheDefaultsDecideWhatIsAskedAndTaken)
{
    struct Case {
        const char *name;
        int16_t kind;
        const char *customer, *type, *reason;  ///< stored defaults (null: none; "gone": a row no longer there)
        std::vector<ListAnswer> lists;
        std::vector<QStringList> listed;  ///< the rows each list offered (sorted), an empty list: not looked at
        const char *takenType, *takenReason;
    };
    // A causale chosen by hand is chosen among the sales' own reasons that
    // the document type allows, whatever the operation: an invoice's
    // (FATTURA, for any operation) include the returns, a receipt's
    // (unload only) do not; never a supplier's or a warehouse-only one.
    const QStringList invoiceReasons = {u"CONTO RIPARAZIONE"_s, u"CONTO VISIONE"_s, u"NOTA DI CREDITO"_s,
                                        u"RESO / CONTO RIPARAZIONE"_s, u"RESO / CONTO VISIONE"_s,
                                        u"RESO RIPARAZIONE / GARANZIA"_s, u"VENDITA"_s};
    const QStringList unloadReasons = {u"CONTO VISIONE"_s, u"VENDITA"_s};
    const Case cases[] = {
        // Kind 2 with defaults: nothing asked.
        {"defaults", 2, "C1", "SCONTRINO FISCALE", "VENDITA", {}, {}, "SCONTRINO FISCALE", "VENDITA"},
        // Kind 0 without defaults: the customer, every type but returns, and
        // (more than one candidate) the invoice's reasons.
        {"kind 0 asks", 0, nullptr, nullptr, nullptr,
         {{u"Codice"_s, u"C1"_s}, {u"Descrizione"_s, u"FATTURA"_s}, {u"Descrizione"_s, u"CONTO VISIONE"_s}},
         {{}, {u"ACCONTO FATTURA"_s, u"AUTO-FATTURA"_s, u"FATTURA"_s, u"RICEVUTA NON FISCALE"_s, u"SCONTRINO FISCALE"_s,
               u"SCONTRINO NON FISCALE"_s},
          invoiceReasons},
         "FATTURA", "CONTO VISIONE"},
        // Kind 3: only returns; a causale default among the candidates is
        // taken (the sales' own reasons: "RESO" is a supplier's).
        {"kind 3", 3, "C1", nullptr, "RESO RIPARAZIONE / GARANZIA", {{u"Descrizione"_s, u"NOTA DI CREDITO"_s}},
         {{u"NOTA DI CREDITO"_s, u"RESO NON FISCALE"_s}}, "NOTA DI CREDITO", "RESO RIPARAZIONE / GARANZIA"},
        // Defaults whose rows are gone count as none.
        {"defaults gone", 2, "gone", "gone", "gone",
         {{u"Codice"_s, u"C1"_s}, {u"Descrizione"_s, u"RICEVUTA NON FISCALE"_s}, {u"Descrizione"_s, u"VENDITA"_s}},
         {{}, {u"RICEVUTA NON FISCALE"_s, u"SCONTRINO FISCALE"_s, u"SCONTRINO NON FISCALE"_s}, unloadReasons},
         "RICEVUTA NON FISCALE", "VENDITA"},
        // A causale default outside what the operation allows is not taken.
        {"default not allowed", 2, "C1", "SCONTRINO FISCALE", "RESO", {{u"Descrizione"_s, u"VENDITA"_s}}, {unloadReasons},
         "SCONTRINO FISCALE", "VENDITA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults(c.customer, c.type, c.reason);
        std::vector<ListShown> shown;
        answerLists(c.lists, shown);

        prompts->clear();
        ASSERT_TRUE(newSale(c.kind)) << asked().join(u'|').toStdString();

        ASSERT_EQ(shown.size(), c.lists.size());
        for (size_t i = 0; i < c.listed.size(); ++i)
            if (!c.listed[i].isEmpty()) EXPECT_EQ(sorted(shown[i].rows), c.listed[i]) << i;
        if (!shown.empty() && !c.customer) EXPECT_EQ(shown[0].caption, u"SELEZIONE CLIENTE PER NUOVA VENDITA"_s);
        EXPECT_EQ(described("TipoDocumento"), QString::fromUtf8(c.takenType));
        EXPECT_EQ(described("Causale"), QString::fromUtf8(c.takenReason));
        EXPECT_EQ(form().header()->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C1"_s);
        form().Unload();
    }
}

// The header is numbered and written at once; its payment row is
// provisional: 0, not settled, the creation's date and time and the

// The header's fields (customer, type, date, number, causale) show whole
// at the form's own size: the panel is as high as they need, no scroll
// bar, and the entry row and the grids stand under it.
TEST_P(SalesFormOpen, TheHeaderShowsItsFieldsWholeAndTheGridsStandBelowIt)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    QTest::qWait(50);
    ui::testing::settle();
    auto *panel = control<vy::ctlVyDataPanel>("DataPanel");
    const QRect header = panel->geometry();
    EXPECT_FALSE(panel->findChild<ui::ScrollBar *>(u"vsScroll"_s)->isVisible()) << header.height();
    QStringList captions;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        const QString caption = label->text().remove(u'&');
        if (!label->isVisible() || !QStringList{u"Cliente"_s, u"Data"_s, u"Numero"_s, u"Causale"_s}.contains(caption))
            continue;
        captions << caption;
        const QRect shown(label->mapTo(panel, QPoint(0, 0)), label->size());
        EXPECT_LE(shown.bottom(), header.height()) << caption.toStdString();
    }
    EXPECT_EQ(captions.size(), 4) << captions.join(u'|').toStdString();
    for (const char *below : {"txtCode_Articolo", "dgDettagli", "dgSettori"})
        EXPECT_GE(control<QWidget>(below)->geometry().top(), header.bottom()) << below;
    EXPECT_TRUE(ui::testing::layoutFaults(&form()).isEmpty()) << ui::testing::layoutFaults(&form()).join(u'|').toStdString();
}

// computer's name.
TEST_P(SalesFormOpen, TheNewHeaderIsWrittenNumberedWithItsProvisionalPayment)
{
    modOSWinUtil::OverrideLocalComputerName(u"CASSA1"_s);
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    auto header = form().header();
    EXPECT_FALSE(header->RowChanging()) << "written";
    EXPECT_GT(header->ColValueNum(u"Numero"_s).toLong(), 0);
    auto payment = header->GetReference(u"Pagamento"_s);
    ASSERT_FALSE(payment->DataEmpty());
    EXPECT_EQ(amountOf(*payment, "Importo"), qvtest::money(0));
    EXPECT_FALSE(payment->ColValueBool(u"Saldato"_s));
    EXPECT_EQ(payment->ColValueStr(u"Documento"_s), u"14/03/2026 10:00:00 (CASSA1)"_s);
    EXPECT_EQ(com::toQDateTime(header->ColValue(u"Data"_s).toDate()).date(), QDate(2026, 3, 14));
    EXPECT_TRUE(quorvik::program().DocumentFormOpen);
    form().Unload();
    EXPECT_FALSE(quorvik::program().DocumentFormOpen);
    modOSWinUtil::OverrideLocalComputerName({});
}

TEST_P(SalesFormOpen, ClosingTheCustomerListLeavesNoRowAndNoTransaction)
{
    defaults(nullptr, nullptr, nullptr);
    const int before = complete(u"Vendite"_s)->RowCount(false);
    const int payments = complete(u"PagamentiCliente"_s)->RowCount(false);
    std::vector<ListShown> shown;
    answerLists({{u"Codice"_s, {}}}, shown);

    EXPECT_FALSE(newSale(0));

    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(form().isLoaded());
    EXPECT_FALSE(quorvik::program().connection->TransStarted());
    EXPECT_EQ(complete(u"Vendite"_s)->RowCount(false), before);
    EXPECT_EQ(complete(u"PagamentiCliente"_s)->RowCount(false), payments);
}

// A confirmed sale opened from the main window: " - MODIFICA ", its rows
// shown, both print boxes clear, the accompanying box disabled; cancelling
// it deletes nothing; an accompanying invoice under it is what opens.
TEST_P(SalesFormOpen, AConfirmedSaleOpensForEditingAndItsAccompanyingRowIsTheDocument)
{
    auto s = receipt();
    s->add({articles[0], 2});
    const com::Variant sale = s->confirm();
    auto main = complete(u"Vendite"_s, u"OID="_s + sale.toString());

    quorvik::frmVendite::Edit_Vendita(window, main);
    ui::testing::settle();

    ASSERT_TRUE(form().header());
    EXPECT_TRUE(form().Caption().endsWith(u" - MODIFICA "_s));
    EXPECT_EQ(form().activeRows()->RowCount(false), 1);
    EXPECT_FALSE(control<ui::CheckBox>("chkPrint_Ricevute")->isChecked());
    EXPECT_FALSE(control<ui::CheckBox>("chkFiscalRecord")->isChecked());
    EXPECT_FALSE(control<ui::CheckBox>("chkEnable_Accompagnatoria")->isEnabled());
    EXPECT_FALSE(form().isAccompanying());
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(rowsOf(sale), QStringList{u"A1x2"_s}) << "a confirmed sale keeps its rows";

    // The same sale with its accompanying-invoice row.
    auto invoice = table(u"VenditeAccompagnatorie"_s)->GetDataSource(cn, oqoComplete, false, u"1=0"_s);
    invoice->AddRow({{table(u"VenditeAccompagnatorie"_s)->ParentOIDColumnName(), sale}});
    main = complete(u"Vendite"_s, u"OID="_s + sale.toString());
    quorvik::frmVendite::Edit_Vendita(window, main);
    ui::testing::settle();
    ASSERT_TRUE(form().header());
    EXPECT_TRUE(form().isAccompanying());
    EXPECT_EQ(form().header()->Table()->Name(), u"VenditeAccompagnatorie"_s);
    EXPECT_TRUE(control<ui::CheckBox>("chkEnable_Accompagnatoria")->isChecked());
}

// While a document is open, a second opening (of it or of another sale)
// only brings the form forward: the open document stays the form's, with
// its rows, and a new sale never confirmed is not left behind in the
// transaction when the other is confirmed.
TEST_P(SalesFormOpen, ASecondOpeningWhileADocumentIsOpenKeepsTheOpenOne)
{
    auto s = receipt();
    s->add({articles[0], 2});
    const com::Variant first = s->confirm();
    auto other = receipt();
    other->add({articles[1], 1});
    const com::Variant second = other->confirm();
    const int32_t sales = complete(u"Vendite"_s)->RowCount(false);

    auto main = complete(u"Vendite"_s, u"OID="_s + first.toString());
    quorvik::frmVendite::Edit_Vendita(window, main);
    ui::testing::settle();
    ASSERT_TRUE(form().header());
    const QString caption = form().Caption();
    for (const com::Variant &again : {first, second}) {
        SCOPED_TRACE(again.toString().toStdString());
        auto ds = complete(u"Vendite"_s, u"OID="_s + again.toString());
        quorvik::frmVendite::Edit_Vendita(window, ds);
        ui::testing::settle();
        EXPECT_EQ(form().header()->RowOID().toString(), first.toString());
        EXPECT_EQ(form().Caption(), caption) << "one MODIFICA mark";
        EXPECT_EQ(form().activeRows()->RowCount(false), 1);
    }
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_FALSE(quorvik::program().connection->TransStarted());

    // A new sale open, then a confirmed one asked for: the new one stays,
    // and its cancellation leaves the archive as it was.
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    const com::Variant fresh = form().header()->RowOID();
    auto ds = complete(u"Vendite"_s, u"OID="_s + second.toString());
    quorvik::frmVendite::Edit_Vendita(window, ds);
    ui::testing::settle();
    EXPECT_EQ(form().header()->RowOID().toString(), fresh.toString());
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento ...
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_EQ(complete(u"Vendite"_s)->RowCount(false), sales);
    EXPECT_EQ(rowsOf(second), QStringList{u"A2x1"_s});
}

// The customer taken from the defaults shows from the opening: its
// discount in the discount box, its status on the warning picture, and
// its price list on the rows. A1 costs 8.00 on "RIVENDITORI": at the
// customer's 5 % the row is 7.60, 9.27 with 22 % VAT (9.272).
TEST_P(SalesFormOpen, TheDefaultCustomersDiscountStatusAndPriceListShowFromTheOpening)
{
    const com::Variant list = resellersList();
    auto customer = complete(u"Clienti"_s, u"Codice='C1'"_s);
    customer->setColValue(u"PercentualeSconto"_s, 5.0);
    customer->setColValue(u"Stato"_s, u"S"_s);
    customer->SetReference(u"ListinoPredefinito"_s, list);
    ASSERT_EQ(qvtest::saveAsAForm(*customer).toStdString(), "");
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    prompts->clear();
    ASSERT_TRUE(newSale());

    EXPECT_EQ(described("Listino"), u"RIVENDITORI"_s);
    EXPECT_EQ(modOSWinUtil::ValInvariant(control<ui::MaskEdBox>("txtSconto")->Text().replace(u',', u'.')), 5.0);
    QWidget *status = control<QWidget>("imgStatus");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->toolTip(), u"STATO CLIENTE: \rSOLO CONTANTI"_s);
    scan(u"A1"_s);
    EXPECT_EQ(text("lblImponibile"), u"7,60"_s);
    EXPECT_EQ(text("lblTotale"), u"9,27"_s);
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
}

// A receipt begun with F9 and an invoice with "Nuovo" on the sales section,
// as a person begins them with no stored reason: the list offers the
// reasons of sales that the document type allows, with the new document's
// own reason highlighted; Enter or a double click takes it, and the article scanned next
// comes in sold: 10,00 + 22 % VAT = 12,20, not a return of -12,20.
TEST_P(SalesFormOpen, EnterOnTheReasonsListTakesTheSalesOwnReasonAndTheArticleComesInSold)
{
    const struct Case {
        const char *what, *type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ListAct take;
        QStringList offered;
    } cases[] = {
        {"a receipt with F9", "SCONTRINO FISCALE", Qt::Key_F9, Qt::NoModifier, pressing({Qt::Key_Return}),
         {u"CONTO VISIONE"_s, u"> VENDITA"_s}},
        // A double click on the highlighted row is a choice too, not a cell
        // to edit.
        {"a receipt with F9, the list double-clicked", "SCONTRINO FISCALE", Qt::Key_F9, Qt::NoModifier,
         doubleClickingTheHighlightedRow(), {u"CONTO VISIONE"_s, u"> VENDITA"_s}},
        {"an invoice with Nuovo", "FATTURA", Qt::Key_I, Qt::ControlModifier, pressing({Qt::Key_Return}),
         {u"CONTO RIPARAZIONE"_s, u"CONTO VISIONE"_s, u"NOTA DI CREDITO"_s, u"RESO / CONTO RIPARAZIONE"_s,
          u"RESO / CONTO VISIONE"_s, u"RESO RIPARAZIONE / GARANZIA"_s, u"> VENDITA"_s}},
    };
    show(u"Vendite"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        defaults("C1", c.type, nullptr);
        window->activateWindow();
        ASSERT_TRUE(ui::testing::waitUntilActive(window));
        std::vector<ListSeen> seen;
        personAnswersLists(u"Descrizione"_s, {c.take}, seen,
                           u"SalesReasons-"_s + QString::fromUtf8(c.type).replace(u' ', u'_') + u".png"_s);

        ui::testing::personPresses(c.key, c.modifiers);
        // The list comes once the form has its header; on a loaded machine
        // that is later than a fixed count of event rounds.
        QTest::qWaitFor([&] { return !seen.empty() && quorvik::frmVendite::existing() && form().header(); }, 20000);

        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].rows, c.offered);
        ASSERT_TRUE(quorvik::frmVendite::existing() && form().header());
        EXPECT_EQ(described("TipoDocumento"), QString::fromUtf8(c.type));
        EXPECT_EQ(described("Causale"), u"VENDITA"_s);
        ASSERT_TRUE(ui::testing::waitUntilActive(&form()));
        ui::testing::personTypes(u"A1"_s);
        ui::testing::personPresses(Qt::Key_Return);
        EXPECT_EQ(text("lblTotale"), u"12,20"_s);
        EXPECT_EQ(form().activeRows()->ColValueNum(u"QuantitàScarico"_s).toDouble(), 1.0);
        form().Unload();
        delete &form();
    }
}

// The roads into a new sale as a person takes them, the customer and the
// reason stored: F9 ("Ricevuta / Fattura o Scontrino...") offers the
// receipts and stands on the fiscal receipt, "Nuovo" offers every type of
// a sale and stands on the invoice; Enter takes what the list stands on.
// The sale after one cancelled or confirmed offers every type again,
// whichever road began the one before, and stands on the type of that
// one: a till selling receipts one after another goes on with Enter.
TEST_P(SalesFormOpen, EachRoadsTypeListStandsOnWhatAShopTakesMostAndTheNextSaleOnTheTypeBefore)
{
    const QStringList receipts{u"RICEVUTA NON FISCALE"_s, u"> SCONTRINO FISCALE"_s, u"SCONTRINO NON FISCALE"_s};
    const auto every = [](const QString &current) {
        QStringList l{u"ACCONTO FATTURA"_s,      u"AUTO-FATTURA"_s,      u"FATTURA"_s,
                      u"RICEVUTA NON FISCALE"_s, u"SCONTRINO FISCALE"_s, u"SCONTRINO NON FISCALE"_s};
        l[l.indexOf(current)] = u"> "_s + current;
        return l;
    };
    show(u"Vendite"_s);
    defaults("C1", nullptr, "VENDITA");
    const auto opens = [this](Qt::Key key, Qt::KeyboardModifiers modifiers, std::vector<ListAct> acts) {
        std::vector<ListSeen> seen;
        window->activateWindow();
        if (!ui::testing::waitUntilActive(window)) ADD_FAILURE() << "the main window is not active";
        personAnswersLists(u"Descrizione"_s, std::move(acts), seen);
        ui::testing::personPresses(key, modifiers);
        // The key's command runs at the window's next tick, its list in it.
        QTest::qWaitFor([this] { return quorvik::frmVendite::existing() && form().header(); }, 10000);
        return seen;
    };
    const auto clickIn = [this](const char *button) {
        for (auto *b : form().findChildren<vy::ctlVyCommand *>(QString::fromUtf8(button)))
            if (b->isVisible()) ui::testing::personClicks(b, b->rect().center());
        ui::testing::settle();
    };
    const auto typeA1 = [this] {
        ASSERT_TRUE(ui::testing::waitUntilActive(&form()));
        ui::testing::personTypes(u"A1"_s);
        ui::testing::personPresses(Qt::Key_Return);
    };

    // F9, Enter: a fiscal receipt, confirmed; the next sale offers every
    // type and Enter makes another fiscal receipt.
    std::vector<ListSeen> seen = opens(Qt::Key_F9, Qt::NoModifier, {pressing({Qt::Key_Return})});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rows, receipts);
    ASSERT_TRUE(quorvik::frmVendite::existing() && form().header());
    EXPECT_EQ(described("TipoDocumento"), u"SCONTRINO FISCALE"_s);
    const com::Variant first = form().header()->RowOID();
    typeA1();
    prompts->clear();
    // ... senza stampare lo scontrino ? Confermi la vendita con scontrino ?
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbYes);
    personAnswersLists(u"Descrizione"_s, {pressing({Qt::Key_Return})}, seen);
    clickIn("cmdConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen.size() == 2; }, 5000)) << asked().join(u'|').toStdString();
    EXPECT_EQ(seen[1].rows, every(u"SCONTRINO FISCALE"_s));
    ASSERT_TRUE(QTest::qWaitFor([this, &first] { return form().header() && form().header()->RowOID() != first; }, 5000));
    EXPECT_EQ(described("TipoDocumento"), u"SCONTRINO FISCALE"_s);
    clickIn("cmdCancel");  // no rows: the window closes
    ASSERT_TRUE(QTest::qWaitFor([] { return !quorvik::frmVendite::instance().isLoaded(); }, 5000));

    // F9, the receipt above the fiscal one, cancelled; another one: every type.
    seen = opens(Qt::Key_F9, Qt::NoModifier, {pressing({Qt::Key_Up, Qt::Key_Return})});
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(quorvik::frmVendite::existing() && form().header());
    EXPECT_EQ(described("TipoDocumento"), u"RICEVUTA NON FISCALE"_s);
    typeA1();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della vendita ?
    prompts->answerMsgBox(ui::vbYes);  // OPERAZIONE ANNULLATA. Vuoi effettuarne un'altra ?
    personAnswersLists(u"Descrizione"_s, {pressing({Qt::Key_Escape})}, seen);
    clickIn("cmdCancel");
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen.size() == 2; }, 5000)) << asked().join(u'|').toStdString();
    EXPECT_EQ(seen[1].rows, every(u"RICEVUTA NON FISCALE"_s));
    ASSERT_TRUE(QTest::qWaitFor([] { return !quorvik::frmVendite::instance().isLoaded(); }, 5000));

    // "Nuovo", Enter: an invoice.
    seen = opens(Qt::Key_I, Qt::ControlModifier, {pressing({Qt::Key_Return})});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rows, every(u"FATTURA"_s));
    ASSERT_TRUE(quorvik::frmVendite::existing() && form().header());
    EXPECT_EQ(described("TipoDocumento"), u"FATTURA"_s);
}

// "Annulla" as a person presses it, with the mouse: with a row, the
// question, No keeping the sale and Yes removing it (then No to another
// one closes the window); without rows the window just closes.
TEST_P(SalesFormOpen, AClickOnAnnullaAsksForASaleWithRowsAndClosesAnEmptyOne)
{
    const auto annulla = [this] {
        // The window's own button: the header panel holds one of that name.
        for (auto *b : form().findChildren<vy::ctlVyCommand *>(u"cmdCancel"_s))
            if (b->isVisible()) return static_cast<QWidget *>(b);
        return static_cast<QWidget *>(nullptr);
    };
    defaults("C1", "FATTURA", "VENDITA");
    const int before = complete(u"Vendite"_s)->RowCount(false);
    ASSERT_TRUE(newSale(0));
    ASSERT_TRUE(ui::testing::waitUntilActive(&form()));
    ui::testing::personTypes(u"A1"_s);
    ui::testing::personPresses(Qt::Key_Return);
    ASSERT_EQ(form().activeRows()->RowCount(false), 1);

    QWidget *button = annulla();
    ASSERT_NE(button, nullptr);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    ui::testing::personClicks(button, button->rect().center());
    EXPECT_EQ(asked(), QStringList{u"Confermi l'annullamento della vendita ?"_s});
    ASSERT_TRUE(form().isLoaded());
    EXPECT_EQ(form().activeRows()->RowCount(false), 1) << "No keeps the sale";

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
    ui::testing::personClicks(button, button->rect().center());
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento della vendita ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(complete(u"Vendite"_s)->RowCount(false), before);

    ASSERT_TRUE(newSale(0));
    ASSERT_TRUE(ui::testing::waitUntilActive(&form()));
    prompts->clear();
    button = annulla();
    ui::testing::personClicks(button, button->rect().center());
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(complete(u"Vendite"_s)->RowCount(false), before);
}

// A receipt numbered 1 turned into an invoice from the header's field, the
// row taken from its list, one invoice numbered 1 already: the notice of
// the new number (2) is read beside the type chosen, not the old one.
TEST_P(SalesFormOpen, TheNewNumberOfADocumentTypeChosenIsToldBesideTheTypeChosen)
{
    {
        auto invoice = sale("C1", "FATTURA");
        invoice->add({articles[0], 1});
        invoice->pay(u"CONTANTI"_s);
        invoice->confirm();
    }
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    vy::ctlVyDataReference *type = nullptr;
    QLineEdit *box = nullptr;
    ASSERT_NO_FATAL_FAILURE(headerField("TipoDocumento", type, box));
    ASSERT_TRUE(box->text().contains(u"SCONTRINO FISCALE"_s)) << box->text().toStdString();
    QString shownAtTheNotice;
    answers->notices.clear();
    answers->onNotice = [&](const QString &notice) {
        if (notice.contains(u"Il nuovo progressivo"_s)) shownAtTheNotice = box->text();
    };

    // The row a person takes from the field's list, as the list hands it
    // to the field.
    type->setSelectedOID(row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID());
    ui::testing::settle();

    answers->onNotice = {};
    EXPECT_EQ(described("TipoDocumento"), u"FATTURA"_s);
    EXPECT_TRUE(answers->notices.contains(u"< ATTENZIONE >\r\rIl nuovo progressivo 'Vendite' è cambiato in [2]"_s))
        << answers->notices.join(u'|').toStdString();
    EXPECT_EQ(shownAtTheNotice, box->text()) << "the type as chosen";
    EXPECT_TRUE(box->text().trimmed().startsWith(u"FATTURA"_s)) << box->text().toStdString();
}

// A person's click on the header's document type, which holds its value,
// keeps the focus there to change it: through the display server where the
// tests run on one, whose pointer has the button up again by the time the
// focus is looked at when press and release come together.
TEST_P(SalesFormOpen, AClickOnTheDocumentTypeKeepsTheFocusInIt)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    vy::ctlVyDataReference *type = nullptr;
    QLineEdit *box = nullptr;
    ASSERT_NO_FATAL_FAILURE(headerField("TipoDocumento", type, box));
    const auto focusName = [panel = control<vy::ctlVyDataPanel>("DataPanel")] {
        QWidget *focus = QApplication::focusWidget();
        for (const char *field : {"Cliente", "TipoDocumento", "Causale", "Data", "Numero", "Note"})
            if (QWidget *e = panel->GetFieldControl(QString::fromLatin1(field)); e && focus && (e == focus || e->isAncestorOf(focus)))
                return std::string("the focus in ") + field;
        return focus ? focus->objectName().toStdString() : std::string("no focus");
    };
    ASSERT_FALSE(type->isAncestorOf(QApplication::focusWidget())) << focusName();

    ui::testing::personClicks(box, box->rect().center());
    ui::testing::settle();
    EXPECT_EQ(QApplication::focusWidget(), box) << focusName();
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormOpen, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

