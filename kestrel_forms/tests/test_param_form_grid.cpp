// The parameter form's grid fields: the table each grid keeps its rows in,
// rows typed from the keyboard as a user would (keys, capitals, the
// selection list over a selection column, the refusal of an empty required
// column), the deletion of a row, the required check over stored rows and
// the grid as a text table.

#include "FormsTestSupport.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/paramform/frmModuleForm.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using com::Variant;
using kforms::frmModuleForm;

// The rows of a grid's table, read through a connection of the test's own.
class GridFile {
public:
    GridFile()
    {
        cn = ado::Connection::create();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + frmModuleForm::GridDatabasePath());
    }
    ~GridFile() { cn->Close(); }

    QStringList query(const QString &sql)
    {
        QStringList out;
        auto rs = cn->Execute(sql);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs->Fields()->Count(); ++i) {
                const Variant v = rs->Fields()->Item(i)->Value();
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    void run(const QString &sql) { cn->Execute(sql); }

    ado::ConnectionPtr cn;
};

class ParamFormGrid : public kftest::UserScope {
protected:
    void TearDown() override { forms->ParamFormClear(); }

    // A grid of articles: a code, a required selection of X or Y, a note.
    void addArticleGrid(bool withNote, bool codeRequired = true)
    {
        forms->ParamFormAddEx(QStringLiteral("Righe"), 19, true, {});
        forms->ParamFormAddEx(QStringLiteral("Codice"), 20, codeRequired, {});
        forms->ParamFormAddEx(QStringLiteral("Tipo"), 21, true, {});
        forms->ParamFormAddEx(QStringLiteral("X"), 22, false, {});
        forms->ParamFormAddEx(QStringLiteral("Y"), 22, false, {});
        if (withNote) forms->ParamFormAddEx(QStringLiteral("Note"), 20, false, {});
    }

    // A letter the test keyboard has no key for, typed as a keyboard of its own would.
    static void typeAccented(QChar c)
    {
        QWidget *focused = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Egrave, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Egrave, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }

    static ui::DataGrid *shownGrid(QWidget &w)
    {
        for (auto *g : w.findChildren<ui::DataGrid *>())
            if (g->isVisible()) return g;
        return nullptr;
    }

    std::shared_ptr<kforms::clsKestrelForm> forms = kforms::clsKestrelForm::Implicit();
};

TEST_F(ParamFormGrid, EachGridKeepsItsColumnsInATableOfTheTemporaryDatabase)
{
    // A file left by an earlier filling of the form is replaced.
    {
        QFile old(frmModuleForm::GridDatabasePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a database");
    }
    frmModuleForm form;
    form.AddField(QStringLiteral("Vuota"), 20, false, {});   // before any grid: the hidden template's table
    auto *grid = qobject_cast<ui::DataGrid *>(form.AddField(QStringLiteral("Righe"), 19, false, {}));
    ASSERT_NE(grid, nullptr);
    form.AddField(QStringLiteral("A"), 20, false, {});
    form.AddField(QStringLiteral("B"), 20, false, {});
    form.AddField(QStringLiteral("C"), 21, false, {});
    form.AddField(QStringLiteral("Qty"), 20, true, {});
    auto *second = qobject_cast<ui::DataGrid *>(form.AddField(QStringLiteral("Altre"), 19, false, {}));
    form.AddField(QStringLiteral("Tipo"), 20, false, {});
    try {
        form.AddField(QStringLiteral("Tipo"), 20, true, {});
        ADD_FAILURE() << "a name that differs only by the required marker collides";
    } catch (const com::ComError &) {
    }

    struct Shown {
        QString caption, field;
        bool locked;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < grid->columns().Count(); ++i) {
        const ui::Column &c = grid->columns().Item(i);
        shown.push_back({c.Caption(), c.DataField(), c.Locked()});
    }
    ASSERT_EQ(shown.size(), 4u) << "the two columns of a new grid give way to the defined ones";
    const Shown expected[] = {{"A", "A", false}, {"B", "B", false}, {" C", "C", true}, {"Qty *", "Qty", false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].caption, expected[i].caption) << i;
        EXPECT_EQ(shown[i].field, expected[i].field) << i;
        EXPECT_EQ(shown[i].locked, expected[i].locked) << i;
    }
    EXPECT_EQ(second->columns().Count(), 1);

    GridFile file;
    EXPECT_EQ(file.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")),
              (QStringList{"GRID0", "GRID1", "GRID2"}));
    EXPECT_EQ(file.query(QStringLiteral("SELECT name FROM pragma_table_info('GRID1') ORDER BY cid")),
              (QStringList{"A", "OID", "B", "C", "Qty"}));
    EXPECT_EQ(file.query(QStringLiteral("SELECT name FROM pragma_table_info('GRID1') WHERE pk=1")), QStringList{"OID"});
    // The storage does not enforce a required column: empty and missing values go in.
    file.run(QStringLiteral("INSERT INTO GRID1 (OID, A, Qty) VALUES (1, 'x', '')"));
    file.run(QStringLiteral("INSERT INTO GRID1 (OID, A) VALUES (2, 'y')"));
    EXPECT_EQ(file.query(QStringLiteral("SELECT COUNT(*) FROM GRID1")), QStringList{"2"});
}

