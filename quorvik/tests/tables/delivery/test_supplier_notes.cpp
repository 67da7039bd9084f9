// Supplier delivery notes and the supplies that fulfil them, entered as
// their forms enter them: a note loads its article's stock and purchase
// figures; a supply linked to the note takes its quantities over without
// counting the stock twice, and unlinking it puts everything back.

#include "SupplierShop.h"

#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "com/TextValues.h"

#include <string>
#include <vector>

namespace {

// Drives notes and supplies the way a user would and reads the results back from the archive,
// checking that document, article and supplier figures move together. A document is opened, given
// rows and confirmed; the OID that confirming returns is then used to reread, link or delete it.
// The article starts with 10 in stock, so expected stock counts from that 10 and not from zero.
// The program's questions are recorded in the shared answers object, whose replies must be set
// before the step that asks and whose list is cleared so that index 0 is the question under test.
class SupplierNotes : public qvtest::SupplierShop {};

// Column names here contain accented letters, so the name is decoded as UTF-8; another decoding
// would look up a different column. The result is text, which makes the expectations compare "80"
// and not a floating-point value.
QString str(const std::shared_ptr<clsDataSource> &ds, const char *column)
{
    return ds->ColValueStr(QString::fromUtf8(column));
}

} // namespace

TEST_P(SupplierNotes, ANoteLoadsStockPricesSupplierDataAndChargesPerUnit)
{
    auto entry = note();
    auto line = entry->add(article, "QuantitàTrasporto", 10, 8);
    // The open row and the document total follow the entered figures before anything is confirmed:
    // 10 at 8 is 80.
    EXPECT_EQ(str(line, "Importo"), QStringLiteral("80"));
    EXPECT_EQ(entry->document().ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("80"));
    const com::Variant oid = entry->confirm();

    // The local name hides the fixture's note() from here to the end of the test, so no further
    // note can be opened by that call below this line.
    auto note = stored("TrasportiFornitori", oid);
    EXPECT_EQ(str(note, "Numero"), QStringLiteral("1"));
    EXPECT_EQ(str(note, "QuantitàTotale"), QStringLiteral("10"));
    EXPECT_EQ(str(note, "Provenienza"), QStringLiteral("Oleificio Sud"));
    EXPECT_EQ(str(note, "IndirizzoProvenienza"), QStringLiteral("Via Roma 1"));
    auto a = item();
    // Stock and loads have different bases: 10 already there plus the note's 10 make 20, while the
    // loaded total counts the note's 10 alone.
    EXPECT_EQ(str(a, "Quantità"), QStringLiteral("20"));
    EXPECT_EQ(str(a, "QuantitàTotaleCarichi"), QStringLiteral("10"));
    EXPECT_EQ(str(a, "PrezzoAcquisto"), QStringLiteral("8"));
    // The average is weighted by quantity: (10 x 5 + 10 x 8) / 20 = 6.5.
    EXPECT_EQ(amountOf(*a, "PrezzoAcquistoMedio"), qvtest::money(6.5)) << "ten at 5 and ten at 8";
    auto data = supplierData();
    // The column reads below need a row, so the test stops here when the supplier has no figures
    // for the article.
    ASSERT_FALSE(data->DataEmpty());
    EXPECT_EQ(str(data, "QuantitàTotaleCarichi"), QStringLiteral("10"));
    EXPECT_EQ(str(data, "PrezzoAcquisto"), QStringLiteral("8"));

    // The transport charges of the confirmed note spread over its row.
    cn->BeginTrans(false);
    // Only the charge is written; the note's total, its row and the article's figures have to
    // follow from this one change. The total goes from 80 to 100.
    note->setColValue(QStringLiteral("ImportoSpeseTrasporto"), 20.0);
    note->UpdateRow();
    cn->CommitTrans();
    // The note is read again after the commit, so the checks see what was stored and not what the
    // edited object still holds.
    note = stored("TrasportiFornitori", oid);
    EXPECT_EQ(str(note, "ImportoTotaleOneri"), QStringLiteral("20"));
    EXPECT_EQ(str(note, "ImportoTotale"), QStringLiteral("100"));
    auto rows = note->GetReference(QStringLiteral("Dettagli"));
    // The note has a single row, which therefore bears the whole 20.
    EXPECT_EQ(str(rows, "ImportoParzialeOneri"), QStringLiteral("20"));
    a = item();
    EXPECT_EQ(str(a, "ImportoTotaleOneri"), QStringLiteral("20"));
    // The divisor is the article's stock, not the note's quantity: 20 / 20 = 1, whereas the note's
    // 10 would give 2.
    EXPECT_EQ(str(a, "CostoOneriUnitario"), QStringLiteral("1")) << "20 of charges over the 20 in stock";
    EXPECT_EQ(str(supplierData(), "ImportoTotaleOneri"), QStringLiteral("20"));
}

