#include "vy_data_panel/html_editor/ctlHTMLEditor.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/HtmlElement.h"
#include "vy_data_panel/html_editor/clsHTMLEditor.h"
#include "vy_data_panel/html_editor/htmlPictures.h"
#include "vy_data_panel_manager/ctlHTMLProperties.h"

#include "forms_common/itfKestrelForms.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"

#include "com/CaughtError.h"
#include "com/ComError.h"
#include "os/modOSWinUtil.h"
#include "util/modGlobal_errors.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QShowEvent>

namespace vy {

namespace {

const char *const kSwitchNames[7] = {"ToolBarFile",        "ToolBarFont",  "ToolBarFormat", "ToolBarStandard",
                                     "ToolBarPositioning", "ToolBarTable", "ToolBarObjects"};
enum Switch { kFile, kFont, kFormat, kStandard, kPositioning, kTable, kObjects };
/// The menu slots in the order the refresh walks them.
enum Slot { kMenuFile, kMenuEdit, kMenuFormat, kMenuHTML, kMenuHelp, kMenuView, kMenuCount };

constexpr int kGripWidth = 5;

bool sameElement(const html::HtmlElement::Ptr &a, const html::HtmlElement::Ptr &b)
{
    return a && b ? a->sameAs(*b) : a == b;
}

} // namespace

struct ctlHTMLEditor::Impl {
    bool started = false;
    bool dragging = false;
    QString editURL;
    std::unique_ptr<clsHTMLEditor> engine;
    html::HtmlElement::Ptr seen, picked, listed, refreshed;
    html::HtmlBrowser *browser = nullptr;
    QPointer<ui::MenuArray> menus[kMenuCount];
    bool switches[7] = {};
    int panelWidth = 0;

    ui::Toolbar *toolBar = nullptr;
    ui::ImageList *imageList = nullptr;
    QComboBox *cboParagraphFormat = nullptr;
    QComboBox *cboFontName = nullptr;
    QComboBox *cboFontSize = nullptr;
    QComboBox *cboSelectElement = nullptr;
    ctlHTMLProperties *properties = nullptr;
    QLabel *imgSplitter = nullptr;
    QWidget *picSplitter = nullptr;
    ui::TimerControl *tmRefresh = nullptr;

