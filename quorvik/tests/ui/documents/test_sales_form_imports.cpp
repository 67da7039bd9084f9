// Rows taken into an open sale from the customer's open order, from its
// open delivery notes (one picked, or all of them up to the sale's date
// under its causale) and from another confirmed sale reversed into a
// return; the sources recorded, linked and fulfilled at the confirmation.

#include "SalesFormFixture.h"

#include "../../support/FailingPrompts.h"
#include "../../support/PurchaseSequence.h"
#include "../../support/WebShopArchive.h"
#include "../shell/ViewWindow.h"

#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "testing/FileSizeLimit.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"

#include <QAction>
#include <QTimer>

#include <map>
#include <optional>

namespace {

using namespace Qt::StringLiterals;

class SalesFormImports : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        options().Use_Ordini = true;
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}, {"PEC", "bianchi@pec.it"}});
    }
    void TearDown() override
    {
        if (auto *picker = findPicker()) delete picker;
        SalesFormWindow::TearDown();
    }
    static quorvik::frmSelect_Righe *findPicker()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<quorvik::frmSelect_Righe *>(w)) return p;
        return nullptr;
    }

    /// A source document of the table given, for the customer, with its
    /// causale and date, and warehouse rows of (article, quantity, price).
    struct Row {
        int article;
        double quantity, price;
    };
    com::Variant document(const char *tableName, const char *customer, const char *reason, QDate day,
                          std::vector<Row> rows, const char *quantityColumn)
    {
        qvtest::PurchaseSequence entry(cn, table(QString::fromUtf8(tableName)));
        entry.document().SetReference(u"Cliente"_s, QString::fromUtf8(customer));
        if (QString::fromUtf8(tableName) == u"TrasportiClienti"_s)
            entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, QString::fromUtf8(reason));
        entry.document().setColValue(u"Data"_s, com::fromQDateTime(QDateTime(day, QTime(9, 0))));
        for (const Row &r : rows) entry.add(articles[size_t(r.article)], quantityColumn, r.quantity, r.price);
        return entry.confirm();
    }
    com::Variant note(QDate day, std::vector<Row> rows, const char *reason = "VENDITA", const char *customer = "C1")
    {
        return document("TrasportiClienti", customer, reason, day, std::move(rows), "QuantitàTrasporto");
    }
    com::Variant order(std::vector<Row> rows, const char *customer = "C1")
    {
        return document("OrdiniClienti", customer, "VENDITA", QDate(2026, 3, 10), std::move(rows), "QuantitàOrdine");
    }
    /// Runs an import of the load-from menu as the menu does: deferred.
    void import(const char *item)
    {
        // What the form queued for itself (its layout) runs first: a later
        // name would take the runner's one place.
        auto *runner = form().findChild<ui::TimerControl *>(u"tmFunc"_s);
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        form().findChild<QAction *>(QString::fromLatin1(item))->trigger();
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        ui::testing::settle();
    }
    /// The row picker's next answer: all rows, or the rows at the positions given.
    void pickRows(std::vector<int> positions = {})
    {
        kftest::whenShown<quorvik::frmSelect_Righe>([this, positions](quorvik::frmSelect_Righe &dialog) {
            picked << dialog.Caption();
            auto *grid = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s);
            if (!positions.empty()) {
                dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
                for (int p : positions) grid->selBookmarks().Add(grid->RowBookmark(p));
            }
            dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
        });
    }
    /// The sale's rows of the kind shown: description, quantity, amount and reference.
    /// In the order they were added (the rows list keeps no order of its own).
    QStringList saleRows(std::shared_ptr<clsDataSource> rows = nullptr)
    {
        std::map<int64_t, QString> added;
        if (!rows) rows = form().activeRows();
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            added[rows->RowOID().toLong()] = rows->ColValueStr(u"Descrizione"_s) + u" x"_s
                + rows->ColValueStr(u"QuantitàScarico"_s) + u" = "_s + rows->ColValueStr(u"Importo"_s) + u" | "_s
                + rows->ColValueStr(u"Riferimento"_s);
        QStringList out;
        for (const auto &[oid, text] : added) out << text;
        return out;
    }
    QString total() { return form().header()->ColValueStr(u"ImportoTotale"_s); }
    void confirm()
    {
        prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
        prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
        prompts->answerMsgBox(ui::vbNo);   // Sono presenti D.D.T. (or ORDINI) non completamente evasi ...
        control<vy::ctlVyCommand>("cmdConfirm")->Click();
        ui::testing::settle();
    }
    bool fulfilled(const char *tableName, const com::Variant &oid)
    {
        return stored(tableName, oid)->ColValueBool(u"Evaso"_s);
    }

    /// A document number as the reference texts give it: six characters,
    /// blanks after.
    static QString padded(const QString &number) { return number + QString(6 - number.size(), u' '); }

    QStringList picked;
};

