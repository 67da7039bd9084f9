// The data panel on a form over the articles archive of each engine:
// composition (an editor of the right kind per column and reference, its
// label and Tags, the header), the layout on screen, a value typed and
// written back when its editor is left, a refused value, and the host's
// lock and visibility overrides.

#include "PanelFixture.h"

#include "vy_data_panel/panel/panel_p.h"

#include "com/Runtime.h"

#include "os/modOSWinUtil_ini.h"

#include <QDir>

#include "ui/controls/Timer.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include <QApplication>
#include <QFileInfo>
#include <QMetaObject>

namespace {

using namespace Qt::StringLiterals;

using DataPanel = vytest::PanelFixture;

// Checks which kind of control each column gets. The controls of one kind share an object name, so
// that name tells the kind, while the field is found through editor() and labelOf(). The row shown
// is the fixture's first article.
TEST_P(DataPanel, EachColumnAndReferenceGetsTheEditorOfItsKindWithItsLabel)
{
    struct Case {
        const char *field;
        const char *array;
    };
    constexpr Case cases[] = {
        {"Codice", "atxtString"},     {"Descrizione", "atxtString"}, {"Quantita", "amskCustom"},
        {"Prezzo", "amskCustom"},     {"Data", "atxtDateTime"},      {"Attivo", "achkBoolean"},
        {"Peso", "amskCustom"},       {"Scaffale", "amskCustom"},    {"Note", "atxtMultiLine"},
        {"Categoria", "atxtReference"},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        // Stops before editor(field) is dereferenced for a field that was not composed.
        ASSERT_TRUE(panel->ExistFieldControl(field)) << c.field;
        EXPECT_EQ(editor(field)->objectName(), QString::fromLatin1(c.array)) << c.field;
        ASSERT_NE(labelOf(field), nullptr) << c.field;
        // The Tag joins field and table with "|", for example "Codice|Articoli".
        EXPECT_EQ(ui::Tag(labelOf(field)), field + u"|Articoli"_s) << c.field;
        EXPECT_TRUE(editor(field)->isVisible()) << c.field;
    }
    EXPECT_FALSE(panel->ExistFieldControl(u"OID"_s)) << "system columns get no editor";
    EXPECT_EQ(editor(u"Note"_s)->property("MaxLength").toInt(), 200);
    // A short code has room beside it for the find button; a long text not.
    EXPECT_GT(editor(u"Codice"_s)->width(), editor(u"Descrizione"_s)->width() * 20 / 60);
    EXPECT_EQ(panel->ContextName(), u"Articoli_"_s) << "the form's name without frm";
    EXPECT_TRUE(qobject_cast<QLineEdit *>(editor(u"Descrizione"_s))->text() == u"Articolo 1"_s);
    // Just the first three characters are compared, as the reference may show more than the
    // category's code.
    EXPECT_EQ(static_cast<vy::ctlVyDataReference *>(editor(u"Categoria"_s))->Text().trimmed().left(3), u"GEN"_s);
    const auto heads = panel->findChildren<QLabel *>(u"alblTableDescription"_s);
    // Labels with this name can include hidden ones, so the heading is the visible one.
    const auto head = std::find_if(heads.begin(), heads.end(), [](QLabel *l) { return l->isVisible(); });
    ASSERT_NE(head, heads.end());
    EXPECT_EQ((*head)->text(), u" Articoli di magazzino"_s);
    EXPECT_TRUE((*head)->isEnabled()) << "loaded while the panel was busy, it is enabled as its template";
}

TEST_P(DataPanel, LinesKeepLabelsLeftOfTheirEditorsInsideThePanel)
{
    const QStringList fields = {u"Codice"_s, u"Descrizione"_s, u"Quantita"_s, u"Prezzo"_s, u"Data"_s,
                                u"Attivo"_s, u"Peso"_s,        u"Scaffale"_s, u"Note"_s,   u"Categoria"_s};
    // geometry() is relative to the parent, so comparing label and editor holds as long as they
    // lie in the same container.
    for (const QString &f : fields) {
        const QRect e = editor(f)->geometry();
        const QRect l = labelOf(f)->geometry();
        EXPECT_LE(l.right(), e.left()) << f.toStdString() << ": the label ends before its editor";
        EXPECT_GE(l.left(), 0) << f.toStdString();
    }
    // Compares each pair once: ten fields make 45 pairs, and no editor is compared with itself.
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            EXPECT_FALSE(editor(fields[i])->geometry().intersects(editor(fields[j])->geometry()))
                << fields[i].toStdString() << " and " << fields[j].toStdString() << " overlap";
    // Joined into one string, so that a failure prints the faults found instead of their number.
    EXPECT_EQ(ui::testing::layoutFaults(&form).join(u'|'), QString());
    // Captions share one column: every line's first label starts at the margin.
    EXPECT_EQ(labelOf(u"Codice"_s)->x(), labelOf(u"Note"_s)->x());
}

TEST_P(DataPanel, AValueTypedIsWrittenWhenItsEditorIsLeft)
{
    // The third argument is the field that takes the focus; leaving Descrizione for it is what
    // commits the text.
    typeAndLeave(u"Descrizione"_s, u"Vite M6"_s, u"Codice"_s);

    EXPECT_EQ(ds->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Vite M6"_s);
    // The value has reached the row, which now counts as changed; nothing here has saved it.
    EXPECT_TRUE(ds->RowChanging(false, false));
    // Starts as true so that the check fails if invokeMethod does not find the method and leaves
    // the variable alone.
    bool pending = true;
    // A return value can be collected only from a direct call; a queued one would come back before
    // the method had run.
    QMetaObject::invokeMethod(panel, "CommitEditingControl", Qt::DirectConnection, Q_RETURN_ARG(bool, pending));
    EXPECT_FALSE(pending);
}

TEST_P(DataPanel, NumbersTakeDigitsTheDecimalCommaAndSteps)
{
    // The same point is read in two ways in this test: alone it becomes the decimal comma, so
    // "12.5a" gives 12,5, and with a comma after it, it separates the thousands, so "1.234,5"
    // gives 1234,5.
    typeAndLeave(u"Prezzo"_s, u"12.5a"_s, u"Codice"_s);
    EXPECT_DOUBLE_EQ(ds->ColValue(com::Variant(u"Prezzo"_s)).toDouble(), 12.5) << "\".\" typed as \",\", letters refused";

    typeAndLeave(u"Prezzo"_s, u"1.234,5"_s, u"Codice"_s);
    EXPECT_DOUBLE_EQ(ds->ColValue(com::Variant(u"Prezzo"_s)).toDouble(), 1234.5) << "a comma after \".\" makes it the thousands' point";

    // The value of the step before must survive. Cutting the text at the second comma would have
    // stored 3,2.
    typeAndLeave(u"Prezzo"_s, u"3,2,5"_s, u"Codice"_s);
    EXPECT_DOUBLE_EQ(ds->ColValue(com::Variant(u"Prezzo"_s)).toDouble(), 1234.5) << "no number: refused, not cut";

    auto *quantity = static_cast<ui::MaskEdBox *>(editor(u"Quantita"_s));
    quantity->setFocus();
    ui::testing::settle();
    // The stored quantity is 1, a single digit, so selecting all of it gives a length of 1.
    ASSERT_EQ(quantity->SelLength(), 1) << "entering selects the whole number";
    // Keys must go to the widget that really has the focus, which is the focus proxy where the
    // mask editor has one.
    QTest::keyClicks(quantity->focusProxy() ? quantity->focusProxy() : quantity, u"++-+"_s);
    // Read while the focus is still in the editor: the steps reach the row at once, unlike typed
    // digits, which wait for the editor to be left.
    EXPECT_EQ(ds->ColValue(com::Variant(u"Quantita"_s)).toLong(), 3) << "1 + 1 + 1 - 1 + 1";
    EXPECT_EQ(quantity->Text(), u"3"_s);
}

TEST_P(DataPanel, DatesGetTheirSeparatorsTypedForTheUser)
{
    auto *date = qobject_cast<QLineEdit *>(editor(u"Data"_s));
    date->setFocus();
    ui::testing::settle();
    // Starts from an empty text, so the separators seen below come from the typed digits alone.
    date->clear();
    QTest::keyClicks(date, u"0105"_s);
    // Two digits for the day and two for the month each bring their "/"; the fourth digit of the
    // year brings a space, and hours and minutes each bring a ".".
    EXPECT_EQ(date->text(), u"01/05/"_s);
    QTest::keyClicks(date, u"/"_s);
    EXPECT_EQ(date->text(), u"01/05/"_s) << "a separator typed after one given is dropped";
    QTest::keyClicks(date, u"2024"_s);
    EXPECT_EQ(date->text(), u"01/05/2024 "_s);
    QTest::keyClicks(date, u"1030"_s);
    EXPECT_EQ(date->text(), u"01/05/2024 10.30."_s);

    date->clear();
    // Day 3 and month 6 are both possible as a month, so the result 2025-06-03 proves that the day
    // is read first.
    QTest::keyClicks(date, u"03062025"_s);
    editor(u"Codice"_s)->setFocus();
    ui::testing::settle();
    EXPECT_EQ(vb::Format(ds->ColValue(com::Variant(u"Data"_s)), com::Variant(u"yyyy-mm-dd"_s)).toString(), u"2025-06-03"_s);
}

TEST_P(DataPanel, AValueTheDataSourceRefusesShowsTheStoredOneAndTellsTheHost)
{
    QStringList told;
    // The refusal names its field; the focused field's hints (its label's
    // and editor's tips) come through the same event and are not counted.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnNotifyMessages, panel, [&](const QString &msg, const QString &field) {
        // Each counted message adds two entries, field and text, so the size of 2 below means one
        // refusal.
        if (panel->ExistFieldControl(field)) told << field << msg;
    });

