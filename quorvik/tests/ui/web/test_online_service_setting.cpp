// "Configurazione Servizi On Line" as a person uses it: a service defined on
// the customers from the default script, tried on their rows in the viewer,
// saved, exported and imported back, deleted; the questions before losing
// an edit.

#include "OnLineServiceFixture.h"

#include "quorvik/services/web/OnLineServiceProfile.h"
#include "quorvik/ui/web/frmOnLineServiceSetting.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmOnLineServiceSetting;

// Fixture for the setting window. Its helpers find controls by object name, press buttons through
// Click() and read back what the user was told, so the tests work the window from outside and
// check the result in the controls, the recorded prompts or the database.
class ServiceSetting : public qvtest::OnLineServices {
protected:
    void TearDown() override
    {
        // The window is a single instance that outlives a test, so it is unloaded before the base
        // fixture is torn down; otherwise the next test would meet this one's edit. The check
        // covers a test that ended before open().
        if (window().isLoaded()) window().Unload();
        OnLineServices::TearDown();
    }
    frmOnLineServiceSetting &window() { return frmOnLineServiceSetting::instance(); }
    // findChild gives null unless a descendant has this name and is a T, so T must be the
    // control's class or a base of it.
    template <class T>
    T *control(const char *name)
    {
        return window().findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name) { control<vy::ctlVyCommand>(name)->Click(); }
    void open()
    {
        window().EditSetting(nullptr, database, cn, QString());
        ui::testing::settle();
    }
    // Picks the table by its visible description. With no match the choice stays as it was.
    void chooseTable(const QString &description)
    {
        auto *tables = control<ui::ComboBox>("cbTableSel");
        for (int i = 0; i < tables->ListCount(); ++i)
            if (tables->List(i) == description) tables->setListIndex(i);
        ui::testing::settle();
    }
    QString script() { return control<ui::MultiLineTextBox>("txtVBScript")->Text(); }
    // All message boxes since the test began, notices and questions alike, in order. Tests read
    // them with value(i), which gives an empty string past the end, so a message that never came
    // fails the comparison instead of reading out of range. A fixed index also shows that nothing
    // else was said in between.
    QStringList told()
    {
        QStringList texts;
        for (const auto &box : prompts->msgBoxes()) texts << box.prompt;
        return texts;
    }
};

// The first call only navigates. Each later call writes the page's number into the current row,
// then sets NextElement and Repeat to go on to the next row on the same page, without navigating
// again. With three customers, three calls write "visto 3" and the following one finds EOF and
// asks for the end.
const char16_t kTrialScript[] = uR"VB(Function ProcessPage(objControl, objWebPage, objDS)
    ProcessPage = True
    If objControl.InitService Then
        objWebPage.Navigate "{site}/conta"
    ElseIf objDS.EOF Then
        objControl.EndService = True
    Else
        objDS.ColValue("Note") = "visto " & objWebPage.Document.all("n").innerText
        objDS.UpdateRow
        objControl.NextElement = True
        objControl.Repeat = True
    End If
End Function)VB";

