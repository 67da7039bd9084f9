// Customer delivery notes and the sales and returned notes that fulfil
// them, entered as their forms enter them: a note takes its residual
// quantity out of stock; a sale linked to the note takes its quantities
// over without counting the stock twice, and unlinking puts everything
// back.

#include "CustomerShop.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <string>
#include <vector>

namespace {

class CustomerNotes : public qvtest::CustomerShop {};

} // namespace

TEST_P(CustomerNotes, ANoteTakesItsResidualOutOfStockAndLinkedSalesFulfilItWithoutCountingTwice)
{
    const com::Variant noteOID = deliver(0, 5);
    auto n = storedNote(noteOID);
    EXPECT_EQ(numberOf(*n, "Numero"), 1);
    EXPECT_EQ(numberOf(*n, "QuantitàTotale"), 5);
    EXPECT_EQ(amountOf(*n, "ImportoTotale"), qvtest::money(50));
    EXPECT_EQ(n->ColValueStr(QStringLiteral("Destinazione")), QStringLiteral("Rossi Mario"));
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 5);

    // The sale of 3 made from the note: the note keeps only the other 2 out.
    const com::Variant first = invoice(0, 3);
    EXPECT_EQ(stockOf(0), QStringLiteral("92")) << "before the link the sale and the note both count";
    link(noteOID, first);
    EXPECT_EQ(numberOf(*firstRow(noteOID), "QuantitàScaricata"), 3);
    EXPECT_FALSE(storedNote(noteOID)->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_TRUE(storedNote(noteOID)->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 5);

    // The other 2: fulfilled, at the clock's time.
    const com::Variant second = invoice(0, 2);
    link(noteOID, second);
    n = storedNote(noteOID);
    EXPECT_TRUE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(com::toQDateTime(n->ColValue(QStringLiteral("DataEvasione")).toDate()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    EXPECT_EQ(numberOf(*firstRow(noteOID), "QuantitàScaricata"), 5);
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 5);

    // Unlinking both: the note holds its whole 5 out again, beside the two sales.
    link(noteOID, second, true);
    link(noteOID, first, true);
    n = storedNote(noteOID);
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_TRUE(n->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(numberOf(*firstRow(noteOID), "QuantitàScaricata"), 0);
    EXPECT_EQ(stockOf(0), QStringLiteral("90"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 10);
}

// The customer sends goods back with a return note listed in the
// note's TrasportiResi: the note stays out of stock in full while the
// return puts back what came back, so nothing is counted twice.
TEST_P(CustomerNotes, AReturnedNoteSettlesTheNoteItIsListedIn)
{
    struct Case {
        double returned;
        bool fulfilled;
    };
    const Case cases[] = {{-5, true}, {-3, false}, {-7, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.returned));
        const double before = numberOf(*article(0), "Quantità");
        const com::Variant sent = deliver(0, 5, "D.d.T.", "CONTO VISIONE");
        const com::Variant back = deliver(0, c.returned, "ResoCli", "RESO");
        EXPECT_EQ(numberOf(*article(0), "Quantità"), before - 5 - c.returned);

        link(sent, back, false, "TrasportiResi");
        auto n = storedNote(sent);
        EXPECT_EQ(n->ColValueBool(QStringLiteral("Evaso")), c.fulfilled);
        EXPECT_EQ(n->ColValueIsNull(QStringLiteral("DataEvasione")), !c.fulfilled);
        EXPECT_EQ(numberOf(*firstRow(sent), "QuantitàScaricata"), c.returned);
        EXPECT_EQ(numberOf(*article(0), "Quantità"), before - 5 - c.returned) << "the stock moves with the return note only";

        link(sent, back, true, "TrasportiResi");
        EXPECT_FALSE(storedNote(sent)->ColValueBool(QStringLiteral("Evaso")));
        EXPECT_EQ(numberOf(*firstRow(sent), "QuantitàScaricata"), 0);
        EXPECT_EQ(numberOf(*article(0), "Quantità"), before - 5 - c.returned);
    }
}

// A positive quantity under a reason that takes goods back is told once
// per rows data source, and never refused; a sale's reason says nothing.
TEST_P(CustomerNotes, APositiveQuantityOnAReturnIsToldOncePerRowsDataSource)
{
    const QString warning = QStringLiteral("ATTENZIONE: La quantità dell'elemento impostato risulta positiva mentre "
                                           "l'operazione corrente (causale) prevede quantità negative, verificare che il "
                                           "valore sia corretto...");
    struct Case {
        const char *type, *reason;
        double first, second;
        int warnings;
    };
    const Case cases[] = {
        {"ResoCli", "RESO", 2, 1, 1},    // the second positive row of the same rows says nothing
        {"ResoCli", "RESO", -2, 1, 0},   // the first row event took the turn
        {"D.d.T.", "VENDITA", 2, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " " + std::to_string(c.first));
        auto entry = note(c.type, c.reason);
        answers->notices.clear();
        auto rows = addRow(*entry, 0, c.first);
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), articles[1]}});
        rows->setColValue(QStringLiteral("QuantitàTrasporto"), c.second);
        rows->UpdateRow();
        EXPECT_EQ(answers->notices.count(warning), c.warnings) << answers->notices.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(numberOf(entry->document(), "QuantitàTotale"), c.first + c.second) << "the rows stay as typed";
    }
}

