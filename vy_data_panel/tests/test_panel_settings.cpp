// The sizes the user gives the panel's editors, on each engine: dragged by
// the corner, kept in the panel's section of VyDataPanel.INI and given back
// by the next panel; a text editor dragged taller becomes several-line;
// stored texts that are no sizes are reported and left alone; the
// presentation menu's entry forgets them all.

#include "PanelFixture.h"

#include "ui/controls/Menus.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil_ini.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;

// The section these tests expect for a panel on the articles. Expected sizes are read from it,
// broken ones are written into it, and restoring the defaults must leave it empty.
const QString kSection = u"Articoli_Articoli"_s;

class PanelSettings : public vytest::PanelFixture {
protected:
    // The sizes are kept beside the configuration file, in the same directory, whatever that file
    // is called.
    QString ini() const { return QFileInfo(modForm::GetConfigINIFile()).dir().filePath(u"VyDataPanel.INI"_s); }
    QString stored(const QString &key) const { return ::modOSWinUtil::ReadIniString(ini(), kSection, key); }
    QWidget *frame() const { return panel->findChild<QWidget *>(u"frmScroll"_s); }
    /// Drags the bottom-right corner of the field's editor by the twips given, as the user does.
    void dragCorner(const QString &field, double dx, double dy)
    {
        QWidget *w = editor(field);
        // The editor has the focus before its corner is looked for, and its geometry is read only
        // after the events have settled, so a layout caused by the focus is already included.
        w->setFocus();
        ui::testing::settle();
        const ui::TwipsRect r = ui::twipsGeometry(w);
        // Turns twips into whole pixels and cuts off the fraction. At 96 dots per inch a pixel is
        // 15 twips, so a dragged size can be slightly off and the tests compare with a tolerance.
        const auto at = [](double x, double y) {
            return QPoint(int(ui::twipsToPixelsX(x)), int(ui::twipsToPixelsY(y)));
        };
        const QPoint corner = at(r.left + r.width + 30, r.top + r.height + 30);
        // Straight to the frame: the pointer is over it, just past the corner.
        const auto send = [this](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(pos), frame()->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(frame(), &e);
        };
        // A move with no button down comes first, as the cursor set by it shows that the frame has
        // recognised the corner before the drag starts.
        send(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
        ASSERT_EQ(ui::MousePointer(frame()), ui::vbSizeNWSE) << "the sizing cursor just past the corner";
        // The held button is set in the simulated key state as well as in the events sent. It is
        // let go before the release event, so the two agree at each step.
        keyboard->press(ui::vbKeyLButton);
        send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, corner + at(dx, dy), Qt::NoButton, Qt::LeftButton);
        keyboard->release(ui::vbKeyLButton);
        send(QEvent::MouseButtonRelease, corner + at(dx, dy), Qt::LeftButton, Qt::NoButton);
        ui::testing::settle();
    }
    /// A second panel on the same table and place, as after a restart.
    std::unique_ptr<QWidget> reopen(vy::ctlVyDataPanel *&other)
    {
        // The host owns the panel made below as its child, so the caller must keep the returned
        // pointer for as long as it uses other.
        auto host = std::make_unique<QWidget>();
        host->setObjectName(u"frmArticoli"_s);
        host->resize(900, 600);
        other = new vy::ctlVyDataPanel(host.get());
        other->setGeometry(0, 0, 880, 580);
        auto rows = openArticles();
        other->ManageDataSource(rows);
        host->show();
        ui::testing::settle();
        return host;
    }
};

TEST_P(PanelSettings, AnEditorDraggedWiderKeepsItsSizeInTheNextPanel)
{
    const double width = ui::twipsGeometry(editor(u"Descrizione"_s)).width;

    // A negative distance moves the corner to the left, so the editor ends about 900 twips
    // narrower; the 30 twips allowed are two pixels at 96 dots per inch.
    dragCorner(u"Descrizione"_s, -900, 0);

    const double dragged = ui::twipsGeometry(editor(u"Descrizione"_s)).width;
    EXPECT_NEAR(dragged, width - 900, 30);
    // The stored text holds two numbers parted by a comma, and the second is the width in twips.
    const QStringList saved = stored(u"Descrizione"_s).split(u","_s);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_NEAR(saved[1].toDouble(), dragged, 1);
    // The list of resized fields has a comma before and after each name, so a name can be searched
    // for together with its commas.
    EXPECT_EQ(stored(u"_FieldList"_s), u",Descrizione,"_s);
    vy::ctlVyDataPanel *other = nullptr;
    auto host = reopen(other);
    EXPECT_NEAR(ui::twipsGeometry(other->GetFieldControl(u"Descrizione"_s)).width, dragged, 1);
}

TEST_P(PanelSettings, ATextEditorDraggedTallerBecomesSeveralLines)
{
    ASSERT_EQ(editor(u"Descrizione"_s)->objectName(), u"atxtString"_s);

    // Only the height is dragged, by 900 twips. The editor is looked up again afterwards, because
    // the new composition may have put another widget in its place.
    dragCorner(u"Descrizione"_s, 0, 900);

    EXPECT_EQ(stored(u"_MultiLine"_s), u"Descrizione:1"_s);
    EXPECT_EQ(editor(u"Descrizione"_s)->objectName(), u"atxtMultiLine"_s) << "composed again at once";
    EXPECT_GT(ui::twipsGeometry(editor(u"Descrizione"_s)).height, 900);
}

TEST_P(PanelSettings, SizesThatAreNoNumbersAreReportedAndLeaveTheDefault)
{
    ::modOSWinUtil::WriteIniString(ini(), kSection, u"_FieldList"_s, u",Descrizione,Note,"_s);
    ::modOSWinUtil::WriteIniString(ini(), kSection, u"Descrizione"_s, u"abc,def"_s);
    ::modOSWinUtil::WriteIniString(ini(), kSection, u"Note"_s, u"700"_s);
    const double width = ui::twipsGeometry(editor(u"Descrizione"_s)).width;
    // Drops whatever was shown so far, so that the first box found below comes from the second
    // panel reading the section. Of the two entries, one has two parts that are no numbers and the
    // other lacks its second part.
    prompts->clear();

    vy::ctlVyDataPanel *other = nullptr;
    auto host = reopen(other);

    EXPECT_NEAR(ui::twipsGeometry(other->GetFieldControl(u"Descrizione"_s)).width, width, 1);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"LETTURA DELLE IMPOSTAZIONI PANNELLO DA ["_s + ini() + u"]"_s);
}

TEST_P(PanelSettings, RestoringTheDefaultSizesForgetsTheSection)
{
    const double width = ui::twipsGeometry(editor(u"Descrizione"_s)).width;
    dragCorner(u"Descrizione"_s, -900, 0);
    ASSERT_FALSE(stored(u"Descrizione"_s).isEmpty());
    // The choice is laid down before the click, because the menu is opened and answered while the
    // click is being handled.
    popups->choose(u"mnuCancelControlsRedim"_s);

    QWidget *tabs = panel->findChild<QWidget *>(u"tsFieldGroups"_s);
    ASSERT_TRUE(tabs);
    QTest::mouseClick(tabs, Qt::RightButton, {}, QPoint(5, 5));
    ui::testing::settle();

    EXPECT_TRUE(::modOSWinUtil::ReadIniSection(ini(), kSection).isEmpty());
    // The same panel goes back to the width measured before the drag, so the defaults are applied
    // at once and not only by the next panel.
    EXPECT_NEAR(ui::twipsGeometry(editor(u"Descrizione"_s)).width, width, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelSettings, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
