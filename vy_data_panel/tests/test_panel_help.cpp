// The values already stored, offered while the user types into an indexed
// field, on each engine: at most ten under the field, taken by Enter or a
// click (the rest of the value selected), a containment search from four
// characters, the switch kept across a restart, and in a parent level's
// key the value taken identifies the parent row.

#include "ArticlePanelFixture.h"
#include "PanelFixture.h"

#include "ui/controls/Timer.h"
#include "ui/plain/ListControls.h"
#include "util/modGlobal_sql.h"

namespace {

using namespace Qt::StringLiterals;

/// The list and its timer of a panel; a tick runs the search at once.
struct HelpList {
    // Both controls belong to the panel and are found once by name, so a HelpList must not be used
    // after its panel is gone.
    explicit HelpList(QWidget *panel)
        : list(panel->findChild<ui::ListBox *>(u"lstSelectionFieldHelp"_s)),
          timer(panel->findChild<ui::TimerControl *>(u"tmListFieldHelp"_s))
    {
    }
    /// Runs the search the typing asked for (the timer would, 150 ms later).
    bool tick() const
    {
        // A stopped timer means the typing asked for no search. Returning false lets a test tell
        // that from a search that found nothing.
        if (!timer->Enabled()) return false;
        emit timer->Timer();
        ui::testing::settle();
        return true;
    }
    QStringList entries() const
    {
        QStringList out;
        // A hidden list counts as empty, even if it still holds the entries of an earlier search.
        if (!list->isVisible()) return out;
        for (int i = 0; i < list->ListCount(); ++i) out << list->List(i);
        return out;
    }
    ui::ListBox *list;
    ui::TimerControl *timer;
};

class PanelHelp : public vytest::PanelFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PanelFixture::SetUp());
        // Three codes share the beginning ROS and are inserted out of order; VERDI must never
        // match.
        for (const char *code : {"ROSSI", "ROSA", "ROSATI", "VERDI"})
            cn->ExecuteQueryDirect(u"INSERT INTO Articoli (Codice, Descrizione) VALUES ('"_s + QString::fromLatin1(code)
                                   + u"', 'x')"_s);
        // The typing goes into a new row, so no stored code is changed by it.
        ASSERT_TRUE(panel->AddNew());
        ui::testing::settle();
    }
    // Looked up at each call rather than kept, so it is the current editor even after the panel
    // has been composed again.
    QLineEdit *code() const { return qobject_cast<QLineEdit *>(editor(u"Codice"_s)); }
    void typeCode(const QString &text)
    {
        code()->setFocus();
        ui::testing::settle();
        QTest::keyClicks(code(), text);
    }
};

TEST_P(PanelHelp, TypedTextListsTheStoredValuesThatBeginWithIt)
{
    HelpList help(panel);
    typeCode(u"ROS"_s);

    ASSERT_TRUE(help.tick()) << "typing starts the search";

    // Sorted by value, not by insertion: ROSSI was stored first and comes last.
    EXPECT_EQ(help.entries(), (QStringList{u"ROSA"_s, u"ROSATI"_s, u"ROSSI"_s}));
    EXPECT_GT(help.list->y(), code()->y()) << "under the field";

    // The keys go to the editor, which moves the choice in the list: the first Down reaches ROSA,
    // the second ROSATI, and Enter takes it.
    QTest::keyClick(code(), Qt::Key_Down);
    QTest::keyClick(code(), Qt::Key_Down);
    QTest::keyClick(code(), Qt::Key_Return);
    ui::testing::settle();

    EXPECT_EQ(code()->text(), u"ROSATI"_s);
    EXPECT_FALSE(help.list->isVisible());
}

TEST_P(PanelHelp, AClickCompletesTheTextWithTheRestSelected)
{
    HelpList help(panel);
    typeCode(u"ROS"_s);
    ASSERT_TRUE(help.tick());

    // Index 2 is the third entry, ROSSI. The typed ROS stays and only SI is selected, so a further
    // key would replace just the part that was filled in.
    help.list->setListIndex(2);

    EXPECT_EQ(code()->text(), u"ROSSI"_s);
    EXPECT_EQ(code()->selectedText(), u"SI"_s);
}