// Numbers run per transport type; without a yearly progressive they run
// on across years from the type's first year of activity, and the notes of
// earlier years do not count.
TEST_P(CustomerNotes, NotesAreNumberedPerTransportTypeAcrossYearsFromTheFirstYearOfActivity)
{
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiTrasporto SET ProgressivoAnnuale=0, AnnoInizioAttività=2020 WHERE "
                                          "Abbreviazione='D.d.T.'"));
    struct Case {
        const char *type, *reason;
        QDate day;
        int number;
    };
    const Case cases[] = {
        {"D.d.T.", "VENDITA", QDate(2019, 6, 1), 1},
        {"D.d.T.", "VENDITA", QDate(2024, 2, 1), 1},    // the 2019 note does not count
        {"D.d.T.", "VENDITA", QDate(2025, 1, 10), 2},   // on across the years
        {"ResoCli", "RESO", QDate(2025, 1, 11), 1},     // another type
        {"D.d.T.", "VENDITA", QDate(2025, 1, 12), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString() + " " + c.type);
        const com::Variant oid = deliver(0, c.type == std::string("ResoCli") ? -1 : 1, c.type, c.reason, c.day);
        auto n = storedNote(oid);
        EXPECT_EQ(numberOf(*n, "Numero"), c.number);
        EXPECT_EQ(numberOf(*n, "AnnoRiferimento"), c.day.year());
    }
    // With a yearly progressive the year starts again from 1.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiTrasporto SET ProgressivoAnnuale=1 WHERE Abbreviazione='D.d.T.'"));
    EXPECT_EQ(numberOf(*storedNote(deliver(0, 1, "D.d.T.", "VENDITA", QDate(2026, 3, 1))), "Numero"), 1);
    EXPECT_EQ(numberOf(*storedNote(deliver(0, 1, "D.d.T.", "VENDITA", QDate(2025, 3, 1))), "Numero"), 4);
}

