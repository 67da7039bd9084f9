// The rules of the data view that need no window: the table behind a section
// key, the period column of a table, the period criterion with its exclusive
// upper bound, and the small decisions of a rebuild.

#include "quorvik/ui/shell/dataview/DataViewRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quorvik;

// Literal cases pin down free functions that turn keys, dates and counts into names, criteria and
// small decisions, so no window or archive is built. The larger groups of cases sit in arrays that
// a test walks with non-fatal checks, streaming the case's key or name, so one wrong case doesn't
// hide the others. Text goes in as UTF-8 and comes back as a standard string, and the comparison
// is exact, down to blanks and case.
struct KeyCase {
    const char *key;
    const char *table;
};

// Several keys may lead to one table, as two different ones do for OrdiniClienti, so a table name
// can't be turned back into its section. A key without a mapping of its own is returned unchanged
// and is then taken for a table name.
const KeyCase kSectionTables[] = {
    {"Lista Fatture / Vendite", "Vendite"},
    {"Vendite Per Causale", "Vendite"},
    {"Lista Corrispettivi Vendite", "Vendite"},
    {"D.T.T Clienti Per Tipo", "TrasportiClienti"},
    {"Lista Clienti", "Clienti"},
    {"Lista Mastrino (Cliente/Fornitore)", "PrimaNota"},
    {"Lista Ri.Ba. (Data Documento)", "DettagliPagamentiCliente"},
    {"Lista Ordini/Preventivi/Proforma Non Evasi (clienti)", "OrdiniClienti"},
    {"Lista Proforma (Clienti)", "OrdiniClienti"},
    {"Dettagli Corrispettivi Vendite", "DettagliVendite"},
    {"Dati Dettagli Vendite", "DettagliVendite"},
    {"Dati Dettagli Liberi Vendite", "DettagliVenditeLib"},
    {"Dati Dettagli Liberi Forniture", "DettagliFornitureLib"},
    {"Dati Dettagli DDT Fornitori", "DettagliDDTFornitori"},
    {"Dati Dettagli Liberi Ordini Fornitori", "DettagliOrdiniFornitoriLib"},
    // Plain table keys, personal tables and keys that differ in case or
    // blanks come back as they are.
    {"Clienti", "Clienti"},
    {"My_Colori", "My_Colori"},
    {"lista clienti", "lista clienti"},
    {"Lista Clienti ", "Lista Clienti "},
    {"", ""},
};

TEST(SectionTables, EachSectionKeyGivesItsTableAndAnyOtherKeyIsItsOwnTable)
{
    for (const KeyCase &c : kSectionTables)
        EXPECT_EQ(GetSectionTableName(QString::fromUtf8(c.key)).toStdString(), c.table) << c.key;
}

// Here the second member holds the expected column, not a table. Detail tables take the date of
// the document they belong to, so their column is qualified: DettagliVenditeLib gives
// Vendite.Data. An empty result means the table has no period column, which is also what "vendite"
// gets because of its lower case.
const KeyCase kDateColumns[] = {
    {"Vendite", "Data"},
    {"TrasportiBase", "Data"},
    {"OrdiniFornitori", "Data"},
    {"DettagliVenditeLib", "Vendite.Data"},
    {"DettagliDDTClienti", "TrasportiClienti.Data"},
    {"DettagliOrdiniFornitoriLib", "OrdiniFornitori.Data"},
    {"PrimaNota", "DataMovimento"},
    {"AcquistoFornitori", "DataDocumento"},
    {"DettagliPagamentiCliente", "DataScadenza"},
    {"Articoli", ""},
    {"vendite", ""},
};

TEST(SectionTables, EachDocumentTableHasItsPeriodColumnAndOtherTablesNone)
{
    for (const KeyCase &c : kDateColumns)
        EXPECT_EQ(GetPeriodDateColumn(QString::fromUtf8(c.key)).toStdString(), c.table) << c.key;
}

// The selection already in force, the period and the column go in; the expected member is the
// whole resulting criterion, parentheses included.
struct PeriodCase {
    const char *name;
    PeriodState period;
    const char *where;
    const char *column;
    const char *expected;
};

// Each helper turns on one mode and relies on the others being off by default in PeriodState.
// Designated initializers must follow the order in which the struct declares its members, so
// reordering those members breaks these lines.
PeriodState month(QDate d) { return {.UseMonthSelection = true, .SelectionDate = d}; }
PeriodState day(QDate d) { return {.UseDateSelection = true, .SelectionDate = d}; }
PeriodState year(QDate d) { return {.UseYearSelection = true, .SelectionDate = d}; }
// The selection date is filled in as well, so a criterion built from it instead of the two bounds
// would give 03/15/2024 and fail.
PeriodState between(QDate from, QDate to)
{
    return {.UsePeriodSelection = true, .SelectionDate = QDate(2024, 3, 15), .PeriodFromDate = from, .PeriodToDate = to};
}

