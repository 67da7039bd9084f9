// The search window's profiles, the print question, the calculator and the
// conversion currency, Enter and the views on the rows, typed quotes, and a
// search over a table of 150 fields.

#include "SearchWindowFixture.h"
#include "ui/plain/Graphics.h"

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

// Three sessions of the window share one list of recorded prompts: the first saves, the second
// loads and deletes, the third checks the hidden controls. The box numbers therefore run on from
// one session to the next.
TEST_P(SearchWindowTest, ProfilesAreSavedLoadedFromTheListAndDeleted)
{
    // Saved from the rows as they are.
    edit([&](SearchWindow &w) {
        typeInto(focusRow(w, u"Codice"_s), u"ART0000"_s);
        w.cboSelProfile->setText(u"Trimestre"_s);
        emit w.cmdSaveProfile->Click();
        // A name made of spaces counts as no name, so this second click saves nothing and gives
        // the request for a description.
        w.cboSelProfile->setText(u"   "_s);
        emit w.cmdSaveProfile->Click();
        key(&w, Qt::Key_Escape);
    });
    // This is a reference, so it also sees the boxes of the second session: indexes 2 and 3 below
    // are the delete question and its confirmation.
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
        // Index 0 is the profile saved above, the sole entry in the list. The test emits activated
        // itself so that the window's loading code runs as it does for a user's choice.
        w.cboSelProfile->setListIndex(0);
        emit w.cboSelProfile->activated(0);
        shownCode = static_cast<QLineEdit *>(w.GetFieldCtrl(u"Codice"_s))->text();
        // The profile was saved as "Trimestre", and ProfileExist returns false for that spelling
        // afterwards, so deleting finds the name whatever its letter case.
        w.cboSelProfile->setText(u"TRIMESTRE"_s);
        // The answer has to be queued before the click, because the question is asked and answered
        // inside it.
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
            // isVisibleTo asks whether the control would show if the window did, so the result
            // doesn't depend on the window being on screen. Both flags start as true, and the
            // checks fail if this code is not reached.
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
    // Each row gives the printers on offer, the answers to queue, the first message expected and
    // the number of jobs. With no printer there is no question, so no answer is queued; with
    // "Ufficio", No leaves 0 jobs and Yes makes 1.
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
        // Without this, index 0 below would still be the message of the previous case.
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
    // The catalog is set for the whole program, so it is put back to null before the next test,
    // which must not find this test's printers and their temporary folder.
    ui::setPrinterCatalog(nullptr);
}

