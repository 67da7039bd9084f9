// The rules of a supply and of its payment that the forms rely on: the
// withholding of an individual firm's services, the file pattern of the
// supply's and of the notes' files, the bank a payment type takes, and the
// questions asked before a settled payment or a paid instalment changes.

#include "../delivery/SupplierShop.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <cmath>
#include <string>

namespace {

class SupplyRules : public qvtest::SupplierShop {
protected:
    /// A supplier of the category given, withholding the percentage given.
    com::Variant supplierOf(const char *code, const char *category, double withholding)
    {
        add("Fornitori", {{"RagioneSociale", code}, {"Codice", code}, {"PEC", "f@pec.it"}});
        auto ds = row(QStringLiteral("Fornitori"), QStringLiteral("Codice"), QString::fromUtf8(code));
        ds->SetReference(QStringLiteral("Categoria"), QString::fromUtf8(category));
        ds->setColValue(QStringLiteral("PercentualeRitenute"), withholding);
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "") << code;
        return ds->RowOID();
    }
    /// A service (an article that moves no stock).
    com::Variant service()
    {
        auto item = newArticle();
        item->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*item, {{"Codice", "S1"}, {"Descrizione", "Consulenza"}, {"Tipologia", int32_t(1)}, {"PercentualeRicarico", 30.0},
                     {"PrezzoVendita", 150.0}});
        EXPECT_EQ(qvtest::saveAsAForm(*item).toStdString(), "");
        return item->RowOID();
    }
    /// A supply of the supplier given, not yet confirmed.
    std::unique_ptr<qvtest::PurchaseSequence> supplyFrom(const com::Variant &from, const char *document = "F-1")
    {
        auto entry = supply(document);
        entry->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + from.toString());
        return entry;
    }
    /// The stored payment of a confirmed supply of 10 pieces at 8.00 paid
    /// in two bank receipts (each supply its own document).
    com::Variant paidSupply()
    {
        auto entry = supply(("F-" + std::to_string(++supplies)).c_str());
        entry->add(article, "QuantitàCarico", 10, 8);
        const com::Variant payment = entry->pay("RI.BA. 30/60/90")->RowOID();
        entry->confirm();
        return payment;
    }
    /// The instalments of a stored payment, in their order.
    std::shared_ptr<clsDataSource> instalments(clsDataSource &payment)
    {
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        rows->RowFirst();
        return rows;
    }
    static QString file(clsDataSource &ds) { return ds.ColValueStr(QStringLiteral("File")); }
    int supplies = 0;
};

} // namespace

// An individual firm withholds its percentage on the services it supplies,
// rounded row by row, following the row's quantity and price; goods, and a
// company's services, withhold nothing.
TEST_P(SupplyRules, AnIndividualFirmWithholdsItsPercentageOnServicesOnly)
{
    const com::Variant services = service();
    struct Case {
        const char *code, *category;
        double percentage, price, withheld, doubled, halved;
    };
    const Case cases[] = {
        {"F2", "IMPRESA INDIVIDUALE", 20, 100, 20, 40, 10},
        {"F3", "IMPRESA INDIVIDUALE", 20, 33.33, 6.67, 13.33, 3.33},
        {"F4", "AZIENDA", 20, 100, 0, 0, 0},
        {"F5", "IMPRESA INDIVIDUALE", 0, 100, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto entry = supplyFrom(supplierOf(c.code, c.category, c.percentage));
        clsDataSource &doc = entry->document();
        entry->add(article, "QuantitàCarico", 10, 8);
        EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(0)) << "goods";
        auto rows = entry->add(services, "QuantitàCarico", 1, c.price);
        EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(c.withheld));
        // The service's quantity doubled and back: the old share out, the new in.
        for (const auto &[quantity, withheld] : {std::pair{2.0, c.doubled}, std::pair{1.0, c.withheld}}) {
            rows->setColValue(QStringLiteral("QuantitàCarico"), quantity);
            rows->UpdateRow();
            EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(withheld)) << quantity;
        }
        // The service's amount halved: its share follows, nothing else.
        rows->setColValue(QStringLiteral("PrezzoUnitario"), c.price / 2);
        rows->UpdateRow();
        EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(c.halved));
        rows->DeleteRow();
        EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(0));
    }
}

