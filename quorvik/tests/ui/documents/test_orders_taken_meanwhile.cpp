// An order of 10 A1 and 4 A2 (and 5.00 of transport) taken into a document
// in its form on one till (CASSA1, the program's) while the other till
// (CASSA2) delivers all of it: the import has read the order's open rows when
// the other till's document is confirmed and linked, either while the rows
// read wait for that document's hold on the articles' stock (transactions
// on) or while the import asks its person about the order's charges
// (transactions off). The form's confirmation is then refused, naming the
// goods no longer open with what the document took, before anything of it
// is written; the order stays fulfilled once, by the other till, and the
// document cancelled leaves the stock moved once. The same for a document
// opened again for editing, which keeps the rows it had before the edit,
// and for every form that makes a document from an order: a customer's
// delivery note, a supplier's delivery note, a supply, a receipt and an
// invoice. On a local file a transaction of the form holds the whole
// file: there the other till delivers meanwhile with transactions off only.

#include "DeliveryNoteFormFixture.h"
#include "SharedArchive.h"
#include "SupplierDocumentsFixture.h"

#include "../../support/SaleSequence.h"

#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace Qt::StringLiterals;

/// The question an import from an order asks once its rows are taken, the order bearing charges.
const QString kChargesQuestion = u"Acquisire gli importi relativi alle spese ?"_s;

