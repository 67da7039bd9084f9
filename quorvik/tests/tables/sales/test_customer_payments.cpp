// Customer payments: the instalments a payment type gives (advance,
// withholding, intervals, end of month, balancing row), what paying,
// annulling or keeping instalments does to the amount still open, the
// customer's sales total and the cash-book movements with their "|n"
// description suffix; the questions on settling a payment and on changing
// a paid instalment; the upgrades of stored payments and cash books.

#include "PaymentsFixture.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using qvtest::day;
using qvtest::dayText;

// Adds nothing to PaymentsShop: it gives these tests a suite name of their own, which the
// instantiation at the end binds to the list of engines. Each test below therefore runs once per
// engine, and what it expects has to hold on all of them alike.
class CustomerPayments : public qvtest::PaymentsShop {};

} // namespace

// Checks the rows a payment of 1000 gets in memory, before anything is saved. Each expected row
// reads "amount/state/due date": the state is 1 on the last row, 2 on the ordinary rows before it,
// 3 on the advance and 5 on the withholding.
TEST_P(CustomerPayments, APaymentTypeSpreadsTheTotalOverItsInstalments)
{
    // One payment type and what it must give; first and later are the days before the first
    // instalment and between the following ones.
    struct Case {
        const char *name;
        int first;
        int later;
        bool monthEnd;
        int count;
        double advance;
        double withholding;
        std::vector<const char *> rows;
        const char *open;
    };
    // The last row takes the rounding: 1000 over 3 gives 333,33 twice and 333,34, so the rows add
    // up to the total again. Thirty days count as a calendar month (15 January to 15 February, not
    // 14), while 45 are counted as days: 31 March plus 45 is 15 May, a date that is not moved to
    // the month's end. An advance of 200 leaves 800 to spread, hence 400 and 400, and is dated on
    // the document's day.
    const std::vector<Case> cases = {
        {"30 giorni", 30, 30, false, 3, 0, 0, {"333,33/2/2026-02-15", "333,33/2/2026-03-15", "333,34/1/2026-04-15"}, "1000"},
        {"30 fm", 30, 30, true, 3, 0, 0, {"333,33/2/2026-02-28", "333,33/2/2026-03-31", "333,34/1/2026-04-30"}, "1000"},
        {"vista", 0, 0, false, 2, 0, 0, {"500/2/2026-01-15", "500/1/2026-02-15"}, "1000"},
        {"vista fm", 0, 0, true, 2, 0, 0, {"500/2/2026-01-31", "500/1/2026-02-28"}, "1000"},
        {"45 giorni", 45, 45, true, 2, 0, 0, {"500/2/2026-03-31", "500/1/2026-05-15"}, "1000"},
        {"acconto", 30, 30, false, 2, 200, 0, {"200/3/2026-01-15", "400/2/2026-02-15", "400/1/2026-03-15"}, "800"},
        // The withholding is to be verified, which the instalments count as paid.
        {"ritenuta", 30, 30, false, 1, 0, 200, {"200/5/2026-01-15", "800/1/2026-02-15"}, "800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const com::Variant kind = paymentType(c.name, {{"Modalità", 4},
                                                       {"Saldo", 3},
                                                       {"GiorniIntervalloIniziale", int16_t(c.first)},
                                                       {"GiorniIntervalloRate", int16_t(c.later)},
                                                       {"FineMese", c.monthEnd},
                                                       {"NumeroRate", int16_t(c.count)}});
        // Advance and withholding go in as further values of the payment, not of its type, so the
        // same type could serve payments with and without them.
        auto ds = payment(1000, c.count, kind, {{"ImportoAcconto", c.advance}, {"ImportoRitenute", c.withholding}});

        QStringList expected;
        for (const char *row : c.rows) expected << QString::fromUtf8(row);
        // The whole list is compared, so a row too many, a missing one or a different order fails
        // as well as a wrong amount or date.
        EXPECT_EQ(instalments(*ds), expected);
        // The open amount leaves out the advance and the withholding: 1000 - 200 = 800 in the last
        // two cases, although their rows still add up to 1000.
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QString::fromUtf8(c.open));
        // The payment was never saved; dropping the edit leaves no instalments behind for the next
        // case.
        ds->CancelRow();
    }
}

