// The panel as a hosted control: a resize lays it out half a second later,
// once; a show composes again what a hide unloaded and resets the view the
// first time; a rebuild waits while the panel raises an event, is busy or
// its row is changing; the two scroll bars move the editors' frame.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "ui/controls/TabStrip.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QHideEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>

namespace vy {

namespace {

// The field marker's blink colours of a freshly shown panel: dark to light blue.
constexpr const char *kMarkerColors = "&H00400000,&H00800000,&H00FF8080,&H00FFC0C0";

} // namespace

ui::TimerControl *ctlVyDataPanel::Impl::newTimer(const char *name, int interval)
{
    auto *timer = new ui::TimerControl(frmScroll);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setEnabled(false);
    return timer;
}

void ctlVyDataPanel::Impl::setupShell()
{
    tmReformat = newTimer("tmReformat", 500);
    QObject::connect(tmReformat, &ui::TimerControl::Timer, q, [this] {
        tmReformat->setEnabled(false);
        if (!reformatPending) return;
        try {
            ArrangeControls(QApplication::focusWidget() && q->isAncestorOf(QApplication::focusWidget()), false);
        } catch (const com::ComError &) {
            // The next resize or composition lays the panel out again.
        }
    });
    for (ui::ScrollBar *bar : {static_cast<ui::ScrollBar *>(vsScroll), static_cast<ui::ScrollBar *>(hsScroll)}) {
        bar->setSmallChange(100);
        bar->setLargeChange(1000);
    }
    QObject::connect(vsScroll, &QScrollBar::valueChanged, q,
                     [this](int value) { scrollTo(ui::twipsGeometry(frmScroll).left, -value); });
    QObject::connect(hsScroll, &QScrollBar::valueChanged, q,
                     [this](int value) { scrollTo(-value, ui::twipsGeometry(frmScroll).top); });
}

void ctlVyDataPanel::Impl::scrollTo(double left, double top)
{
    ui::TwipsRect g = ui::twipsGeometry(frmScroll);
    g.left = left;
    g.top = top;
    ui::setTwipsGeometry(frmScroll, g);
}

void ctlVyDataPanel::Impl::Show()
{
    try {
        if (!ds && !active && !composing)
            ArrangeControls(QApplication::focusWidget() && q->isAncestorOf(QApplication::focusWidget()), false);
        active = true;
        if (!viewInitialised) InitPanelView();
        if (!ds || composing || ds->DataClosed()) return;
        // A panel hidden after its composition has an empty field index: it
        // composes again. One never composed has none and waits.
        if (fieldIndex && fieldIndex->isEmpty()) {
            com::Variant none;
            Compose(ds, ds->RowAdding(), composeReadOnly, invertParent, none);
        }
        hookEvents();
        HighlightActiveField(false);
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("Show"));
    }
}

void ctlVyDataPanel::Impl::Hide()
{
    try {
        RefreshFieldButtons(false);
        HighlightActiveField(true);
    } catch (const com::ComError &) {
        // Hiding goes on: nothing is left to unmark.
    }
    try {
        UnloadDataControls(true);
    } catch (const com::ComError &) {
        // Hiding goes on: the editors are gone either way.
    }
    ClearFieldGroupTabs();
    composing = false;
    layoutRunning = false;
    active = false;
    hasFocus = false;
    tmUIOperation->setEnabled(false);
}

void ctlVyDataPanel::Impl::Terminate()
{
    try {
        ReleaseAllData();
    } catch (const com::ComError &) {
        // A control going away lets go of what it can.
    }
    eventLinks.reset();
    dsEvents.reset();
}

void ctlVyDataPanel::Impl::InitPanelView()
{
    viewInitialised = true;
    vsScroll->setValue(0);
    hsScroll->setValue(0);
    scrollTo(0, 0);
    cmdFind->setEnabled(false);
    cmdFind->setVisible(false);
    for (const char *name : {"cmdRefAdd", "cmdRefDel", "cmdFunc", "cmdViewRef", "cmdViewImage"})
        if (auto *button = q->findChild<QWidget *>(QLatin1String(name))) button->setVisible(false);
    markerColors = QString::fromLatin1(kMarkerColors).split(QLatin1Char(','));
    markerStep = 0;
    // The blink runs through the colours and back within a quarter second.
    tmUIOperation->setInterval(int(250 / (markerColors.size() - 1)));
}

void ctlVyDataPanel::Impl::SetPanelActive()
{
    active = true;
    if (!markerColors.isEmpty() && ds && !ds->DataClosed() && !ds->RowInvalid()) tmUIOperation->setEnabled(true);
}

void ctlVyDataPanel::Impl::focusEntered()
{
    if (busy || raisingEvent || composing || !ds) return;
    if (!viewInitialised) InitPanelView();
    SetPanelActive();
    RefreshApplyCancelButtons();
}

void ctlVyDataPanel::Impl::focusLeft()
{
    tmUIOperation->setEnabled(false);
    RefreshApplyCancelButtons();
}

// ---- the control's events and public members --------------------------------------------

void ctlVyDataPanel::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    if (d->layoutRunning || d->composing) return;
    // A change of height alone moves no field: the scroll frame and its
    // bars follow at once, without waiting for a layout.
    if (e->oldSize().width() == e->size().width() && d->lastLayout.width >= 0 && !d->reformatPending) {
        d->layoutRunning = true;
        try {
            d->finishLayout(d->lastLayout.right, d->lastLayout.height, false, {}, false, true);
        } catch (const com::ComError &) {
            // The next resize or composition lays the panel out again.
        }
        d->layoutRunning = false;
        return;
    }
    d->reformatPending = true;
    // A timer already running is not started again: one layout serves
    // every resize until it runs.
    if (!d->tmReformat->Enabled()) d->tmReformat->setEnabled(true);
}

void ctlVyDataPanel::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    // The window system's own shows (a window restored) change nothing.
    if (!e->spontaneous()) d->Show();
}

void ctlVyDataPanel::hideEvent(QHideEvent *e)
{
    ui::UserControl::hideEvent(e);
    if (!e->spontaneous()) d->Hide();
}

void ctlVyDataPanel::paintEvent(QPaintEvent *e)
{
    ui::UserControl::paintEvent(e);
    d->frmClip->update();
    d->frmScroll->update();
}

void ctlVyDataPanel::Refresh()
{
    if (d->active || isVisible()) d->Show();
}

void ctlVyDataPanel::ReBuildPanel()
{
    if (!d->ds) return;
    const auto events = d->ds->Events();
    if (d->raisingEvent || d->busy || d->composing || (events && events->RowTransitionState())) {
        d->rebuildPending = true;
        return;
    }
    const QString last = d->lastActiveField;
    const bool wasBusy = d->busy;
    d->busy = true;
    try {
        com::Variant none;
        d->Compose(d->ds, d->ds->RowAdding(), d->composeReadOnly, d->invertParent, none);
    } catch (const com::ComError &e) {
        d->busy = wasBusy;
        d->showMessage(e.description(), QStringLiteral("ReBuildPanel"));
        return;
    }
    d->busy = wasBusy;
    if (!last.isEmpty()) SetFocusControl(last, false);
}

} // namespace vy