/// One road of a document made from an order, on the form's fixture `Window`.
template <class Window>
class TakenMeanwhile : public qvtest::TwoWorkstations<Window> {
protected:
    using Base = qvtest::TwoWorkstations<Window>;
    using Base::mine;
    using Base::other;
    using Base::single;
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        this->connectWorkstations();
    }

    // ---- what differs from road to road -----------------------------------------------

    virtual bool customerSide() const = 0;
    /// The table of the form's documents.
    virtual const char *documentTable() const = 0;
    /// Whether, with transactions on, the rows the import read wait for the
    /// other till's document and are written once it is confirmed.
    virtual bool waitsWithTransactions() const { return true; }
    /// A confirmed document of the road of the order's party, of 1 A3, to open again.
    virtual com::Variant confirmedDocument() = 0;
    /// The form open on a new document, or on the stored one given.
    virtual bool open(const com::Variant &edited) = 0;
    /// The order imported from the form's menu, all its rows picked.
    virtual void importOrder(const com::Variant &order) = 0;
    /// "Conferma" pressed, its questions answered; the boxes shown.
    virtual QStringList confirm(bool edited) = 0;
    /// What the person changes in the document opened again before "Conferma".
    virtual void editHeader() {}
    /// "Annulla" pressed, its questions answered.
    virtual void cancel(bool edited) = 0;
    /// The form, while loaded.
    virtual QWidget *documentForm() = 0;
    virtual std::shared_ptr<clsDataSource> documentRows() = 0;

    // ---- the same on every road ------------------------------------------------------

    const char *orderTable() const { return customerSide() ? "OrdiniClienti" : "OrdiniFornitori"; }
    const char *fulfilledColumn() const { return customerSide() ? "QuantitàScaricata" : "QuantitàCaricata"; }
    /// The party's header references on a document of the road.
    void party(clsDataSource &document)
    {
        if (customerSide()) document.SetReference(u"Cliente"_s, u"C1"_s);
        else document.SetReference(u"Fornitore"_s, u"OID:"_s + supplierOID().toString());
    }
    virtual com::Variant supplierOID() { return {}; }
    /// The form opened by `edit` on the stored document `edited` of its
    /// table, as its list opens it: whether it shows.
    bool openStored(const com::Variant &edited, const std::function<void(std::shared_ptr<clsDataSource> &)> &edit)
    {
        auto document = this->stored(documentTable(), edited);
        edit(document);
        ui::testing::settle();
        QWidget *shown = documentForm();
        return shown && shown->isVisible();
    }

    /// A confirmed order of the party: 10 A1 and 4 A2 at 10.00, 5.00 of transport.
    com::Variant order()
    {
        qvtest::PurchaseSequence entry(single, this->table(QString::fromUtf8(orderTable())));
        party(entry.document());
        if (!customerSide()) entry.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
        entry.document().setColValue(u"ImportoSpeseTrasporto"_s, 5.0);
        entry.add(this->articles[0], "QuantitàOrdine", 10, 10);
        entry.add(this->articles[1], "QuantitàOrdine", 4, 10);
        return entry.confirm();
    }
    /// The document by which the other till delivers the order, of a table
    /// other than the form's (two new documents of one table wait for each
    /// other's numbers while their transactions last).
    virtual const char *elsewhereTable() const = 0;
    struct Elsewhere {
        std::unique_ptr<qvtest::PurchaseSequence> purchase;
        std::unique_ptr<qvtest::SaleSequence> sale;
    };
    /// The other till's delivery of the whole order: begun, its rows
    /// written (with transactions on, the articles' stock is its own until it ends).
    Elsewhere deliveryElsewhere()
    {
        const QString table = QString::fromUtf8(elsewhereTable());
        Elsewhere e;
        if (table == u"Vendite") {
            e.sale = std::make_unique<qvtest::SaleSequence>(other, this->table(table));
            e.sale->header(u"C1"_s, u"SCONTRINO FISCALE"_s);
            e.sale->add({this->articles[0], 10, 10});
            e.sale->add({this->articles[1], 4, 10});
            e.sale->pay(u"CONTANTI"_s);
            return e;
        }
        e.purchase = std::make_unique<qvtest::PurchaseSequence>(other, this->table(table));
        clsDataSource &document = e.purchase->document();
        party(document);
        const bool supply = table == u"Forniture";
        if (supply) document.SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
        else document.SetReference(u"TipoTrasporto"_s, customerSide() ? u"D.d.T."_s : u"Carico"_s);
        document.SetReference(u"Causale"_s, customerSide() ? u"VENDITA"_s : u"ACQUISTO"_s);
        if (!customerSide()) document.setColValue(u"Documento"_s, u"B-"_s + QString::number(++documentsElsewhere));
        const char *quantity = supply ? "QuantitàCarico" : "QuantitàTrasporto";
        e.purchase->add(this->articles[0], quantity, 10, 10);
        e.purchase->add(this->articles[1], quantity, 4, 10);
        return e;
    }
    /// That delivery confirmed and linked to the order as its form links it, committed.
    com::Variant confirmedElsewhere(Elsewhere &e, const com::Variant &orderOID)
    {
        const QString table = QString::fromUtf8(elsewhereTable());
        const com::Variant document = e.sale ? e.sale->confirm() : e.purchase->confirm();
        other->BeginTrans(false);
        auto o = this->table(QString::fromUtf8(orderTable()))->GetDataSource(other, u"OID="_s + orderOID.toString());
        o->RowFirst();
        o->setConfirmAllHierarchyModify(true);
        o->SetReference(table == u"Vendite"   ? u"VenditeAssociate"_s
                        : table == u"Forniture" ? u"FornitureAssociate"_s
                                                : u"TrasportiAssociati"_s,
                        document);
        o->UpdateRow();
        other->CommitTrans();
        return document;
    }
    /// The fulfilled quantity of each of the order's rows, its state and the documents it lists.
    QString fulfilment(const com::Variant &orderOID, QStringList *linked = nullptr)
    {
        auto o = this->complete(QString::fromUtf8(orderTable()), u"OID="_s + orderOID.toString());
        QStringList out;
        auto rows = o->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QString::fromUtf8(fulfilledColumn()));
        int documents = 0;
        for (const char *association : {"TrasportiAssociati", customerSide() ? "VenditeAssociate" : "FornitureAssociate"}) {
            auto elements = o->GetReference(QString::fromUtf8(association));
            for (bool more = !elements->DataEmpty() && elements->RowFirst(); more; more = elements->RowNext()) {
                ++documents;
                if (linked) *linked << elements->RowOID().toString();
            }
        }
        return out.join(u',') + (o->ColValueBool(u"Evaso"_s) ? u" evaso "_s : u" aperto "_s) + QString::number(documents);
    }

    /// The descriptions of the stored document's rows.
    QStringList storedRows(const com::Variant &document)
    {
        auto rows = this->complete(QString::fromUtf8(documentTable()), u"OID="_s + document.toString())
                        ->GetReference(u"Dettagli"_s);
        QStringList goods;
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            goods << rows->ColValueStr(u"Descrizione"_s);
        return goods;
    }

    /// Whether the road's documents carry a payment of their own.
    virtual bool paid() const { return false; }
    /// The stored document's amounts as a person reads them: its charges and
    /// totals, and, where it has one, its payment with its instalments and
    /// its cash-book movement.
    QString amountsOf(const com::Variant &document)
    {
        auto d = this->complete(QString::fromUtf8(documentTable()), u"OID="_s + document.toString());
        QStringList out;
        for (const char *column : {"ImportoSpeseTrasporto", "ImportoTotaleOneri", "ImportoTotale", "ImportoTotaleIVA"})
            out << QString::fromUtf8(column) + u' ' + d->FormattedColValue(QString::fromUtf8(column));
        if (!paid()) return out.join(u", "_s);
        auto payment = d->GetReference(u"Pagamento"_s);
        if (payment->DataEmpty()) {
            out << u"nessun pagamento"_s;
        } else {
            out << u"pagamento "_s + payment->FormattedColValue(u"Importo"_s)
                       + (payment->ColValueBool(u"Saldato"_s) ? u" saldato"_s : u""_s);
            auto instalments = payment->GetReference(u"Dettagli"_s);
            for (bool more = !instalments->DataEmpty() && instalments->RowFirst(); more; more = instalments->RowNext())
                out << u"rata "_s + instalments->FormattedColValue(u"Importo"_s)
                           + (instalments->ColValueBool(u"Pagato"_s) ? u" pagata"_s : u""_s);
            auto movement = payment->GetReference(u"Movimento"_s);
            if (!movement->DataEmpty()) out << u"prima nota "_s + movement->FormattedColValue(u"ImportoDareAvere"_s);
        }
        return out.join(u", "_s);
    }
    /// The cash book whole: its movements and their balance.
    QString cashBook()
    {
        auto movements = this->complete(u"PrimaNota"_s);
        com::Currency balance;
        int count = 0;
        for (bool more = !movements->DataEmpty() && movements->RowFirst(); more; more = movements->RowNext()) {
            ++count;
            balance = balance + movements->ColValueNum(u"ImportoDareAvere"_s).toCurrency();
        }
        return QString::number(count) + u" movimenti, saldo "_s + QString::number(balance.toDouble(), 'f', 2);
    }
    /// What the road's document opened again reads before the edit, worked
    /// out by hand from its one row of 1 A3.
    virtual QString amountsOpened() const = 0;

    /// Every case of the road: with the program's transactions on (first:
    /// a note deleted with them off leaves its number's index entry to the
    /// server's purge for a while) and off, on a new document and on one
    /// opened again.
    void everyCase()
    {
        const double sign = customerSide() ? -1 : 1;
        for (const bool transactions : {true, false}) {
            // A transaction of the form holds the whole local file: the other till could not deliver meanwhile.
            if (transactions && (this->GetParam().kind == krxtSQLite || !waitsWithTransactions())) continue;
            for (const bool edited : {false, true}) {
                SCOPED_TRACE(std::string(edited ? "opened again" : "new") + (transactions ? ", transactions on" : ", transactions off"));
                mine->setUseTransaction(transactions);
                const com::Variant orderOID = order();
                const QString number =
                    this->complete(QString::fromUtf8(orderTable()), u"OID="_s + orderOID.toString())->ColValueStr(u"Numero"_s);
                const com::Variant earlier = edited ? confirmedDocument() : com::Variant();
                const double before[3] = {this->stockOf(0).toDouble(), this->stockOf(1).toDouble(),
                                          this->stockOf(2).toDouble()};
                if (edited) ASSERT_EQ(amountsOf(earlier), amountsOpened());
                // The other till's sale books its own payment; its notes and supplies nothing.
                const bool booksElsewhere = QString::fromUtf8(elsewhereTable()) == u"Vendite";
                const QString cashBefore = cashBook();

                // With transactions on the other till's document holds the stock
                // of A1 and A2 when the import writes the rows it read, which wait
                // for it (the library's question whether to try again) until it
                // is confirmed; with them off the other till delivers while the
                // import asks about the order's charges.
                std::optional<Elsewhere> delivery;
                if (transactions) delivery = deliveryElsewhere();
                ASSERT_TRUE(open(earlier));
                com::Variant theirs;
                this->answers->onQuestion = [&](const QString &question) {
                    if (!theirs.isEmpty()) return;
                    if (transactions ? question.contains(u"Riprovare ?"_s) : question.startsWith(kChargesQuestion)) {
                        if (!delivery) delivery = deliveryElsewhere();
                        theirs = confirmedElsewhere(*delivery, orderOID);
                    }
                };
                importOrder(orderOID);
                this->answers->onQuestion = nullptr;
                ASSERT_FALSE(theirs.isEmpty()) << this->answers->questions.join(u'|').toStdString();
                ASSERT_EQ(fulfilment(orderOID), u"10,4 evaso 1"_s) << "the other till's note fulfils the order";
                ASSERT_EQ(documentRows()->RowCount(false), edited ? 3 : 2) << "the order's rows read before are taken";

                if (edited) editHeader();
                const QString box = confirm(edited).join(u'|');
                for (const QString &part :
                     {u"Quantità non più da evadere (N. "_s + number + u"):"_s, u"A1 - A1: da evadere 0, nel documento 10"_s,
                      u"A2 - A2: da evadere 0, nel documento 4"_s})
                    EXPECT_TRUE(box.contains(part)) << box.toStdString();
                ASSERT_TRUE(documentForm() && documentForm()->isVisible()) << "the document stays in the form";
                QStringList linked;
                EXPECT_EQ(fulfilment(orderOID, &linked), u"10,4 evaso 1"_s) << "fulfilled once";
                EXPECT_EQ(linked, QStringList{theirs.toString()});
                // 10 A1 and 4 A2 moved by the other till's document alone, out to
                // the customer or in from the supplier; a document opened again
                // keeps its 1 A3 alone, the rows its edit imported gone with their stock.
                cancel(edited);
                EXPECT_EQ(this->stockOf(0).toDouble(), before[0] + sign * 10);
                EXPECT_EQ(this->stockOf(1).toDouble(), before[1] + sign * 4);
                EXPECT_EQ(this->stockOf(2).toDouble(), before[2]);
                if (edited) EXPECT_EQ(storedRows(earlier), QStringList{u"A3"_s});
                // Nor do the order's charges the import took, nor the payment the
                // refused confirmation wrote, stay: the document, its payment and
                // the cash book are as before it was opened; a new one leaves
                // no payment nor movement behind.
                if (edited) EXPECT_EQ(amountsOf(earlier), amountsOpened());
                if (!booksElsewhere) EXPECT_EQ(cashBook(), cashBefore);
                EXPECT_EQ(fulfilment(orderOID), u"10,4 evaso 1"_s);
                EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
            }
        }
    }

    int documentsElsewhere = 0;
};


