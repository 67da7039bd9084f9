// Reminders and reminder rules: the defaults of new rows, the table, date
// column and markers a rule may name, and the bounds of its notice.

#include "quorvik/services/Clock.h"

#include "com/TextValues.h"

#include <QDateTime>

#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;
using qvtest::refusalOf;

namespace {

// The tests of reminders and of the rules that produce them. SetUp() leaves a new, unsaved rule
// open, and most tests work on that one row: set() writes a column and hands back the refusal,
// empty when the value was accepted. A rule's columns depend on one another, since the date column
// and the message are refused until a table is named, so the order of the calls matters
// throughout.
class Reminders : public ProgramTables {
protected:
    // The archive has to be open before the rule's data source can be asked for, and the base
    // class must have prepared it before that.
    void SetUp() override
    {
        ProgramTables::SetUp();
        open();
        rule = rows(QStringLiteral("ImpostazioniPromemoria"));
        rule->NewRow();
    }
    // The rule is let go before the base class takes down what it was opened on. The clock is
    // released here too, because a time fixed by one test would otherwise still hold in the next,
    // even when the test ended early.
    void TearDown() override
    {
        rule.reset();
        quorvik::clock::release();
        ProgramTables::TearDown();
    }
    /// The refusal of the change: the rule's own text, without the library's
    /// account of the change it abandoned.
    QString set(const char *column, const com::Variant &value)
    {
        // Takes the part after the marker {OnUpdateField} and before the first double carriage
        // return. A refusal "... {OnUpdateField} Tabella 'Nessuna' inesistente" followed by two
        // returns and more text gives just the middle sentence. Without the marker the text comes
        // back whole, which covers both an accepted change, an empty text, and an error of another
        // origin.
        const QString refusal = refusalOf([&] { rule->setColValue(QString::fromUtf8(column), value); });
        const QString rules = QStringLiteral("{OnUpdateField} ");
        const qsizetype at = refusal.indexOf(rules);
        if (at < 0) return refusal;
        return refusal.mid(at + rules.size()).section(QStringLiteral("\r\r"), 0, 0);
    }

    // The rule in editing, shared by the test body and set(). A test that saves it has to start a
    // new row before the next case.
    std::shared_ptr<clsDataSource> rule;
};

} // namespace

// Checks the presets of a new reminder and then that it can be saved without an origin, once its
// text and next notice are given.
TEST_P(Reminders, ANewReminderIsOpenStampedNowWithoutOrigin)
{
    // The clock is fixed before the row is created, because the reference date is stamped at that
    // moment.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)));
    auto reminder = rows(QStringLiteral("Promemoria"));

    reminder->NewRow();

    EXPECT_FALSE(reminder->ColValueBool(QStringLiteral("Chiuso")));
    // The expected time goes through the same conversion to text as the stored one, so the test
    // does not depend on how dates are written.
    EXPECT_EQ(reminder->ColValueDateTime(QStringLiteral("DataRiferimento")).toString(),
              com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)))).toString());
    for (const char *column : {"IDElementoOrigine", "NomeTabellaOrigine", "NomeCampoDataOrigine"}) {
        // The origin columns must hold an empty string and not null, which their text alone could
        // not tell.
        EXPECT_TRUE(reminder->ColValue(QString::fromUtf8(column)).isString()) << column;
        EXPECT_EQ(reminder->ColValueStr(QString::fromUtf8(column)), QString()) << column;
    }
    reminder->setColValue(QStringLiteral("TestoPromemoria"), QStringLiteral("Richiamare il cliente"));
    reminder->setColValue(QStringLiteral("DataProssimaNotifica"), com::fromQDateTime(QDateTime(QDate(2026, 3, 20), QTime(9, 0))));
    EXPECT_EQ(refusalOf([&] { reminder->UpdateRow(); }).toStdString(), "");
    EXPECT_EQ(texts(QStringLiteral("Promemoria"), QStringLiteral("TestoPromemoria")),
              QStringList{QStringLiteral("Richiamare il cliente")});
}

