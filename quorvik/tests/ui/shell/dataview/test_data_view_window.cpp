// The main window's data view on the program's real archive, on each
// engine: sections shown in the grid through RefreshDetailView, the period
// filter with its exclusive upper bound, the previous row kept, a section
// without a table, a section key that names nothing, and sections switched
// over and over keeping nothing of the sections left, the count and the panel
// of the section chosen last.

#include "DataViewFixture.h"

#include "../../../support/PurchaseSequence.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "com/TextValues.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QDateTime>
#include <QTest>

#include <map>
#include <optional>

namespace {

using qvtest::DataViewWindow;

TEST_P(DataViewWindow, APlainTableSectionListsItsRowsInTheGrid)
{
    show(QStringLiteral("Articoli"));

    ASSERT_TRUE(view().m_objCurDataSource);
    EXPECT_EQ(view().m_objCurDataSource->Table()->ObjectName().toStdString(), "Articoli");
    EXPECT_EQ(view().dgView->DataSource(), view().m_objCurDataSource);
    EXPECT_EQ(shown("Codice"), (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(view().dgView->grid()->ApproxCount(), 3);
    EXPECT_FALSE(view().dgView->isHidden());
    EXPECT_FALSE(view().ShortSearch->isHidden());
    EXPECT_EQ(view().ShortSearch->DataSource(), view().m_objCurDataSource);
    EXPECT_EQ(view().DataPanel->DataSource(), view().m_objCurDataSource);
    EXPECT_EQ(view().dgView->ContextName().toStdString(), "Main_");
    EXPECT_FALSE(view().Busy());
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    ui::testing::saveWindowArtifact(window, QStringLiteral("frmMain_Articoli_%1.png").arg(QString::fromLatin1(GetParam().name)));
}

TEST_P(DataViewWindow, CustomersListTheirRowsWithTheirDefaultFieldsAndAQuerySectionHasItsOwnContext)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}});

    show(QStringLiteral("Clienti"));
    const QStringList codes = shown("Codice");
    EXPECT_EQ(codes.mid(codes.size() - 2), (QStringList{"C1", "C2"}));
    EXPECT_TRUE(view().m_objCurDataSource->ColExist(QStringLiteral("CAP")));
    EXPECT_EQ(view().dgView->ContextName().toStdString(), "Main_");

    show(QStringLiteral("Lista Clienti"));
    EXPECT_EQ(view().m_objCurDataSource->Table()->ObjectName().toStdString(), "Clienti");
    EXPECT_EQ(view().dgView->ContextName().toStdString(), "Lista Clienti_");
    const QStringList names = shown("RagioneSociale");
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{"Rossi Mario", "Bianchi Anna"}));
}

TEST_P(DataViewWindow, ThePeriodFiltersSalesWithAnExclusiveUpperBound)
{
    saleOn(QDateTime(QDate(2025, 6, 1), QTime(18, 30)));
    saleOn(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    saleOn(QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    auto &o = options();
    const auto showSalesIn = [&](bool year, bool day, bool period, const QDate &date, const QDate &from = {},
                                 const QDate &to = {}) {
        o.UseYearSelection = year;
        o.UseDateSelection = day;
        o.UsePeriodSelection = period;
        view().SelectionDate = date;
        view().PeriodFromDate = from;
        view().PeriodToDate = to;
        show(QStringLiteral("Vendite"));
        QStringList days;
        for (const QString &d : shown("Data")) days << d.left(10);
        return days;
    };

    EXPECT_EQ(showSalesIn(false, false, false, QDate(2026, 3, 14)).size(), 3);
    EXPECT_EQ(showSalesIn(true, false, false, QDate(2026, 1, 1)).size(), 2);
    EXPECT_EQ(showSalesIn(true, false, false, QDate(2025, 1, 1)).size(), 1);
    // The day includes its evening and stops before midnight of the next.
    EXPECT_EQ(showSalesIn(false, true, false, QDate(2026, 3, 14)).size(), 1);
    EXPECT_EQ(showSalesIn(false, true, false, QDate(2025, 6, 1)).size(), 1);
    EXPECT_EQ(showSalesIn(false, false, true, {}, QDate(2025, 6, 1), QDate(2026, 3, 14)).size(), 2);
    EXPECT_TRUE(view().m_objCurDataSource->SelWhere().contains(QStringLiteral("Data")));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
}

TEST_P(DataViewWindow, ShowingTheSameTableAgainKeepsTheCurrentRow)
{
    show(QStringLiteral("Articoli"));
    auto ds = view().m_objCurDataSource;
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), QStringLiteral("A2")));
    view().dgView->setBookmark(ds->Recordset()->Bookmark());

    show(QStringLiteral("Articoli"));

    EXPECT_NE(view().m_objCurDataSource, ds);
    EXPECT_EQ(view().m_objCurDataSource->ColValueStr(QStringLiteral("Codice")).toStdString(), "A2");
}