TEST_P(ServiceSetting, AServiceIsDefinedFromTheDefaultScriptTriedSavedExportedAndImportedBack)
{
    addCustomers(3);
    pages.page(u"/conta"_s, u"<html><body><b id='n'>3</b></body></html>"_s);
    open();
    EXPECT_FALSE(control<ui::ComboBox>("cbServiceName")->isEnabled()) << "nothing to edit before a table";
    chooseTable(table(u"Clienti"_s)->Description());
    EXPECT_TRUE(control<ui::ComboBox>("cbServiceName")->isEnabled());
    EXPECT_EQ(script(), frmOnLineServiceSetting::DefaultScript());
    // 49 pieces mean 48 line breaks; a break at the very end would count as one more, empty piece.
    EXPECT_EQ(script().split(u"\r\n"_s).size(), 49);
    EXPECT_EQ(control<ui::ComboBox>("cbServiceType")->currentText(), u"ACQUISIZIONE DATI"_s);
    EXPECT_EQ(control<ui::ComboBox>("cbServiceName")->ListCount(), 0);
    ui::testing::saveWindowArtifact(&window(), u"frmOnLineServiceSetting.png"_s);
    EXPECT_EQ(ui::testing::layoutFaults(&window()), QStringList());

    // setEditText types a name without choosing a list entry, which is how a new service begins.
    control<ui::ComboBox>("cbServiceName")->setEditText(u"Conta clienti"_s);
    control<ui::MultiLineTextBox>("txtVBScript")->setText(onSite(QString::fromUtf16(kTrialScript)));
    EXPECT_TRUE(window().modified());

    // Tried on the table's rows with the text being edited, never saved yet.
    click("cmdTest");
    EXPECT_EQ(told().value(0), u"Test completato."_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"Note"_s, u"Codice"_s, u"Codice LIKE 'C%'"_s),
              (QStringList{u"visto 3"_s, u"visto 3"_s, u"visto 3"_s}));

    click("cmdOK");
    EXPECT_EQ(told().value(1), u"Impostazioni Salvate."_s);
    EXPECT_FALSE(window().modified());
    // Read back from the table itself, so the checks below don't depend on what the window still
    // shows.
    auto saved = rows(u"TabServiziInLinea"_s, u"NomeServizio='Conta clienti'"_s);
    ASSERT_FALSE(saved->DataEmpty());
    EXPECT_EQ(saved->ColValueStr(u"NomeTabellaOrigine"_s), u"Clienti"_s);
    EXPECT_EQ(saved->ColValueStr(u"IstruzioniServizio"_s), onSite(QString::fromUtf16(kTrialScript)));
    // Neither option button was touched, so this is the value a new service gets by default.
    EXPECT_TRUE(saved->ColValue(u"ScorriDatiOrigine"_s).toBool());
    EXPECT_EQ(control<ui::ComboBox>("cbServiceName")->ListIndex(), 0) << "the new name is listed and chosen";

    // Exported to the proposed file, then imported into an empty name box.
    const QString file = folder.filePath(u"OnLineService_Conta clienti.vbs"_s);
    // The answer is queued first because the dialog opens and is answered inside the click.
    prompts->answerFileDialog({true, {file}});
    click("cmdSave");
    ASSERT_FALSE(prompts->fileDialogs().empty());
    EXPECT_TRUE(prompts->fileDialogs().back().fileName.endsWith(u"/OnLineService_Conta clienti.vbs"_s));
    ASSERT_TRUE(QFile::exists(file));

    // Script, option and name are all changed from what was exported, so the checks after the
    // import can only pass if the file brings each of them back.
    control<ui::MultiLineTextBox>("txtVBScript")->setText(u"' altro"_s);
    control<ui::OptionButton>("optUniqueExec")->setValue(true);
    control<ui::ComboBox>("cbServiceName")->setEditText(QString());
    prompts->answerFileDialog({true, {file}});
    click("cmdLoad");
    // With the name box empty the proposed file has no "_name" part.
    EXPECT_TRUE(prompts->fileDialogs().back().fileName.endsWith(u"/OnLineService.vbs"_s));
    EXPECT_EQ(control<ui::ComboBox>("cbServiceName")->currentText(), u"Conta clienti"_s);
    EXPECT_TRUE(control<ui::OptionButton>("optScrollData")->Value());
    // The round trip through the file leaves one more line break at the end than the saved script
    // had.
    EXPECT_EQ(script(), onSite(QString::fromUtf16(kTrialScript)) + u"\r\n"_s);
}

TEST_P(ServiceSetting, EditsAreNotLostUnaskedAndOnlyAListedServiceIsDeleted)
{
    addService(u"Clienti"_s, u"Uno"_s, u"' uno"_s, false);
    addService(u"Clienti"_s, u"Due"_s, u"' due"_s, true);
    open();
    chooseTable(table(u"Clienti"_s)->Description());
    auto *names = control<ui::ComboBox>("cbServiceName");
    ASSERT_EQ(names->ListCount(), 2);
    names->setListIndex(names->ListCount() - 1);
    const QString chosen = names->currentText();
    // The order of the list is not assumed: the expected script follows from the name found in the
    // last place.
    EXPECT_EQ(script(), chosen == u"Uno"_s ? u"' uno"_s : u"' due"_s);

    // A typed name is no listed one: refused.
    names->lineEdit()->selectAll();
    QTest::keyClicks(names->lineEdit(), u"Uno"_s);
    click("cmdDelete");
    EXPECT_EQ(told().value(0), u"Devi selezionare il servizio da eliminare"_s);

    // Saving a name typed by hand that exists asks first.
    prompts->answerMsgBox(ui::vbNo);
    click("cmdOK");
    EXPECT_EQ(told().value(1), u"Un servizio con stesso nome esiste già in archivio...\r\rSovrascriverlo ?"_s);

    // The default script replaces the edit at once; leaving then asks.
    names->setListIndex(0);
    click("cmdDefault");
    EXPECT_EQ(script(), frmOnLineServiceSetting::DefaultScript());
    prompts->answerMsgBox(ui::vbNo);
    click("cmdCancel");
    // Being the third message, this also shows that the refused overwrite was not followed by
    // "Impostazioni Salvate."
    EXPECT_EQ(told().value(2), u"Lo script è stato modificato...\r\rUscire senza salvare ?"_s);
    EXPECT_TRUE(window().isVisible());

    // Kept before the deletion, since the list then holds only the other name: if "Uno" goes,
    // "Due" must remain.
    const QString first = names->List(0);
    names->setListIndex(0);
    prompts->answerMsgBox(ui::vbYes);
    click("cmdDelete");
    EXPECT_EQ(told().value(3), u"Eliminare il profilo del servizio corrente ?"_s);
    EXPECT_EQ(told().value(4), u"Profilo eliminato."_s);
    EXPECT_EQ(texts(u"TabServiziInLinea"_s, u"NomeServizio"_s), QStringList{first == u"Uno"_s ? u"Due"_s : u"Uno"_s});
    EXPECT_EQ(names->ListCount(), 1);
    // The default script put in earlier was never saved; deleting the service clears that pending
    // edit too.
    EXPECT_FALSE(window().modified());
}