// The notes the shop numbers itself: a number out of step with the dates
// of the others of its type and year asks on saving, in either direction;
// a refusal keeps the stored note; batch generation and the customer's own
// returns save without asking.
TEST_P(CustomerNotes, ANoteNumberedOutOfStepWithItsDatesAsksOnSaving)
{
    const com::Variant first = deliver(0, 1, "D.d.T.", "VENDITA", QDate(2026, 3, 15));
    ASSERT_EQ(numberOf(*storedNote(first), "Numero"), 1);

    {
        auto second = note();
        second->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime())));
        addRow(*second, 0, 1);
        answers->questions.clear();
        answers->answers = {true};
        second->confirm();
    }
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0].toStdString(),
              "<ATTENZIONE>\rIl progressivo [2] non è coerente perchè esiste un altro documento (Documento di Trasporto "
              "/ Bolla) con data successiva [15/03/2026] che ha un progressivo inferiore [1], verificare le operazioni "
              "precedenti oppure variare la data...\r\rContinuare ?");

    const auto moveFirstTo = [&](int day) {
        cn->BeginTrans(false);
        auto moved = storedNote(first);
        moved->setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime())));
        const QString refusal = qvtest::refusalOf([&] { moved->UpdateRow(); });
        if (refusal.isEmpty()) cn->CommitTrans();
        else cn->RollbackTrans();
        return refusal;
    };
    answers->questions.clear();
    answers->answers = {false};
    EXPECT_NE(moveFirstTo(20).toStdString(), "");
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0].toStdString(),
              "<ATTENZIONE>\rIl progressivo corrente [1] non è coerente perchè esiste un altro documento (Documento di "
              "Trasporto / Bolla) con data precedente [10/03/2026] che ha un progressivo maggiore [2], verificare le operazioni precedenti "
              "oppure variare la data...\r\rContinuare ?");
    EXPECT_EQ(com::toQDateTime(storedNote(first)->ColValue(QStringLiteral("Data")).toDate()).date(), QDate(2026, 3, 15));

    quorvik::program().BatchOperationInProgress = true;
    answers->questions.clear();
    EXPECT_EQ(moveFirstTo(20).toStdString(), "");
    quorvik::program().BatchOperationInProgress = false;
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QStringLiteral(" | ")).toStdString();

    // The customer's returns keep their numbers without a question.
    deliver(0, -1, "ResoCli", "RESO", QDate(2026, 3, 16));
    answers->questions.clear();
    deliver(0, -1, "ResoCli", "RESO", QDate(2026, 3, 12));
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(CustomerNotes, DeletingANoteListedByTwoOthersAsksOnceAndUnlinksBoth)
{
    const com::Variant returned = deliver(0, -2, "ResoCli", "RESO");
    std::vector<com::Variant> listing;
    for (int i = 0; i < 2; ++i) {
        listing.push_back(deliver(0, 5, "D.d.T.", "CONTO VISIONE"));
        link(listing.back(), returned, false, "TrasportiResi");
        ASSERT_EQ(numberOf(*firstRow(listing.back()), "QuantitàScaricata"), -2);
    }
    const double stock = numberOf(*article(0), "Quantità");

    answers->questions.clear();
    answers->answers = {false};
    auto doomed = storedNote(returned);
    const QString refusal = qvtest::refusalOf([&] { doomed->DeleteRow(); });
    EXPECT_NE(refusal.toStdString(), "");
    ASSERT_EQ(answers->questions.size(), 1) << refusal.toStdString();
    EXPECT_EQ(answers->questions[0].toStdString(), "Questo elemento è associato a 2 Trasporto/i\r\rContinuare ?");
    EXPECT_FALSE(complete(QStringLiteral("TrasportiClienti"), QStringLiteral("OID=") + returned.toString())->DataEmpty());
    EXPECT_EQ(numberOf(*firstRow(listing[0]), "QuantitàScaricata"), -2);

    answers->answers = {true};
    storedNote(returned)->DeleteRow();
    EXPECT_TRUE(complete(QStringLiteral("TrasportiClienti"), QStringLiteral("OID=") + returned.toString())->DataEmpty());
    for (const com::Variant &oid : listing) {
        EXPECT_TRUE(storedNote(oid)->ReferenceEmpty(QStringLiteral("TrasportiResi")));
        EXPECT_EQ(numberOf(*firstRow(oid), "QuantitàScaricata"), 0);
    }
    EXPECT_EQ(numberOf(*article(0), "Quantità"), stock - 2) << "the deleted return's 2 left the stock again";
}