TEST_P(DataViewWindow, AnotherSectionLeavesThePreviousSectionsRowsUnread)
{
    show(QStringLiteral("Articoli"));
    const auto previous = view().m_objCurDataSource;
    previous->CloseData();
    int reads = 0;
    auto links = std::make_shared<int>(0);
    previous->Events()->OnRefreshRecordset.connect(links, [&](clsDataSource &) { ++reads; });

    // A query section has a grid context of its own.
    show(QStringLiteral("Lista Clienti"));

    EXPECT_EQ(view().dgView->ContextName().toStdString(), "Lista Clienti_");
    EXPECT_EQ(view().dgView->DataSource(), view().m_objCurDataSource);
    EXPECT_TRUE(previous->DataClosed()) << "the previous section's query ran again";
    EXPECT_EQ(reads, 0);
}

TEST_P(DataViewWindow, AKeyNoCaseKnowsIsThePlainViewOfItsTableAndAGroupClearsTheView)
{
    show(QStringLiteral("Reparti"), QStringLiteral("Reparti"));
    ASSERT_TRUE(view().m_objCurDataSource);
    EXPECT_EQ(view().m_objCurDataSource->Table()->ObjectName().toStdString(), "Reparti");
    EXPECT_FALSE(view().dgView->isHidden());

    show(QString(), QStringLiteral("ARCHIVI"));

    EXPECT_TRUE(view().dgView->isHidden());
    EXPECT_TRUE(view().ShortSearch->isHidden());
    EXPECT_FALSE(view().dgView->DataSource());
    EXPECT_FALSE(view().ShortSearch->DataSource());
    EXPECT_FALSE(view().Busy());
}

TEST_P(DataViewWindow, AKeyThatNamesNoTableIsToldAndTheWindowStaysUsable)
{
    prompts->answerMsgBox(ui::vbNo);

    show(QStringLiteral("Sezione Inesistente"));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt.toStdString(),
              "Visualizzazione dati fallita: \r\rLa tabella \"Sezione Inesistente\" non è presente nell'archivio. "
              "...\r\rVisualizzare dettagli ?");
    EXPECT_FALSE(view().Busy());
    show(QStringLiteral("Articoli"));
    EXPECT_EQ(shown("Codice").size(), 3);
}

// A view that fails once its rows are bound (here an archive that lost a
// column) is let go with the error told: the window shows no rows, and the
// next section meets no trace of the failed one.
TEST_P(DataViewWindow, AFailedViewIsLetGoAndTheNextSectionShowsItsRowsWithoutTheOldError)
{
    show(QStringLiteral("Articoli"));
    const auto previous = view().m_objCurDataSource;
    cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE ") + table(QStringLiteral("TrasportiBase"))->Name()
                           + QStringLiteral(" RENAME COLUMN Evaso TO EvasoPerso"));

    prompts->answerMsgBox(ui::vbNo);
    show(QStringLiteral("Trasporti Evasi"));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("Visualizzazione dati fallita: ")))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_FALSE(view().Busy());
    EXPECT_FALSE(view().m_objCurDataSource) << "the failed view's rows are still the view's";
    EXPECT_FALSE(view().dgView->DataSource());
    EXPECT_FALSE(view().ShortSearch->DataSource()) << "the search bar still serves the previous section";
    EXPECT_FALSE(view().DataPanel->DataSource());
    EXPECT_TRUE(view().dgView->isHidden());
    EXPECT_EQ(previous.use_count(), 1) << "the previous section's rows are held";

    show(QStringLiteral("Clienti"));
    EXPECT_EQ(prompts->msgBoxes().size(), 1u) << prompts->msgBoxes().back().prompt.toStdString();
    EXPECT_TRUE(shown("Codice").contains(QStringLiteral("C1")));
    EXPECT_FALSE(view().dgView->isHidden());
}

