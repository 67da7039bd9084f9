// The cross-table control on the tests' own archive, on both engines: each
// binding form, totals, hidden empty elements, the base value, and the
// rebuild's events. The sales are listed in BidimArchive.h; every amount
// below is summed from that list by hand.

#include "BidimArchive.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionEvents.h"
#include "datasource/clsDataSource.h"

#include "ui/controls/KeyboardState.h"
#include "ui/runtime/KeyCodes.h"

#include "com/ComError.h"

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

// Checks complete cross-tables as text. Each test binds a data source with its axes, totals and
// hiding options and compares the joined cells with figures worked out by hand. The fixture
// records the rebuild's start and end, which shows whether a step built the grid again, and it
// answers message boxes and key states in place of a user. Answers and pressed keys must be set
// before the binding, because the build runs inside that call while the control is visible.
class BidimDataControl : public BidimArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in the archive's set-up returns from here before the form is used.
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        form.show();
        ui::testing::settle();
    }
};

// Products (rows) by zones (columns), in the order of their descriptions,
// each cell the quantity of the product's sales in the zone.
constexpr const char *kQuantityByZone = "PRODOTTO / ZONA|Centro|Est|Nord|Sud|[ TOT ]\n"
                                        "Bulloni|-2||||-2\n"
                                        "Chiodi|||||\n"
                                        "Dadi||||4|4\n"
                                        "Viti|||15|7|22\n"
                                        "[ TOT ]|-2||15|11|24";

// The same without the sale of Viti in the south (7, of 2024).
constexpr const char *kWithoutTheSouthernViti = "PRODOTTO / ZONA|Centro|Est|Nord|Sud|[ TOT ]\n"
                                                "Bulloni|-2||||-2\n"
                                                "Chiodi|||||\n"
                                                "Dadi||||4|4\n"
                                                "Viti|||15||15\n"
                                                "[ TOT ]|-2||15|4|17";

TEST_P(BidimDataControl, ReferenceAxesSumTheSalesWithTotals)
{
    // The default options give totals on both axes and hide nothing, so Chiodi and Est appear
    // although they have no sales.
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    EXPECT_EQ(texts(), kQuantityByZone) << messages();
    EXPECT_EQ(events.log, (QStringList{u"start"_s, u"end"_s}));
    // Rows and Cols count the heading but not the totals: 1 + 4 products and 1 + 4 zones.
    // GetGridValueRows leaves the heading out as well and gives 4.
    EXPECT_EQ(grid->Rows(), 5) << "the totals row left out";
    EXPECT_EQ(grid->Cols(), 5);
    EXPECT_EQ(grid->GetGridValueRows(), 4);
    EXPECT_EQ(grid->GetGridValue(4, 3), u"15"_s) << "Viti in the north";
}

TEST_P(BidimDataControl, APlainFieldListsTheDistinctValuesOfTheBaseRows)
{
    // Amounts: Viti 12.50 + 7.25 = 19.75 in V and 8.00 in A. The base rows
    // come in OID order, so their values do: V, then A.
    bind(sales(), u"Importo"_s, u"Reparto"_s, u"Prodotto"_s, oxyOnlyRows);

    EXPECT_EQ(texts(), "PRODOTTO / REPARTO|V|A|[ TOT ]\n"
                       "Bulloni|-1,4||-1,4\n"
                       "Chiodi|||\n"
                       "Dadi||3,1|3,1\n"
                       "Viti|19,75|8|27,75")
        << messages();
}

// The elements of a field of grouped base rows come from those rows: the
// grouping is queried once, not again for each axis.
TEST_P(BidimDataControl, AGroupedBaseIsQueriedOnceForItsElementsAndItsCells)
{
    // Records the text of each query completed on the connection, so that those with a grouping
    // can be counted afterwards.
    struct Counter final : ConnectionEventsListener {
        void OnQueryComplete(const QString &, const QString &query, float) override { queries << query; }
        QStringList queries;
    };
    // One row for each pair of year and department, with the amounts already summed by the
    // database.
    auto base = table("Movimenti")->GetDataSource(cn, oqoSimple, false, u"1=1"_s, {}, u"Anno,Reparto"_s, 0,
                                                  u"Anno,Reparto,SUM(Importo) AS Importo"_s);
    const auto counter = std::make_shared<Counter>();
    // Added just before the binding, so the count covers what the binding itself sends.
    cn->Events()->addListener(counter);

    bind(base, u"Importo"_s, u"Reparto"_s, u"Anno"_s);

    // Taken off before the checks, so that queries sent later by the shared connection no longer
    // reach it.
    cn->Events()->removeListener(counter.get());
    // A single grouped query has to serve the years, the departments and the cells.
    EXPECT_EQ(counter->queries.filter(u"GROUP BY"_s).size(), 1) << counter->queries.join(u'\n').toStdString();
    // 2025: V 12,50 + 7,25 - 1,40, A 3,10; 2024: A 8,00; in the grouping's order.
    EXPECT_EQ(texts(), "ANNO / REPARTO|A|V|[ TOT ]\n"
                       "2024|8||8\n"
                       "2025|3,1|18,35|21,45\n"
                       "[ TOT ]|11,1|18,35|29,45")
        << messages();
}