// ---- a customer's delivery note -----------------------------------------------------------

class CustomerNoteTakenMeanwhile : public TakenMeanwhile<qvtest::DeliveryNoteImportForm> {
protected:
    // 1 A3 at 10,00: 10,00 and its VAT at 22 %, 2,20; no charges.
    QString amountsOpened() const override
    {
        return u"ImportoSpeseTrasporto 0,00, ImportoTotaleOneri 0,00, ImportoTotale 10,00, ImportoTotaleIVA 2,20"_s;
    }
    void SetUp() override
    {
        TakenMeanwhile::SetUp();
        options().Use_NoMagazzino = false;
    }
    void unloadForm() override { unloadOpen<quorvik::frmTrasportiClienti>(); }
    bool customerSide() const override { return true; }
    const char *documentTable() const override { return "TrasportiClienti"; }
    const char *elsewhereTable() const override { return "Vendite"; }
    com::Variant confirmedDocument() override
    {
        qvtest::PurchaseSequence entry(single, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.add(articles[2], "QuantitàTrasporto", 1, 10);
        return entry.confirm();
    }
    bool open(const com::Variant &edited) override
    {
        if (edited.isEmpty()) return newNote();
        return openStored(edited, [this](auto &notes) { quorvik::frmTrasportiClienti::Edit_Trasporto(window, notes, false); });
    }
    void importOrder(const com::Variant &order) override
    {
        import("mnuLoadFrom_Ordine", {{u"Numero"_s, stored("OrdiniClienti", order)->ColValueStr(u"Numero"_s)}});
    }
    QStringList confirm(bool edited) override
    {
        prompts->clear();
        if (!edited) prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);                // the error's details
        press("cmdConfirm");
        return asked();
    }
    void cancel(bool edited) override
    {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);               // Confermi l'annullamento dell'operazione ?
        if (!edited) prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        press("cmdCancel");
        EXPECT_FALSE(noteForm().isLoaded()) << asked().join(u'|').toStdString();
    }
    QWidget *documentForm() override { return quorvik::frmTrasportiClienti::existing(); }
    std::shared_ptr<clsDataSource> documentRows() override { return noteForm().activeRows(); }
};