TEST_P(SearchWindowTest, F12TypesTheCalculatorsResultIntoTheFocusedField)
{
    QString typed, afterF11;
    edit([&](SearchWindow &w) {
        QWidget *price = focusRow(w, u"Prezzo"_s);
        key(&w, Qt::Key_F12);
        w.tmFunc->Timer(); // the deferred command's tick
        // Read after the first F12, which opened a calculator but had no result to type, so the
        // field must still be empty.
        afterF11 = static_cast<ui::MaskEdBox *>(price)->Text();
        EXPECT_TRUE(ui::Calculator::current()) << "F12 without a calculator opens one";
        if (ui::Calculator::current()) ui::Calculator::current()->close();
        // The field has to hold the focus again before F11, since the keys act on the focused
        // field and a calculator has just been opened and closed.
        price->activateWindow();
        price->setFocus();
        key(&w, Qt::Key_F11);
        w.tmFunc->Timer();
        ui::Calculator *calculator = ui::Calculator::current();
        ASSERT_TRUE(calculator) << "F11 opens the program's calculator";
        // C clears, then 12,5 with a decimal comma times 2 gives 25, the text expected in the
        // field at the end.
        calculator->Press(u"C12,5*2="_s);
        price->setFocus();
        // Lets the change of focus from the calculator back to the field be processed, so that F12
        // finds the price as its target.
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

    // The two answers are used in order, one for each click on the menu: the first is a valid
    // amount with a decimal comma, the second is a word and must be refused.
    prompts->answerInputBox(u"19362,70"_s);
    prompts->answerInputBox(u"diecimila"_s);
    edit([&](SearchWindow &w) {
        convertEnabled = w.mnuCurrencyConvert->Enabled();
        QWidget *price = focusRow(w, u"Prezzo"_s);
        w.mnuCurrencySetFrom->Click();
        set = static_cast<ui::MaskEdBox *>(price)->Text();
        // This click takes the answer "diecimila". It gives the first message box and must leave
        // the 10 already in the field, which the conversion shown next relies on.
        w.mnuCurrencySetFrom->Click();
        // In an amount field the letter c is a command, not input: it opens the second message box
        // with the value in lire.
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
    // 10 euro make 19362.70 lire, shown rounded as 19363. Dots are removed first, so a thousands
    // separator, as in 19.363, does not matter.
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
        // An enabled timer means that a command is waiting for its tick. Enter in the note must
        // leave it disabled and add a line break to the text instead.
        queuedInLongText = w.tmFunc->Enabled();
        note = static_cast<ui::MultiLineTextBox *>(longText)->Text();
        // The note is emptied so that it yields no criterion; the code is then the single one
        // counted at the end.
        static_cast<ui::MultiLineTextBox *>(longText)->setText({});
        typeInto(focusRow(w, u"Codice"_s), u"ART"_s);
        // Both keys before any event is processed: the deferred tick (1 ms)
        // cannot come between them however slow the run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The focus after the first Enter is kept for comparison: the second Enter must neither
        // move it nor replace the waiting cmdOk.
        QWidget *after = QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        queuedOnce = w.tmFunc->Enabled() && w.tmFunc->Tag() == u"cmdOk"_s && QApplication::focusWidget() == after;
        // Runs the waiting cmdOk at once, which confirms and closes the window, so no Escape is
        // needed here.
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
    // The stored setting makes the window open in the essential view, in which the row for Prezzo
    // is hidden. It is set back to 0 after the session so that other tests open with the full
    // view.
    vb::SaveSetting(u"VyShortSearchTests"_s, u"Articoli"_s, u"EssentialSearch"_s, u"1"_s);
    QString focused;
    bool essential = true;

    edit(
        [&](SearchWindow &w) {
            ui::testing::settle();
            // An editor may be a single control or a container whose inner control holds the
            // focus. GetFieldName needs the control placed directly in frmScroll, so the parent is
            // used when the focused control is not that one.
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
        // If the first quote ended the value, the rest would become a second condition, 'a'='a',
        // which is true for every row. The count of 0 below shows that the whole text was compared
        // as one value.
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
    // The field that will vanish is stored first, so loading has to carry on past it to reach
    // Codice.
    stored->Add(u"Descrizione"_s, com::Variant(u"vite"_s), omcStrMatchInitial);
    stored->Add(u"Codice"_s, com::Variant(u"ART"_s), omcStrMatchInitial);
    stored->SaveProfile(u"Vecchio"_s);
    // The table lost the description since: the file names a field it has not.
    QFile file(stored->ConfigurationFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Makes sure there is something to replace; otherwise the file would stay intact and the test
    // would not cover a missing field.
    ASSERT_TRUE(text.contains(u"=Descrizione"_s));
    text.replace(u"=Descrizione"_s, u"=Sparito"_s);
    // The new text is shorter than the old one, so the file is truncated to leave no remains at
    // its end.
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
    // The message after << is evaluated only when the check fails, that is, when the list has a
    // first box to read.
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes()[0].prompt.toStdString();
    // The session ended with Escape, yet the search holds the loaded criterion, because loading a
    // profile changes the search itself.
    ASSERT_EQ(search->Count(), 1) << "the criterion of the field that is gone is left out";
    EXPECT_EQ(search->Item(com::Variant(1))->FieldName(), u"Codice"_s);
}

TEST_P(SearchWindowTest, ALeftPressOnARowsCaptionFocusesItsEditorAndARightPressDoesNothing)
{
    QString afterRight, afterLeft;
    edit([&](SearchWindow &w) {
        // The focus starts on another row, so a right press that moved it would show up as a name
        // other than Codice.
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
    // Replaces the fixture's search, the one that edit opens, with one made from this data source.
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
    // The search has a name but no criteria; the name alone must make the window load the stored
    // profile.
    search->setDescription(u"Scorte basse"_s);
    QString shown;
    int32_t match = -1;

    edit([&](SearchWindow &w) {
        shown = static_cast<ui::MaskEdBox *>(w.GetFieldCtrl(u"Quantita"_s))->Text();
        // The comparison is checked along with the value: a profile that brought back 10 without
        // "less than" would select other rows.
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
        // The caret goes to the end so that typing adds to the 198 characters. Of the four typed,
        // b and c fill the column up to 200, and d and e are refused.
        note->setSelStart(198);
        typeInto(note, u"bcde"_s);
        kept = note->Text().size();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_EQ(kept, 200) << "the column holds 200 characters";
}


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
        // Codice plus F001 to F149 make 150 fields. The number is padded with zeros to three
        // digits, so the last field is F149.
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
    // A fatal failure inside openArchive ends just that function; the macro passes it on, so the
    // test body does not run without an archive.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<WideDefinition>())); }
};

TEST_P(WideSearch, TheFocusedRowOfA150FieldTableIsScrolledIntoViewAndMarked)
{
    auto search = table("Larga")->NewSearch();
    double offset = -1, top = -1, clip = -1;
    bool barShown = false, red = false, marker = false, markerLeft = false;
    QString first, second, onOk;

    // The first function works on the open window, the second opens it and returns the result of
    // Edit. The values are copied out to locals because the window is gone when they are checked.
    vytest::driveSearchWindow(
        [&](SearchWindow &w) {
            // The last field lies furthest down, so its row can be seen only if taking the focus
            // scrolls the rows.
            QWidget *last = w.GetFieldCtrl(u"F149"_s);
            last->setFocus(Qt::TabFocusReason);
            ui::testing::settle();
            barShown = w.vsScroll->isVisibleTo(&w);
            offset = w.scrollOffset();
            // The row's top is measured inside the scrolled frame, so its place in the viewport is
            // top minus offset: a row at 9000 with an offset of 7000 lies 2000 below the upper
            // edge. That result must be at least 0 and less than the clip height.
            top = ui::twipsGeometry(last).top;
            clip = ui::twipsGeometry(w.frmClip).height;
            QLabel *label = w.rowLabel(last);
            red = label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
            marker = w.lblFieldSign->isVisibleTo(&w);
            markerLeft = w.lblFieldSign->geometry().right() <= label->geometry().left();
            // Both panels are read before the focus moves, since the first one then takes the hint
            // of the OK button.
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

// Runs the wide table test once for each database engine in kEngines, with engineName supplying
// the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Engines, WideSearch, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