// The charges spread at confirmation write every row again: the
// withholding each row took out and put back stays what the rows made it.
TEST_P(SupplyRules, TheChargesSpreadAtConfirmationLeaveTheWithholdingAsTheRowsMadeIt)
{
    const com::Variant services = service();
    struct Case {
        const char *code, *category;
        double withheld;
    };
    for (const Case &c : {Case{"F2", "IMPRESA INDIVIDUALE", 20}, Case{"F4", "AZIENDA", 0}}) {
        SCOPED_TRACE(c.code);
        auto entry = supplyFrom(supplierOf(c.code, c.category, 20), c.code);
        entry->add(article, "QuantitàCarico", 10, 8);
        const auto rows = entry->add(services, "QuantitàCarico", 1, 100);
        entry->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 18.0);
        const com::Variant oid = entry->confirm();
        const auto saved = stored("Forniture", oid);
        EXPECT_EQ(amountOf(*saved, "ImportoRitenute"), qvtest::money(c.withheld));
        const auto lines = saved->GetReference(QStringLiteral("Dettagli"));
        for (bool more = lines->RowFirst(); more; more = lines->RowNext())
            EXPECT_GT(amountOf(*lines, "ImportoParzialeOneri"), qvtest::money(0)) << "each row took its charges";
    }
}

// Another supplier changes the withholding only when one of the two
// withholds nothing: from a 20% firm to a 4% one the amount stays; from
// nothing withheld it is worked out again on the rows as the new
// supplier prices them.
TEST_P(SupplyRules, AnotherSupplierChangesTheWithholdingOnlyWhenOneOfTheTwoWithholdsNothing)
{
    const com::Variant services = service();
    const com::Variant twenty = supplierOf("F2", "IMPRESA INDIVIDUALE", 20);
    const com::Variant four = supplierOf("F3", "IMPRESA INDIVIDUALE", 4);
    const com::Variant none = supplierOf("F5", "IMPRESA INDIVIDUALE", 0);
    const com::Variant company = supplierOf("F4", "AZIENDA", 20);
    auto entry = supplyFrom(twenty);
    entry->add(services, "QuantitàCarico", 1, 100);
    clsDataSource &doc = entry->document();
    ASSERT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(20));
    struct Step {
        const char *name;
        com::Variant supplier;
        double withheld; // -1: 20% of the service as repriced
    };
    const Step steps[] = {{"4%", four, 20}, {"none", none, 0}, {"a company", company, 0}, {"20%", twenty, -1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + s.supplier.toString());
        const com::Currency service = amountOf(doc, "ImportoTotale");
        EXPECT_EQ(amountOf(doc, "ImportoRitenute"),
                  s.withheld < 0 ? qvtest::money(std::round(service.toDouble() * 20) / 100) : qvtest::money(s.withheld));
        EXPECT_GT(amountOf(doc, "ImportoRitenute"), qvtest::money(-0.001)) << "never below nothing";
    }
}

// Row by row each service's withholding is rounded; a rebuild of the rows,
// and a supplier who starts withholding, reckon it on the services' whole
// amount and round once. Two services of 10.03 at 20 %: 2.006 each, so
// 2.01 + 2.01 = 4.02 row by row, but 20.06 x 20 % = 4.012, so 4.01.
TEST_P(SupplyRules, ARebuildReckonsTheWithholdingOnTheServicesWholeAmount)
{
    const com::Variant services = service();
    // Bought at the price typed: a new supplier's prices leave the rows as they are.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET PrezzoAcquisto=10.03 WHERE Codice='S1'"));
    const com::Variant twenty = supplierOf("F2", "IMPRESA INDIVIDUALE", 20);
    const com::Variant none = supplierOf("F5", "IMPRESA INDIVIDUALE", 0);
    auto entry = supplyFrom(twenty);
    clsDataSource &doc = entry->document();
    entry->add(services, "QuantitàCarico", 1, 10.03);
    entry->add(services, "QuantitàCarico", 1, 10.03);
    ASSERT_EQ(amountOf(doc, "ImportoTotale"), qvtest::money(20.06));
    ASSERT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(4.02)) << "row by row";

    doc.RebuildReferenceEvent(QStringLiteral("Dettagli"));
    EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(4.01)) << "rebuilt";

    // To a supplier who withholds nothing and back: worked out again on the rows.
    doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + none.toString());
    ASSERT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(0));
    doc.SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + twenty.toString());
    ASSERT_EQ(amountOf(doc, "ImportoTotale"), qvtest::money(20.06)) << "the services keep their price";
    EXPECT_EQ(amountOf(doc, "ImportoRitenute"), qvtest::money(4.01)) << "from nothing withheld";
}

