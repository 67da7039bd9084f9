// The field selection dialog, opened over a real archive and driven from
// the keyboard as a person would: Tab, arrows, Space, access keys, Enter
// and Esc.

#include "forms_common/frmFieldSelection.h"
#include "forms_common/itfKestrelForms.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "ado/engine/Engine.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kforms::frmFieldSelection;

class tblCategorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Categorie"));
        identity.setDescription(QStringLiteral("Categorie"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
    }
};

// Articles: shown first by description and code; the purchase cost only to
// administrators.
class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20)->AddLanguage(ollItalian, QStringLiteral("Codice articolo"));
        col.Add(QStringLiteral("Descrizione"), krxdText, 50);
        col.Add(QStringLiteral("Prezzo"), krxdDouble)->AddLanguage(ollItalian, QStringLiteral("Prezzo di vendita"));
        col.Add(QStringLiteral("Costo"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserAdmin);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"));
        inx.setPresentationSequence(QStringLiteral("Descrizione,Codice"));
    }
};

class tblServizi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Servizi"));
        identity.setDescription(QStringLiteral("Servizi"));
        identity.setParentTableName(QStringLiteral("Articoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Ore"), krxdDouble);
    }
};

class Negozio final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCategorie>());
        tables.Add(std::make_shared<tblArticoli>());
        tables.Add(std::make_shared<tblServizi>());
    }
};

// The archive in a new SQLite file, and a dialog to drive.
class FieldSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ado::engine::OpenParams file;
        file.database = dir.filePath(QStringLiteral("negozio.sqlite"));
        file.create = true;
        ado::engine::openSqlite(file);
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + file.database, {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<Negozio>(), QStringLiteral("Negozio"));
        db->DB_CheckUpdate(*cn);
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }

    std::shared_ptr<clsTable> table(const char *name) const { return db->Tables()->Item(com::Variant(QLatin1String(name))); }

    /// Opens the dialog on `source` and runs `drive` once it is on screen and
    /// active; a dialog that `drive` leaves open fails the test and is closed.
    bool run(const kforms::FieldSource &source, QString &fields, bool descending,
             const std::function<void()> &drive, const QString &description = {})
    {
        return runOn(dlg, source, fields, descending, drive, description);
    }
    /// The same on a dialog of the test's own (one per case of a table).
    bool runOn(frmFieldSelection &d, const kforms::FieldSource &source, QString &fields, bool descending,
               const std::function<void()> &drive, const QString &description = {})
    {
        QTimer::singleShot(0, &d, [&] {
            if (!QTest::qWaitForWindowActive(&d)) ADD_FAILURE() << "the dialog did not become active";
            drive();
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                d.Unload();
            }
        });
        return d.ShowSelection(nullptr, source, fields, description, descending);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
    {
        pressOn(dlg, key, mods, times);
    }
    static void pressOn(QWidget &d, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i) QTest::keyClick(d.windowHandle(), key, mods);
    }
    QString focusedName() const
    {
        QWidget *w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    QStringList items(const char *list) const
    {
        auto *l = ui::control<ui::ListBox>(&dlg, list);
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i) out << l->List(i);
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    frmFieldSelection dlg;
};

TEST_F(FieldSelection, APersonChoosesOrdersAndMarksFieldsFromTheKeyboard)
{
    QString fields = QStringLiteral("Codice,Prezzo DESC");
    QStringList shownAtStart, selectedAtEnd;
    QString firstFocus;

    const bool confirmed = run(table("Articoli"), fields, true, [&] {
        firstFocus = focusedName();
        shownAtStart = items("lstUnselected") + QStringList{"|"} + items("lstSelected");
        press(Qt::Key_Down);                  // the first excluded field: Descrizione
        press(Qt::Key_Tab);                   // to the include button
        press(Qt::Key_Space);
        press(Qt::Key_Tab, Qt::NoModifier, 4); // past the other list buttons to the selected list
        press(Qt::Key_End);                   // Descrizione, just included
        press(Qt::Key_D, Qt::AltModifier);    // "Ordinamento &Decrescente"
        press(Qt::Key_Tab);                   // to the up button
        press(Qt::Key_Space);
        selectedAtEnd = items("lstSelected");
        press(Qt::Key_C, Qt::AltModifier);    // "&Conferma"
    });

    EXPECT_EQ(firstFocus, "lstUnselected");
    EXPECT_EQ(shownAtStart,
              QStringList({"Descrizione", "Categoria", "|", "Codice articolo", "Prezzo di vendita  <<"}))
        << "a field already selected is not offered; the cost is for administrators only";
    EXPECT_EQ(selectedAtEnd, QStringList({"Codice articolo", "Descrizione  <<", "Prezzo di vendita  <<"}));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(fields, "Codice,Descrizione DESC,Prezzo DESC");
    EXPECT_EQ(prompts->beeps(), 0);
}

