// The tree control's face: its parts, the view-mode button and menu, the
// layout, the table choice, the properties and their persistence.

#include "vy_db_data_tree/db_tree/dbTree_p.h"

#include "vy_db_data_tree/VyDBTreeLayout.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/Menus.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>

namespace vy {

namespace {

// The cast keeps the bit pattern and makes the value negative. raiseTreeError adds 500 (0x1F4) to
// it, so its errors carry the code 0x800401F4.
constexpr int32_t kUserErrorBase = int32_t(0x80040000);
constexpr int32_t kPathErrorCode = 500;

// The parts as designed (twips); the layout places the list, the tree, the
// panel and the grid on every resize.
const ui::ControlDesign kParts[] = {
    {"cmdViewMode", ui::kind::CommandButton, {0, 0, 315, 345},
     {.ToolTipText = "Seleziona la modalità di visualizzazione", .TabIndex = 0, .Style = ui::vbButtonGraphical}},
    {"cboTable", ui::kind::ComboBox, {315, 0, 3990, 315},
     {.Font = {.Name = "Times New Roman", .Size = 9.75}, .TabIndex = 1, .Style = ui::vbComboDropdownList,
      .BackColor = ui::vbInfoBackground, .ForeColor = ui::RGB(0, 0, 192)}},
    {"tvColumns", ui::kind::TreeView, {0, 345, 4305, 4500},
     {.Font = {.Name = "Times New Roman", .Size = 9.75}, .TabIndex = 2}},
    {"pnlPropertySelection", ui::kind::PictureBox, {0, 4845, 4305, 675}, {.TabIndex = 3, .BorderStyle = 0}},
    {"txtDataPath", ui::kind::TextBox, {0, 0, 4725, 315},
     {.Font = {.Name = "Times New Roman", .Size = 8.25}, .ToolTipText = "Percorso dati correntemente selezionato",
      .TabIndex = 0, .Container = "pnlPropertySelection", .BackColor = ui::RGB(224, 224, 224)}},
    {"optFieldProperties", ui::kind::OptionButton, {0, 450, 2625, 225},
     {.Caption = "Proprietà Campo / Riferimento", .Font = {.Name = "Times New Roman", .Size = 8.25},
      .ToolTipText = "Visualizza le proprietà del &Campo o del Riferimento selezionato", .TabIndex = 1,
      .Container = "pnlPropertySelection"}},
    {"optTableProperties", ui::kind::OptionButton, {2730, 450, 1635, 225},
     {.Caption = "Proprietà Tabella", .Font = {.Name = "Times New Roman", .Size = 8.25},
      .ToolTipText = "Visualizza le proprietà della &tabella selezionata", .TabIndex = 2,
      .Container = "pnlPropertySelection"}},
    {"grdProperties", ui::kind::MSFlexGrid, {0, 5520, 4305, 1500},
     {.Font = {.Name = "Times New Roman", .Size = 8.25}, .TabIndex = 4}},
};

/// The three pictures of the tree and the view-mode button's, 16 x 16.
QPixmap treePicture(const char *key)
{
    // The key picks the drawing: "Reference" and "ViewMode" have their own, and any other key
    // falls through to the field picture. The transparent fill comes first because a new pixmap
    // starts with undefined content.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QString k = QLatin1String(key);
    if (k == QLatin1String("Reference")) {
        // Two linked tables.
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(255, 255, 192));
        p.drawRect(1, 1, 7, 6);
        p.drawRect(8, 9, 7, 6);
        p.drawLine(4, 7, 4, 12);
        p.drawLine(4, 12, 8, 12);
    } else if (k == QLatin1String("ViewMode")) {
        p.setPen(QColor(0, 0, 128));
        for (int y : {3, 7, 11}) {
            p.setBrush(QColor(0, 0, 192));
            p.drawRect(1, y, 2, 2);
            p.drawLine(5, y + 1, 14, y + 1);
        }
    } else {
        // A field; the key field carries a key's bit.
        p.setPen(QColor(64, 64, 64));
        p.setBrush(QColor(224, 236, 255));
        p.drawRect(2, 4, 12, 8);
        p.drawLine(5, 8, 11, 8);
        // The key field shares the whole field drawing and only adds the yellow disc in the upper
        // right corner, so a change to the field picture changes both.
        if (k == QLatin1String("FieldKey")) {
            p.setPen(QColor(160, 120, 0));
            p.setBrush(QColor(255, 208, 0));
            p.drawEllipse(9, 0, 6, 6);
        }
    }
    return pixmap;
}

// Single precision on purpose of the layout, whose inputs are floats: sizes enter layDBTreeOut in
// twips through these two and go back to pixels in place().
float twipsX(int pixels) { return float(ui::pixelsToTwipsX(pixels)); }
float twipsY(int pixels) { return float(ui::pixelsToTwipsY(pixels)); }

void place(QWidget *w, const ui::TwipsRect &r)
{
    // Each of the four numbers is converted on its own, the size apart from the position, so a
    // right or bottom edge is the sum of two converted values and not a converted edge.
    w->setGeometry(ui::twipsToPixelsX(r.left), ui::twipsToPixelsY(r.top), ui::twipsToPixelsX(r.width),
                   ui::twipsToPixelsY(r.height));
}

bool storedSwitch(const ui::PropertyBag &bag, const char *name)
{
    // A switch saved by any designer reads back from its text: 1, -1, True,
    // Vero ... (modOSWinUtil::TextToBoolean).
    return modOSWinUtil::TextToBoolean(bag.ReadProperty(QLatin1String(name), com::Variant(false)).toString());
}

} // namespace

