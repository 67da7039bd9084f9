// The document forms on a MariaDB archive two workstations share: a
// delivery note (a customer's or a supplier's, or a supplier order) the
// other workstation holds is refused by the form and opens once let go; a
// supply being edited in the form is refused to a till in a process of its
// own; a source document the other workstation holds while the form
// confirms fails the confirmation with the library's text before anything
// of it is written, the document stays in the form unconfirmed with its
// transaction open, and "Conferma" again confirms it once the row is let go;
// two tills receiving an article from a supplier new to it both store their
// supply once, a row refused meanwhile told in Italian alone.

#include "DeliveryNoteFormFixture.h"
#include "SharedArchive.h"
#include "SupplyFormFixture.h"
#include "SupplierDocumentsFixture.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"

#include "../../support/AnsweredBoxes.h"
#include "../../support/Till.h"

#include "ui/controls/Timer.h"

namespace {

using namespace Qt::StringLiterals;

/// The program's connection a workstation's, CASSA1 logged in as anna;
/// CASSA2, mario, the other workstation.
template <class Form>
class TwoWorkstations : public qvtest::TwoWorkstations<Form> {
protected:
    using qvtest::TwoWorkstations<Form>::other;
    /// The other workstation holding the row `oid` of `table`, as its form does.
    std::shared_ptr<clsDataSource> holdOnOther(const QString &table, const com::Variant &oid)
    {
        auto held = this->table(table)->GetDataSource(other, u"OID="_s + oid.toString());
        EXPECT_TRUE(held->RowFirst()) << table.toStdString();
        held->LockRow(true);
        return held;
    }

    /// The confirmation met the row the other workstation holds: the
    /// library asked whether to try again until its proposed answer gave up
    /// (the fourth time), and the error box says the lock's own text first,
    /// with its holder.
    void expectHeldByMario(const QString &box)
    {
        const QStringList retries = this->answers->questions.filter(u"Riprovare ?"_s);
        EXPECT_EQ(retries.size(), 4) << this->answers->questions.join(u'|').toStdString();
        EXPECT_TRUE(box.startsWith(u"< DATI BLOCCATI >"_s)) << box.toStdString();
        for (const QString &part : {u"[mario]"_s, u"CASSA2"_s, u"Tentativi: 4"_s})
            EXPECT_TRUE(box.contains(part)) << box.toStdString();
        EXPECT_TRUE(box.endsWith(u" ...\r\rVisualizzare dettagli ?"_s)) << box.toStdString();
    }
};

class NoteOnTwoWorkstations : public TwoWorkstations<qvtest::DeliveryNoteImportForm> {
protected:
    void unloadForm() override
    {
        if (quorvik::frmTrasportiClienti *form = quorvik::frmTrasportiClienti::existing()) {
            form->Unload();
            delete form;
        }
    }
};

TEST_P(NoteOnTwoWorkstations, ANoteTheOtherWorkstationHoldsIsRefusedAndOpensOnceLetGo)
{
    const com::Variant note = delivered({3});
    connectWorkstations();
    auto held = holdOnOther(u"TrasportiClienti"_s, note);
    qvtest::AnsweredBoxes boxes;
    auto notes = complete(u"TrasportiClienti"_s, u"OID="_s + note.toString());

    quorvik::frmTrasportiClienti::Edit_Trasporto(window, notes, false);
    ui::testing::settle();

    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_TRUE(boxes.prompts[0].startsWith(u"Questo documento è ancora in uso da parte di un altro operatore...\r\r("_s))
        << boxes.prompts[0].toStdString();
    EXPECT_TRUE(boxes.prompts[0].contains(u"[mario]"_s)) << boxes.prompts[0].toStdString();
    EXPECT_TRUE(boxes.prompts[0].contains(u"CASSA2"_s)) << boxes.prompts[0].toStdString();

    held->LockRow(false);
    boxes.prompts.clear();
    quorvik::frmTrasportiClienti::Edit_Trasporto(window, notes, false);
    ui::testing::settle();
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(u'|').toStdString();
    ASSERT_TRUE(noteForm().isVisible());
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 1);
    press("cmdCancel");
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
}