TEST_F(ParamFormGrid, ATemporaryDatabaseThatCannotBeMadeFailsTheColumnAndLeavesTheFormUsable)
{
    // A folder stands where the file would go: it cannot be replaced.
    const QString path = frmModuleForm::GridDatabasePath();
    QFile::remove(path);   // an earlier filling's
    ASSERT_TRUE(QDir().mkpath(path));
    forms->ParamFormAddEx(QStringLiteral("Righe"), 19, false, {});
    QString refused;
    try {
        forms->ParamFormAddEx(QStringLiteral("Codice"), 20, false, {});
    } catch (const com::ComError &e) {
        refused = e.description();
    }
    forms->ParamFormAddEx(QStringLiteral("Cliente"), 2, false, com::Variant(QStringLiteral("ROSSI")));
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        kftest::press(w, Qt::Key_C, Qt::AltModifier);
    });
    const com::Variant values = forms->ParamFormShow(QStringLiteral("Righe"), true, nullptr, false, -1, -1);
    const bool folderKept = QFileInfo(path).isDir();
    QDir(path).removeRecursively();

    EXPECT_EQ(refused, QStringLiteral("Impossibile sostituire il file temporaneo [") + path + QStringLiteral("]."));
    EXPECT_TRUE(folderKept) << "nothing made in its place";
    ASSERT_TRUE(values.isArray());
    EXPECT_EQ(values.rawArray()->values().size(), 2u);
    EXPECT_EQ(values.rawArray()->values()[1].toString(), "ROSSI");
}

TEST_F(ParamFormGrid, RowsTypedFromTheKeyboardGetKeysCapitalsAndTheirSelections)
{
    addArticleGrid(true);
    QStringList offered;
    QString refusedWhileOn;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        ui::DataGrid *grid = shownGrid(w);
        auto *combo = w.findChild<ui::ComboBox *>(QStringLiteral("cboGrid"));
        ASSERT_TRUE(grid && combo);
        // The empty grid takes the focus with its new-row line open: the
        // caret is in its first cell once the window has the keyboard.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return grid->EditActive() && grid->isAncestorOf(QApplication::focusWidget()) &&
                         qobject_cast<QLineEdit *>(QApplication::focusWidget()); },
            5000));
        kftest::typeText(QStringLiteral("a1"));
        kftest::press(w, Qt::Key_Return);             // to Tipo: its list over the cell
        for (int i = 0; i < combo->ListCount(); ++i) offered << combo->List(int16_t(i));
        kftest::press(w, Qt::Key_Down, {}, 2);         // Y
        kftest::press(w, Qt::Key_Return);             // chosen
        kftest::press(w, Qt::Key_Return);             // to Note
        kftest::typeText(QStringLiteral("n"));
        typeAccented(QChar(0xe8));
        kftest::press(w, Qt::Key_Return);             // the row is written, the new line opens
        kftest::typeText(QStringLiteral("b22"));
        kftest::press(w, Qt::Key_Return);
        kftest::press(w, Qt::Key_Return);             // Tipo left empty
        kftest::press(w, Qt::Key_Return);
        kftest::press(w, Qt::Key_Return);             // refused: the cursor goes back to Tipo
        refusedWhileOn = grid->Col() == 1 && combo->isVisible() ? QStringLiteral("Tipo") : QString();
        kftest::press(w, Qt::Key_Down);                // X
        kftest::press(w, Qt::Key_Return);
        kftest::press(w, Qt::Key_Return);
        kftest::press(w, Qt::Key_Return);             // written
        ui::testing::saveWindowArtifact(&w, QStringLiteral("paramform-grid.png"));
        kftest::press(w, Qt::Key_C, Qt::AltModifier);
    });
    forms->ParamFormShow(QStringLiteral("Righe"), true, nullptr, false, -1, -1);

    EXPECT_EQ(offered, (QStringList{"X", "Y"})) << "a required column has no empty entry";
    EXPECT_EQ(refusedWhileOn, "Tipo");
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt, "Il campo [ Tipo ] \u00e8 obbligatorio...");
    GridFile file;
    EXPECT_EQ(file.query(QStringLiteral("SELECT OID, Codice, Tipo, Note FROM GRID1 ORDER BY OID")),
              (QStringList{"1/A1/Y/N\u00c8", "2/B22/X/<null>"}));
}