QString dbTreeProductName() { return QStringLiteral("VyDBDataTree"); }

// Leaves by raising a ComError with the product name as its source. Callers inside a slot need a
// handler, as cboTable_Click has; callers of a property setter pass the error on to the host.
void raiseTreeError(const QString &detail)
{
    com::raiseError(kUserErrorBase + kPathErrorCode, dbTreeProductName(), detail);
}

// Stores the back pointer and builds nothing. The control's constructor body calls createParts
// afterwards, when its d already points at this object.
VyDBTree::Impl::Impl(VyDBTree *owner) : q(owner) {}

void VyDBTree::Impl::createParts()
{
    // Builds the children from the table and then fetches each by its name, so a name changed in
    // kParts has to change in the lookups below too, and in the Container entries that refer to
    // it.
    ui::buildControls(q, kParts);
    cmdViewMode = ui::control<ui::CommandButton>(q, "cmdViewMode");
    cboTable = ui::control<ui::ComboBox>(q, "cboTable");
    tvColumns = ui::control<ui::TreeView>(q, "tvColumns");
    pnlPropertySelection = ui::control<ui::PictureBox>(q, "pnlPropertySelection");
    txtDataPath = ui::control<QLineEdit>(q, "txtDataPath");
    optFieldProperties = ui::control<ui::OptionButton>(q, "optFieldProperties");
    optTableProperties = ui::control<ui::OptionButton>(q, "optTableProperties");
    grdProperties = ui::control<ui::MSFlexGrid>(q, "grdProperties");

    cmdViewMode->setPicture(std::make_shared<ui::Picture>(treePicture("ViewMode").toImage()));
    // The list is as tall as the button beside it, which is centred on it:
    // a shorter list would leave the button's edges outside the control and
    // over the tree.
    cboTable->setFixedHeight(cmdViewMode->height());
    txtDataPath->setReadOnly(true);
    // Set before the Click connections further down are made, so the initial choice cannot start
    // FillPropertyGrid while the grid still lacks its rows and columns.
    optFieldProperties->setValue(true);

    imgTree = new ui::ImageList(q);
    imgTree->setObjectName(QStringLiteral("imgTree"));
    for (const char *key : {"Reference", "FieldKey", "Field"})
        imgTree->ListImages().Add({}, QLatin1String(key), treePicture(key));
    tvColumns->setImageList(imgTree);

    // The single fixed row is the header. FillPropertyGrid cuts the grid back to this one row and
    // appends below it, so the two must agree on the count.
    grdProperties->setRows(1);
    grdProperties->setCols(2);
    grdProperties->setFixedRows(1);
    grdProperties->setFixedCols(0);

    mnuViewMode = new ui::MenuItem(QStringLiteral("mnuViewMode"), QStringLiteral("Modalità di Visualizzazione"), q);
    mnuDescription = mnuViewMode->addItem(QStringLiteral("mnuDescription"), QStringLiteral("Descrizioni"));
    mnuPresentationName =
        mnuViewMode->addItem(QStringLiteral("mnuPresentationName"), QStringLiteral("Nomi di presentazione"));
    mnuName = mnuViewMode->addItem(QStringLiteral("mnuName"), QStringLiteral("Nomi effettivi"));
    mnuViewMode->addItem(QStringLiteral("mnuBar1"), QStringLiteral("-"));
    mnuHideSystemInfo =
        mnuViewMode->addItem(QStringLiteral("mnuHideSystemInfo"), QStringLiteral("Nascondi elementi di Sistema/Inibiti"));
    mnuHidePropriertiesInfo = mnuViewMode->addItem(QStringLiteral("mnuHidePropriertiesInfo"),
                                                   QStringLiteral("Nascondi Informazioni e Poprietà"));

    // Passing q as the context object ties every connection to the control's lifetime. The lambdas
    // reach the state through this Impl, which the control owns.
    QObject::connect(cmdViewMode, &ui::CommandButton::Click, q, [this] { viewModeMenu(); });
    QObject::connect(cboTable, &ui::ComboBox::Click, q, [this] { cboTable_Click(); });
    QObject::connect(tvColumns, &ui::TreeView::NodeClick, q, [this](const ui::NodePtr &n) { tvColumns_NodeClick(n); });
    QObject::connect(tvColumns, &ui::TreeView::DblClick, q, [this] { tvColumns_DblClick(); });
    QObject::connect(optFieldProperties, &ui::OptionButton::Click, q, [this] { FillPropertyGrid(); });
    QObject::connect(optTableProperties, &ui::OptionButton::Click, q, [this] { FillPropertyGrid(); });
    // Shared by the three caption entries: stores the kind and refills the table list, since the
    // texts shown depend on it. The connections below capture this lambda by value, so it outlives
    // createParts.
    const auto caption = [this](int32_t kind) {
        infoType = kind;
        FillTableList();
    };
    QObject::connect(mnuDescription, &ui::MenuItem::Click, q, [=] { caption(itDescription); });
    QObject::connect(mnuPresentationName, &ui::MenuItem::Click, q, [=] { caption(itPresentatioName); });
    QObject::connect(mnuName, &ui::MenuItem::Click, q, [=] { caption(itInternalName); });
    // The new state is the opposite of the menu mark, not of the field, so the two have to be kept
    // in step. RefreshMenuChecks does that by setting the marks from the fields.
    QObject::connect(mnuHideSystemInfo, &ui::MenuItem::Click, q, [this] {
        hideSystemInfo = !mnuHideSystemInfo->Checked();
        FillTableList();
    });
    // Hiding the properties changes no table or node, so the list is not refilled. The tree does
    // change height, which can push the selected node out of sight; it is therefore scrolled back
    // into view and the tree gets the focus.
    QObject::connect(mnuHidePropriertiesInfo, &ui::MenuItem::Click, q, [this] {
        hidePropertiesInfo = !mnuHidePropriertiesInfo->Checked();
        RefreshMenuChecks();
        layOut();
        if (const ui::NodePtr node = tvColumns->SelectedItem()) {
            node->EnsureVisible();
            tvColumns->setFocus();
        }
    });
}

