// The extended data form's related data (F9) and tools (F10) on both
// engines: the tables referring to the article and the child tables of its
// family, each opening the rows related to the form's row; the row exported
// to the temporary folder and opened; the values of another row copied in,
// references of elements left out; the deferred command's one slot; and
// both buttons gone when the program turns the extended functions off.

#include "ExtendedFormFixture.h"
#include "../DesktopOpens.h"

#include "kestrel_forms/common/modOSWinUtil.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_sql.h"

#include "os/UserSettings.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace dftest;

class ExtendedFormTools : public ExtendedForm {
protected:
    /// The rows the next row browser lists, then closes it.
    static void countListed(int *count)
    {
        kftest::whenShown<kforms::frmDataGrid>([count](kforms::frmDataGrid &list) {
            QTest::qWaitForWindowActive(&list);
            for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
            *count = list.DataSource()->RowCount(true);
            list.findChild<QWidget *>(QStringLiteral("dgView"))->setFocus();
            type(QStringLiteral("{ESC}"));
        });
    }
    /// The item chosen in the pop-up the key opens, then the form's deferred command.
    void choose(kforms::frmDataFormEx &form, const QString &item, const char *key)
    {
        popups->choose(item);
        type(QString::fromLatin1(key));
        QTest::qWaitFor([&form] { return !form.impl().tmFunc->Enabled(); }, 5000);
        ui::testing::settle();
    }
    QTemporaryDir temp;
    quorviktest::ScopedEnv tempFolder{"TEMP", temp.path().toLocal8Bit()};
    kftest::DesktopOpens desktop;
};

