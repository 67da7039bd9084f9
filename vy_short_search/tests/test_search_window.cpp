// The search window on each engine, opened through its one entry on the
// articles of a shop and driven from the keyboard as a person would: the
// rows it builds, the editors by data type, the criteria it writes back on
// Enter (and leaves alone on Esc), the date typing aid, the checks of bad
// input, the help list of a reference, profiles, views and search kinds.

#include "kestrel_forms/tests/BrowserArchive.h"

#include "forms_common/frmFieldSelection.h"
#include "forms_common/frmTimeSetting.h"
#include "vy_command/ctlVyCommand.h"

#include "vy_short_search/frmSearchForm.h"
#include "vy_short_search/search_window/searchWindow_p.h"
#include "vy_short_search/tests/SearchWindowDriver.h"

#include "database/itfDefCurrency.h"
#include "datasource/clsSearch.h"

#include "ado/Recordset.h"

#include "os/UserSettings.h"
#include "ui/controls/Calculator.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <set>

namespace {

using namespace Qt::StringLiterals;
using vy::search::SearchWindow;

class SearchWindowTest : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(30);
        search = table("Articoli")->NewSearch();
    }

    /// Opens the window on `search` and runs `drive` once it is active; the
    /// window must be closed by then.
    bool edit(const std::function<void(SearchWindow &)> &drive, const QString &fixed = {}, bool simple = false,
              bool disableSave = false, const QString &focus = {}, bool withConnection = true)
    {
        return vytest::driveSearchWindow(drive, [&] {
            vy::frmSearchForm form(u"VyShortSearchTests"_s);
            std::shared_ptr<clsConnection> connection = withConnection ? cn : nullptr;
            return form.Edit(search, false, focus, disableSave, {}, fixed, simple, nullptr, connection);
        });
    }
    static void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, mods);
        ui::testing::settle();
    }
    static void type(const QString &text)
    {
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        ui::testing::settle();
    }
    /// Lets the deferred confirmation run.
    static void tick(SearchWindow &w)
    {
        for (int i = 0; i < 20 && w.isVisible(); ++i) QTest::qWait(5);
    }
    static QLabel *labelOf(SearchWindow &w, const QString &key) { return w.rowLabel(w.GetFieldCtrl(key)); }

    std::shared_ptr<clsSearch> search;
};

TEST_P(SearchWindowTest, ShowsARowPerSearchableFieldWithEditorsByType)
{
    QStringList keys, kinds;
    QString title;
    const bool confirmed = edit([&](SearchWindow &w) {
        for (const auto &c : w.rowControls()) {
            if (ui::Tag(c).startsWith(u"Header:"_s)) title = static_cast<QLabel *>(c.data())->text();
            else if (w.IsFieldControl(c, false) && !w.IsCompanionControl(c)) {
                keys << w.GetFieldName(c);
                kinds << c->objectName();
            }
        }
        ui::testing::saveWindowArtifact(&w, u"search-window-articoli.png"_s);
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join(u"\n"_s).toStdString();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_FALSE(confirmed);
    EXPECT_EQ(title, u"Articoli di magazzino  -  SELEZIONI"_s);
    EXPECT_EQ(keys, (QStringList{u"Codice"_s, u"Descrizione"_s, u"Quantita"_s, u"Prezzo"_s, u"Data"_s, u"Attivo"_s,
                                 u"Peso"_s, u"Scaffale"_s, u"Note"_s, u"Categoria"_s, u"Cod_Categoria"_s}));
    EXPECT_EQ(kinds, (QStringList{u"atxtString"_s, u"atxtString"_s, u"amskCustom"_s, u"amskCustom"_s,
                                  u"atxtDateTime"_s, u"acboSelection"_s, u"amskCustom"_s, u"amskCustom"_s,
                                  u"atxtMultiLine"_s, u"atxtString"_s, u"atxtString"_s}));
}

} // namespace

namespace {

// The rows' editors as a person reaches them: the focus put on a row's value
// editor as a click would, then keys.
QWidget *focusRow(SearchWindow &w, const QString &key)
{
    QWidget *editor = w.GetFieldCtrl(key);
    if (!editor) return nullptr;
    editor->setFocus(Qt::MouseFocusReason);
    ui::testing::settle();
    return editor;
}

void keysTo(QWidget *target, Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i) QTest::keyClick(target, k);
    ui::testing::settle();
}

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QTest::keyClicks(focused, QString(c));
    }
    ui::testing::settle();
}

} // namespace