// An order of A1 x 10 (4 already delivered) and A2 x 3 (all delivered): the
// open 6 of A1 come in with the order's reference, price and amount; the
// order is linked and fulfilled when the sale is confirmed.
TEST_P(SalesFormImports, AnOrderBringsItsOpenQuantitiesAndIsFulfilledAtTheConfirmation)
{
    const com::Variant ordered = order({{0, 10, 10}, {1, 3, 10}});
    {
        auto rows = stored("OrdiniClienti", ordered)->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            rows->setColValue(u"QuantitàScaricata"_s, rows->ColValueNum(u"QuantitàOrdine"_s).toDouble() == 10 ? 4.0 : 3.0);
            rows->UpdateRow();
        }
    }
    const QString number = stored("OrdiniClienti", ordered)->ColValueStr(u"Numero"_s);
    ASSERT_TRUE(newSale());
    std::vector<ListShown> shown;
    answerLists({{u"Numero"_s, number}}, shown);
    pickRows();
    prompts->clear();

    import("mnuLoadFrom_Ordine");

    ASSERT_EQ(shown.size(), 1u) << asked().join(u'|').toStdString() << com::Err().description.toStdString();
    EXPECT_EQ(shown[0].rows, QStringList{number}) << "only the customer's open order";
    EXPECT_EQ(picked, QStringList{u"Selezione Dettagli da Ordine"_s});
    EXPECT_EQ(saleRows(), QStringList{u"A1 x6 = 60 | Ord. N."_s + padded(number) + u"  Del : 10/03/2026"_s})
        << "the order row's 100.00 for the 6 of 10 still open";
    EXPECT_EQ(total(), u"60"_s) << "6 x 10.00";

    const com::Variant sale = form().header()->RowOID();
    confirm();
    EXPECT_EQ(rowsOf(sale), QStringList{u"A1x6"_s});
    EXPECT_TRUE(fulfilled("OrdiniClienti", ordered)) << "4 + 6 of 10, and A2 all delivered";
    auto linked = stored("OrdiniClienti", ordered)->GetReference(u"VenditeAssociate"_s);
    ASSERT_EQ(linked->RowCount(true), 1) << "one link to the sale";
    EXPECT_EQ(linked->RowOID().toLong(), sale.toLong());
}

