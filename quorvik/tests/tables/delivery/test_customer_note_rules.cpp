// What a customer delivery note passes to its rows and what it offers:
// the rounding the user or a new transport type gives the rows, the prices
// a new price list gives them, the documents the note may be linked to,
// and the upgrades of the note and row tables.

#include "CustomerShop.h"

#include "../../support/AnsweredBoxes.h"

#include "util/modLibTools.h"

#include <QDateTime>

#include <functional>
#include <string>

namespace {

const QString kArrotondamento = QStringLiteral("TipoArrotondamento");

class CustomerNoteRules : public qvtest::CustomerShop {
protected:
    /// A free row of the note, its free article priced and its quantity typed.
    static void addFreeRow(qvtest::PurchaseSequence &entry, const QString &description, double price, double quantity)
    {
        freeRow(entry.document(), {{"Descrizione", description}, {"PrezzoVendita", price}, {"QuantitàTrasporto", quantity}});
    }
    /// The values of a column over the rows of a reference, in position order.
    static QStringList columnOfRows(clsDataSource &note, const char *reference, const QString &column)
    {
        QStringList out;
        auto rows = note.GetReference(QString::fromUtf8(reference));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(column);
        return out;
    }
    /// The rounding of the note, of its warehouse rows and of its free rows: "n:r,r:f".
    static QString roundings(clsDataSource &note)
    {
        return note.ColValueStr(kArrotondamento) + QLatin1Char(':')
               + columnOfRows(note, "Dettagli", kArrotondamento).join(QLatin1Char(',')) + QLatin1Char(':')
               + columnOfRows(note, "DettagliLiberi", kArrotondamento).join(QLatin1Char(','));
    }
    qvtest::AnsweredBoxes boxes;
};

} // namespace

// A rounding typed on the note reaches its rows on the user's word (the
// free rows too when they are in use); "none" is never passed on.
TEST_P(CustomerNoteRules, ARoundingTypedOnTheNoteReachesTheRowsOnTheUsersWord)
{
    const QString toRows = QStringLiteral("Aggiornare il metodo di arrotondamento in tutti i dettagli ?");
    struct Case {
        bool freeRowsInUse;
        int rounding;
        bool yes;
        int questions;
        const char *after;
    };
    const Case cases[] = {
        {false, 3, true, 1, "3:3,3:1"},
        {false, 3, false, 1, "3:1,1:1"},
        {true, 3, true, 1, "3:3,3:3"},
        {true, 0, true, 0, "0:1,1:1"},
    };
    // The seeded type brings no rounding: its notes have none and their rows 0.
    {
        auto entry = note();
        addRow(*entry, 0, 1);
        EXPECT_EQ(roundings(entry->document()), QStringLiteral(":0:"));
    }
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiTrasporto SET TipoArrotondamento=1 WHERE Abbreviazione='D.d.T.'"));
    int freeArticles = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.freeRowsInUse) + " " + std::to_string(c.rounding) + " " + std::to_string(c.yes));
        options().Use_NoMagazzino = c.freeRowsInUse;
        auto entry = note();
        addRow(*entry, 0, 1);
        addRow(*entry, 1, 2);
        addFreeRow(*entry, QStringLiteral("Confezione %1").arg(++freeArticles), 3, 1);
        clsDataSource &n = entry->document();
        ASSERT_EQ(roundings(n), QStringLiteral("1:1,1:1"));
        answers->questions.clear();
        answers->answers = {c.yes};
        n.setColValue(kArrotondamento, int32_t(c.rounding));
        EXPECT_EQ(answers->questions.count(toRows), c.questions);
        EXPECT_EQ(roundings(n), QString::fromUtf8(c.after));
        EXPECT_EQ(amountOf(n, "ImportoTotale"), qvtest::money(33)) << "the amounts are whole: no rounding moves them";
    }
    options().Use_NoMagazzino = false;
}

// A transport type of another rounding offers it in a box when the note has
// rows; taken, the rows follow without a second question; refused, the type
// changes and the rounding stays.
TEST_P(CustomerNoteRules, ATransportTypeOfAnotherRoundingOffersItToANoteWithRows)
{
    add("TipiTrasporto", {{"Descrizione", "Consegna diretta"}, {"Abbreviazione", "CD"}, {"Ambito", int32_t(1)},
                          {"TipoOperazione", int32_t(2)}, {"Abilitato", true}, {"ProgressivoAnnuale", true}});
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiTrasporto SET TipoArrotondamento=3 WHERE Abbreviazione='CD'"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiTrasporto SET TipoArrotondamento=1 WHERE Abbreviazione='D.d.T.'"));
    const QString offer = QStringLiteral("Il tipo documento [Consegna diretta] prevede un tipo di arrotondamento "
                                         "differente [IMPONIB.DA CONFIG./ IVA DA VALUTA] da quello attuale [LORDO DA "
                                         "CONFIGURAZIONE]\r\rCambiare il tipo di arrotondamento ?");
    struct Case {
        bool rows;
        int answer;
        const char *after;
    };
    const Case cases[] = {
        {true, modLibTools::vbNo, "1:1,1:"},
        {true, modLibTools::vbYes, "3:3,3:"},
        {false, modLibTools::vbNo, "3::"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " " + std::to_string(c.answer));
        auto entry = note();
        if (c.rows) {
            addRow(*entry, 0, 1);
            addRow(*entry, 1, 2);
        }
        clsDataSource &n = entry->document();
        boxes.prompts.clear();
        boxes.answers = {c.answer};
        answers->questions.clear();
        n.SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("CD"));
        EXPECT_EQ(boxes.prompts, c.rows ? QStringList{offer} : QStringList{});
        EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(n.GetReference(QStringLiteral("TipoTrasporto"))->ColValueStr(QStringLiteral("Abbreviazione")),
                  QStringLiteral("CD"));
        EXPECT_EQ(roundings(n), QString::fromUtf8(c.after));
    }
}

