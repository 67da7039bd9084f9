// Payment types: the seeded types, what a method implies, the instalment
// rule, the renaming question, the blank type and the upgrades of the old
// method coding and of the e-invoice payment modes.

#include "quorvik/tables/subjects/TipiPagamento.h"

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;

namespace {

// Checks the payment types an archive starts with, the rules that run when a method, an interval
// or a description is set, and two upgrades of stored types. Most tests open the archive and work
// through rows, whose rules then apply. The upgrade tests open it with an older TipiPagamento,
// insert by plain SQL to get round those rules, and open it again to convert what they planted.
// Types are found by their description, so each test uses distinct ones.
const QString kDescrizione = QStringLiteral("Descrizione");

class PaymentTypes : public ProgramTables {
protected:
    /// "Descrizione:Modalità/Saldo/FineMese/ImpostaDaVerificare/NumeroRate/ModalitaSDI" of a type.
    QString typeOf(const QString &description) const
    {
        // The row is looked up anew at each call, so the text shows what is stored and not what an
        // open edit holds.
        auto ds = row(QStringLiteral("TipiPagamento"), kDescrizione, description);
        QStringList parts;
        for (const char *column : {"Modalità", "Saldo", "FineMese", "ImpostaDaVerificare", "NumeroRate", "ModalitaSDI"})
            parts << ds->ColValueStr(QString::fromUtf8(column));
        // A type without a mode code ends in a slash, as in "0/0/False/False/1/".
        return parts.join(QLatin1Char('/'));
    }
};

} // namespace

TEST_P(PaymentTypes, ANewArchiveHoldsTheEightTypesAndTheBlankOne)
{
    open();

    const std::pair<const char *, const char *> expected[] = {
        {"CONTANTI", "1/1/False/False/1/MP01"},          {"ASSEGNO", "2/1/False/True/1/MP02"},
        {"BONIFICO", "5/2/True/True/1/MP05"},            {"RI.BA. 30/60/90", "6/3/True/True/3/MP12"},
        {"RI.BA. 60/90", "6/3/True/True/3/MP12"},        {"RID", "7/2/True/True/1/MP09"},
        {"SEPA", "7/2/True/True/1/MP19"},                {"ALTRO", "0/0/False/False/1/"},
        {"", "0/0/False/False/1/"},
    };
    // The count of nine closes the list: the loop below finds the expected types but would not
    // notice one more.
    EXPECT_EQ(texts(QStringLiteral("TipiPagamento"), kDescrizione).size(), 9);
    for (const auto &[description, values] : expected)
        EXPECT_EQ(typeOf(QString::fromUtf8(description)), QString::fromUtf8(values)) << description;
    // The two RI.BA. types read the same in the six columns above; the first interval of 90 days
    // is checked here because the joined text does not show it.
    EXPECT_EQ(row(QStringLiteral("TipiPagamento"), kDescrizione, QStringLiteral("RI.BA. 60/90"))
                  ->ColValueStr(QStringLiteral("GiorniIntervalloIniziale")),
              QStringLiteral("90"));
}

TEST_P(PaymentTypes, AMethodSetsItsSettlementAndNeverClearsEndOfMonthOrTheCheck)
{
    open();
    auto ds = rows(QStringLiteral("TipiPagamento"));
    ds->NewRow({{kDescrizione, com::Variant("PROVA")}});

    struct Step {
        int method;
        const char *after; // FineMese/Saldo/ImpostaDaVerificare
    };
    // The steps share one row, so each result depends on those before it. Method 2 turns the check
    // on and method 5 the end of month, and going back to 1 resets only the settlement:
    // "True/1/True". Methods 0 and 9 change nothing, so the 2 set by method 7 stays.
    const Step steps[] = {
        {4, "False/1/False"}, {2, "False/1/True"}, {1, "False/1/True"}, {5, "True/2/True"},
        {1, "True/1/True"},   {3, "True/3/True"},  {6, "True/3/True"},  {7, "True/2/True"},
        {0, "True/2/True"},   {9, "True/2/True"},
    };
    for (const Step &s : steps) {
        // The row is never saved: the columns follow as soon as the method is set.
        ds->setColValue(QStringLiteral("Modalità"), int32_t(s.method));
        const QString after = ds->ColValueStr(QStringLiteral("FineMese")) + QLatin1Char('/')
                              + ds->ColValueStr(QStringLiteral("Saldo")) + QLatin1Char('/')
                              + ds->ColValueStr(QStringLiteral("ImpostaDaVerificare"));
        EXPECT_EQ(after, QString::fromUtf8(s.after)) << "method " << s.method;
    }
}