TEST_P(CustomerNotes, BadInputIsRefusedAndTheNoteAndStockStayAsTheyWere)
{
    // A quantity typed as a word: the row keeps its quantity and the stock its figure.
    {
        auto entry = note();
        auto rows = addRow(*entry, 0, 2);
        EXPECT_EQ(stockOf(0), QStringLiteral("98"));
        EXPECT_FALSE(qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("QuantitàTrasporto"), QStringLiteral("tre")); })
                         .isEmpty());
        EXPECT_EQ(numberOf(*rows, "QuantitàTrasporto"), 2);
        EXPECT_EQ(numberOf(*rows, "Quantità"), 98);
        EXPECT_EQ(numberOf(entry->document(), "QuantitàTotale"), 2);
    }
    EXPECT_EQ(stockOf(0), QStringLiteral("100")) << "the note was never confirmed";

    // A confirmed note whose reason changes asks before it is numbered
    // again; the refusal cancels the change (124).
    const com::Variant oid = deliver(0, 1);
    cn->BeginTrans(false);
    auto n = storedNote(oid);
    answers->questions.clear();
    answers->answers = {false};
    int32_t error = 0;
    try {
        n->SetReference(QStringLiteral("Causale"), QStringLiteral("CONTO VISIONE"));
    } catch (const com::ComError &e) {
        error = e.number();
    }
    cn->RollbackTrans();
    EXPECT_EQ(error, int32_t(0x8004007C));
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0].toStdString(),
              "Questa operazione può comportare la variazione del progressivo documento [1], proseguire solo se si è "
              "sicuri...");
    EXPECT_EQ(storedNote(oid)->ColValueStr(QStringLiteral("Causale")), QStringLiteral("VENDITA"));
    EXPECT_EQ(numberOf(*storedNote(oid), "Numero"), 1);
}

// A row keeps out of stock only what no sale or return has taken over:
// the whole quantity while nothing or the opposite sign was taken, the
// difference for the same sign, nothing once it is all taken; deleting the
// row gives it back.
TEST_P(CustomerNotes, ARowMovesStockByItsResidualQuantity)
{
    struct Case {
        double transported, invoiced, out;
    };
    const Case cases[] = {{10, 0, 10}, {10, 10, 0}, {10, 4, 6}, {10, -3, 10}, {10, 12, 0}, {-5, -2, -3}, {-5, 3, -5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.transported) + " / " + std::to_string(c.invoiced));
        auto entry = note();
        auto rows = addRow(*entry, 0, c.transported);
        // As the fulfilment rules set it.
        rows->setColValue(QStringLiteral("QuantitàScaricata"), c.invoiced);
        rows->UpdateRow();
        EXPECT_EQ(numberOf(*article(0), "Quantità"), 100 - c.out);
        EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), c.out);
        rows->DeleteRow();
        EXPECT_EQ(numberOf(*article(0), "Quantità"), 100);
        EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 0);
    }
}

TEST_P(CustomerNotes, ARowAsksBelowTheInvoicedQuantityAndRefusesAnAmountAboveTheMaximum)
{
    const QString below = QStringLiteral("La quantità di trasporto risulta inferiore di quella impostata nelle "
                                         "fatture/ricevute corrispondenti. Continuare ?");
    auto entry = note();
    auto rows = addRow(*entry, 0, 5);
    EXPECT_EQ(amountOf(*rows, "PrezzoUnitario"), qvtest::money(10)) << "the article's price on the base list";
    EXPECT_EQ(amountOf(*rows, "Importo"), qvtest::money(50));
    rows->setColValue(QStringLiteral("QuantitàScaricata"), 5.0);
    rows->UpdateRow();
    ASSERT_EQ(numberOf(*article(0), "Quantità"), 100);

    answers->questions.clear();
    answers->answers = {false};
    EXPECT_NE(qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("QuantitàTrasporto"), 2.0); }).toStdString(), "");
    EXPECT_EQ(answers->questions, QStringList{below});
    EXPECT_EQ(numberOf(*rows, "QuantitàTrasporto"), 5);
    EXPECT_EQ(numberOf(*rows, "Quantità"), 100);
    answers->questions.clear();
    rows->setColValue(QStringLiteral("QuantitàTrasporto"), 7.0);
    rows->UpdateRow();
    EXPECT_TRUE(answers->questions.isEmpty());
    EXPECT_EQ(numberOf(*article(0), "Quantità"), 98) << "the 2 not invoiced";
    EXPECT_EQ(amountOf(entry->document(), "ImportoTotale"), qvtest::money(70));

    quorvik::program().options.ImportoMaxArticolo = 200;
    const QString refusal = qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("PrezzoUnitario"), 250.0); });
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("Importo Articolo superiore al massimo consentito (200)"))) << refusal.toStdString();
    EXPECT_EQ(amountOf(*rows, "Importo"), qvtest::money(70));
    rows->setColValue(QStringLiteral("PrezzoUnitario"), 200.0);
    EXPECT_EQ(amountOf(*rows, "Importo"), qvtest::money(1400));
    quorvik::program().options.ImportoMaxArticolo = 0;
}