TEST_P(CustomerNoteTakenMeanwhile, TheOrderDeliveredElsewhereDuringTheImportRefusesTheNote)
{
    everyCase();
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerNoteTakenMeanwhile, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// ---- a supplier's delivery note and a supply ------------------------------------------------

/// The purchasing forms: the order of F1, its document confirmed by a
/// number of its own; their questions answered as a person answers them,
/// the payment of a supply taken as proposed.
class PurchaseTakenMeanwhile : public TakenMeanwhile<qvtest::SupplierDocumentsWindow> {
protected:
    void SetUp() override
    {
        TakenMeanwhile::SetUp();
        options().Use_NoMagazzino = false;
    }
    void unloadForm() override { unloadOpen<quorvik::frmTrasportiFornitori, quorvik::frmForniture>(); }
    bool customerSide() const override { return false; }
    // A purchase row written after the other till's document changed its
    // article's purchase data meets the article's own check ("I dati sono
    // stati modificati dopo l'ultima lettura"), and the import fails with it.
    bool waitsWithTransactions() const override { return false; }
    com::Variant supplierOID() override { return supplier; }
    virtual QWidget &form() = 0;
    void importOrder(const com::Variant &order) override
    {
        answerLists({{u"OID"_s, order.toString()}}, shown);
        answerRows();
        choose(form(), "mnuLoadFrom_Ordine");
    }
    void cancel(bool edited) override
    {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);               // Confermi l'annullamento dell'operazione ?
        if (!edited) prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        pressIn(form(), "cmdCancel");
        EXPECT_FALSE(form().isVisible()) << asked().join(u'|').toStdString();
    }
    int numbered = 0;
};

