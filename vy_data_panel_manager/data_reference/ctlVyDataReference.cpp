// The reference box's frame: its inner controls, stored properties, first
// initialization, fonts, layout and the lookup of the form's panel manager.

#include "vy_data_panel_manager/data_reference/reference_p.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/data_reference/inputLayout.h"
#include "vy_data_panel_manager/support/controlFrame_p.h"

#include "forms_common/frmFieldHelp.h"
#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_config.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"

#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace vy {

namespace {

using namespace ui::kind;

constexpr int kHelpInterval = 150;

const ui::ControlDesign kControls[] = {
    {"txtRefContent", TextBox, {0, 0, 3705, 330}, {.Font = {"Times New Roman", 9.75}}},
    {"cmdRefSel", vy::kind::ctlVyCommand, {3720, 0, 255, 375},
     {.Caption = "6",
      .Font = {"Webdings", 9.75, true},
      .ToolTipText = "Selezione degli elementi disponibili",
      .TabStop = false,
      .Look = 11}},
    {"txtDetails", TextBox, {1500, 15, 2205, 330},
     {.Font = {"Times New Roman", 9.75}, .Visible = false, .TabStop = false, .BackColor = 0x00E0E0E0}},
};

} // namespace

// ---- construction ---------------------------------------------------------------------

ctlVyDataReference::ctlVyDataReference(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("ctlVyDataReference"));
    resize(ui::twipsToPixelsX(4035), ui::twipsToPixelsY(405));
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
    ui::buildControls(this, kControls);
    d->txtRefContent = ui::control<QLineEdit>(this, "txtRefContent");
    d->txtDetails = ui::control<QLineEdit>(this, "txtDetails");
    d->txtDetails->setReadOnly(true);
    d->txtDetails->setFocusPolicy(Qt::NoFocus);
    d->cmdRefSel = ui::control<ctlVyCommand>(this, "cmdRefSel");
    d->cmdRefSel->setFocusPolicy(Qt::NoFocus);
    d->tmFieldHelp = new ui::TimerControl(this);
    d->tmFieldHelp->setObjectName(QStringLiteral("tmFieldHelp"));
    d->tmFieldHelp->setInterval(kHelpInterval);
    d->tmFieldHelp->setEnabled(false);
    // The grey details lie over the text box's right part by design.
    d->txtDetails->setProperty("overlapsByDesign", true);
    setFocusProxy(d->txtRefContent);
    // The box is a stop of its window's Tab order and its caption's access
    // key reaches it: Qt leaves a control without a policy of its own out of
    // the order and deaf to the caption, and the text box takes the focus.
    setFocusPolicy(Qt::StrongFocus);
    d->txtRefContent->clear();
    d->connectInput();
}

ctlVyDataReference::~ctlVyDataReference()
{
    d->containerLinks.reset();
    if (d->helpForm) d->CloseHelp();
}

// ---- frame ----------------------------------------------------------------------------

void ctlVyDataReference::Impl::FirstInitialization()
{
    initialized = true;
    try {
        q->ui::UserControl::setEnabled(enabled);
        applyColors(txtRefContent, foreColor, backColor);
        ApplyFontNames();
        ResizeHandling();
        if (contextName.isEmpty()) {
            const QWidget *form = GetParentForm();
            QString name = form ? form->objectName() : QString();
            contextName = name.remove(QStringLiteral("frm")) + QLatin1Char('_');
        }
    } catch (const com::ComError &e) {
        // The flag stays set: a failing first initialization is not retried.
        if (ds) showControlError(QStringLiteral("[First Initialization]"), e);
    }
}

void ctlVyDataReference::Impl::ApplyFontNames() { curFontName = vy::ApplyFontNames(q, fontNames); }

bool ctlVyDataReference::Impl::isLocked() const { return locked || (reference && reference->ReferencedOwner()); }