// Their selections compare with Jet's Now, which each engine writes its own
// way: each shows its kind's document whose validity has ended, not the one
// still valid.
TEST_P(DataViewWindow, TheExpiredOrdersQuotesAndProformasAreShown)
{
    const auto order = [&](int kind, int validUntil) {
        qvtest::PurchaseSequence entry(cn, table(QStringLiteral("OrdiniClienti")));
        entry.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("C1"));
        entry.document().setColValue(QStringLiteral("Tipologia"), int32_t(kind));
        entry.add(articles[0], "QuantitàOrdine", 1, 10);
        entry.document().setColValue(QStringLiteral("DataFineValidità"),
                                     com::fromQDateTime(QDateTime(QDate(validUntil, 1, 1), QTime())));
        return entry.confirm().toString();
    };
    const struct {
        const char *key;
        int kind;
    } sections[] = {{"Ordini Scaduti", 0}, {"Preventivi Scaduti", 1}, {"Proforma Scaduti", 2}};
    for (const auto &section : sections) {
        SCOPED_TRACE(section.key);
        const QString expired = order(section.kind, 2020);
        order(section.kind, 2999);
        show(QString::fromLatin1(section.key));
        EXPECT_FALSE(view().dgView->isHidden());
        EXPECT_EQ(shown("OID"), QStringList{expired});
    }
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
}

TEST_P(DataViewWindow, SectionsSwitchedOverAndOverKeepNothingOfTheSectionsLeft)
{
    const QString keys[] = {QStringLiteral("Articoli"), QStringLiteral("Clienti"), QStringLiteral("Vendite"),
                            QStringLiteral("Reparti")};
    std::vector<std::weak_ptr<clsDataSource>> shown;
    std::map<QString, std::shared_ptr<clsTable>> tables;
    const auto cycle = [&] {
        for (const QString &key : keys) {
            show(key);
            QCoreApplication::processEvents();
            const auto ds = view().m_objCurDataSource;
            ASSERT_TRUE(ds) << key.toStdString();
            shown.push_back(ds);
            // The section's table and the tables it extends.
            for (auto table = ds->Table(); table; table = table->HaveParent() ? table->ParentTable() : nullptr)
                tables[table->ObjectName()] = table;
        }
    };
    const auto listeners = [&] {
        std::map<QString, size_t> counts;
        for (const auto &[name, table] : tables) counts[name] = table->EventListenerCount();
        return counts;
    };
    cycle();
    ASSERT_GT(tables.size(), std::size(keys)) << "no section's table extends another";
    const auto before = listeners();
    const auto objects = window->findChildren<QObject *>().size();
    shown.clear();

    for (int i = 0; i < 3; ++i) cycle();

    EXPECT_EQ(listeners(), before);
    EXPECT_EQ(window->findChildren<QObject *>().size(), objects);
    // Only the section shown holds its data source.
    shown.pop_back();
    for (const auto &weak : shown) EXPECT_TRUE(weak.expired());
}

