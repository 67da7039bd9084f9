// The event tables' rules on each engine, the next run of an event (its
// steps, its daily window, the excluded weekdays, the search's limit) and
// the program log's lines.

#include "EventsFixture.h"

#include "quorvik/services/modScheduler.h"

#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

namespace {

using namespace Qt::StringLiterals;
using qvtest::at;
using qvtest::timeOfDay;
namespace sched = quorvik::modScheduler;

// The body is empty because the tests need nothing of their own: event, eventRow and logLines,
// called below without a qualifier, are inherited.
class Events : public qvtest::WithEvents<qvtest::SalesShop> {};

TEST_P(Events, ANewEventTakesItsDefaultsAndTheDefaultGroupIsKept)
{
    // The filter 1=0 matches no stored row, so the values read below can only come from NewRow.
    // The row is cancelled at the end and never stored.
    auto ds = table(u"TabellaEventi"_s)->GetDataSource(cn, u"1=0"_s);
    ds->NewRow();
    EXPECT_EQ(qvtest::shownAt(ds->ColValue(u"DataProssimaEsecuzione"_s)), u"28/12 09:00"_s);
    EXPECT_EQ(ds->ColValueStr(u"Intervallo"_s), u"1"_s);
    // Weekdays count from 1 for Monday to 7 for Sunday, so a new event leaves out Sundays.
    EXPECT_EQ(ds->ColValueStr(u"EscludiGiorniSettimana"_s), u"7"_s);
    EXPECT_EQ(ds->ColValueStr(u"ScriptVB"_s), u"Function Start\r\n\r\nEnd Function\r\n"_s);
    // The default group's description is empty, so its text alone looks like no group at all. The
    // reference's OID tells the two apart, which is why both are checked.
    EXPECT_EQ(ds->ColValueStr(u"GruppoSequenza"_s), u""_s);
    EXPECT_FALSE(ds->ColReferenceOIDIsNull(u"GruppoSequenza"_s));
    ds->CancelRow();

    // The default group is looked up by the same empty description that the new event showed.
    auto groups = table(u"TabellaGruppiEventi"_s)->GetDataSource(cn, u"Descrizione=''"_s);
    ASSERT_FALSE(groups->DataEmpty());
    EXPECT_TRUE(groups->ColValueBool(u"Attivo"_s));
    // Both calls stand in one block, so a refusal counts whether it comes when the edit begins or
    // when the value is set.
    EXPECT_THROW(
        {
            groups->EditRow();
            groups->setColValue(u"Attivo"_s, false);
        },
        com::ComError);
    // Ends the edit that the refused change may have left open, so that the deletion is tried on a
    // row at rest.
    groups->CancelRow();
    // Written as try and catch because the message is checked too. A deletion that goes through
    // reaches ADD_FAILURE instead of passing silently.
    try {
        groups->DeleteRow();
        ADD_FAILURE() << "the default group is deleted";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(u"Non è possibile eliminare questo elemento"_s)) << e.description().toStdString();
    }
}

