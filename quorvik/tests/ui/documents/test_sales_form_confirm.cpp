// Confirming a sale in the form: what the archive keeps, compared with the
// same sale made through the tables; the customer's open delivery note
// offered and fulfilled; the register that prints nothing; amounts the
// register cannot print, rounded on request.

#include "SalesFormFixture.h"

#include "../../support/FailingPrompts.h"
#include "../../support/PurchaseSequence.h"

#include "quorvik/services/Configuration.h"

#include "datasource/clsDataSource.h"

#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"

#include <stdexcept>

namespace {

using namespace Qt::StringLiterals;

class SalesFormConfirm : public qvtest::SalesFormWindow {
protected:
    void confirm()
    {
        control<vy::ctlVyCommand>("cmdConfirm")->Click();
        ui::testing::settle();
    }
    /// The columns a sale keeps of its header, rows and payment, as text.
    QStringList kept(const com::Variant &sale)
    {
        QStringList out;
        auto header = complete(u"Vendite"_s, u"OID="_s + sale.toString());
        for (const char *c : {"ImportoTotale", "ImportoTotaleIVA", "QuantitàTotale", "Archiviato", "IVAEsente"})
            out << QString::fromUtf8(c) + u'=' + header->ColValueStr(QString::fromUtf8(c));
        auto rows = header->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            for (const char *c : {"Descrizione", "QuantitàScarico", "PrezzoUnitario", "PercentualeSconto",
                                  "PrezzoUnitarioFinale", "Importo", "ImportoIVA", "ImportoFinale"})
                out << u"row."_s + QString::fromUtf8(c) + u'=' + rows->ColValueStr(QString::fromUtf8(c));
        auto payment = header->GetReference(u"Pagamento"_s);
        out << u"payment.Importo="_s + payment->ColValueStr(u"Importo"_s);
        return out;
    }
};

// A1 x 3 and A2 x 1 with 10 % off: 4 x 9.00 = 36.00 + 22 % (7.92) = 43.92,
// in the form and through the tables alike.
TEST_P(SalesFormConfirm, ASaleEnteredInTheFormKeepsWhatTheSameSaleMadeThroughTheTablesKeeps)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    control<ui::MaskEdBox>("txtSconto")->setText(u"10"_s);
    for (const char *code : {"A1", "A1", "A1", "A2"}) scan(QString::fromUtf8(code));
    const com::Variant fromForm = form().header()->RowOID();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbYes);
    confirm();
    form().Unload();
    const QStringList formKept = kept(fromForm);

    auto s = receipt();
    s->add({articles[0], 3, -1, 10});
    s->add({articles[1], 1, -1, 10});
    s->pay(u"CONTANTI"_s);
    const com::Variant fromTables = s->confirm();

    EXPECT_EQ(formKept, kept(fromTables));
    EXPECT_TRUE(formKept.contains(u"ImportoTotale=36"_s)) << formKept.join(u'|').toStdString();
    EXPECT_TRUE(formKept.contains(u"ImportoTotaleIVA=7,92"_s)) << formKept.join(u'|').toStdString();
    EXPECT_TRUE(formKept.contains(u"payment.Importo=43,92"_s)) << formKept.join(u'|').toStdString();
    EXPECT_EQ(stockOf(0), u"94"_s) << "3 sold in each";
}

