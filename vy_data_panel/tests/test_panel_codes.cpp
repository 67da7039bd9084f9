// F7 in the article's code proposes the next progressive code, on each
// engine: with a prefix of fixed width, decimal or hexadecimal, and
// without one; nothing is written to the row until the user leaves.

#include "PanelFixture.h"

#include "ado/Recordset.h"

#include "os/modOSWinUtil_ini.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;

// One row of the F7 table: the codes in the archive, the prefix setting, and the text and message
// expected. The lists refer to arrays that live as long as the table they are written in, so the
// loop reads the rows by reference.
struct CodeCase {
    const char *name;
    std::initializer_list<const char *> stored;   ///< the articles' codes, all others removed
    const char *prefix;                           ///< the field's setting ("" none)
    const char *proposed;                         ///< the editor's text afterwards
    const char *message;                          ///< the start of the message shown; null: none
};

// With "ART:6" the highest number after ART is 41, so 42 is written in six digits and B1 is
// ignored. "AB" has no width and fills the 20 characters of the column. In "C:2x" the number is
// hexadecimal: 0F + 1 = 10 and 09 + 1 = 0A. Without a prefix 0099 becomes 0100, while 99 + 1 would
// be 100, already stored, so the count goes on from 150 to 151.
const CodeCase kCodeCases[] = {
    {"PrefixWithWidth", {"ART000001", "ART000041", "B1"}, "ART:6", "ART000042", nullptr},
    {"PrefixWithWidthNoneYet", {"A1"}, "BB:3", "BB001", nullptr},
    {"PrefixFillsTheColumn", {"X1"}, "AB", "AB000000000000000001", nullptr},
    {"HexadecimalCarries", {"C0F", "C09"}, "C:2x", "C10", nullptr},
    {"HexadecimalDigit", {"C09"}, "C:2x", "C0A", nullptr},
    {"NumberKeepsItsWidth", {"0041", "0099"}, "", "0100", nullptr},
    {"OverflowGoesOnAfterTheLongerCodes", {"99", "100", "150"}, "", "151", nullptr},
    {"EmptyTable", {}, "", "", "PROGRESSIVO NON INIZIALIZZATO...\r\rImpostare il progressivo di partenza"},
    {"CodeWithoutNumber", {"ROSSO"}, "", "", "Impossibile determinare il progressivo successivo di 'ROSSO'"},
};

// Prepares a new article over a chosen set of codes. Its helpers work on the archive through cn
// and on the panel, and leave the focus in the code's editor, where F7 and F2 are pressed.
class PanelCodes : public vytest::PanelFixture {
protected:
    // An empty list leaves the table empty, which the EmptyTable case needs. The codes go into the
    // SQL text as they are, so they must not contain an apostrophe.
    void storeOnly(std::initializer_list<const char *> codes)
    {
        cn->ExecuteQueryDirect(u"DELETE FROM Articoli"_s);
        for (const char *code : codes)
            cn->ExecuteQueryDirect(u"INSERT INTO Articoli (Codice, Descrizione) VALUES ('"_s + QString::fromLatin1(code)
                                   + u"', 'x')"_s);
    }
    /// A new article, its code focused, over the codes stored and with the prefix set.
    void newRowWith(std::initializer_list<const char *> codes, QString prefix)
    {
        storeOnly(codes);
        QString field = u"Codice"_s;
        // Set even when empty: the cases share one panel, and the prefix of the case before would
        // otherwise still apply.
        panel->SetFieldProgressivePrefix(field, prefix);
        // A failing ASSERT leaves just this helper, not the test, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(panel->AddNew());
        ui::testing::settle();
        code()->setFocus();
        ui::testing::settle();
    }
    // Looked up at each call, so no pointer is kept while the panel changes; null if the editor is
    // not a QLineEdit.
    QLineEdit *code() const { return qobject_cast<QLineEdit *>(editor(u"Codice"_s)); }
};

TEST_P(PanelCodes, F7ProposesTheNextCode)
{
    for (const auto &c : kCodeCases) {
        SCOPED_TRACE(c.name);
        // The messages are counted per case, so those of the case before must go first.
        prompts->clear();
        ASSERT_NO_FATAL_FAILURE(newRowWith(c.stored, QString::fromLatin1(c.prefix)));

        QTest::keyClick(code(), Qt::Key_F7);

        EXPECT_EQ(code()->text(), QString::fromLatin1(c.proposed));
        if (c.message) {
            // An ASSERT, because the next line reads the first message and needs it to exist.
            ASSERT_EQ(prompts->msgBoxes().size(), 1u);
            EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QString::fromUtf8(c.message)))
                << prompts->msgBoxes()[0].prompt.toStdString();
        } else {
            // The text after << is evaluated only when the check fails, so msgBoxes()[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes()[0].prompt.toStdString();
        }
        EXPECT_TRUE(ds->ColValue(com::Variant(u"Codice"_s)).isNull()) << "only the editor has it until the user leaves";
        // Drops the new article, so that the next case starts its own with AddNew.
        panel->Cancel();
        ui::testing::settle();
    }
}