    clsHTMLEditor &theEngine()
    {
        if (!engine) engine = std::make_unique<clsHTMLEditor>();
        return *engine;
    }
};

ctlHTMLEditor::ctlHTMLEditor(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>())
{
    d->imageList = new ui::ImageList(this);
    d->imageList->setObjectName(QStringLiteral("ImageList"));
    html::fillEditorPictures(*d->imageList);
    d->toolBar = new ui::Toolbar(this);
    d->toolBar->setObjectName(QStringLiteral("ToolBar"));
    // All seven groups fit the control's width only in rows.
    d->toolBar->setWrappable(true);
    d->toolBar->setImageList(d->imageList);
    const auto combo = [this](const char *name, int width) {
        auto *box = new QComboBox(d->toolBar);
        box->setObjectName(QString::fromLatin1(name));
        box->setFixedWidth(width);
        box->hide();
        return box;
    };
    d->cboParagraphFormat = combo("cboParagraphFormat", 130);
    d->cboFontName = combo("cboFontName", 150);
    d->cboFontSize = combo("cboFontSize", 48);
    d->properties = new ctlHTMLProperties(this);
    d->properties->setObjectName(QStringLiteral("HTMLProperties"));
    d->cboSelectElement = new QComboBox(this);
    d->cboSelectElement->setObjectName(QStringLiteral("cboSelectElement"));
    d->imgSplitter = new QLabel(this);
    d->imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    d->imgSplitter->setFixedWidth(kGripWidth);
    d->imgSplitter->setMinimumHeight(40);
    d->imgSplitter->setCursor(Qt::SplitHCursor);
    d->imgSplitter->setFrameStyle(QFrame::Panel | QFrame::Raised);
    d->imgSplitter->installEventFilter(this);
    d->picSplitter = new QWidget(this);
    d->picSplitter->setObjectName(QStringLiteral("picSplitter"));
    d->picSplitter->setAutoFillBackground(true);
    QPalette grey = d->picSplitter->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    d->picSplitter->setPalette(grey);
    d->picSplitter->hide();
    d->tmRefresh = new ui::TimerControl(this);
    d->tmRefresh->setObjectName(QStringLiteral("tmRefresh"));
    d->tmRefresh->setInterval(500);

    connect(d->tmRefresh, &ui::TimerControl::Timer, this, &ctlHTMLEditor::refreshTick);
    connect(d->toolBar, &ui::Toolbar::ButtonClick, this, [this](const ui::ButtonPtr &button) {
        try {
            toolBarClick(clsHTMLEditor::GetItemCommandID(button));
        } catch (...) {
            com::Err().set(com::caughtError(QStringLiteral("ctlHTMLEditor")));
            if (const auto &forms = modForm::FormsLibraryObject()) {
                forms->ShowException({});
            } else {
                ui::MsgBox(modGlobal::ExtractPlainMessage(com::Err().description), ui::vbOKOnly | ui::vbCritical);
            }
        }
    });
    for (QComboBox *box : {d->cboParagraphFormat, d->cboFontName, d->cboFontSize})
        connect(box, &QComboBox::activated, this, [this, box] { selectorClick(box); });
    connect(d->cboSelectElement, &QComboBox::activated, this, &ctlHTMLEditor::selectElementClick);
    d->cboSelectElement->installEventFilter(this);
    d->properties->installEventFilter(this);
}

ctlHTMLEditor::~ctlHTMLEditor()
{
    try {
        CreateBrowser(false);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- start

void ctlHTMLEditor::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    if (!d->started) InitializeEditor();
}

void ctlHTMLEditor::InitializeEditor()
{
    d->started = true;
    if (CreateBrowser(true)) {
        d->browser->Navigate(QStringLiteral("about:blank"));
        d->browser->writePage(QStringLiteral("<HTML><BODY></BODY></HTML>"));
        d->theEngine().Define(d->browser, {}, nullptr);
    }
    LoadToolBars();
    d->panelWidth = width() / 5;
    ArrangeControls();
    if (!d->editURL.isEmpty()) d->theEngine().OpenPage(d->editURL, {});
}

bool ctlHTMLEditor::CreateBrowser(bool create)
{
    if (create) {
        try {
            d->browser = new html::HtmlBrowser(this);
            d->browser->setObjectName(QStringLiteral("DefaultBrowser"));
            d->browser->show();
            d->browser->raise();
            return true;
        } catch (...) {
            ui::MsgBox(com::caughtError().description());
            return false;
        }
    }
    if (d->browser) {
        delete d->browser;
        d->browser = nullptr;
    }
    return true;
}

void ctlHTMLEditor::LoadToolBars()
{
    d->toolBar->Buttons().Clear();
    clsHTMLEditor &engine = d->theEngine();
    QObject *bar = d->toolBar;
    if (d->switches[kFile]) engine.LoadToolBarFile(bar, {});
    if (d->switches[kFont])
        engine.LoadToolBarFont(bar, d->cboParagraphFormat, d->cboFontName, d->cboFontSize, {});
    if (d->switches[kFormat]) engine.LoadToolBarFormat(bar, {});
    if (d->switches[kStandard]) engine.LoadToolBarStandard(bar, {});
    if (d->switches[kPositioning]) engine.LoadToolBarPositioning(bar, {});
    if (d->switches[kTable]) engine.LoadToolBarTable(bar, {});
    if (d->switches[kObjects]) engine.LoadToolBarObjects(bar, {});
}

// ---------------------------------------------------------------- layout

void ctlHTMLEditor::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    ArrangeControls();
}

void ctlHTMLEditor::ArrangeControls()
{
    const int W = width(), H = height();
    const int barHeight = d->toolBar->hasHeightForWidth() ? d->toolBar->heightForWidth(W) : -1;
    d->toolBar->setGeometry(0, 0, W, barHeight > 0 ? barHeight : d->toolBar->sizeHint().height());
    int T = 0;
    if (d->toolBar->isVisibleTo(this)) {
        bool anyButton = false;
        for (int i = d->toolBar->Buttons().Count(); i >= 1 && !anyButton; --i)
            anyButton = d->toolBar->Buttons().Item(i)->Visible();
        T = anyButton ? d->toolBar->geometry().bottom() + 1 + 4 : d->toolBar->height();
    }
    int B = W;
    if (d->properties->isVisibleTo(this)) {
        int P = d->panelWidth;
        if (P > W / 2) P = W / 2;
        else if (P < W / 8) P = W / 8;
        d->panelWidth = P;
        B = W - P - kGripWidth;
        const int listHeight = d->cboSelectElement->sizeHint().height();
        d->properties->setGeometry(B + kGripWidth, T, P, qMax(0, H - T - listHeight));
        d->cboSelectElement->setGeometry(B + kGripWidth, T + d->properties->height(), P, listHeight);
        d->imgSplitter->setGeometry(B, T + (H - T - d->imgSplitter->height()) / 2, kGripWidth,
                                    d->imgSplitter->height());
    }
    if (d->browser) d->browser->setGeometry(0, T, B, qMax(0, H - T));
}

// ---------------------------------------------------------------- the refresh tick

void ctlHTMLEditor::ResetSelectionCache() { d->seen = d->picked = d->listed = d->refreshed = nullptr; }

void ctlHTMLEditor::refreshTick()
{
    try {
        if (!d->started) return;
        if (ui::GetAsyncKeyState(ui::vbKeyLButton) < 0 || ui::GetAsyncKeyState(ui::vbKeyRButton) < 0) return;
        clsHTMLEditor &engine = d->theEngine();
        const bool editing = d->browser && engine.EditMode();
        if (d->properties->isVisibleTo(this) != editing) {
            d->properties->setVisible(editing);
            d->cboSelectElement->setVisible(editing);
            d->imgSplitter->setVisible(editing);
            ArrangeControls();
            ResetSelectionCache();
        }
        if (!d->browser || d->browser->Busy() || engine.Busy()) return;
        QWidget *focus = QApplication::focusWidget();
        if (focus != d->browser && !d->browser->isAncestorOf(focus)) return;
        html::HtmlElement::Ptr element = engine.GetElementSelection();
        if (!element) return;
        if (!sameElement(element, d->refreshed)) {
            for (int slot = 0; slot < kMenuCount; ++slot)
                if (d->menus[slot]) engine.RefreshToolMenu(d->menus[slot]);
            engine.RefreshToolBar(d->toolBar);
            engine.RefreshParagraphStatus(d->toolBar, d->cboParagraphFormat, d->cboFontName, d->cboFontSize);
            d->refreshed = element;
        }
        if (!sameElement(element, d->seen)) {
            d->picked = nullptr;
            d->seen = element;
        } else {
            // The element kept from the last tick, so that the panel sees the
            // same object and keeps what it shows.
            element = d->picked ? d->picked : d->seen;
        }
        if (d->properties->isVisibleTo(this)) {
            const QString caption = element->tagName() + QStringLiteral(" (") +
                                    (element->id().isEmpty() ? QString::number(element->sourceIndex()) : element->id()) +
                                    QLatin1Char(')');
            d->properties->MangeProperties(com::Variant(element), caption);
        }
        if (sameElement(element, d->listed)) return;
        d->cboSelectElement->clear();
        if (d->cboSelectElement->isVisibleTo(this)) {
            const auto add = [this](const html::HtmlElement::Ptr &e, bool select) {
                d->cboSelectElement->addItem(e->tagName(), e->sourceIndex());
                if (select) d->cboSelectElement->setCurrentIndex(d->cboSelectElement->count() - 1);
            };
            if (auto parent = element->parentElement()) add(parent, false);
            add(element, true);
            for (const auto &child : element->childNodes()) add(child, false);
        }
        d->listed = element;
    } catch (...) {
        // The next tick starts over.
    }
}

void ctlHTMLEditor::selectElementClick()
{
    try {
        if (QApplication::focusWidget() != d->cboSelectElement) return;
        const int index = d->cboSelectElement->currentData().toInt();
        const auto every = html::HtmlElement::all(d->browser);
        if (index >= 0 && size_t(index) < every.size()) d->picked = every[size_t(index)];
        if (d->browser) d->browser->setFocus();
    } catch (...) {
    }
}

void ctlHTMLEditor::ReturnFocusOnArrows()
{
    try {
        for (int key : {ui::vbKeyUp, ui::vbKeyDown, ui::vbKeyRight, ui::vbKeyLeft}) {
            if (ui::GetAsyncKeyState(key) < 0) {
                if (d->browser) d->browser->setFocus();
                return;
            }
        }
    } catch (...) {
    }
}

void ctlHTMLEditor::selectorClick(QComboBox *box)
{
    if (box->currentIndex() == -1 || QApplication::focusWidget() != box) return;
    clsHTMLEditor &engine = d->theEngine();
    if (box == d->cboFontName) engine.ChangeFontName(box->currentText());
    else if (box == d->cboFontSize) engine.ChangeFontSize(box->currentText());
    else engine.ChangeFormat(box->currentText());
}

void ctlHTMLEditor::toolBarClick(int id)
{
    d->theEngine().ExecuteCommand(id, true);
    ResetSelectionCache();
}

// ---------------------------------------------------------------- the splitter and focus

bool ctlHTMLEditor::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && (watched == d->cboSelectElement || watched == d->properties)) {
        ReturnFocusOnArrows();
    } else if (watched == d->imgSplitter) {
        auto *mouse = static_cast<QMouseEvent *>(e);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            d->picSplitter->setGeometry(d->imgSplitter->x(), d->properties->y(), kGripWidth / 2,
                                        d->properties->height());
            d->picSplitter->show();
            d->picSplitter->raise();
            d->dragging = true;
            return true;
        case QEvent::MouseMove:
            if (d->dragging) {
                const int at = d->imgSplitter->x() + int(mouse->position().x());
                d->picSplitter->move(at < 0 ? 0 : at > width() ? width() : at, d->picSplitter->y());
            }
            return true;
        case QEvent::MouseButtonRelease:
            d->panelWidth = width() - d->picSplitter->x() - kGripWidth;
            ArrangeControls();
            d->picSplitter->hide();
            d->dragging = false;
            return true;
        default: break;
        }
    }
    return ui::UserControl::eventFilter(watched, e);
}

