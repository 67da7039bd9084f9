// The rules of a sales document beyond its rows: what the customer brings
// (price list, VAT exemption, electronic-invoice state, bank charges of its
// usual payment), the question on saving a date out of step with the
// numbers, the questions on deleting a document tied to others or leaving
// a gap in its numbering, and the upgrade steps of the sales table.

#include "SalesFixture.h"

#include "../../support/OldVersions.h"

#include "quorvik/tables/sales/Vendite.h"

#include "com/TextValues.h"

#include <string>

namespace {

class SaleRules : public qvtest::SalesShop {
protected:
    /// A customer with e-invoicing as given and, when named, its VAT
    /// exemption and default price list.
    void customer(const char *code, bool eInvoicing, const char *exemption, const char *list)
    {
        add("Clienti", {{"RagioneSociale", code}, {"Codice", code}, {"PEC", "c@pec.it"}});
        auto ds = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QString::fromUtf8(code));
        ds->setColValue(QStringLiteral("FatturazioneElettronca"), eInvoicing);
        if (exemption) ds->SetReference(QStringLiteral("EsenzioneIVA"), QString::fromUtf8(exemption));
        if (list) ds->SetReference(QStringLiteral("ListinoPredefinito"), QString::fromUtf8(list));
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "") << code;
    }
    static QString referenced(clsDataSource &ds, const char *reference, const char *column)
    {
        const QString name = QString::fromUtf8(reference);
        return ds.ReferenceEmpty(name) ? QString() : ds.GetReference(name)->ColValueStr(QString::fromUtf8(column));
    }
    com::Variant confirmedReceipt()
    {
        auto s = receipt();
        s->add({articles[0], 1});
        return s->confirm();
    }
    /// Deletes the stored document; the refusal, empty when it went.
    QString deleteDocument(const com::Variant &oid)
    {
        auto ds = rows(QStringLiteral("Vendite"));
        EXPECT_TRUE(ds->FindRowOID(oid));
        return qvtest::refusalOf([&] { ds->DeleteRow(); });
    }
};

} // namespace

TEST_P(SaleRules, EachCustomerChosenBringsItsListExemptionAndSendState)
{
    add("EsenzioniIva", {{"Causale", "ART. 8 ESENTE"}, {"Esenzione", true}});
    add("EsenzioniIva", {{"Causale", "ART. 15 ESCLUSO"}, {"Esenzione", false}});
    add("Listini", {{"Descrizione", "RIVENDITORI"}, {"PercentualeRicaricoPredefinito", 10.0}});
    customer("C2", false, "ART. 8 ESENTE", "RIVENDITORI");
    customer("C3", true, "ART. 15 ESCLUSO", nullptr);

    struct Step {
        const char *customer;
        int stateBefore; // -1: as the rules left it
        const char *state;
        const char *list;
        const char *exemption;
        bool exempt;
    };
    // The customers follow one another on the same document: each takes
    // out what the one before brought. A state the e-invoice functions set
    // (1: sent) stays.
    const Step steps[] = {
        {"C2", -1, "9", "RIVENDITORI", "ART. 8 ESENTE", true},
        {"C3", -1, "0", "< BASE >", "ART. 15 ESCLUSO", false},
        {"C1", -1, "0", "< BASE >", "", false},
        {"C2", -1, "9", "RIVENDITORI", "ART. 8 ESENTE", true},
        {"C1", 1, "1", "< BASE >", "", false},
    };
    auto s = sale("C1", "FATTURA");
    clsDataSource &doc = s->document();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.customer);
        if (step.stateBefore >= 0) doc.setColValue(QStringLiteral("StatoInvio"), int32_t(step.stateBefore));
        doc.SetReference(QStringLiteral("Cliente"), QString::fromUtf8(step.customer));
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("StatoInvio")), QString::fromUtf8(step.state));
        EXPECT_EQ(referenced(doc, "Listino", "Descrizione"), QString::fromUtf8(step.list));
        EXPECT_EQ(referenced(doc, "EsenzioneIVACliente", "Causale"), QString::fromUtf8(step.exemption));
        EXPECT_EQ(doc.ColValueBool(QStringLiteral("IVAEsente")), step.exempt);
    }
    s->cancel();
}

