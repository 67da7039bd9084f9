#pragma once

// The customer delivery note form on the shop's archive, with the main
// window as its owner, on each engine: the customer C1, the articles A1,
// A2, A3 at 10.00 (VAT 22 %) with 100 in stock; "VENDITA" the causale
// remembered, so that a new note of goods delivered asks only the customer.

#include "CustomerDocumentFixture.h"

#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "../../support/PurchaseSequence.h"

#include <QAction>

namespace qvtest {

class DeliveryNoteForm : public CustomerDocumentWindow<quorvik::frmTrasportiClienti> {
protected:
    DeliveryNoteForm() : CustomerDocumentWindow("TrasportiClienti", "TrasportiClienti", "QuantitàTrasporto") {}

    quorvik::frmTrasportiClienti &noteForm() { return documentForm(); }
    template <class T>
    T *noteControl(const char *name)
    {
        return documentControl<T>(name);
    }
    QString noteText(const char *label) { return documentText(label); }

    /// "Nuovo..." of the delivery notes: C1 chosen from the customer list;
    /// what the lists showed in `shown`.
    bool newNote(int16_t kind = 2, std::vector<ListAnswer> more = {})
    {
        std::vector<ListAnswer> answers{{QStringLiteral("Codice"), QStringLiteral("C1")}};
        answers.insert(answers.end(), more.begin(), more.end());
        answerLists(answers, shown);
        std::shared_ptr<clsDataSource> none;
        const bool opened = quorvik::frmTrasportiClienti::Add_Trasporto(none, window, kind);
        ui::testing::settle();
        return opened;
    }
    /// The rows of a stored note: description and quantity.
    QStringList noteRows(const com::Variant &note, const char *reference = "Dettagli")
    {
        return documentRows(note, reference);
    }
    std::shared_ptr<clsDataSource> storedNote(const com::Variant &oid) { return storedDocument(oid); }
    /// "Annulla" on a note with rows never confirmed: asked, answered Yes,
    /// and No to another note; the form unloaded, its transaction ended.
    void cancelNoteWithRows()
    {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        press("cmdCancel");
        EXPECT_EQ(asked(), (QStringList{QStringLiteral("Confermi l'annullamento dell'operazione ?"),
                                        QStringLiteral("OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?")}));
        EXPECT_FALSE(noteForm().isLoaded());
        EXPECT_EQ(transactions(), 0);
    }
};

/// Imports into the open note: the rows still to deliver of an order of
/// the customer, the rows still held by the customer of an earlier note;
/// the articles A4-A8 beside A1-A3.
class DeliveryNoteImportForm : public DeliveryNoteForm {
protected:
    void SetUp() override
    {
        DeliveryNoteForm::SetUp();
        if (HasFatalFailure()) return;
        for (const char *code : {"A4", "A5", "A6", "A7", "A8"}) articles.push_back(storedArticle(code));
    }
    /// A confirmed order of C1: 10 of each article at 10.00.
    com::Variant order(size_t rows)
    {
        qvtest::PurchaseSequence entry(cn, table(QStringLiteral("OrdiniClienti")));
        entry.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        for (size_t i = 0; i < rows; ++i) entry.add(articles[i], "QuantitàOrdine", 10, 10);
        return entry.confirm();
    }
    /// A confirmed note of C1 delivering the quantities given of A1, A2, ...
    com::Variant delivered(std::vector<double> quantities, const char *reason = "VENDITA")
    {
        qvtest::PurchaseSequence entry(cn, table(QStringLiteral("TrasportiClienti")));
        entry.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        entry.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
        entry.document().SetReference(QStringLiteral("Causale"), QString::fromUtf8(reason));
        for (size_t i = 0; i < quantities.size(); ++i) entry.add(articles[i], "QuantitàTrasporto", quantities[i], 10);
        return entry.confirm();
    }
    void linkToOrder(const com::Variant &orderOID, const com::Variant &noteOID)
    {
        cn->BeginTrans(false);
        auto o = stored("OrdiniClienti", orderOID);
        o->SetReference(QStringLiteral("TrasportiAssociati"), noteOID);
        o->UpdateRow();
        cn->CommitTrans();
    }
    /// Runs an import from the menu, the row picker answered "Tutti".
    /// The import runs from the form's timer: the test goes on once every
    /// list was answered and the picker, when shown, closed.
    void import(const char *entry, std::vector<ListAnswer> lists, bool pickerShown = true)
    {
        const size_t listed = shown.size() + lists.size();
        answerLists(lists, shown);
        bool picked = !pickerShown;
        if (pickerShown)
            kftest::whenShown<quorvik::frmSelect_Righe>([&picked](quorvik::frmSelect_Righe &dialog) {
                dialog.findChild<vy::ctlVyCommand *>(QStringLiteral("cmdOk"))->Click();
                picked = true;
            });
        noteForm().findChild<QAction *>(QString::fromUtf8(entry))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() >= listed && picked; }, kftest::kShowLimitMs))
            << "lists answered: " << shown.size() << " of " << listed << (picked ? "" : ", the picker not shown");
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(5);
            ui::testing::settle();
        }
    }
    QStringList rowsWithReference(const std::shared_ptr<clsDataSource> &rows)
    {
        QStringList out;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Descrizione")) + QLatin1Char('x')
                       + rows->ColValueStr(QStringLiteral("QuantitàTrasporto")) + QLatin1Char(' ')
                       + rows->ColValueStr(QStringLiteral("Importo")) + QLatin1Char(' ')
                       + rows->ColValueStr(QStringLiteral("Riferimento"));
        return out;
    }
};

} // namespace qvtest
