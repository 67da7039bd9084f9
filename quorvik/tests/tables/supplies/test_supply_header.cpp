// The header of a supply as the supply form meets it: the defaults of a new
// supply, the document types and reasons its lists offer, the question on a
// document already entered (none while an e-invoice is read in), the
// document number an archived supply needs, the numbering-coherence
// question of a document the shop numbers itself, and the warning on a
// positive quantity under a return reason; a refusal leaves the change or
// the supply unsaved.

#include "../delivery/SupplierShop.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <string>

namespace {

class SupplyHeader : public qvtest::SupplierShop {
protected:
    /// A supply of F1 of the type and reason given, its document not typed yet.
    std::unique_ptr<qvtest::PurchaseSequence> bare(const char *type = "FATTURA", const char *reason = "ACQUISTO")
    {
        auto entry = std::make_unique<qvtest::PurchaseSequence>(cn, table(QStringLiteral("Forniture")));
        answers->answers.clear();
        clsDataSource &d = entry->document();
        d.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        d.SetReference(QStringLiteral("TipoDocumento"), QString::fromUtf8(type));
        if (reason) d.SetReference(QStringLiteral("Causale"), QString::fromUtf8(reason));
        return entry;
    }
    /// A confirmed supply of the document, type and reason given, dated on the day of March 2026.
    com::Variant stored(const char *document, int day, const char *type = "FATTURA", const char *reason = "ACQUISTO")
    {
        auto entry = bare(type, reason);
        dated(entry->document(), day);
        entry->document().setColValue(QStringLiteral("Documento"), QString::fromUtf8(document));
        entry->add(article, "QuantitàCarico", 1, 5);
        return entry->confirm();
    }
    static void dated(clsDataSource &d, int day)
    {
        d.setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime())));
    }
    QStringList documents() { return texts(QStringLiteral("Forniture"), QStringLiteral("Documento")); }
    static QString referenced(clsDataSource &ds, const char *reference, const char *column)
    {
        const QString name = QString::fromUtf8(reference);
        return ds.ReferenceEmpty(name) ? QStringLiteral("(none)")
                                       : ds.GetReference(name)->ColValueStr(QString::fromUtf8(column));
    }
};

const QString kReturnWarning = QStringLiteral("ATTENZIONE: La quantità dell'elemento impostato risulta positiva mentre "
                                              "l'operazione corrente (causale) prevede quantità negative, verificare "
                                              "che il valore sia corretto...");

} // namespace

// Today as its date, every amount 0, the charges to be spread, the three
// flags off, the operator logged in; "Vendita" names no reason a supply may
// have, so the reason stays empty.
TEST_P(SupplyHeader, ANewSupplyStartsFromItsDefaults)
{
    qvtest::PurchaseSequence entry(cn, table(QStringLiteral("Forniture")));
    clsDataSource &d = entry.document();
    // The date of the moment: the column keeps the day.
    EXPECT_EQ(com::toQDateTime(d.ColValue(QStringLiteral("Data")).toDate()).toString(QStringLiteral("yyyy-MM-dd hh:mm")),
              QStringLiteral("2026-03-14 00:00"));
    for (const char *column : {"ImportoTotale", "ImportoTotaleIVA", "ImportoRitenute", "ImportoSpeseTrasporto",
                               "ImportoSpeseImballaggio", "ImportoSpeseBancarie", "ImportoSpeseAssicurative",
                               "ImportoSpeseBolli", "ImportoTotaleOneri", "ImportoAcconto"})
        EXPECT_EQ(amountOf(d, column), qvtest::money(0)) << column;
    EXPECT_EQ(numberOf(d, "QuantitàTotale"), 0);
    EXPECT_TRUE(d.ColValueBool(QStringLiteral("DistribuisciCostoOneri")));
    for (const char *column : {"IVAEsente", "Archiviato", "CopiatoBackup", "SpostatoBackup"})
        EXPECT_FALSE(d.ColValueBool(QString::fromUtf8(column))) << column;
    for (const char *column : {"File", "Riferimento", "Note"}) EXPECT_EQ(d.ColValueStr(QString::fromUtf8(column)), QString()) << column;
    EXPECT_TRUE(d.ReferenceEmpty(QStringLiteral("Causale")));
    EXPECT_EQ(referenced(d, "Operatore", "Nome"), QStringLiteral("Amministratore"));
}

