/*
 * Builds the controls of the main window, keeps them in place, and turns clicks in the section
 * tree and on the section buttons into requests to refresh the data view. A resize, a dropped
 * splitter or a bar switched on or off leads to ArrangeMainWindow, which gathers the present
 * state, has ArrangeMainLayout compute the places and applies them. Positions are kept in twips,
 * because the widgets hold whole pixels. The search control, the grid and the data panel come from
 * outside through setDataControls, and each may be null.
 */
#include "quorvik/ui/shell/MainFrame.h"

#include "quorvik/ui/shell/MainLayout.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/MainToolbar.h"
#include "quorvik/ui/shell/ShellPictures.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/TextWrap.h"
#include "ui/runtime/Twips.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// The design's measures, in twips.
constexpr double kToolbarHeight = 840;
// At 96 dpi a pixel is 15 twips, so these 480 are 32 pixels and the status bar's 390 are 26.
constexpr double kTitlesHeight = 480;
constexpr double kStatusHeight = 390;
constexpr double kTreeLeft = 90;
constexpr double kSplitterWidth = 90;      // the tree splitter's width
constexpr double kPanelSplitterHeight = 90;
constexpr double kHideButtonWidth = 255;
constexpr double kItemWidth = 3195, kItemHeight = 945;

const QColor kTitleBack(0xE0, 0xE0, 0xE0);
const QColor kDateSelBack(0xFF, 0xE0, 0xC0);
const QColor kHiddenTreeBack(0xFF, 0xFF, 0xC0);
const QColor kDragBar(0x80, 0x80, 0x80);

// The horizontal ratio serves for heights as well, so pixels are taken to be square.
double tpp() { return ui::Screen::TwipsPerPixelX(); }
double twipsOf(int pixels) { return pixels * tpp(); }

void setBackColour(QWidget *w, const QColor &colour)
{
    // Both roles are set because a button is painted with Button and a plain widget or label with
    // Window. A plain widget also needs the automatic fill to show the colour.
    QPalette p = w->palette();
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel *titleLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(9.75);
    font.setItalic(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setBackColour(label, kTitleBack);
    return label;
}

QWidget *dragBar(QWidget *parent, const QString &name)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(name);
    setBackColour(bar, kDragBar);
    // Shown only during a drag: eventFilter brings it up at the press and hides it at the release.
    bar->hide();
    return bar;
}

} // namespace

// The frame's state behind one pointer. The widgets are raw pointers because their Qt parents
// delete them; the unique_ptr members are owned here.
struct MainFrame::Controls {
    ui::Form *window = nullptr;
    QWidget *client = nullptr;
    std::unique_ptr<MainMenus> menus;
    ui::ImageList *imlTreeView = nullptr;
    ui::ImageList *imlToolbarIcons = nullptr;
    ui::Toolbar *tbToolBar = nullptr;
    QWidget *picTitles = nullptr;
    QLabel *lblTitle[2] = {};
    std::unique_ptr<ui::ControlArray<QLabel>> lblTitleArray;
    QPushButton *cmdHideTree = nullptr;
    QPushButton *cmdDateSel = nullptr;
    ui::TreeView *tvTreeView = nullptr;
    QWidget *imgSplitter = nullptr;
    QWidget *picSplitter = nullptr;
    QWidget *imgSplitterV = nullptr;
    QWidget *picSplitterV = nullptr;
    QToolButton *cmdGridSetting = nullptr;
    ui::StatusBar *sbStatusBar = nullptr;
    QWidget *shortSearch = nullptr;
    // This, shortSearch and panel stay null until setDataControls is called, so the layout tests
    // them before use.
    QWidget *grid = nullptr;
    QWidget *panel = nullptr;
    QList<QPushButton *> sectionItems;
    QCursor itemPointer;
    // The state of the tree as a text code: "3" while it is shown, "4" while it is hidden. The
    // button itself displays an arrow, so the state must be read here and not from its text.
    QString hideCaption = u"3"_s;
    QPalette hideButtonPalette;
    // Handed to every layout run and kept from one run to the next.
    MainLayoutMemory memory;
    // The splitters' places in twips (the widgets round them to pixels).
    double splitterLeft = 2880;
    double panelSplitTop = 1320;
    // True from the press on a splitter to its release; moves and releases without it are ignored.
    bool dragging = false;
    // Set while a layout is being applied, because moving the controls can bring resize events
    // that would start another one inside it.
    bool arranging = false;
    // The node whose data was last asked for by a click, or noted by NoteSelectedNodeShown.
    // NodeClick does nothing for it.
    ui::NodePtr shownNode;
    // Only the commands without a menu item; the others are kept by the menus.
    QHash<QString, std::function<void()>> commands;
};