TEST_P(SaleRules, BankChargesOfTheUsualPaymentFollowTheReasonAndTheDocumentType)
{
    auto kinds = complete(QStringLiteral("TipiPagamento"), QStringLiteral("1=0"));
    kinds->NewRow({{QStringLiteral("Descrizione"), com::Variant("RIBA 30")}});
    type(*kinds, {{"Modalità", 6}, {"Saldo", 1}, {"NumeroRate", int16_t(1)}, {"ImportoSpeseBancarie", 2.0}});
    const com::Variant kind = kinds->UpdateRow();
    auto c1 = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"));
    c1->SetReference(QStringLiteral("TipoPagamentoAbituale"), kind);
    c1->UpdateRow();

    struct Case {
        const char *documentType;
        const char *reason;
        const char *charges;
    };
    const Case cases[] = {
        {"FATTURA", "VENDITA", "2"},
        {"FATTURA", "RESO RIPARAZIONE / GARANZIA", "-2"},
        {"SCONTRINO FISCALE", "VENDITA", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.documentType) + " / " + c.reason);
        qvtest::SaleSequence s(cn, table(QStringLiteral("Vendite")));
        clsDataSource &doc = s.document();
        doc.SetReference(QStringLiteral("TipoDocumento"), QString::fromUtf8(c.documentType));
        doc.SetReference(QStringLiteral("Causale"), QString::fromUtf8(c.reason));
        doc.SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        EXPECT_EQ(referenced(doc, "Causale", "Descrizione"), QString::fromUtf8(c.reason));
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoSpeseBancarie")), QString::fromUtf8(c.charges));
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotaleOneri")), QString::fromUtf8(c.charges));
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QString::fromUtf8(c.charges));
        s.cancel();
    }
}

TEST_P(SaleRules, DeletingADocumentAsksAboutItsTiesAndTheGapAndARefusalKeepsEverything)
{
    const com::Variant first = confirmedReceipt();
    const com::Variant second = confirmedReceipt();
    auto credit = sale("C1", "NOTA DI CREDITO");
    credit->document().SetReference(QStringLiteral("VenditeAssociate"), first);
    const com::Variant note = credit->confirm();
    const auto tiesOfNote = [&] {
        auto ds = rows(QStringLiteral("Vendite"));
        EXPECT_TRUE(ds->FindRowOID(note));
        auto tied = ds->GetReference(QStringLiteral("VenditeAssociate"));
        return tied->DataEmpty() ? 0 : tied->RowCount();
    };
    ASSERT_EQ(tiesOfNote(), 1);
    const QString tie = QStringLiteral("Questo elemento è associato a 1 Vendite/N.Credito\r\rContinuare ?");
    const QString gap = QStringLiteral("< ATTENZIONE >\r\rLa cancellazione di questo documento [1] può causare incoerenze di "
                                       "numerazione e/o fiscali perchè esiste un altro documento successivo [2]");

    struct Attempt {
        std::deque<bool> answers;
        QStringList asked;
        bool deleted;
    };
    const Attempt attempts[] = {
        {{false}, {tie}, false},
        // The tie let go of, then the gap refused: the note keeps its tie.
        {{true, false}, {tie, gap}, false},
        {{true, true}, {tie, gap}, true},
    };
    for (const Attempt &a : attempts) {
        SCOPED_TRACE(a.answers.size());
        answers->questions.clear();
        answers->answers = a.answers;
        const QString refusal = deleteDocument(first);
        EXPECT_EQ(answers->questions, a.asked);
        EXPECT_EQ(refusal.isEmpty(), a.deleted) << refusal.toStdString();
        EXPECT_EQ(rows(QStringLiteral("Vendite"))->FindRowOID(first), !a.deleted);
        EXPECT_EQ(tiesOfNote(), a.deleted ? 0 : 1);
        // The rows of a refused deletion keep their stock; a deleted
        // document gives it back.
        EXPECT_EQ(stockOf(0), a.deleted ? QStringLiteral("99") : QStringLiteral("98"));
    }

    // The last number of its type leaves no gap: no question.
    answers->questions.clear();
    EXPECT_EQ(deleteDocument(second).toStdString(), "");
    EXPECT_EQ(answers->questions, QStringList());
    EXPECT_EQ(stockOf(0), QStringLiteral("100"));
}