    typeAndLeave(u"Quantita"_s, u"1-2"_s, u"Codice"_s);

    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], u"Quantita"_s);
    // Row and editor must agree after a refusal: both are back at the stored 1.
    EXPECT_EQ(ds->ColValue(com::Variant(u"Quantita"_s)).toLong(), 1);
    EXPECT_EQ(static_cast<ui::MaskEdBox *>(editor(u"Quantita"_s))->Text(), u"1"_s);
    // The focus may be on the editor itself or on a widget inside it, so both are accepted.
    EXPECT_TRUE(editor(u"Quantita"_s)->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == editor(u"Quantita"_s))
        << "the focus stays in the editor";
}

TEST_P(DataPanel, AResizeDraggedThroughManySizesLaysTheFieldsOutOnceHalfASecondLater)
{
    auto *timer = panel->findChild<ui::TimerControl *>(u"tmReformat"_s);
    ASSERT_NE(timer, nullptr);
    // Emitting Timer() runs the layout at once without waiting, and clears the one still due from
    // showing the form, so that the drag starts with the timer off.
    if (timer->Enabled()) emit timer->Timer();   // the showing's own resize
    ASSERT_FALSE(timer->Enabled());
    const QRect before = editor(u"Note"_s)->geometry();

    // Fifty sizes, from 880 down to 586 in steps of 6. Each resize may only restart the wait, not
    // lay out the fields.
    for (int width = 880; width > 580; width -= 6) panel->resize(width, 580);
    ui::testing::settle();

    EXPECT_EQ(editor(u"Note"_s)->geometry(), before) << "no layout during the drag";
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 500);
    // Stands for the half second passing; the timer must then switch itself off, or the layout
    // would be repeated.
    emit timer->Timer();
    EXPECT_FALSE(timer->Enabled());
    EXPECT_LT(editor(u"Note"_s)->geometry().right(), panel->width()) << "laid out for the last width";
    EXPECT_LT(editor(u"Note"_s)->width(), before.width());
}