// Takes the advance away from a payment already stored: its row has to disappear and its amount
// has to return to the instalments, without changing how many of them there are or when they are
// due.
TEST_P(CustomerPayments, InstalmentsFollowTheAdvance)
{
    const com::Variant kind = paymentType("Tre rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    // 900 less the advance of 300 leaves 600, so the three instalments get 200 each; the advance
    // is a fourth row and does not count among the three.
    auto ds = payment(900, 3, kind, {{"ImportoAcconto", 300.0}});
    EXPECT_EQ(instalments(*ds), (QStringList{"300/3/2026-01-15", "200/2/2026-02-15", "200/2/2026-03-15", "200/1/2026-04-15"}));
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

    // Setting the amount is enough to rebuild the rows, with no save between. With no advance the
    // full 900 is spread again, 300 each, and the first due date is still 15 February.
    ds->setColValue(QStringLiteral("ImportoAcconto"), 0.0);
    EXPECT_EQ(instalments(*ds), (QStringList{"300/2/2026-02-15", "300/2/2026-03-15", "300/1/2026-04-15"}));

    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("900"));
    // The advance row was stored by the first save, so this one also has to carry its removal
    // through.
    EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
}

// Changes the number of instalments upwards, downwards and to the same value, both while the
// payment exists only in memory and after it has been stored. In each case the rows are spread
// afresh from the total and the first due date, not patched at the end.
TEST_P(CustomerPayments, ANewNumberOfInstalmentsRespreadsThemInMemoryAndStored)
{
    struct Case {
        int from;
        int to;
        std::vector<const char *> rows;
    };
    // Each total is 900: from 4 to 2 gives 450 twice, from 1 to 4 gives 225 four times. State 1
    // has to move to whichever row is now the last, as with the second row of the first case. The
    // 3 to 3 case shows that repeating the number alters nothing.
    const std::vector<Case> cases = {
        {3, 2, {"450/2/2026-02-15", "450/1/2026-03-15"}},
        {4, 2, {"450/2/2026-02-15", "450/1/2026-03-15"}},
        {4, 1, {"900/1/2026-02-15"}},
        {2, 3, {"300/2/2026-02-15", "300/2/2026-03-15", "300/1/2026-04-15"}},
        {1, 4, {"225/2/2026-02-15", "225/2/2026-03-15", "225/2/2026-04-15", "225/1/2026-05-15"}},
        {3, 3, {"300/2/2026-02-15", "300/2/2026-03-15", "300/1/2026-04-15"}},
    };
    const com::Variant kind = paymentType("A rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                     {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    // In the unsaved round the save after the change is the first one and stores rows already
    // respread; in the saved round it has to add, alter or remove rows that are stored.
    for (const bool saved : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + (saved ? " saved" : " unsaved"));
            // Refusals held ready for questions the saves may ask. The test does not check how
            // many are used, and the assignment replaces what an earlier case left over.
            answers->answers = {false, false, false};
            auto ds = payment(900, c.from, kind);
            // The payment type brings its own number of instalments.
            ds->setColValue(QStringLiteral("NumeroRate"), int16_t(c.from));
            // Makes sure the starting point is the one the case names; without it a change that
            // did nothing could pass, for example if the type's own 3 had stayed.
            ASSERT_EQ(instalments(*ds).size(), c.from);
            if (saved) ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
            ds->setColValue(QStringLiteral("NumeroRate"), int16_t(c.to));

            QStringList expected;
            for (const char *row : c.rows) expected << QString::fromUtf8(row);
            EXPECT_EQ(instalments(*ds), expected);
            EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("900"));
            // Storing must succeed after the respreading, in both rounds.
            ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

            // What was stored, read back through a fresh selection of the payment.
            auto stored = complete(QStringLiteral("PagamentiCliente"), ds->RowOIDQueryString(true));
            // An empty selection would have no instalments to compare, so the payment's presence
            // is settled first.
            ASSERT_FALSE(stored->DataEmpty());
            EXPECT_EQ(instalments(*stored), expected);
            // Removes the stored payment, so that the next case does not start beside it.
            ds->DeleteRow();
        }
    }
}

