// The instalments of a customer payment beyond their states: the reason
// asked for a cancellation, the cash-book movements following an
// instalment's amount and dates, and the note of an unpaid instalment kept
// from the user.

#include "PaymentsFixture.h"

#include <deque>
#include <string>

namespace {

using qvtest::day;
using qvtest::dayText;

class CustomerInstalments : public qvtest::PaymentsShop {
protected:
    /// A stored payment of 1,000 in two instalments of 500 (due 15 February
    /// and 15 March), paid by POS.
    std::shared_ptr<clsDataSource> storedPayment(const QString &document = QStringLiteral("15"))
    {
        if (twoRates.isEmpty())
            twoRates = paymentType("Due rate", {{"Modalità", 4},
                                                {"Saldo", 3},
                                                {"GiorniIntervalloIniziale", int16_t(30)},
                                                {"GiorniIntervalloRate", int16_t(30)},
                                                {"NumeroRate", int16_t(2)}});
        auto ds = payment(1000, 2, twoRates, {{"Documento", document}});
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        return ds;
    }
    /// The payment's instalment of that number.
    static std::shared_ptr<clsDataSource> instalment(clsDataSource &payment, int number)
    {
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        EXPECT_TRUE(rows->FindRow(QStringLiteral("NumeroRata=") + QString::number(number)));
        return rows;
    }
    /// The stored value of the instalment's column.
    QString stored(const com::Variant &oid, const char *column)
    {
        return texts(QStringLiteral("DettagliPagamentiCliente"), QString::fromUtf8(column), QStringLiteral("OID"),
                     QStringLiteral("OID=") + oid.toString())
            .join(QLatin1Char(','));
    }
    com::Variant twoRates;
};

const QString kReasonQuestion =
    QStringLiteral("L'annullamento di un pagamento/rata prevede l'impostazione di una motivazione nel campo 'Note', "
                   "specificare una breve descrizione oppure un riferimento con l'eventuale nota di credito...\r\r"
                   "Confermare comunque ?");

} // namespace

// A cancelled instalment wants its reason in the note: without one the user
// is asked, and a no keeps the cancellation from being stored. A cancelled
// instalment stays cancelled when it is posted, and keeps its movement.
TEST_P(CustomerInstalments, CancellingWithoutAReasonAsksAndANoKeepsItUnsaved)
{
    enum Then { Stored, GivesAReason, GivesUp };
    struct Case {
        const char *note;
        std::deque<bool> answers;
        bool asked;
        Then then;
    };
    const Case cases[] = {
        {"", {false}, true, GivesAReason},
        {"   ", {false}, true, GivesAReason},
        {"", {false}, true, GivesUp},
        {"", {true}, true, Stored},
        {"Nota di credito n. 4", {}, false, Stored},
    };
    int document = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("note '") + c.note + "', answer " + (c.answers.empty() ? "-" : c.answers[0] ? "yes" : "no")
                     + ", then " + std::to_string(c.then));
        auto ds = storedPayment(QString::number(++document));
        auto rows = instalment(*ds, 1);
        const com::Variant oid = rows->RowOID();
        const qsizetype movements = texts(QStringLiteral("PrimaNota"), QStringLiteral("OID")).size();
        rows->setColValue(QStringLiteral("Note"), QString::fromUtf8(c.note));
        rows->setColValue(QStringLiteral("Annullato"), true);
        answers->questions.clear();
        answers->answers = c.answers;
        const QString refusal = qvtest::saveAsAForm(*rows);
        EXPECT_EQ(answers->questions, c.asked ? QStringList{kReasonQuestion} : QStringList{});
        EXPECT_EQ(refusal.isEmpty(), c.then == Stored) << refusal.toStdString();
        if (c.asked) EXPECT_EQ(rows->RemarkableFieldName(), QStringLiteral("Note"));
        QString note = QString::fromUtf8(c.note);
        if (c.then == GivesAReason) {
            // Still being edited: the user gives the reason and saves.
            EXPECT_TRUE(rows->RowEditing());
            note = QStringLiteral("Reso merce");
            rows->setColValue(QStringLiteral("Note"), note);
            EXPECT_EQ(qvtest::saveAsAForm(*rows).toStdString(), "");
        } else if (c.then == GivesUp) {
            rows->CancelRow();
        }
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        const bool cancelled = c.then != GivesUp;
        EXPECT_EQ(stored(oid, "Annullato"), cancelled ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_EQ(stored(oid, "Pagato"), QStringLiteral("False"));
        EXPECT_EQ(stored(oid, "Note"), cancelled ? note : QString());
        EXPECT_EQ(stored(oid, "OID_Movimento").isEmpty(), !cancelled);
        EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("OID")).size(), movements + (cancelled ? 1 : 0));
    }
}

