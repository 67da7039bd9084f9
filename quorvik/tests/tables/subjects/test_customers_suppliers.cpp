// Customers and suppliers: progressive codes of the configured length, the
// base price list, the blank bank and the agent a new customer starts with,
// the code a save needs, the e-invoice address of a customer and the
// supplier's company name and list-price flag.

#include "../../support/ProgramTables.h"

#include <string>
#include <utility>

using qvtest::refusalOf;

namespace {

// Checks what a new customer or supplier row holds before anything is typed, what its column rules
// fill in, and what a save refuses, asks or completes. The rows go through the helpers of the
// fixture, which set the values one by one as typing would and save as a form does. Options are
// set on the shared options() object and user replies are queued in answers, so each test prepares
// both before the step that reads them.
const QString kCodice = QStringLiteral("Codice");

class CustomersSuppliers : public qvtest::ProgramTables {
protected:
    /// A new row of the table, typed but not saved.
    std::shared_ptr<clsDataSource> newRow(const char *name, const clsDataSource::FieldValues &values = {})
    {
        // No stored row matches 1=0, so the set holds nothing but the row being added.
        auto ds = rows(QString::fromUtf8(name), QStringLiteral("1=0"));
        ds->NewRow();
        // Values are set in the order of the list, each after the rules of the one before have
        // run, so a later value can overwrite what an earlier one filled in.
        for (const auto &[column, value] : values) ds->setColValue(column, value);
        return ds;
    }
    /// Saves a new row; the refusal, empty when it is written.
    QString save(const char *name, const clsDataSource::FieldValues &values)
    {
        auto ds = newRow(name, values);
        const QString refusal = qvtest::saveAsAForm(*ds);
        // A refused save leaves the row in edit; it is dropped here so that only the message
        // outlives the attempt.
        ds->CancelRowIfNeeded();
        return refusal;
    }
    // Gives a name and a certified address but no code, so that the code is the caller's choice:
    // added to the list, or left to the progressive.
    static clsDataSource::FieldValues named(const char *name)
    {
        return {{QStringLiteral("RagioneSociale"), com::Variant(name)}, {QStringLiteral("PEC"), com::Variant("x@pec.it")}};
    }
};

TEST_P(CustomersSuppliers, NewCustomersAndSuppliersTakeTheNextCodeOfTheConfiguredLength)
{
    open();
    EXPECT_EQ(texts(QStringLiteral("Clienti"), kCodice), QStringList{QStringLiteral("00000")}) << "the generic customer";
    EXPECT_TRUE(texts(QStringLiteral("Fornitori"), kCodice).isEmpty());
    struct Case {
        int16_t length;
        const char *customer;  // "" for none
        const char *supplier;
    };
    // Length 3 gives 001 and not a successor of 00000, because the generic customer's code has
    // five characters and does not count. The new rows are never saved, so each length starts
    // again from one. Length 0 turns the progressive off and leaves the code empty.
    const Case cases[] = {{5, "00001", "00001"}, {3, "001", "001"}, {1, "1", "1"}, {0, "", ""}};

    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        // The length is read when a row is added, so changing it needs no new open().
        options().ProgrLen_ClientiForn = c.length;

        EXPECT_EQ(newRow("Clienti")->ColValueStr(kCodice), QString::fromUtf8(c.customer));
        EXPECT_EQ(newRow("Fornitori")->ColValueStr(kCodice), QString::fromUtf8(c.supplier));
    }
    // The last case left the length at 0, so this row gets no code of its own and the save must
    // refuse it.
    auto uncoded = newRow("Clienti", named("Senza codice"));
    const QString refusal = qvtest::saveAsAForm(*uncoded);
    EXPECT_TRUE(refusal.contains(QStringLiteral("Impostare un Codice valido"))) << refusal.toStdString();
}