void VyDBTree::Impl::viewModeMenu() { ui::PopupMenu(q, mnuViewMode); }

// Sets every mark from the fields, which makes the three caption entries behave as one choice. An
// infoType outside the three known kinds leaves all three unchecked.
void VyDBTree::Impl::RefreshMenuChecks()
{
    mnuHideSystemInfo->setChecked(hideSystemInfo);
    mnuHidePropriertiesInfo->setChecked(hidePropertiesInfo);
    mnuDescription->setChecked(infoType == itDescription);
    mnuPresentationName->setChecked(infoType == itPresentatioName);
    mnuName->setChecked(infoType == itInternalName);
}

// Measures the parts, lets layDBTreeOut decide and applies the answer. The current tree and grid
// heights are inputs as well as results, so one pass feeds the next. The inner size is taken equal
// to the outer one: the control has no border to subtract.
void VyDBTree::Impl::layOut()
{
    DBTreeLayoutInput in;
    in.width = in.scaleWidth = twipsX(q->width());
    in.height = in.scaleHeight = twipsY(q->height());
    in.buttonWidth = twipsX(cmdViewMode->width());
    in.buttonHeight = twipsY(cmdViewMode->height());
    // Equal to the button's height, because createParts fixed it so; the button's top then comes
    // out as 0. With the designed 315 against 345 it would be (315 - 345) / 2 = -15 twips.
    in.listHeight = twipsY(cboTable->height());
    in.optionHeight = twipsY(optTableProperties->height());
    in.gridHeight = twipsY(grdProperties->height());
    in.treeHeight = twipsY(tvColumns->height());
    in.panelHeight = twipsY(pnlPropertySelection->height());
    in.pathLeft = twipsX(txtDataPath->x());
    in.propertiesHidden = hidePropertiesInfo;
    const DBTreeLayout out = layDBTreeOut(in);
    // Growing resizes the control, and the resize lays it out again.
    if (out.growWidth) return q->resize(ui::twipsToPixelsX(*out.growWidth), q->height());
    // Looked at only when the width suffices. Nothing is placed in a pass that grows the control,
    // since the sizes just measured no longer hold after the resize.
    if (out.growHeight) return q->resize(q->width(), ui::twipsToPixelsY(*out.growHeight));
    place(cmdViewMode, out.button);
    place(cboTable, out.list);
    place(tvColumns, out.tree);
    // Done ahead of the early return below, because the grid's height counts towards the minimum
    // height of the next pass even while the grid is hidden.
    grdProperties->resize(grdProperties->width(), ui::twipsToPixelsY(out.grid.height));
    pnlPropertySelection->setVisible(out.propertiesVisible);
    grdProperties->setVisible(out.propertiesVisible);
    // With the properties hidden, the panel, the path box, the option buttons and the grid's
    // position stay as they were. Showing them again needs a full pass, which
    // setHidePropertiesInfo and the menu entry both start.
    if (!out.placesPanelAndGrid) return;
    place(pnlPropertySelection, out.panel);
    txtDataPath->resize(ui::twipsToPixelsX(out.pathWidth), txtDataPath->height());
    // The option buttons keep their places; one that would pass the panel's
    // edge ends at it.
    for (QWidget *option : {static_cast<QWidget *>(optFieldProperties), static_cast<QWidget *>(optTableProperties)}) {
        // Starts from the designed width, not the current one, so that a button cut short grows
        // back when the panel widens. The numbers repeat those in kParts. Example in twips: the
        // table button at 2730 would end at 2730 + 1635 = 4365, so a panel of 4305 cuts it to
        // 1575.
        const int designed = ui::twipsToPixelsX(option == optFieldProperties ? 2625 : 1635);
        // A panel narrower than the button's left edge gives a negative difference; the outer max
        // turns it into a width of 0.
        option->resize(std::max(0, std::min(designed, pnlPropertySelection->width() - option->x())), option->height());
    }
    place(grdProperties, out.grid);
}