// A stored payment that has lost its start date takes the document's date
// again at the next recalculation: that start, written for the first
// instalment, is a change of the edit, so every instalment takes the due
// date it gives (900 -> 600 over 3: 200 each, 30 days apart from 15 January).
TEST_P(CustomerPayments, AStoredPaymentWithoutAStartDateIsDatedAgainFromItsDocument)
{
    const com::Variant kind = paymentType("Tre rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    auto ds = payment(900, 3, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    // Written straight to the tables, because setting these columns through the data source would
    // set off the recalculation this test is about to examine. Neither statement needs a
    // condition: the payment saved above is the one this test made.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE PagamentiCliente SET DataDecorrenzaPagamento=NULL"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliPagamentiCliente SET DataScadenza=NULL"));
    // The data source used for saving was filled before the direct writes, so the payment is
    // selected again.
    auto stored = complete(QStringLiteral("PagamentiCliente"), ds->RowOIDQueryString(true));
    // The part after the second slash is empty: the due dates are really gone before the amount is
    // touched.
    ASSERT_EQ(instalments(*stored), (QStringList{"300/2/", "300/2/", "300/1/"}));

    // The recalculation starts with this assignment; the start date and the due dates are checked
    // before any save.
    stored->setColValue(QStringLiteral("Importo"), 600.0);

    EXPECT_EQ(dayText(stored->ColValue(QStringLiteral("DataDecorrenzaPagamento"))), QStringLiteral("2026-01-15"));
    EXPECT_EQ(instalments(*stored), (QStringList{"200/2/2026-02-15", "200/2/2026-03-15", "200/1/2026-04-15"}));
    EXPECT_EQ(qvtest::saveAsAForm(*stored).toStdString(), "");
}

// Follows a payment of two instalments until it is settled: paying one lowers the open amount, a
// new total touches only what is still open, and paying the last one marks the payment as settled
// without anyone setting that flag.
TEST_P(CustomerPayments, PaidInstalmentsStayAndTheOpenAmountFollowsThem)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    auto ds = payment(1000, 2, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

    // Sorted by instalment number, so the first row is instalment 1, due 15 February.
    auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    rows->setColValue(QStringLiteral("Pagato"), true);
    // Updating the instalment's row is what the payment has to react to: 1000 - 500 = 500 is read
    // from the payment itself, which has not been saved since.
    rows->UpdateRow();
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("500"));
    EXPECT_FALSE(ds->ColValueBool(QStringLiteral("Saldato")));

    // A new total keeps the paid instalment and gives the rest to the other.
    ds->setColValue(QStringLiteral("Importo"), 1200.0);
    // The paid 500 stays as it was, and the other instalment takes 1200 - 500 = 700 rather than
    // half of the new total.
    EXPECT_EQ(instalments(*ds), (QStringList{"500/2/2026-02-15", "700/1/2026-03-15"}));
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("700"));
    ds->UpdateRow();

    // The rows are fetched again because the new total has recalculated the instalments since the
    // earlier selection; the last one is now the open 700.
    rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    rows->RowLast();
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("0"));
    EXPECT_TRUE(ds->ColValueBool(QStringLiteral("Saldato")));
}

// Walks an unpaid instalment through its life: it gets a follow-up with the same amount and due
// date, loses it when the flag is cleared, cannot be cleared while the follow-up is itself unpaid,
// and takes the tied rows along when deleted. The marker in the notes is what links the rows.
TEST_P(CustomerPayments, AnUnpaidInstalmentGetsOneFollowUpTiedByItsMarker)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    // The marker names the instalment's number and its due date as day/month/year. The blanks at
    // both ends belong to it, and the comparisons of whole notes below depend on them.
    const QString marker = QStringLiteral(" [INSOLUTO] RATA N.1, 15/02/2026 ");
    const auto notes = [](clsDataSource &payment) {
        QStringList out;
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("NumeroRata")) + QLatin1Char(':')
                       + (rows->ColValueBool(QStringLiteral("Insoluto")) ? QStringLiteral("I") : QString())
                       + (rows->ColValueBool(QStringLiteral("Pagato")) ? QStringLiteral("P") : QString()) + QLatin1Char(':')
                       + rows->ColValueStr(QStringLiteral("Note"));
        return out;
    };
    /// Sets a flag of the instalment of that number; the refusal, empty when written.
    const auto mark = [](clsDataSource &payment, int number, const char *column, bool value) {
        // EXPECT is used here because a fatal ASSERT returns without a value, which a lambda
        // returning a string does not allow.
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        EXPECT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(number)));
        const QString refusal = qvtest::refusalOf([&] {
            rows->setColValue(QString::fromUtf8(column), value);
            rows->UpdateRow();
        });
        // A refused change can leave the row being edited; the edit is dropped so that the next
        // step starts from the values kept before it.
        rows->CancelRowIfNeeded();
        return refusal;
    };

    auto ds = payment(1000, 2, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    // Clears what saving may have announced, so the single notice counted below must come from
    // marking the instalment.
    answers->notices.clear();
    ASSERT_EQ(mark(*ds, 1, "Insoluto", true).toStdString(), "");
    // The follow-up carries the amount and the due date, and both notes the marker.
    EXPECT_EQ(instalments(*ds), (QStringList{"500/2/2026-02-15", "500/1/2026-03-15", "500/2/2026-02-15"}));
    // The follow-up is number 3, after the existing instalments, although it falls due before
    // number 2. It carries neither flag, so it is still to be paid.
    EXPECT_EQ(notes(*ds), (QStringList{"1:I:" + marker, "2::", "3::" + marker}));
    ASSERT_EQ(answers->notices.size(), 1);
    EXPECT_EQ(answers->notices[0], QStringLiteral("E' stato aggiunto un nuovo dettaglio/rata relativo all'Insoluto da "
                                                  "Pagare, controllare la data di scadenza impostata (15/02/2026)\r\r")
                                       + marker);

    // No longer unpaid while the follow-up is open: the follow-up goes and the marker leaves the note.
    ASSERT_EQ(mark(*ds, 1, "Insoluto", false).toStdString(), "");
    EXPECT_EQ(notes(*ds), (QStringList{"1::", "2::"}));

    // Unpaid again, then its follow-up unpaid too: the first cannot be cleared before the second.
    ASSERT_EQ(mark(*ds, 1, "Insoluto", true).toStdString(), "");
    auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    // The follow-up is found by excluding the two original numbers, so this step does not depend
    // on which number it receives the second time.
    ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata<>1 AND NumeroRata<>2")));
    const int followUp = int(rows->ColValueNum(QStringLiteral("NumeroRata")).toLong());
    // The follow-up is now unpaid as well and becomes the earlier link of a further one; that is
    // what blocks clearing instalment 1.
    ASSERT_EQ(mark(*ds, followUp, "Insoluto", true).toStdString(), "");
    EXPECT_TRUE(mark(*ds, 1, "Insoluto", false)
                    .contains(QStringLiteral("Per annullare questo Insoluto devi prima annullare quello successivo "
                                             "relativo alla stessa rata.")));
    // The refusal has to leave the flag and the start of the note in place.
    EXPECT_TRUE(notes(*ds).first().startsWith(QStringLiteral("1:I:")));

    // Deleting the unpaid instalment takes the instalments that carry its marker.
    ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=1")));
    ASSERT_EQ(qvtest::refusalOf([&] { rows->DeleteRow(); }).toStdString(), "");
    for (const QString &n : notes(*ds)) EXPECT_FALSE(n.contains(marker)) << n.toStdString();
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
}