TEST_P(SupplierNotes, ALinkedSupplyFulfilsTheNoteWithoutCountingTheStockTwiceAndUnlinkingPutsItBack)
{
    auto entry = note();
    entry->add(article, "QuantitàTrasporto", 10, 8);
    const com::Variant noteOID = entry->confirm();
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    const com::Variant supplyOID = invoice->confirm();
    // 10 at the start, 10 from the note and 10 from the supply: until they are linked the program
    // cannot tell that the two documents concern the same goods.
    EXPECT_EQ(str(item(), "Quantità"), QStringLiteral("30")) << "note and supply both loaded before the link";

    link(noteOID, supplyOID);
    auto n = stored("TrasportiFornitori", noteOID);
    EXPECT_TRUE(n->ColValueBool(QStringLiteral("Evaso")));
    // The whole moment is compared, time included, so a change to the dates or clock the fixture
    // works with shows up here.
    EXPECT_EQ(com::toQDateTime(n->ColValue(QStringLiteral("DataEvasione")).toDate()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    EXPECT_EQ(str(n->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), QStringLiteral("10"));
    auto a = item();
    // The supply's 10 stay and the note's 10 are withdrawn, so stock falls from 30 to 20 and the
    // loaded total from 20 to 10.
    EXPECT_EQ(str(a, "Quantità"), QStringLiteral("20"));
    EXPECT_EQ(str(a, "QuantitàTotaleCarichi"), QStringLiteral("10"));
    EXPECT_EQ(str(supplierData(), "QuantitàTotaleCarichi"), QStringLiteral("10"));

    // The third argument turns the call into an unlink. The same columns are then checked again,
    // so that what linking changed is seen to be reversed.
    link(noteOID, supplyOID, true);
    n = stored("TrasportiFornitori", noteOID);
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    // The date has to return to null; a leftover date would contradict the cleared flag.
    EXPECT_TRUE(n->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(str(n->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), QStringLiteral("0"));
    a = item();
    EXPECT_EQ(str(a, "Quantità"), QStringLiteral("30"));
    EXPECT_EQ(str(a, "QuantitàTotaleCarichi"), QStringLiteral("20"));
    EXPECT_EQ(str(supplierData(), "QuantitàTotaleCarichi"), QStringLiteral("20"));
}

// The fulfilled quantity follows the supply's signed quantity; the note is
// fulfilled once it reaches the transported one in absolute value.
TEST_P(SupplierNotes, FulfilmentFollowsTheSignedQuantitiesOfTheLinkedSupply)
{
    struct Case {
        double transported;
        double loaded;
        bool fulfilled;
    };
    // The sign is part of each case: 12 against 10 is more than enough and 4 is too little; for
    // returns, -7 against -5 fulfils because 7 reaches 5, and -3 does not.
    const Case cases[] = {{10, 10, true}, {10, 12, true}, {10, 4, false}, {-5, -5, true}, {-5, -7, true}, {-5, -3, false}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.transported) + " / " + std::to_string(c.loaded));
        // Each case gets its own supplier document, B-1 with F-1, then B-2 with F-2, because a
        // repeated one makes the program ask a question.
        const std::string number = std::to_string(++n);
        // The text behind c_str() lives only until the end of this statement.
        auto entry = note(("B-" + number).c_str());
        entry->add(article, "QuantitàTrasporto", c.transported, 8);
        const com::Variant noteOID = entry->confirm();
        auto invoice = supply(("F-" + number).c_str());
        invoice->add(article, "QuantitàCarico", c.loaded, 8);
        const com::Variant supplyOID = invoice->confirm();
        // Documents of earlier cases stay in the archive and go on counting, so stock differs from
        // case to case. The checks below are therefore relative to this reading, which must be
        // taken after both confirmations and before the link.
        const double before = numberOf(*item(), "Quantità");

        link(noteOID, supplyOID);
        auto n1 = stored("TrasportiFornitori", noteOID);
        EXPECT_EQ(n1->ColValueBool(QStringLiteral("Evaso")), c.fulfilled);
        // The loaded quantity is the supply's own, sign included and not capped at the note's: 12
        // loaded against 10 transported is stored as 12.
        EXPECT_EQ(numberOf(*n1->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), c.loaded);
        const double residual = quorvik::modGlobal::GetResidualQty(c.transported, c.loaded, false);
        // Linking replaces the note's full quantity by its residual. With 10 transported and 4
        // loaded, a residual of 6 takes stock to 4 below the earlier reading.
        EXPECT_EQ(numberOf(*item(), "Quantità"), before - c.transported + residual) << "the note keeps only its residual";

        link(noteOID, supplyOID, true);
        n1 = stored("TrasportiFornitori", noteOID);
        EXPECT_FALSE(n1->ColValueBool(QStringLiteral("Evaso")));
        EXPECT_EQ(numberOf(*n1->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), 0);
        // Unlinking has to restore the earlier reading exactly, also where the supply exceeded the
        // note or the quantities were negative.
        EXPECT_EQ(numberOf(*item(), "Quantità"), before);
    }
}

TEST_P(SupplierNotes, DeletingANoteListedByTwoOthersAsksOnceAndUnlinksBoth)
{
    auto entry = note("B-1");
    entry->add(article, "QuantitàTrasporto", 2, 8);
    const com::Variant returned = entry->confirm();
    std::vector<com::Variant> listing;
    for (const char *doc : {"B-2", "B-3"}) {
        auto other = note(doc);
        other->add(article, "QuantitàTrasporto", 10, 8);
        listing.push_back(other->confirm());
        // The first argument is the note that does the listing and the second the note being
        // listed; the last one names the reference to fill, here the returned transports in place
        // of the default one. Reversing the two OIDs would put the list on the wrong note.
        link(listing.back(), returned, false, "TrasportiResi");
    }
    // The listed note carries 2, so 2 of this note's 10 count as loaded.
    EXPECT_EQ(numberOf(*stored("TrasportiFornitori", listing[0])->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), 2);

    // Refused: nothing goes.
    answers->questions.clear();
    answers->answers = {false};
    // Row and refusal are kept apart: the note is fetched first, so only the deletion itself can
    // be what refuses.
    auto doomed = stored("TrasportiFornitori", returned);
    EXPECT_NE(qvtest::refusalOf([&] { doomed->DeleteRow(); }).toStdString(), "");
    // Two notes list this one, yet a single question is expected, with the number of them in its
    // text.
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0].toStdString(), "Questo elemento è associato a 2 Trasporto/i\r\rContinuare ?");
    EXPECT_FALSE(complete(QStringLiteral("TrasportiFornitori"), QStringLiteral("OID=") + returned.toString())->DataEmpty());

    answers->answers = {true};
    // The deletion is tried on a newly read row, not on the object whose deletion was refused.
    doomed = stored("TrasportiFornitori", returned);
    doomed->DeleteRow();
    EXPECT_TRUE(complete(QStringLiteral("TrasportiFornitori"), QStringLiteral("OID=") + returned.toString())->DataEmpty());
    for (const com::Variant &oid : listing) {
        auto other = stored("TrasportiFornitori", oid);
        EXPECT_TRUE(other->ReferenceEmpty(QStringLiteral("TrasportiResi")));
        EXPECT_EQ(numberOf(*other->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), 0);
    }
    // 10 at the start plus 10 from each listing note; the deleted note's 2 are gone.
    EXPECT_EQ(numberOf(*item(), "Quantità"), 30) << "both notes keep their whole 10 again";
}