// The script box's help: the members offered after the objects' dots, the
// search with F3, the caret's line.
TEST_P(ServiceSetting, TheScriptBoxOffersMembersAfterADotAndFindsTexts)
{
    open();
    chooseTable(table(u"Clienti"_s)->Description());
    auto *box = control<ui::MultiLineTextBox>("txtVBScript");
    box->setText(u"x = 1\r\n"_s);
    box->setSelStart(int(box->Text().size()));
    box->setFocus();
    // The caption must match in full, leading spaces included. trigger() leaves the menu open, so
    // it is closed here before more keys are typed. A failed ASSERT leaves only this lambda, not
    // the test.
    const auto choose = [&](QMenu *menu, const QString &caption) {
        ASSERT_TRUE(menu->isVisible()) << menu->objectName().toStdString();
        for (QAction *a : menu->actions())
            if (a->text() == caption) a->trigger();
        menu->close();
        ui::testing::settle();
    };
    // Typed in lower case on purpose: the object's name is recognised in any case and stays as
    // typed.
    QTest::keyClicks(box, u"if objds."_s);
    choose(window().mnuDataInstructions, u"   Record Successivo"_s);
    EXPECT_EQ(box->Text(), u"x = 1\r\nif objds.RowNext"_s);
    // Caret positions count a line end once, as toPlainText() does, while Text() has two
    // characters for it: 22 against 23 here.
    EXPECT_EQ(box->SelStart(), int(box->toPlainText().size())) << "the caret after what went in";
    QTest::keyClicks(box, u" objWebPage."_s);
    choose(window().mnuOutputInstructions, u" - Elemento nella pagina"_s);
    EXPECT_TRUE(box->Text().endsWith(u"objWebPage.document.all.[name].value"_s));
    QTest::keyClicks(box, u"(\")."_s);
    EXPECT_TRUE(window().mnuDataInstructions->isVisible()) << "a dot after a quote and a bracket";
    window().mnuDataInstructions->close();
    ui::testing::settle();
    EXPECT_EQ(control<QLabel>("lblLine")->text(), u"2 / 2"_s);

    // F3 asks the first time, then finds the next one in any case.
    box->setText(u"Riga\r\nriga\r\nRIGA"_s);
    box->setSelStart(0);
    prompts->answerInputBox(u"riga"_s);
    QTest::keyClick(box, Qt::Key_F3);
    ASSERT_EQ(prompts->inputBoxes().size(), 1u) << "the first F3 of the window asks";
    EXPECT_EQ(prompts->inputBoxes().back().prompt, u"TESTO DA CERCARE:"_s);
    EXPECT_EQ(box->SelStart(), 0);
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(box->SelStart(), 5) << "a line end is one position of the box";
    EXPECT_EQ(box->SelText(), u"riga"_s);
    // The matches begin at 0, 5 and 10, four letters and a line end apart. The third press still
    // has the one at 10 to reach; the fourth has none left and says so instead of starting over
    // from the top.
    QTest::keyClick(box, Qt::Key_F3);
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(told().value(0), u"non trovato"_s);
    EXPECT_EQ(prompts->inputBoxes().size(), 1u);

    // Closed and opened again (the one window of the program, as the main
    // menu reopens it): its first F3 asks again instead of searching the
    // last opening's text.
    window().Unload();
    ui::testing::settle();
    open();
    chooseTable(table(u"Clienti"_s)->Description());
    // Looked up again, so the test doesn't rely on the earlier control outliving Unload().
    box = control<ui::MultiLineTextBox>("txtVBScript");
    box->setText(u"Riga\r\nriga"_s);
    box->setSelStart(0);
    box->setFocus();
    prompts->answerInputBox(u"riga"_s);
    QTest::keyClick(box, Qt::Key_F3);
    // The count runs over the whole test: one question for each opening.
    ASSERT_EQ(prompts->inputBoxes().size(), 2u);
    EXPECT_EQ(prompts->inputBoxes().back().defaultText, QString()) << "nothing proposed from the last opening";
    EXPECT_EQ(box->SelStart(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceSetting, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
