/*
 * Binds a text box, a check box and a masked box to fields of one recordset over five rows, and
 * follows values both ways. Moving the recordset fills the controls; an edit marks its binding as
 * changed and goes into the field on Commit, on leaving the control or on a move. The tests look
 * at three places in turn: the control, the recordset's field, and the row in the database, since
 * a value may have reached one and not yet the next.
 */
#include "DataTestSupport.h"

#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using com::Variant;
using ui::DataBinding;
using uitest::fieldText;

class DataBindingTest : public ::testing::Test {
protected:
    // The window must be active before a test sets the focus, because the tests that leave a
    // control depend on real focus changes. The recordset is then opened on row 1 and the controls
    // are bound to it.
    void SetUp() override
    {
        for (QWidget *w : std::initializer_list<QWidget *>{&txt, &chk, &msk, &other}) w->setParent(&form);
        chk.move(0, 30);
        msk.move(0, 60);
        other.move(0, 90);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        rs = db.open();
        bind(&txt, "Descrizione");
        bind(&chk, "Attivo");
        bind(&msk, "Quantita");
        // Errors are gathered from the masked box's binding alone; the test of a refused value
        // counts them.
        QObject::connect(DataBinding::of(&msk), &DataBinding::Error, [this](const com::ComError &e) {
            errors.push_back(e.number());
        });
    }
    void bind(QWidget *w, const char *field)
    {
        DataBinding *b = DataBinding::of(w);
        b->setDataField(QString::fromLatin1(field));
        b->setDataSource(rs);
    }
    // Asks the database with a query of its own, so an edit still pending in `rs` does not show.
    // Null is returned as "<null>", which keeps it apart from an empty text.
    QString stored(int oid, const char *column)
    {
        auto r = db.cn->Execute(QStringLiteral("SELECT %1 FROM Articoli WHERE OID = %2").arg(QLatin1String(column)).arg(oid));
        const Variant v = r->Fields()->Item(0)->Value();
        return v.isNullish() ? QStringLiteral("<null>") : v.toString();
    }

    uitest::ArticleDb db{5};
    ado::RecordsetPtr rs;
    // Declared before its child controls: members are destroyed in reverse order, so the controls
    // detach themselves before the form would delete its children.
    QWidget form;
    QLineEdit txt;
    QCheckBox chk;
    ui::MaskEdBox msk;
    QLineEdit other;
    std::vector<int32_t> errors;
};

TEST_F(DataBindingTest, BoundControlsShowTheFieldsOfTheRecordsetsRow)
{
    EXPECT_EQ(txt.text(), QStringLiteral("Articolo 1"));
    EXPECT_EQ(chk.checkState(), Qt::Unchecked);
    EXPECT_EQ(msk.Text(), QStringLiteral("10"));

    // Row 2 is even, so its Attivo is true, and its Quantita is 2 * 10.
    rs->MoveNext();

    EXPECT_EQ(txt.text(), QStringLiteral("Articolo 2"));
    EXPECT_EQ(chk.checkState(), Qt::Checked);
    EXPECT_EQ(msk.Text(), QStringLiteral("20"));
    for (QWidget *w : std::initializer_list<QWidget *>{&txt, &chk, &msk})
        EXPECT_FALSE(DataBinding::find(w)->DataChanged()) << "values shown by the binding are no change";

    // The first move goes to row 5, the second past it, where there is no current row.
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(txt.text(), QString()) << "past the last row there is nothing to show";
}

TEST_F(DataBindingTest, ATypedValueIsWrittenBeforeTheRecordsetMoves)
{
    txt.setFocus();
    // With the old text selected, the typed keys replace it instead of being added to it.
    txt.selectAll();
    QTest::keyClicks(&txt, QStringLiteral("Vite M6"));
    EXPECT_TRUE(DataBinding::find(&txt)->DataChanged());

    // One move carries the typed text into the field and saves the row, with no Commit or Update
    // by the test.
    rs->MoveNext();

    EXPECT_EQ(txt.text(), QStringLiteral("Articolo 2"));
    EXPECT_EQ(stored(1, "Descrizione"), QStringLiteral("Vite M6")) << "the move wrote the row";
    rs->MoveFirst();
    EXPECT_EQ(txt.text(), QStringLiteral("Vite M6"));
}

TEST_F(DataBindingTest, AValueTheFieldRefusesCancelsTheMoveAndKeepsTheInput)
{
    msk.setFocus();
    // Quantita is an integer column, so this text cannot be stored in it.
    msk.setText(QStringLiteral("molti"));

    // The failure reaches the caller as an exception and also the binding's Error signal, once;
    // the recordset stays on row 1 with the input still marked as changed.
    EXPECT_THROW(rs->MoveNext(), com::ComError);

    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(msk.Text(), QStringLiteral("molti"));
    EXPECT_TRUE(DataBinding::find(&msk)->DataChanged());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(uint32_t(errors[0]), 0x80040E21u);
}