// ---------------------------------------------------------------- menus

void ctlHTMLEditor::loadMenu(int slot, ui::MenuArray *menuBar)
{
    if (!d->started) InitializeEditor();
    clsHTMLEditor &engine = d->theEngine();
    bool added = false;
    switch (slot) {
    case kMenuFile: added = engine.LoadMenuBarFile(menuBar, {}); break;
    case kMenuEdit: added = engine.LoadMenuBarEdit(menuBar, {}); break;
    case kMenuFormat: added = engine.LoadMenuBarFormat(menuBar, {}); break;
    case kMenuHTML: added = engine.LoadMenuBarHTML(menuBar, {}); break;
    case kMenuHelp: added = engine.LoadMenuBarHelp(menuBar, {}); break;
    case kMenuView: added = engine.LoadMenuBarView(menuBar, {}, false); break;
    default: break;
    }
    if (added) d->menus[slot] = menuBar;
}

void ctlHTMLEditor::LoadMenuEdit(ui::MenuArray *menuBar) { loadMenu(kMenuEdit, menuBar); }
void ctlHTMLEditor::LoadMenuFile(ui::MenuArray *menuBar) { loadMenu(kMenuFile, menuBar); }
void ctlHTMLEditor::LoadMenuFormat(ui::MenuArray *menuBar) { loadMenu(kMenuFormat, menuBar); }
void ctlHTMLEditor::LoadMenuHelp(ui::MenuArray *menuBar) { loadMenu(kMenuHelp, menuBar); }
void ctlHTMLEditor::LoadMenuHTML(ui::MenuArray *menuBar) { loadMenu(kMenuHTML, menuBar); }
void ctlHTMLEditor::LoadMenuView(ui::MenuArray *menuBar) { loadMenu(kMenuView, menuBar); }