TEST_P(SaleRules, ADateOutOfStepWithTheNumbersAsksOnSavingAndThePaymentFollowsASavedDate)
{
    struct Case {
        const char *documentType;
        int edited;    // 0: the first document (14 March), 1: the second (16 March)
        int day;       // its new day of March
        const char *probe;
        std::deque<bool> answers; // none: the proposed answer; asked by the validation and by the write
        bool saved;
    };
    // An accounted invoice proposes cancelling; a receipt proposes going on.
    // Going on at the validation and cancelling at the write leaves the
    // document and its payment as they were.
    const Case cases[] = {
        {"FATTURA", 0, 20, "] con data precedente [16/03/2026] ha un progressivo successivo [", {}, false},
        {"FATTURA", 0, 20, "] con data precedente [16/03/2026] ha un progressivo successivo [", {true}, false},
        {"FATTURA", 0, 20, "] con data precedente [16/03/2026] ha un progressivo successivo [", {true, true}, true},
        {"AUTO-FATTURA", 1, 10, "] con data successiva [14/03/2026] ha un progressivo precedente [", {true, true}, true},
        {"SCONTRINO FISCALE", 0, 20, "] con data precedente [16/03/2026] ha un progressivo successivo [", {}, true},
    };
    // Each case sells its own quantity: payments of the customer alike in
    // number, date, time and amount would clash on their unique key.
    double quantity = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.documentType) + " " + std::to_string(c.edited) + " -> " + std::to_string(c.day));
        std::vector<com::Variant> documents;
        ++quantity;
        for (int day : {14, 16}) {
            quorvik::clock::fix(QDateTime(QDate(2026, 3, day), QTime(10, 0)));
            auto s = sale("C1", c.documentType);
            s->add({articles[0], quantity});
            s->pay(QStringLiteral("CONTANTI"));
            documents.push_back(s->confirm());
        }
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        const auto document = [&](int i) {
            auto ds = complete(QStringLiteral("Vendite"), QStringLiteral("1=1"));
            EXPECT_TRUE(ds->FindRowOID(documents[size_t(i)]));
            return ds;
        };
        const QString number = document(c.edited)->ColValueStr(QStringLiteral("Numero"));
        const QString other = document(1 - c.edited)->ColValueStr(QStringLiteral("Numero"));
        const QString before = document(c.edited)->FormattedColValue(QStringLiteral("Data"));

        auto ds = document(c.edited);
        answers->questions.clear();
        answers->answers = c.answers;
        ds->setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, c.day), QTime())));
        const QString refusal = qvtest::saveAsAForm(*ds);
        ds->CancelRowIfNeeded();
        ASSERT_FALSE(answers->questions.isEmpty());
        EXPECT_TRUE(answers->questions[0].startsWith(QStringLiteral("< ATTENZIONE >\r\rIl progressivo [") + number
                                                     + QStringLiteral("] non è coerente perchè il documento [")))
            << answers->questions[0].toStdString();
        EXPECT_TRUE(answers->questions[0].endsWith(QString::fromUtf8(c.probe) + other + QLatin1Char(']')))
            << answers->questions[0].toStdString();
        EXPECT_EQ(refusal.isEmpty(), c.saved) << refusal.toStdString();

        const QString after = document(c.edited)->FormattedColValue(QStringLiteral("Data"));
        const QString wanted = QStringLiteral("%1/03/2026").arg(c.day, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(after, c.saved ? wanted : before);
        auto payment = document(c.edited)->GetReference(QStringLiteral("Pagamento"));
        ASSERT_FALSE(payment->DataEmpty());
        EXPECT_EQ(payment->FormattedColValue(QStringLiteral("DataDocumento")), after);
    }
}