TEST_P(PaymentTypes, ATypeWithAnIntervalIsStoredWithAtLeastOneInstalment)
{
    open();
    struct Case {
        const char *name;
        int interval;
        int instalments;
        int stored;
    };
    // Only a type with an interval and no instalments is corrected: 30 days and 0 become 1.
    // Without an interval the 0 is kept, and a count of 4 is left as it is.
    const Case cases[] = {{"A", 30, 0, 1}, {"B", 0, 0, 0}, {"C", 30, 4, 4}, {"D", 60, 0, 1}};
    for (const Case &c : cases) {
        auto ds = rows(QStringLiteral("TipiPagamento"));
        ds->NewRow({{kDescrizione, com::Variant(c.name)},
                    {QStringLiteral("Modalità"), com::Variant(int32_t(1))},
                    {QStringLiteral("Saldo"), com::Variant(int32_t(1))},
                    {QStringLiteral("GiorniIntervalloRate"), com::Variant(int32_t(c.interval))},
                    {QStringLiteral("NumeroRate"), com::Variant(int32_t(c.instalments))}});
        ds->UpdateRow();
        // Read back through a new row set, so the number compared is the stored one.
        EXPECT_EQ(row(QStringLiteral("TipiPagamento"), kDescrizione, QString::fromUtf8(c.name))
                      ->ColValueNum(QStringLiteral("NumeroRate"))
                      .toLong(),
                  c.stored)
            << c.name;
    }
}

TEST_P(PaymentTypes, RenamingAStoredTypeAsksOncePerEditAndARefusalKeepsTheName)
{
    open();
    auto ds = row(QStringLiteral("TipiPagamento"), kDescrizione, QStringLiteral("BONIFICO"));

    // The refusal reaches the caller as an exception from setColValue, before any save.
    answers->answers = {false};
    EXPECT_THROW(ds->setColValue(kDescrizione, QStringLiteral("BONIFICO BANCARIO")), com::ComError);
    ds->CancelRowIfNeeded();
    EXPECT_EQ(answers->questions.size(), 1);
    EXPECT_TRUE(answers->questions[0].startsWith(
        QStringLiteral("ATTENZIONE: La modifica della descrizione viene automaticamente applicata a tutte le "
                       "operazioni già associate a questo tipo di pagamento")));

    answers->answers = {true};
    // The type is fetched again under its old name, which also shows that the refused change was
    // not stored.
    ds = row(QStringLiteral("TipiPagamento"), kDescrizione, QStringLiteral("BONIFICO"));
    ds->setColValue(kDescrizione, QStringLiteral("BONIFICO SEPA"));
    // One reply was queued for two changes. The list of questions is not emptied between the
    // edits, so it goes from one to two, and the second change must not add a third.
    ds->setColValue(kDescrizione, QStringLiteral("BONIFICO BANCARIO"));
    ds->UpdateRow();
    EXPECT_EQ(answers->questions.size(), 2) << "the second change of the same edit asks nothing";
    // Renaming touches the description alone: the other columns are still those seeded for
    // BONIFICO.
    EXPECT_EQ(typeOf(QStringLiteral("BONIFICO BANCARIO")), QStringLiteral("5/2/True/True/1/MP05"));

    auto added = rows(QStringLiteral("TipiPagamento"));
    added->NewRow({{kDescrizione, com::Variant("NUOVO")}});
    added->setColValue(kDescrizione, QStringLiteral("NUOVISSIMO"));
    EXPECT_EQ(answers->questions.size(), 2) << "a type being added is renamed freely";
    added->CancelRow();
}

TEST_P(PaymentTypes, TheBlankTypeIsNeitherChangedNorDeleted)
{
    open();
    // ALTRO is seeded with the same six values as the blank type, so only the empty description
    // can make the difference between them. Two null pointers ask for a deletion, and an empty
    // last text means the attempt must succeed. ALTRO is changed before it is deleted.
    const qvtest::Attempt cases[] = {
        {"TipiPagamento", "Descrizione", "", "NumeroRate", "2", QStringLiteral("Non è possibile modificare questo elemento")},
        {"TipiPagamento", "Descrizione", "", nullptr, nullptr, QStringLiteral("Non è possibile eliminare questo elemento")},
        {"TipiPagamento", "Descrizione", "ALTRO", "NumeroRate", "2", {}},
        {"TipiPagamento", "Descrizione", "ALTRO", nullptr, nullptr, {}},
    };
    for (const auto &c : cases) expectAttempt(c);
}