// All the customer's open notes dated up to the sale's day under its
// causale, oldest first, after the count is confirmed; a note of later
// date, one of another causale and one of another customer stay out.
TEST_P(SalesFormImports, AllOpenDeliveryNotesUpToTheSaleDayComeInOldestFirst)
{
    // Numbered in date order, as the notes' numbering wants them.
    const com::Variant otherReason = note(QDate(2026, 3, 12), {{0, 9, 10}}, "CONTO VISIONE");
    const com::Variant first = note(QDate(2026, 3, 12), {{1, 3, 10}, {2, 1, 12.5}});
    const com::Variant otherCustomer = note(QDate(2026, 3, 12), {{0, 8, 10}}, "VENDITA", "C2");
    const com::Variant second = note(QDate(2026, 3, 13), {{0, 2, 10}});
    const com::Variant later = note(QDate(2026, 3, 16), {{0, 7, 10}});
    const QString n1 = stored("TrasportiClienti", first)->ColValueStr(u"Numero"_s);
    const QString n2 = stored("TrasportiClienti", second)->ColValueStr(u"Numero"_s);
    ASSERT_TRUE(newSale());
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Sono presenti 2 D.d.T. da caricare...

    import("mnuLoadFromAll_Trasporto");

    ASSERT_FALSE(asked().isEmpty());
    EXPECT_EQ(asked()[0], u"Sono presenti 2 D.d.T. da caricare...\r\rContinuare ?"_s);
    EXPECT_TRUE(picked.isEmpty()) << "all rows without asking";
    EXPECT_EQ(saleRows(), (QStringList{u"A2 x3 = 30 | D.d.T. N."_s + padded(n1) + u"  Del : 12/03/2026"_s,
                                       u"A3 x1 = 12,5 | D.d.T. N."_s + padded(n1) + u"  Del : 12/03/2026"_s,
                                       u"A1 x2 = 20 | D.d.T. N."_s + padded(n2) + u"  Del : 13/03/2026"_s}));
    EXPECT_EQ(total(), u"62,5"_s) << "30.00 + 12.50 + 20.00";

    confirm();
    EXPECT_TRUE(fulfilled("TrasportiClienti", first));
    EXPECT_TRUE(fulfilled("TrasportiClienti", second));
    for (const com::Variant &out : {later, otherReason, otherCustomer})
        EXPECT_FALSE(fulfilled("TrasportiClienti", out));
}

// One note picked from the list, two of its three rows picked: only those
// come in; cancelling the sale afterwards leaves the note open.
TEST_P(SalesFormImports, OneDeliveryNoteWithTheRowsPickedAndTheSaleCancelled)
{
    const com::Variant picked1 = note(QDate(2026, 3, 12), {{0, 1, 10}, {1, 2, 10}, {2, 4, 10}});
    const QString number = stored("TrasportiClienti", picked1)->ColValueStr(u"Numero"_s);
    ASSERT_TRUE(newSale());
    std::vector<ListShown> shown;
    answerLists({{u"Numero"_s, number}}, shown);
    pickRows({2, 0});

    import("mnuLoadFrom_Trasporto");

    EXPECT_EQ(picked, QStringList{u"Selezione Dettagli da Documento di Trasporto / Bolla"_s});
    QStringList rows = saleRows();
    for (QString &r : rows) r = r.section(u" | "_s, 0, 0);
    EXPECT_EQ(rows, (QStringList{u"A3 x4 = 40"_s, u"A1 x1 = 10"_s})) << "in the order picked";

    prompts->answerMsgBox(ui::vbYes);  // Annullare l'operazione corrente ?
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_FALSE(fulfilled("TrasportiClienti", picked1));
    EXPECT_EQ(stored("TrasportiClienti", picked1)->GetReference(u"Dettagli"_s)->RowCount(true), 3);
}

// A sale of one of the two rows of a note made from an order: the note and
// the order stay open, and the sale, which fulfils both already (the note
// directly, the order through the note), offers neither again at its
// confirmation.
TEST_P(SalesFormImports, TheNoteASaleTookRowsFromAndTheNotesOrderAreNotOfferedAgain)
{
    const com::Variant ordered = order({{0, 10, 10}, {1, 10, 10}});
    const com::Variant delivered = note(QDate(2026, 3, 12), {{0, 1, 10}, {1, 2, 10}});
    cn->BeginTrans(false);
    auto o = stored("OrdiniClienti", ordered);
    o->SetReference(u"TrasportiAssociati"_s, delivered);
    o->UpdateRow();
    cn->CommitTrans();
    ASSERT_FALSE(fulfilled("OrdiniClienti", ordered));
    const QString number = stored("TrasportiClienti", delivered)->ColValueStr(u"Numero"_s);
    ASSERT_TRUE(newSale());
    std::vector<ListShown> shown;
    answerLists({{u"Numero"_s, number}}, shown);
    pickRows({0});
    import("mnuLoadFrom_Trasporto");
    ASSERT_EQ(saleRows().size(), 1) << saleRows().join(u'|').toStdString();

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    // Should the note or the order be offered again, No, and no list waits for a choice.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    control<vy::ctlVyCommand>("cmdConfirm")->Click();
    ui::testing::settle();
    for (const QString &question : asked())
        EXPECT_FALSE(question.contains(u"non completamente evasi"_s)) << question.toStdString();
    EXPECT_FALSE(fulfilled("TrasportiClienti", delivered)) << "one of its two rows sold";
    EXPECT_EQ(stored("TrasportiClienti", delivered)->GetReference(u"VenditeAssociate"_s)->RowCount(true), 1);
    EXPECT_EQ(stored("OrdiniClienti", ordered)->GetReference(u"VenditeAssociate"_s)->RowCount(true), 0);
}