// The customer's delivery note of 5 pieces of A1, dated the day before, is
// offered after the first confirmation; linked, it becomes fulfilled.
TEST_P(SalesFormConfirm, TheOpenDeliveryNoteIsOfferedAndLinkedAndBecomesFulfilled)
{
    com::Variant note;
    {
        qvtest::PurchaseSequence entry(cn, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.document().setColValue(u"Data"_s, com::fromQDateTime(QDateTime(QDate(2026, 3, 13), QTime(9, 0))));
        auto rows = entry.document().GetReference(u"Dettagli"_s);
        rows->NewRow({{u"OID_vyParent_Articoli"_s, articles[0]}});
        rows->setColValue(u"QuantitàTrasporto"_s, 5.0);
        rows->UpdateRow();
        note = entry.confirm();
    }
    const QString number = stored("TrasportiClienti", note)->ColValueStr(u"Numero"_s);
    ASSERT_FALSE(stored("TrasportiClienti", note)->ColValueBool(u"Evaso"_s));

    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    for (int i = 0; i < 5; ++i) scan(u"A1"_s);
    const com::Variant sale = form().header()->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Sono presenti D.D.T. ...
    std::vector<ListShown> shown;
    answerLists({{u"Numero"_s, number}}, shown);
    confirm();

    const QStringList said = asked();
    ASSERT_GE(said.size(), 4) << said.join(u'|').toStdString();
    EXPECT_EQ(said[2], u"Sono presenti D.D.T. non completamente evasi relativi a questo Cliente...\r\rVuoi selezionare "
                       "quelli da associare per aggiornare le quantità evase ?"_s);
    EXPECT_EQ(said[3], u"Associazione effettuata.\r\rAdesso il Trasporto/Bolla risulta evaso..."_s);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rows, QStringList{number});
    auto linked = stored("TrasportiClienti", note);
    EXPECT_TRUE(linked->ColValueBool(u"Evaso"_s));
    auto sales = linked->GetReference(u"VenditeAssociate"_s);
    ASSERT_EQ(sales->RowCount(false), 1);
    EXPECT_EQ(sales->RowOID().toLong(), sale.toLong());
}

// A receipt begun among the receipts, confirmed, and "Vuoi effettuarne
// un'altra ?" answered Sì: the next sale is of any kind, and offers every
// type of sale, not only the receipts the first one offered.
TEST_P(SalesFormConfirm, TheNextSaleProposedOffersEveryTypeOfSale)
{
    defaults(nullptr, nullptr, "VENDITA");
    std::vector<ListShown> shown;
    answerLists({{u"Codice"_s, u"C1"_s}, {u"Descrizione"_s, u"SCONTRINO FISCALE"_s}}, shown);
    ASSERT_TRUE(newSale());
    ASSERT_EQ(shown.size(), 2u) << asked().join(u'|').toStdString();
    ASSERT_TRUE(shown[1].rows.contains(u"SCONTRINO FISCALE"_s)) << shown[1].rows.join(u'|').toStdString();
    scan(u"A1"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // OPERAZIONE CONFERMATA. Vuoi effettuarne un'altra ?
    // The next sale's lists: the customer taken, the types' list closed.
    answerLists({{u"Codice"_s, u"C1"_s}, {u"Descrizione"_s, {}}}, shown);
    confirm();

    ASSERT_EQ(shown.size(), 4u) << asked().join(u'|').toStdString();
    QStringList offered = shown[3].rows;
    offered.sort();
    EXPECT_EQ(offered, (QStringList{u"ACCONTO FATTURA"_s, u"AUTO-FATTURA"_s, u"FATTURA"_s, u"RICEVUTA NON FISCALE"_s,
                                    u"SCONTRINO FISCALE"_s, u"SCONTRINO NON FISCALE"_s}));
}

// A failure of any kind inside the confirmation, here a fault that is no
// error of the program's own kind where the receipt question is answered,
// is told in the error box, as the runtime's internal error (the fault's
// own text names nothing the user knows); the sale stays in the form,
// unconfirmed, with its transaction open and both buttons usable.
TEST_P(SalesFormConfirm, AnyFailureInsideTheConfirmationIsToldAndLeavesTheSaleOpen)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(prompts, u"senza stampare lo scontrino"_s, [] {
        throw std::runtime_error("guasto della periferica");
    }));

    confirm();

    ui::setPrompts(prompts);
    const QStringList said = asked();
    ASSERT_EQ(said.size(), 2) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[1].startsWith(u"Errore in conferma dati: \r\rErrore interno"_s)) << said[1].toStdString();
    EXPECT_FALSE(said[1].contains(u"guasto della periferica"_s)) << said[1].toStdString();
    ASSERT_TRUE(form().isLoaded());
    ASSERT_TRUE(form().header());
    EXPECT_FALSE(form().header()->ColValueBool(u"Archiviato"_s));
    EXPECT_TRUE(quorvik::program().connection->TransStarted());
    EXPECT_TRUE(control<vy::ctlVyCommand>("cmdConfirm")->isEnabled());
    EXPECT_TRUE(control<vy::ctlVyCommand>("cmdCancel")->isEnabled());
}