// Marks an unpaid instalment as paid and answers the question about completing it either way. Yes
// pays the follow-up and leaves the instalment recorded as unpaid; no makes the instalment itself
// paid and drops the follow-up.
TEST_P(CustomerPayments, AnUnpaidInstalmentPaidAgainCompletesItsFollowUpWhenAsked)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    struct Case {
        bool complete;
        const char *first;    // Insoluto/Pagato of instalment 1 afterwards
        const char *followUp; // its follow-up's Pagato, "-" when it went
        bool markerKept;
    };
    // With yes, the first instalment still reads "I" although the test set its paid flag: the
    // payment is recorded on the follow-up. With no, it reads "P", the follow-up is gone and the
    // marker has left the note.
    const Case cases[] = {{true, "I", "P", true}, {false, "P", "-", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.complete);
        auto ds = payment(1000, 2, kind);
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=1")));
        rows->setColValue(QStringLiteral("Insoluto"), true);
        rows->UpdateRow();
        const int first = int(rows->ColValueNum(QStringLiteral("NumeroRata")).toLong());

        answers->questions.clear();
        // A single answer for a single expected question; the list of questions was emptied just
        // before, so the check below sees those of this change.
        answers->answers = {c.complete};
        rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(first)));
        rows->setColValue(QStringLiteral("Pagato"), true);
        ASSERT_EQ(qvtest::refusalOf([&] { rows->UpdateRow(); }).toStdString(), "");
        // Looks for the question among those asked instead of comparing the whole list, so others
        // asked in the same step do not fail the test.
        EXPECT_TRUE(answers->questions.contains(QStringLiteral("Vuoi completare il pagamento dell' INSOLUTO ?")))
            << answers->questions.join(QStringLiteral(" | ")).toStdString();

        rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        ASSERT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(first)));
        const QString state = QString(rows->ColValueBool(QStringLiteral("Insoluto")) ? "I" : "")
                              + (rows->ColValueBool(QStringLiteral("Pagato")) ? "P" : "");
        EXPECT_EQ(state, QString::fromUtf8(c.first));
        const QString note = rows->ColValueStr(QStringLiteral("Note"));
        EXPECT_EQ(note.contains(QStringLiteral("[INSOLUTO]")), c.markerKept) << note.toStdString();
        // When completed, the note also says which row settled it: number 3, the follow-up added
        // after instalments 1 and 2.
        if (c.complete) EXPECT_TRUE(note.contains(QStringLiteral("== PAGATO == RATA N.3"))) << note.toStdString();
        const bool followUpThere = rows->FindRow(QStringLiteral("NumeroRata=3"));
        // Three outcomes are kept apart: "P" for a paid follow-up, an empty text for one still
        // open, and "-" for one that no longer exists.
        EXPECT_EQ(followUpThere ? QString(rows->ColValueBool(QStringLiteral("Pagato")) ? "P" : "") : QStringLiteral("-"),
                  QString::fromUtf8(c.followUp));
        answers->answers.clear();
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        ds->DeleteRow();
    }
}