// Dates are written month first. The upper bound is the day after the last one included: 31
// December 2024 gives < #01/01/2025#, and 28 February 2024 gives the 29th. Rows with a time late
// on the last day therefore stay in. An existing selection is put in parentheses before the AND,
// so an OR inside it keeps its meaning. With a missing bound, no mode on or no column, the
// selection comes back untouched.
const PeriodCase kPeriods[] = {
    {"month after a selection", month(QDate(2024, 3, 15)), "Not Annullato", "Data",
     "(Not Annullato) AND Month(Data) = 3 AND Year(Data) = 2024"},
    {"day alone", day(QDate(2024, 3, 15)), "", "Data", "Data >= #03/15/2024# AND Data < #03/16/2024#"},
    {"last day of the year", day(QDate(2024, 12, 31)), "", "Data", "Data >= #12/31/2024# AND Data < #01/01/2025#"},
    {"leap day", day(QDate(2024, 2, 28)), "", "Vendite.Data",
     "Vendite.Data >= #02/28/2024# AND Vendite.Data < #02/29/2024#"},
    {"year", year(QDate(2024, 3, 15)), "", "DataMovimento", "Year(DataMovimento) = 2024"},
    {"period", between(QDate(2024, 3, 1), QDate(2024, 3, 31)), "Not Annullato", "Data",
     "(Not Annullato) AND Data >= #03/01/2024# AND Data < #04/01/2024#"},
    {"period of one bound", between(QDate(2024, 3, 1), {}), "Not Annullato", "Data", "Not Annullato"},
    {"all", PeriodState{.SelectionDate = QDate(2024, 3, 15)}, "Not Annullato", "Data", "Not Annullato"},
    {"no period column", year(QDate(2024, 3, 15)), "Not Annullato", "", "Not Annullato"},
    // The first mode on wins, in the order month, date, year, period.
    {"month before day", {.UseDateSelection = true, .UseMonthSelection = true, .SelectionDate = QDate(2024, 3, 15)},
     "", "Data", "Month(Data) = 3 AND Year(Data) = 2024"},
    {"day before year", {.UseDateSelection = true, .UseYearSelection = true, .SelectionDate = QDate(2024, 3, 15)},
     "", "Data", "Data >= #03/15/2024# AND Data < #03/16/2024#"},
};

TEST(PeriodCriterion, ThePeriodIsAddedOnTheColumnWithAnExclusiveUpperBound)
{
    for (const PeriodCase &c : kPeriods)
        EXPECT_EQ(AddPeriodCriterion(QString::fromUtf8(c.where), c.period, QString::fromUtf8(c.column)).toStdString(),
                  c.expected)
            << c.name;
}

TEST(ViewRules, ASelectionNamesADateOnlyWithCapitalisedDataOrDate)
{
    EXPECT_TRUE(SelectionMentionsDate(QStringLiteral("DataScadenza < #03/16/2024#")));
    EXPECT_TRUE(SelectionMentionsDate(QStringLiteral("DateLimit IS NULL")));
    // The name holds "data" in lower case only, so it doesn't count.
    EXPECT_FALSE(SelectionMentionsDate(QStringLiteral("datascadenza IS NULL")));
    EXPECT_FALSE(SelectionMentionsDate(QStringLiteral("Not Annullato")));
    EXPECT_FALSE(SelectionMentionsDate(QString()));
}

TEST(ViewRules, OnlyTheSixDocumentTablesPrintDocumentsAndEveryTableOfSalesReprintsReceipts)
{
    for (const char *t : {"Vendite", "Forniture", "OrdiniClienti", "OrdiniFornitori", "TrasportiClienti",
                          "TrasportiFornitori"})
        EXPECT_TRUE(IsDocumentPrintTable(QString::fromUtf8(t))) << t;
    // A longer name that starts with a listed table, or a fragment such as "Vend", must not match:
    // the whole name is compared.
    for (const char *t : {"VenditeAccompagnatorie", "DettagliVendite", "Vend", "vendite", ""})
        EXPECT_FALSE(IsDocumentPrintTable(QString::fromUtf8(t))) << t;
    // This rule is wider than the one above: detail tables and longer names containing "Vendite"
    // qualify too, still with the capital letter.
    for (const char *t : {"Vendite", "VenditeAccompagnatorie", "DettagliVendite", "DettagliVenditeLib"})
        EXPECT_TRUE(IsFiscalReprintTable(QString::fromUtf8(t))) << t;
    for (const char *t : {"Forniture", "vendite", "Clienti"}) EXPECT_FALSE(IsFiscalReprintTable(QString::fromUtf8(t))) << t;
}