// Splits the grid's width, less 50 twips, in the ratio 2 to 3: at 4305 the columns get 1702 and
// 2553. The width is read from the widget, so the layout has to run first, as it does in
// showEvent.
void VyDBTree::Impl::setupGridHeader()
{
    const float w = twipsX(grdProperties->width());
    grdProperties->setTextMatrix(0, 0, QStringLiteral("PROPRIETA'"));
    grdProperties->setColWidth(0, double(ui::roundHalfEven((w - 50.0f) / 5.0f * 2.0f)));
    grdProperties->setColAlignment(0, ui::flexAlignLeftCenter);
    grdProperties->setTextMatrix(0, 1, QStringLiteral("VALORE"));
    grdProperties->setColWidth(1, double(ui::roundHalfEven((w - 50.0f) / 5.0f * 3.0f)));
    grdProperties->setColAlignment(1, ui::flexAlignLeftCenter);
}

// Rebuilds the tree for the row chosen in the list. The old nodes go first, so with no row
// selected the tree simply stays empty. Errors end here in a message box, because an exception
// must not travel out of a slot through Qt's signal code.
void VyDBTree::Impl::cboTable_Click()
{
    tvColumns->setVisible(false);
    tvColumns->Nodes().Clear();
    tvColumns->setVisible(true);
    const int index = cboTable->ListIndex();
    if (index < 0) return;
    try {
        // The row number is only good for the list itself; the item data holds the table's
        // position in the database's collection, which is what tableAt takes.
        const std::shared_ptr<clsTable> table = tableAt(cboTable->ItemData(index));
        emit q->OnClickTable(table->ObjectName());
        SelectDataPath(table->ObjectName());
        // Comes after the path is selected, so rootTable is read at its newest. If SelectDataPath
        // raises, the host has heard OnClickTable but does not get this signal.
        emit q->OnSelectTable(rootTable);
    } catch (const com::ComError &e) {
        ui::prompts().msgBox(e.description(), ui::vbOKOnly, {});
    }
}