void ctlVyDataReference::Impl::ResizeHandling()
{
    if (!initialized || resizing) return;
    resizing = true;
    inputlayout::SizeIn in;
    in.width = ui::pixelsToTwipsX(q->width());
    in.height = ui::pixelsToTwipsY(q->height());
    in.scaleWidth = in.width;
    in.scaleHeight = in.height;
    in.textHeight = ui::pixelsToTwipsY(txtRefContent->height());
    in.buttonWidth = ui::pixelsToTwipsX(cmdRefSel->width());
    in.px = ui::pixelsToTwipsX(1);
    in.py = ui::pixelsToTwipsY(1);
    const auto size = inputlayout::CorrectedSize(in);
    if (size.width != in.width || size.height != in.height)
        q->resize(int(std::lround(ui::twipsToPixelsX(size.width))), int(std::lround(ui::twipsToPixelsY(size.height))));
    ArrangeControls();
    resizing = false;
}

void ctlVyDataReference::Impl::ArrangeControls()
{
    bool lockedNow = readOnly || locked;
    bool showButton = enabled && !disableSelection && !readOnly && !locked;
    if (reference && reference->ReferencedOwner()) {
        lockedNow = true;
        showButton = false;
    }
    txtRefContent->setReadOnly(lockedNow);
    txtRefContent->setEnabled(enabled);
    inputlayout::ArrangeIn in;
    in.scaleWidth = ui::pixelsToTwipsX(q->width());
    in.buttonWidth = ui::pixelsToTwipsX(cmdRefSel->width());
    in.showButton = showButton;
    const auto out = inputlayout::ArrangeControls(in);
    if (!out.placed) return;
    txtRefContent->setGeometry(0, 0, int(std::lround(ui::twipsToPixelsX(out.textWidth))), txtRefContent->height());
    if (showButton) {
        // The button is drawn a pixel taller than the text box the box is
        // sized to: it keeps within the box.
        cmdRefSel->setGeometry(int(std::lround(ui::twipsToPixelsX(out.buttonLeft))), 0, cmdRefSel->width(),
                               std::min(ui::twipsToPixelsY(375), q->height()));
    }
    cmdRefSel->setVisible(showButton);
}

QWidget *ctlVyDataReference::Impl::GetParentForm() const
{
    QWidget *form = q->window();
    return form == q ? nullptr : form;
}

void ctlVyDataReference::Impl::FindDataPanelManager()
{
    if (!autoBoundManger) {
        dataPanelManager = nullptr;
    } else if (QWidget *found = vy::FindDataPanelManager(q)) {
        dataPanelManager = found;
    }
    managerLookedUp = true;
}

// ---- properties -----------------------------------------------------------------------

bool ctlVyDataReference::Enabled() const { return isEnabled(); }
void ctlVyDataReference::setEnabled(bool value)
{
    d->enabled = value;
    ui::UserControl::setEnabled(value);
    d->ResizeHandling();
    PropertyChanged(QStringLiteral("Enabled"));
}

