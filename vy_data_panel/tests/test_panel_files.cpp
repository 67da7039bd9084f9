// The base folder of the panel's file fields, on each engine: shown,
// changed by an entitled user after a confirmation, returned
// without a word when set and not asked for.

#include "PanelFixture.h"

#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class PanelFiles : public vytest::PanelFixture {};

TEST_P(PanelFiles, TheBaseFolderIsShownAndChangedAfterAConfirmation)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    ds->setRelativeBaseFilePath({});
    // The embedded archive keeps its files beside itself unless told otherwise.
    const QString before = ds->RelativeBaseFilePath();
    prompts->answerMsgBox(ui::vbYes);
    ui::FileDialogResult chosen;
    chosen.accepted = true;
    chosen.fileNames = QStringList{base.path()};
    prompts->answerFileDialog(chosen);
    prompts->answerMsgBox(ui::vbYes);
    Kestrel_OptionBoolean entitled = vybTrue;

    const QString result = panel->ValidateRelativeBaseFilePath(true, entitled);

    const QString shown = u"L'indirizzario di base usato per contenere i documenti, le immagini (o i files in genere),  "_s
                          + (before.isEmpty() ? u"non è stato ancora impostato."_s : u"è il seguente:\r"_s + before);
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, shown + u"\r\rVuoi impostare il nuovo indirizzario?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style,
              ui::vbInformation | ui::vbYesNo | (before.isEmpty() ? 0 : ui::vbDefaultButton2));
    const QString moved = before.isEmpty() ? QString()
                                           : u"\r\rN.B.: Eventuali documenti, immagini (o files in genere) presenti "
                                             "nell'indirizzario precedente ("_s
                                                 + before + u") devono essere spostati manualmente..."_s;
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"L'indirizzario selezionato è:\r"_s + base.path() + moved + u"\r\rConfermi?"_s);
    EXPECT_EQ(prompts->msgBoxes()[2].prompt, u"Operazione completata.\r\rNuovo indirizzario:\r"_s + base.path());
    EXPECT_EQ(result, base.path());
    EXPECT_EQ(ds->RelativeBaseFilePath(), base.path());

    prompts->clear();
    Kestrel_OptionBoolean byLevel = vybDefault;
    EXPECT_EQ(panel->ValidateRelativeBaseFilePath(false, byLevel), base.path());
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "a set folder not asked for shows nothing";
}

TEST_P(PanelFiles, AUserNotEntitledOnlyReadsWhereTheFolderIs)
{
    ds->setRelativeBaseFilePath(u"/srv/negozio"_s);
    Kestrel_OptionBoolean notEntitled = vybFalse;

    EXPECT_EQ(panel->ValidateRelativeBaseFilePath(true, notEntitled), u"/srv/negozio"_s);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"L'indirizzario di base usato per contenere i documenti, le immagini (o i files in genere),  è il "
              "seguente:\r/srv/negozio"_s);
    EXPECT_TRUE(prompts->fileDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelFiles, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