TEST_P(Events, TheFiltersAndTheProfileMustFitTheKindWhenTheRowIsValidated)
{
    // A stored row for FiltroTabella to refer to in the cases that set the table filter.
    const com::Variant migration = add("MigrazioneTabelle", {{"NomeDestinazione", "Articoli"},
                                                            {"QueryOrigine", "articoli"},
                                                            {"TipoAggiornamento", 0},
                                                            {"Profilo", 2}});
    // One row of filters and what validation says of it; field is the column expected to be marked
    // when the row is refused.
    struct Case {
        int kind;
        int profile;
        bool tableFilter, supplierFilter;
        const char16_t *refusal;  // empty: accepted
        const char16_t *field = u"";
    };
    // The first two cases differ only in the table filter. With profile 0 and no table, kind 2 is
    // refused for the missing profile; with a table set as well, the table is what gets reported.
    // Kind 0 is accepted with a table although its profile is 3, and that profile is then cleared.
    const Case cases[] = {
        {2, 0, false, false, u"Selezione profilo obbligatoria per questo tipo di evento...", u"FiltroProfilo"},
        {2, 0, true, false, u"Selezione tabella non prevista per questo tipo di evento...", u"FiltroTabella"},
        {0, 3, true, false, u""},
        {3, 0, false, true, u"Selezione agente non prevista per questo tipo di evento...", u"FiltroFornitori"},
        {1, -2, false, false, u"Selezione profilo non necessaria per questo tipo di evento...", u"FiltroProfilo"},
        {4, 0, false, false, u"Selezione profilo obbligatoria per questo tipo di evento...", u"FiltroProfilo"},
        {5, 0, false, true, u""},
        {9, 0, false, false, u""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        auto ds = table(u"TabellaEventi"_s)->GetDataSource(cn, u"1=0"_s);
        ds->NewRow();
        // The counter keeps the rows apart, and gives the suppliers added by the fourth and
        // seventh cases the codes F4 and F7.
        ds->setColValue(u"Descrizione"_s, u"E"_s + QString::number(++n));
        ds->setColValue(u"TipoEvento"_s, c.kind);
        ds->setColValue(u"TipoIntervallo"_s, 2);
        ds->setColValue(u"OraInizioEsecuzione"_s, timeOfDay(8));
        ds->setColValue(u"FiltroProfilo"_s, c.profile);
        if (c.tableFilter) ds->SetReference(u"FiltroTabella"_s, migration);
        if (c.supplierFilter)
            ds->GetReference(u"FiltroFornitori"_s)
                ->AddRow({{u"RagioneSociale"_s, com::Variant(u"Verdi"_s)}, {u"Codice"_s, com::Variant(u"F"_s + QString::number(n))}});
        QString refused;
        try {
            QString column, message;
            // The row is validated without being stored. A refusal arrives as a ComError, so the
            // test reads the exception's text and leaves column and message unread.
            ds->ValidateRowValues(column, &message, {}, true);
        } catch (const com::ComError &e) {
            refused = e.description();
        }
        if (QString::fromUtf16(c.refusal).isEmpty()) {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            // In the third case the profile goes in as 3 and must read 0 after validation, since
            // the table filter takes its place.
            if (c.tableFilter) EXPECT_EQ(ds->ColValueStr(u"FiltroProfilo"_s), u"0"_s);
        } else {
            EXPECT_TRUE(refused.contains(QString::fromUtf16(c.refusal))) << refused.toStdString();
            // Read before CancelRow, while the refused row is still the current one.
            EXPECT_EQ(ds->RemarkableFieldName(), QString::fromUtf16(c.field));
        }
        ds->CancelRow();
    }
}

TEST_P(Events, TheExcludedWeekdaysMustBeDaysOfTheWeek)
{
    // An empty text and a text without numbers both pass; only numbers outside 1 to 7 are refused.
    // In "1,9" the good day does not save the list.
    const struct {
        const char16_t *days;
        bool accepted;
    } cases[] = {{u"1,3", true}, {u"", true}, {u"x", true}, {u"0", false}, {u"8", false}, {u"1,9", false}};
    int n = 0;
    for (const auto &c : cases) {
        auto ds = table(u"TabellaEventi"_s)->GetDataSource(cn, u"1=0"_s);
        ds->NewRow();
        ds->setColValue(u"Descrizione"_s, u"G"_s + QString::number(++n));
        ds->setColValue(u"TipoEvento"_s, 3);
        ds->setColValue(u"TipoIntervallo"_s, 2);
        ds->setColValue(u"OraInizioEsecuzione"_s, timeOfDay(8));
        ds->setColValue(u"EscludiGiorniSettimana"_s, QString::fromUtf16(c.days));
        QString refused;
        try {
            // Unlike the previous test this one stores the row, so accepted cases stay in the
            // table under the names G1, G2 and so on. Only a refused row needs cancelling.
            ds->UpdateRow();
        } catch (const com::ComError &e) {
            refused = e.description();
            ds->CancelRow();
        }
        EXPECT_EQ(refused.isEmpty(), c.accepted) << QString::fromUtf16(c.days).toStdString() << refused.toStdString();
        if (!c.accepted)
            EXPECT_TRUE(refused.contains(u"L'impostazione dei giorni di esclusione non è valida, specificare Giorni della "
                                         u"settimana (1=Lun,2=Mar,..7=Dom) da escludere separati da virgola (Es.: 1,3)"_s))
                << refused.toStdString();
    }
}

// Next runs from Monday 28 December 2026 at 09:00 (the clock), each event
// stored with its own settings.
struct NextRunCase {
    const char *name;
    // The unit counts minutes for 0, hours for 1 and days for 2.
    int step, unit;
    int startHour, limitHour;  // limit -1: none
    const char16_t *excluded;
    // The day is counted on from December, so 33 is 2 January.
    int storedDay, storedHour, storedMinute;
    const char16_t *expected;  // "" : unchanged
    int fromDay = 0;           // 0: no start point (now plus a second)
};

TEST_P(Events, TheNextRunStepsIntoTheWindowOnAnAllowedDay)
{
    // At 11:50 a step of 30 minutes gives 12:20, past the limit of 12, so the run moves to the
    // next day's start hour, 09:00. The long past event first moves from the 20th to the 28th at
    // 08:00, then goes by hours: 09:00 is still before the start point 09:00:01, so 10:00 is
    // taken. With an interval of 0 the stored date stays, even though it has passed.
    const NextRunCase cases[] = {
        // From Saturday 2 January with Saturday and Sunday excluded: Monday 4 at 08:00.
        {"weekend", 1, 2, 8, -1, u"6,7", 33, 8, 0, u"04/01 08:00", 33},
        {"every 30 minutes past the limit", 30, 0, 9, 12, u"", 28, 11, 50, u"29/12 09:00"},
        {"every 30 minutes inside", 30, 0, 9, 12, u"", 28, 9, 0, u"28/12 09:30"},
        {"no interval", 0, 2, 8, -1, u"", 28, 8, 0, u""},
        {"long past: to the start's date", 1, 1, 8, -1, u"", 20, 8, 0, u"28/12 10:00"},
        {"unit out of range adds nothing", 1, 7, 8, -1, u"", 29, 8, 0, u"29/12 08:00"},
    };
    int n = 0;
    for (const NextRunCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The event is created with its stored date first, then edited, so each case starts from a
        // complete row and changes only its own settings.
        const com::Variant oid = event(u"N"_s + QString::number(++n), 3, at(c.storedDay, c.storedHour, c.storedMinute), 0);
        auto ds = eventRow(oid);
        ds->EditRow();
        ds->setColValue(u"Intervallo"_s, c.step);
        ds->setColValue(u"TipoIntervallo"_s, c.unit);
        ds->setColValue(u"OraInizioEsecuzione"_s, timeOfDay(c.startHour));
        // Null, not a time of zero, is what says that there is no limit.
        ds->setColValue(u"OraLimiteEsecuzione"_s, c.limitHour < 0 ? com::Variant::null() : timeOfDay(c.limitHour));
        ds->setColValue(u"EscludiGiorniSettimana"_s, QString::fromUtf16(c.excluded));
        ds->UpdateRow();
        // A missing value stands for the omitted argument. NextEventRun writes the start point it
        // used back into the variable, which the next check reads.
        com::Variant from = c.fromDay ? at(c.fromDay, 9) : com::Variant::missing();
        sched::NextEventRun(*ds, from);
        if (!c.fromDay) EXPECT_EQ(com::toQDateTime(from.toDate()).toString(u"dd/MM hh:mm:ss"_s), u"28/12 09:00:01"_s);
        const QString expected = QString::fromUtf16(c.expected);
        // The row is fetched again, so the check sees what was stored and not just what the edited
        // data source holds.
        EXPECT_EQ(qvtest::shownAt(eventRow(oid)->ColValue(u"DataProssimaEsecuzione"_s)),
                  expected.isEmpty() ? qvtest::shownAt(at(c.storedDay, c.storedHour, c.storedMinute)) : expected);
    }
}

TEST_P(Events, ASearchThatFindsNoDayStopsAfterItsLimitAndIsLogged)
{
    const com::Variant oid = event(u"Mai"_s, 3, at(28, 8), 0);
    auto ds = eventRow(oid);
    ds->EditRow();
    // With all seven days excluded no date can ever be accepted, so only the time limit can end
    // the search.
    ds->setColValue(u"EscludiGiorniSettimana"_s, u"1,2,3,4,5,6,7"_s);
    ds->UpdateRow();
    qint64 fake = 0;
    // Each reading moves this clock on by 100, so the limit is reached after some readings without
    // any real waiting.
    sched::SetSearchClockForTests([&] { return fake += 100; });
    com::Variant from = at(28, 9);
    sched::NextEventRun(*ds, from);
    // The clock must be put back before the test ends, because the function refers to the local
    // variable fake.
    sched::SetSearchClockForTests({});
    // A search that gives up leaves the stored date as it was.
    EXPECT_EQ(qvtest::shownAt(eventRow(oid)->ColValue(u"DataProssimaEsecuzione"_s)), u"28/12 08:00"_s);
    EXPECT_EQ(logLines(), QStringList{u"ERRORE - PROSSIMA ESECUZIONE NON IDENTIFICATA (timeout) PER L'EVENTO 'Mai', "
                                      u"VERIFICARE LE IMPOSTAZIONI..."_s});
    // 30 December 2026 is a Wednesday, day 3, which is in the list.
    EXPECT_FALSE(sched::IsAllowedWeekday(*ds, at(30, 9)));
}

TEST_P(Events, TheLogFoldsLineBreaksAndIsDeletedWithTwoEmptyTexts)
{
    // Several breaks in a row fold into one separator, and a comma already standing before a break
    // is not doubled.
    const struct {
        const char16_t *message, *line;
    } cases[] = {
        {u"a\r\nb", u"a, b"}, {u"a\rb", u"a, b"}, {u"x\r\n\r\ny", u"x, y"}, {u"a,\r\nb", u"a, b"}, {u"a,,,b", u"a,,b"},
    };
    for (const auto &c : cases) EXPECT_EQ(quorvik::modLogManager::FoldLogMessage(QString::fromUtf16(c.message)), QString::fromUtf16(c.line));
    quorvik::modLogManager::WriteLog(u"uno"_s, u"INFO"_s, false);
    // An empty message still writes a line as long as the kind is given; the true flag puts
    // further text in front of the kind.
    quorvik::modLogManager::WriteLog({}, u"AVVISO"_s, true);
    quorvik::modLogManager::WriteLog(u"a\nb"_s, {}, false);
    QFile f(quorvik::modLogManager::GetLogFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Entries end in CR LF, so three of them split into four parts, the last one empty. The bare
    // line feed of the third entry does not cut it in two.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(u"\r\n"_s);
    f.close();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"INFO - uno"_s);
    EXPECT_TRUE(lines[1].endsWith(u" - AVVISO - "_s)) << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"a\nb"_s);
    EXPECT_TRUE(quorvik::modLogManager::GetLogFilePath().endsWith(u"/Quorvik.LOG"_s));
    // Deletion needs both texts empty; the flag makes no difference to it here.
    quorvik::modLogManager::WriteLog({}, {}, true);
    EXPECT_FALSE(QFile::exists(quorvik::modLogManager::GetLogFilePath()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Events, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