TEST_F(FieldSelection, EscTheCancelButtonsKeyAndTheCloseBoxLeaveTheListAsItWas)
{
    struct CancelCase {
        const char *how;
        std::function<void(frmFieldSelection &)> cancel;
    };
    const CancelCase cases[] = {
        {"Esc", [](frmFieldSelection &d) { pressOn(d, Qt::Key_Escape); }},
        {"Alt+A", [](frmFieldSelection &d) { pressOn(d, Qt::Key_A, Qt::AltModifier); }}, // "&Annulla"
        {"close box", [](frmFieldSelection &d) { d.close(); }},
    };
    for (const CancelCase &c : cases) {
        frmFieldSelection one;
        QString fields = QStringLiteral("Codice");

        const bool confirmed = runOn(one, table("Articoli"), fields, false, [&] {
            pressOn(one, Qt::Key_Down);
            pressOn(one, Qt::Key_Tab);
            pressOn(one, Qt::Key_Space); // something changed, then given up
            c.cancel(one);
        });

        EXPECT_FALSE(confirmed) << c.how;
        EXPECT_EQ(fields, "Codice") << c.how;
    }
}

TEST_F(FieldSelection, TabVisitsTheControlsInTheDesignsOrderPastThoseThatCannotAct)
{
    QString fields = QStringLiteral("Codice,Prezzo DESC");
    QStringList forward, backward;

    run(table("Articoli"), fields, true, [&] {
        forward << focusedName();
        for (int i = 0; i < 10; ++i) {
            press(Qt::Key_Tab);
            forward << focusedName();
        }
        for (int i = 0; i < 10; ++i) {
            press(Qt::Key_Backtab);
            backward.prepend(focusedName());
        }
        press(Qt::Key_Escape);
    });

    // No selected field is chosen yet, so the descending check box waits;
    // the hidden label and the heading take no focus.
    const QStringList order = {"lstUnselected", "cmdInclude", "cmdExclude", "cmdAll",    "cmdNothing", "lstSelected",
                               "cmdUp",         "cmdDown",    "cmdSelect",  "cmdCancel", "lstUnselected"};
    EXPECT_EQ(forward, order);
    EXPECT_EQ(backward, order.mid(0, 10));
}

TEST_F(FieldSelection, TheGivenListIsReadAsTheDialogReadsIt)
{
    struct ListCase {
        const char *given;
        bool descending;
        const char *result; // confirmed at once
    };
    const ListCase cases[] = {
        {"Prezzo DESC", true, "Prezzo DESC"},
        {"Prezzo DESC", false, "Prezzo"},          // marks only with descending enabled
        {"Codice ASC,Prezzo desc", true, "Codice,Prezzo DESC"},
        {"Codice,Codice DESC", true, "Codice"},    // a field given twice shows once
        {"Costo,Codice", true, "Codice"},          // a field the user may not see is never returned
        {"Inesistente,Codice", true, "Codice"},    // a name of no field is dropped
        {"", true, ""},
    };
    for (const ListCase &c : cases) {
        frmFieldSelection one;
        QString fields = QString::fromLatin1(c.given);
        QTimer::singleShot(0, &one, [&] {
            if (!QTest::qWaitForWindowActive(&one)) ADD_FAILURE() << c.given;
            QTest::keyClick(one.windowHandle(), Qt::Key_C, Qt::AltModifier);
        });
        EXPECT_TRUE(one.ShowSelection(nullptr, table("Articoli"), fields, {}, c.descending)) << c.given;
        EXPECT_EQ(fields, QString::fromLatin1(c.result)) << c.given << " descending " << c.descending;
    }
}

TEST_F(FieldSelection, CommandsThatCannotActBeepAndTheButtonsFollowTheLists)
{
    QString fields = QStringLiteral("Codice");
    bool upAtStart = true, allAtStart = false, allAfterAll = true, excludeAfterNothing = true;
    QString focusAfterAll;

    run(table("Articoli"), fields, true, [&] {
        upAtStart = ui::controlNamed(&dlg, "cmdUp")->isEnabled(); // one selected field: nothing to move
        allAtStart = ui::controlNamed(&dlg, "cmdAll")->isEnabled();
        press(Qt::Key_Tab);                        // include with nothing chosen
        press(Qt::Key_Space);
        press(Qt::Key_Tab, Qt::NoModifier, 2);     // to "all"
        press(Qt::Key_Space);
        allAfterAll = ui::controlNamed(&dlg, "cmdAll")->isEnabled();
        focusAfterAll = focusedName();             // a button that turns off passes the focus on
        press(Qt::Key_Space);                      // "none": everything excluded again
        excludeAfterNothing = ui::controlNamed(&dlg, "cmdExclude")->isEnabled();
        press(Qt::Key_Escape);
    });

    EXPECT_FALSE(upAtStart);
    EXPECT_TRUE(allAtStart);
    EXPECT_FALSE(allAfterAll);
    EXPECT_EQ(focusAfterAll, "cmdNothing");
    EXPECT_FALSE(excludeAfterNothing);
    EXPECT_EQ(prompts->beeps(), 1) << "include with no field chosen";
}