TEST_P(ExtendedFormTools, F9OffersTheReferringAndChildTablesOverTheChainAndOpensTheirRelatedRows)
{
    for (const char *article : {"A001", "A002"}) {
        auto detail = rows("DettagliVendite", QStringLiteral("1=0"));
        detail->NewRow({{QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Riga"))}});
        detail->SetReference(QStringLiteral("Articolo"),
                             rows("Articoli", QStringLiteral("Codice = '") + QString::fromLatin1(article) + QLatin1Char('\''))->RowOID());
        detail->UpdateRow();
    }
    QStringList items;
    bool shown = false;
    int referring = -1, children = -1;
    edit([&](kforms::frmDataFormEx &form) {
        shown = form.impl().cmdAssociation->isVisible();
        focusField(form, "Descrizione");
        countListed(&referring);
        choose(form, QStringLiteral("Dettagli vendite (Articolo)"), "{F9}");
        if (!popups->calls().empty()) items = popups->calls().back().items;
        countListed(&children);
        choose(form, QStringLiteral("Articoli di magazzino"), "{F9}");
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(shown);
    EXPECT_EQ(items, (QStringList{"< Riferimenti >", "Dettagli vendite (Articolo)", "< Contenitori >", "Articoli di magazzino"}))
        << "the referring table with its reference, the family's own children";
    EXPECT_EQ(referring, 1) << "the sale rows of this article only";
    EXPECT_EQ(children, 2) << "the articles of the article's family";
}

TEST_P(ExtendedFormTools, TheRowIsExportedToTheTemporaryFolderReplacingAnOlderFileAndItsLockIsTold)
{
    const QString text = QDir(temp.path()).filePath(QStringLiteral("ArticoliRow.txt"));
    {
        QFile old(text);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchio contenuto vecchio contenuto vecchio contenuto vecchio contenuto");
    }
    edit([&](kforms::frmDataFormEx &form) {
        focusField(form, "Descrizione");
        choose(form, QStringLiteral("mnuExportText"), "{F10}");
        choose(form, QStringLiteral("mnuExportWeb"), "{F10}");
        choose(form, QStringLiteral("mnuViewLockInfo"), "{F10}");
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(desktop.opened, (QStringList{text, QDir(temp.path()).filePath(QStringLiteral("ArticoliRow.htm"))}));
    QFile written(text);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    EXPECT_TRUE(content.contains("Vite da legno 4x40")) << content.toStdString();
    EXPECT_FALSE(content.contains("vecchio"));
    EXPECT_EQ(messages(*prompts), QStringList{"I dati non risultano bloccati."});
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbInformation);
}

TEST_P(ExtendedFormTools, CopyFromAnotherRowLeavesOutItsIdentityAndTheElementsOfItsReferences)
{
    prompts->answerMsgBox(ui::vbYes); // copy
    prompts->answerMsgBox(ui::vbNo);  // the exclusions stay
    QString description, code;
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        focusField(form, "Costo");
        chooseInList(1);
        choose(form, QStringLiteral("mnuCopyDataFrom"), "{F10}");
        description = shownIn(form, "Descrizione");
        code = shownIn(form, "Codice");
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(description, QStringLiteral("Vite da ferro 5x50"));
    EXPECT_EQ(code, QStringLiteral("A002"));
    const QStringList asked = messages(*prompts);
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Verranno impostati i campi con gli stessi valori dell'elemento selezionato...\r\rConfermi ?"));
    EXPECT_EQ(asked[1], QStringLiteral("Vuoi modificare l'esclusione dei campi dalla copia ?\r\rESCLUSI: Aliquote"))
        << "the elements of a multiple reference are the other row's";
    EXPECT_EQ(prompts->msgBoxes()[1].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_FALSE(modGlobal::IsSameValue(oid, article)) << "abandoned: nothing written";
    EXPECT_EQ(rows("Articoli", QStringLiteral("Codice = 'A001'"))->ColValue(com::Variant(QStringLiteral("Descrizione"))).toString(),
              QStringLiteral("Vite da legno 4x40"));
}

TEST_P(ExtendedFormTools, TwoCommandsQueuedBeforeTheTimerRunsOnlyTheSecond)
{
    QString stayed, moved;
    edit(
        [&](kforms::frmDataFormEx &form) {
            focusField(form, "Descrizione");
            form.impl().queueFunction(QStringLiteral("cmdSeekDown_Click"));
            form.impl().queueFunction(QStringLiteral("mnuNessuno_Click"));
            QTest::qWaitFor([&form] { return !form.impl().tmFunc->Enabled(); }, 5000);
            ui::testing::settle();
            stayed = shownIn(form, "Codice");
            form.impl().queueFunction(QStringLiteral("cmdSeekDown_Click"));
            QTest::qWaitFor([&form] { return !form.impl().tmFunc->Enabled(); }, 5000);
            ui::testing::settle();
            moved = shownIn(form, "Codice");
            type(QStringLiteral("{ESC}"));
        },
        true);

    EXPECT_EQ(stayed, QStringLiteral("A001")) << "the step down was replaced by a name nobody knows, which does nothing";
    EXPECT_EQ(moved, QStringLiteral("A002")) << "alone, the step down runs";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
}

TEST_P(ExtendedFormTools, WithoutExtendedFunctionsNeitherRelatedDataNorToolsAreOffered)
{
    forms()->setDisableExtendedFunctions(true);
    bool association = true, tools = true;
    edit([&](kforms::frmDataFormEx &form) {
        association = form.impl().cmdAssociation->isVisible();
        tools = form.impl().cmdTools->isVisible();
        type(QStringLiteral("{ESC}"));
    });
    forms()->setDisableExtendedFunctions(false);

    EXPECT_FALSE(association);
    EXPECT_FALSE(tools);
}

TEST_P(ExtendedFormTools, TheStoredReferenceSearchChoiceReachesThePanel)
{
    struct Case {
        const char *stored;
        Kestrel_OptionBoolean grid;
        const char *checked;
    };
    const Case cases[] = {
        {"grid", vybTrue, "mnuRefSearchHelpGrid"},   // compared without regard to case
        {"LIST", vybFalse, "mnuRefSearchHelpList"},
        {"AUTO", vybDefault, "mnuRefSearchHelpAuto"},
        {"abc", vybDefault, "mnuRefSearchHelpAuto"}, // anything else is the automatic choice
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        vb::SaveSetting(QStringLiteral("KestrelForm"), table("Articoli")->ObjectName(), QStringLiteral("ReferenceSearchHelpType"),
                        QString::fromLatin1(c.stored));
        Kestrel_OptionBoolean grid = vybTrue;
        bool checked = false;
        edit([&](kforms::frmDataFormEx &form) {
            grid = form.impl().cdpControls->UseReferenceHelpGrid();
            checked = form.findChild<ui::MenuItem *>(QString::fromLatin1(c.checked))->Checked();
            type(QStringLiteral("{ESC}"));
        });
        EXPECT_EQ(grid, c.grid);
        EXPECT_TRUE(checked);
    }
}

TEST_P(ExtendedFormTools, AUserWhoMayNotAddOrSeeTheRowsIsToldSoAndNoFormOpens)
{
    db->setUALevel(krulUserDefault);
    struct Case {
        const char *operation;
        std::function<void(clsTable &)> restrict;
        std::function<void(kforms::clsDataForm &)> open;
    };
    const Case cases[] = {
        {"Aggiunta", [](clsTable &t) { t.setUALevelForAdd(krulUserAdmin); }, [](kforms::clsDataForm &df) { df.AddRow(); }},
        {"Modifica",   // neither to edit nor to see: no form at all
         [](clsTable &t) {
             t.setUALevelForEdit(krulUserAdmin);
             t.setUALevelForView(krulUserAdmin);
         },
         [](kforms::clsDataForm &df) { df.EditRow(); }},
        {"Visualizzazione", [](clsTable &t) { t.setUALevelForView(krulUserAdmin); },
         [](kforms::clsDataForm &df) { df.ShowRow(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        prompts->clear();
        c.restrict(*table("Articoli"));
        bool shown = false;
        // Closes a form that should never have shown, so the test ends either way.
        QTimer::singleShot(0, [&shown] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<kforms::frmDataFormEx *>(w); form && form->isVisible()) {
                    shown = true;
                    form->Unload();
                }
        });
        c.open(*forms()->GetDataForm(articles()));
        ui::testing::settle();

        EXPECT_FALSE(shown);
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, QString::fromLatin1(c.operation) + QStringLiteral(" dei dati ")
                                                     + table("Articoli")->PresentationName(false)
                                                     + QStringLiteral(" non consentita"));
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbExclamation);
    }
}

TEST_P(ExtendedFormTools, F1OpensTheHelpPageOfTheFieldWorkedInLastWhenTheBaseFolderHoldsIt)
{
    QTemporaryDir base;
    clsKestrel::setRelativeBaseFilePath(db->AppName().toString(), base.path());
    QString page, folder;
    QStringList openedWithout;
    edit([&](kforms::frmDataFormEx &form) {
        focusField(form, "Descrizione");
        const auto ds = form.DataSource();
        folder = ds->RelativeBaseFilePath(); // a local archive's own folder, else the one set
        page = kforms::modOSWinUtil::GetHelpPageFileName(db->AppName().toString(), ds->ObjectName(), QStringLiteral("DataForm"),
                                                         QStringLiteral("Descrizione"), QStringLiteral(".htm"),
                                                         ds->RelativeBaseFilePath());
        type(QStringLiteral("{F1}"));
        openedWithout = desktop.opened;
        QDir().mkpath(QFileInfo(page).absolutePath());
        QFile written(page);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("<html><body>Descrizione dell'articolo</body></html>");
        written.close();
        focusField(form, "Descrizione");
        type(QStringLiteral("{F1}"));
        type(QStringLiteral("{ESC}"));
    });
    clsKestrel::setRelativeBaseFilePath(db->AppName().toString(), {});

    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(page.startsWith(folder)) << page.toStdString();
    EXPECT_TRUE(openedWithout.isEmpty()) << "no page, nothing opened";
    EXPECT_EQ(desktop.opened, QStringList{page});
}

// A picture named by its path needs the archive's base folder: the form
// asks for it when it first shows such a field and the archive has none
// (the server's archive; an embedded archive keeps its files beside itself
// and is not asked). A user of the default level is only told; an
// administrator chooses and confirms it, and the form works on with it.
TEST_P(ExtendedFormTools, TheFirstActivationAsksForTheBaseFolderOnlyWhereFileFieldsHaveNone)
{
    const QString unset = QStringLiteral("L'indirizzario di base usato per contenere i documenti, le immagini (o i files "
                                         "in genere),  non è stato ancora impostato.");
    QTemporaryDir base;
    const struct {
        Kestrel_UserAccessLevel level;
        bool sets;
    } cases[] = {{krulUserDefault, false}, {krulUserAdmin, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.level));
        prompts->clear();
        db->setUALevel(c.level);
        auto cards = rows("Schede", QStringLiteral("1=0"));
        cards->setRelativeBaseFilePath({});
        const bool none = cards->RelativeBaseFilePath().isEmpty();
        ASSERT_EQ(none, GetParam().kind != krxtSQLite) << "the embedded archive's own folder";
        prompts->answerMsgBox(ui::vbYes);   // Vuoi impostare il nuovo indirizzario?
        prompts->answerFileDialog({true, {base.path()}});
        prompts->answerMsgBox(ui::vbYes);   // Confermi?
        QStringList atOpening;
        QString folderInForm;
        whenShown([&](kforms::frmDataFormEx &form) {
            atOpening = messages(*prompts);
            folderInForm = form.DataSource()->RelativeBaseFilePath();
            typeInto(form, "Codice", QStringLiteral("S%1{TAB}").arg(int(c.level)));
            click(form.impl().cmdOk);
        });
        const com::Variant oid = forms()->GetDataForm(cards)->AddRow({});
        cards->setRelativeBaseFilePath({});

        EXPECT_FALSE(oid.isEmpty()) << "the form went on to write the card";
        if (!none) {
            EXPECT_TRUE(atOpening.isEmpty()) << atOpening.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        if (!c.sets) {
            EXPECT_EQ(atOpening, QStringList{unset});
            EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
            EXPECT_TRUE(folderInForm.isEmpty());
            continue;
        }
        ASSERT_EQ(atOpening, (QStringList{unset + QStringLiteral("\r\rVuoi impostare il nuovo indirizzario?"),
                                          QStringLiteral("L'indirizzario selezionato è:\r") + base.path()
                                              + QStringLiteral("\r\rConfermi?"),
                                          QStringLiteral("Operazione completata.\r\rNuovo indirizzario:\r") + base.path()}));
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation | ui::vbYesNo) << "Yes as default while none is set";
        EXPECT_EQ(folderInForm, base.path());
    }
    db->setUALevel(krulUserDefault);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExtendedFormTools, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