// A section's row count and data panel come once its rows have been
// painted. Sections chosen one after the other before that end with the
// count and the panel of the one chosen last, and a group chosen last
// leaves neither.
TEST_P(DataViewWindow, TheCountAndThePanelAreThoseOfTheSectionChosenLast)
{
    const auto count = [&] { return statusCount().toStdString(); };
    const auto choose = [&](const QString &key, const QString &text) {
        selected = quorvik::SectionNode{key, text};
        window->RefreshDetailView();
    };
    const auto settled = [&] { return QTest::qWaitFor([&] { return view().SectionComplete(); }, 10000); };
    vy::ctlVyDataPanel *panel = view().DataPanel;

    show(QStringLiteral("Articoli"));
    EXPECT_EQ(count(), "3 Elementi");
    EXPECT_EQ(panel->DataSource(), view().m_objCurDataSource);
    EXPECT_TRUE(panel->ExistFieldControl(QStringLiteral("Settore")));

    choose(QStringLiteral("Articoli"), QStringLiteral("Articoli"));
    choose(QStringLiteral("Clienti"), QStringLiteral("Clienti"));
    ASSERT_TRUE(settled());
    ASSERT_EQ(view().m_objCurDataSource->Table()->ObjectName().toStdString(), "Clienti");
    EXPECT_EQ(count(), std::to_string(shown("Codice").size()) + " Elementi");
    EXPECT_EQ(panel->DataSource(), view().m_objCurDataSource);
    EXPECT_TRUE(panel->ExistFieldControl(QStringLiteral("RagioneSociale")));
    EXPECT_FALSE(panel->ExistFieldControl(QStringLiteral("Settore"))) << "the articles' panel came after the customers'";

    choose(QStringLiteral("Clienti"), QStringLiteral("Clienti"));
    choose(QString(), QStringLiteral("ARCHIVI"));
    ASSERT_TRUE(settled());
    ui::testing::settle();
    EXPECT_EQ(count(), "");
    EXPECT_FALSE(panel->DataSource());
    EXPECT_FALSE(panel->ExistFieldControl(QStringLiteral("RagioneSociale")));
}