// A free row takes its free article's own price, whatever the note's
// list, and moves the free article's stock by its residual quantity.
TEST_P(CustomerNotes, AFreeRowTakesItsFreeArticlesPriceAndStock)
{
    auto entry = note();
    auto rows = freeRow(entry->document(),
                        {{"Descrizione", "Confezione regalo"}, {"PrezzoVendita", 7.0}, {"QuantitàTrasporto", 3.0}});
    EXPECT_EQ(amountOf(*rows, "PrezzoUnitario"), qvtest::money(7));
    EXPECT_EQ(amountOf(*rows, "Importo"), qvtest::money(21));
    EXPECT_EQ(numberOf(*rows, "Quantità"), -3);
    EXPECT_EQ(numberOf(*rows, "QuantitàTotaleScarichi"), 3);
    EXPECT_EQ(amountOf(entry->document(), "ImportoTotale"), qvtest::money(21));
    EXPECT_EQ(numberOf(entry->document(), "QuantitàTotale"), 3);
    entry->confirm();
    auto stored = complete(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione='Confezione regalo'"));
    ASSERT_FALSE(stored->DataEmpty());
    EXPECT_EQ(numberOf(*stored, "Quantità"), -3);
}

// A free row typed with the description of a free article already
// stored takes that free article, whose stock both notes move.
TEST_P(CustomerNotes, ASecondFreeRowOfTheSameDescriptionTakesTheStoredFreeArticle)
{
    for (double quantity : {3.0, 2.0}) {
        auto entry = note();
        freeRow(entry->document(),
                {{"Descrizione", "Confezione regalo"}, {"PrezzoVendita", 7.0}, {"QuantitàTrasporto", quantity}});
        entry->confirm();
    }
    auto stored = complete(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione='Confezione regalo'"));
    ASSERT_EQ(stored->RowCount(), 1);
    EXPECT_EQ(numberOf(*stored, "Quantità"), -5);
    EXPECT_EQ(numberOf(*stored, "QuantitàTotaleScarichi"), 5);
}

// The customer chosen gives the note its destination (the shipping
// address when it has one), its usual payment type and the bank that the
// payment implies: its own for bank receipts, the first bank for cash, the
// shop's own bank for transfers (told once when there are several).
TEST_P(CustomerNotes, ChoosingACustomerTakesItsDestinationPaymentTypeAndTheBankThePaymentImplies)
{
    const auto town = [&](const char *name, const char *code) {
        return QStringLiteral("OID:")
               + add("Comuni", {{"Descrizione", name}, {"CAP", code}, {"Provincia", "MI"}, {"CodiceIstat", code},
                                {"Nazione", "Italia"}})
                     .toString();
    };
    const QString milano = town("Milano", "20100"), torino = town("Torino", "10100");
    const com::Variant customersBank = add("Banche", {{"Nome", "Banca Cliente"}, {"Agenzia", "Nord"}});
    const auto customer = [&](const char *code, const char *name, const char *shipping, const char *payment) {
        add("Clienti", {{"RagioneSociale", name}, {"Codice", code}, {"PEC", "c@pec.it"}});
        auto ds = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QString::fromUtf8(code));
        ds->setColValue(QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1"));
        ds->SetReference(QStringLiteral("Città"), milano);
        if (shipping) {
            ds->setColValue(QStringLiteral("IndirizzoSpedizione"), QString::fromUtf8(shipping));
            ds->SetReference(QStringLiteral("CittàSpedizione"), torino);
        }
        ds->SetReference(QStringLiteral("TipoPagamentoAbituale"), QString::fromUtf8(payment));
        ds->SetReference(QStringLiteral("BancaDiAppoggio"), customersBank);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "") << code;
    };
    customer("C2", "Bianchi Srl", "Via Po 3", "RI.BA. 30/60/90");
    customer("C3", "Verdi Snc", nullptr, "CONTANTI");
    const auto referenced = [](clsDataSource &ds, const char *reference, const char *column) {
        const QString name = QString::fromUtf8(reference);
        return ds.ReferenceEmpty(name) ? QStringLiteral("(none)")
                                       : ds.GetReference(name)->ColValueStr(QString::fromUtf8(column));
    };
    struct Case {
        const char *customer, *destination, *address, *town, *payment, *bank;
    };
    const Case cases[] = {
        {"C2", "Bianchi Srl", "Via Po 3", "Torino", "RI.BA. 30/60/90", "Banca Cliente"},
        {"C3", "Verdi Snc", "Via Roma 1", "Milano", "CONTANTI", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customer);
        auto entry = note("D.d.T.", "VENDITA", c.customer);
        clsDataSource &n = entry->document();
        EXPECT_EQ(n.ColValueStr(QStringLiteral("Destinazione")), QString::fromUtf8(c.destination));
        EXPECT_EQ(n.ColValueStr(QStringLiteral("IndirizzoDestinazione")), QString::fromUtf8(c.address));
        EXPECT_EQ(referenced(n, "CittàDestinazione", "Descrizione"), QString::fromUtf8(c.town));
        EXPECT_EQ(referenced(n, "TipoPagamento", "Descrizione"), QString::fromUtf8(c.payment));
        EXPECT_EQ(referenced(n, "BancaDiAppoggio", "Nome"), QString::fromUtf8(c.bank));
    }

    // Two own banks: a transfer takes the first, and tells it once per data source.
    add("Banche", {{"Nome", "Banca Propria A"}, {"Agenzia", "Centro"}, {"BancaPropria", true}});
    add("Banche", {{"Nome", "Banca Propria B"}, {"Agenzia", "Sud"}, {"BancaPropria", true}});
    auto entry = note("D.d.T.", "VENDITA", "C3");
    answers->notices.clear();
    entry->document().SetReference(QStringLiteral("TipoPagamento"), QStringLiteral("BONIFICO"));
    EXPECT_EQ(referenced(entry->document(), "BancaDiAppoggio", "Nome"), QStringLiteral("Banca Propria A"));
    entry->document().SetReference(QStringLiteral("TipoPagamento"), QStringLiteral("CONTANTI"));
    entry->document().SetReference(QStringLiteral("TipoPagamento"), QStringLiteral("BONIFICO"));
    ASSERT_EQ(answers->notices.size(), 1) << answers->notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answers->notices[0].startsWith(QStringLiteral("< INFORMAZIONI BANCA PROPRIA >\r\rSono state identificate [2]")));
}