// The pattern of a supply's files: today, the supplier and the document
// type as the supply shows them, and the supplier's document, without the
// characters a file name cannot hold; nothing without a document.
TEST_P(SupplyRules, ASupplyNamesItsFilesAfterTodayTheSupplierTheTypeAndTheDocument)
{
    struct Case {
        const char *document, *pattern;
    };
    const Case cases[] = {
        {"FT/12", "20260314_Oleificio Sud_FATTURA_FT12_*.*"},
        {"12\\B:3", "20260314_Oleificio Sud_FATTURA_12B3_*.*"},
        {"A.7", "20260314_Oleificio Sud_FATTURA_A7_*.*"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        auto entry = supply(c.document);
        EXPECT_EQ(file(entry->document()), QString::fromUtf8(c.pattern));
    }
    // Edited on another day, the pattern follows the day.
    auto entry = supply("FT/12");
    const com::Variant oid = entry->confirm();
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    cn->BeginTrans(false);
    auto stored = this->stored("Forniture", oid);
    stored->setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, 19), QTime())));
    stored->UpdateRow();
    cn->CommitTrans();
    EXPECT_EQ(file(*this->stored("Forniture", oid)), QStringLiteral("20260320_Oleificio Sud_FATTURA_FT12_*.*"));
}

// A delivery note's files are named after today, the transport type's
// abbreviation and the number; the party plays no part.
TEST_P(SupplyRules, ANoteNamesItsFilesAfterTodayItsTypesAbbreviationAndItsNumber)
{
    auto entry = note();
    entry->add(article, "QuantitàTrasporto", 10, 8);
    EXPECT_EQ(file(entry->document()), QStringLiteral("20260314_Carico_1_*.*")) << "numbered when its reason was chosen";
    const com::Variant oid = entry->confirm();
    EXPECT_EQ(file(*stored("TrasportiFornitori", oid)), QStringLiteral("20260314_Carico_1_*.*"));

    quorvik::clock::fix(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    cn->BeginTrans(false);
    auto n = stored("TrasportiFornitori", oid);
    n->setColValue(QStringLiteral("Numero"), int32_t(7));
    n->UpdateRow();
    cn->CommitTrans();
    EXPECT_EQ(file(*stored("TrasportiFornitori", oid)), QStringLiteral("20260320_Carico_7_*.*"));

    // A customer's note: the abbreviation "D.d.T." loses its dots.
    auto toCustomer = std::make_unique<qvtest::PurchaseSequence>(cn, table(QStringLiteral("TrasportiClienti")));
    add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}, {"PEC", "rossi@pec.it"}});
    toCustomer->document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
    toCustomer->document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
    toCustomer->document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
    EXPECT_EQ(file(toCustomer->document()), QStringLiteral("20260320_DdT_1_*.*"));
}