// The types for suppliers or for both sides, never the receipts; the
// reasons not for customers only, generic or accounting only, and of the
// direction the type allows: a type of returns (or unloads) the returns, a
// type that loads the others, a type of no direction all of them.
TEST_P(SupplyHeader, TheListsOfferTheTypesAndReasonsOfASupply)
{
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiDocumento SET TipoOperazione=1 WHERE Descrizione='AUTO-FATTURA'"));
    auto entry = bare();
    clsDataSource &d = entry->document();
    EXPECT_EQ(offered(d, "TipoDocumento", "Descrizione"),
              QStringList({"ACCONTO FATTURA", "AUTO-FATTURA", "FATTURA", "NOTA DI CREDITO", "RESO NON FISCALE",
                           "RICEVUTA NON FISCALE"}));
    struct Case {
        const char *type;
        QStringList reasons;
    };
    const Case cases[] = {
        {"FATTURA", {"ACQUISTO", "CONTO VENDITA", "NOTA DI CREDITO", "RESO / CONTO VENDITA", "RESO RIPARAZIONE / GARANZIA"}},
        {"NOTA DI CREDITO", {"NOTA DI CREDITO", "RESO / CONTO VENDITA", "RESO RIPARAZIONE / GARANZIA"}},
        {"RICEVUTA NON FISCALE", {"NOTA DI CREDITO", "RESO / CONTO VENDITA", "RESO RIPARAZIONE / GARANZIA"}},
        {"AUTO-FATTURA", {"ACQUISTO", "CONTO VENDITA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        d.SetReference(QStringLiteral("TipoDocumento"), QString::fromUtf8(c.type));
        EXPECT_EQ(offered(d, "Causale", "Descrizione"), c.reasons);
    }
}

// The same supplier, type, year and document as another supply asks, with
// the document and this supply's date; a refusal puts the document typed
// before back, a yes takes it; reading an e-invoice in asks nothing.
TEST_P(SupplyHeader, ADocumentAlreadyEnteredIsAskedAbout)
{
    stored("A-12", 2);
    const QString question = QStringLiteral("Uno stesso documento 'A-12' è stato inserito in data 14/03/2026, "
                                            "continuare comunque ?");
    struct Case {
        const char *name;
        bool importing, yes;
        QStringList questions;
        const char *document;
    };
    const Case cases[] = {
        {"refused", false, false, {question}, "A-1"},
        {"confirmed", false, true, {question}, "A-12"},
        {"an e-invoice read in", true, false, {}, "A-12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = bare();
        clsDataSource &d = entry->document();
        if (c.importing) d.LockFunctionStart(QStringLiteral("Importing"));
        d.setColValue(QStringLiteral("Documento"), QStringLiteral("A-1"));
        answers->questions.clear();
        answers->answers = {c.yes};
        const QString refusal = qvtest::refusalOf([&] { d.setColValue(QStringLiteral("Documento"), QStringLiteral("A-12")); });
        EXPECT_EQ(answers->questions, c.questions);
        EXPECT_EQ(refusal.isEmpty(), c.yes || c.importing) << refusal.toStdString();
        EXPECT_EQ(d.ColValueStr(QStringLiteral("Documento")), QString::fromUtf8(c.document));
    }
    // Another year is another document.
    auto entry = bare();
    entry->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2025, 3, 14), QTime())));
    answers->questions.clear();
    entry->document().setColValue(QStringLiteral("Documento"), QStringLiteral("A-12"));
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
}