TEST_P(SaleRules, AnUpgradeRunsTheStepsOfTheStoredVersion)
{
    struct Case {
        double from;
        const char *refusal;
        // Per document dated 31 December 2004 and 1 January 2005:
        // Archiviato/ImportoTotaleOneri/QuantitàTotale/TipoArrotondamento/StatoInvio
        const char *old;
        const char *recent;
    };
    const Case cases[] = {
        {1.9, "La nuova versione richiede la creazione di un nuovo Database", nullptr, nullptr},
        // The charges total leaves the stamp duty out; the quantities of
        // documents from 2005 on are counted again from their (no) rows.
        {2.3, nullptr, "True/10/7/1/9", "True/10/0/1/9"},
        {3.5, nullptr, "False/99/7/1/9", "False/99/0/1/9"},
        {4.3, nullptr, "False/99/7//9", "False/99/7//9"},
        {5.3, nullptr, "False/99/7//", "False/99/7//"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        startEmptyArchive();
        // The older program's own rules write the documents; the values
        // its upgrades care about are then stored as an old archive has them.
        open(qvtest::programWithTableAt<quorvik::Vendite>(c.from, true));
        add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}, {"PEC", "rossi@pec.it"}});
        auto ds = rows(QStringLiteral("Vendite"), QStringLiteral("1=0"));
        for (const QDate &date : {QDate(2004, 12, 31), QDate(2005, 1, 1)})
            ds->AddRow({{QStringLiteral("Data"), com::fromQDateTime(QDateTime(date, QTime()))},
                        {QStringLiteral("Cliente"), oidOf("Clienti", "Codice", "C1")},
                        {QStringLiteral("TipoDocumento"), oidOf("TipiDocumento", "Descrizione", "SCONTRINO FISCALE")},
                        {QStringLiteral("Listino"), oidOf("Listini", "Descrizione", "< BASE >")},
                        {QStringLiteral("Operatore"), oidOf("Operatori", "Nome", "Amministratore")},
                        {QStringLiteral("ImportoSpeseTrasporto"), 4.0},
                        {QStringLiteral("ImportoSpeseImballaggio"), 3.0},
                        {QStringLiteral("ImportoSpeseAssicurative"), 2.0},
                        {QStringLiteral("ImportoSpeseBancarie"), 1.0},
                        {QStringLiteral("ImportoSpeseBolli"), 2.0}});
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET Archiviato=0, ImportoTotaleOneri=99, QuantitàTotale=7, "
                                              "TipoArrotondamento=NULL, StatoInvio=NULL"));

        const QString refusal = qvtest::refusalOf([&] { open(); });
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
            continue;
        }
        ASSERT_EQ(refusal.toStdString(), "");
        QStringList stored;
        for (const char *column : {"Archiviato", "ImportoTotaleOneri", "QuantitàTotale", "TipoArrotondamento", "StatoInvio"})
            stored << texts(QStringLiteral("Vendite"), QString::fromUtf8(column), QStringLiteral("Data"));
        const auto document = [&](int i) {
            QStringList values;
            for (int k = 0; k < 5; ++k) values << stored[k * 2 + i];
            return values.join(QLatin1Char('/'));
        };
        EXPECT_EQ(document(0), QString::fromUtf8(c.old));
        EXPECT_EQ(document(1), QString::fromUtf8(c.recent));
    }
}

// The rows of an older archive: the final amount worked out from amount and
// VAT, the final unit price from the final amount (of a negative one as
// well), each from the version that lacked it. (The positions an old
// version left empty cannot be stored under today's structure.)
TEST_P(SaleRules, TheRowsOfAnOlderArchiveGetTheirFinalAmountsFromTheirVersion)
{
    auto s = receipt();
    s->add({articles[0], 2});
    s->add({{}, 2, 5, 0, "Consegna"});
    s->pay(QStringLiteral("CONTANTI"));
    s->confirm();
    // "final amount/final unit price" of the table's one row.
    const auto stored = [&](const QString &rowTable) {
        auto ds = rows(rowTable);
        EXPECT_EQ(ds->RowCount(), 1);
        QStringList values;
        for (const char *column : {"ImportoFinale", "PrezzoUnitarioFinale"})
            values << QString::number(ds->ColValue(QString::fromUtf8(column)).toDouble());
        return values.join(QLatin1Char('/'));
    };
    ASSERT_EQ(stored(QStringLiteral("DettagliVendite")), QStringLiteral("24.4/12.2"));
    ASSERT_EQ(stored(QStringLiteral("DettagliVenditeLib")), QStringLiteral("12.2/6.1"));

    struct Case {
        const char *table;
        double from;
        // The row stored with -1 / 1 first.
        const char *after;
    };
    const Case cases[] = {
        {"DettagliVendite", 1.8, "24.4/12.2"},
        {"DettagliVendite", 1.9, "-1/0.5"},
        {"DettagliVendite", 2.1, "-1/1"},
        {"DettagliVenditeLib", 1.5, "12.2/6.1"},
        {"DettagliVenditeLib", 1.6, "-1/0.5"},
        {"DettagliVenditeLib", 1.8, "-1/1"},
    };
    for (const Case &c : cases) {
        const QString rowTable = QString::fromUtf8(c.table);
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.from));
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE %1 SET ImportoFinale=-1, PrezzoUnitarioFinale=1")
                                   .arg(rowTable));
        reopenWithStoredVersion(rowTable, c.from);
        EXPECT_EQ(stored(rowTable), QString::fromUtf8(c.after));
    }
}