TEST_P(SearchWindowTest, EnterWritesWhatTheRowsHoldIntoTheSearchAndTheRowsFollowIt)
{
    QString dateShown, upperShown;
    const bool confirmed = edit([&](SearchWindow &w) {
        typeInto(focusRow(w, u"Codice"_s), u"ART00001"_s);
        focusRow(w, u"Quantita"_s);
        typeInto(w.GetFieldCtrl(u"Quantita"_s), u"5"_s);
        QWidget *match = w.GetMatchList(w.GetFieldCtrl(u"Quantita"_s));
        match->setFocus();
        keysTo(match, Qt::Key_Down, 5); // "( >= )  Magg. o Uguale"
        typeInto(focusRow(w, u"Data"_s), u"01052024"_s);
        dateShown = static_cast<QLineEdit *>(w.GetFieldCtrl(u"Data"_s))->text();
        typeInto(focusRow(w, u"Attivo"_s), u"s"_s);
        upperShown = static_cast<QLineEdit *>(w.GetUpperEditor(w.GetFieldCtrl(u"Data"_s)))->text();
        focusRow(w, u"Descrizione"_s);
        keysTo(QApplication::focusWidget(), Qt::Key_Return);
        w.tmFunc->Timer();
        ui::testing::settle();
    });

    ASSERT_TRUE(confirmed);
    EXPECT_EQ(dateShown, u"01/05/2024"_s) << "the separators come while typing";
    EXPECT_EQ(upperShown, u"01/05/2024 23:59:59"_s) << "a day alone becomes the whole day on leaving";
    ASSERT_EQ(search->Count(), 4);
    struct Expected {
        const char *field;
        Kestrel_MatchCriteria match;
        QString value;
        QString valueTo;
    };
    const Expected expected[] = {
        {"Codice", omcStrMatchInternal, u"ART00001"_s, {}},
        {"Quantita", omcMatchGreaterOrEqual, u"5"_s, {}},
        {"Data", omcMatchFromTo, u"01/05/2024"_s, u"01/05/2024 23:59:59"_s},
        {"Attivo", omcMatchEqual, u"True"_s, {}},
    };
    for (int i = 0; i < 4; ++i) {
        const auto item = search->Item(com::Variant(i + 1));
        SCOPED_TRACE(expected[i].field);
        EXPECT_EQ(item->FieldName(), QString::fromLatin1(expected[i].field));
        EXPECT_EQ(item->MatchCriteria(), expected[i].match);
        EXPECT_EQ(item->Value().toString(), expected[i].value);
        EXPECT_EQ(item->ValueTo().isNullish() ? QString() : item->ValueTo().toString(), expected[i].valueTo);
    }
    const auto rows = table("Articoli")->GetDataSource(cn, search->QueryString(), QStringLiteral("Codice"));
    const auto counted = cn->ExecuteQueryDirect(
        u"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE '%ART00001%' AND Quantita >= 5 AND Attivo <> 0"_s);
    EXPECT_EQ(rows->RowCount(true), counted->Fields()->Item(com::Variant(int32_t(0)))->Value().toInteger());
    EXPECT_EQ(rows->RowCount(true), 3) << "ART000012, ART000015, ART000018";
}

TEST_P(SearchWindowTest, EscapeLeavesTheCriteriaAsTheyWere)
{
    search->Add(u"Codice"_s, com::Variant(u"ART"_s), omcStrMatchInitial);

    const bool confirmed = edit([&](SearchWindow &w) {
        EXPECT_EQ(static_cast<QLineEdit *>(w.GetFieldCtrl(u"Codice"_s))->text(), u"ART"_s);
        typeInto(focusRow(w, u"Descrizione"_s), u"vite"_s);
        keysTo(QApplication::focusWidget(), Qt::Key_Escape);
    });

    EXPECT_FALSE(confirmed);
    ASSERT_EQ(search->Count(), 1);
    EXPECT_EQ(search->Item(com::Variant(1))->MatchCriteria(), omcStrMatchInitial);
    EXPECT_EQ(search->Item(com::Variant(1))->Value().toString(), u"ART"_s);
}

namespace {

bool shown(SearchWindow &w, const QString &key)
{
    QWidget *editor = w.GetFieldCtrl(key);
    return editor && editor->isVisibleTo(&w);
}

QStringList shownKeys(SearchWindow &w)
{
    QStringList keys;
    for (const auto &c : w.rowControls())
        if (w.IsFieldControl(c, false) && !w.IsCompanionControl(c) && c->isVisibleTo(&w)) keys << w.GetFieldName(c);
    return keys;
}

} // namespace