// A payment by transfer, bank receipt or bank takes the supplier's bank;
// any other the first bank that may be chosen.
TEST_P(SupplyRules, APaymentTypeThroughTheBankTakesTheSuppliersBank)
{
    const com::Variant bank = add("Banche", {{"Nome", "Banca Fornitore"}, {"Agenzia", "Nord"}});
    {
        auto ds = stored("Fornitori", supplier);
        ds->SetReference(QStringLiteral("BancaDiAppoggio"), bank);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    }
    struct Case {
        const char *type, *bank;
    };
    const Case cases[] = {
        {"BONIFICO", "Banca Fornitore"}, {"RI.BA. 30/60/90", "Banca Fornitore"}, {"SEPA", "Banca Fornitore"},
        {"CONTANTI", ""},                {"ASSEGNO", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto entry = supply();
        entry->add(article, "QuantitàCarico", 1, 8);
        auto payment = entry->pay(c.type);
        ASSERT_FALSE(payment->ReferenceEmpty(QStringLiteral("BancaDiRiferimento")));
        EXPECT_EQ(payment->GetReference(QStringLiteral("BancaDiRiferimento"))->ColValueStr(QStringLiteral("Nome")),
                  QString::fromUtf8(c.bank));
    }
    // A later change of type follows the type chosen, not the one left.
    auto entry = supply();
    entry->add(article, "QuantitàCarico", 1, 8);
    auto payment = entry->pay("BONIFICO");
    for (const Case &c : {Case{"CONTANTI", ""}, Case{"RI.BA. 30/60/90", "Banca Fornitore"}}) {
        SCOPED_TRACE(std::string("then ") + c.type);
        payment->SetReference(QStringLiteral("TipoPagamento"), QString::fromUtf8(c.type));
        payment->UpdateRow();
        ASSERT_FALSE(payment->ReferenceEmpty(QStringLiteral("BancaDiRiferimento")));
        EXPECT_EQ(payment->GetReference(QStringLiteral("BancaDiRiferimento"))->ColValueStr(QStringLiteral("Nome")),
                  QString::fromUtf8(c.bank));
    }
}

// Changing the amount of a payment settled on an earlier day asks first,
// when it is the edit's first change; a refusal keeps the amount (and the
// supplier's total).
TEST_P(SupplyRules, ASettledPaymentOfAnEarlierDayAsksBeforeItsAmountChanges)
{
    const QString question = QStringLiteral("Il pagamento risulta già saldato, continuare con la modifica ?");
    struct Case {
        bool settled;
        QDate today;
        bool yes;
        int questions;
        double amount;
        bool noteFirst = false;  ///< the note changed first in the same edit
    };
    const Case cases[] = {
        {true, QDate(2026, 3, 20), false, 1, 97.6},
        {true, QDate(2026, 3, 20), true, 1, 90},
        {true, QDate(2026, 3, 14), false, 0, 90},
        {false, QDate(2026, 3, 20), false, 0, 90},
        {true, QDate(2026, 3, 20), false, 0, 90, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.settled) + " " + c.today.toString().toStdString() + " " + std::to_string(c.yes)
                     + (c.noteFirst ? " note first" : ""));
        quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        const com::Variant oid = paidSupply();
        if (c.settled) {
            cn->BeginTrans(false);
            auto payment = stored("AcquistoFornitori", oid);
            auto rows = instalments(*payment);
            for (bool more = !rows->DataEmpty(); more; more = rows->RowNext()) {
                rows->setColValue(QStringLiteral("Pagato"), true);
                rows->UpdateRow();
            }
            payment->UpdateRow();
            cn->CommitTrans();
            ASSERT_TRUE(stored("AcquistoFornitori", oid)->ColValueBool(QStringLiteral("Saldato")));
        }
        const com::Currency total = amountOf(*stored("Fornitori", supplier), "TotaleAcquistato");
        quorvik::clock::fix(QDateTime(c.today, QTime(9, 0)));
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", oid);
        answers->questions.clear();
        answers->answers = {c.yes};
        const QString refusal = qvtest::refusalOf([&] {
            if (c.noteFirst) payment->setColValue(QStringLiteral("Note"), QStringLiteral("rivisto"));
            payment->setColValue(QStringLiteral("Importo"), 90.0);
            payment->UpdateRow();
        });
        if (refusal.isEmpty()) cn->CommitTrans();
        else cn->RollbackTrans();
        EXPECT_EQ(answers->questions.count(question), c.questions);
        EXPECT_EQ(amountOf(*stored("AcquistoFornitori", oid), "Importo"), qvtest::money(c.amount));
        EXPECT_EQ(amountOf(*stored("Fornitori", supplier), "TotaleAcquistato"),
                  total - qvtest::money(97.6) + qvtest::money(c.amount));
    }
}