TEST_P(SupplierNotes, BadInputIsRefusedAndStockAndFulfilmentStayInStep)
{
    // An amount per unit above the maximum.
    quorvik::program().options.ImportoMaxArticolo = 50;
    {
        // This entry is left unconfirmed when the block ends, which is what the stock check after
        // the block relies on.
        auto entry = note();
        // The row is filled column by column instead of through add(), because the price has to be
        // a separate step whose refusal can be caught.
        auto rows = entry->document().GetReference(QStringLiteral("Dettagli"));
        rows->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
        rows->setColValue(QStringLiteral("QuantitàTrasporto"), 2.0);
        // Refused by the amount the price gives, at the end of the change's chain.
        const QString refusal = qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("PrezzoUnitario"), 60.0); });
        // Only the end of the message is compared, which leaves room for text put before it along
        // the way.
        EXPECT_TRUE(refusal.endsWith(QStringLiteral("Importo Articolo superiore al massimo consentito (50)")))
            << refusal.toStdString();
        // The row stays usable after the refusal: 40 is under the maximum of 50, and the stock
        // shown on the row is 10 + 2 = 12.
        rows->setColValue(QStringLiteral("PrezzoUnitario"), 40.0);
        EXPECT_EQ(numberOf(*rows, "Quantità"), 12);
        // A quantity typed as a word is refused: the row keeps its 2 and the stock its 12.
        EXPECT_FALSE(qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("QuantitàTrasporto"), QStringLiteral("tre")); })
                         .isEmpty());
        EXPECT_EQ(numberOf(*rows, "QuantitàTrasporto"), 2);
        EXPECT_EQ(numberOf(*rows, "Quantità"), 12);
    }
    // The option belongs to the whole program and would weigh on the entries that follow. At 0 it
    // sets no limit, as the price of 8 below is accepted.
    quorvik::program().options.ImportoMaxArticolo = 0;
    EXPECT_EQ(numberOf(*item(), "Quantità"), 10) << "the note was never confirmed";

    // A supply deleted while it fulfils a note: asked, then the note keeps its own load again.
    auto entry = note();
    entry->add(article, "QuantitàTrasporto", 10, 8);
    const com::Variant noteOID = entry->confirm();
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    const com::Variant supplyOID = invoice->confirm();
    link(noteOID, supplyOID);
    // With the link in place only the supply counts on top of the first 10.
    ASSERT_EQ(numberOf(*item(), "Quantità"), 20);

    answers->questions.clear();
    answers->answers = {true};
    // The deletion also changes the note, the article and the supplier's figures, so it runs
    // inside one transaction.
    cn->BeginTrans(false);
    stored("Forniture", supplyOID)->DeleteRow();
    cn->CommitTrans();
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0].toStdString(), "Questo elemento è associato a 1 Trasporto/i\r\rContinuare ?");
    auto n = stored("TrasportiFornitori", noteOID);
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(numberOf(*n->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), 0);
    // Stock is 20 before and after the deletion, so this figure alone would not show the exchange;
    // the cleared flag and the loaded quantity of 0 above do.
    EXPECT_EQ(numberOf(*item(), "Quantità"), 20) << "the supply's 10 left, the note's 10 came back";
    EXPECT_EQ(numberOf(*supplierData(), "QuantitàTotaleCarichi"), 10);
}