// Another price list (typed, or the customer's own) reprices the warehouse
// rows at once, their amounts and the note's total with them; the free
// rows keep their prices.
TEST_P(CustomerNoteRules, AnotherPriceListRepricesTheWarehouseRowsOnly)
{
    const com::Variant resellers = resellersList();
    add("Clienti", {{"RagioneSociale", "Rivendita Sud"}, {"Codice", "C2"}, {"PEC", "r@pec.it"}});
    {
        auto c2 = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C2"));
        c2->SetReference(QStringLiteral("ListinoPredefinito"), resellers);
        ASSERT_EQ(qvtest::saveAsAForm(*c2).toStdString(), "");
    }
    const QString price = QStringLiteral("PrezzoUnitario");
    struct Case {
        const char *name;
        std::function<void(clsDataSource &)> change;
    };
    const Case cases[] = {
        {"typed", [](clsDataSource &n) { n.SetReference(QStringLiteral("Listino"), QStringLiteral("RIVENDITORI")); }},
        {"the customer's", [](clsDataSource &n) { n.SetReference(QStringLiteral("Cliente"), QStringLiteral("C2")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = note();
        addRow(*entry, 0, 2);
        addRow(*entry, 2, 1);
        addFreeRow(*entry, QStringLiteral("Consegna ") + QString::fromUtf8(c.name), 7, 1);
        clsDataSource &n = entry->document();
        ASSERT_EQ(columnOfRows(n, "Dettagli", price), QStringList({"10", "10"}));
        ASSERT_EQ(amountOf(n, "ImportoTotale"), qvtest::money(37));
        answers->questions.clear();
        c.change(n);
        EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(n.GetReference(QStringLiteral("Listino"))->ColValueStr(QStringLiteral("Descrizione")),
                  QStringLiteral("RIVENDITORI"));
        EXPECT_EQ(columnOfRows(n, "Dettagli", price), QStringList({"8", "10"})) << "A3 ignores the lists";
        EXPECT_EQ(columnOfRows(n, "Dettagli", QStringLiteral("Importo")), QStringList({"16", "10"}));
        EXPECT_EQ(columnOfRows(n, "DettagliLiberi", price), QStringList{QStringLiteral("7")});
        EXPECT_EQ(amountOf(n, "ImportoTotale"), qvtest::money(33));
        const com::Variant oid = entry->confirm();
        EXPECT_EQ(amountOf(*storedNote(oid), "ImportoTotale"), qvtest::money(33));
        EXPECT_EQ(columnOfRows(*storedNote(oid), "Dettagli", price), QStringList({"8", "10"}));
    }
}

// The note offers the enabled transport types that are not the suppliers',
// the customer's own sales, and the customer's own notes that take goods
// back or load them.
TEST_P(CustomerNoteRules, ANoteOffersItsCustomersDocumentsAndTheTypesOfItsSide)
{
    add("TipiTrasporto", {{"Descrizione", "Bolla vecchia"}, {"Abbreviazione", "BV"}, {"Ambito", int32_t(1)},
                          {"TipoOperazione", int32_t(2)}, {"Abilitato", false}, {"ProgressivoAnnuale", true}});
    add("Clienti", {{"RagioneSociale", "Bianchi Srl"}, {"Codice", "C2"}, {"PEC", "b@pec.it"}});
    const com::Variant ownSale = invoice(0, 1);
    {
        auto other = sale("C2", "FATTURA");
        other->add({articles[0], 1});
        other->confirm();
    }
    const com::Variant delivery = deliver(0, 2);
    const com::Variant back = deliver(0, -1, "ResoCli", "RESO");
    const com::Variant repair = deliver(0, -1, "ResoCli", "CONTO RIPARAZIONE");
    {
        auto others = note("ResoCli", "RESO", "C2");
        addRow(*others, 0, -1);
        others->confirm();
    }
    const auto numbers = [&](std::initializer_list<com::Variant> oids, const char *table) {
        QStringList out;
        for (const com::Variant &oid : oids) out << stored(table, oid)->ColValueStr(QStringLiteral("Numero"));
        out.sort();
        return out;
    };

    auto entry = note();
    clsDataSource &n = entry->document();
    EXPECT_EQ(offered(n, "TipoTrasporto", "Abbreviazione"), QStringList({"D.d.T.", "ResoCli"}));
    EXPECT_EQ(offered(n, "VenditeAssociate", "Numero"), numbers({ownSale}, "Vendite"));
    EXPECT_EQ(offered(n, "TrasportiResi", "Numero"), numbers({back, repair}, "TrasportiClienti"));
    EXPECT_FALSE(offered(n, "TrasportiResi", "OID").contains(delivery.toString())) << "a sale's note is no return";
    EXPECT_EQ(offered(n, "TrasportiResi", "OID").size(), 2);
}

// An older archive's notes: one of before 3.0 with notes cannot be carried
// over; from 3.3 the total quantities of the notes from 2005 on are counted
// again from both kinds of rows; from 3.7 a note without a rounding gets
// the gross rounding of the configuration.
TEST_P(CustomerNoteRules, AnUpgradeRecountsTheQuantitiesAndFillsTheMissingRounding)
{
    // An empty table of an old version upgrades without a word.
    reopenWithStoredVersion(QStringLiteral("TrasportiClienti"), 2.9);
    {
        auto entry = note();
        entry->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2004, 12, 31), QTime())));
        addRow(*entry, 0, 5);
        entry->confirm();
    }
    {
        auto entry = note();
        entry->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2005, 1, 1), QTime())));
        addRow(*entry, 0, 5);
        addFreeRow(*entry, QStringLiteral("Consegna"), 7, 2);
        entry->confirm();
    }
    struct Case {
        double from;
        const char *refusal;
        const char *quantities, *roundings; // of the notes of 2004 and 2005
    };
    const Case cases[] = {
        {3.7, nullptr, "99,99", ","},
        {3.5, nullptr, "99,99", "1,1"},
        {3.2, nullptr, "99,7", "1,1"},
        // Last: the refused upgrade leaves the table at its old version.
        {2.9, "La nuova versione richiede la creazione di un nuovo Database", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE TrasportiBase SET QuantitàTotale=99"));
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE TrasportiClienti SET TipoArrotondamento=NULL"));
        const QString refusal = qvtest::refusalOf([&] { reopenWithStoredVersion(QStringLiteral("TrasportiClienti"), c.from); });
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(QStringLiteral("\r\rN.B.: Verificare che i nomi dei campi"))) << refusal.toStdString();
            continue;
        }
        ASSERT_EQ(refusal.toStdString(), "");
        EXPECT_EQ(texts(QStringLiteral("TrasportiClienti"), QStringLiteral("QuantitàTotale"), QStringLiteral("Data"))
                      .join(QLatin1Char(',')),
                  QString::fromUtf8(c.quantities));
        EXPECT_EQ(texts(QStringLiteral("TrasportiClienti"), kArrotondamento, QStringLiteral("Data")).join(QLatin1Char(',')),
                  QString::fromUtf8(c.roundings));
    }
}