TEST_P(BidimDataControl, AnElementListCaptionsTheColumnsOfItsCodes)
{
    // Captions stand before the slash and codes after it, paired by position: Vendite shows V and
    // Acquisti shows A. Viti thus splits into 10 + 5 = 15 and 7.
    bind(sales(), u"Qta"_s, u"[2]Reparto:Vendite|Acquisti/V|A"_s, u"Prodotto"_s, oxyNone);

    EXPECT_EQ(texts(), "PRODOTTO / REPARTO|Vendite|Acquisti\n"
                       "Bulloni|-2|\n"
                       "Chiodi||\n"
                       "Dadi||4\n"
                       "Viti|15|7")
        << messages();
}

// Three spellings of the prefix must give the same grid. With no field behind the columns, the
// corner names only the rows' field.
TEST_P(BidimDataControl, ColumnNamesShowAValueFieldEach)
{
    // Amount column: -1.40 + 3.10 + 27.75 = 29.45.
    for (const QString &x : {u"[COLUMNS]:Qta|Importo"_s, u"[COLNAMES]:Qta|Importo"_s, u"[2]:Qta|Importo"_s}) {
        SCOPED_TRACE(x.toStdString());

        // The same control is bound again on each pass, so a spelling also has to replace the grid
        // of the one before.
        bind(sales(), u"Qta,Importo"_s, x, u"Prodotto"_s, oxyOnlyCols);

        EXPECT_EQ(texts(), "PRODOTTO|Qta|Importo\n"
                           "Bulloni|-2|-1,4\n"
                           "Chiodi||\n"
                           "Dadi|4|3,1\n"
                           "Viti|22|27,75\n"
                           "[ TOT ]|24|29,45")
            << messages();
    }
}

TEST_P(BidimDataControl, AnEmptyXShowsTheValueFieldAsTheOnlyColumn)
{
    // With no X axis there is nothing to split by, so the value field's name becomes the caption
    // and Viti shows all its sales: 10 + 5 + 7 = 22.
    bind(sales(), u"Qta"_s, {}, u"Prodotto"_s, oxyNone);

    EXPECT_EQ(texts(), "PRODOTTO|Qta\nBulloni|-2\nChiodi|\nDadi|4\nViti|22") << messages();
}

// In this form the grid shows one record laid out freely instead of a sum over the base.
TEST_P(BidimDataControl, RowAndColumnNamesLayTheCurrentBaseRowOut)
{
    auto first = sales(u"Anno = 2025"_s);

    // A bar separates the groups for the rows and a comma the fields within a group. R1 takes Qta
    // then Importo, giving 10 and 12,5; R2 takes them in reverse.
    bind(first, u"Qta,Importo|Importo,Qta"_s, u"[2]:C1|C2"_s, u"[ROWNAMES]:R1|R2"_s, oxyNone);

    EXPECT_EQ(texts(), "|C1|C2\nR1|10|12,5\nR2|12,5|10") << messages();
    // Two row names met two groups of values, so no warning is raised.
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// Fewer groups than row names is a warning and not an error: the message is shown and the build
// still goes through.
TEST_P(BidimDataControl, RowNamesWithOneValueGroupWarnAndBuildTheFirstRow)
{
    bind(sales(u"Anno = 2025"_s), u"Qta,Importo"_s, u"[2]:C1|C2"_s, u"[2]:R1|R2"_s, oxyNone);

    // An assertion, since front() on an empty list is undefined.
    ASSERT_FALSE(prompts->msgBoxes().empty());
    const auto &warning = prompts->msgBoxes().front();
    EXPECT_TRUE(warning.prompt.startsWith(u"< PARAMETRI ctlVyBidimData NON CORRETTI >\r"_s)) << messages();
    // The mask picks the icon bits out of the style, leaving the buttons aside.
    EXPECT_EQ(warning.style & 0x30, 0x30) << "the exclamation icon";
    EXPECT_EQ(grid->GetGridValue(1, 1), u"10"_s);
    EXPECT_EQ(grid->GetGridValue(1, 2), u"12,5"_s);
    // One start and one end show that the warning neither stopped the build nor caused a second
    // one.
    EXPECT_EQ(events.starts, 1);
    EXPECT_EQ(events.ends, 1);
}

TEST_P(BidimDataControl, ABaseValueRestrictsTheRows)
{
    // 2025 only: the 7 of Viti in the south (2024) is left out.
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll, oxyNone, u"Anno"_s, com::Variant(int16_t(2025)));

    EXPECT_EQ(texts(), kWithoutTheSouthernViti) << messages();
}