// The register enabled but printing nothing: the sale is kept, the form's
// notice follows the register's own, and no next sale is proposed.
TEST_P(SalesFormConfirm, AReceiptTheRegisterDoesNotPrintLeavesTheSaleCommittedAndTheFormClosed)
{
    quorvik::program().options.FiscalPrinterEnabled = true;
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    ASSERT_TRUE(control<ui::CheckBox>("chkFiscalRecord")->isChecked());
    scan(u"A1"_s);
    const com::Variant sale = form().header()->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    confirm();
    quorvik::program().options.FiscalPrinterEnabled = false;

    const QStringList said = asked();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), u"Confermi la vendita con scontrino ?"_s) << "no question about the register";
    EXPECT_EQ(said.last(), u"La vendita e' stata registrata senza l'emissione dello scontrino...\r\rN.B.: E' possibile "
                           "usare l'apposita funzione di ristampa scontrino nella maschera principale"_s);
    EXPECT_FALSE(form().isLoaded());
    EXPECT_FALSE(quorvik::program().connection->TransStarted());
    EXPECT_TRUE(stored("Vendite", sale)->ColValueBool(u"Archiviato"_s));
}

// A row whose final amount is 1.125 cannot be printed with the register's two
// decimals: the question names it; Cancel stops before anything is written,
// Yes writes 1.12 (a half goes to the even cent) and the sale is confirmed.
TEST_P(SalesFormConfirm, AnAmountTheRegisterCannotPrintIsAskedAboutAndRoundedHalfToEven)
{
    quorvik::program().options.FiscalPrinterEnabled = true;
    auto article = newArticle();
    article->SetReference(u"Settore"_s, oidOf("Settori", "Descrizione", ""));
    type(*article, {{"Codice", "X1"}, {"Descrizione", "Bottone"}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 1.12},
                    {"Quantità", 10.0}});
    article->SetReference(u"IVA"_s, u"00"_s);
    ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "");
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    // Rows whose amounts the document does not round.
    form().header()->setColValue(u"TipoArrotondamento"_s, 0);
    form().header()->UpdateRow();
    scan(u"X1"_s);
    auto rows = form().activeRows();
    // Prices keep the cents: the final amount of four decimals is the
    // row's own, written as a correction would write it.
    rows->setColValue(u"ImportoFinale"_s, 1.125);
    rows->UpdateRow();
    ASSERT_EQ(amountOf(*rows, "ImportoFinale"), qvtest::money(1.125)) << rows->ColValueStr(u"ImportoFinale"_s).toStdString();

    prompts->clear();
    prompts->answerMsgBox(ui::vbCancel);
    confirm();
    const QStringList said = asked();
    ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[0].startsWith(u"< ATTENZIONE >\rLa valuta supportata dallo scontrino prevede (2) decimali quindi "
                                   "l'importo [1,125] per l'articolo [Bottone] non può essere stampato correttamente"_s))
        << said[0].toStdString();
    EXPECT_FALSE(form().header()->ColValueBool(u"Archiviato"_s)) << "Cancel stops the confirmation";
    EXPECT_EQ(amountOf(*form().activeRows(), "ImportoFinale"), qvtest::money(1.125));

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // correct the amounts
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    const com::Variant sale = form().header()->RowOID();
    confirm();
    quorvik::program().options.FiscalPrinterEnabled = false;
    auto stored = complete(u"Vendite"_s, u"OID="_s + sale.toString());
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    auto kept = stored->GetReference(u"Dettagli"_s);
    EXPECT_EQ(amountOf(*kept, "ImportoFinale"), qvtest::money(1.12));
}