TEST(ViewRules, TheLabelTablesAreTheFixedOnesThenThePersonalTablesInTheirOrder)
{
    // Articoli is passed in but must not appear twice, and my_x is dropped because the prefix is
    // matched with its case.
    const QString list = EnabledLabelTables(
        {QStringLiteral("Articoli"), QStringLiteral("My_Taglie"), QStringLiteral("my_x"), QStringLiteral("My_Colori")});

    EXPECT_EQ(list.toStdString(),
              "Clienti,Fornitori,Articoli,ArticoliLiberi,Agenti,Vettori,Reparti,Settori,My_Taglie,My_Colori");
    EXPECT_TRUE(InCommaList(list, QStringLiteral("My_Colori")));
    EXPECT_TRUE(InCommaList(list, QStringLiteral("Clienti")));
    // Colori ends My_Colori and Artico begins Articoli, so a plain substring search would wrongly
    // find both; only whole items count.
    EXPECT_FALSE(InCommaList(list, QStringLiteral("Colori")));
    EXPECT_FALSE(InCommaList(list, QStringLiteral("Artico")));
}

TEST(ViewRules, APlainTableSectionHasTheMainContextAndHalfTheWindowForItsGrid)
{
    // A section is plain when its key equals its table name; any other takes its context from the
    // key.
    EXPECT_EQ(GridContextName(QStringLiteral("Articoli"), QStringLiteral("Articoli")).toStdString(), "Main_");
    EXPECT_EQ(GridContextName(QStringLiteral("Lista Clienti"), QStringLiteral("Clienti")).toStdString(),
              "Lista Clienti_");
    // Zero and negative splits both count as unset, giving 9000 / 2 = 4500 for a plain section but
    // 0 for a query section. A positive split is kept there.
    EXPECT_EQ(GridPanelSplit(-1, QStringLiteral("Articoli"), QStringLiteral("Articoli"), 9000), 4500);
    EXPECT_EQ(GridPanelSplit(0, QStringLiteral("Articoli"), QStringLiteral("Articoli"), 9000), 4500);
    EXPECT_EQ(GridPanelSplit(-1, QStringLiteral("Lista Clienti"), QStringLiteral("Clienti"), 9000), 0);
    EXPECT_EQ(GridPanelSplit(3000, QStringLiteral("Lista Clienti"), QStringLiteral("Clienti"), 9000), 3000);
}

TEST(ViewRules, TheSectionsFixedSelectionIsAddedToTheDataSourcesOwn)
{
    EXPECT_EQ(CombinedFixedSelection({}, QStringLiteral("Not Annullato")).toStdString(), "Not Annullato");
    // A selection of blanks counts as none; otherwise the result would hold an empty pair of
    // parentheses, which is not a valid condition.
    EXPECT_EQ(CombinedFixedSelection(QStringLiteral("   "), QStringLiteral("Not Annullato")).toStdString(),
              "Not Annullato");
    EXPECT_EQ(CombinedFixedSelection(QStringLiteral("Attivo"), QStringLiteral("Not Annullato")).toStdString(),
              "(Attivo) AND (Not Annullato)");
}

TEST(ViewRules, TheRowCountTellsWhenTheQueryStoppedAtItsLimit)
{
    // Reaching the limit means more rows may exist, so the text says more than 299 instead of
    // claiming exactly 300. A limit of zero or below means no limit.
    EXPECT_EQ(RowCountText(300, 300).toStdString(), ">> 299 Elementi");
    EXPECT_EQ(RowCountText(120, 300).toStdString(), "120 Elementi");
    EXPECT_EQ(RowCountText(300, 0).toStdString(), "300 Elementi");
    EXPECT_EQ(RowCountText(0, -1).toStdString(), "0 Elementi");
}

TEST(ViewRules, DefaultFieldListsComeAtTheirOwnMomentOfTheRebuild)
{
    // The alias gives the joined column the plain name CAP. Asking for a table's fields in the
    // other group returns an empty list, so each list is applied once.
    EXPECT_TRUE(DefaultSectionFields(QStringLiteral("Clienti"), FieldListGroup::First).contains(QStringLiteral("Città.CAP AS CAP")));
    EXPECT_TRUE(DefaultSectionFields(QStringLiteral("Clienti"), FieldListGroup::Second).isEmpty());
    EXPECT_TRUE(DefaultSectionFields(QStringLiteral("Vendite"), FieldListGroup::First).isEmpty());
    EXPECT_EQ(DefaultSectionFields(QStringLiteral("TrasportiFornitori"), FieldListGroup::Second).toStdString(),
              "*,Numero,Fornitore,Data,Causale,TipoTrasporto,ImportoTotale,ImportoTotaleIVA");
    EXPECT_TRUE(DefaultSectionFields(QStringLiteral("Articoli"), FieldListGroup::First).isEmpty());
}

} // namespace