class SupplierNoteTakenMeanwhile : public PurchaseTakenMeanwhile {
protected:
    // 1 A3 at 2,50: 2,50 and its VAT at 22 %, 0,55; no charges.
    QString amountsOpened() const override
    {
        return u"ImportoSpeseTrasporto 0,00, ImportoTotaleOneri 0,00, ImportoTotale 2,50, ImportoTotaleIVA 0,55"_s;
    }
    const char *documentTable() const override { return "TrasportiFornitori"; }
    const char *elsewhereTable() const override { return "Forniture"; }
    QWidget &form() override { return noteForm(); }
    com::Variant confirmedDocument() override
    {
        const QString number = u"E-"_s + QString::number(++numbered);
        return storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{2, 1, 2.5}}, "ACQUISTO", qPrintable(number));
    }
    bool open(const com::Variant &edited) override
    {
        if (edited.isEmpty()) return newNote(1);
        return openStored(edited, [this](auto &notes) { quorvik::frmTrasportiFornitori::Edit_Trasporto(window, notes); });
    }
    QStringList confirm(bool edited) override
    {
        prompts->clear();
        if (!edited) prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);                // the error's details
        pressIn(noteForm(), "cmdConfirm");
        return asked();
    }
    QWidget *documentForm() override { return quorvik::frmTrasportiFornitori::existing(); }
    std::shared_ptr<clsDataSource> documentRows() override { return noteForm().activeRows(); }
};

