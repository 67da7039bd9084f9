// The search window on each engine, opened through its one entry on the
// articles of a shop and driven from the keyboard as a person would: the
// rows it builds, the editors by data type, the criteria it writes back on
// Enter (and leaves alone on Esc), the date typing aid, the checks of bad
// input, the help list of a reference, profiles, views and search kinds.

#include "SearchWindowFixture.h"

namespace {

using namespace Qt::StringLiterals;
using swtest::SearchWindowTest;
using swtest::focusRow;
using swtest::keysTo;
using swtest::typeInto;
using swtest::shown;
using swtest::shownKeys;
using vy::search::SearchWindow;

} // namespace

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

// A number typed into an amount's and a real number's row reads as every
// number's editor reads it: "." is the decimal key while the row holds no
// comma, a comma after it makes it the thousands' point, and what is no
// number is refused with the field's message, never cut.
TEST_P(SearchWindowTest, ANumberTypedIntoARowReadsOneWayOrIsRefused)
{
    struct Case {
        const char *field, *typed;
        const char *value;  ///< the search's value; null: refused
    } cases[] = {
        {"Prezzo", "1.234,5", "1234,5"}, {"Prezzo", "1.234,567", "1234,567"}, {"Prezzo", "1234,5", "1234,5"},
        {"Prezzo", "1,2.3", nullptr},    {"Peso", "1.234,5", "1234,5"},      {"Peso", "1.234,567", "1234,567"},
        {"Peso", "1234,5", "1234,5"},    {"Peso", "1,2.3", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        search->Clear();
        prompts->clear();
        QString shown;
        edit([&](SearchWindow &w) {
            typeInto(focusRow(w, QString::fromLatin1(c.field)), QString::fromLatin1(c.typed));
            shown = static_cast<ui::MaskEdBox *>(w.GetFieldCtrl(QString::fromLatin1(c.field)))->Text();
            focusRow(w, u"Descrizione"_s);
            if (c.value) {
                keysTo(QApplication::focusWidget(), Qt::Key_Return);
                w.tmFunc->Timer();
                ui::testing::settle();
            } else {
                key(&w, Qt::Key_Escape);
            }
        });

        EXPECT_EQ(shown, QString::fromLatin1(c.typed)) << "typed as it was typed";
        if (c.value) {
            ASSERT_EQ(search->Count(), 1);
            EXPECT_EQ(search->Item(com::Variant(1))->Value().toString(), QString::fromLatin1(c.value));
            EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
        } else {
            ASSERT_FALSE(prompts->msgBoxes().empty());
            EXPECT_TRUE(prompts->msgBoxes().front().prompt.startsWith(u"Contenuto del campo <1,2.3> non validato"_s))
                << prompts->msgBoxes().front().prompt.toStdString();
        }
    }
}

// Enter in a row holding what it cannot read: the row's message, and the
// window stays with the focus in that row, as a click on "OK" leaves it; the
// search is not confirmed without the value the person was just told is wrong.
TEST_P(SearchWindowTest, EnterOnARowThatRefusesItsTextConfirmsNothing)
{
    struct Case {
        const char *field, *typed, *said;
    } cases[] = {
        {"Prezzo", "1,2.3", "Contenuto del campo <1,2.3> non validato"},
        {"Peso", "1,2.3", "Contenuto del campo <1,2.3> non validato"},
        {"Data", "32132024", "La data/ora impostata non risulta valida"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        search->Clear();
        prompts->clear();
        bool stayed = false, focusKept = false;
        const bool confirmed = edit([&](SearchWindow &w) {
            QWidget *row = focusRow(w, QString::fromLatin1(c.field));
            typeInto(row, QString::fromLatin1(c.typed));
            keysTo(QApplication::focusWidget(), Qt::Key_Return);
            w.tmFunc->Timer();
            ui::testing::settle();
            stayed = w.isVisible();
            QWidget *focused = QApplication::focusWidget();
            focusKept = focused && (focused == row || row->isAncestorOf(focused));
            if (stayed) key(&w, Qt::Key_Escape);
        });

        EXPECT_FALSE(confirmed);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(focusKept);
        EXPECT_EQ(search->Count(), 0);
        ASSERT_FALSE(prompts->msgBoxes().empty());
        EXPECT_TRUE(prompts->msgBoxes().front().prompt.startsWith(QString::fromUtf8(c.said)))
            << prompts->msgBoxes().front().prompt.toStdString();
    }
}

// A click on "Annulla" from a row holding what it cannot read leaves the
// window as Esc does: no message about the row, nothing written, however
// many times the row had refused its text before.
TEST_P(SearchWindowTest, AClickOnAnnullaClosesTheWindowOverARowThatRefusesItsText)
{
    struct Case {
        const char *field, *typed;
    } cases[] = {{"Prezzo", "1,2.3"}, {"Data", "32132024"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        search->Clear();
        prompts->clear();
        qsizetype refusals = 0;
        bool closed = false;
        const bool confirmed = edit([&](SearchWindow &w) {
            typeInto(focusRow(w, QString::fromLatin1(c.field)), QString::fromLatin1(c.typed));
            // "Conferma" clicked first: the row refuses its text and keeps the focus.
            ui::testing::personClicks(w.cmdOk, w.cmdOk->rect().center());
            refusals = prompts->msgBoxes().size();
            ui::testing::personClicks(w.cmdCancel, w.cmdCancel->rect().center());
            ui::testing::settle();
            closed = !w.isVisible();
            if (!closed) key(&w, Qt::Key_Escape);
        });

        EXPECT_EQ(refusals, 1) << "Conferma, refused by the row";
        EXPECT_TRUE(closed);
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(prompts->msgBoxes().size(), refusals) << prompts->msgBoxes().back().prompt.toStdString();
        EXPECT_EQ(search->Count(), 0);
    }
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

namespace {
INSTANTIATE_TEST_SUITE_P(Engines, SearchWindowTest, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);
} // namespace
