// The delivery note in the form made from an order that another workstation
// delivers meanwhile: "Conferma" is refused before anything of it is
// written, the message naming the rows no longer open; the note stays in
// the form unconfirmed, to be changed, and "Annulla" then leaves no note and
// the stock as the other workstation's note left it.

#include "DeliveryNoteFormFixture.h"
#include "SharedArchive.h"

#include "../../support/PurchaseSequence.h"

#include "connection/clsConnection.h"
#include "util/modOSWinUtil.h"

namespace {

using namespace Qt::StringLiterals;

class DeliveryNoteFulfilment : public qvtest::DeliveryNoteImportForm {
protected:
    void TearDown() override
    {
        if (other) other->Disconnect(true);
        modOSWinUtil::OverrideLocalComputerName({});
        DeliveryNoteImportForm::TearDown();
    }
    /// Another workstation delivers 10 A1 and 10 A2 by a note of its own,
    /// linked to the order, committed.
    com::Variant deliveredElsewhere(const com::Variant &orderOID)
    {
        other = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA2"_s, u"mario"_s);
        modOSWinUtil::OverrideLocalComputerName({});
        qvtest::PurchaseSequence entry(other, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        for (size_t i : {0, 1}) entry.add(articles[i], "QuantitàTrasporto", 10, 10);
        const com::Variant note = entry.confirm();
        other->BeginTrans(false);
        auto o = table(u"OrdiniClienti"_s)->GetDataSource(other, u"OID="_s + orderOID.toString());
        o->RowFirst();
        o->SetReference(u"TrasportiAssociati"_s, note);
        o->UpdateRow();
        other->CommitTrans();
        return note;
    }
    QString fulfilment(const com::Variant &orderOID)
    {
        auto o = stored("OrdiniClienti", orderOID);
        QStringList out;
        auto rows = o->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(u"QuantitàScaricata"_s);
        return out.join(u',') + (o->ColValueBool(u"Evaso"_s) ? u" evaso"_s : u" aperto"_s);
    }
    std::shared_ptr<clsConnection> other;
};

} // namespace

// The order of 10 A1 and 10 A2 at 10.00 taken into the note whole; the
// other workstation's note of the same delivers it all before "Conferma".
// With transactions on, the note's rows hold the articles whose stock they
// moved until it is confirmed, and the other waits: the interleaving is
// one of transactions off, the program's default.
TEST_P(DeliveryNoteFulfilment, AnOrderDeliveredElsewhereMeanwhileRefusesTheConfirmationAndLeavesNoNote)
{
    options().Use_NoMagazzino = false;
    cn->setUseTransaction(false);
    const com::Variant orderOID = order(2);
    ASSERT_TRUE(newNote());
    import("mnuLoadFrom_Ordine", {{u"Numero"_s, u"1"_s}});
    ASSERT_EQ(noteForm().activeRows()->RowCount(false), 2);
    const com::Variant note = noteForm().header()->RowOID();
    const com::Variant theirs = deliveredElsewhere(orderOID);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // the error's details
    press("cmdConfirm");

    ASSERT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
    for (const QString &part :
         {u"Errore in conferma dati: "_s, u"Quantità non più da evadere (N. 1):"_s,
          u"A1 - A1: da evadere 0, nel documento 10"_s, u"A2 - A2: da evadere 0, nel documento 10"_s})
        EXPECT_TRUE(asked()[1].contains(part)) << asked()[1].toStdString();
    ASSERT_TRUE(noteForm().isVisible()) << "the note stays in the form, to be changed";
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 2);
    EXPECT_FALSE(noteForm().header()->ColValueBool(u"Archiviato"_s));
    EXPECT_FALSE(storedNote(note)->ColValueBool(u"Archiviato"_s)) << "nothing of the confirmation stored";
    EXPECT_EQ(fulfilment(orderOID), u"10,10 evaso"_s);
    auto linked = stored("OrdiniClienti", orderOID)->GetReference(u"TrasportiAssociati"_s);
    EXPECT_EQ(linked->RowCount(false), 1);
    EXPECT_TRUE(linked->FindRowOID(theirs));

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    press("cmdCancel");
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(count("TrasportiClienti"), 1) << "only the other workstation's note";
    EXPECT_EQ(stockOf(0), u"90"_s);
    EXPECT_EQ(stockOf(1), u"90"_s);
    EXPECT_EQ(fulfilment(orderOID), u"10,10 evaso"_s);
}

// The error box shows the first 255 characters of its text: with rows of
// long descriptions the advice comes first, so the person reads what to do;
// the rows cut there are whole in the details.
TEST_P(DeliveryNoteFulfilment, TheAdviceOfARefusalIsReadBeforeTheRowsOfLongDescriptions)
{
    options().Use_NoMagazzino = false;
    cn->setUseTransaction(false);
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET Descrizione='PELLET DI ABETE AUSTRIACO CERTIFICATO IN SACCHI DA 15 KG' "
                           "WHERE Codice IN ('A1', 'A2')"_s);
    const com::Variant orderOID = order(2);
    ASSERT_TRUE(newNote());
    import("mnuLoadFrom_Ordine", {{u"Numero"_s, u"1"_s}});
    deliveredElsewhere(orderOID);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes); // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);  // the error's details
    press("cmdConfirm");

    ASSERT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
    const QString shown = asked()[1];
    EXPECT_TRUE(shown.contains(u"Quantità non più da evadere (N. 1): correggere le quantità del documento o eliminarne "
                               "i dettagli, poi confermare di nuovo."_s))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"A1 - PELLET DI ABETE AUSTRIACO CERTIFICATO IN SACCHI DA 15 KG: da evadere 0"_s))
        << shown.toStdString();
    EXPECT_FALSE(storedNote(noteForm().header()->RowOID())->ColValueBool(u"Archiviato"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteFulfilment, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