TEST_P(SupplierNoteTakenMeanwhile, TheOrderDeliveredElsewhereDuringTheImportRefusesTheNote)
{
    everyCase();
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierNoteTakenMeanwhile, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

class SupplyTakenMeanwhile : public PurchaseTakenMeanwhile {
protected:
    // 1 A3 at 2,50: 2,50 and its VAT at 22 %, 0,55; no charges; stored
    // without the form, it has no payment yet.
    QString amountsOpened() const override
    {
        return u"ImportoSpeseTrasporto 0,00, ImportoTotaleOneri 0,00, ImportoTotale 2,50, ImportoTotaleIVA 0,55, "
               u"nessun pagamento"_s;
    }
    bool paid() const override { return true; }
    const char *documentTable() const override { return "Forniture"; }
    const char *elsewhereTable() const override { return "TrasportiFornitori"; }
    QWidget &form() override { return supplyForm(); }
    com::Variant confirmedDocument() override
    {
        qvtest::PurchaseSequence purchase(single, table(u"Forniture"_s));
        purchase.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
        purchase.document().SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
        purchase.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
        purchase.document().setColValue(u"Documento"_s, u"E-"_s + QString::number(++numbered));
        purchase.add(articles[2], "QuantitàCarico", 1, 2.5);
        return purchase.confirm();
    }
    bool open(const com::Variant &edited) override
    {
        if (edited.isEmpty()) return newSupply();
        return openStored(edited,
                          [this](auto &supplies) { quorvik::frmForniture::Edit_Fornitura(window, supplies, false, false); });
    }
    QStringList confirm(bool edited) override
    {
        if (!edited) supplyForm().header()->setColValue(u"Documento"_s, u"F-"_s + QString::number(++numbered));
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);  // the error's details
        // The payment of the supply, as proposed, before its sources are held.
        qvtest::whenDataFormShown([](kforms::frmDataForm &payment) { payment.impl().cmdOK_Click(); });
        pressIn(supplyForm(), "cmdConfirm");
        return asked();
    }
    QWidget *documentForm() override { return quorvik::frmForniture::existing(); }
    std::shared_ptr<clsDataSource> documentRows() override { return supplyForm().activeRows(); }
};

TEST_P(SupplyTakenMeanwhile, TheOrderDeliveredElsewhereDuringTheImportRefusesTheSupply)
{
    everyCase();
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyTakenMeanwhile, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// ---- a sale ---------------------------------------------------------------------------------------

/// The test's prompts answered as the person at the till answers them: no
/// details of an error, no other document, no documents to associate;
/// yes to the rest.
class AnsweredAtTheTill final : public ui::Prompts {
public:
    explicit AnsweredAtTheTill(std::shared_ptr<ui::RecordingPrompts> recording) : m_recording(std::move(recording)) {}
    ui::VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &title) override
    {
        const bool no = prompt.endsWith(u"Visualizzare dettagli ?"_s) || prompt.contains(u"Vuoi effettuarne un'altra ?"_s)
                        || prompt.contains(u"non completamente evas"_s);
        m_recording->answerMsgBox(no ? ui::vbNo : ui::vbYes);
        return m_recording->msgBox(prompt, style, title);
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, double x,
                     double y) override
    {
        return m_recording->inputBox(prompt, title, defaultText, x, y);
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &request) override
    {
        return m_recording->fileDialog(request);
    }

private:
    std::shared_ptr<ui::RecordingPrompts> m_recording;
};