// The customer's total follows the payment through its life: it moves as soon as the amount is
// set, even before the payment is saved, and goes back when the payment is deleted.
TEST_P(CustomerPayments, ThePaymentKeepsTheCustomersSalesTotal)
{
    const com::Variant kind = paymentType("Contanti 2", {{"Saldo", 1}, {"Modalità", 1}, {"NumeroRate", int16_t(1)}});
    // Reads the customer anew at each call, so the value seen is the one kept in the archive and
    // not a copy loaded earlier.
    const auto sold = [&] { return row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"))
                                ->ColValueStr(QStringLiteral("TotaleVenduto")); };
    answers->answers = {false};
    auto ds = payment(120, 1, kind);
    EXPECT_EQ(sold(), QStringLiteral("120"));
    ds->setColValue(QStringLiteral("Importo"), 150.0);
    // The old amount is taken back before the new one counts: 120 then 150 gives 150, not 270.
    EXPECT_EQ(sold(), QStringLiteral("150"));
    // A payment settled at once may be asked about on saving; the answer is supplied again so that
    // this save does not depend on what is left from before.
    answers->answers = {false};
    ds->UpdateRow();

    ds->DeleteRow();
    // Deleting takes back the 150 last counted, not the 120 first entered.
    EXPECT_EQ(sold(), QStringLiteral("0"));
}

// Pays the same document three times on one day, so the three movements want the same description.
// The second gets "|1", and the third is refused as a whole.
TEST_P(CustomerPayments, APaymentPostsToTheCashBookAndAClashTakesTheNextSuffixOnce)
{
    const com::Variant kind = paymentType("Contanti 3", {{"Saldo", 1}, {"Modalità", 1}, {"NumeroRate", int16_t(1)}});
    // Returns the refusal, empty when stored. The amounts 50, 51 and 52 tell the payments apart
    // while the document and the day stay equal; a refused payment has its edit dropped.
    const auto pay = [&](double amount) {
        answers->answers = {false};
        auto ds = payment(amount, 1, kind);
        const QString refusal = qvtest::saveAsAForm(*ds);
        ds->CancelRowIfNeeded();
        return refusal;
    };
    ASSERT_EQ(pay(50).toStdString(), "");
    ASSERT_EQ(pay(51).toStdString(), "");
    // One suffix is tried, no more: a third equal movement of the day is refused.
    EXPECT_TRUE(pay(52).contains(QStringLiteral("Errore di chiavi duplicate")));

    // Sorted by amount, so the first description belongs to the 50 and the second to the 51.
    const QStringList descriptions = texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione"),
                                           QStringLiteral("ImportoMovimento"), QStringLiteral("Ambito=1"));
    ASSERT_EQ(descriptions.size(), 2);
    EXPECT_TRUE(descriptions[0].startsWith(QStringLiteral("FATTURA  15 DEL "))) << descriptions[0].toStdString();
    EXPECT_EQ(descriptions[1], descriptions[0] + QStringLiteral("|1"));
    // The movement's own amount is positive, while this column holds it with a sign: a customer
    // payment of 50 gives -50.
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("ImportoDareAvere"), QStringLiteral("ImportoMovimento")),
              (QStringList{"-50", "-51"}));
    // The refused 52 has left no payment behind either: payment and movement are stored together
    // or not at all.
    EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("Importo"), QStringLiteral("Importo")),
              (QStringList{"50", "51"}));
}