// Evaso typed by hand is dated; on a confirmed note the user is told that
// it follows the linked documents (not during batch generation).
TEST_P(CustomerNotes, FulfilmentSetByHandIsDatedAndOnAConfirmedNoteTold)
{
    const QString notice = QStringLiteral("< VARIAZIONE STATO EVASIONE >\r\rLo stato di Evasione viene gestito "
                                          "automaticamente mediante l'impostazione dei dati Associati...");
    struct Case {
        bool confirmed, batch;
        int notices;
    };
    const Case cases[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.confirmed) + " " + std::to_string(c.batch));
        auto entry = note();
        addRow(*entry, 0, 1);
        std::shared_ptr<clsDataSource> stored;
        if (c.confirmed) stored = storedNote(entry->confirm());
        clsDataSource &n = stored ? *stored : entry->document();
        quorvik::program().BatchOperationInProgress = c.batch;
        answers->notices.clear();
        n.setColValue(QStringLiteral("Evaso"), true);
        EXPECT_EQ(answers->notices.count(notice), c.notices) << answers->notices.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(n.ColValueBool(QStringLiteral("Evaso"))) << "the notice never refuses";
        EXPECT_EQ(com::toQDateTime(n.ColValue(QStringLiteral("DataEvasione")).toDate()),
                  QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        n.setColValue(QStringLiteral("Evaso"), false);
        EXPECT_TRUE(n.ColValueIsNull(QStringLiteral("DataEvasione")));
        quorvik::program().BatchOperationInProgress = false;
        n.CancelRowIfNeeded();
    }
}