// A payment begun with its supply, of 0,00 while the supply is being
// entered, is settled by nothing: the supplier's usual type that settles
// at once or by instalments alike. Once it takes the supply's amount,
// 97.60, it is open for all of it, every instalment unpaid.
TEST_P(SupplyRules, APaymentOfNothingIsNotSettledAndTakesItsAmountOpen)
{
    for (const char *type : {"CONTANTI", "RI.BA. 30/60/90"}) {
        SCOPED_TRACE(type);
        auto supplierRow = stored("Fornitori", supplier);
        supplierRow->SetReference(QStringLiteral("TipoPagamentoAbituale"), QString::fromUtf8(type));
        supplierRow->UpdateRow();
        // As the supply's form begins its payment.
        const com::Variant oid = table(QStringLiteral("AcquistoFornitori"))
                                     ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"))
                                     ->AddRow({{QStringLiteral("Importo"), 0},
                                               {QStringLiteral("TipoDocumento"), QStringLiteral("FATTURA")},
                                               {QStringLiteral("DataDocumento"), com::Variant(quorvik::clock::today())},
                                               {QStringLiteral("Fornitore"), supplier},
                                               {QStringLiteral("Documento"), QString::fromUtf8(type)}});
        auto payment = stored("AcquistoFornitori", oid);
        EXPECT_FALSE(payment->ColValueBool(QStringLiteral("Saldato")));

        answers->answers = {false};  // Il pagamento è stato saldato ?
        payment->setColValue(QStringLiteral("Importo"), 97.6);
        payment->UpdateRow();
        payment = stored("AcquistoFornitori", oid);
        EXPECT_FALSE(payment->ColValueBool(QStringLiteral("Saldato")));
        EXPECT_EQ(amountOf(*payment, "ImportoDaPagare"), qvtest::money(97.6));
        auto rows = payment->GetReference(QStringLiteral("Dettagli"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            EXPECT_FALSE(rows->ColValueBool(QStringLiteral("Pagato")));
    }
}

// Unticking a paid instalment asks first, and a refusal keeps it paid with
// its movement; settling a payment with two open instalments asks before it
// closes both, with one open it closes it without a word.
TEST_P(SupplyRules, PaidInstalmentsAndSettlingAPaymentAskFirst)
{
    const QString unpay = QStringLiteral("Il pagamento risulta già effettuato, continuare ?");
    const QString settle = QStringLiteral("Per saldare l'operazione è necessario forzare la chiusura dei dettagli di "
                                          "pagamento...\r\rProseguire ?");
    const com::Variant oid = paidSupply();
    const auto movements = [&] { return texts(QStringLiteral("PrimaNota"), QStringLiteral("OID"), QStringLiteral("OID"),
                                              QStringLiteral("Ambito=2")).size(); };
    {
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", oid);
        auto rows = instalments(*payment);
        rows->setColValue(QStringLiteral("Pagato"), true);
        rows->UpdateRow();
        payment->UpdateRow();
        cn->CommitTrans();
    }
    ASSERT_EQ(movements(), 1);
    {
        // Unticked after another change of the same edit: no question.
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", oid);
        auto rows = instalments(*payment);
        answers->questions.clear();
        rows->setColValue(QStringLiteral("Note"), QStringLiteral("rivista"));
        rows->setColValue(QStringLiteral("Pagato"), false);
        EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(rows->ColValueBool(QStringLiteral("Pagato")));
        cn->RollbackTrans();
    }
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", oid);
        auto rows = instalments(*payment);
        answers->questions.clear();
        answers->answers = {yes};
        const QString refusal = qvtest::refusalOf([&] {
            rows->setColValue(QStringLiteral("Pagato"), false);
            rows->UpdateRow();
            payment->UpdateRow();
        });
        EXPECT_EQ(answers->questions, QStringList{unpay});
        if (refusal.isEmpty()) cn->CommitTrans();
        else cn->RollbackTrans();
        EXPECT_EQ(instalments(*stored("AcquistoFornitori", oid))->ColValueBool(QStringLiteral("Pagato")), !yes);
        EXPECT_EQ(movements(), yes ? 0 : 1);
    }

    struct Case {
        int paidBefore;
        int questions;
    };
    const Case cases[] = {{0, 1}, {1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paidBefore);
        const com::Variant other = paidSupply();
        cn->BeginTrans(false);
        auto payment = stored("AcquistoFornitori", other);
        if (c.paidBefore) {
            auto rows = instalments(*payment);
            rows->setColValue(QStringLiteral("Pagato"), true);
            rows->UpdateRow();
        }
        answers->questions.clear();
        answers->answers = {true};
        payment->setColValue(QStringLiteral("Saldato"), true);
        payment->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(answers->questions.count(settle), c.questions);
        auto stored = this->stored("AcquistoFornitori", other);
        EXPECT_TRUE(stored->ColValueBool(QStringLiteral("Saldato")));
        EXPECT_EQ(amountOf(*stored, "ImportoDaPagare"), qvtest::money(0));
        auto rows = instalments(*stored);
        for (bool more = !rows->DataEmpty(); more; more = rows->RowNext())
            EXPECT_TRUE(rows->ColValueBool(QStringLiteral("Pagato")));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyRules, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