// Tries the column without a table first, then a table that does not exist, then pairs of table
// and column on the same row.
TEST_P(Reminders, ARuleNamesATableOfTheArchiveAndOneOfItsDateColumns)
{
    EXPECT_EQ(rule->ColValueNum(QStringLiteral("Ricorrenza")).toLong(), 0);
    // This has to come before a table is accepted, since the refusal depends on the table still
    // being empty.
    EXPECT_EQ(set("NomeCampoData", "Data").toStdString(), "Inserire prima il nome della tabella");
    EXPECT_EQ(set("NomeTabella", "Nessuna").toStdString(), "Tabella 'Nessuna' inesistente");

    struct Case {
        const char *table;
        const char *column;
        const char *refusal;
    };
    // Both kinds of date pass, a column of another type is refused by its type and an unknown one
    // by its name. The last two refusals differ, so the rule must look for the column before it
    // judges the type.
    const Case cases[] = {
        {"Vendite", "Data", ""},                  // a date
        {"Articoli", "DataInserimento", ""},      // a date and time
        {"Articoli", "Descrizione", "Il campo 'Descrizione' non è di tipo Data o Data/ora"},
        {"Articoli", "Scadenza", "Campo 'Scadenza' inesistente nella tabella Articoli"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        ASSERT_EQ(set("NomeTabella", c.table).toStdString(), "");
        EXPECT_EQ(set("NomeCampoData", c.column).toStdString(), c.refusal);
    }
}

// The date of the last check belongs to one table and one date column. It must be emptied when
// either changes and kept when the same value is written again.
TEST_P(Reminders, ChangingTheTableOrDateColumnMakesTheChecksStartAfresh)
{
    struct Case {
        const char *column;
        const char *value;
        bool cleared;
    };
    // The first two cases write what the row already holds, Articoli and DataInserimento, and keep
    // the date. The other two write a different column or table and clear it.
    const Case cases[] = {
        {"NomeTabella", "Articoli", false},
        {"NomeCampoData", "DataInserimento", false},
        {"NomeCampoData", "DataModifica", true},
        {"NomeTabella", "Vendite", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value);
        // Each case goes back to the same starting point, table first, since the column is checked
        // against the table. The date of the last check is written last, because the two
        // assignments before it may clear it.
        ASSERT_EQ(set("NomeTabella", "Articoli").toStdString(), "");
        ASSERT_EQ(set("NomeCampoData", "DataInserimento").toStdString(), "");
        rule->setColValue(QStringLiteral("DataUltimoControllo"), com::fromQDateTime(QDateTime(QDate(2026, 5, 1), QTime(8, 0))));

        ASSERT_EQ(set(c.column, c.value).toStdString(), "");

        EXPECT_EQ(rule->ColValue(QStringLiteral("DataUltimoControllo")).isNullish(), c.cleared);
    }
}

// A message with a bad marker is not simply refused: the user is asked and may keep it. Each text
// is therefore tried with both answers.
TEST_P(Reminders, EveryMarkerOfTheNoticeNamesAColumnOfTheRulesTable)
{
    const QString malformed = QStringLiteral("Messaggio non corretto.\rPer inserire il nome di un campo della tabella "
                                             "usare la specifica <%NomeCampo%> ");
    struct Case {
        const char *text;
        QStringList questions;
    };
    // Text without markers is fine. A marker left open and a closing sign before its opening both
    // count as malformed. In the last text neither Prezzo nor Altro exists, yet one question is
    // expected, about the first.
    const Case cases[] = {
        {"Vendita <%Numero%> del <%Data%>", {}},
        {"Nessun marcatore", {}},
        {"Vendita <%Numero", {malformed}},
        {"Vendita %> <%Numero%>", {malformed}},
        {"<%Prezzo%> poi <%Altro%> e <%Numero%>",
         {QStringLiteral("Campo 'Prezzo' inesistente nella tabella Vendite")}},
    };
    // Markers name columns of the rule's table, so a message is refused until the table is known,
    // even one as simple as <%Numero%>.
    ASSERT_EQ(set("MessaggioDiNotifica", "<%Numero%>").toStdString(), "Inserire prima il nome della tabella");
    ASSERT_EQ(set("NomeTabella", "Vendite").toStdString(), "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool keep : {false, true}) {
            // A refused text gives way to the one before, which the rules see again.
            ASSERT_EQ(set("MessaggioDiNotifica", "Vendita <%Numero%>").toStdString(), "");
            // Cleared after the good text is written, so the list holds the questions of the
            // tested text alone.
            answers->questions.clear();
            answers->answers = {keep};

            const QString refusal = set("MessaggioDiNotifica", c.text);

            // The questions are the same for either answer; what differs is whether the text
            // stays.
            EXPECT_EQ(answers->questions, c.questions);
            // A refusal is due when there was a question and the answer was no. For the unclosed
            // "Vendita <%Numero", "no" brings the text of the cancelled operation, and "yes" keeps
            // the message exactly as typed.
            const bool refused = !c.questions.isEmpty() && !keep;
            EXPECT_EQ(!refusal.isEmpty(), refused) << refusal.toStdString();
            if (refused) EXPECT_TRUE(refusal.contains(QStringLiteral("Operazione annullata"))) << refusal.toStdString();
            else EXPECT_EQ(rule->ColValueStr(QStringLiteral("MessaggioDiNotifica")), QString::fromUtf8(c.text));
        }
    }
}