// Hiding changes the order as well as the number of elements: a hidden axis is made from the sales
// as they are read, the other stays complete and sorted by description.
TEST_P(BidimDataControl, HiddenEmptyElementsFollowTheOrderOfTheBaseRows)
{
    struct Case {
        Kestrel_XYSelection hide;
        const char *texts;
    };
    // Chiodi drops out when empty rows are hidden and Est when empty columns are. The grand total
    // stays at 24, as an empty element adds nothing.
    const Case cases[] = {
        {oxyNone, kQuantityByZone},
        // Rows appear as the sales first name them: Viti, Dadi, Bulloni.
        {oxyOnlyRows, "PRODOTTO / ZONA|Centro|Est|Nord|Sud|[ TOT ]\n"
                      "Viti|||15|7|22\n"
                      "Dadi||||4|4\n"
                      "Bulloni|-2||||-2\n"
                      "[ TOT ]|-2||15|11|24"},
        // Columns likewise: Nord, Sud, Centro.
        {oxyOnlyCols, "PRODOTTO / ZONA|Nord|Sud|Centro|[ TOT ]\n"
                      "Bulloni|||-2|-2\n"
                      "Chiodi||||\n"
                      "Dadi||4||4\n"
                      "Viti|15|7||22\n"
                      "[ TOT ]|15|11|-2|24"},
        {oxyAll, "PRODOTTO / ZONA|Nord|Sud|Centro|[ TOT ]\n"
                 "Viti|15|7||22\n"
                 "Dadi||4||4\n"
                 "Bulloni|||-2|-2\n"
                 "[ TOT ]|15|11|-2|24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.hide));

        bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll, c.hide);

        EXPECT_EQ(texts(), c.texts) << messages();
    }
}

// Row totals add a column and column totals add a line, so the last line and the column count
// together identify each option.
TEST_P(BidimDataControl, TotalsOnOneAxisOrNone)
{
    struct Case {
        Kestrel_XYSelection totals;
        const char *lastLine;
        int cols;
    };
    // The inner grid has 5 columns for the heading and four zones, and a sixth when row totals are
    // on.
    const Case cases[] = {{oxyNone, "Viti|||15|7", 5}, {oxyOnlyRows, "Viti|||15|7|22", 6},
                          {oxyOnlyCols, "[ TOT ]|-2||15|11", 5}, {oxyAll, "[ TOT ]|-2||15|11|24", 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.totals));

        bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, c.totals);

        const QString all = QString::fromStdString(texts());
        EXPECT_EQ(all.section(QLatin1Char('\n'), -1), QString::fromUtf8(c.lastLine)) << all.toStdString();
        EXPECT_EQ(grid->InternalGrid()->Cols(), c.cols);
    }
}