TEST_P(DataPanel, AnAssignmentTellsTheHostFormAndComposesThePanelAgain)
{
    QStringList notices;
    // Both connections come before the first assignment, because the order of the notices is
    // compared at the end.
    QObject::connect(panel, &ui::UserControl::propertyChanged, panel, [&](const QString &name) { notices << name; });
    QList<bool> autoCompile;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnChangeAutoCompile, panel, [&](bool on) { autoCompile << on; });

    panel->setExcludeFieldNames(u"note,Peso"_s);
    EXPECT_FALSE(panel->ExistFieldControl(u"Note"_s)) << "names without regard to case";
    EXPECT_FALSE(panel->ExistFieldControl(u"Peso"_s));
    EXPECT_TRUE(panel->ExistFieldControl(u"Codice"_s));

    // Clearing the list is an assignment too, which is why ExcludeFieldNames appears twice among
    // the notices.
    panel->setExcludeFieldNames({});
    panel->setOnlyFieldNames(u"Codice,Descrizione"_s);
    EXPECT_TRUE(panel->ExistFieldControl(u"Descrizione"_s));
    EXPECT_FALSE(panel->ExistFieldControl(u"Prezzo"_s));

    panel->setAutoCompile(true);
    // Turned off explicitly first; otherwise the groups might be on already and the effect of
    // HideMainGroup would not show.
    panel->setEnableFieldGroups(false);
    panel->setHideMainGroup(true);

    EXPECT_EQ(autoCompile, QList<bool>{true});
    EXPECT_TRUE(panel->EnableFieldGroups()) << "hiding the main group turns the groups on";
    // EnableFieldGroups appears once, for the explicit assignment. Its change through
    // HideMainGroup sends no notice of its own.
    EXPECT_EQ(notices, (QStringList{u"ExcludeFieldNames"_s, u"ExcludeFieldNames"_s, u"OnlyFieldNames"_s, u"AutoCompile"_s,
                                    u"EnableFieldGroups"_s, u"HideMainGroup"_s}));
}