TEST_F(DataBindingTest, CommitWritesTheFieldAndUndoShowsItAgain)
{
    DataBinding *b = DataBinding::find(&txt);
    txt.setText(QStringLiteral("Bullone"));
    EXPECT_TRUE(b->DataChanged()) << "a value set by code is a change too";

    // Undo shows the field's value again without starting an edit of the row, hence adEditNone
    // afterwards.
    b->Undo();
    EXPECT_EQ(txt.text(), QStringLiteral("Articolo 1"));
    EXPECT_FALSE(b->DataChanged());
    EXPECT_EQ(rs->EditMode(), ado::adEditNone);

    txt.setText(QStringLiteral("Bullone"));
    // Commit goes as far as the recordset's field and leaves the row in edit; the database has the
    // value after Update.
    b->Commit();
    EXPECT_FALSE(b->DataChanged());
    EXPECT_EQ(rs->EditMode(), ado::adEditInProgress);
    EXPECT_EQ(fieldText(rs, QStringLiteral("Descrizione")), QStringLiteral("Bullone"));
    rs->Update();
    EXPECT_EQ(stored(1, "Descrizione"), QStringLiteral("Bullone"));
}

TEST_F(DataBindingTest, LeavingTheControlWritesItsValue)
{
    // Two changes are pending, but only the masked box has the focus, so leaving it writes one and
    // leaves the other waiting.
    msk.setFocus();
    msk.setText(QString());
    chk.setCheckState(Qt::Checked);

    other.setFocus();
    ui::testing::settle();

    EXPECT_FALSE(DataBinding::find(&msk)->DataChanged());
    EXPECT_TRUE(rs->Fields()->Item(QStringLiteral("Quantita"))->Value().isNull()) << "an empty text is no number";
    EXPECT_TRUE(DataBinding::find(&chk)->DataChanged()) << "the check box never had the focus";
    DataBinding::find(&chk)->Commit();
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Attivo"))->Value().toBool(), true);
    rs->Update();
    EXPECT_EQ(stored(1, "Quantita"), QStringLiteral("<null>"));

    // Moving away and back fills the controls from the row again, which shows that the null and
    // the true were kept.
    rs->MoveNext();
    rs->MovePrevious();
    EXPECT_EQ(msk.Text(), QString());
    EXPECT_EQ(chk.checkState(), Qt::Checked);
}

// Setting a text anew moves the caret and clears the undo history, so the caret and a count of
// textChanged tell whether the binding did it.
TEST_F(DataBindingTest, AMultiLineTextIsSetAgainOnlyWhenItsFieldChanged)
{
    QPlainTextEdit note(&form);
    note.move(0, 120);
    bind(&note, "Descrizione");
    int sets = 0;
    // Connected after the binding has filled the text, so that first fill is not counted.
    QObject::connect(&note, &QPlainTextEdit::textChanged, [&sets] { ++sets; });
    QTextCursor caret = note.textCursor();
    caret.setPosition(4);
    note.setTextCursor(caret);

    // Another field's write shows the row again: the text stands as it is.
    rs->Fields()->Item(QStringLiteral("Quantita"))->setValue(Variant(int32_t(7)));
    rs->Update();
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Articolo 1"));
    EXPECT_EQ(sets, 0);
    EXPECT_EQ(note.textCursor().position(), 4) << "the text was set again";

    // Its own field's write and a move show the new text.
    rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(Variant(QStringLiteral("Dado\nM6")));
    rs->Update();
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Dado\nM6"));
    rs->MoveNext();
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Articolo 2"));
    // One set for "Dado\nM6" and one for the move to row 2; the write to Quantita added none.
    EXPECT_EQ(sets, 2);
    EXPECT_FALSE(DataBinding::find(&note)->DataChanged());

    // What was typed and taken back before the row was shown again is no
    // more to be redone (nor undone) after, as with a text set anew.
    {
        // With its signals blocked the control does not announce the typing or its undoing, yet
        // the document still records both. The text ends as it was, with a step left to redo.
        const QSignalBlocker quiet(&note);
        note.insertPlainText(QStringLiteral("x"));
        note.undo();
    }
    // Without a step to redo at this point, the checks below would pass and prove nothing.
    ASSERT_TRUE(note.document()->isRedoAvailable());
    // The text equals the field's value here, so comparing texts is not enough: the history must
    // be cleared even when there is nothing new to show.
    rs->Fields()->Item(QStringLiteral("Quantita"))->setValue(Variant(int32_t(8)));
    rs->Update();
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Articolo 2"));
    EXPECT_FALSE(note.document()->isRedoAvailable());
    EXPECT_FALSE(note.document()->isUndoAvailable());
}

TEST_F(DataBindingTest, ANullBooleanShowsAGrayedCheckBox)
{
    // This write goes past `rs`, which holds its own copy of the rows and sees the null after
    // Requery.
    db.cn->Execute(QStringLiteral("UPDATE Articoli SET Attivo = NULL WHERE OID = 3"));
    rs->Requery();

    // Counted from the current row: two on from row 1 is row 3, the one set to null.
    rs->Move(2);

    EXPECT_EQ(chk.checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(DataBinding::find(&chk)->DataChanged());
}

TEST_F(DataBindingTest, OnlyKnownControlsCanBeBound)
{
    QLabel label;
    // `find` answers null for a control without a binding, while `of` makes one or raises an error
    // for a kind it does not know.
    EXPECT_EQ(DataBinding::find(&label), nullptr);
    try {
        DataBinding::of(&label);
        ADD_FAILURE() << "a label was bound";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrInvalidCall);
    }
    EXPECT_EQ(DataBinding::of(&txt), DataBinding::find(&txt)) << "one binding per control";
}

} // namespace