TEST_P(SupplierNotes, ASecondNoteWithTheSameSupplierDocumentAsksAndARefusalKeepsTheOldNumber)
{
    auto first = note("B-7");
    first->add(article, "QuantitàTrasporto", 1, 8);
    // The first note has to be stored before the second one takes its number, since the question
    // is about a document already entered.
    first->confirm();

    auto second = note("B-8");
    answers->questions.clear();
    answers->answers = {false};
    // The question comes when the column is set, not when the note is saved, so the refusal is
    // caught around the assignment.
    EXPECT_NE(qvtest::refusalOf([&] { second->document().setColValue(QStringLiteral("Documento"), QStringLiteral("B-7")); })
                  .toStdString(),
              "");
    ASSERT_EQ(answers->questions.size(), 1);
    // The entry date stands in the middle of the text, so only the beginning and the end are
    // compared.
    EXPECT_TRUE(answers->questions[0].startsWith(QStringLiteral("Un documento con stessi dati è stato inserito in data ")))
        << answers->questions[0].toStdString();
    EXPECT_TRUE(answers->questions[0].endsWith(QStringLiteral(", ignorare ?")));
    EXPECT_EQ(second->document().ColValueStr(QStringLiteral("Documento")), QStringLiteral("B-8"));

    answers->answers = {true};
    second->document().setColValue(QStringLiteral("Documento"), QStringLiteral("B-7"));
    EXPECT_EQ(second->document().ColValueStr(QStringLiteral("Documento")), QStringLiteral("B-7"));
    // An empty supplier document never asks.
    answers->questions.clear();
    second->document().setColValue(QStringLiteral("Documento"), QString());
    EXPECT_TRUE(answers->questions.isEmpty());
}