TEST_F(FieldSelection, ADescriptionGoesInTheHeadingAndTheTableInTheCaption)
{
    QString fields;
    QString caption, heading;

    run(table("Articoli"), fields, false, [&] {
        caption = dlg.windowTitle();
        heading = ui::control<QLabel>(&dlg, "lblDescription")->text();
        press(Qt::Key_Escape);
    }, QStringLiteral("Campi da esportare"));

    EXPECT_EQ(caption, "Selezione Campi - Articoli di magazzino");
    EXPECT_EQ(heading, "Campi da esportare");
}

TEST_F(FieldSelection, AParentTablesFieldsAreOfferedUnderTheirNames)
{
    QString fields;
    QStringList offered;
    bool descendingShown = true;

    run(table("Servizi"), fields, false, [&] {
        offered = items("lstUnselected");
        descendingShown = ui::controlNamed(&dlg, "chkOrderDESC")->isVisible();
        press(Qt::Key_Escape);
    });

    EXPECT_EQ(offered, QStringList({"Ore", "Codice", "Descrizione", "Prezzo", "Costo", "Categoria"}));
    EXPECT_FALSE(descendingShown);
}

TEST_F(FieldSelection, AnOpenDataSourceOffersItsOwnColumns)
{
    auto ds = table("Articoli")->GetDataSource(cn);
    QString fields = QStringLiteral("Prezzo");
    QStringList offered;

    ds->OpenData();
    const bool confirmed = run(ds, fields, false, [&] {
        offered = items("lstUnselected");
        press(Qt::Key_Down);
        press(Qt::Key_Return); // in a list Enter reaches the default button
    });

    // The data source's own columns in their order, without the system ones
    // (the reference's key) and the cost, which is for administrators only.
    EXPECT_EQ(offered, QStringList({"Codice articolo", "Descrizione", "Categoria"}));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(fields, "Prezzo");
}

TEST_F(FieldSelection, TheDialogIsLaidOutWellAndKeptAsAPicture)
{
    QString fields = QStringLiteral("Codice,Prezzo DESC");
    QStringList faults, shown;
    QString picture, focus, current;
    bool descending = false, descendingShown = false;

    run(table("Articoli"), fields, true, [&] {
        press(Qt::Key_Down);
        press(Qt::Key_Tab, Qt::NoModifier, 5);
        press(Qt::Key_End); // the marked field chosen, the check box ticked
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmFieldSelection.png"));
        shown = items("lstUnselected") + QStringList{"|"} + items("lstSelected");
        focus = focusedName();
        current = ui::control<ui::ListBox>(&dlg, "lstSelected")->Text();
        auto *order = ui::control<ui::CheckBox>(&dlg, "chkOrderDESC");
        descending = order->isChecked();
        descendingShown = order->isVisible();
        press(Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_EQ(shown, QStringList({"Descrizione", "Categoria", "|", "Codice articolo", "Prezzo di vendita  <<"}));
    EXPECT_EQ(focus, "lstSelected");
    EXPECT_EQ(current, "Prezzo di vendita  <<") << "the last field marked";
    EXPECT_TRUE(descendingShown);
    EXPECT_TRUE(descending) << "ticked for the field ordered downwards";
}

} // namespace

// The dialog shows the font the program gave the forms library, sizes
// grown by its increment; the symbol buttons keep their symbol font.
TEST_F(FieldSelection, TheDialogTakesTheFormsLibrarysFontWhenItLoads)
{
    // The library's settings are its default entry object's (the first one
    // made, perhaps by an earlier test); the deliverable's forms object
    // copies them when it is made, so it is made again as the dialog loads.
    const auto made = kforms::clsKestrelForm::New();
    const auto library = kforms::clsKestrelForm::Default();
    ASSERT_TRUE(library);
    modForm::FormsLibraryObject().reset();
    // The font is the library's for the whole process: the next test finds
    // it as it was.
    const auto restore = qScopeGuard([library, name = library->DefaultFontName(), size = library->DefaultFontSize()] {
        library->setDefaultFontName(name);
        library->setDefaultFontSize(size);
        modForm::FormsLibraryObject().reset();
    });
    library->setDefaultFontName(QStringLiteral("Times New Roman"));
    library->setDefaultFontSize(2);
    QString fields;
    QFont heading, list, symbols;

    run(table("Articoli"), fields, false, [&] {
        heading = ui::control<QLabel>(&dlg, "lblDescription")->font();
        list = ui::controlNamed(&dlg, "lstUnselected")->font();
        symbols = ui::controlNamed(&dlg, "cmdInclude")->font();
        press(Qt::Key_Escape);
    });

    EXPECT_EQ(QFontInfo(heading).family(), "Liberation Serif");
    EXPECT_TRUE(heading.bold()) << "the design's bold stays";
    EXPECT_NEAR(list.pointSizeF(), 8.25 + 2, 0.01);
    EXPECT_EQ(QFontInfo(list).family(), "Liberation Serif");
    EXPECT_EQ(symbols.family(), "Webdings");
}