// An order of 2 rows of 10 at 10.00 imported: 200.00 + 22 % = 244.00. The
// other workstation holds the order, which the confirmation links: with the
// program's transactions off (its default) and on, nothing of the failed
// confirmation is stored.
TEST_P(NoteOnTwoWorkstations, AnOrderHeldElsewhereFailsTheConfirmationAndNothingIsLost)
{
    options().Use_NoMagazzino = false;
    connectWorkstations();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "transactions on" : "transactions off");
        mine->setUseTransaction(on);
        const com::Variant orderOID = order(2);
        ASSERT_TRUE(newNote());
        import("mnuLoadFrom_Ordine", {{u"Numero"_s, stored("OrdiniClienti", orderOID)->ColValueStr(u"Numero"_s)}});
        ASSERT_EQ(noteForm().activeRows()->RowCount(false), 2);
        EXPECT_EQ(noteText("lblTotale"), u"244,00"_s);
        auto held = holdOnOther(u"OrdiniClienti"_s, orderOID);

        const com::Variant note = noteForm().header()->RowOID();
        prompts->clear();
        answers->questions.clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);   // the error's details
        press("cmdConfirm");

        ASSERT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
        expectHeldByMario(asked()[1]);
        ASSERT_TRUE(noteForm().isVisible()) << "the note stays in the form";
        EXPECT_EQ(transactions(), on ? 1 : 0) << "its transaction, if any, still open";
        EXPECT_EQ(noteForm().activeRows()->RowCount(false), 2);
        EXPECT_EQ(noteText("lblTotale"), u"244,00"_s);
        EXPECT_FALSE(noteForm().header()->ColValueBool(u"Archiviato"_s)) << "the failed confirmation left it as it was";
        EXPECT_FALSE(storedNote(note)->ColValueBool(u"Archiviato"_s));

        held->LockRow(false);
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        press("cmdConfirm");
        EXPECT_EQ(asked().size(), 2u) << "confirmed afresh: " << asked().join(u'|').toStdString();
        EXPECT_FALSE(noteForm().isLoaded());
        EXPECT_EQ(transactions(), 0);
        EXPECT_TRUE(storedNote(note)->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(noteRows(note), (QStringList{u"A1x10"_s, u"A2x10"_s}));
        EXPECT_TRUE(stored("OrdiniClienti", orderOID)->ColValueBool(u"Evaso"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(MariaDB, NoteOnTwoWorkstations, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

class SupplyOnTwoWorkstations : public TwoWorkstations<qvtest::SupplyFormWindow> {
protected:
    void unloadForm() override
    {
        if (quorvik::frmForniture *form = quorvik::frmForniture::existing()) {
            form->Unload();
            delete form;
        }
    }
    /// A confirmed order of F1: 2 of A1 at 5.00.
    com::Variant supplierOrder()
    {
        qvtest::PurchaseSequence doc(cn, table(u"OrdiniFornitori"_s));
        doc.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
        doc.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
        doc.add(articles[0], "QuantitàOrdine", 2, 5);
        return doc.confirm();
    }
};

// A confirmed supply opened for editing: the row added rewrites its header,
// which the form then holds until it lets the supply go.
TEST_P(SupplyOnTwoWorkstations, ASupplyBeingEditedIsRefusedToASecondProcessUntilTheFormLetsItGo)
{
    qvtest::PurchaseSequence doc(cn, table(u"Forniture"_s));
    doc.document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
    doc.document().SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
    doc.document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
    doc.document().setColValue(u"Documento"_s, u"F-9"_s);
    doc.add(articles[0], "QuantitàCarico", 2, 5);
    const com::Variant supply = doc.confirm();
    connectWorkstations();
    auto supplies = complete(u"Forniture"_s, u"OID="_s + supply.toString());
    quorvik::frmForniture::Edit_Fornitura(window, supplies, false, false);
    ui::testing::settle();
    ASSERT_TRUE(supplyForm().isVisible());
    scanCode(u"A2"_s);
    ASSERT_EQ(supplyForm().activeRows()->RowCount(false), 2);

    // A till of the shop in a process of its own asks as its form would.
    qvtest::Till till(connectionString, u"CASSA3"_s, u"bruno"_s);
    ASSERT_EQ(till.answer().toStdString(), "ready");
    till.post(u"check Forniture "_s + supply.toString());
    const QString refused = till.answer();
    EXPECT_TRUE(refused.startsWith(u"refused Questo documento è ancora in uso da parte di un altro operatore... ("_s))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(u"[anna]"_s)) << refused.toStdString();
    EXPECT_TRUE(refused.contains(u"CASSA1"_s)) << refused.toStdString();

    press("cmdCancel");
    ASSERT_FALSE(supplyForm().isLoaded());
    till.post(u"check Forniture "_s + supply.toString());
    EXPECT_EQ(till.answer().toStdString(), "ok") << "let go, the confirmed supply opens without a question";
}

// The order's 2 of A1 at 5.00 imported: 10.00 + 22 % = 12.20; the other
// workstation holds the order, which the confirmation fulfils.
TEST_P(SupplyOnTwoWorkstations, AnOrderHeldElsewhereFailsTheConfirmationAndConfirmingAgainGoesThrough)
{
    const com::Variant order = supplierOrder();
    connectWorkstations();
    ASSERT_TRUE(newSupply());
    answerLists({{u"OID"_s, order.toString()}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    supplyForm().findChild<QAction *>(u"mnuLoadFrom_Ordine"_s)->trigger();
    emit supplyForm().findChild<ui::TimerControl *>(u"tmFunc"_s)->Timer();
    ui::testing::settle();
    ASSERT_EQ(supplyForm().activeRows()->RowCount(false), 1);
    EXPECT_EQ(supplyText("lblTotale"), u"12,20"_s);
    auto held = holdOnOther(u"OrdiniFornitori"_s, order);

    const com::Variant supply = supplyForm().header()->RowOID();
    supplyForm().header()->setColValue(u"Documento"_s, u"F-31"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);   // the error's details
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
    press("cmdConfirm");

    ASSERT_EQ(asked().size(), 1u) << asked().join(u'|').toStdString();
    expectHeldByMario(asked()[0]);
    ASSERT_TRUE(supplyForm().isVisible()) << "the supply stays in the form";
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 1) << "its transaction still open";
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 1);
    EXPECT_FALSE(supplyForm().header()->ColValueBool(u"Archiviato"_s)) << "the failed confirmation left it unconfirmed";

    held->LockRow(false);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Vuoi aggiornare i dati del pagamento ?: the payment of the first try
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?: confirmed afresh
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) { form.impl().cmdOK_Click(); });
    press("cmdConfirm");
    EXPECT_FALSE(supplyForm().isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    auto stored = complete(u"Forniture"_s, u"OID="_s + supply.toString());
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(10.00));
    EXPECT_EQ(complete(u"OrdiniFornitori"_s, u"OID="_s + order.toString())->ColValueStr(u"Evaso"_s), u"True"_s);
    EXPECT_EQ(stockOf(0), u"102"_s);
}

INSTANTIATE_TEST_SUITE_P(MariaDB, SupplyOnTwoWorkstations, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class SupplierDocumentsOnTwoWorkstations : public TwoWorkstations<qvtest::SupplierDocumentsWindow> {
protected:
    void unloadForm() override
    {
        for (quorvik::DocumentFormBase *form : std::initializer_list<quorvik::DocumentFormBase *>{
                 quorvik::frmTrasportiFornitori::existing(), quorvik::frmOrdiniFornitori::existing()})
            if (form) {
                form->Unload();
                delete form;
            }
    }
};

// A supplier note and a supplier order the other workstation holds are
// refused with the holder named; the note opens once let go.
TEST_P(SupplierDocumentsOnTwoWorkstations, ADocumentTheOtherWorkstationHoldsIsRefusedAndOpensOnceLetGo)
{
    const com::Variant note = storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 2, 5}});
    const com::Variant order = storedDocument("OrdiniFornitori", "QuantitàOrdine", {{1, 3, 5}});
    connectWorkstations();
    auto heldNote = holdOnOther(u"TrasportiFornitori"_s, note);
    auto heldOrder = holdOnOther(u"OrdiniFornitori"_s, order);
    qvtest::AnsweredBoxes boxes;
    auto notes = complete(u"TrasportiFornitori"_s, u"OID="_s + note.toString());
    auto orders = complete(u"OrdiniFornitori"_s, u"OID="_s + order.toString());

    quorvik::frmTrasportiFornitori::Edit_Trasporto(window, notes);
    quorvik::frmOrdiniFornitori::Edit_Ordine(window, orders);
    ui::testing::settle();
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_FALSE(orderForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    ASSERT_EQ(boxes.prompts.size(), 2);
    for (const QString &box : boxes.prompts) {
        EXPECT_TRUE(box.startsWith(u"Questo documento è ancora in uso da parte di un altro operatore...\r\r("_s))
            << box.toStdString();
        EXPECT_TRUE(box.contains(u"[mario]"_s)) << box.toStdString();
    }

    heldNote->LockRow(false);
    boxes.prompts.clear();
    quorvik::frmTrasportiFornitori::Edit_Trasporto(window, notes);
    ui::testing::settle();
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(u'|').toStdString();
    ASSERT_TRUE(noteForm().isVisible());
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 1);
    pressIn(noteForm(), "cmdCancel");
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
    heldOrder->LockRow(false);
}