QVariant ctlHTMLEditor::ExecuteMenu(const ui::MenuItem *item, bool bUserInterface, const QVariant &vValueParam)
{
    return d->theEngine().ExecuteCommand(clsHTMLEditor::GetItemCommandID(item), bUserInterface, vValueParam);
}

// ---------------------------------------------------------------- properties

void ctlHTMLEditor::setSwitch(int which, bool on)
{
    d->switches[which] = on;
    PropertyChanged(QString::fromLatin1(kSwitchNames[which]));
    if (d->started) LoadToolBars();
}

bool ctlHTMLEditor::ToolBarFile() const { return d->switches[kFile]; }
void ctlHTMLEditor::setToolBarFile(bool on) { setSwitch(kFile, on); }
bool ctlHTMLEditor::ToolBarObjects() const { return d->switches[kObjects]; }
void ctlHTMLEditor::setToolBarObjects(bool on) { setSwitch(kObjects, on); }
bool ctlHTMLEditor::ToolBarTable() const { return d->switches[kTable]; }
void ctlHTMLEditor::setToolBarTable(bool on) { setSwitch(kTable, on); }
bool ctlHTMLEditor::ToolBarPositioning() const { return d->switches[kPositioning]; }
void ctlHTMLEditor::setToolBarPositioning(bool on) { setSwitch(kPositioning, on); }
bool ctlHTMLEditor::ToolBarStandard() const { return d->switches[kStandard]; }
void ctlHTMLEditor::setToolBarStandard(bool on) { setSwitch(kStandard, on); }
bool ctlHTMLEditor::ToolBarFormat() const { return d->switches[kFormat]; }
void ctlHTMLEditor::setToolBarFormat(bool on) { setSwitch(kFormat, on); }
bool ctlHTMLEditor::ToolBarFont() const { return d->switches[kFont]; }
void ctlHTMLEditor::setToolBarFont(bool on) { setSwitch(kFont, on); }