// A return filled from the customer's confirmed sale: its rows reversed,
// amounts negated, unit prices kept, the reference naming the sale; a sale
// under a causale of the same sign is refused with the warning.
TEST_P(SalesFormImports, AnotherSaleComesInReversedUnderACausaleOfOppositeSign)
{
    auto s = receipt();
    s->add({articles[0], 2});
    s->add({articles[1], 5});
    const com::Variant source = s->confirm();
    const QString number = stored("Vendite", source)->ColValueStr(u"Numero"_s);

    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    std::vector<ListShown> shown;
    answerLists({{u"Numero"_s, number}}, shown);
    prompts->clear();
    answers->notices.clear();
    import("mnuLoadFrom_Vendita");
    EXPECT_TRUE(saleRows().isEmpty()) << "two sales: the same sign";
    EXPECT_EQ(answers->notices, QStringList{u"La causale deve essere di segno opposto rispetto a quelle di destinazione, "
                                            "selezionare una Vendita/Fattura per una Nota di Credito/Reso (o viceversa)"_s});
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();

    defaults("C1", "NOTA DI CREDITO", "RESO RIPARAZIONE / GARANZIA");
    ASSERT_TRUE(newSale(3));
    shown.clear();
    answerLists({{u"Numero"_s, number}}, shown);
    pickRows();
    import("mnuLoadFrom_Vendita");

    EXPECT_EQ(picked, QStringList{u"Selezione Dettagli"_s});
    const QString ref = u" | Doc. N."_s + number + u"  Del : 14/03/2026"_s;
    EXPECT_EQ(saleRows(), (QStringList{u"A1 x-2 = -20"_s + ref, u"A2 x-5 = -50"_s + ref}));
    EXPECT_EQ(total(), u"-70"_s);
}

// Stop pressed while the rows come in: the import ends on its error box,
// the rows already written stay, the note is not recorded, and the sale can
// still be confirmed.
TEST_P(SalesFormImports, AStopHalfwayKeepsTheRowsWrittenAndTheSaleConfirmable)
{
    const com::Variant stopped = note(QDate(2026, 3, 12), {{0, 1, 10}, {1, 1, 10}, {2, 1, 10}, {0, 2, 10}});
    ASSERT_TRUE(newSale());
    const com::Variant sale = form().header()->RowOID();
    const auto written = [&] {
        auto rows = form().header()->GetReference(u"Dettagli"_s);
        rows->Refresh(false, false, false);
        return rows->RowCount(true);
    };
    // Once two rows are written, the stop button, confirmed.
    QTimer watcher;
    bool pressed = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto &message = kforms::frmMessage::Default();
        if (pressed || !message.isVisible() || written() < 2) return;
        pressed = true;
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'interruzione ?
        prompts->answerMsgBox(ui::vbNo);   // ... Visualizzare dettagli ?
        message.findChild<vy::ctlVyCommand *>(u"cmdStop"_s)->Click();
    });
    watcher.start(0);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Sono presenti 1 D.d.T. da caricare...

    import("mnuLoadFromAll_Trasporto");
    watcher.stop();

    ASSERT_TRUE(pressed);
    // The user's own stop ends quietly: the common error box says nothing of it.
    EXPECT_EQ(asked(), (QStringList{u"Sono presenti 1 D.d.T. da caricare...\r\rContinuare ?"_s,
                                    u"Confermi l'interruzione ?"_s}));
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    EXPECT_EQ(written(), 2) << "the rows before the stop stay";

    form().Refresh_Articoli();
    confirm();
    EXPECT_EQ(rowsOf(sale).size(), 2);
    EXPECT_FALSE(fulfilled("TrasportiClienti", stopped)) << "an import stopped records no source";
}