TEST_P(PanelHelp, FromFourCharactersTheValuesThatHoldTheTextAreListed)
{
    HelpList help(panel);
    typeCode(u"OSS"_s);
    ASSERT_TRUE(help.tick());
    EXPECT_TRUE(help.entries().isEmpty()) << "three characters begin nothing";

    // The text is now OSSI. No code begins with it, but ROSSI holds it from its second letter, so
    // only a containment search can find it.
    QTest::keyClicks(code(), u"I"_s);
    ASSERT_TRUE(help.tick());

    EXPECT_EQ(help.entries(), QStringList{u"ROSSI"_s});
}

TEST_P(PanelHelp, AnOwnColumnListsTenValuesWithoutMore)
{
    // Stores ZZ00 to ZZ11. The padding to two digits makes text order equal number order, so the
    // first ten are ZZ00 to ZZ09.
    for (int i = 0; i < 12; ++i)
        cn->ExecuteQueryDirect(u"INSERT INTO Articoli (Codice, Descrizione) VALUES ('ZZ%1', 'x')"_s.arg(i, 2, 10, QChar(u'0')));
    HelpList help(panel);
    typeCode(u"ZZ"_s);

    ASSERT_TRUE(help.tick());

    // Fatal, since front() and back() need a list that is not empty.
    ASSERT_EQ(help.entries().size(), 10);
    EXPECT_EQ(help.entries().front(), u"ZZ00"_s);
    EXPECT_EQ(help.entries().back(), u"ZZ09"_s);
}

TEST_P(PanelHelp, SwitchedOffTheFieldOffersNothingAfterARestartToo)
{
    QString field = u"Codice"_s;
    ASSERT_EQ(panel->GetFieldContentHelpEnabled(field), vybTrue) << "an indexed column has it by default";
    Kestrel_OptionBoolean off = vybFalse;
    panel->SetFieldContentHelpEnabled(field, off);
    HelpList help(panel);
    typeCode(u"ROS"_s);
    // Whether a search starts at all is left open; what counts is that nothing is listed.
    help.tick();
    EXPECT_TRUE(help.entries().isEmpty());

    QWidget host;
    host.setObjectName(u"frmArticoli"_s);
    // A second panel in a new window stands for the restart. The test sets nothing on it, so the
    // value read below comes from what the first panel stored.
    auto *other = new vy::ctlVyDataPanel(&host);
    auto rows = openArticles();
    other->ManageDataSource(rows);

    EXPECT_EQ(other->GetFieldContentHelpEnabled(field), vybFalse);
    QString description = u"Descrizione"_s;
    EXPECT_EQ(other->GetFieldContentHelpEnabled(description), vybFalse) << "a column in no index";
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelHelp, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

class PanelParentHelp : public vytest::ArticlePanelFixture {};

TEST_P(PanelParentHelp, AFamilyCodeTakenFromTheListIdentifiesTheFamily)
{
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    HelpList help(panel);
    auto *family = qobject_cast<QLineEdit *>(panel->GetFieldControl(u"Famiglia"_s));
    family->setFocus();
    ui::testing::settle();
    QTest::keyClicks(family, u"CO"_s);
    ASSERT_TRUE(help.tick());
    ASSERT_EQ(help.entries(), QStringList{u"COLO"_s});

    // Choosing the entry only completes the text; the double click takes it, and that is what
    // looks up the parent row.
    help.list->setListIndex(0);
    emit help.list->DblClick();
    ui::testing::settle();

    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the value was chosen: nothing is asked";
    // The family's row is read from its own table, independently of the panel, to compare its
    // identity with the parent row the data source holds.
    const com::Variant colours = rows("Famiglie", u"Famiglia = 'COLO'"_s)->RowOID(false);
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ParentRowOID({}), colours));
    // The parent's other fields are filled from the row found, not only its key.
    EXPECT_EQ(qobject_cast<QLineEdit *>(panel->GetFieldControl(u"DescrizioneFamiglia"_s))->text(), u"Colori"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelParentHelp, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

using PanelHelpPicture = PanelHelp;

TEST_P(PanelHelpPicture, TheListUnderTheFieldIsKeptAsAPicture)
{
    // On a display server the keys reach the window once it is active.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    HelpList help(panel);
    typeCode(u"ROS"_s);
    ASSERT_TRUE(help.tick());

    const QString picture = ui::testing::saveWindowArtifact(&form, u"ctlVyDataPanel-contenthelp.png"_s);

    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_TRUE(help.list->isVisible());
}

// The picture is taken on one engine only, which the separate suite name makes possible.
INSTANTIATE_TEST_SUITE_P(SQLite, PanelHelpPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

} // namespace