TEST_P(PanelCodes, TheProposedCodeIsWrittenOnLeavingAndThePrefixIsSharedByTheTable)
{
    ASSERT_NO_FATAL_FAILURE(newRowWith({"ART000123"}, u"ART:6"_s));
    QString field = u"Codice"_s;

    QTest::keyClick(code(), Qt::Key_F7);
    // Moving the focus is what writes the proposal to the row; the key alone leaves it in the
    // editor.
    editor(u"Descrizione"_s)->setFocus();
    ui::testing::settle();

    EXPECT_EQ(ds->ColValue(com::Variant(u"Codice"_s)).toString(), u"ART000124"_s);
    const QString ini = QFileInfo(modForm::GetConfigINIFile()).dir().filePath(u"VyDataPanel.INI"_s);
    // The section is the table's name alone, without the context in front, and the key ends with
    // the field's name.
    EXPECT_EQ(::modOSWinUtil::ReadIniString(ini, u"Articoli"_s, u"_ProgrPrefix_Codice"_s), u"ART:6"_s)
        << "in the table's own section, whatever the panel's context";
    // A second panel with another context but the same table finds the prefix set through the
    // first one, which shows that the context plays no part in storing it.
    vy::ctlVyDataPanel other;
    other.setContextName(u"Altro_"_s);
    auto rows = articles();
    other.ManageDataSource(rows);
    EXPECT_EQ(other.GetFieldProgressivePrefix(field), u"ART:6"_s);
}

TEST_P(PanelCodes, ThePrefixDialogOfTheCodeMenuRefusesWhatDoesNotFitAndKeepsTheRest)
{
    ASSERT_NO_FATAL_FAILURE(newRowWith({"ART000123"}, {}));
    // Codice holds 20 characters: 18 of prefix and 4 of number are too many.
    for (const char *answer : {"ABCDEFGHIJKLMNOPQR:4", "BB:zz", "ART:6"}) prompts->answerInputBox(QString::fromLatin1(answer));
    // The answers and the menu choice are prepared before F2 is pressed, as the menu and its
    // dialogs ask for them while the key is being handled.
    popups->choose(u"mnuIndexUsePrefix"_s);

    QTest::keyClick(code(), Qt::Key_F2);
    ui::testing::settle();

    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuIndexCodeFunc"_s);
    EXPECT_EQ(popups->calls()[0].items, (QStringList{u"&Nuovo progressivo"_s, u"Prefisso per nuovi: [nessuno]"_s,
                                                     u"Progressivo maggiore"_s, u"Progressivo minore"_s}));
    // Two refused answers and the accepted one: "BB:zz" has no number after the colon, and ART:6
    // needs 3 + 6 = 9 of the 20 characters.
    ASSERT_EQ(prompts->inputBoxes().size(), 3u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt,
              u"Imposta il prefisso per l'identificazione dei nuovi progressivi (numeri o lettere, max 19 car.)\r\r"
              "Oltre al prefisso è possibile specificare la lunghezza del progressivo (max 20 compresso il prefisso) "
              "e la base (decimale/esadecimale) aggiungendo la 'x', es.:\rBB:2  -> Pref. BB e progr. 2\r"
              "C:2x  -> Pref. C e progr. 2 esadecimale\r"_s);
    EXPECT_EQ(prompts->inputBoxes()[0].title, u"<Codice>"_s);
    EXPECT_EQ(prompts->inputBoxes()[1].defaultText, u"ABCDEFGHIJKLMNOPQR:4"_s) << "asked again with what was typed";
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"La dimensione totale (22) non può superare quella del campo (20) e quella de prefisso deve essere inferiore"_s);
    // The two refusals differ in style as well: too long a code is information, an unreadable
    // length an exclamation.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(u"La lunghezza specificata (dopo ':') non è valida"_s))
        << prompts->msgBoxes()[1].prompt.toStdString();
    EXPECT_EQ(prompts->msgBoxes()[1].style, ui::vbExclamation);
    QString field = u"Codice"_s;
    EXPECT_EQ(panel->GetFieldProgressivePrefix(field), u"ART:6"_s);

    // The menu names the prefix now; an empty answer keeps it.
    prompts->clear();
    prompts->answerInputBox({});
    popups->choose(u"mnuIndexUsePrefix"_s);
    QTest::keyClick(code(), Qt::Key_F2);
    ui::testing::settle();
    // Only prompts was cleared, so the menu calls go on counting from the first F2 while the input
    // boxes start again from zero.
    ASSERT_EQ(popups->calls().size(), 2u);
    EXPECT_TRUE(popups->calls()[1].items.contains(u"Prefisso per nuovi: ART:6"_s));
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText, u"ART:6"_s);
    EXPECT_EQ(panel->GetFieldProgressivePrefix(field), u"ART:6"_s);

    // The prefix set through the dialog is the one F7 uses: 123 is the highest number stored after
    // ART, so 124 follows.
    QTest::keyClick(code(), Qt::Key_F7);
    EXPECT_EQ(code()->text(), u"ART000124"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelCodes, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