// Returns to the supplier are numbered by the shop: a number out of step
// with the dates of the others of its type and year asks on saving, in
// either direction; batch generation saves without asking.
TEST_P(SupplierNotes, AReturnNumberedOutOfStepWithItsDatesAsksOnSaving)
{
    // Builds a return ready to be confirmed: the transport type and reason are set before the date
    // and the row, and the quantity is negative because goods leave. A null QTime gives midnight
    // of the chosen day.
    const auto returnNote = [&](const char *doc, int day) {
        auto entry = note(doc);
        entry->document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
        entry->document().SetReference(QStringLiteral("Causale"), QStringLiteral("RESO"));
        entry->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime())));
        entry->add(article, "QuantitàTrasporto", -1, 8);
        return entry;
    };
    answers->answers = {};
    const com::Variant first = returnNote("R-1", 15)->confirm();
    ASSERT_EQ(numberOf(*stored("TrasportiFornitori", first), "Numero"), 1);

    // This note will be number 2 but is dated 10 March, before number 1 of 15 March.
    auto second = returnNote("R-2", 10);
    answers->questions.clear();
    // Two replies are prepared so that a further question during confirmation also finds one; only
    // the first question is examined.
    answers->answers = {true, true};
    second->confirm();
    ASSERT_FALSE(answers->questions.isEmpty());
    const QString later = answers->questions[0];
    EXPECT_TRUE(later.startsWith(QStringLiteral("<ATTENZIONE>\rIl progressivo [2] non è coerente perchè esiste un altro "
                                                "documento (")))
        << later.toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral(") con data successiva [")));
    EXPECT_TRUE(later.endsWith(QStringLiteral("] che ha un progressivo inferiore [1], verificare le operazioni precedenti "
                                              "oppure variare la data...\r\rContinuare ?")))
        << later.toStdString();

    // The first one moved after the second: the other text.
    answers->questions.clear();
    answers->answers = {false};
    cn->BeginTrans(false);
    auto moved = stored("TrasportiFornitori", first);
    // Number 1 moves to 20 March while number 2 stays on 10 March, so the conflict is now seen
    // from the lower number.
    moved->setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, 20), QTime())));
    EXPECT_NE(qvtest::refusalOf([&] { moved->UpdateRow(); }).toStdString(), "") << "a refusal keeps the date";
    // The refused save leaves the transaction open; it has to be undone before the date is reread
    // and the next transaction begins.
    cn->RollbackTrans();
    ASSERT_FALSE(answers->questions.isEmpty());
    EXPECT_TRUE(answers->questions[0].startsWith(QStringLiteral("<ATTENZIONE>\rIl progressivo corrente [1] ")))
        << answers->questions[0].toStdString();
    EXPECT_TRUE(answers->questions[0].contains(QStringLiteral(") con data precedente [")));
    EXPECT_TRUE(answers->questions[0].contains(QStringLiteral("] che ha un progressivo maggiore [2]")));
    EXPECT_EQ(com::toQDateTime(stored("TrasportiFornitori", first)->ColValue(QStringLiteral("Data")).toDate()).date(),
              QDate(2026, 3, 15));

    // Batch generation: the same save asks nothing.
    quorvik::program().BatchOperationInProgress = true;
    answers->questions.clear();
    cn->BeginTrans(false);
    moved = stored("TrasportiFornitori", first);
    moved->setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, 20), QTime())));
    moved->UpdateRow();
    cn->CommitTrans();
    // The flag is shared by the whole program, so it is lowered again before the check; left up,
    // it would silence the question in later saves.
    quorvik::program().BatchOperationInProgress = false;
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QStringLiteral(" | ")).toStdString();
}

// A free row typed with the description of a free article already stored
// takes that free article, on notes and supplies alike.
TEST_P(SupplierNotes, ASecondFreeRowOfTheSameDescriptionTakesTheStoredFreeArticle)
{
    QStringList parents;
    // Takes ownership of the entry, so each document is gone when the call returns. The quantity
    // column is a parameter because notes and supplies name it differently.
    const auto received = [&](std::unique_ptr<qvtest::PurchaseSequence> entry, const char *quantity) {
        auto rows = freeRow(entry->document(), {{"Descrizione", "Pallet"}, {quantity, 2.0}, {"PrezzoUnitario", 3.0}});
        // The parent is read before confirming, so the match must already have been made while the
        // row was typed.
        parents << rows->ParentRowOID().toString();
        entry->confirm();
    };
    received(note("B-1"), "QuantitàTrasporto");
    received(supply("F-1"), "QuantitàCarico");
    received(note("B-2"), "QuantitàTrasporto");
    auto stored = complete(QStringLiteral("ArticoliLiberi"), QStringLiteral("Descrizione='Pallet'"));
    ASSERT_EQ(stored->RowCount(), 1);
    const QString one = stored->RowOID().toString();
    EXPECT_EQ(parents, (QStringList{one, one, one}));
    // Three rows of 2 would make 6; the expected 4 counts the two notes and leaves out the supply
    // entered between them.
    EXPECT_EQ(numberOf(*stored, "Quantità"), 4) << "both notes load it";
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierNotes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