#define VY_REFERENCE_FLAG(Name, member)                                                                               \
    void ctlVyDataReference::set##Name(bool value)                                                                    \
    {                                                                                                                 \
        d->member = value;                                                                                            \
        d->ResizeHandling();                                                                                          \
        PropertyChanged(QStringLiteral(#Name));                                                                       \
    }
VY_REFERENCE_FLAG(DisableSelection, disableSelection)
VY_REFERENCE_FLAG(ReadOnly, readOnly)
VY_REFERENCE_FLAG(Locked, locked)
VY_REFERENCE_FLAG(SelectionOnly, selectionOnly)
#undef VY_REFERENCE_FLAG
bool ctlVyDataReference::DisableSelection() const { return d->disableSelection; }
bool ctlVyDataReference::ReadOnly() const { return d->readOnly; }
bool ctlVyDataReference::Locked() const { return d->isLocked(); }
bool ctlVyDataReference::SelectionOnly() const { return d->selectionOnly; }

bool ctlVyDataReference::AutoBoundManger() const { return d->autoBoundManger; }
void ctlVyDataReference::setAutoBoundManger(bool value)
{
    d->autoBoundManger = value;
    PropertyChanged(QStringLiteral("AutoBoundManger"));
    d->FindDataPanelManager();
}

QWidget *ctlVyDataReference::DataPanelManger() const { return d->dataPanelManager; }
void ctlVyDataReference::setDataPanelManger(QWidget *manager)
{
    d->dataPanelManager = manager;
    d->managerLookedUp = manager != nullptr;
}

int32_t ctlVyDataReference::ForeColor() const { return d->foreColor; }
void ctlVyDataReference::setForeColor(int32_t value)
{
    d->foreColor = value;
    PropertyChanged(QStringLiteral("ForeColor"));
    applyColors(d->txtRefContent, d->foreColor, d->backColor);
}
int32_t ctlVyDataReference::BackColor() const { return d->backColor; }
void ctlVyDataReference::setBackColor(int32_t value)
{
    d->backColor = value;
    PropertyChanged(QStringLiteral("BackColor"));
    applyColors(d->txtRefContent, d->foreColor, d->backColor);
}

QString ctlVyDataReference::FontNames() const { return d->fontNames; }
void ctlVyDataReference::setFontNames(const QString &value)
{
    d->fontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
}
QString ctlVyDataReference::CurFontName() const { return d->curFontName; }
float ctlVyDataReference::FontSizeSpin() const { return d->fontSizeSpin; }
void ctlVyDataReference::setFontSizeSpin(float value)
{
    d->fontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
}
QFont ctlVyDataReference::Font() const { return QFont(d->txtRefContent->font().family()); }
void ctlVyDataReference::setFont(const QFont &font) { setFontNames(font.family()); }

std::shared_ptr<kforms::itfKestrelForms> ctlVyDataReference::KestrelForms() const { return vy::KestrelForms(); }
void ctlVyDataReference::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    vy::setKestrelForms(std::move(value));
}

QLineEdit *ctlVyDataReference::txtRefContent() const { return d->txtRefContent; }
QLineEdit *ctlVyDataReference::txtDetails() const { return d->txtDetails; }
ctlVyCommand *ctlVyDataReference::cmdRefSel() const { return d->cmdRefSel; }
ui::TimerControl *ctlVyDataReference::tmFieldHelp() const { return d->tmFieldHelp; }
qintptr ctlVyDataReference::hwnd() const { return qintptr(winId()); }

// ---- stored properties ----------------------------------------------------------------

void ctlVyDataReference::ReadProperties(const ui::PropertyBag &bag) { d->readFrame(bag, true); }

void ctlVyDataReference::WriteProperties(ui::PropertyBag &bag) const { d->writeFrame(bag, true); }

// ---- widget events --------------------------------------------------------------------

void ctlVyDataReference::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    if (!d->initialized) d->FirstInitialization();
}

void ctlVyDataReference::hideEvent(QHideEvent *e)
{
    ui::UserControl::hideEvent(e);
    d->entered = false;
}

void ctlVyDataReference::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    try {
        d->ResizeHandling();
    } catch (const com::ComError &err) {
        d->resizing = false;
        if (d->reference) showControlError(QStringLiteral("Resize"), err);
    }
}

void ctlVyDataReference::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(mouseButtonOf(e), mouseShiftOf(e), ui::pixelsToTwipsX(e->position().x()), ui::pixelsToTwipsY(e->position().y()));
}
void ctlVyDataReference::mouseReleaseEvent(QMouseEvent *e)
{
    emit MouseUp(mouseButtonOf(e), mouseShiftOf(e), ui::pixelsToTwipsX(e->position().x()), ui::pixelsToTwipsY(e->position().y()));
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}
void ctlVyDataReference::mouseMoveEvent(QMouseEvent *e)
{
    emit MouseMove(mouseButtonOf(e), mouseShiftOf(e), ui::pixelsToTwipsX(e->position().x()), ui::pixelsToTwipsY(e->position().y()));
}
void ctlVyDataReference::mouseDoubleClickEvent(QMouseEvent *) { emit DblClick(); }

} // namespace vy