// Without a default customer the next sale is offered by a question; No
// closes the form after the sale was committed.
TEST_P(SalesFormConfirm, WithoutADefaultCustomerTheNextSaleIsAskedAndNoClosesTheForm)
{
    defaults(nullptr, "SCONTRINO FISCALE", "VENDITA");
    std::vector<ListShown> shown;
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    const com::Variant sale = form().header()->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    confirm();

    const QStringList said = asked();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last(), u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s);
    EXPECT_EQ(prompts->msgBoxes().back().style, ui::vbInformation | ui::vbYesNo);
    EXPECT_FALSE(form().isLoaded());
    EXPECT_TRUE(stored("Vendite", sale)->ColValueBool(u"Archiviato"_s));
}

// A confirmed sale whose electronic invoice went out with errors (state 3),
// confirmed again: the question names it; Cancel keeps the committed sale
// in the form, Yes sends it again (state 0), No leaves it in error.
TEST_P(SalesFormConfirm, ASaleSentWithErrorsAsksWhetherToSendItAgain)
{
    auto s = receipt();
    s->add({articles[0], 1});
    const com::Variant sale = s->confirm();
    struct Case {
        ui::VbMsgBoxResult answer;
        const char *state;
        bool formStays;
    };
    const Case cases[] = {{ui::vbCancel, "3", true}, {ui::vbYes, "0", false}, {ui::vbNo, "3", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        {
            auto header = stored("Vendite", sale);
            header->setColValue(u"DettagliEsitoInvio"_s, u"00404 Fattura duplicata"_s);
            header->setColValue(u"StatoInvio"_s, 3);
            header->UpdateRow();
        }
        auto main = complete(u"Vendite"_s, u"OID="_s + sale.toString());
        quorvik::frmVendite::Edit_Vendita(window, main);
        ui::testing::settle();
        ASSERT_TRUE(form().header());
        prompts->clear();
        // Confirmed once in the form, the sale's payment is offered again.
        const bool again = &c != &cases[0];
        if (again) prompts->answerMsgBox(ui::vbYes);  // Vuoi aggiornare i dati del pagamento ?
        prompts->answerMsgBox(ui::vbYes);             // Confermi la vendita con scontrino ?
        prompts->answerMsgBox(c.answer);
        confirm();
        const QStringList said = asked();
        ASSERT_EQ(said.size(), again ? 3 : 2) << said.join(u'|').toStdString();
        const QString question = said.filter(u"<FATTURA INVIATA CON ERRORI>"_s).value(0);
        EXPECT_TRUE(question.startsWith(u"<FATTURA INVIATA CON ERRORI>\r\rQuesta fattura è stata inviata con errori"_s))
            << said.join(u'|').toStdString();
        EXPECT_TRUE(question.contains(u"\rStato: INVIO EFFETTUATO CON ERRORI\r\rRiattivare un nuovo invio ?"_s))
            << question.toStdString();
        EXPECT_EQ(stored("Vendite", sale)->ColValueStr(u"StatoInvio"_s), QString::fromUtf8(c.state));
        EXPECT_TRUE(stored("Vendite", sale)->ColValueBool(u"Archiviato"_s)) << "committed in every case";
        EXPECT_EQ(form().isLoaded() && form().header() != nullptr, c.formStays);
        if (form().isLoaded()) {
            prompts->answerMsgBox(ui::vbYes);
            control<vy::ctlVyCommand>("cmdCancel")->Click();
            ui::testing::settle();
            form().Unload();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormConfirm, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