MainFrame::MainFrame(ui::Form *window) : QObject(window), d(std::make_unique<Controls>())
{
    d->window = window;
    auto *layout = qobject_cast<QVBoxLayout *>(window->layout());
    if (!layout) {
        // A widget holds one layout at a time, so one of another kind must go before the new one
        // is made on the window. With no layout at all this deletes null, which does nothing.
        delete window->layout();
        layout = new QVBoxLayout(window);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stored placement rules, as small as the user left it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto *bar = new QMenuBar(window);
    bar->setObjectName(u"menuBar"_s);
    layout->setMenuBar(bar);
    d->menus = std::make_unique<MainMenus>(window, bar);
    d->client = new QWidget(window);
    d->client->setObjectName(u"picClient"_s);
    d->client->installEventFilter(this);
    layout->addWidget(d->client);
    // The window is watched as well as the client area: nothing but the bars is arranged while it
    // is not visible, so its Show event has to bring the first full layout.
    window->installEventFilter(this);
    QWidget *client = d->client;

    d->imlTreeView = new ui::ImageList(this);
    d->imlTreeView->setObjectName(u"imlTreeView"_s);
    FillTreeImages(*d->imlTreeView);
    d->imlToolbarIcons = new ui::ImageList(this);
    d->imlToolbarIcons->setObjectName(u"imlToolbarIcons"_s);
    FillToolbarImages(*d->imlToolbarIcons);

    d->tbToolBar = new ui::Toolbar(client);
    d->tbToolBar->setObjectName(u"tbToolBar"_s);
    d->tbToolBar->setImageList(d->imlToolbarIcons);
    FillMainToolbar(*d->tbToolBar);
    connect(d->tbToolBar, &ui::Toolbar::ButtonClick, this,
            [this](const ui::ButtonPtr &button) { ToolbarButtonClick(*this, button->Key()); });

    d->picTitles = new QWidget(client);
    d->picTitles->setObjectName(u"picTitles"_s);
    d->lblTitle[0] = titleLabel(d->picTitles, u"lblTitle"_s, u" Sezione Dati:"_s);
    d->lblTitle[1] = titleLabel(d->picTitles, u"lblTitle"_s, u" Dettagli:"_s);
    // The two titles are one control array, told apart by their index.
    d->lblTitleArray = std::make_unique<ui::ControlArray<QLabel>>(u"lblTitle"_s, d->lblTitle[0], nullptr,
                                                                  ui::ControlArrayBase::Template::AsDesigned);
    d->lblTitleArray->addDesigned(d->lblTitle[1], 1);
    d->cmdHideTree = new QPushButton(d->picTitles);
    d->cmdHideTree->setObjectName(u"cmdHideTree"_s);
    d->cmdHideTree->setToolTip(u"Nascondi / Visualizza Sezione"_s);
    d->cmdHideTree->setText(u"◀"_s);
    // Taken before the first highlight, so that applyLayout can give the button its own colours
    // back.
    d->hideButtonPalette = d->cmdHideTree->palette();
    d->cmdDateSel = new QPushButton(d->picTitles);
    d->cmdDateSel->setObjectName(u"cmdDateSel"_s);
    d->cmdDateSel->setToolTip(u"Imposta il periodo di selezione dei dati"_s);
    {
        QFont font(u"DejaVu Sans"_s);
        font.setPointSizeF(8.25);
        d->cmdDateSel->setFont(font);
    }
    setBackColour(d->cmdDateSel, kDateSelBack);
    d->cmdDateSel->hide();
    ui::moveTwips(d->lblTitle[0], 60, 30, 2055, 345);
    ui::moveTwips(d->cmdHideTree, 2160, 30, kHideButtonWidth, 345);
    ui::moveTwips(d->lblTitle[1], 2430, 30, 2055, 345);
    ui::moveTwips(d->cmdDateSel, 4860, 30, 3645, 345);

    d->tvTreeView = new ui::TreeView(client);
    d->tvTreeView->setObjectName(u"tvTreeView"_s);
    d->tvTreeView->setImageList(d->imlTreeView);
    d->tvTreeView->setToolTipText(u"Seleziona i dati da Visualizzare / Stampare o Modificare"_s);
    {
        QFont font(u"Liberation Serif"_s);
        font.setPointSizeF(11.25);
        d->tvTreeView->setFont(font);
    }
    ui::moveTwips(d->tvTreeView, kTreeLeft, 1305, 2760, 3840);
    connect(d->tvTreeView, &ui::TreeView::NodeClick, this, [this](const ui::NodePtr &node) { NodeClick(node); });
    // One click can arrive by both signals. The second finds the node already shown, and NodeClick
    // returns without another refresh.
    connect(d->tvTreeView, &ui::TreeView::Click, this, [this] { NodeClick(d->tvTreeView->SelectedItem()); });
    // Goes past the test in NodeClick, so a double click refreshes even the node that is already
    // shown.
    connect(d->tvTreeView, &ui::TreeView::DblClick, this, [this] {
        if (onRefreshDetailView) onRefreshDetailView(QString(), false);
    });

    d->imgSplitter = new QWidget(client);
    d->imgSplitter->setObjectName(u"imgSplitter"_s);
    d->imgSplitter->setCursor(Qt::SizeHorCursor);
    // The strip is a plain widget with no drag of its own; its mouse events are handled in
    // eventFilter.
    d->imgSplitter->installEventFilter(this);
    ui::moveTwips(d->imgSplitter, 2880, 1335, kSplitterWidth, 360);
    d->picSplitter = dragBar(client, u"picSplitter"_s);
    ui::moveTwips(d->picSplitter, 2940, 1695, 75, 3750);

    d->cmdGridSetting = new QToolButton(client);
    d->cmdGridSetting->setObjectName(u"cmdGridSetting"_s);
    d->cmdGridSetting->setToolTip(u"Impostazioni Griglia"_s);
    d->cmdGridSetting->setIcon(QIcon(ShellPicture(u"GridSetting"_s, 16)));
    d->cmdGridSetting->setAutoRaise(true);
    d->cmdGridSetting->hide();
    ui::moveTwips(d->cmdGridSetting, 3060, 2220, 315, 255);

    // Shown by the data view for the sections that have a data panel.
    d->imgSplitterV = new QWidget(client);
    d->imgSplitterV->setObjectName(u"imgSplitterV"_s);
    d->imgSplitterV->setCursor(Qt::SizeVerCursor);
    d->imgSplitterV->installEventFilter(this);
    d->imgSplitterV->hide();
    ui::moveTwips(d->imgSplitterV, 3120, 1320, 360, kPanelSplitterHeight);
    d->picSplitterV = dragBar(client, u"picSplitterV"_s);
    ui::moveTwips(d->picSplitterV, 3255, 1410, 4725, 75);

    d->sbStatusBar = new ui::StatusBar(client);
    d->sbStatusBar->setObjectName(u"sbStatusBar"_s);
    // This panel takes the width left over, while the next one has a fixed width.
    d->sbStatusBar->Panels().Add({}, u"Status"_s)->setAutoSize(ui::sbrSpring);
    d->sbStatusBar->Panels().Add({}, u"Semaforo"_s)->setWidth(600);

    // The point that clicks lies 4 pixels from the left and 2 from the top of the picture.
    d->itemPointer = QCursor(ShellPicture(u"SectionItem"_s, 24), 4, 2);

    // Each bar's item turns its check mark over and the bar with it.
    d->menus->setCommand(u"mnuViewToolbar"_s, [this] { setToolbarVisible(!d->menus->isChecked(u"mnuViewToolbar"_s)); });
    d->menus->setCommand(u"mnuViewStatusBar"_s,
                         [this] { setStatusBarVisible(!d->menus->isChecked(u"mnuViewStatusBar"_s)); });
}

// Defined here because unique_ptr needs the complete Controls to delete it.
MainFrame::~MainFrame() = default;

ui::Form *MainFrame::window() const { return d->window; }
ui::Toolbar *MainFrame::tbToolBar() const { return d->tbToolBar; }
ui::StatusBar *MainFrame::sbStatusBar() const { return d->sbStatusBar; }
ui::TreeView *MainFrame::tvTreeView() const { return d->tvTreeView; }
ui::ImageList *MainFrame::imlTreeView() const { return d->imlTreeView; }
ui::ImageList *MainFrame::imlToolbarIcons() const { return d->imlToolbarIcons; }
QWidget *MainFrame::picTitles() const { return d->picTitles; }
// An index other than 0 or 1 gives null and not an error.
QLabel *MainFrame::lblTitle(int index) const { return index == 0 || index == 1 ? d->lblTitle[index] : nullptr; }
QPushButton *MainFrame::cmdHideTree() const { return d->cmdHideTree; }
QString MainFrame::hideTreeCaption() const { return d->hideCaption; }
QPushButton *MainFrame::cmdDateSel() const { return d->cmdDateSel; }
QToolButton *MainFrame::cmdGridSetting() const { return d->cmdGridSetting; }
QWidget *MainFrame::imgSplitter() const { return d->imgSplitter; }
QWidget *MainFrame::picSplitter() const { return d->picSplitter; }
QWidget *MainFrame::imgSplitterV() const { return d->imgSplitterV; }
QWidget *MainFrame::picSplitterV() const { return d->picSplitterV; }
QWidget *MainFrame::dataArea() const { return d->client; }
QList<QPushButton *> MainFrame::acmdSectionItem() const { return d->sectionItems; }
MainMenus &MainFrame::menus() const { return *d->menus; }
QWidget *MainFrame::ShortSearch() const { return d->shortSearch; }
QWidget *MainFrame::dgView() const { return d->grid; }
QWidget *MainFrame::DataPanel() const { return d->panel; }

void MainFrame::setDataControls(QWidget *shortSearch, QWidget *dgView, QWidget *dataPanel)
{
    d->shortSearch = shortSearch;
    d->grid = dgView;
    d->panel = dataPanel;
    for (QWidget *w : {shortSearch, dgView, dataPanel}) {
        // Null is allowed, and a control already in the client area is left alone: a second call
        // with the same controls only renews the stacking and the layout.
        if (!w || w->parentWidget() == d->client) continue;
        // A new parent hides a widget; one not hidden on purpose stays shown.
        const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
        w->setParent(d->client);
        if (!hidden) w->show();
    }
    // The drag bars and the settings button lie over the grid.
    d->cmdGridSetting->raise();
    d->picSplitter->raise();
    d->picSplitterV->raise();
    Rearrange();
}

void MainFrame::setCommand(const QString &name, std::function<void()> command)
{
    // A name with a menu item goes to the menus and never into the table here. runCommand looks in
    // the same order, so the two must stay alike.
    if (d->menus->item(name)) d->menus->setCommand(name, std::move(command));
    else d->commands.insert(name, std::move(command));
}

bool MainFrame::runCommand(const QString &name)
{
    if (d->menus->item(name)) return d->menus->run(name);
    // An unknown name gives an empty function. The copy also keeps the command alive while it
    // runs, even if it registers another one under its own name.
    const auto command = d->commands.value(name);
    if (!command) return false;
    command();
    return true;
}

// --- layout ----------------------------------------------------------------------

double MainFrame::treeSplitterLeft() const { return d->splitterLeft; }

// Moves the strip and fits the tree to it without a full layout. At 2880 the tree becomes 2880 -
// 90 = 2790 twips wide; to the left of the tree's own edge the width stops at 0.
void MainFrame::setTreeSplitterLeft(double twips)
{
    d->splitterLeft = twips;
    const ui::TwipsRect r = ui::twipsGeometry(d->imgSplitter);
    ui::moveTwips(d->imgSplitter, twips, r.top);
    ui::moveTwips(d->tvTreeView, kTreeLeft, ui::twipsGeometry(d->tvTreeView).top, std::max(0.0, twips - kTreeLeft));
}

double MainFrame::panelSplitterTop() const { return d->panelSplitTop; }

void MainFrame::Rearrange() { ArrangeMainWindow(treeSplitterLeft(), panelSplitterTop()); }

void MainFrame::setToolbarVisible(bool visible)
{
    // The menu command reads the check mark, not the bar, to turn the state over, so the two have
    // to change together. The layout follows because the height left for the view has changed.
    d->menus->setChecked(u"mnuViewToolbar"_s, visible);
    d->tbToolBar->setVisible(visible);
    Rearrange();
}

void MainFrame::setStatusBarVisible(bool visible)
{
    d->menus->setChecked(u"mnuViewStatusBar"_s, visible);
    d->sbStatusBar->setVisible(visible);
    Rearrange();
}

void MainFrame::ArrangeMainWindow(double treePosition, double split)
{
    // Bars aligned to the window's edges follow every resize.
    const double innerWidth = twipsOf(d->client->width());
    const double innerHeight = twipsOf(d->client->height());
    // isHidden tells whether the bar itself was switched off; isVisible would also be false while
    // the window is not shown yet.
    const bool toolbar = !d->tbToolBar->isHidden();
    ui::setTwipsGeometry(d->tbToolBar, {0, 0, innerWidth, kToolbarHeight});
    ui::setTwipsGeometry(d->picTitles, {0, toolbar ? kToolbarHeight : 0, innerWidth, kTitlesHeight});
    ui::setTwipsGeometry(d->sbStatusBar, {0, innerHeight - kStatusHeight, innerWidth, kStatusHeight});
    // The bars are placed in any case, the rest only in a visible window that is not minimized.
    // The last test stops the nested call that comes when applying a layout resizes the client
    // area.
    if (!d->window->isVisible() || d->window->isMinimized() || d->arranging) return;
    d->arranging = true;
    try {
        applyLayout(treePosition, split);
    } catch (...) {
        // Cleared on this way out too; otherwise no later call would arrange anything but the
        // bars.
        d->arranging = false;
        throw;
    }
    d->arranging = false;
}

void MainFrame::applyLayout(double treePosition, double split)
{
    // The whole state is gathered before anything is moved here, so the computation does not see a
    // mix of old and new places.
    MainLayoutInput in;
    in.windowWidth = d->window->Width();
    in.innerWidth = twipsOf(d->client->width());
    in.innerHeight = twipsOf(d->client->height());
    in.toolbarHeight = kToolbarHeight;
    in.titlesHeight = kTitlesHeight;
    in.statusHeight = kStatusHeight;
    const ui::TwipsRect tree = ui::twipsGeometry(d->tvTreeView);
    in.treeLeft = tree.left;
    in.treeWidth = tree.width;
    in.splitterLeft = treeSplitterLeft();
    in.splitterWidth = kSplitterWidth;
    in.hideButtonWidth = ui::twipsGeometry(d->cmdHideTree).width;
    in.treeHidden = d->hideCaption == u"4"_s;
    in.dateSelWidth = ui::twipsGeometry(d->cmdDateSel).width;
    in.dateSelVisible = !d->cmdDateSel->isHidden();
    in.searchVisible = d->shortSearch && !d->shortSearch->isHidden();
    in.searchHeight = d->shortSearch ? ui::twipsGeometry(d->shortSearch).height : 0;
    in.panelSplitterVisible = !d->imgSplitterV->isHidden();
    in.panelSplitterHeight = kPanelSplitterHeight;
    in.twoPixels = 2 * tpp();

    const MainLayout out = ArrangeMainLayout(in, treePosition, split, d->memory);
    // A width of 0 leaves the window as it is. Setting one resizes the client area, and the
    // arranging flag holds back the layout that would follow.
    if (out.windowWidth > 0) d->window->setWidth(out.windowWidth);

    // The code, the arrow and the check mark express one state and are set together. The mark is
    // the reverse of hidden: it is on while the tree shows.
    d->hideCaption = out.treeHidden ? u"4"_s : u"3"_s;
    d->cmdHideTree->setText(out.treeHidden ? u"▶"_s : u"◀"_s);
    d->menus->setChecked(u"mnuHideSection"_s, !out.treeHidden);
    // When the layout asks for neither, the button keeps its present colours.
    if (out.buttonColour == MainLayout::ButtonColour::Highlight) {
        setBackColour(d->cmdHideTree, kHiddenTreeBack);
    } else if (out.buttonColour == MainLayout::ButtonColour::Restore) {
        d->cmdHideTree->setPalette(d->hideButtonPalette);
        // setBackColour had switched the fill on, and the palette alone would not undo that.
        d->cmdHideTree->setAutoFillBackground(false);
    }

    ui::setTwipsGeometry(d->tvTreeView, out.tree);
    d->tvTreeView->setVisible(out.treeVisible);
    ui::setTwipsGeometry(d->imgSplitter, out.splitter);
    // The place the layout settled on is kept, which can differ from the one asked for.
    d->splitterLeft = out.position;
    {
        ui::TwipsRect bar = ui::twipsGeometry(d->picSplitter);
        // Only the top is renewed, since the next press on the strip sets all four measures.
        bar.top = out.dragBarTop;
        ui::setTwipsGeometry(d->picSplitter, bar);
    }
    if (d->grid) ui::setTwipsGeometry(d->grid, out.grid);
    // Read whole and written back with a new width, so that left, top and height stay as designed.
    ui::TwipsRect title0 = ui::twipsGeometry(d->lblTitle[0]);
    title0.width = out.title0Width;
    ui::setTwipsGeometry(d->lblTitle[0], title0);
    ui::moveTwips(d->cmdHideTree, out.hideButtonLeft, ui::twipsGeometry(d->cmdHideTree).top);
    ui::TwipsRect title1 = ui::twipsGeometry(d->lblTitle[1]);
    title1.left = out.title1Left;
    title1.width = out.title1Width;
    ui::setTwipsGeometry(d->lblTitle[1], title1);
    ui::moveTwips(d->cmdDateSel, out.dateSelLeft, ui::twipsGeometry(d->cmdDateSel).top);
    // searchVisible is true only with a control present, so the pointer needs no test of its own.
    if (in.searchVisible) ui::setTwipsGeometry(d->shortSearch, out.search);
    ui::moveTwips(d->cmdGridSetting, out.gridSettingLeft, out.gridSettingTop);
    if (d->panel) {
        if (out.panelVisible) ui::setTwipsGeometry(d->panel, out.panel);
        // The layout decides this at each run, so showing or hiding the panel from elsewhere lasts
        // only until the next one.
        d->panel->setVisible(out.panelVisible);
    }
    // When the strip is not placed, the last panelSplitTop is kept for the next section that has a
    // panel.
    if (out.panelSplitterPlaced) {
        ui::setTwipsGeometry(d->imgSplitterV, out.panelSplitter);
        d->panelSplitTop = out.panelSplitter.top;
        ui::TwipsRect bar = ui::twipsGeometry(d->picSplitterV);
        bar.top = out.panelDragBarTop;
        ui::setTwipsGeometry(d->picSplitterV, bar);
    }
    // Has to come last: the buttons take their places from the tree's top and the splitter
    // position set above.
    ShowSectionItems();
}

bool MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == d->client && event->type() == QEvent::Resize)
        || (watched == d->window && (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))) {
        Rearrange();
        // False lets the event go on to its widget, which still has to handle its own resize or
        // show.
        return false;
    }
    if (watched == d->client && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on a free place of the window opens the current row.
        runCommand(u"ViewEditData"_s);
        return true;
    }
    const bool tree = watched == d->imgSplitter;
    if (!tree && watched != d->imgSplitterV) return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    // Paint, enter and other events without a mouse position pass through here.
    if (!mouse) return false;
    const ui::TwipsRect splitter = ui::twipsGeometry(tree ? d->imgSplitter : d->imgSplitterV);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (tree) {
            // The bar starts at the strip's place with half its width, 45 twips for 90, and is 20
            // twips shorter.
            ui::setTwipsGeometry(d->picSplitter, {splitter.left, splitter.top, double(int(splitter.width) / 2),
                                                  splitter.height - 20});
            d->picSplitter->show();
            d->picSplitter->raise();
        } else {
            ui::setTwipsGeometry(d->picSplitterV, {splitter.left, splitter.top, splitter.width - 20,
                                                   double(int(splitter.height) / 2)});
            d->picSplitterV->show();
            d->picSplitterV->raise();
        }
        d->dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        if (!d->dragging) return false;
        if (tree) {
            // The mouse position is relative to the strip, which stays still during the drag; only
            // the bar moves. A strip at 2880 with the mouse 20 pixels to the right gives 2880 + 20
            // * 15 = 3180 at 96 dpi.
            const double wanted = splitter.left + twipsOf(int(mouse->position().x()));
            ui::moveTwips(d->picSplitter, SplitterDragPosition(wanted, d->window->Width()),
                          ui::twipsGeometry(d->picSplitter).top);
        } else {
            const double wanted = splitter.top + twipsOf(int(mouse->position().y()));
            ui::moveTwips(d->picSplitterV, ui::twipsGeometry(d->picSplitterV).left,
                          SplitterDragPosition(wanted, d->window->Height()));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Qt sends one more release after a double click. No drag is under way by then, so it is
        // ignored.
        if (!d->dragging) return false;
        const double split = ui::twipsGeometry(d->picSplitterV).top;
        // Told before the layout runs, in whole twips, and after a drop of either strip. For the
        // tree's strip the value is where the other bar was last placed.
        if (onPanelSplitDropped) onPanelSplitDropped(std::round(split));
        ArrangeMainWindow(tree ? ui::twipsGeometry(d->picSplitter).left : treeSplitterLeft(), split);
        (tree ? d->picSplitter : d->picSplitterV)->hide();
        d->dragging = false;
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (!tree) {
            // Asks for a split of 0 in place of the kept one, with the tree left where it is.
            ArrangeMainWindow(treeSplitterLeft(), 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- the section tree ---------------------------------------------------------------

void MainFrame::NodeClick(const ui::NodePtr &node)
{
    // The selection comes first, because selectedKey and ShowSectionItems read the selected node
    // and not the one clicked.
    if (node && d->tvTreeView->SelectedItem() != node) d->tvTreeView->setSelectedItem(node);
    if (node == d->shownNode) return;
    // Set before the callback, so that another click signal arriving during the refresh finds the
    // node already shown.
    d->shownNode = node;
    if (onRefreshDetailView) onRefreshDetailView(QString(), false);
}

ui::NodePtr MainFrame::shownNode() const { return d->shownNode; }

// A command that selects a section by its key and shows it leaves the node
// clicked before as the one remembered: a click back on that node would
// find it shown and leave the list on the command's section.
void MainFrame::NoteSelectedNodeShown() { d->shownNode = d->tvTreeView->SelectedItem(); }

bool MainFrame::SelectTreeNode(const QString &key)
{
    const ui::NodePtr selected = d->tvTreeView->SelectedItem();
    // False both for a node that is already selected and, below, for an unknown key: true means
    // that the selection has changed. The refresh of the view is not asked for here.
    if (selected && selected->Key() == key) return false;
    const ui::NodePtr node = d->tvTreeView->Nodes().find(key);
    if (!node) return false;
    node->setSelected(true);
    return true;
}

QString MainFrame::selectedKey() const
{
    const ui::NodePtr node = d->tvTreeView->SelectedItem();
    // Empty without a selection and also for a group, as a group is a node without a key.
    return node ? node->Key() : QString();
}

// --- the section buttons ---------------------------------------------------------------

void MainFrame::ShowSectionItems()
{
    // A button may be the one whose click rebuilds the view: it goes after its event.
    while (!d->sectionItems.isEmpty()) {
        QPushButton *old = d->sectionItems.takeLast();
        // Hidden at once, because the deletion waits for the event loop and the old buttons would
        // lie among the new ones until then.
        old->hide();
        old->deleteLater();
    }
    // Given back in every case; only a group takes it away again at the end.
    d->cmdHideTree->setEnabled(true);
    const ui::NodePtr group = d->tvTreeView->SelectedItem();
    // Only a group, a node with an empty key, gets buttons. For any other node, or none, the old
    // ones have just been removed and that is all.
    if (!group || !group->Key().isEmpty()) return;

    const double innerWidth = twipsOf(d->client->width());
    const double innerHeight = twipsOf(d->client->height());
    const double treeTop = ui::twipsGeometry(d->tvTreeView).top;
    double left = treeSplitterLeft() + 400;
    double top = treeTop + 150;
    const auto makeButton = [this](const QString &caption) {
        auto *button = new QPushButton(caption, d->client);
        // Numbered from the list's size before the append: the first is acmdSectionItem1, which is
        // the title, and the sections follow from 2.
        button->setObjectName(u"acmdSectionItem"_s + QString::number(d->sectionItems.size() + 1));
        QFont font(u"Liberation Serif"_s);
        font.setPointSizeF(9);
        button->setFont(font);
        setBackColour(button, kTitleBack);
        button->setCursor(d->itemPointer);
        d->sectionItems.append(button);
        return button;
    };
    double titleHeight = 0;
    if (group->Children() > 0) {
        const QString caption = u"VOCI PRINCIPALI PER LA SEZIONE "_s + group->Text().toUpper() + u" :"_s;
        QPushButton *title = makeButton(caption);
        // A disabled button serves as the heading: it looks like the others but takes no click.
        title->setEnabled(false);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        // A window too narrow for the caption (a first start's) shows it
        // whole on the lines it needs, the title as tall as they are,
        // rather than its middle alone.
        const double width = innerWidth - left - 800;
        // The text has less room than the button, with a margin and a frame on each side, hence
        // the factor 2.
        const int margin = 2 * (title->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, title)
                                + title->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, title));
        title->setText(ui::wrapToWidth(caption, QFontMetrics(font), ui::twipsToPixelsX(width) - margin));
        // At least half the height of a section button, 945 / 2 = 472 in whole twips; a caption on
        // several lines makes it taller.
        titleHeight = std::max(double(int(kItemHeight) / 2), twipsOf(title->sizeHint().height()));
        ui::setTwipsGeometry(title, {left, top, width, titleHeight});
        title->show();
        top += titleHeight + 150;
    }
    for (ui::NodePtr child = group->Child(); child; child = child->Next()) {
        if (child->Text().isEmpty()) continue;
        QPushButton *button = makeButton(child->Text());
        // The tag leads from the button back to its node: the key, or the index in the tree for a
        // subgroup that has no key.
        ui::setTag(button, child->Key().isEmpty() ? QString::number(child->Index()) : child->Key());
        button->setToolTip(u"Apre la sezione <"_s + child->Text()
                           + u"> per la Visualizzazione/Modifica dei dati oppure per la Stampa..."_s);
        if (ui::hasImage(child->Image())) {
            button->setIcon(d->imlTreeView->iconFor(child->Image(), u"TreeView"_s));
            button->setIconSize(QSize(16, 16));
        }
        // A button that would reach into the lowest 300 twips starts a new column, 3195 + 400 =
        // 3595 twips to the right and just below the title. With an inner height of 9000, the top
        // must be less than 9000 - 300 - 945 = 7755.
        if (!(innerHeight - 300 > top + kItemHeight)) {
            left += kItemWidth + 400;
            top = treeTop + 150 + titleHeight + 150;
        }
        ui::setTwipsGeometry(button, {left, top, kItemWidth, kItemHeight});
        button->show();
        connect(button, &QPushButton::clicked, this, [this, button] { sectionItemClicked(button); });
        top += kItemHeight + 150;
    }
    // While a group is shown the tree cannot be hidden.
    d->cmdHideTree->setEnabled(false);
}

void MainFrame::sectionItemClicked(QPushButton *button)
{
    const QString tag = ui::Tag(button);
    bool numeric = false;
    const int index = tag.toInt(&numeric);
    // A tag that reads as a number is looked up as an index, the rest as a key, so a section's key
    // must not consist of digits alone. If no node is found the selection stays, and the refresh
    // still runs.
    if (const ui::NodePtr node = d->tvTreeView->Nodes().find(numeric ? com::Variant(index) : com::Variant(tag)))
        node->setSelected(true);
    // Asked for directly, without NodeClick's test for the node already shown.
    if (onRefreshDetailView) onRefreshDetailView(QString(), false);
}

} // namespace quorvik