// A paid instalment of an earlier day is changed only on the user's word;
// a refusal leaves the payment's open amount where it was.
TEST_P(CustomerPayments, APaidInstalmentOfAnEarlierDayChangesOnlyOnTheUsersWord)
{
    const com::Variant kind = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    auto ds = payment(1000, 2, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    const com::Variant oid = ds->RowOID();
    // Selects the payment again and hands it back with its instalments, since both are needed: the
    // instalment is updated first, then the payment that holds the open amount.
    const auto firstInstalment = [&] {
        auto payments = complete(QStringLiteral("PagamentiCliente"), QStringLiteral("OID=") + oid.toString());
        auto rows = payments->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        EXPECT_TRUE(rows->RowFirst());
        return std::make_pair(payments, rows);
    };
    const QString paidQuestion = QStringLiteral("Confermi la modifica di questo dettaglio già Pagato ?");
    // Reads the stored open amount, so a change still being edited does not show here.
    const auto open = [&] {
        return texts(QStringLiteral("PagamentiCliente"), QStringLiteral("ImportoDaPagare")).join(QLatin1Char(','));
    };

    auto [p, rows] = firstInstalment();
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    p->UpdateRow();
    ASSERT_EQ(open(), QStringLiteral("500"));
    // Paid today: changed again without a question.
    answers->questions.clear();
    // Taken back and set again in one edit on the day of payment: neither change asks, and the
    // open amount ends where it began.
    rows->setColValue(QStringLiteral("Pagato"), false);
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    p->UpdateRow();
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(open(), QStringLiteral("500"));

    // A month later: refused, the instalment stays paid; confirmed, it opens
    // again; after another change of the same edit, nothing is asked.
    quorvik::clock::fix(QDateTime(QDate(2026, 2, 20), QTime(9, 0)));
    {
        auto [later, instalment] = firstInstalment();
        answers->questions.clear();
        // The note is the edit's first change, and the question belongs to that first change; the
        // paid flag can then be cleared unasked.
        instalment->setColValue(QStringLiteral("Note"), QStringLiteral("rivista"));
        instalment->setColValue(QStringLiteral("Pagato"), false);
        EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(instalment->ColValueBool(QStringLiteral("Pagato")));
        // The edit is given up, instalment before payment, so the stored 500 is still there for
        // the two rounds that follow.
        instalment->CancelRow();
        later->CancelRow();
        ASSERT_EQ(open(), QStringLiteral("500"));
    }
    // The refusal comes first because it changes nothing stored; the confirmed round opens the
    // instalment and would leave no paid one to ask about.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        auto [later, instalment] = firstInstalment();
        answers->questions.clear();
        answers->answers = {yes};
        // The question comes when the flag is set, not on saving, so the refusal is caught around
        // the assignment alone.
        const QString refusal = qvtest::refusalOf([&] { instalment->setColValue(QStringLiteral("Pagato"), false); });
        EXPECT_EQ(answers->questions, QStringList{paidQuestion});
        EXPECT_EQ(refusal.isEmpty(), yes) << refusal.toStdString();
        EXPECT_EQ(instalment->ColValueBool(QStringLiteral("Pagato")), !yes);
        if (yes) {
            instalment->UpdateRow();
            later->UpdateRow();
        } else {
            // The payment took the instalment out of its open amount as the
            // change began: the refusal puts it back.
            EXPECT_EQ(later->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("500"));
        }
        // Confirmed, the instalment's 500 joins the 500 already open and gives 1000; refused, the
        // stored 500 remains.
        EXPECT_EQ(open(), yes ? QStringLiteral("1000") : QStringLiteral("500"));
    }
}

// A payment settled at once is asked about once, on saving; a payment in
// instalments is not. Settling closes the open instalments, asking first
// when there are more than one.
TEST_P(CustomerPayments, SettlingAPaymentAsksWhenItCanAndClosesItsOpenInstalments)
{
    const QString settled = QStringLiteral("Il pagamento è stato saldato ?");
    const com::Variant twoRates = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                           {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    // Finds a payment type the archive already holds by its description; the type in two
    // instalments is made above.
    const auto kindOf = [&](const char *name) {
        return row(QStringLiteral("TipiPagamento"), QStringLiteral("Descrizione"), QString::fromUtf8(name))->RowOID();
    };
    struct Case {
        const char *kind;
        int instalments;
        std::deque<bool> answers;
        bool asked;
        bool settled;
    };
    const Case cases[] = {
        {"CONTANTI", 1, {true}, true, true},
        {"CONTANTI", 1, {false}, true, false},
        {"ALTRO", 1, {true}, true, true},
        {"Due rate", 2, {}, false, false},
    };
    // Rises by one per case and doubles as the document number: 101 to 104.
    double amount = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind + std::to_string(c.asked));
        // Each its own document: the cash book takes one movement per document and day.
        amount += 1;
        const QString document = QString::number(amount);
        // The name is compared as a std::string, since comparing two char pointers would compare
        // addresses and not text.
        auto ds = payment(amount, c.instalments, c.kind == std::string("Due rate") ? twoRates : kindOf(c.kind),
                          {{"Documento", document}});
        answers->questions.clear();
        answers->answers = c.answers;
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        EXPECT_EQ(answers->questions, c.asked ? QStringList{settled} : QStringList{});
        // A settled payment has nothing open; otherwise the full amount is still due, whether it
        // was asked about or not.
        EXPECT_DOUBLE_EQ(ds->ColValueNum(QStringLiteral("ImportoDaPagare")).toDouble(), c.settled ? 0 : amount);
        EXPECT_EQ(ds->ColValueBool(QStringLiteral("Saldato")), c.settled);
    }

    // Two open instalments: settling asks; no keeps both open, yes pays both.
    const QString force = QStringLiteral("Per saldare l'operazione è necessario forzare la chiusura dei dettagli di "
                                         "pagamento...\r\rProseguire ?");
    auto ds = payment(1000, 2, twoRates);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    const auto paid = [&] {
        QStringList out;
        auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << (rows->ColValueBool(QStringLiteral("Pagato")) ? QStringLiteral("paid") : QStringLiteral("open"));
        return out;
    };
    // Both rounds use the same payment. The no has to leave it entirely open, or the yes would not
    // find two open instalments and the question would not come again.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        answers->questions.clear();
        answers->answers = {yes};
        // Setting the flag asks at once. On a no the flag itself stays false and the open amount
        // stays at 1000.
        const QString refusal = qvtest::refusalOf([&] { ds->setColValue(QStringLiteral("Saldato"), true); });
        EXPECT_EQ(answers->questions, QStringList{force});
        EXPECT_EQ(refusal.isEmpty(), yes) << refusal.toStdString();
        EXPECT_EQ(ds->ColValueBool(QStringLiteral("Saldato")), yes);
        EXPECT_EQ(paid(), yes ? QStringList({"paid", "paid"}) : QStringList({"open", "open"}));
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("ImportoDaPagare")), yes ? QStringLiteral("0") : QStringLiteral("1000"));
    }
    ds->UpdateRow();

    // One open instalment closes without a question.
    auto one = payment(300, 2, twoRates);
    ASSERT_EQ(qvtest::saveAsAForm(*one).toStdString(), "");
    auto rows = one->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    // Paying the first of two leaves one open, which is the condition for settling without a
    // question.
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    answers->questions.clear();
    one->setColValue(QStringLiteral("Saldato"), true);
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(one->ColValueStr(QStringLiteral("ImportoDaPagare")), QStringLiteral("0"));
    one->UpdateRow();
}