TEST_P(CustomersSuppliers, CodesCountOnlyNumbersOfTheirLength)
{
    open();
    // With a length of five, 123 is too short and ZZZZZ is no number. 00041 is the largest of the
    // rest, and 00007, saved after it, shows that the largest counts and not the latest: the next
    // code is 00042.
    for (const char *code : {"00041", "123", "ZZZZZ", "00007"}) {
        auto values = named(code);
        values.emplace_back(kCodice, com::Variant(code));
        ASSERT_EQ(save("Clienti", values).toStdString(), "");
    }

    EXPECT_EQ(newRow("Clienti")->ColValueStr(kCodice), QStringLiteral("00042"));

    // Unlike ZZZZZ, this code of five characters is not passed over: it becomes the largest one
    // and then cannot be read as a number, so no successor can be formed.
    ASSERT_EQ(save("Clienti", [&] {
                  auto values = named("Trattini");
                  values.emplace_back(kCodice, com::Variant("9,.,9"));
                  return values;
              }()).toStdString(),
              "");
    // Emptied so that the single message expected below can only come from adding the new row, not
    // from the saves before it.
    answers->questions.clear();
    answers->notices.clear();
    auto blocked = newRow("Clienti");
    EXPECT_TRUE(blocked->ColValueStr(kCodice).isEmpty()) << "the largest code of five is no number";
    // Questions and notices are counted together: the test asks for one message to the user,
    // whichever way it is shown.
    const QStringList said = answers->questions + answers->notices;
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().endsWith(QStringLiteral("\r\rControllare le impostazioni..."))) << said.first().toStdString();
    blocked->setColValue(QStringLiteral("RagioneSociale"), QStringLiteral("Senza codice"));
    blocked->setColValue(QStringLiteral("PEC"), QStringLiteral("x@pec.it"));
    const QString refusal = qvtest::saveAsAForm(*blocked);
    EXPECT_TRUE(refusal.endsWith(
        QStringLiteral("Impostare un Codice valido per l'identificazione univoca del Cliente, per generare "
                       "automaticamente un progressivo per ogni Cliente configurarne la lunghezza nei parametri "
                       "generali...")))
        << refusal.toStdString();
    // The refusal left the edit open, so the same row can be completed and saved. A typed code
    // need not be a number nor have the configured length.
    blocked->setColValue(kCodice, QStringLiteral("C1"));
    EXPECT_EQ(qvtest::saveAsAForm(*blocked).toStdString(), "");
    EXPECT_EQ(row(QStringLiteral("Clienti"), kCodice, QStringLiteral("C1"))->ColValueStr(QStringLiteral("RagioneSociale")),
              QStringLiteral("Senza codice"));
}

TEST_P(CustomersSuppliers, ANewCustomerStartsOnTheBaseListTheBlankBankAndTheNoAgent)
{
    for (const bool agents : {false, true}) {
        SCOPED_TRACE(agents);
        // The option decides whether Clienti has the Agente reference at all, so it is set before
        // the archive is created and opened, and each pass starts from an empty archive.
        options().Use_Agenti = agents;
        startEmptyArchive();
        open();

        auto customer = newRow("Clienti");

        EXPECT_EQ(customer->ColValueStr(QStringLiteral("ListinoPredefinito.Descrizione")), QStringLiteral("< BASE >"));
        EXPECT_EQ(customer->ColValueStr(QStringLiteral("BancaDiAppoggio.Nome")), QString());
        // The blank bank's name is empty, so only this check shows that the new customer is really
        // linked to it.
        EXPECT_FALSE(customer->ReferenceEmpty(QStringLiteral("BancaDiAppoggio")));
        EXPECT_EQ(customer->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble(), 0);
        EXPECT_EQ(table(QStringLiteral("Clienti"))->IsReferenceName(QStringLiteral("Agente")), agents);
        // Read only with agents in use, since without them Agente is no reference to follow.
        if (agents) EXPECT_EQ(customer->ColValueStr(QStringLiteral("Agente.Codice")), QStringLiteral("00"));
        customer->CancelRow();
    }
}

// A customer's discount shows one decimal.
TEST_P(CustomersSuppliers, ACustomersDiscountShowsOneDecimal)
{
    open();
    auto customer = newRow("Clienti", named("Rossi"));
    // 12.26 is rounded to 12,3 and not cut to 12,2; a whole number keeps its decimal, 7,0.
    for (const auto &[discount, shown] : {std::pair{12.26, "12,3"}, std::pair{7.0, "7,0"}}) {
        customer->setColValue(QStringLiteral("PercentualeSconto"), discount);
        EXPECT_EQ(customer->FormattedColValue(QStringLiteral("PercentualeSconto")), QString::fromUtf8(shown)) << discount;
    }
    customer->CancelRow();
}