// The reading window stands over the main window only while a section
// reads every row at once (the electronic invoices, read joined to their
// children); sections that read a page of rows as the grid reaches it (a
// table, a query section) show none. Each showing of it is noted with the
// message it shows; none is left on screen.
TEST_P(DataViewWindow, OnlyASectionReadWholeShowsTheReadingWindow)
{
    struct Showings : QObject {
        QStringList messages;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                if (auto *message = qobject_cast<kforms::frmMessage *>(watched))
                    messages << message->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
            return false;
        }
    } showings;
    qApp->installEventFilter(&showings);
    struct Case {
        const char *key;
        QStringList messages;
    };
    const Case cases[] = {
        {"Articoli", {}},
        {"Lista Clienti", {}},
        {"Fatture Rimanenti", {QStringLiteral("Lettura Fatture Rimanenti...")}},
        {"Vendite", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        showings.messages.clear();
        show(QString::fromUtf8(c.key));
        EXPECT_TRUE(view().dgView->DataSource()) << "the section is shown";
        EXPECT_EQ(showings.messages, c.messages);
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
        EXPECT_TRUE(window->isEnabled()) << "the main window is given back";
    }
    qApp->removeEventFilter(&showings);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataViewWindow, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

// Four invoices of one row each at a net price of four decimals, 75,3279,
// 18,2787, 18,2787 and 10,2459 at 22 %, the rows' VAT 16,5721, 4,0213,
// 4,0213 and 2,2541 as stored (the rows' sums 122,1312 and 26,8688). Each
// invoice books its taxable amount to the cent and 22 % of it, to the cent:
// 75,33 and 16,5726 -> 16,57, 18,28 and 4,0216 -> 4,02 (twice), 10,25 and
// 2,255 -> 2,26. The rows show 75,33 + 18,28 + 18,28 + 10,25 = 122,14 and
// 16,57 + 4,02 + 4,02 + 2,26 = 26,87: every money column's total is the sum
// of the amounts its rows show.
constexpr double kCentCase[] = {75.3279, 18.2787, 18.2787, 10.2459};

/// The totals strip of the list shown, filled as its countdown ends.
void fillTotals(quorvik::DataView &view)
{
    auto *timer = view.dgView->findChild<ui::TimerControl *>(u"tmRefresh"_s);
    ASSERT_TRUE(timer && timer->Enabled());
    emit timer->Timer();
}

QStringList cells(quorvik::DataView &view, const QString &field)
{
    ui::DataGrid &g = *view.dgView->grid();
    QStringList out;
    for (int i = 0; i < g.columns().Count(); ++i) {
        if (g.columns().Item(i).DataField() != field) continue;
        for (int row = 0; row < g.ApproxCount(); ++row) out << g.columns().Item(i).CellText(g.RowBookmark(row));
    }
    return out;
}

QString total(quorvik::DataView &view, const QString &heading)
{
    const auto *strip = view.dgView->TotalsGrid();
    for (int c = 1; c < strip->Cols(); ++c)
        if (strip->TextMatrix(0, c) == heading) return strip->TextMatrix(1, c);
    return QString();
}

TEST_P(DataViewWindow, TheTotalsOfMoneyColumnsAreTheSumsOfTheAmountsTheRowsShow)
{
    invoices(kCentCase);
    show(u"Vendite"_s);
    ASSERT_NO_FATAL_FAILURE(fillTotals(view()));

    EXPECT_EQ(cells(view(), u"ImportoTotale"_s), (QStringList{u"75,33"_s, u"18,28"_s, u"18,28"_s, u"10,25"_s}));
    EXPECT_EQ(cells(view(), u"ImportoTotaleIVA"_s), (QStringList{u"16,57"_s, u"4,02"_s, u"4,02"_s, u"2,26"_s}));
    EXPECT_EQ(total(view(), u"Totale (€)"_s), u"122,14"_s);
    EXPECT_EQ(total(view(), u"IVA (€)"_s), u"26,87"_s);
}

// The totals of the invoices as an archive of earlier versions kept them:
// the sums of their rows' own four-decimal amounts, where the program now
// books each rate to the cent.
void keepRowSums(const std::shared_ptr<clsConnection> &cn, clsTable &sales)
{
    auto invoices = sales.GetDataSource(cn, oqoComplete);
    for (bool more = invoices->RowFirst(); more; more = invoices->RowNext()) {
        auto rows = invoices->GetReference(u"Dettagli"_s);
        com::Currency net{}, vat{};
        for (bool row = rows->RowFirst(); row; row = rows->RowNext()) {
            net = net + rows->ColValueNum(u"Importo"_s).toCurrency();
            vat = vat + rows->ColValueNum(u"ImportoIVA"_s).toCurrency();
        }
        const auto literal = [&](com::Currency c) {
            return clsKestrel::FormatValueForQuery(com::Variant(c), krxdCurrency, cn->ProviderType());
        };
        cn->ExecuteQueryDirect(u"UPDATE "_s + sales.Name() + u" SET ImportoTotale="_s + literal(net)
                              + u", ImportoTotaleIVA="_s + literal(vat) + u" WHERE OID="_s + invoices->RowOID().toString());
    }
}

// The same four invoices 26 times, more than the list reads at once where
// the engine reads a list as it is scrolled (SQLite), stored with the rows'
// four-decimal sums as an older archive holds them: the database sums the
// rows as shown, 26 x 122,14 = 3.175,64 and 26 x 26,86 = 698,36, where the
// amounts as stored would give 26 x 122,1312 = 3.175,4112 and 26 x 26,8688
// = 698,5888, read 3.175,41 and 698,59. Every engine gives the rows' sums,
// whether it holds the rows or not, and so does its database asked alone.
TEST_P(DataViewWindow, AListStillBeingReadTotalsItsAmountsAsItsRowsShowThem)
{
    invoices(kCentCase, 26);
    keepRowSums(cn, *table(u"Vendite"_s));
    show(u"Vendite"_s);
    ASSERT_NO_FATAL_FAILURE(fillTotals(view()));

    const auto ds = view().dgView->DataSource();
    if (GetParam().kind == krxtSQLite) EXPECT_TRUE(ds->Recordset()->RowsPending()) << "the list is read as it scrolls";
    EXPECT_EQ(total(view(), u"Totale (€)"_s), u"3.175,64"_s);
    EXPECT_EQ(total(view(), u"IVA (€)"_s), u"698,36"_s);
    const QStringList amounts{u"ImportoTotale"_s, u"ImportoTotaleIVA"_s};
    const auto asShown = ds->CalculateColValues(amounts, krxcSum, std::vector<int>{2, 2});
    EXPECT_EQ(asShown[0].toCurrency(), com::Currency::fromScaled(31756400));
    EXPECT_EQ(asShown[1].toCurrency(), com::Currency::fromScaled(6983600));
    const auto asStored = ds->CalculateColValues(amounts, krxcSum);
    EXPECT_EQ(asStored[0].toCurrency(), com::Currency::fromScaled(31754112));
    EXPECT_EQ(asStored[1].toCurrency(), com::Currency::fromScaled(6985888));
}

} // namespace