// Nothing to import: the form's message for each import, and no row.
TEST_P(SalesFormImports, ACustomerWithNothingOpenIsToldSo)
{
    order({{0, 1, 10}}, "C2");
    note(QDate(2026, 3, 12), {{0, 1, 10}}, "VENDITA", "C2");
    struct Case {
        const char *item, *said;
    };
    const Case cases[] = {
        {"mnuLoadFrom_Ordine", "Non sono presenti Ordini / Preventivi da selezionare per questo cliente..."},
        {"mnuLoadFrom_Trasporto", "Non sono presenti documenti di Trasporto / Bolle da selezionare per questo cliente..."},
        {"mnuLoadFromAll_Trasporto", "Non sono presenti documenti di Trasporto / Bolle da selezionare per questo cliente..."},
        {"mnuLoadFrom_Vendita", "Non sono presenti Vendite/Fatture da selezionare per questo cliente..."},
    };
    ASSERT_TRUE(newSale());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        prompts->clear();
        import(c.item);
        EXPECT_EQ(asked(), QStringList{QString::fromUtf8(c.said)});
        EXPECT_TRUE(saleRows().isEmpty());
    }
    scan(u"A1"_s);
    prompts->clear();
    import("mnuLoadFromAll_Trasporto");
    EXPECT_EQ(asked(), QStringList{u"La vendita deve essere vuota per importare D.d.T. multipli..."_s});
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormImports, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// What a sale of an order leaves in the archive, read as the other totals
// are: the stock of A1, the customer's payments and the cash book's
// movements, and the sales and the order's link.
struct SaleTotals {
    QString stock;
    int sales = 0, payments = 0, movements = 0, linked = 0;
    bool orderFulfilled = false;
    bool operator==(const SaleTotals &) const = default;
    friend void PrintTo(const SaleTotals &t, std::ostream *os)
    {
        *os << "stock " << t.stock.toStdString() << ", sales " << t.sales << ", payments " << t.payments
            << ", movements " << t.movements << ", linked " << t.linked << (t.orderFulfilled ? ", fulfilled" : "");
    }
};

class RefusedSaleConfirmation : public SalesFormImports {
protected:
    SaleTotals totals(const com::Variant &ordered)
    {
        SaleTotals t;
        t.stock = complete(u"Articoli"_s, u"OID="_s + articles[0].toString())->ColValueStr(u"Quantità"_s);
        t.sales = qvtest::countRows(*cn, u"Vendite"_s);
        t.payments = qvtest::countRows(*cn, u"PagamentiCliente"_s);
        t.movements = qvtest::countRows(*cn, u"PrimaNota"_s);
        auto o = stored("OrdiniClienti", ordered);
        t.orderFulfilled = o->ColValueBool(u"Evaso"_s);
        t.linked = o->GetReference(u"VenditeAssociate"_s)->RowCount(true);
        return t;
    }
    /// A new receipt taking the order's 10 A1 at 10,00: 100,00.
    void saleOfOrder(const com::Variant &ordered)
    {
        ASSERT_TRUE(newSale());
        std::vector<ListShown> shown;
        answerLists({{u"Numero"_s, stored("OrdiniClienti", ordered)->ColValueStr(u"Numero"_s)}}, shown);
        pickRows();
        import("mnuLoadFrom_Ordine");
        ASSERT_EQ(total(), u"100"_s) << "10 x 10,00";
    }
    /// "Annulla" answered as a person gives the sale up and opens no other.
    void cancelSale()
    {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento della vendita ?
        prompts->answerMsgBox(ui::vbNo);   // OPERAZIONE ANNULLATA. Vuoi effettuarne un'altra ?
        control<vy::ctlVyCommand>("cmdCancel")->Click();
        ui::testing::settle();
        EXPECT_FALSE(form().isLoaded()) << asked().join(u'|').toStdString();
    }
};