// The movements of a posted instalment follow its amount, always as a
// positive sum, and its operation date, or its due date while it has none;
// an unpaid instalment's reversal follows the same way.
TEST_P(CustomerInstalments, TheMovementsOfAnInstalmentFollowItsAmountAndDates)
{
    auto ds = storedPayment();
    auto rows = instalment(*ds, 1);
    const com::Variant oid = rows->RowOID();
    rows->setColValue(QStringLiteral("Pagato"), true);
    ASSERT_EQ(qvtest::saveAsAForm(*rows).toStdString(), "");
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

    /// "amount@date" of the payment movement and of the reversal, "-" when none.
    const auto movements = [&] {
        QStringList out;
        for (const char *column : {"OID_Movimento", "OID_MovimentoInsoluto"}) {
            const QString movement = stored(oid, column);
            if (movement.isEmpty()) {
                out << QStringLiteral("-");
                continue;
            }
            auto m = complete(QStringLiteral("PrimaNota"), QStringLiteral("OID=") + movement);
            EXPECT_TRUE(m->RowFirst());
            out << m->ColValueStr(QStringLiteral("ImportoMovimento")) + QLatin1Char('@')
                       + dayText(m->ColValue(QStringLiteral("DataMovimento")));
        }
        return out.join(QLatin1Char(' '));
    };
    ASSERT_EQ(movements(), QStringLiteral("500@2026-01-15 -"));

    struct Step {
        const char *column;
        com::Variant value;
        const char *after;
    };
    const Step steps[] = {
        {"Importo", com::Variant(450.0), "450@2026-01-15 -"},
        {"Importo", com::Variant(-450.0), "450@2026-01-15 -"},
        {"DataOperazione", com::Variant(day(2026, 1, 20)), "450@2026-01-20 -"},
        {"DataScadenza", com::Variant(day(2026, 3, 1)), "450@2026-01-20 -"},
        {"Insoluto", com::Variant(true), "450@2026-01-20 450@2026-01-20"},
        {"Importo", com::Variant(400.0), "400@2026-01-20 400@2026-01-20"},
        {"DataOperazione", com::Variant(day(2026, 1, 22)), "400@2026-01-22 400@2026-01-22"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.column) + " " + step.value.toString().toStdString());
        rows = instalment(*ds, 1);
        rows->setColValue(QString::fromUtf8(step.column), step.value);
        ASSERT_EQ(qvtest::saveAsAForm(*rows).toStdString(), "");
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        EXPECT_EQ(movements(), QString::fromUtf8(step.after));
    }
}

// The note of an unpaid instalment carries the marker that ties it to its
// follow-up: the user cannot change it, while the follow-up's and any
// other instalment's note stay the user's.
TEST_P(CustomerInstalments, TheNoteOfAnUnpaidInstalmentIsKeptFromTheUser)
{
    auto ds = storedPayment();
    auto rows = instalment(*ds, 1);
    rows->setColValue(QStringLiteral("Insoluto"), true);
    ASSERT_EQ(qvtest::saveAsAForm(*rows).toStdString(), "");
    ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");

    const QString locked = QStringLiteral("Non puoi modificare le Note dei dettagli relativi a Insoluti.");
    struct Case {
        int number; // 1: unpaid, 2: another instalment, 3: the follow-up
        bool refused;
    };
    for (const Case &c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.number);
        rows = instalment(*ds, c.number);
        const com::Variant oid = rows->RowOID();
        const QString before = rows->ColValueStr(QStringLiteral("Note"));
        const QString refusal = qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("Note"), before + QStringLiteral("telefonato")); });
        EXPECT_EQ(refusal.contains(locked), c.refused) << refusal.toStdString();
        EXPECT_EQ(rows->ColValueStr(QStringLiteral("Note")), c.refused ? before : before + QStringLiteral("telefonato"));
        ASSERT_EQ(qvtest::saveAsAForm(*rows).toStdString(), "");
        ASSERT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        EXPECT_EQ(stored(oid, "Note"), rows->ColValueStr(QStringLiteral("Note")));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerInstalments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