TEST_F(ParamFormGrid, BackspaceAtARowsStartDeletesItAfterAskingAndElsewhereMovesLeft)
{
    addArticleGrid(false);
    {
        GridFile file;
        file.run(QStringLiteral("INSERT INTO GRID1 (OID, Codice, Tipo) VALUES (1, 'A1', 'X'), (2, 'B22', 'Y')"));
    }
    int colAfterBackspace = -1;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        ui::DataGrid *grid = shownGrid(w);
        ASSERT_NE(grid, nullptr);
        grid->setCol(1);                               // Tipo: its list over the cell
        kftest::press(w, Qt::Key_Backspace);           // to Codice
        colAfterBackspace = grid->Col();
        grid->setEditActive(false);
        prompts->answerMsgBox(ui::vbNo);
        kftest::press(w, Qt::Key_Backspace);           // the row has text: asked, kept
        prompts->answerMsgBox(ui::vbYes);
        grid->setEditActive(false);
        kftest::press(w, Qt::Key_Backspace);           // asked again, deleted
        kftest::press(w, Qt::Key_Escape);
    });
    forms->ParamFormShow(QStringLiteral("Righe"), true, nullptr, false, -1, -1);

    EXPECT_EQ(colAfterBackspace, 0);
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Vuoi eliminare la riga ?");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    GridFile file;
    EXPECT_EQ(file.query(QStringLiteral("SELECT OID FROM GRID1 ORDER BY OID")), QStringList{"2"});
}

TEST_F(ParamFormGrid, ASelectionListOffersItsColumnsValuesWithTheCellsTextChosenAndEscapeKeepsTheChoice)
{
    forms->ParamFormAddEx(QStringLiteral("Righe"), 19, false, {});
    forms->ParamFormAddEx(QStringLiteral("Tipo"), 21, true, {});
    forms->ParamFormAddEx(QStringLiteral("X"), 22, false, {});
    forms->ParamFormAddEx(QStringLiteral("Colore"), 21, false, {});
    forms->ParamFormAddEx(QStringLiteral("Rosso"), 22, false, {});
    forms->ParamFormAddEx(QStringLiteral("Verde"), 22, false, {});
    forms->ParamFormAddEx(QStringLiteral("Note"), 20, false, {});   // not a value: the list ends before it
    {
        GridFile file;
        file.run(QStringLiteral("INSERT INTO GRID1 (OID, Tipo, Colore) VALUES (1, 'X', 'verde')"));
    }
    QStringList offered;
    QString chosen, inCell;
    bool listShown = true;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        ui::DataGrid *grid = shownGrid(w);
        auto *combo = w.findChild<ui::ComboBox *>(QStringLiteral("cboGrid"));
        ASSERT_TRUE(grid && combo);
        grid->setFocus();
        grid->setCol(1);
        ASSERT_TRUE(combo->isVisible());
        for (int i = 0; i < combo->ListCount(); ++i) offered << combo->List(int16_t(i));
        chosen = combo->Text();
        kftest::press(w, Qt::Key_Up);                  // Rosso
        kftest::press(w, Qt::Key_Escape);              // kept, as Enter keeps it
        ASSERT_TRUE(w.isVisible()) << "Escape in the list does not close the form";
        inCell = grid->columns().Item(1).Text();
        listShown = combo->isVisible();
        kftest::press(w, Qt::Key_A, Qt::AltModifier);
    });
    forms->ParamFormShow(QStringLiteral("Righe"), true, nullptr, false, -1, -1);

    EXPECT_EQ(offered, (QStringList{"Rosso", "Verde", ""})) << "a column that is not required ends with an empty entry";
    EXPECT_EQ(chosen, "Verde") << "the cell's text chosen without regard to case";
    EXPECT_EQ(inCell, "Rosso");
    EXPECT_FALSE(listShown);
}