// The link of the order writes its rows' fulfilment, which the archive
// refuses (a rule of the archive standing in for a row changed by the
// other workstation, or a full disk, at that write), with the program's
// transactions off and on: the sale shows as stored, unconfirmed, and
// "Annulla" removes it with what it brought. Stock of A1: 100 before, 90
// with the sale's 10, 100 again; no payment nor cash-book movement left
// of its 100,00; the order open and linked to nothing.
TEST_P(RefusedSaleConfirmation, ASaleRefusedAtItsLinkShowsAsStoredAndAnnullaLeavesNothing)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "transactions on" : "transactions off");
        quorvik::program().connection->setUseTransaction(on);
        const com::Variant ordered = order({{0, 10, 10}});
        const SaleTotals before = totals(ordered);
        {
            // Made and dropped where no transaction is open: the server
            // commits one on a change of the structure.
            const qvtest::RefusedWrite refused(*cn, u"UPDATE ON DettagliOrdiniClienti"_s);
            ASSERT_NO_FATAL_FAILURE(saleOfOrder(ordered));
            prompts->clear();
            confirm();

            ASSERT_TRUE(form().isVisible()) << asked().join(u'|').toStdString();
            ASSERT_FALSE(asked().isEmpty());
            EXPECT_TRUE(asked().last().startsWith(u"Errore in conferma dati: \r\r"_s)) << asked().last().toStdString();
            EXPECT_TRUE(asked().last().contains(u"rifiutata"_s)) << asked().last().toStdString();
            ASSERT_TRUE(form().header());
            EXPECT_FALSE(form().header()->ColValueBool(u"Archiviato"_s)) << "the form shows the sale as stored";
            cancelSale();
        }
        EXPECT_EQ(totals(ordered), before);
        EXPECT_EQ(before.stock, u"100"_s);
    }
}