// Instalments belong to their payment; they are numbered within the year
// of their entry across payments, and their dates follow paying.
TEST_P(CustomerPayments, InstalmentsAreMadeInsideAPaymentNumberedByYearAndDatedWhenPaid)
{
    // An instalment started from its own table, with an empty selection and no payment around it,
    // must be refused as soon as the new row is made.
    const QString outside = qvtest::refusalOf([&] {
        auto ds = complete(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("1=0"));
        ds->NewRow();
    });
    EXPECT_TRUE(outside.contains(QStringLiteral("Il dettaglio può essere creato solo all'interno del Pagamento")))
        << outside.toStdString();

    const com::Variant twoRates = paymentType("Due rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                           {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(2)}});
    ASSERT_EQ(qvtest::saveAsAForm(*payment(100, 2, twoRates)).toStdString(), "");
    ASSERT_EQ(qvtest::saveAsAForm(*payment(200, 2, twoRates)).toStdString(), "");
    // Moves the clock into the next year before the third payment, so that its instalments start a
    // new numbering.
    quorvik::clock::fix(QDateTime(QDate(2027, 1, 10), QTime(9, 0)));
    auto next = payment(300, 2, twoRates);
    ASSERT_EQ(qvtest::saveAsAForm(*next).toStdString(), "");
    // Sorted by OID: the two payments of 2026 share one run from 1 to 4, and the one entered in
    // 2027 starts again at 1.
    EXPECT_EQ(texts(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("Numero"), QStringLiteral("OID")),
              QStringList({"1", "2", "3", "4", "1", "2"}));

    // Paid now; unpaid again: no operation date.
    auto rows = next->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    // The operation date follows the flag at once, before any save: the fixed clock's day when
    // paid, empty when the flag is cleared.
    rows->setColValue(QStringLiteral("Pagato"), true);
    EXPECT_EQ(dayText(rows->ColValue(QStringLiteral("DataOperazione"))), QStringLiteral("2027-01-10"));
    rows->setColValue(QStringLiteral("Pagato"), false);
    EXPECT_TRUE(rows->ColValue(QStringLiteral("DataOperazione")).isNullish());
    // To be verified: paid on its due date.
    rows->setColValue(QStringLiteral("DaVerificare"), true);
    EXPECT_TRUE(rows->ColValueBool(QStringLiteral("Pagato")));
    EXPECT_EQ(dayText(rows->ColValue(QStringLiteral("DataOperazione"))), dayText(rows->ColValue(QStringLiteral("DataScadenza"))));
    rows->UpdateRow();
    next->UpdateRow();
}

// An archive whose payments predate the kept open amount gets it, and the
// number of instalments, worked out again from what is stored.
TEST_P(CustomerPayments, AnUpgradeWorksOutTheOpenAmountAndTheInstalmentsOfStoredPayments)
{
    const com::Variant kind = paymentType("Tre rate", {{"Modalità", 4}, {"Saldo", 3}, {"GiorniIntervalloIniziale", int16_t(30)},
                                                       {"GiorniIntervalloRate", int16_t(30)}, {"NumeroRate", int16_t(3)}});
    auto ds = payment(900, 3, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
    auto rows = ds->GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    ASSERT_TRUE(rows->RowFirst());
    rows->setColValue(QStringLiteral("Pagato"), true);
    rows->UpdateRow();
    ds->UpdateRow();
    // One of three instalments of 300 is paid, so 600 is open; this is the value the upgrade has
    // to find again from the rows.
    ASSERT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("ImportoDaPagare")), QStringList{"600"});

    struct Case {
        double from;
        const char *open, *instalments;
    };
    // A stored version of 2.1 has both values worked out again; from 2.2 on they are left as they
    // are, so the false 1 and 7 survive.
    const Case cases[] = {{2.1, "600", "3"}, {2.2, "1", "7"}, {3.0, "1", "7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // Puts in values that cannot be right for this payment, so that a recalculation shows. It
        // is repeated for each case, because the one before may have corrected them.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE PagamentiCliente SET ImportoDaPagare=1, NumeroRate=7"));
        reopenWithStoredVersion(QStringLiteral("PagamentiCliente"), c.from);
        EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("ImportoDaPagare")),
                  QStringList{QString::fromUtf8(c.open)});
        EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("NumeroRate")),
                  QStringList{QString::fromUtf8(c.instalments)});
        // The upgrade derives the two totals from the instalments and must not alter the
        // instalments themselves.
        EXPECT_EQ(texts(QStringLiteral("DettagliPagamentiCliente"), QStringLiteral("Importo")),
                  QStringList({"300", "300", "300"}));
    }
}