INSTANTIATE_TEST_SUITE_P(MariaDB, SupplierDocumentsOnTwoWorkstations, ::testing::Values(qvtest::kEngines[1]),
                         qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

class NewArticleOfASupplierOnTwoWorkstations : public TwoWorkstations<qvtest::SupplyFormWindow> {
protected:
    void unloadForm() override { unloadOpen<quorvik::frmForniture>(); }
    /// The other workstation's supply of F1: 2 of the article `i` at 7.00, its rows written.
    std::unique_ptr<qvtest::PurchaseSequence> supplyElsewhere(int i)
    {
        auto doc = std::make_unique<qvtest::PurchaseSequence>(other, table(u"Forniture"_s));
        doc->document().SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
        doc->document().SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
        doc->document().SetReference(u"Causale"_s, u"ACQUISTO"_s);
        doc->document().setColValue(u"Documento"_s, u"B-"_s + QString::number(i));
        doc->add(articles[size_t(i)], "QuantitàCarico", 2, 7);
        return doc;
    }
    /// The article's rows of supplier data, each as "supplier: loaded quantity / amount".
    QStringList supplierData(int i)
    {
        QStringList out;
        auto rows = complete(u"Articoli"_s, u"OID="_s + articles[size_t(i)].toString())->GetReference(u"DatiFornitori"_s);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->GetReference(u"Fornitore"_s)->ColValueStr(u"Codice"_s) + u": "_s
                       + rows->ColValueStr(u"QuantitàTotaleCarichi"_s) + u" / "_s + rows->ColValueStr(u"ImportoTotale"_s);
        return out;
    }
    /// "Conferma" of the form's supply, numbered `document`, its payment as proposed, no other supply.
    void confirmSupply(const QString &document)
    {
        supplyForm().header()->setColValue(u"Documento"_s, document);
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);  // Vuoi effettuarne un'altra ?
        qvtest::whenDataFormShown([](kforms::frmDataForm &payment) { payment.impl().cmdOK_Click(); });
        press("cmdConfirm");
        EXPECT_FALSE(supplyForm().isLoaded()) << asked().join(u'|').toStdString();
    }
};