// Looks a table up by position: an integer in the Variant asks by number, while TableIncluded
// passes a string to the same Item to ask by name. Raises "object not set" while there is no
// database.
std::shared_ptr<clsTable> VyDBTree::Impl::tableAt(int position) const
{
    if (!database) com::raiseError(com::vbErrObjectNotSet);
    return database->Tables()->Item(com::Variant(int32_t(position)));
}

// ---- the control ----------------------------------------------------------

VyDBTree::VyDBTree(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("VyDBTree"));
    // The size matches kParts, whose grid ends at 5520 + 1500 = 7020. Qt holds back the resize
    // event of a widget not yet shown, so layOut does not run here before createParts has made the
    // parts it measures.
    resize(ui::twipsToPixelsX(4305), ui::twipsToPixelsY(7020));
    d->createParts();
    // Runs with no database set yet; setDatabase calls it again once there is one.
    d->FillTableList();
}

// Defaulted here and not in the class, because the unique_ptr needs the complete Impl to delete
// it.
VyDBTree::~VyDBTree() = default;

// The include list wins over the exclude list, and either one settles the answer without asking
// the database or hideSystemInfo. Commas around both sides make whole names match: "Cliente" is
// not found in "ClienteStorico,Ordine". Names are not trimmed, so a blank after a comma becomes
// part of the name.
bool VyDBTree::TableIncluded(const QString &p_strTableName) const
{
    const QString name = QLatin1Char(',') + p_strTableName + QLatin1Char(',');
    const auto listed = [&](const QString &list) {
        return (QLatin1Char(',') + list + QLatin1Char(',')).contains(name, Qt::CaseInsensitive);
    };
    if (!d->includeTables.isEmpty()) return listed(d->includeTables);
    if (!d->excludeTables.isEmpty()) return !listed(d->excludeTables);
    if (!d->database) com::raiseError(com::vbErrObjectNotSet);
    // With both lists empty, a table the user may view is always in; one the user may not view is
    // in only while hideSystemInfo is off.
    return d->database->Tables()->Item(com::Variant(p_strTableName))->CanUserView() || !d->hideSystemInfo;
}

QString VyDBTree::ExcludeTables() const { return d->excludeTables; }

void VyDBTree::setExcludeTables(const QString &p_strNameList)
{
    // Stored for TableIncluded to read; the table list is not refilled here, unlike after a change
    // of HideSystemInfo. The same holds for IncludeTables.
    d->excludeTables = p_strNameList;
    PropertyChanged(QStringLiteral("ExcludeTables"));
}

QString VyDBTree::IncludeTables() const { return d->includeTables; }

void VyDBTree::setIncludeTables(const QString &p_strNameList)
{
    d->includeTables = p_strNameList;
    PropertyChanged(QStringLiteral("IncludeTables"));
}

QString VyDBTree::DataPath() const { return d->dataPath; }

// Hands the whole change to SelectDataPath. No handler stands here, so an error it raises reaches
// the caller instead of a message box.
void VyDBTree::setDataPath(const QString &vNewValue) { d->SelectDataPath(vNewValue); }

QString VyDBTree::TableName() const
{
    // Answers from the row selected in the list, not from rootTable. No selection gives an empty
    // string.
    const int index = d->cboTable->ListIndex();
    if (index < 0) return {};
    return d->tableAt(d->cboTable->ItemData(index))->ObjectName();
}

// Compares without regard to case and stops at the first match. A row already selected is not set
// again, and a name that is not in the list leaves the selection alone.
void VyDBTree::setTableName(const QString &vNewValue)
{
    const QString wanted = vNewValue.toUpper();
    for (int i = 0; i < d->cboTable->ListCount(); ++i) {
        if (d->tableAt(d->cboTable->ItemData(i))->ObjectName().toUpper() != wanted) continue;
        if (d->cboTable->ListIndex() != i) d->cboTable->setListIndex(i);
        return;
    }
}