// A row sold with a positive quantity on a document whose reason takes goods
// back is pointed out, once, and nothing else changes; a sale's reason or a
// negative quantity says nothing.
TEST_P(SaleRules, APositiveQuantityOnAReturnIsPointedOut)
{
    const QString warning = QStringLiteral("ATTENZIONE: La quantità dell'elemento impostato risulta positiva mentre "
                                           "l'operazione corrente (causale) prevede quantità negative, verificare che il "
                                           "valore sia corretto...");
    struct Case {
        const char *reason;
        double quantity;
        bool warned;
    };
    const Case cases[] = {
        {"RESO RIPARAZIONE / GARANZIA", 2, true},
        {"RESO RIPARAZIONE / GARANZIA", -2, false},
        {"VENDITA", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " " + std::to_string(c.quantity));
        auto s = sale("C1", "FATTURA");
        s->document().SetReference(QStringLiteral("Causale"), QString::fromUtf8(c.reason));
        ASSERT_EQ(referenced(s->document(), "Causale", "Descrizione"), QString::fromUtf8(c.reason));
        answers->notices.clear();
        auto line = s->add({articles[0], c.quantity});
        EXPECT_EQ(answers->notices.count(warning), c.warned ? 1 : 0) << answers->notices.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(line->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble(), c.quantity);
        // The row stays as typed, its quantity in the totals.
        EXPECT_EQ(s->document().ColValueNum(QStringLiteral("QuantitàTotale")).toDouble(), c.quantity);
        s->cancel();
    }
}

// Each row asks the document's reason what it takes; a reason changed
// between two rows of one sale, by a statement or by its data source, is
// the one the next row is told by.
TEST_P(SaleRules, EachRowOfASaleIsToldByItsReasonAsItStandsThen)
{
    const QString warning = QStringLiteral("ATTENZIONE: La quantità dell'elemento impostato risulta positiva mentre "
                                           "l'operazione corrente (causale) prevede quantità negative, verificare che il "
                                           "valore sia corretto...");
    auto s = sale("C1", "FATTURA");
    s->document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
    const auto told = [&] {
        answers->notices.clear();
        s->add({articles[0], 2});
        return answers->notices.count(warning);
    };
    EXPECT_EQ(told(), 0);
    EXPECT_EQ(told(), 0);
    const QString reason = QStringLiteral("Descrizione = 'VENDITA'");
    const auto reasonRow = [&] {
        auto ds = table(QStringLiteral("Causali"))->GetDataSource(cn, reason);
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    };
    const com::Variant sold = reasonRow()->ColValue(QStringLiteral("TipoOperazione"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Causali SET TipoOperazione = 3 WHERE ") + reason);
    EXPECT_EQ(told(), 1) << "the reason now takes goods back";
    auto reasons = reasonRow();
    reasons->setColValue(QStringLiteral("TipoOperazione"), sold);
    reasons->UpdateRow();
    EXPECT_EQ(told(), 0) << "its data source gave it back its kind";
    s->cancel();
}

// Numbers are unique per type and year among confirmed documents and among
// unconfirmed ones: a document left open may share the number of a
// confirmed one until it is confirmed itself.
TEST_P(SaleRules, AnOpenDocumentMayShareTheNumberOfAConfirmedOneUntilConfirmed)
{
    confirmedReceipt();
    auto open = receipt();
    open->add({articles[1], 1});
    const com::Variant pending = open->document().UpdateRow();
    open->confirm();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET Archiviato=0, Numero=1 WHERE OID=") + pending.toString());
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")), QStringList({"1", "1"}));

    auto ds = rows(QStringLiteral("Vendite"));
    ASSERT_TRUE(ds->FindRowOID(pending));
    ds->setColValue(QStringLiteral("Archiviato"), true);
    const QString refusal = qvtest::refusalOf([&] { ds->UpdateRow(); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("Errore di chiavi duplicate"))) << refusal.toStdString();
    ds->CancelRowIfNeeded();
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Archiviato"), QStringLiteral("OID")),
              QStringList({"True", "False"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleRules, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