TEST_F(ParamFormGrid, TheCheckFindsAnEmptyRequiredColumnAndTheDataTextDrawsTheTable)
{
    addArticleGrid(false, false);
    {
        GridFile file;
        file.run(QStringLiteral("INSERT INTO GRID1 (OID, Codice, Tipo) VALUES (1, 'A1', 'X'), (2, 'B22', 'Y'), "
                                "(4, 'C3', ' '), (5, 'D4', 'X'), (9, 'E5', 'Y')"));
    }
    bool refused = false;
    int row = -1, col = -1;
    bool focusOnGrid = false;
    QString newKey, text;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        ui::DataGrid *grid = shownGrid(w);
        ASSERT_NE(grid, nullptr);
        const ado::RecordsetPtr rs = grid->DataSource();
        rs->MoveLast();                                 // the cursor on the fifth row
        refused = !w.ValidateFormData();
        row = grid->Row();
        col = grid->Col();
        focusOnGrid = grid->isAncestorOf(QApplication::focusWidget());
        rs->CancelUpdate();   // what the selection list wrote on leaving
        // A row added gets the greatest key and one: not the count and one.
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Codice"))->setValue(Variant(QStringLiteral("F6")));
        rs->Fields()->Item(QStringLiteral("Tipo"))->setValue(Variant(QStringLiteral("X")));
        rs->Update();
        newKey = rs->Fields()->Item(QStringLiteral("OID"))->Value().toString();
        // Two rows, drawn as a table.
        GridFile file;
        file.run(QStringLiteral("DELETE FROM GRID1 WHERE OID > 2"));
        rs->Requery();
        text = w.GetFormData(QStringLiteral("\r\n"));
        kftest::press(w, Qt::Key_A, Qt::AltModifier);
    });
    forms->ParamFormShow(QStringLiteral("Righe"), true, nullptr, false, -1, -1);

    EXPECT_TRUE(refused);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes().front().prompt, "Il campo [ Tipo ] \u00e8 obbligatorio...");
    EXPECT_EQ(row, 2) << "the third row";
    EXPECT_EQ(col, 1);
    EXPECT_TRUE(focusOnGrid);
    EXPECT_EQ(newKey, "10");
    EXPECT_EQ(text, "- Righe:\r\n-----------------\r\nCodice |  Tipo  |\r\n-----------------\r\n"
                    "A1     |X       |\r\nB22    |Y       |\r\n-----------------\r\n");
}

TEST_F(ParamFormGrid, ARequiredGridWithoutRowsIsMissingAndNamedInTheDataText)
{
    forms->ParamFormAddEx(QStringLiteral("Cliente"), 2, false, com::Variant(QStringLiteral("ROSSI")));
    addArticleGrid(false);
    QString text;
    bool focusOnGrid = false;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        text = w.GetFormData(QStringLiteral("|"));
        kftest::press(w, Qt::Key_C, Qt::AltModifier);
        ui::DataGrid *grid = shownGrid(w);
        focusOnGrid = grid && grid->isAncestorOf(QApplication::focusWidget());
        kftest::press(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(forms->ParamFormShow(QStringLiteral("Righe"), true, nullptr, false, -1, -1).isEmpty());
    EXPECT_EQ(text, "- Cliente: ROSSI|||[-- NON INSERITI --]|Righe  |")
        << "the name width leaves the grid out; the grid's name is padded all the same";
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt, "Il campo [ Righe ] \u00e8 obbligatorio...");
    EXPECT_TRUE(focusOnGrid);
}

} // namespace