TEST_P(CustomersSuppliers, ACustomersElectronicInvoiceAddressIsAskedForOrFilledIn)
{
    struct Case {
        const char *what;
        const char *pec, *sdi, *vatNumber;
        bool asked;
        const char *storedPec, *storedSdi;
    };
    const Case cases[] = {
        {"a private person without either", "@", "0000000", "", false, "@", "0000000"},
        {"a company without either", "@", "0000000", "01234567897", true, "@", "0000000"},
        {"a certified address alone", "rossi@pec.it", "", "01234567897", false, "rossi@pec.it", "0000000"},
        {"a recipient code alone", "", "ABC1234", "01234567897", false, "@", "ABC1234"},
    };
    open();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answers->questions.clear();
        // Refilled for each case, so that replies left over or used up by one case do not change
        // the next. The yes is what lets the company without an address be saved.
        answers->answers = {true, true, true};
        // The saved customers stay in the table, so each case needs a code of its own, C1 to C4.
        const QString code = QStringLiteral("C%1").arg(++n);

        const QString refusal = save("Clienti", {{kCodice, code},
                                                 {QStringLiteral("RagioneSociale"), QString::fromUtf8(c.what)},
                                                 {QStringLiteral("PartitaIVA"), QString::fromUtf8(c.vatNumber)},
                                                 {QStringLiteral("PEC"), QString::fromUtf8(c.pec)},
                                                 {QStringLiteral("CodiceSDI"), QString::fromUtf8(c.sdi)}});

        EXPECT_EQ(refusal.toStdString(), "");
        // Only questions that mention electronic invoicing are counted; another question would not
        // disturb the result.
        EXPECT_EQ(answers->questions.filter(QStringLiteral("Fatturazione Elettronica")).size(), c.asked ? 1 : 0);
        auto stored = row(QStringLiteral("Clienti"), kCodice, code);
        EXPECT_EQ(stored->ColValueStr(QStringLiteral("PEC")), QString::fromUtf8(c.storedPec));
        EXPECT_EQ(stored->ColValueStr(QStringLiteral("CodiceSDI")), QString::fromUtf8(c.storedSdi));
    }
}

TEST_P(CustomersSuppliers, ASupplierTakesItsDescriptionAsNameAndCountsForTheListOnceMarked)
{
    open();
    // Neither code nor company name is given: the code comes from the progressive, 00001 in a
    // table without suppliers, and the name from the description.
    ASSERT_EQ(save("Fornitori", {{QStringLiteral("Descrizione"), QStringLiteral("Oleificio")},
                                 {QStringLiteral("PEC"), QStringLiteral("x@pec.it")}})
                  .toStdString(),
              "");
    auto supplier = row(QStringLiteral("Fornitori"), kCodice, QStringLiteral("00001"));
    EXPECT_EQ(supplier->ColValueStr(QStringLiteral("RagioneSociale")), QStringLiteral("Oleificio"));

    for (const bool habitual : {true, false}) {
        // Cleared at the start of each pass, so that a true below can only come from setting
        // FornitoreAbituale, which raises the flag whether it is set to true or to false.
        supplier->setColValue(QStringLiteral("ConsideraListino"), false);
        supplier->setColValue(QStringLiteral("FornitoreAbituale"), habitual);
        EXPECT_TRUE(supplier->ColValueBool(QStringLiteral("ConsideraListino"))) << habitual;
    }
    // Cleared last, with no change to FornitoreAbituale after it: the save must keep the user's
    // choice and not raise the flag again.
    supplier->setColValue(QStringLiteral("ConsideraListino"), false);
    EXPECT_EQ(qvtest::saveAsAForm(*supplier).toStdString(), "");
    EXPECT_EQ(texts(QStringLiteral("Fornitori"), QStringLiteral("ConsideraListino")), QStringList{QStringLiteral("False")});
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomersSuppliers, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