// Amounts of cents add up as written: 88 sales of 0,35 make 30,80 in their
// row's and their column's totals, where adding the binary fractions one by
// one left 30,8000000000001.
TEST_P(BidimDataControl, AmountsOfCentsAddUpToTheCent)
{
    // The condition matches no row, so the source starts empty and serves only to add sales.
    auto ds = table("Movimenti")->GetDataSource(cn, u"1=0"_s);
    // Chiodi and Est have no other sales, so the 88 amounts meet alone in one cell: 88 x 0,35 =
    // 30,80.
    for (int i = 0; i < 88; ++i)
        ds->AddRow({{u"Anno"_s, com::Variant(int16_t(2025))},
                    {u"Importo"_s, com::Variant(com::Currency::fromDouble(0.35))},
                    {u"OID_Prodotto"_s, products[u"Chiodi"_s]},
                    {u"OID_Zona"_s, zones[u"Est"_s]}});

    bind(sales(), u"Importo"_s, u"Zona"_s, u"Prodotto"_s);

    // The earlier sales: Viti 12,50 + 7,25 in the north and 8,00 in the
    // south, Dadi 3,10 in the south, Bulloni -1,40 in the centre; all with
    // the 30,80 of Chiodi: 60,25.
    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Centro|Est|Nord|Sud|[ TOT ]\n"
                       "Bulloni|-1,4||||-1,4\n"
                       "Chiodi||30,8|||30,8\n"
                       "Dadi||||3,1|3,1\n"
                       "Viti|||19,75|8|27,75\n"
                       "[ TOT ]|-1,4|30,8|19,75|11,1|60,25")
        << messages();
}

TEST_P(BidimDataControl, ABindingWhileHiddenWaitsForTheControlToBeShown)
{
    // Hidden by itself; the form around it stays visible.
    grid->hide();

    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);
    ui::testing::settle();

    // The binding is accepted but nothing is built yet, even after the pending events have run.
    EXPECT_EQ(events.starts, 0);
    // Showing the control starts the build that was put off, once, without a new binding.
    grid->show();
    ui::testing::settle();
    EXPECT_EQ(events.log, (QStringList{u"start"_s, u"end"_s}));
    EXPECT_EQ(texts(), kQuantityByZone);
}

// After clearing, the control must hold no base, show an empty grid and ignore changes made in the
// former source.
TEST_P(BidimDataControl, ClearGridForgetsTheBinding)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    // With false the grid is emptied without a rebuild, so no further start is recorded.
    grid->ClearGrid(false);

    EXPECT_EQ(grid->DataSourceBase(), nullptr);
    // The smallest grid left over: one heading and one cell on each axis, all blank.
    EXPECT_EQ(texts(), "|\n|");
    EXPECT_EQ(events.starts, 1) << "no build without the refresh";
    // The test still holds the source itself, so a value can be changed there to show that the
    // control is no longer connected to it.
    base->RowFirst();
    base->EditRow();
    base->setColValue(u"Qta"_s, com::Variant(99.0));   // no longer heard
    base->CancelRow();
    EXPECT_EQ(texts(), "|\n|");

    // With true a refresh follows, which raises its start and end even though there is nothing to
    // show.
    grid->ClearGrid(true);

    EXPECT_EQ(events.log, (QStringList{u"start"_s, u"end"_s, u"start"_s, u"end"_s}));
    EXPECT_EQ(grid->InternalGrid()->Rows(), 2);
    EXPECT_EQ(grid->InternalGrid()->Cols(), 2);
}

// The control follows edits made in the source while the row is still open, adjusting the sums by
// the difference instead of rebuilding.
TEST_P(BidimDataControl, AValueChangedThroughTheBaseUpdatesOnlyItsCellAndTheTotals)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);
    // The first sale is one of two in its cell, 10 and 5, so the check tells an adjusted sum from
    // a replaced one.
    ASSERT_TRUE(base->FindRowOID(saleOIDs[0]));

    base->EditRow();
    // The same difference of 2 reaches the row total (22 to 24), the column total (15 to 17) and
    // the grand total (24 to 26).
    base->setColValue(u"Qta"_s, com::Variant(12.0));   // 10 -> 12: Viti in the north 15 -> 17

    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Centro|Est|Nord|Sud|[ TOT ]\n"
                       "Bulloni|-2||||-2\n"
                       "Chiodi|||||\n"
                       "Dadi||||4|4\n"
                       "Viti|||17|7|24\n"
                       "[ TOT ]|-2||17|11|26");
    EXPECT_EQ(events.starts, 1) << "no rebuild";

    // Stores the 12, so the later figures start from 26.
    base->UpdateRow();
    ASSERT_TRUE(base->FindRowOID(saleOIDs[4]));
    base->EditRow();
    base->setColValue(u"Qta"_s, com::Variant(0.0));   // Viti in the south 7 -> 0

    // A sale of zero shows "0", whereas a cell without sales stays blank. The totals lose 7: 24 to
    // 17, 11 to 4 and 26 to 19.
    EXPECT_EQ(grid->GetGridValue(4, 4), u"0"_s);
    EXPECT_EQ(grid->GetGridValue(4, 5), u"17"_s);
    EXPECT_EQ(grid->GetGridValue(5, 4), u"4"_s);
    EXPECT_EQ(grid->GetGridValue(5, 5), u"19"_s);

    // Cancelling is heard like a change, and the totals return to 26.
    base->CancelRow();   // the 7 comes back

    EXPECT_EQ(grid->GetGridValue(4, 4), u"7"_s);
    EXPECT_EQ(grid->GetGridValue(5, 5), u"26"_s);
    EXPECT_EQ(events.starts, 1);
}