TEST_P(DataPanel, AllFieldsInTheMainGroupIsKeptInThePanelsSettingsFile)
{
    panel->setAllFieldsInMainGroup(true);

    const QString file = QFileInfo(modForm::GetConfigINIFile()).dir().filePath(u"VyDataPanel.INI"_s);
    // The section is the context "Articoli_" followed by the table "Articoli", so this setting
    // belongs to one context, unlike the code prefix, which is kept for the table.
    EXPECT_EQ(::modOSWinUtil::ReadIniString(file, u"Articoli_Articoli"_s, u"_AllFieldsInMainGroup"_s), u"1"_s);
    panel->setAllFieldsInMainGroup(false);
    // Turning it off writes "0" and does not remove the key.
    EXPECT_EQ(::modOSWinUtil::ReadIniString(file, u"Articoli_Articoli"_s, u"_AllFieldsInMainGroup"_s), u"0"_s);
}

TEST_P(DataPanel, TheHostsOverridesLockAndHideFields)
{
    EXPECT_EQ(panel->FieldLocked(u"Prezzo"_s), vybFalse);
    // A comma-separated list sets the same override on several fields in one call.
    panel->setFieldLocked(u"Prezzo,Peso"_s, vybTrue);
    EXPECT_EQ(panel->FieldLocked(u"Prezzo"_s), vybTrue);
    EXPECT_EQ(panel->FieldLocked(u"PREZZO"_s), vybFalse) << "entries are exact";
    // Holds when the editor is disabled or carries the Locked property, since controls differ in
    // how they refuse input.
    EXPECT_FALSE(editor(u"Peso"_s)->isEnabled() && !editor(u"Peso"_s)->property("Locked").toBool());
    // vybDefault removes the override and hands the field back to the panel's own rules, which
    // leave Prezzo unlocked.
    panel->setFieldLocked(u"Prezzo"_s, vybDefault);
    EXPECT_EQ(panel->FieldLocked(u"Prezzo"_s), vybFalse);
    // An empty name addresses all the fields at once.
    panel->setFieldLocked({}, vybTrue);
    EXPECT_EQ(panel->FieldLocked(u"Codice"_s), vybTrue) << "ALL,L";
    // Releasing one field ends the lock on all: the next lines find Descrizione unlocked as well.
    panel->setFieldLocked(u"Codice"_s, vybFalse);
    EXPECT_EQ(panel->FieldLocked(u"Codice"_s), vybFalse);
    EXPECT_EQ(panel->FieldLocked(u"Descrizione"_s), vybFalse) << "the others back to the panel's rules";

    panel->setFieldVisible(u"Note"_s, vybFalse);
    EXPECT_EQ(panel->FieldVisible(u"Note"_s), vybFalse);
    EXPECT_FALSE(panel->ExistFieldControl(u"Note"_s)) << "the panel was composed again without it";
    EXPECT_TRUE(panel->ExistFieldControl(u"Descrizione"_s));
}

TEST_P(DataPanel, ADeletedRowLeavesThePanelEmptyAndTellsTheHost)
{
    int invalid = 0;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnDataInvalid, panel, [&](std::shared_ptr<clsDataSource> &) { ++invalid; });
    // The rows go before the data source is made, so the condition 1=1 finds none.
    cn->ExecuteQueryDirect(u"DELETE FROM Articoli"_s);
    auto empty = table("Articoli")->GetDataSource(cn, u"1=1"_s, u"Codice"_s);
    auto other = table("Categorie")->GetDataSource(cn, u"1=1"_s);
    // A valid row of another table comes first. It gives the panel a Descrizione editor, so its
    // absence afterwards proves that the empty source cleared the panel.
    panel->ManageDataSource(other);
    ASSERT_TRUE(panel->ExistFieldControl(u"Descrizione"_s));
    panel->ManageDataSource(empty);

    EXPECT_FALSE(panel->ExistFieldControl(u"Descrizione"_s));
    // Counts over both assignments, so the valid source must not have raised the event either.
    EXPECT_EQ(invalid, 1);
}