// An exemption that exempts takes the VAT off the note's rows and off its
// charges; without it the VAT comes back.
TEST_P(CustomerNotes, AnExemptNoteTakesTheVatOffItsRowsAndItsCharges)
{
    const com::Variant exemption =
        add("EsenzioniIva", {{"Causale", "Non imponibile art. 8"}, {"Esenzione", true}, {"NaturaSDI", "N3"}});
    auto entry = note();
    auto rows = addRow(*entry, 0, 2);
    clsDataSource &n = entry->document();
    n.setColValue(QStringLiteral("ImportoSpeseTrasporto"), 10.0);
    EXPECT_EQ(amountOf(n, "ImportoTotale"), qvtest::money(30));
    EXPECT_EQ(amountOf(n, "ImportoTotaleIVA"), qvtest::money(6.6)) << "22% of the row's 20 and of the charges' 10";

    n.SetReference(QStringLiteral("EsenzioneIVAPropria"), exemption);
    EXPECT_TRUE(n.ColValueBool(QStringLiteral("IVAEsente")));
    auto row = n.GetReference(QStringLiteral("Dettagli"));
    EXPECT_TRUE(row->ColValueBool(QStringLiteral("IVAEsente")));
    EXPECT_EQ(amountOf(*row, "ImportoIVA"), qvtest::money(0));
    EXPECT_EQ(amountOf(n, "ImportoTotale"), qvtest::money(30));
    EXPECT_EQ(amountOf(n, "ImportoTotaleIVA"), qvtest::money(0));

    n.SetReference(QStringLiteral("EsenzioneIVAPropria"), com::Variant::null());
    EXPECT_FALSE(n.ColValueBool(QStringLiteral("IVAEsente")));
    EXPECT_EQ(amountOf(*n.GetReference(QStringLiteral("Dettagli")), "ImportoIVA"), qvtest::money(4.4));
    EXPECT_EQ(amountOf(n, "ImportoTotale"), qvtest::money(30));
    EXPECT_EQ(amountOf(n, "ImportoTotaleIVA"), qvtest::money(6.6));
}

// The reasons a note offers are those of the customers' side that move
// the goods the way its transport type does: a delivery offers the sales,
// a customer's return the returns and the loads, never a supplier's
// reason nor one the note cannot carry.
TEST_P(CustomerNotes, ANoteOffersTheReasonsOfItsSideAndOfItsTransportTypesDirection)
{
    struct Case {
        const char *type;
        QStringList offered;
    };
    const Case cases[] = {
        {"D.d.T.", {"CONTO VISIONE", "VENDITA"}},
        {"ResoCli",
         {"CONTO RIPARAZIONE", "RESO", "RESO / CONTO RIPARAZIONE", "RESO / CONTO VISIONE", "RESO RIPARAZIONE / GARANZIA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto entry = note(c.type, c.type == std::string("ResoCli") ? "RESO" : "VENDITA");
        EXPECT_EQ(offered(entry->document(), "Causale", "Descrizione"), c.offered);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerNotes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
