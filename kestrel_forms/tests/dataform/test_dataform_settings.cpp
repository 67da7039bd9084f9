// What the user shapes in the classic data form is there the next time the
// form opens for the same table: the tools menu's three switches, editors
// resized with the mouse (a text dragged to two lines becomes multi-line),
// and the reset that forgets the sizes.

#include "DataFormArchive.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "os/modOSWinUtil_ini.h"
#include "ui/controls/KeyboardState.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/controls/Menus.h"
#include "ui/runtime/Twips.h"

#include <QMouseEvent>

namespace {

using namespace dftest;

// Opens the article's form two or three times within a test and compares what one opening left
// behind with what the next one shows. openArticle makes sure that the form is closed before the
// next opening begins. Menu choices go through popups, while mouse gestures are replayed on the
// field frame, with the button state held in keyboard. The editor sizes are also read straight
// from the INI file between openings, in a section named after the table.
class DataFormSettings : public DataFormArchive {
protected:
    /// The article's form, closed after `drive` when still open.
    void openArticle(std::function<void(kforms::frmDataForm &)> drive)
    {
        editArticle([drive = std::move(drive)](kforms::frmDataForm &form) {
            drive(form);
            // A callback may have closed the form itself; ESC is sent only while it is still open.
            if (form.isVisible()) type(QStringLiteral("{ESC}"));
        });
    }
    /// The tools menu (F10), choosing `item`.
    void tool(const char *item)
    {
        // The choice is prepared before F10, so that it is waiting when the menu opens.
        popups->choose(QString::fromUtf8(item));
        type(QStringLiteral("{F10}"));
    }
    /// The mouse in the field frame at `at` (pixels), the left button as given.
    void mouseAt(kforms::frmDataForm &form, QPoint at, bool down)
    {
        QWidget *frame = form.impl().frmScroll;
        // The button state is set before the move is sent, so that keyboard and the event's own
        // button flags agree while the form handles it.
        if (down) keyboard->press(ui::vbKeyLButton);
        else keyboard->release(ui::vbKeyLButton);
        // A move event names no button of its own; a held button appears in the set of pressed
        // buttons that follows.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), frame->mapToGlobal(QPointF(at)), Qt::NoButton,
                         down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before returning; settle then runs what the handler has
        // queued.
        QApplication::sendEvent(frame, &move);
        ui::testing::settle();
    }
    /// Drags the bottom-right corner of the focused editor by `by` pixels.
    QSize dragCorner(kforms::frmDataForm &form, QWidget *editor, QPoint by)
    {
        QWidget *frame = form.impl().frmScroll;
        // The point lies two pixels outside the corner, in the frame's coordinates: an editor of
        // 100 x 20 at (50, 80) gives (152, 102).
        const QPoint corner = editor->mapTo(frame, QPoint(editor->width(), editor->height())) + QPoint(2, 2);
        // A first pass without the button lets the form set its resize cursor, which is noted
        // before the drag begins.
        mouseAt(form, corner, false);
        cursorShape = frame->cursor().shape();
        // The button goes down on the corner itself, then the mouse moves with it held; the
        // distance between these two points is the resize.
        mouseAt(form, corner, true);
        mouseAt(form, corner + by, true);
        // Taken while the button is still down, so it is the size reached during the drag; the
        // release comes after.
        const QSize size = editor->size();
        mouseAt(form, corner + by, false);
        return size;
    }
    // Keeps the cursor seen over the corner, as dragCorner already returns the size.
    Qt::CursorShape cursorShape = Qt::ArrowCursor;
};

TEST_P(DataFormSettings, TheToolsMenuSwitchesAreThereAtTheNextOpening)
{
    bool before[3] = {}, after[3] = {};
    openArticle([&](kforms::frmDataForm &form) {
        const auto &d = form.impl();
        before[0] = d.m_blnAggregate, before[1] = d.m_blnEssentialOnly, before[2] = d.m_blnAutoInsertOnEntry;
        clickLabel(form, "Descrizione");
        // Each choice flips one switch, so true, false, true should become false, true, false.
        tool("mnuAggregate");
        tool("mnuEssential");
        tool("mnuAutoInsOnEntry");
    });
    // The values are read before anything is touched in this opening, so they are what the earlier
    // one saved.
    openArticle([&](kforms::frmDataForm &form) {
        const auto &d = form.impl();
        after[0] = d.m_blnAggregate, after[1] = d.m_blnEssentialOnly, after[2] = d.m_blnAutoInsertOnEntry;
    });

    EXPECT_TRUE(before[0] && !before[1] && before[2]) << "a table never opened: aggregated, all data, assisted entry";
    EXPECT_FALSE(after[0]);
    EXPECT_TRUE(after[1]);
    EXPECT_FALSE(after[2]);
}

TEST_P(DataFormSettings, AnEditorResizedWithTheMouseKeepsItsSizeUntilTheReset)
{
    QSize dragged, reopened, afterReset, original;
    Qt::CursorShape overCorner = Qt::ArrowCursor;
    openArticle([&](kforms::frmDataForm &form) {
        QWidget *note = editor(form, "Note");
        original = note->size();
        clickLabel(form, "Note");
        dragged = dragCorner(form, note, QPoint(-40, 30)); // narrower: the line has no room to grow
        overCorner = cursorShape;
    });
    // Read before the next opening, whose reset would clear the entries.
    const QString file = modForm::GetConfigINIFile();
    const QString stored = ::modOSWinUtil::ReadIniString(file, QStringLiteral("DataForm_Articoli"), QStringLiteral("Note"), {});
    const QString fields = ::modOSWinUtil::ReadIniString(file, QStringLiteral("DataForm_Articoli"), QStringLiteral("_FieldList"), {});
    // The size is read before the reset is chosen. The reset acts from the following opening,
    // hence the third one.
    openArticle([&](kforms::frmDataForm &form) {
        reopened = editor(form, "Note")->size();
        tool("mnuCancelControlsRedim");
    });
    openArticle([&](kforms::frmDataForm &form) { afterReset = editor(form, "Note")->size(); });

    EXPECT_EQ(overCorner, Qt::SizeFDiagCursor);
    EXPECT_EQ(dragged, original + QSize(-40, 30));
    EXPECT_EQ(reopened, dragged);
    EXPECT_EQ(fields, QStringLiteral(",Note,"));
    // Height comes first, then width, both in twips. At 15 twips a pixel an editor 200 wide and 50
    // high is stored as "750,3000".
    EXPECT_EQ(stored, QStringLiteral("%1,%2").arg(ui::pixelsToTwipsY(dragged.height())).arg(ui::pixelsToTwipsX(dragged.width())));
    EXPECT_EQ(afterReset, original);
    EXPECT_EQ(messages(*prompts), (QStringList{"Ridimensionamenti annullati.\r\rLe impostazioni predefinite verranno "
                                               "acquisite alla successiva visualizzazione..."}));
}

TEST_P(DataFormSettings, ATextDraggedToTwoLinesIsMultiLineFromTheNextOpening)
{
    QString kindAfterDrag, kindReopened;
    // Starts as the cursor that must not appear, so the check fails if the callback never runs.
    Qt::CursorShape overMaskedCorner = Qt::SizeFDiagCursor;
    openArticle([&](kforms::frmDataForm &form) {
        QWidget *price = editor(form, "Prezzo");
        clickLabel(form, "Prezzo");
        // The same point dragCorner uses, but with a hover only: the cursor alone tells whether
        // the editor can be resized.
        const QPoint corner = price->mapTo(form.impl().frmScroll, QPoint(price->width(), price->height())) + QPoint(2, 2);
        mouseAt(form, corner, false);
        overMaskedCorner = form.impl().frmScroll->cursor().shape();
        QWidget *description = editor(form, "Descrizione");
        clickLabel(form, "Descrizione");
        // Adding twice the height makes the editor three times as high, 20 pixels becoming 60,
        // which is room enough for a second line.
        dragCorner(form, description, QPoint(0, description->height() * 2));
        // The object name tells the kind of editor; it is read in the same opening, where the kind
        // must not have changed yet.
        kindAfterDrag = editor(form, "Descrizione")->objectName();
    });
    openArticle([&](kforms::frmDataForm &form) { kindReopened = editor(form, "Descrizione")->objectName(); });

    EXPECT_EQ(overMaskedCorner, Qt::ArrowCursor) << "a masked editor is not resized";
    EXPECT_EQ(messages(*prompts), (QStringList{"La nuova impostazione multi-linea per il campo <Descrizione> verrà "
                                               "acquisita a partire dalla prossima visualizzazione..."}));
    EXPECT_EQ(kindAfterDrag, QStringLiteral("atxtString")) << "the kind changes at the next opening";
    EXPECT_EQ(kindReopened, QStringLiteral("atxtMultiLine"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormSettings, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