using PanelPicture = DataPanel;

TEST_P(PanelPicture, TheComposedArticleIsKeptAsAPicture)
{
    const QString picture = ui::testing::saveWindowArtifact(&form, u"ctlVyDataPanel-articolo.png"_s);
    EXPECT_TRUE(QFileInfo::exists(picture));
    // The first article under the table's heading, each field's editor in
    // sight inside the panel.
    const auto heads = panel->findChildren<QLabel *>(u"alblTableDescription"_s);
    // The same choice of the visible heading as in the composition test; without it a hidden label
    // could be read.
    const auto head = std::find_if(heads.begin(), heads.end(), [](QLabel *l) { return l->isVisible(); });
    ASSERT_NE(head, heads.end());
    EXPECT_EQ((*head)->text(), u" Articoli di magazzino"_s);
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor(u"Codice"_s))->text(), u"ART000001"_s);
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor(u"Descrizione"_s))->text(), u"Articolo 1"_s);
    EXPECT_EQ(static_cast<vy::ctlVyDataReference *>(editor(u"Categoria"_s))->Text().trimmed().left(3), u"GEN"_s);
    for (const QString &f : {u"Codice"_s, u"Descrizione"_s, u"Quantita"_s, u"Prezzo"_s, u"Data"_s, u"Attivo"_s,
                             u"Peso"_s, u"Scaffale"_s, u"Note"_s, u"Categoria"_s}) {
        EXPECT_TRUE(editor(f)->isVisible()) << f.toStdString();
        // geometry() is relative to the editor's parent, so it is moved by the parent's origin in
        // the panel: a parent at (10, 40) and an editor at (5, 5) give (15, 45). mapTo needs the
        // panel to be an ancestor of that parent or the parent itself.
        EXPECT_TRUE(panel->rect().contains(editor(f)->geometry().translated(editor(f)->parentWidget()->mapTo(panel, QPoint()))))
            << f.toStdString() << ": inside the panel";
    }
}

// The composition's lists of names (exclusions, groups, the fields made):
// a name is in a list when one whole item is the same in upper case, the
// upper case of letters beyond ASCII included.
TEST(PanelNames, ANameIsInAListWhenAWholeItemIsTheSameInUpperCase)
{
    struct Case {
        const char *name, *list;
        bool in;
    };
    // Upper case decides: "ß" becomes "SS" and "ſ" becomes "S", so both match, while the Kelvin
    // sign U+212A stays itself and differs from "K". An empty name is in a list only where an item
    // is empty, as in "A,,B". A name with a comma matches neighbouring items, so "A,B" is found in
    // "x,a,b,y".
    constexpr Case cases[] = {
        {"cod_categoria", "Codice,Cod_Categoria", true}, {"Note", "NOTE,Prezzo", true},
        {"note", "Prezzo,NOTE", true},                   {"Cod", "Codice", false},
        {"Codice", "Cod", false},                        {"", "A,,B", true},
        {"", "A", false},                                {"A", "", false},
        {"OID_Città", "Codice,oid_CITTÀ,Note", true},    {"Città", "Citta", false},
        {"STRASSE", "Straße", true},                     {"straße", "STRASSE,x", true},
        {"ſ", "s,x", true},                              {"k", "\u212A", false},
        {"A,B", "x,a,b,y", true},
    };
    // Both strings are decoded as UTF-8, since Latin-1 would break "à" or "ß" into two wrong
    // characters before the comparison.
    for (const Case &c : cases)
        EXPECT_EQ(vy::nameInList(QString::fromUtf8(c.name), QString::fromUtf8(c.list)), c.in) << c.name << " in " << c.list;
}

// PanelPicture is another name for the same fixture, which makes it a suite of its own. That lets
// the picture be taken on the first engine alone, while the DataPanel tests run on all.
INSTANTIATE_TEST_SUITE_P(SQLite, PanelPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, DataPanel, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