// An older archive's rows get their final amount and final unit price, each
// from the version that brought it. (The position an old version left
// empty cannot be stored under today's structure.)
TEST_P(CustomerNoteRules, AnUpgradeGivesTheRowsTheirFinalAmounts)
{
    {
        auto entry = note();
        addRow(*entry, 0, 2);
        addFreeRow(*entry, QStringLiteral("Consegna"), 5, 2);
        entry->confirm();
    }
    // "final amount/final unit price" of the table's one row.
    const auto stored = [&](const QString &rowTable) {
        auto ds = rows(rowTable);
        EXPECT_EQ(ds->RowCount(), 1);
        QStringList values;
        for (const char *column : {"ImportoFinale", "PrezzoUnitarioFinale"})
            values << ds->ColValueStr(QString::fromUtf8(column));
        return values.join(QLatin1Char('/'));
    };
    ASSERT_EQ(stored(QStringLiteral("DettagliDDTClienti")), QStringLiteral("24,4/12,2"));
    ASSERT_EQ(stored(QStringLiteral("DettagliDDTClientiLib")), QStringLiteral("12,2/6,1"));
    struct Case {
        const char *table;
        double from;
        const char *after;
    };
    const Case cases[] = {
        {"DettagliDDTClienti", 2.3, "24,4/12,2"},
        {"DettagliDDTClienti", 2.4, "-1/0,5"},
        {"DettagliDDTClienti", 2.7, "-1/1"},
        {"DettagliDDTClientiLib", 1.3, "12,2/6,1"},
        {"DettagliDDTClientiLib", 1.4, "-1/0,5"},
        {"DettagliDDTClientiLib", 1.7, "-1/1"},
    };
    for (const Case &c : cases) {
        const QString rowTable = QString::fromUtf8(c.table);
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.from));
        cn->ExecuteQueryDirect(
            QStringLiteral("UPDATE %1 SET ImportoFinale=-1, PrezzoUnitarioFinale=1").arg(rowTable));
        reopenWithStoredVersion(rowTable, c.from);
        EXPECT_EQ(stored(rowTable), QString::fromUtf8(c.after));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerNoteRules, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