/// The sales form, a receipt the shop's default document.
class SaleTakenMeanwhile : public TakenMeanwhile<qvtest::SalesFormWindow> {
protected:
    // 1 A3 at 10,00: 10,00 and its VAT at 22 %, 2,20; no charges; paid in
    // cash, 10,00 + 2,20 = 12,20 in one instalment, the payment's opening
    // movement in the cash book 12,20 on the customer's side (-12,20).
    QString amountsOpened() const override
    {
        return u"ImportoSpeseTrasporto 0,00, ImportoTotaleOneri 0,00, ImportoTotale 10,00, ImportoTotaleIVA 2,20, "
               u"pagamento 12,20, rata 12,20, prima nota -12,20"_s;
    }
    bool paid() const override { return true; }
    void SetUp() override
    {
        TakenMeanwhile::SetUp();
        if (HasFatalFailure()) return;
        options().Use_Ordini = true;
        options().Use_NoMagazzino = false;
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        ui::setPrompts(std::make_shared<AnsweredAtTheTill>(prompts));
    }
    void TearDown() override
    {
        ui::setPrompts(prompts);
        TakenMeanwhile::TearDown();
    }
    void unloadForm() override { unloadOpen<quorvik::frmVendite>(); }
    bool customerSide() const override { return true; }
    const char *documentTable() const override { return "Vendite"; }
    const char *elsewhereTable() const override { return "TrasportiClienti"; }
    /// The type of the sale opened again.
    virtual const char *saleType() const { return "SCONTRINO FISCALE"; }
    com::Variant confirmedDocument() override
    {
        qvtest::SaleSequence sale(single, table(u"Vendite"_s));
        sale.header(u"C1"_s, QString::fromUtf8(saleType()));
        sale.add({articles[2], 1, 10});
        sale.pay(u"CONTANTI"_s);
        return sale.confirm();
    }
    bool open(const com::Variant &edited) override
    {
        if (edited.isEmpty()) return newSale();
        return openStored(edited, [this](auto &sales) { quorvik::frmVendite::Edit_Vendita(window, sales); });
    }
    /// As the load-from menu runs it: deferred, all the rows picked.
    void importOrder(const com::Variant &order) override
    {
        answerLists({{u"Numero"_s, stored("OrdiniClienti", order)->ColValueStr(u"Numero"_s)}}, shown);
        kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
            dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
        });
        auto *runner = form().findChild<ui::TimerControl *>(u"tmFunc"_s);
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        form().findChild<QAction *>(u"mnuLoadFrom_Ordine"_s)->trigger();
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        ui::testing::settle();
    }
    QStringList confirm(bool) override
    {
        prompts->clear();
        control<vy::ctlVyCommand>("cmdConfirm")->Click();
        ui::testing::settle();
        return asked();
    }
    void cancel(bool) override
    {
        prompts->clear();
        control<vy::ctlVyCommand>("cmdCancel")->Click();
        ui::testing::settle();
        EXPECT_FALSE(form().isVisible()) << asked().join(u'|').toStdString();
    }
    QWidget *documentForm() override { return quorvik::frmVendite::existing(); }
    std::shared_ptr<clsDataSource> documentRows() override { return form().activeRows(); }

    std::vector<ListShown> shown;
};