// Values out of bounds are corrected with a notice and not refused, so the save succeeds in each
// case and the stored numbers show the correction.
TEST_P(Reminders, TheNoticeLastsAtLeastAMinuteAndAtMostThirtyDays)
{
    struct Case {
        int days, hours, minutes;
        int keptDays, keptMinutes;
        const char *notice;
    };
    // The minimum concerns the total: 0/0/0 becomes one minute, but two hours with 0 minutes stay
    // as they are. At the upper end 30 days pass without a notice, while 45 are brought back to
    // 30.
    const Case cases[] = {
        {0, 0, 0, 0, 1, "I minuti di preavviso TOTALI non possono essere inferiori a 1"},
        {0, 2, 0, 0, 0, nullptr},
        {0, 0, 5, 0, 5, nullptr},
        {30, 0, 0, 30, 0, nullptr},
        {45, 0, 0, 30, 0, "I giorni di preavviso non possono essere maggiori di 30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << "/" << c.hours << "/" << c.minutes);
        // Drops the row left by SetUp() the first time round; after a save there may be nothing
        // left to cancel.
        rule->CancelRowIfNeeded();
        rule->NewRow();
        // The table comes first in the list because the other two columns are refused without it.
        for (const auto &[column, value] : {std::pair{"NomeTabella", com::Variant("Vendite")},
                                            {"NomeCampoData", com::Variant("Data")},
                                            {"MessaggioDiNotifica", com::Variant("Vendita <%Numero%>")}})
            ASSERT_EQ(set(column, value).toStdString(), "");
        // Starts the list afresh, so that it gathers the notices of the three assignments and of
        // the save.
        answers->notices.clear();

        rule->setColValue(QStringLiteral("GiorniDiPreavviso"), c.days);
        rule->setColValue(QStringLiteral("OreDiPreavviso"), c.hours);
        rule->setColValue(QStringLiteral("MinutiDiPreavviso"), c.minutes);
        EXPECT_EQ(qvtest::saveAsAForm(*rule).toStdString(), "");

        EXPECT_EQ(answers->notices, c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList{});
        // Reads the row again by its OID, so the numbers compared are the stored ones and not
        // those still held by the rule's own data source.
        const auto stored = rows(QStringLiteral("ImpostazioniPromemoria"), QStringLiteral("OID=") + rule->RowOID().toString());
        EXPECT_EQ(stored->ColValueNum(QStringLiteral("GiorniDiPreavviso")).toLong(), c.keptDays);
        EXPECT_EQ(stored->ColValueNum(QStringLiteral("MinutiDiPreavviso")).toLong(), c.keptMinutes);
    }
}

// Repeats the tests of this fixture on each engine of kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, Reminders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