std::shared_ptr<clsDatabase> VyDBTree::Database() const { return d->database; }

void VyDBTree::setDatabase(const std::shared_ptr<clsDatabase> &value)
{
    // Stored before the refill, so that lookups made through tableAt during it already see the new
    // database.
    d->database = value;
    d->FillTableList();
}

int32_t VyDBTree::InfoTypeSelection() const { return d->infoType; }

void VyDBTree::setInfoTypeSelection(int32_t value)
{
    // The value is taken without a range check; one outside the known kinds shows as a menu with
    // no caption entry marked.
    d->infoType = value;
    PropertyChanged(QStringLiteral("InfoTypeSelection"));
    d->FillTableList();
}

bool VyDBTree::HideSystemInfo() const { return d->hideSystemInfo; }

void VyDBTree::setHideSystemInfo(bool value)
{
    d->hideSystemInfo = value;
    PropertyChanged(QStringLiteral("HideSystemInfo"));
    d->FillTableList();
}

bool VyDBTree::HidePropertiesInfo() const { return d->hidePropertiesInfo; }

// Only marks and places change, so the list and the nodes, and with them the selection, are left
// untouched.
void VyDBTree::setHidePropertiesInfo(bool value)
{
    d->hidePropertiesInfo = value;
    PropertyChanged(QStringLiteral("HidePropertiesInfo"));
    d->RefreshMenuChecks();
    d->layOut();
}

bool VyDBTree::IsColumnSelected() const { return d->column != nullptr; }
// A reference can stay set while a column is selected, so the column has to be ruled out first.
// For the same reason SelectedReference returning an object does not by itself mean that a
// reference is the selected item.
bool VyDBTree::IsReferenceSelected() const { return !d->column && d->reference; }
std::shared_ptr<clsDefReference> VyDBTree::SelectedReference() const { return d->reference; }
std::shared_ptr<clsDefColumn> VyDBTree::SelectedColumn() const { return d->column; }
std::shared_ptr<clsTable> VyDBTree::SelectedFieldTable() const { return d->fieldTable; }
std::shared_ptr<clsTable> VyDBTree::SelectedRootTable() const { return d->rootTable; }

void VyDBTree::InitProperties() {}

// Writes the fields directly, with no PropertyChanged, refill or layout: the stored path is only
// remembered here, not selected. A missing InfoTypeSelection falls back to itPresentatioName, a
// missing switch to off.
void VyDBTree::ReadProperties(const ui::PropertyBag &bag)
{
    d->dataPath = bag.readString(QStringLiteral("DataPath"), {});
    d->includeTables = bag.readString(QStringLiteral("IncludeTables"), {});
    d->excludeTables = bag.readString(QStringLiteral("ExcludeTables"), {});
    d->infoType = bag.readLong(QStringLiteral("InfoTypeSelection"), itPresentatioName);
    d->hideSystemInfo = storedSwitch(bag, "HideSystemInfo");
    d->hidePropertiesInfo = storedSwitch(bag, "HidePropertiesInfo");
}

void VyDBTree::WriteProperties(ui::PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("DataPath"), com::Variant(d->dataPath));
    bag.WriteProperty(QStringLiteral("IncludeTables"), com::Variant(d->includeTables));
    bag.WriteProperty(QStringLiteral("ExcludeTables"), com::Variant(d->excludeTables));
    bag.WriteProperty(QStringLiteral("InfoTypeSelection"), com::Variant(d->infoType));
    // Switches are saved as the numbers 1 and 0; storedSwitch turns them to text and reads "1"
    // back as on. The names must stay equal to those in ReadProperties.
    bag.WriteProperty(QStringLiteral("HideSystemInfo"), com::Variant(int16_t(d->hideSystemInfo ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("HidePropertiesInfo"), com::Variant(int16_t(d->hidePropertiesInfo ? 1 : 0)));
}

void VyDBTree::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; sizes have not changed then, so there is nothing to lay out.
    if (e->spontaneous()) return;
    d->layOut();
    d->setupGridHeader();
}

void VyDBTree::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    // May resize the control again and so come back here. The repetition ends because the grown
    // size meets the minimum that asked for it.
    d->layOut();
}

} // namespace vy