// The movements of an older cash book: those a payment owns open an item,
// and from 3.3 the movements take the notes of the customer payment they
// belong to. (The scope an old version left empty, which a movement of
// nobody's gets, cannot be stored under today's structure.)
TEST_P(CustomerPayments, AnOlderCashBookGetsTheScopeAndTheNotesOfItsOwners)
{
    const com::Variant kind = paymentType("Contanti 3", {{"Saldo", 1}, {"Modalità", 1}, {"NumeroRate", int16_t(1)}});
    answers->answers = {false};
    auto pay = payment(50, 1, kind);
    ASSERT_EQ(qvtest::saveAsAForm(*pay).toStdString(), "");
    const QStringList posted = texts(QStringLiteral("PrimaNota"), QStringLiteral("OID"));
    ASSERT_EQ(posted.size(), 1);
    // A movement entered by hand, which no payment owns: it serves as the contrast in each case
    // below.
    const auto movement = [&](const char *description) {
        return add("PrimaNota", {{"Descrizione", description},
                                 {"DataMovimento", day(2026, 1, 14)},
                                 {"Tipo", 1},
                                 {"ImportoMovimento", 20.0}})
            .toString();
    };
    const QString byHand = movement("Versamento");
    // The note is written to the payment after its movement was posted, past the data source, so
    // the movement can get it from the upgrade alone.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE PagamentiCliente SET Note='Pagamento alla consegna'"));

    // "scope/notes" of the payment's and the hand-made movement.
    const auto states = [&] {
        QStringList out;
        for (const QString &oid : {posted[0], byHand}) {
            auto ds = rows(QStringLiteral("PrimaNota"), QStringLiteral("OID=") + oid);
            EXPECT_TRUE(ds->RowFirst());
            // A missing scope is shown as "null", so it cannot be mistaken for a scope of 0.
            const com::Variant scope = ds->ColValue(QStringLiteral("Ambito"));
            out << (scope.isNullish() ? QStringLiteral("null") : scope.toString()) + QLatin1Char('/')
                       + ds->ColValueStr(QStringLiteral("Note"));
        }
        return out;
    };
    struct Case {
        double from;
        QStringList after;
    };
    // From 3.3 the payment's movement gets both its scope and the note, from 3.4 the scope alone,
    // and from 3.5 nothing. The movement made by hand reads "0/" throughout.
    const Case cases[] = {
        {3.3, {"1/Pagamento alla consegna", "0/"}},
        {3.4, {"1/", "0/"}},
        {3.5, {"0/", "0/"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // Clears both columns before each reopening, so that what is read afterwards was written
        // by that upgrade and not left from the previous case.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE PrimaNota SET Ambito=0, Note=''"));
        reopenWithStoredVersion(QStringLiteral("PrimaNota"), c.from);
        EXPECT_EQ(states(), c.after);
    }
}

// Runs the suite for each engine in kEngines; engineName supplies the suffix that tells the runs
// apart in the test names.
INSTANTIATE_TEST_SUITE_P(Engines, CustomerPayments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