// The key is held down before the binding, so the build asks at its first check, and the answer
// queued here ends it.
TEST_P(BidimDataControl, EscapeStopsTheBuildAtTheFirstElement)
{
    keyboard->press(ui::vbKeyEscape);
    prompts->answerMsgBox(ui::vbYes);

    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << messages();
    EXPECT_EQ(prompts->msgBoxes().front().prompt, u"Interrompere ?"_s);
    // The second button, No, is the default, so confirming without reading does not stop the
    // build.
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    ASSERT_FALSE(forms->calls.isEmpty());
    EXPECT_EQ(forms->calls.back(), u"ShowException "_s);
    EXPECT_TRUE(com::Err().description.contains(u"Operazione annullata"_s)) << com::Err().description.toStdString();
    // The end is raised even for a stopped build, so a host that waits for it is not left hanging.
    EXPECT_EQ(events.log, (QStringList{u"start"_s, u"end"_s}));
    // Only the fixed columns are there: the stop came before the first zone was added.
    EXPECT_EQ(grid->InternalGrid()->Cols(), grid->InternalGrid()->FixedCols()) << "no column made";

    // The key has to be released first, or the refresh would ask again.
    keyboard->release(ui::vbKeyEscape);
    // The binding outlived the stop, so a refresh is enough to build the whole grid.
    grid->Refresh();

    EXPECT_EQ(texts(), kQuantityByZone) << "the control is still usable";
}

TEST_P(BidimDataControl, EscapeDuringTheFillKeepsTheValuesReadAndNoAnswerGoesOn)
{
    // With every element hidden when empty no axis pass runs: the fill asks.
    keyboard->press(ui::vbKeyEscape);
    // The build asks again at each check while the key is down. No lets the first sale in, and Yes
    // then stops before the second, so the cell holds 10 and not 15.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);

    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone, oxyAll);

    ASSERT_EQ(prompts->msgBoxes().size(), 2u) << messages();
    // Rows and columns are made as the sales are read, so the one sale leaves one of each, and
    // they are kept after the stop.
    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Nord\nViti|10") << "the first sale only";
    EXPECT_EQ(events.log, (QStringList{u"start"_s, u"end"_s}));
}