// Archived, a supply must name the supplier's document: refused, it stays
// unsaved; confirmed, it is written without one.
TEST_P(SupplyHeader, AnArchivedSupplyWithoutItsDocumentAsksBeforeItIsSaved)
{
    const QString question = QStringLiteral("E' necessario specificare il numero o il riferimento al documento del "
                                            "fornitore");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        QString refusal;
        {
            auto entry = bare();
            entry->add(article, "QuantitàCarico", 1, 5);
            answers->questions.clear();
            answers->answers = {yes};
            refusal = qvtest::refusalOf([&] { entry->confirm(); });
        }
        EXPECT_EQ(answers->questions, QStringList{question});
        EXPECT_EQ(refusal.isEmpty(), yes) << refusal.toStdString();
        EXPECT_EQ(documents(), yes ? QStringList{QString()} : QStringList{}) << "unsaved unless confirmed";
    }
}

// Under a reason the shop numbers itself (a return), a document whose number
// is out of step with the dates of the others of its type and year asks
// before it is saved: 5 or 8 on 10 March before 3 on 20 March; 10 on
// 10 March after 7 and 9 on 1 March, as the numbers compare as texts ("7"
// and "9" come after "10"), the first of them in order. A refusal leaves
// the supply unsaved; a purchase asks nothing.
TEST_P(SupplyHeader, ADocumentNumberedOutOfStepWithItsDatesAsksBeforeItIsSaved)
{
    const char *const returns = "RESO RIPARAZIONE / GARANZIA";
    stored("7", 1, "FATTURA", returns);
    stored("9", 1, "FATTURA", returns);
    stored("3", 20, "FATTURA", returns);
    struct Case {
        const char *document;
        const char *reason;
        bool yes;
        const char *question;
    };
    const Case cases[] = {
        {"5", returns, false,
         "< ATTENZIONE >\r\rIl progressivo [5] non è coerente perchè il documento [FATTURA] con data successiva "
         "[20/03/2026] ha un progressivo precedente [3]"},
        {"8", returns, true,
         "< ATTENZIONE >\r\rIl progressivo [8] non è coerente perchè il documento [FATTURA] con data successiva "
         "[20/03/2026] ha un progressivo precedente [3]"},
        {"10", returns, false,
         "< ATTENZIONE >\r\rIl progressivo [10] non è coerente perchè il documento [FATTURA] con data precedente "
         "[01/03/2026] ha un progressivo successivo [7]"},
        {"5", "ACQUISTO", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.document) + " " + c.reason);
        const qsizetype before = documents().size();
        QString refusal;
        {
            auto entry = bare("FATTURA", c.reason);
            dated(entry->document(), 10);
            entry->document().setColValue(QStringLiteral("Documento"), QString::fromUtf8(c.document));
            entry->add(article, "QuantitàCarico", 1, 5);
            answers->questions.clear();
            answers->answers = {c.yes};
            refusal = qvtest::refusalOf([&] { entry->confirm(); });
        }
        EXPECT_EQ(answers->questions, c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
        const bool saved = !c.question || c.yes;
        EXPECT_EQ(refusal.isEmpty(), saved) << refusal.toStdString();
        EXPECT_EQ(documents().size(), before + (saved ? 1 : 0));
    }
}

// A positive quantity under a return reason is told once per rows data
// source and stays; an archived supply, a purchase or no reason say nothing.
TEST_P(SupplyHeader, APositiveQuantityUnderAReturnIsToldOnce)
{
    struct Case {
        const char *name;
        const char *reason;
        bool archived;
        int told;
    };
    const Case cases[] = {
        {"a return", "RESO RIPARAZIONE / GARANZIA", false, 1},
        {"archived", "RESO RIPARAZIONE / GARANZIA", true, 0},
        {"a purchase", "ACQUISTO", false, 0},
        {"no reason", nullptr, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = bare("FATTURA", c.reason);
        if (c.archived) entry->document().setColValue(QStringLiteral("Archiviato"), true);
        answers->notices.clear();
        auto rows = entry->add(article, "QuantitàCarico", 5, 5);
        rows->setColValue(QStringLiteral("QuantitàCarico"), 6.0);
        rows->UpdateRow();
        EXPECT_EQ(answers->notices.count(kReturnWarning), c.told) << answers->notices.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(numberOf(*rows, "QuantitàCarico"), 6) << "the quantity stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyHeader, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