QString ctlHTMLEditor::EditURL() const { return d->editURL; }

void ctlHTMLEditor::setEditURL(const QString &url)
{
    d->editURL = url;
    if (!d->started) return;
    try {
        d->theEngine().OpenPage(url, {});
    } catch (...) {
        ui::MsgBox(com::caughtError().description());
    }
}

std::shared_ptr<kforms::itfKestrelForms> ctlHTMLEditor::KestrelForms() const { return modForm::FormsLibraryObject(); }

void ctlHTMLEditor::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    modForm::FormsLibraryObject() = std::move(value);
    if (!modForm::FormsLibraryObject()) modForm::CreateFormsLibraryObject();
}

void ctlHTMLEditor::ReadProperties(const ui::PropertyBag &bag)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < 7; ++i) {
        try {
            d->switches[i] = modOSWinUtil::TextToBoolean(
                bag.ReadProperty(QString::fromLatin1(kSwitchNames[i]), com::Variant(true)).toString());
        } catch (...) {
        }
    }
    d->started = false;
    QApplication::restoreOverrideCursor();
}

void ctlHTMLEditor::WriteProperties(ui::PropertyBag &bag) const
{
    for (int i = 0; i < 7; ++i)
        bag.WriteProperty(QString::fromLatin1(kSwitchNames[i]), com::Variant(int16_t(d->switches[i] ? 1 : 0)));
}

// ---------------------------------------------------------------- parts

bool ctlHTMLEditor::started() const { return d->started; }
clsHTMLEditor *ctlHTMLEditor::engine() const { return &d->theEngine(); }
html::HtmlBrowser *ctlHTMLEditor::browser() const { return d->browser; }
ui::Toolbar *ctlHTMLEditor::toolBar() const { return d->toolBar; }
ui::ImageList *ctlHTMLEditor::imageList() const { return d->imageList; }
QComboBox *ctlHTMLEditor::cboParagraphFormat() const { return d->cboParagraphFormat; }
QComboBox *ctlHTMLEditor::cboFontName() const { return d->cboFontName; }
QComboBox *ctlHTMLEditor::cboFontSize() const { return d->cboFontSize; }
QComboBox *ctlHTMLEditor::cboSelectElement() const { return d->cboSelectElement; }
ctlHTMLProperties *ctlHTMLEditor::htmlProperties() const { return d->properties; }
QLabel *ctlHTMLEditor::imgSplitter() const { return d->imgSplitter; }
QWidget *ctlHTMLEditor::picSplitter() const { return d->picSplitter; }
ui::TimerControl *ctlHTMLEditor::tmRefresh() const { return d->tmRefresh; }

namespace kind {
const ui::ControlKind ctlHTMLEditor = ui::kindOf<vy::ctlHTMLEditor>("ctlHTMLEditor");
}

} // namespace vy