// With the program's transactions on, the sale's rows, payment and link
// become the archive's at the commit, which a full disk refuses (the disk
// fills once the confirmation has written them, as the form offers the
// customer's other open order) and the engine undoes whole: the form shows
// the sale as the archive holds it, its header without rows (stock of A1
// 100 again, no payment, no movement, the order open), and "Annulla"
// removes it.
TEST_P(RefusedSaleConfirmation, ASaleWhoseCommitTheFullDiskRefusesShowsAsStoredAndAnnullaLeavesNothing)
{
    if (GetParam().kind != krxtSQLite) GTEST_SKIP() << "the server's disk is not this process's";
    options().Notify_AssociazioneDocs = true;
    quorvik::program().connection->setUseTransaction(true);
    const com::Variant ordered = order({{0, 10, 10}});
    order({{1, 1, 10}});
    const SaleTotals before = totals(ordered);
    ASSERT_NO_FATAL_FAILURE(saleOfOrder(ordered));
    const com::Variant sale = form().header()->RowOID();

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    prompts->answerMsgBox(ui::vbNo);   // Sono presenti ORDINI / PREVENTIVI non completamente evasi ...
    prompts->answerMsgBox(ui::vbNo);   // the error's details
    std::optional<quorviktest::FileSizeLimit> full;
    ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(
        prompts, u"Sono presenti ORDINI"_s, [&] { full.emplace(0); }, u"Errore in conferma dati"_s,
        [&] { full.reset(); }));
    control<vy::ctlVyCommand>("cmdConfirm")->Click();
    ui::testing::settle();
    ui::setPrompts(prompts);

    const QStringList said = asked();
    ASSERT_EQ(said.size(), 4) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[3].startsWith(u"Errore in conferma dati: \r\r"_s)) << said[3].toStdString();
    ASSERT_TRUE(form().isVisible());
    ASSERT_TRUE(form().header());
    EXPECT_FALSE(form().header()->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(form().activeRows()->RowCount(false), 0) << "the rows went with the transaction";
    EXPECT_FALSE(stored("Vendite", sale)->ColValueBool(u"Archiviato"_s));
    // The sale as it began: its header and its payment of 0,00 with that payment's movement.
    SaleTotals header = before;
    header.sales = header.payments = header.movements = 1;
    EXPECT_EQ(totals(ordered), header);
    EXPECT_EQ(stored("Vendite", sale)->GetReference(u"Pagamento"_s)->ColValueStr(u"Importo"_s), u"0"_s);

    prompts->clear();
    control<vy::ctlVyCommand>("cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_EQ(asked(), QStringList()) << "a sale without rows goes without a question";
    EXPECT_FALSE(form().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    EXPECT_EQ(totals(ordered), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, RefusedSaleConfirmation, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);


// ---- a web shop's order -----------------------------------------------------------------

class SalesFormWebImport : public SalesFormImports {
protected:
    void SetUp() override
    {
        SalesFormImports::SetUp();
        if (HasFatalFailure()) return;
        shop = std::make_unique<qvtest::WebShopArchive>();
        ASSERT_TRUE(shop->ok());
        options().Enable_WebFunctions = true;
        options().Use_NoMagazzino = true;
        // A1 is one of the shop's articles (10.00); SPED and IMB are not;
        // the row of quantity 0 is left out.
        shop->order("Rossi Mario", {{"A1", "Articolo uno", 2, 10}, {"SPED", "Spedizione", 1, 5}, {"A2", "Nulla", 0, 10}});
    }
    void TearDown() override
    {
        shop.reset();
        SalesFormImports::TearDown();
    }
    /// The web order import run from its menu entry, the order of Rossi
    /// Mario chosen from the list of web orders.
    void importWebOrder()
    {
        answerLists({{u"Cliente"_s, u"Rossi Mario"_s}}, shown);
        import("mnuLoadFromWeb_Ordine");
    }
    /// The rows of the kind not shown, as saleRows gives them.
    QStringList otherRows() { return saleRows(form().otherRows()); }
    QString note() { return form().header()->ColValueStr(u"Note"_s); }

    const QString reference = u"Ord.Web Di [Rossi Mario] Del 12/03/2026"_s;
    std::unique_ptr<qvtest::WebShopArchive> shop;
    std::vector<ListShown> shown;
};

// Every row taken, twice: A1 x2 comes in as a warehouse row at its own
// price (2 x 10.00 = 20.00), Spedizione x1 as a free row at the web price
// 5.00; each time again. The note names the order once; the sale confirms
// with the four rows.
TEST_P(SalesFormWebImport, AllRowsComeInAsWarehouseAndFreeRowsAndTheNoteNamesTheOrderOnce)
{
    ASSERT_TRUE(newSale());
    const com::Variant sale = form().header()->RowOID();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        pickRows();
        prompts->clear();
        importWebOrder();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString() << com::Err().description.toStdString();
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rows, QStringList{u"Rossi Mario"_s});
    EXPECT_EQ(picked, (QStringList{u"Selezione Dettagli da Ordine di Vendita Web"_s,
                                   u"Selezione Dettagli da Ordine di Vendita Web"_s}))
        << "asked once for each import, not for each row kind";
    EXPECT_FALSE(form().m_blnLiberoNoMagazzino()) << "back on the kind it started with";
    const QString a1 = u"A1 x2 = 20 | "_s + reference;
    EXPECT_EQ(saleRows(), (QStringList{a1, a1}));
    const QString sped = u"Spedizione x1 = 5 | "_s + reference;
    EXPECT_EQ(otherRows(), (QStringList{sped, sped}));
    EXPECT_EQ(note(), u" - "_s + reference);

    confirm();
    EXPECT_EQ(rowsOf(sale), (QStringList{u"A1x2"_s, u"A1x2"_s}));
    EXPECT_EQ(rowsOf(sale, "DettagliLiberi"), (QStringList{u"Spedizionex1"_s, u"Spedizionex1"_s}));
}

// The rows picked serve both row kinds; with free rows not in use only the
// rows of the kind shown (warehouse) are taken, and codes that match no
// article are dropped.
TEST_P(SalesFormWebImport, PickedRowsAndTheKindsInUseDecideWhatComesIn)
{
    struct Case {
        const char *name;
        bool freeRowsInUse;
        std::vector<int> positions;
        QStringList warehouse, free;
    };
    const QString a1 = u"A1 x2 = 20 | "_s + reference, sped = u"Spedizione x1 = 5 | "_s + reference;
    const Case cases[] = {
        {"Spedizione picked", true, {1}, {}, {sped}},
        {"both picked", true, {0, 1}, {a1}, {sped}},
        {"free rows not in use", false, {}, {a1}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        options().Use_NoMagazzino = c.freeRowsInUse;
        ASSERT_TRUE(newSale());
        pickRows(c.positions);
        prompts->clear();
        importWebOrder();
        EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
        EXPECT_EQ(saleRows(), c.warehouse);
        EXPECT_EQ(otherRows(), c.free);
        form().Unload();
        delete &form();
    }
}

// The row picker closed: no row, but the note still names the order; the
// list of orders closed: nothing at all.
TEST_P(SalesFormWebImport, ClosingThePickerOrTheListTakesNoRow)
{
    ASSERT_TRUE(newSale());
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<vy::ctlVyCommand *>(u"cmdCancel"_s)->Click();
    });
    prompts->clear();
    importWebOrder();
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_TRUE(saleRows().isEmpty());
    EXPECT_TRUE(otherRows().isEmpty());
    EXPECT_EQ(note(), u" - "_s + reference);

    form().header()->setColValue(u"Note"_s, QString());
    answerLists({{u"Cliente"_s, QString()}}, shown);
    import("mnuLoadFromWeb_Ordine");
    EXPECT_TRUE(saleRows().isEmpty());
    EXPECT_EQ(note(), QString());
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

// A free row the rules refuse (a VAT code the archive does not know)
// opens the row's form when every row is taken; closed unsaved, the row is
// left out and said so, and the next row follows.
TEST_P(SalesFormWebImport, ARefusedFreeRowOpensItsFormAndClosedUnsavedIsLeftOut)
{
    shop->order("Rossi Mario", {{"IMB", "Imballo", 1, 2, u"ZZ"_s}, {"SPED", "Spedizione", 1, 5}}, QDate(2026, 3, 13));
    ASSERT_TRUE(newSale());
    pickRows();
    QString formShown;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &rowForm) {
        formShown = rowForm.Caption();
        prompts->answerMsgBox(ui::vbYes);  // Annullare l'inserimento ?
        rowForm.impl().cmdCancel_Click();
    });
    prompts->clear();
    // The newest order first: the 13th's.
    answerLists({{u"DataVendita"_s, u"13/03/2026"_s}}, shown);
    import("mnuLoadFromWeb_Ordine");
    for (int i = 0; i < 300 && !asked().contains(u"Dettaglio non acquisito: \rImballo"_s); ++i) QTest::qWait(10);
    ui::testing::settle();

    EXPECT_FALSE(formShown.isEmpty());
    EXPECT_EQ(asked(), (QStringList{u"Annullare l'inserimento ?"_s, u"Dettaglio non acquisito: \rImballo"_s}));
    EXPECT_EQ(otherRows(), QStringList{u"Spedizione x1 = 5 | Ord.Web Di [Rossi Mario] Del 13/03/2026"_s});
}

// No web shop: its own message, then nothing.
TEST_P(SalesFormWebImport, WithoutTheWebShopNothingIsImported)
{
    shop.reset();
    QStringList told;
    modLibTools::SetMessageBoxHandler([&](const QString &prompt, int, const QString &) {
        told << prompt;
        return int(modLibTools::vbOK);
    });
    ASSERT_TRUE(newSale());
    prompts->clear();
    import("mnuLoadFromWeb_Ordine");
    modLibTools::SetMessageBoxHandler({});
    EXPECT_EQ(told, QStringList{u"Indirizzo del servizio di pubblicazione dati su Web non impostato.\r\rIndicarlo in "
                                u"\"Pubblicazione Dati (Web)...\" del menu Configura."_s});
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_TRUE(saleRows().isEmpty());
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormWebImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);


} // namespace