// Each case has one mistake in its parameters and must raise its own message before anything is
// built.
TEST_P(BidimDataControl, BadBindingsRaiseTheControlsMessage)
{
    auto items = table("Zone")->GetDataSource(cn, u"1=1"_s);
    std::shared_ptr<clsDataSource> none;
    std::shared_ptr<kforms::clsGridSetting> noSetting;
    // xItems tells whether a source of zones is passed for the horizontal axis, which the form
    // with column names refuses.
    struct Case {
        QString values, x, y, baseField;
        bool xItems;
        const char *message;
    };
    const Case cases[] = {
        {{}, u"Zona"_s, u"Prodotto"_s, {}, false, "Parametro mancante <p_strValueFieldNames>"},
        {u"Qta"_s, u"[2]Reparto"_s, u"Prodotto"_s, {}, false,
         "La modalità [2] per l'asse orizzontale mediante il parametro <p_strXFldNames> non è stata impostata "
         "correttamente ([2]CampoX:DescrX1|DescrX2,../CodX1|CodX2,...)"},
        {u"Qta"_s, u"[2]Reparto:Vendite|Acquisti"_s, u"Prodotto"_s, {}, false,
         "La modalità [2] per l'asse orizzontale mediante il parametro <p_strXFldNames> non è stata impostata "
         "correttamente ([2]CampoX:DescrX1|DescrX2,../CodX1|CodX2,...)"},
        {u"Qta"_s, u"[2]:Qta"_s, u"Prodotto"_s, {}, true,
         "Parametro <p_objX_DSItems> non previsto per la modalità [2] sull'asse orizzontale"},
        {u"Qta"_s, u"Zona"_s, u"[ROWNAMES]:R1"_s, {}, false,
         "Impostare la modalità [2] anche per l'asse orizzontale mediante il parametro <p_strXFldNames>"},
        {u"Qta"_s, u"Zona"_s, u"Prodotto"_s, u"Anno"_s, false,
         "Omettendo il valore di base <p_vntBaseValue> il nome del campo <p_strBaseFldName> deve corrispondere a "
         "<m_strXFldName> oppure <m_strYFldName>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // A new source for each case, so none depends on what an earlier refusal left behind.
        base = sales();
        std::shared_ptr<clsDataSource> x = c.xItems ? items : none;

        try {
            grid->SetDataEx(base, c.values, c.x, c.y, c.baseField, com::Variant::missing(), x, none, noSetting, false,
                            false, oxyAll, oxyNone);
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const com::ComError &e) {
            // The number is negative as a signed value; the cast allows comparing it in the usual
            // hexadecimal form.
            EXPECT_EQ(uint32_t(e.number()), 0x80047FF3u);
            EXPECT_EQ(e.source(), u"VyDataPanelManager"_s);
            EXPECT_EQ(e.description(), u"[ctlVyBidimData] \r"_s + QString::fromUtf8(c.message));
        }
    }
    // A missing base is reported differently from the cases above: with the standard error for an
    // object that is not set.
    try {
        std::shared_ptr<clsDataSource> noBase;
        grid->SetDataEx(noBase, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting,
                        false, false, oxyAll, oxyNone);
        ADD_FAILURE() << "no error without a base";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrObjectNotSet);
    }
    // No case raised the start event, so the parameters are checked before the build begins.
    EXPECT_EQ(events.starts, 0) << "nothing built";

    // A valid binding on the same control shows that the refusals left no half-set state.
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    EXPECT_EQ(texts(), kQuantityByZone) << "the control is still usable";
}

TEST_P(BidimDataControl, TheBaseFieldWithoutAValueMustBeAnAxisField)
{
    // Base field Zona, no base value: the base's current row names the zone.
    auto rows = sales();
    // The position matters here: this sale is in the north, so Nord becomes the value to restrict
    // by.
    ASSERT_TRUE(rows->FindRowOID(saleOIDs[0]));

    // The base field is given without its value, which is accepted because Zona is also the X
    // field. All zones keep their column, but only Nord's sales are summed: 10 + 5 = 15.
    bind(rows, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone, oxyNone, u"Zona"_s);

    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Centro|Est|Nord|Sud\n"
                       "Bulloni||||\n"
                       "Chiodi||||\n"
                       "Dadi||||\n"
                       "Viti|||15|")
        << messages();
}

TEST_P(BidimDataControl, ASaleDeletedByAnotherProgramDuringABuildCountsUntilTheRowsAreReadAgain)
{
    // A connection of its own, so the deletion goes past the control's source unnoticed.
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
    // The start event comes again with the later refresh; the flag keeps the deletion to the first
    // build.
    bool deleted = false;
    // Deletes at the very start of the build, when the base already holds its rows but no cell has
    // been filled.
    QObject::connect(grid, &vy::ctlVyBidimData::OnRebuildStart, grid, [&] {
        if (deleted) return;
        deleted = true;
        other->ExecuteQueryDirect(u"DELETE FROM Movimenti WHERE OID = "_s + saleOIDs[4].toString());   // Viti, Sud, 7
    });

    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    EXPECT_EQ(texts(), kQuantityByZone) << "the rows read before: the deleted one among them";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages();

    // The source is read again before the grid is refreshed, so that the rebuild works on the new
    // rows and the 7 disappears from the sums.
    base->Refresh(false, true, false);
    grid->Refresh();

    EXPECT_EQ(texts(), kWithoutTheSouthernViti) << messages();
    // Two builds in all, the binding's and one for the two refreshes, each with its end.
    EXPECT_EQ(events.starts, 2);
    EXPECT_EQ(events.ends, 2);
}

// Repeats every test above for each engine in the list, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, BidimDataControl, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