TEST_P(PaymentTypes, AnUpgradeFromTwoDotZeroTranslatesTheOldMethods)
{
    open(qvtest::programWithTableAt<quorvik::TipiPagamento>(2.0));
    struct Case {
        const char *description;
        int oldMethod;
        const char *after; // Modalità/Saldo/FineMese/ImpostaDaVerificare
    };
    // The old number alone does not decide: 1 becomes cheque or cash by the description, and 4
    // becomes 3, 4, 5 or 6. "Banca" with 2 and "Cambiale" with 3 keep their number, and their
    // settlement stays at the 0 they were inserted with, whereas "Bonifico a vista", also 2,
    // becomes 5 with settlement 2.
    const Case cases[] = {
        {"Assegno bancario", 1, "2/1/False/True"},
        {"Contanti", 1, "1/1/False/False"},
        {"Pagamento RIBA", 2, "6/3/True/True"},
        {"Bonifico a vista", 2, "5/2/True/True"},
        {"Banca", 2, "2/0/False/False"},
        {"Carta di credito", 4, "3/1/False/True"},
        {"POS negozio", 4, "4/1/False/False"},
        {"Ri.Ba. 30", 4, "6/3/True/True"},
        {"Versamento", 4, "5/2/True/True"},
        {"Effetti", 5, "6/3/True/True"},
        {"Varie", 0, "0/0/False/False"},
        {"Cambiale", 3, "3/0/False/False"},
    };
    for (const Case &c : cases) {
        // Inserted by SQL because setting Modalità through a row would already fill the settlement
        // and the flags. They start at 0 here, so whatever else is read after the upgrade was put
        // there by it.
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO TipiPagamento (Descrizione, Modalità, Saldo, FineMese, "
                                              "NumeroRate, GiorniIntervalloIniziale, GiorniIntervalloRate, "
                                              "ImportoSpeseBancarie, ImpostaDaVerificare) VALUES ('%1', %2, 0, 0, 1, "
                                              "0, 0, 0, 0)")
                                   .arg(QString::fromUtf8(c.description))
                                   .arg(c.oldMethod));
    }

    // Opening the archive again, now without the older table, is what runs the upgrade.
    open();

    for (const Case &c : cases) {
        auto ds = row(QStringLiteral("TipiPagamento"), kDescrizione, QString::fromUtf8(c.description));
        QStringList parts;
        for (const char *column : {"Modalità", "Saldo", "FineMese", "ImpostaDaVerificare"})
            parts << ds->ColValueStr(QString::fromUtf8(column));
        EXPECT_EQ(parts.join(QLatin1Char('/')), QString::fromUtf8(c.after)) << c.description;
    }
}

TEST_P(PaymentTypes, AnUpgradeFromTwoDotTwoGivesModeCodesOnlyToTypesWithout)
{
    open(qvtest::programWithTableAt<quorvik::TipiPagamento>(2.2));
    // A null pointer stands for a type without a mode code. "CONTANTI IN CASSA" has one that
    // differs from the MP01 its description would give, so it shows that a code already present is
    // kept.
    const std::pair<const char *, const char *> stored[] = {
        {"CONTANTI ALLA CONSEGNA", nullptr}, {"ASSEGNO CIRCOLARE", nullptr}, {"RIBA 60", nullptr},
        {"RI.BA. 90", nullptr},             {"CONTANTI IN CASSA", "MP08"},  {"VAGLIA", nullptr},
    };
    for (const auto &[description, code] : stored) {
        // The method is 1 in each row, so the codes can only be told apart by the description. The
        // quotation marks belong to the second argument and not to the statement, so that a
        // missing code is written as NULL and not as the text 'NULL'.
        cn->ExecuteQueryDirect(
            QStringLiteral("INSERT INTO TipiPagamento (Descrizione, Modalità, Saldo, FineMese, NumeroRate, "
                           "GiorniIntervalloIniziale, GiorniIntervalloRate, ImportoSpeseBancarie, ImpostaDaVerificare, "
                           "ModalitaSDI) VALUES ('%1', 1, 1, 0, 1, 0, 0, 0, 0, %2)")
                .arg(QString::fromUtf8(description),
                     code ? QStringLiteral("'%1'").arg(QString::fromUtf8(code)) : QStringLiteral("NULL")));
    }

    open();

    // Sorted by OID, the codes come in the order of insertion and can be compared with the list
    // above by position. Both spellings, RIBA and RI.BA., give MP12; VAGLIA matches no known word
    // and stays without a code, read back as an empty text.
    EXPECT_EQ(texts(QStringLiteral("TipiPagamento"), QStringLiteral("ModalitaSDI"), QStringLiteral("OID")),
              QStringList({QStringLiteral("MP01"), QStringLiteral("MP02"), QStringLiteral("MP12"),
                           QStringLiteral("MP12"), QStringLiteral("MP08"), QString()}));
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentTypes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