TEST_P(SearchWindowTest, TheFieldSelectionNarrowsTheRowsAndKeepsTheFieldsOfTheCriteria)
{
    search->Add(u"Prezzo"_s, com::Variant(5.0), omcMatchGreater);
    QStringList before, after;

    edit([&](SearchWindow &w) {
        before = shownKeys(w);
        popups->choose(u"mnuFieldsSelection"_s);
        kftest::whenShown<kforms::frmFieldSelection>([](kforms::frmFieldSelection &dlg) {
            ui::control<vy::ctlVyCommand>(&dlg, "cmdNothing")->Click();
            auto *unselected = ui::control<ui::ListBox>(&dlg, "lstUnselected");
            for (int i = 0; i < unselected->ListCount(); ++i)
                if (unselected->List(i) == u"Codice"_s) unselected->setListIndex(i);
            ui::control<vy::ctlVyCommand>(&dlg, "cmdInclude")->Click();
            ui::control<vy::ctlVyCommand>(&dlg, "cmdSelect")->Click();
        });
        key(&w, Qt::Key_F10);
        after = shownKeys(w);
        EXPECT_TRUE(w.lblFieldSel->isVisibleTo(&w)) << "the marker of an active field selection";
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(before, (QStringList{u"Prezzo"_s})) << "a search that names fields shows those";
    EXPECT_EQ(after, (QStringList{u"Prezzo"_s, u"Codice"_s}))
        << "the choice, and the field of the criterion, in the rows' order";
    ASSERT_FALSE(popups->calls().empty());
    EXPECT_EQ(popups->calls()[0].items,
              (QStringList{u"Stampa videata..."_s, u"Rappresentazione Aggregata"_s, u"Solo dati essenziali"_s,
                           u"Ricerca Testo"_s, u"Ricerca Numeri"_s, u"Ricerca Importi"_s, u"Ricerca Date / Orari"_s,
                           u"Selezione campi..."_s}));
    EXPECT_EQ(search->NeededNames(), u"Codice"_s) << "kept by the search even though the window was cancelled";
}

TEST_P(SearchWindowTest, ViewsAreKeptPerTableAndSearchKindsHideTheirRows)
{
    vb::SaveSetting(u"VyShortSearchTests"_s, u"Articoli"_s, u"AggregrateSearch"_s, u"0"_s);
    vb::SaveSetting(u"VyShortSearchTests"_s, u"Articoli"_s, u"EssentialSearch"_s, u"0"_s);
    bool amountsShown = true, textShown = true;
    QStringList essential;

    edit([&](SearchWindow &w) {
        const auto lines = [&] {
            std::set<int> tops;
            for (const QString &k : shownKeys(w)) tops.insert(w.GetFieldCtrl(k)->y());
            return tops.size();
        };
        const size_t plainLines = lines();
        w.mnuAggregate->Click();
        EXPECT_LT(lines(), plainLines) << "aggregated: fields share lines";
        w.mnuEssential->Click();
        essential = shownKeys(w);
        w.mnuSearchCurrency->Click();
        amountsShown = shown(w, u"Prezzo"_s);
        textShown = shown(w, u"Descrizione"_s);
        EXPECT_FALSE(w.mnuEssential->Checked()) << "a search kind ends the essential view";
        key(&w, Qt::Key_Escape);
    });
    edit([&](SearchWindow &w) {
        EXPECT_TRUE(w.mnuAggregate->Checked()) << "back at the next opening";
        EXPECT_TRUE(w.mnuEssential->Checked());
        EXPECT_TRUE(w.mnuSearchCurrency->Checked()) << "search kinds start checked";
        w.mnuAggregate->Click();
        w.mnuEssential->Click();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(essential, (QStringList{u"Codice"_s})) << "the indexed field alone";
    EXPECT_FALSE(amountsShown);
    EXPECT_TRUE(textShown);
    EXPECT_EQ(vb::GetSetting(u"VyShortSearchTests"_s, u"Articoli"_s, u"AggregrateSearch"_s, {}), u"0"_s);
}

TEST_P(SearchWindowTest, SimpleModeKeepsTheOtherCriteriaAndFixesTheComparisons)
{
    search->Add(u"Descrizione"_s, com::Variant(u"vite"_s), omcStrMatchInitial);
    search->Add(u"Quantita"_s, com::Variant(3), omcMatchGreater);
    bool matchEnabled = true;
    QWidget *prezzoMatch = nullptr;

    const bool confirmed = edit(
        [&](SearchWindow &w) {
            matchEnabled = w.GetMatchList(w.GetFieldCtrl(u"Quantita"_s))->isEnabled();
            prezzoMatch = w.GetMatchList(w.GetFieldCtrl(u"Prezzo"_s));
            QWidget *q = focusRow(w, u"Quantita"_s);
            static_cast<ui::MaskEdBox *>(q)->setText(u"7"_s);
            keysTo(QApplication::focusWidget(), Qt::Key_Return);
            w.tmFunc->Timer();
            ui::testing::settle();
        },
        u"Quantita,Prezzo"_s, true);

    ASSERT_TRUE(confirmed);
    EXPECT_FALSE(matchEnabled) << "simple mode: the comparison stays as the search has it";
    EXPECT_EQ(prezzoMatch, nullptr) << "a field without criterion gets no match list";
    ASSERT_EQ(search->Count(), 2);
    EXPECT_EQ(search->Item(com::Variant(1))->FieldName(), u"Descrizione"_s) << "a field without a row survives";
    EXPECT_EQ(search->Item(com::Variant(2))->Value().toString(), u"7"_s);
    EXPECT_EQ(search->Item(com::Variant(2))->MatchCriteria(), omcMatchGreater);
}

TEST_P(SearchWindowTest, ClearingEmptiesTheSearchAndResetsEveryComparison)
{
    search->Add(u"Quantita"_s, com::Variant(3), omcMatchFromTo, com::Variant(9));
    search->setDescription(u"Scorte"_s);
    QString quantity, upper;
    int32_t match = -1;
    bool upperEnabled = true;

    edit([&](SearchWindow &w) {
        EXPECT_EQ(static_cast<ui::MaskEdBox *>(w.GetUpperEditor(w.GetFieldCtrl(u"Quantita"_s)))->Text(), u"9"_s);
        EXPECT_TRUE(w.GetUpperEditor(w.GetFieldCtrl(u"Quantita"_s))->isEnabled()) << "a range enables the upper bound";
        w.cmdClear->Click();
        quantity = static_cast<ui::MaskEdBox *>(w.GetFieldCtrl(u"Quantita"_s))->Text();
        upper = static_cast<ui::MaskEdBox *>(w.GetUpperEditor(w.GetFieldCtrl(u"Quantita"_s)))->Text();
        upperEnabled = w.GetUpperEditor(w.GetFieldCtrl(u"Quantita"_s))->isEnabled();
        match = w.GetMatchCriteria(w.GetFieldCtrl(u"Quantita"_s));
        EXPECT_EQ(w.GetMatchCriteria(w.GetFieldCtrl(u"Codice"_s)), omcStrMatchInternal);
        EXPECT_EQ(w.cboSelProfile->Text(), QString());
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(search->Count(), 0);
    EXPECT_EQ(search->Description(), QString());
    EXPECT_EQ(quantity, QString());
    EXPECT_EQ(upper, QString());
    EXPECT_EQ(match, omcMatchEqual);
    EXPECT_FALSE(upperEnabled);
}

TEST_P(SearchWindowTest, BadDatesAreRefusedWithTheFocusKeptAndLettersNeverReachAnAmount)
{
    struct Case {
        const char *typed;
        const char *shown;
    } cases[] = {{"32132024", "32/13/2024"}, {"01052024 25.61", "01/05/2024 25.61."}};
    QStringList said, focusAfter;
    QString amount;

    edit([&](SearchWindow &w) {
        for (const Case &c : cases) {
            QWidget *date = focusRow(w, u"Data"_s);
            static_cast<QLineEdit *>(date)->clear();
            typeInto(date, QString::fromLatin1(c.typed));
            EXPECT_EQ(static_cast<QLineEdit *>(date)->text(), QString::fromLatin1(c.shown));
            const size_t before = prompts->msgBoxes().size();
            keysTo(QApplication::focusWidget(), Qt::Key_Tab);
            if (prompts->msgBoxes().size() > before) said << prompts->msgBoxes().back().prompt;
            focusAfter << (QApplication::focusWidget() == date ? u"Data"_s : QString());
            static_cast<QLineEdit *>(date)->clear();
        }
        typeInto(focusRow(w, u"Prezzo"_s), u"1a2,5x"_s);
        amount = static_cast<ui::MaskEdBox *>(w.GetFieldCtrl(u"Prezzo"_s))->Text();
        key(&w, Qt::Key_Escape);
    });

    const QString message = u"La data/ora impostata non risulta valida\r\rPremi F2 per usare l'impostazione guidata"_s;
    EXPECT_EQ(said, (QStringList{message, message}));
    EXPECT_EQ(focusAfter, (QStringList{u"Data"_s, u"Data"_s})) << "the focus stays in the editor";
    EXPECT_EQ(amount, u"12,5"_s) << "letters are dropped, not refused with a message";
    EXPECT_EQ(search->Count(), 0) << "nothing half-written";
}

TEST_P(SearchWindowTest, F2InADateEditorOpensTheDateSettingAndItsChoiceIsWritten)
{
    QString written;
    edit([&](SearchWindow &w) {
        QWidget *date = focusRow(w, u"Data"_s);
        typeInto(date, u"01052024"_s);
        kftest::whenShown<kforms::frmTimeSetting>([](kforms::frmTimeSetting &dlg) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, Qt::Key_Return);
        });
        keysTo(date, Qt::Key_F2);
        written = static_cast<QLineEdit *>(date)->text();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_TRUE(written.startsWith(u"01/05/2024"_s)) << written.toStdString();
}

TEST_P(SearchWindowTest, TypingInAReferenceRowOffersTheValuesThatBeginWithTheText)
{
    auto categories = table("Categorie")->GetDataSource(cn, QStringLiteral("1=0"));
    for (const auto &[code, description] : {std::pair{"GEL", "Gelati"}, {"VIT", "Viteria"}, {"GEO", "Geografia"}})
        categories->AddRow({{QStringLiteral("Codice"), com::Variant(QString::fromLatin1(code))},
                            {QStringLiteral("Descrizione"), com::Variant(QString::fromLatin1(description))}});
    QStringList offered, codes;
    QString picked;
    int preselected = -2;

    const bool confirmed = edit([&](SearchWindow &w) {
        w.tmFieldHelp->setInterval(60000); // the test raises the tick itself
        QWidget *editor = focusRow(w, u"Categoria"_s);
        typeInto(editor, u"ge"_s);
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(w.helpListShown());
            ui::ListBox *list = w.helpWindow()->lstFieldHelp;
            for (int i = 0; i < list->ListCount(); ++i) offered << list->List(i);
            preselected = list->ListIndex();
            list->setListIndex(2);
            QTest::keyClick(list, Qt::Key_Return);
        });
        w.tmFieldHelp->Timer(); // the pause after the last key
        picked = static_cast<QLineEdit *>(editor)->text();
        QWidget *code = focusRow(w, u"Cod_Categoria"_s);
        QTimer::singleShot(0, [&] {
            ui::ListBox *list = w.helpWindow()->lstFieldHelp;
            for (int i = 0; i < list->ListCount(); ++i) codes << list->List(i);
            QTest::keyClick(list, Qt::Key_Escape);
            if (w.helpListShown()) w.CloseHelpList();
        });
        keysTo(code, Qt::Key_Down); // on demand: every value
        keysTo(focusRow(w, u"Categoria"_s), Qt::Key_Return);
        w.tmFunc->Timer();
        ui::testing::settle();
    });

    EXPECT_EQ(offered, (QStringList{u"Gelati"_s, u"Generici"_s, u"Geografia"_s})) << "grouped, in order, beginning with ge";
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(picked, u"Geografia"_s);
    EXPECT_EQ(codes, (QStringList{u"GEL - Gelati"_s, u"GEN - Generici"_s, u"GEO - Geografia"_s, u"VIT - Viteria"_s}));
    ASSERT_TRUE(confirmed);
    ASSERT_TRUE(search->Exist(u"Categoria"_s));
    EXPECT_EQ(search->Item(com::Variant(u"Categoria"_s))->Value().toString(), u"Geografia"_s);
}

TEST_P(SearchWindowTest, WithoutAConnectionNoHelpListShows)
{
    bool shownAfterTick = true, shownOnDown = true;
    edit(
        [&](SearchWindow &w) {
            QWidget *editor = focusRow(w, u"Categoria"_s);
            typeInto(editor, u"ge"_s);
            w.tmFieldHelp->Timer();
            shownAfterTick = w.helpListShown();
            keysTo(editor, Qt::Key_Down);
            shownOnDown = w.helpListShown();
            key(&w, Qt::Key_Escape);
        },
        {}, false, false, {}, false);

    EXPECT_FALSE(shownAfterTick);
    EXPECT_FALSE(shownOnDown);
}

TEST_P(SearchWindowTest, ProfilesAreSavedLoadedFromTheListAndDeleted)
{
    // Saved from the rows as they are.
    edit([&](SearchWindow &w) {
        typeInto(focusRow(w, u"Codice"_s), u"ART0000"_s);
        w.cboSelProfile->setText(u"Trimestre"_s);
        emit w.cmdSaveProfile->Click();
        w.cboSelProfile->setText(u"   "_s);
        emit w.cmdSaveProfile->Click();
        key(&w, Qt::Key_Escape);
    });
    const auto &boxes = prompts->msgBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt, u"Profilo salvato."_s);
    EXPECT_EQ(boxes[1].prompt, u"Devi impostare una descrizione relativa alla ricerca"_s);
    EXPECT_EQ(search->Count(), 0) << "saving leaves the search being edited alone";

    // Chosen from the list in another letter case: the rows refill.
    QString shownCode;
    QStringList listed;
    edit([&](SearchWindow &w) {
        for (int i = 0; i < w.cboSelProfile->ListCount(); ++i) listed << w.cboSelProfile->List(i);
        w.cboSelProfile->setListIndex(0);
        emit w.cboSelProfile->activated(0);
        shownCode = static_cast<QLineEdit *>(w.GetFieldCtrl(u"Codice"_s))->text();
        w.cboSelProfile->setText(u"TRIMESTRE"_s);
        prompts->answerMsgBox(ui::vbYes);
        emit w.cmdDeleteProfile->Click();
        key(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(listed, (QStringList{u"Trimestre"_s}));
    EXPECT_EQ(shownCode, u"ART0000"_s);
    EXPECT_EQ(search->Description(), u"Trimestre"_s) << "a loaded profile stays in the search after Esc";
    EXPECT_EQ(boxes[2].prompt, u"Il profilo verrà eliminato...\r\rContinuare ?"_s);
    EXPECT_EQ(boxes[2].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(boxes[3].prompt, u"Profilo eliminato."_s);
    EXPECT_FALSE(search->ProfileExist(u"Trimestre"_s));

    // Without profile functions the controls are hidden.
    bool comboShown = true, saveShown = true;
    edit(
        [&](SearchWindow &w) {
            comboShown = w.cboSelProfile->isVisibleTo(&w);
            saveShown = w.cmdSaveProfile->isVisibleTo(&w);
            key(&w, Qt::Key_Escape);
        },
        {}, false, true);
    EXPECT_FALSE(comboShown);
    EXPECT_FALSE(saveShown);
}

TEST_P(SearchWindowTest, ThePrintQuestionNamesThePrinterAndWithoutOneOnlyTheWarningShows)
{
    QTemporaryDir spool;
    struct Case {
        QStringList printers;
        std::vector<ui::VbMsgBoxResult> answers;
        QString said;
        int jobs;
    } cases[] = {
        {{}, {}, u"Nessuna stampante definita"_s, 0},
        {{u"Ufficio"_s}, {ui::vbNo}, u"Stampa della videata in <Ufficio>\r\rConfermi ?"_s, 0},
        {{u"Ufficio"_s}, {ui::vbYes}, u"Stampa della videata in <Ufficio>\r\rConfermi ?"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        auto printers = std::make_shared<ui::PdfFilePrinters>(spool.path(), c.printers);
        ui::setPrinterCatalog(printers);
        prompts->clear();
        for (const auto answer : c.answers) prompts->answerMsgBox(answer);
        edit([&](SearchWindow &w) {
            w.mnuPrintForm->Click();
            key(&w, Qt::Key_Escape);
        });
        ASSERT_FALSE(prompts->msgBoxes().empty());
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, c.said);
        EXPECT_EQ(int(printers->jobs().size()), c.jobs);
    }
    ui::setPrinterCatalog(nullptr);
}

TEST_P(SearchWindowTest, F12TypesTheCalculatorsResultIntoTheFocusedField)
{
    QString typed, afterF11;
    edit([&](SearchWindow &w) {
        QWidget *price = focusRow(w, u"Prezzo"_s);
        key(&w, Qt::Key_F12);
        w.tmFunc->Timer(); // the deferred command's tick
        afterF11 = static_cast<ui::MaskEdBox *>(price)->Text();
        EXPECT_TRUE(ui::Calculator::current()) << "F12 without a calculator opens one";
        if (ui::Calculator::current()) ui::Calculator::current()->close();
        price->activateWindow();
        price->setFocus();
        key(&w, Qt::Key_F11);
        w.tmFunc->Timer();
        ui::Calculator *calculator = ui::Calculator::current();
        ASSERT_TRUE(calculator) << "F11 opens the program's calculator";
        calculator->Press(u"C12,5*2="_s);
        price->setFocus();
        ui::testing::settle();
        key(&w, Qt::Key_F12);
        w.tmFunc->Timer();
        typed = static_cast<ui::MaskEdBox *>(price)->Text();
        calculator->close();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(afterF11, QString()) << "and types nothing";
    EXPECT_EQ(typed, u"25"_s);
}

TEST_P(SearchWindowTest, AmountsConvertWithTheConversionCurrencyAndABadAnswerIsRefused)
{
    db->setCurrencyConversion(std::make_shared<curLira>());
    QString set, shown;
    bool convertEnabled = false;

    prompts->answerInputBox(u"19362,70"_s);
    prompts->answerInputBox(u"diecimila"_s);
    edit([&](SearchWindow &w) {
        convertEnabled = w.mnuCurrencyConvert->Enabled();
        QWidget *price = focusRow(w, u"Prezzo"_s);
        w.mnuCurrencySetFrom->Click();
        set = static_cast<ui::MaskEdBox *>(price)->Text();
        w.mnuCurrencySetFrom->Click();
        typeInto(price, u"c"_s); // the conversion display
        key(&w, Qt::Key_Escape);
    });
    db->setCurrencyConversion(nullptr);

    EXPECT_TRUE(convertEnabled);
    EXPECT_EQ(set, u"10"_s) << "19362.70 lire at 1936.27 a euro";
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Importo non valido per la conversione"_s);
    shown = prompts->msgBoxes()[1].prompt;
    EXPECT_TRUE(shown.startsWith(u"Campo: < Prezzo >\r\rValore in Lire: < "_s)) << shown.toStdString();
    EXPECT_TRUE(QString(shown).remove(u'.').contains(u"19363"_s)) << shown.toStdString();
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"Specificare l'importo in Lire da impostare nel campo\r\r<Prezzo>"_s);
}

TEST_P(SearchWindowTest, EnterConfirmsOnceAndIsLeftToALongTextThatHoldsText)
{
    bool queuedInLongText = true, queuedOnce = false;
    QString note;
    const bool confirmed = edit([&](SearchWindow &w) {
        QWidget *longText = focusRow(w, u"Note"_s);
        typeInto(longText, u"riga"_s);
        keysTo(QApplication::focusWidget(), Qt::Key_Return);
        queuedInLongText = w.tmFunc->Enabled();
        note = static_cast<ui::MultiLineTextBox *>(longText)->Text();
        static_cast<ui::MultiLineTextBox *>(longText)->setText({});
        typeInto(focusRow(w, u"Codice"_s), u"ART"_s);
        // Both keys before any event is processed: the deferred tick (1 ms)
        // cannot come between them however slow the run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *after = QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        queuedOnce = w.tmFunc->Enabled() && w.tmFunc->Tag() == u"cmdOk"_s && QApplication::focusWidget() == after;
        w.tmFunc->Timer();
        ui::testing::settle();
    });

    EXPECT_FALSE(queuedInLongText) << "Enter in a long text holding text is the text's";
    EXPECT_EQ(note, u"riga\r\n"_s);
    EXPECT_TRUE(queuedOnce) << "a second Enter before the tick changes nothing";
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(search->Count(), 1);
}

TEST_P(SearchWindowTest, AFieldToFocusThatOnlyTheEssentialViewHidesEndsThatView)
{
    vb::SaveSetting(u"VyShortSearchTests"_s, u"Articoli"_s, u"EssentialSearch"_s, u"1"_s);
    QString focused;
    bool essential = true;

    edit(
        [&](SearchWindow &w) {
            ui::testing::settle();
            focused = w.GetFieldName(QApplication::focusWidget() ? QApplication::focusWidget()->parentWidget() == w.frmScroll
                                                                        ? QApplication::focusWidget()
                                                                        : QApplication::focusWidget()->parentWidget()
                                                                  : nullptr);
            essential = w.mnuEssential->Checked();
            key(&w, Qt::Key_Escape);
        },
        {}, false, false, u"Prezzo"_s);
    vb::SaveSetting(u"VyShortSearchTests"_s, u"Articoli"_s, u"EssentialSearch"_s, u"0"_s);

    EXPECT_EQ(focused, u"Prezzo"_s);
    EXPECT_FALSE(essential);
}

TEST_P(SearchWindowTest, TypedQuotesStayInsideTheValueAndNeverChangeTheStatement)
{
    const bool confirmed = edit([&](SearchWindow &w) {
        typeInto(focusRow(w, u"Descrizione"_s), u"x' OR 'a'='a"_s);
        keysTo(QApplication::focusWidget(), Qt::Key_Return);
        w.tmFunc->Timer();
        ui::testing::settle();
    });

    ASSERT_TRUE(confirmed);
    EXPECT_EQ(search->Item(com::Variant(1))->Value().toString(), u"x' OR 'a'='a"_s);
    const auto rows = table("Articoli")->GetDataSource(cn, search->QueryString(), QStringLiteral("Codice"));
    EXPECT_EQ(rows->RowCount(true), 0) << "the text is a value: no description holds it";
}

TEST_P(SearchWindowTest, AStoredProfileNamingAFieldTheTableNoLongerHasLoadsTheRest)
{
    auto stored = table("Articoli")->NewSearch();
    stored->Add(u"Descrizione"_s, com::Variant(u"vite"_s), omcStrMatchInitial);
    stored->Add(u"Codice"_s, com::Variant(u"ART"_s), omcStrMatchInitial);
    stored->SaveProfile(u"Vecchio"_s);
    // The table lost the description since: the file names a field it has not.
    QFile file(stored->ConfigurationFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    ASSERT_TRUE(text.contains(u"=Descrizione"_s));
    text.replace(u"=Descrizione"_s, u"=Sparito"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    QString code;

    edit([&](SearchWindow &w) {
        w.cboSelProfile->setListIndex(0);
        emit w.cboSelProfile->activated(0);
        code = static_cast<QLineEdit *>(w.GetFieldCtrl(u"Codice"_s))->text();
        EXPECT_FALSE(w.GetFieldCtrl(u"Sparito"_s));
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(code, u"ART"_s);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes()[0].prompt.toStdString();
    ASSERT_EQ(search->Count(), 1) << "the criterion of the field that is gone is left out";
    EXPECT_EQ(search->Item(com::Variant(1))->FieldName(), u"Codice"_s);
}

TEST_P(SearchWindowTest, ALeftPressOnARowsCaptionFocusesItsEditorAndARightPressDoesNothing)
{
    QString afterRight, afterLeft;
    edit([&](SearchWindow &w) {
        focusRow(w, u"Codice"_s);
        QLabel *label = labelOf(w, u"Prezzo"_s);
        QTest::mouseClick(label, Qt::RightButton);
        afterRight = w.GetFieldName(QApplication::focusWidget());
        QTest::mouseClick(label, Qt::LeftButton);
        ui::testing::settle();
        QWidget *focused = QApplication::focusWidget();
        afterLeft = w.GetFieldName(focused && focused->parentWidget() != w.frmScroll ? focused->parentWidget() : focused);
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(afterRight, u"Codice"_s);
    EXPECT_EQ(afterLeft, u"Prezzo"_s);
}

TEST_P(SearchWindowTest, ASearchOverADataSourceWhoseDataAreClosedIsTitledAsItsTable)
{
    auto closed = articles();
    search = closed->NewSearch();
    QString title;
    QStringList keys;
    edit([&](SearchWindow &w) {
        for (const auto &c : w.rowControls()) {
            if (ui::Tag(c).startsWith(u"Header:"_s)) title = static_cast<QLabel *>(c.data())->text();
            else if (w.IsFieldControl(c, false) && !w.IsCompanionControl(c)) keys << w.GetFieldName(c);
        }
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(title, u"Articoli di magazzino  -  SELEZIONI"_s);
    EXPECT_TRUE(keys.contains(u"Cod_Categoria"_s)) << "the table's path: references included";
}

TEST_P(SearchWindowTest, ACallWithoutASearchFailsWithTheWindowsMessage)
{
    std::shared_ptr<clsSearch> none;
    std::shared_ptr<clsConnection> connection = cn;
    vy::frmSearchForm form(u"VyShortSearchTests"_s);

    EXPECT_FALSE(form.Edit(none, false, {}, false, {}, {}, false, nullptr, connection));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Errore in ricerca dati \r(91) "_s))
        << prompts->msgBoxes()[0].prompt.toStdString();
}

TEST_P(SearchWindowTest, ASearchWithoutCriteriaThatNamesAProfileOpensOnItsCriteria)
{
    auto stored = table("Articoli")->NewSearch();
    stored->Add(u"Quantita"_s, com::Variant(10), omcMatchLess);
    stored->SaveProfile(u"Scorte basse"_s);
    search->setDescription(u"Scorte basse"_s);
    QString shown;
    int32_t match = -1;

    edit([&](SearchWindow &w) {
        shown = static_cast<ui::MaskEdBox *>(w.GetFieldCtrl(u"Quantita"_s))->Text();
        match = w.GetMatchCriteria(w.GetFieldCtrl(u"Quantita"_s));
        EXPECT_EQ(w.cboSelProfile->Text(), u"Scorte basse"_s);
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(shown, u"10"_s);
    EXPECT_EQ(match, omcMatchLess);
}

TEST_P(SearchWindowTest, ALongTextEditorTakesNoMoreThanItsColumnsSize)
{
    qsizetype kept = 0;
    edit([&](SearchWindow &w) {
        auto *note = static_cast<ui::MultiLineTextBox *>(focusRow(w, u"Note"_s));
        note->setText(QString(198, u'a'));
        note->setSelStart(198);
        typeInto(note, u"bcde"_s);
        kept = note->Text().size();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(kept, 200) << "the column holds 200 characters";
}

namespace {
INSTANTIATE_TEST_SUITE_P(Engines, SearchWindowTest, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);
} // namespace

namespace {

class tblLarga final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Larga"));
        identity.setDescription(QStringLiteral("Tabella larga"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        for (int c = 1; c < 150; ++c)
            kftest::tblCategorie::optional(col, QStringLiteral("F%1").arg(c, 3, 10, QLatin1Char('0')).toLatin1().constData(),
                                           krxdInteger);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class WideDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblLarga>()); }
};

class WideSearch : public kftest::FormsArchive {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<WideDefinition>())); }
};

TEST_P(WideSearch, TheFocusedRowOfA150FieldTableIsScrolledIntoViewAndMarked)
{
    auto search = table("Larga")->NewSearch();
    double offset = -1, top = -1, clip = -1;
    bool barShown = false, red = false, marker = false, markerLeft = false;
    QString first, second, onOk;

    vytest::driveSearchWindow(
        [&](SearchWindow &w) {
            QWidget *last = w.GetFieldCtrl(u"F149"_s);
            last->setFocus(Qt::TabFocusReason);
            ui::testing::settle();
            barShown = w.vsScroll->isVisibleTo(&w);
            offset = w.scrollOffset();
            top = ui::twipsGeometry(last).top;
            clip = ui::twipsGeometry(w.frmClip).height;
            QLabel *label = w.rowLabel(last);
            red = label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
            marker = w.lblFieldSign->isVisibleTo(&w);
            markerLeft = w.lblFieldSign->geometry().right() <= label->geometry().left();
            first = w.sbMsg->Panels().Item(com::Variant(1))->Text();
            second = w.sbMsg->Panels().Item(com::Variant(2))->Text();
            w.cmdOk->setFocus();
            ui::testing::settle();
            onOk = w.sbMsg->Panels().Item(com::Variant(1))->Text();
            EXPECT_FALSE(w.lblFieldSign->isVisibleTo(&w)) << "the mark goes with the focus to a button";
            QTest::keyClick(w.cmdOk, Qt::Key_Escape);
        },
        [&] {
            vy::frmSearchForm form(u"VyShortSearchTests"_s);
            std::shared_ptr<clsConnection> connection = cn;
            return form.Edit(search, false, {}, false, {}, {}, false, nullptr, connection);
        });

    EXPECT_TRUE(barShown);
    EXPECT_GT(offset, 0);
    EXPECT_GE(top - offset, 0) << "the row lies inside the viewport";
    EXPECT_LT(top - offset, clip);
    EXPECT_TRUE(red) << "the active field's label turns red";
    EXPECT_TRUE(marker);
    EXPECT_TRUE(markerLeft);
    EXPECT_EQ(first, u"F149, in [Larga]"_s);
    EXPECT_TRUE(second.isEmpty()) << "a value editor without a hint of its own";
    EXPECT_EQ(onOk, u"Archivia i dati"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, WideSearch, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