TEST_P(SaleTakenMeanwhile, TheOrderDeliveredElsewhereDuringTheImportRefusesTheReceipt)
{
    everyCase();
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleTakenMeanwhile, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

/// The receipt opened again dated a day earlier: its confirmation makes its
/// payment again (its key data changed) before the refusal; given up, the
/// receipt links its payment of 12,20 again, as it was.
class SaleRedatedTakenMeanwhile : public SaleTakenMeanwhile {
protected:
    void editHeader() override
    {
        form().header()->setColValue(u"Data"_s, com::fromQDateTime(QDateTime(QDate(2026, 3, 13), QTime())));
    }
    QStringList confirm(bool edited) override
    {
        const QStringList boxes = SaleTakenMeanwhile::confirm(edited);
        if (edited)
            EXPECT_TRUE(boxes.join(u'|').contains(u"Alcuni dati importanti sono variati quindi verrà ricreato il pagamento..."_s))
                << boxes.join(u'|').toStdString();
        return boxes;
    }
};

TEST_P(SaleRedatedTakenMeanwhile, AReceiptWhosePaymentIsMadeAgainGetsItsOwnBackWhenGivenUp)
{
    everyCase();
}

// No other till at all: the receipt re-dated to 13/03/2026 is confirmed,
// its payment made again for the same 1 A3 at 10,00 + 22 % = 12,20, settled
// on the spot: one instalment of 12,20 paid, the opening movement -12,20
// and the settlement +12,20 in the cash book; the replaced payment goes
// with its movement -12,20: one movement more, the balance 12,20 higher.
TEST_P(SaleRedatedTakenMeanwhile, AReceiptReDatedAloneIsConfirmedWithItsPaymentMadeAgain)
{
    for (const bool transactions : {false, true}) {
        SCOPED_TRACE(transactions ? "transactions on" : "transactions off");
        mine->setUseTransaction(transactions);
        const com::Variant earlier = confirmedDocument();
        ASSERT_EQ(amountsOf(earlier), amountsOpened());
        const com::Variant paidBefore = stored("Vendite", earlier)->ColReferenceOID(u"Pagamento"_s);
        auto movements = complete(u"PrimaNota"_s);
        const int countBefore = movements->DataEmpty() ? 0 : int(movements->RowCount(true));
        com::Currency balance;
        for (bool more = !movements->DataEmpty() && movements->RowFirst(); more; more = movements->RowNext())
            balance = balance + movements->ColValueNum(u"ImportoDareAvere"_s).toCurrency();
        const QString cashAfter = QString::number(countBefore + 1) + u" movimenti, saldo "_s
                                  + QString::number(balance.toDouble() + 12.20, 'f', 2);
        ASSERT_TRUE(open(earlier));
        editHeader();
        const QStringList boxes = confirm(true);
        for (const QString &box : boxes) EXPECT_FALSE(box.startsWith(u"Errore"_s)) << boxes.join(u'|').toStdString();
        EXPECT_FALSE(documentForm() && documentForm()->isVisible()) << boxes.join(u'|').toStdString();
        auto sale = stored("Vendite", earlier);
        EXPECT_EQ(com::toQDateTime(sale->ColValueDate(u"Data"_s).toDate()).date(), QDate(2026, 3, 13));
        EXPECT_FALSE(clsKestrel::IsSameOID(sale->ColReferenceOID(u"Pagamento"_s), paidBefore)) << "made again";
        EXPECT_EQ(amountsOf(earlier), u"ImportoSpeseTrasporto 0,00, ImportoTotaleOneri 0,00, ImportoTotale 10,00, "
                                      u"ImportoTotaleIVA 2,20, pagamento 12,20 saldato, rata 12,20 pagata, prima nota -12,20"_s);
        EXPECT_EQ(cashBook(), cashAfter);
        EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleRedatedTakenMeanwhile, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

/// The sales form, an invoice the shop's default document: a new one of any kind.
class InvoiceTakenMeanwhile : public SaleTakenMeanwhile {
protected:
    void SetUp() override
    {
        SaleTakenMeanwhile::SetUp();
        if (HasFatalFailure()) return;
        defaults("C1", "FATTURA", "VENDITA");
    }
    const char *saleType() const override { return "FATTURA"; }
    bool open(const com::Variant &edited) override
    {
        if (!edited.isEmpty()) return SaleTakenMeanwhile::open(edited);
        if (!newSale(0)) return false;
        EXPECT_EQ(form().header()->ColValueStr(u"TipoDocumento"_s), u"FATTURA"_s);
        return true;
    }
    /// The invoice's payment taken as proposed, before its sources are held.
    QStringList confirm(bool edited) override
    {
        bool asked = false;
        qvtest::whenDataFormShown([&asked](kforms::frmDataForm &payment) {
            asked = true;
            payment.impl().cmdOK_Click();
        });
        const QStringList boxes = SaleTakenMeanwhile::confirm(edited);
        EXPECT_TRUE(asked) << "the invoice's payment";
        return boxes;
    }
};

TEST_P(InvoiceTakenMeanwhile, TheOrderDeliveredElsewhereDuringTheImportRefusesTheInvoice)
{
    everyCase();
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceTakenMeanwhile, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