// Two tills receive an article from F1, a supplier it has no data of yet:
// the form's supply on CASSA1 begins, CASSA2 confirms its supply of 2 at
// 7.00 meanwhile, then the form confirms its 1. With the program's
// transactions off (A1, on a local file) each write stands alone and the
// form's row, typed first at A1's purchase price (5.00), is simply counted
// with the other's. With them on (A2, MariaDB) the form's row waits for the other till's hold
// on A2 and then meets A2 changed by it: the row is refused, told in
// Italian alone (the row signatures and the library's recovery steps left
// to the details), and the code typed again takes A2 as it now is, at F1's
// own price (7.00). Either way both supplies are stored once: 100 + 2 + 1
// = 103 in stock, one row of F1's data, loaded 3, amount 2 x 7.00 = 14.00
// plus the form's row.
TEST_P(NewArticleOfASupplierOnTwoWorkstations, BothSuppliesAreCountedOnceAndARefusedRowIsToldInItalian)
{
    connectWorkstations();
    // On a local file a transaction of the form holds the whole file; on a
    // server, with transactions off, the form's open row holds its article
    // and the other till's supply waits for it.
    for (const bool transactions : {GetParam().kind != krxtSQLite}) {
        SCOPED_TRACE(transactions ? "transactions on" : "transactions off");
        const int i = transactions ? 1 : 0;
        const QString code = transactions ? u"A2"_s : u"A1"_s;
        mine->setUseTransaction(transactions);
        ASSERT_EQ(stockOf(i), u"100"_s);
        ASSERT_EQ(supplierData(i), QStringList());
        const int64_t supplies = count("Forniture");

        std::unique_ptr<qvtest::PurchaseSequence> theirs;
        if (transactions) theirs = supplyElsewhere(i);
        ASSERT_TRUE(newSupply());
        bool confirmedMeanwhile = false;
        answers->onQuestion = [&](const QString &question) {
            if (confirmedMeanwhile || !theirs || !question.contains(u"Riprovare ?"_s)) return;
            confirmedMeanwhile = true;
            theirs->confirm();
        };
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);  // the error's details
        scanCode(code);
        answers->onQuestion = nullptr;
        if (transactions) {
            ASSERT_TRUE(confirmedMeanwhile);
            theirs.reset();  // the other till's form lets its supply go
            ASSERT_EQ(asked().size(), 1) << asked().join(u'|').toStdString();
            const QString box = asked()[0];
            EXPECT_TRUE(box.startsWith(u"[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\r"
                                       "Ultima modifica dell'utente [mario], Computer: CASSA2, Data/Ora: "_s))
                << box.toStdString();
            EXPECT_TRUE(box.endsWith(u" ...\r\rVisualizzare dettagli ?"_s)) << box.toStdString();
            for (const QString &technical : {u"Signature"_s, u"TENTATIVO"_s, u"Operation"_s, u"{On"_s})
                EXPECT_FALSE(box.contains(technical)) << box.toStdString();
            // The code refused leaves its box empty, as a code not found does:
            // scanned again, it takes the article as it now stands.
            EXPECT_EQ(supplyControl<QLineEdit>("txtCode_Articolo")->text(), QString());
            prompts->clear();
            scanCode(code);
            EXPECT_EQ(asked(), QStringList());
        } else {
            EXPECT_EQ(asked(), QStringList());
            supplyElsewhere(i)->confirm();
        }
        ASSERT_EQ(supplyForm().activeRows()->RowCount(false), 1);
        confirmSupply(u"F-"_s + code);

        EXPECT_EQ(count("Forniture"), supplies + 2);
        EXPECT_EQ(stockOf(i), u"103"_s);
        // 2 x 7.00 = 14.00, and the form's 1 at 5.00 (typed before) or at 7.00 (typed again after).
        EXPECT_EQ(supplierData(i), QStringList{transactions ? u"F1: 3 / 21"_s : u"F1: 3 / 19"_s});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NewArticleOfASupplierOnTwoWorkstations, ::testing::ValuesIn(qvtest::kEngines),
                         qvtest::engineName);

} // namespace
