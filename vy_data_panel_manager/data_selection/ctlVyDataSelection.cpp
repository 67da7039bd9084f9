// The selection combo's frame (inner controls, stored properties, first
// initialization, layout), its binding to a data source with the key
// column, the shown item and the selected values.

#include "vy_data_panel_manager/data_selection/selection_p.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/data_reference/inputLayout.h"
#include "vy_data_panel_manager/support/controlSupport.h"

#include "forms_common/frmFieldHelp.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QStringList>

#include <cmath>

namespace vy {

namespace {

using namespace ui::kind;

// Binds a combo to a data source, keeps the selected row as a key in selectedOID and shows that
// row as text. ManageSelectionEx sets the source, its columns and the key column. A new key set
// through setSelectedOID drops the cached selectedItem and leads to ReloadSelectionItem, which
// fetches the row through SelectedItem and fills the text boxes. Subscribing, loading and layout
// wait for FirstInitialization at the first show or paint, so a source may be bound earlier. The
// entered flag chooses between the full reference text and the editable value with a details box.
constexpr int32_t kDisabledBack = 0x00E0E0E0;

// Positions and sizes are in twips. The button's caption is a Webdings character that draws a down
// arrow, so caption and font belong together. The details box starts hidden and lies over the
// right part of the text box.
const ui::ControlDesign kControls[] = {
    {"txtSelContent", TextBox, {0, 0, 3705, 330}, {.Font = {"Times New Roman", 9.75}}},
    {"cmdRefSel", vy::kind::ctlVyCommand, {3720, 0, 255, 375},
     {.Caption = "6",
      .Font = {"Webdings", 9.75, true},
      .ToolTipText = "Selezione degli elementi disponibili",
      .TabStop = false,
      .Look = 11}},
    {"txtDetails", TextBox, {1500, 15, 2205, 330},
     {.Font = {"Times New Roman", 9.75}, .Visible = false, .TabStop = false, .BackColor = kDisabledBack}},
};

// Compares whole names, trimmed and without regard to case: "id" is found in "CODE, ID" but not in
// "CODE,IDX".
bool sameItem(const QString &list, const QString &name)
{
    for (const QString &item : list.split(QLatin1Char(',')))
        if (item.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

ctlVyDataSelection::ctlVyDataSelection(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("ctlVyDataSelection"));
    resize(ui::twipsToPixelsX(4035), ui::twipsToPixelsY(405));
    // This is the class's own setFont, which keeps just the family name in fontNames;
    // FirstInitialization applies it later through ApplyFontNames.
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
    ui::buildControls(this, kControls);
    d->txtSelContent = ui::control<QLineEdit>(this, "txtSelContent");
    d->txtDetails = ui::control<QLineEdit>(this, "txtDetails");
    d->txtDetails->setReadOnly(true);
    // The details box only informs: it is read-only and takes no focus, so the keys stay with
    // txtSelContent. The button below refuses the focus too, and a click on it does not take the
    // focus from the text.
    d->txtDetails->setFocusPolicy(Qt::NoFocus);
    d->txtDetails->setProperty("overlapsByDesign", true);
    d->cmdRefSel = ui::control<ctlVyCommand>(this, "cmdRefSel");
    d->cmdRefSel->setFocusPolicy(Qt::NoFocus);
    d->tmFieldHelp = new ui::TimerControl(this);
    d->tmFieldHelp->setObjectName(QStringLiteral("tmFieldHelp"));
    d->tmFieldHelp->setInterval(150);
    // The timer starts switched off; ReloadSelectionItem also switches it off whenever it
    // finishes, together with the searching flag.
    d->tmFieldHelp->setEnabled(false);
    // Focus given to the combo lands in its text box.
    setFocusProxy(d->txtSelContent);
    // A stop of its window's Tab order that its caption's access key
    // reaches: without a policy of its own Qt passes the combo over for
    // both, though its text box takes the focus.
    setFocusPolicy(Qt::StrongFocus);
    d->connectInput();
}

ctlVyDataSelection::~ctlVyDataSelection()
{
    d->dsLinks.reset();
    if (d->helpForm) d->CloseHelp();
}

// ---- frame ----------------------------------------------------------------------------

void ctlVyDataSelection::Impl::FirstInitialization()
{
    // Set before the work, because ResizeHandling returns at once while it is false, and so that a
    // show or paint arriving meanwhile does not start a second initialization.
    initialized = true;
    try {
        // The qualified call sets only the widget's state; the class's own setEnabled would also
        // arrange the controls and report a property change.
        q->ui::UserControl::setEnabled(enabled);
        // Catches up on a source bound before the first show, for which ManageSelectionEx left out
        // both steps.
        if (ds) {
            subscribe();
            EnsureItemLoaded();
        }
        applyColors(txtSelContent, foreColor, backColor);
        ApplyFontNames();
        ResizeHandling();
        // Without a given name the context comes from the window: "frmOrders" gives "Orders_". A
        // combo that is its own window gets just "_".
        if (contextName.isEmpty()) {
            const QWidget *form = q->window() == q ? nullptr : q->window();
            QString name = form ? form->objectName() : QString();
            contextName = name.remove(QStringLiteral("frm")) + QLatin1Char('_');
        }
    } catch (const com::ComError &e) {
        // Cleared again so that the next show or paint retries. The error goes on to the caller
        // only when a source is bound; without one the failure stays silent.
        initialized = false;
        if (ds) throw com::ComError(e.number(), e.source(), QStringLiteral("[First Initialization] ") + e.description());
    }
}

// The result is what CurFontName reports.
void ctlVyDataSelection::Impl::ApplyFontNames() { curFontName = vy::ApplyFontNames(q, fontNames); }

// Works in twips, with pixel sizes converted on the way in and out. Height and width are corrected
// one at a time, each ending the pass: if both are off, the first pass sets the height, the next
// the width, and a further one arranges the controls once the size needs no correction.
void ctlVyDataSelection::Impl::ResizeHandling()
{
    if (!initialized) return;
    inputlayout::SizeIn in;
    in.width = in.scaleWidth = ui::pixelsToTwipsX(q->width());
    in.height = in.scaleHeight = ui::pixelsToTwipsY(q->height());
    in.textHeight = ui::pixelsToTwipsY(txtSelContent->height());
    in.buttonWidth = ui::pixelsToTwipsX(cmdRefSel->width());
    in.px = ui::pixelsToTwipsX(1);
    in.py = ui::pixelsToTwipsY(1);
    const auto size = inputlayout::CorrectedSize(in);
    // A corrected size comes back as a new resize, which then arranges.
    if (size.height != in.height) {
        q->resize(q->width(), int(std::lround(ui::twipsToPixelsY(size.height))));
        return;
    }
    if (size.width != in.width) {
        q->resize(int(std::lround(ui::twipsToPixelsX(size.width))), q->height());
        return;
    }
    ArrangeControls();
}

void ctlVyDataSelection::Impl::ArrangeControls()
{
    // Read-only and locked act alike here: the text can still be selected but not changed, and the
    // button goes. disableSelection removes only the button, so typing stays possible.
    const bool lockedNow = readOnly || locked;
    const bool showButton = enabled && !disableSelection && !readOnly && !locked;
    txtSelContent->setReadOnly(lockedNow);
    txtSelContent->setEnabled(enabled);
    inputlayout::ArrangeIn in;
    in.scaleWidth = ui::pixelsToTwipsX(q->width());
    in.buttonWidth = ui::pixelsToTwipsX(cmdRefSel->width());
    in.showButton = showButton;
    const auto out = inputlayout::ArrangeControls(in);
    // With no placement from the layout, positions, button visibility and colours stay as they
    // were.
    if (!out.placed) return;
    txtSelContent->setGeometry(0, 0, int(std::lround(ui::twipsToPixelsX(out.textWidth))), txtSelContent->height());
    // The button keeps within the combo, whose height follows its text box.
    if (showButton)
        cmdRefSel->setGeometry(int(std::lround(ui::twipsToPixelsX(out.buttonLeft))), 0, cmdRefSel->width(),
                               q->height());
    cmdRefSel->setVisible(showButton);
    // A disabled combo is painted grey without touching backColor, so enabling it brings the
    // chosen colour back.
    applyColors(txtSelContent, foreColor, enabled ? backColor : kDisabledBack);
}

void ctlVyDataSelection::Impl::FindDataPanelManager()
{
    // Switching the automatic binding off drops the manager, even one given by setDataPanelManger.
    // With it on, a search that finds nothing keeps the present one.
    if (!autoBoundManger) dataPanelManager = nullptr;
    else if (QWidget *found = vy::FindDataPanelManager(q)) dataPanelManager = found;
    managerLookedUp = true;
}

// ---- binding --------------------------------------------------------------------------

void ctlVyDataSelection::ManageSelection(const std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strCodeFldName,
                                         const QString &p_strDescriptionFldName, const QString &p_strSelectionFilter)
{
    // Passes no key column, which leaves the choice to chooseKeyColumn.
    ManageSelectionEx(p_objDS, p_strCodeFldName, p_strDescriptionFldName, {}, p_strSelectionFilter);
}

void ctlVyDataSelection::ManageSelectionEx(const std::shared_ptr<clsDataSource> &p_objDS,
                                           const QString &p_strCodeFldName, const QString &p_strDescriptionFldName,
                                           const QString &p_strUseOIDFldName, const QString &p_strSelectionFilter)
{
    // The cached row and the refresh handler's owner belong to the former source, so both go
    // before ds is replaced.
    d->selectedItem.reset();
    d->dsLinks.reset();
    d->ds = p_objDS;
    d->loaded = false;
    d->sendingTabKey = false;
    d->selectionFilter = p_strSelectionFilter;
    // Sets the key to null, so the reload it causes can empty the boxes but reads no row from the
    // new source.
    ClearSelection();
    if (!d->ds) {
        d->fldCode.clear();
        d->fldDescription.clear();
        d->fldDefault.clear();
        d->fldFirstDescription.clear();
        d->useOIDField.clear();
        return;
    }
    d->fldCode = p_strCodeFldName;
    d->fldDescription = p_strDescriptionFldName;
    // The description may list several columns, of which the first serves as the single one. With
    // the code blank and "NAME,CITY" as description, fldFirstDescription and fldDefault are both
    // NAME; with the code ID, fldDefault is ID.
    if (!d->fldDescription.isEmpty()) {
        d->fldFirstDescription = d->fldDescription.section(QLatin1Char(','), 0, 0);
        d->fldDefault = rightTrimmed(d->fldCode).isEmpty() ? d->fldFirstDescription : d->fldCode;
    } else {
        d->fldDefault = d->fldCode;
        d->fldFirstDescription.clear();
    }
    // Must follow the choice of fldDefault, which is the fallback for the key column.
    d->chooseKeyColumn(p_strUseOIDFldName);
    // Before the first show both steps are left to FirstInitialization.
    if (d->initialized) {
        d->subscribe();
        d->EnsureItemLoaded();
    }
    if (d->entered) SetFocusReference();
}

void ctlVyDataSelection::Impl::chooseKeyColumn(const QString &given)
{
    // A key column named by the caller is taken as given, without checking that the source has it.
    if (!given.isEmpty()) {
        useOIDField = given;
        return;
    }
    useOIDField = ds->Table()->OIDColumnName(false);
    // A closed source has no recordset to ask, so its settings decide. If it excludes the system
    // fields and selects "CODE,NAME", an OID column named ID is absent and fldDefault becomes the
    // key. An open source is asked for the column directly.
    if (ds->DataClosed()) {
        if (ds->ExcludeAllSysField() && !sameItem(ds->SelFields(), useOIDField)) useOIDField = fldDefault;
    } else if (!ds->ColExistRecordset(useOIDField)) {
        useOIDField = fldDefault;
    }
}

void ctlVyDataSelection::Impl::subscribe()
{
    // Each subscription gets an owner object of its own, kept in dsLinks. The handler holds the
    // combo through a QPointer and returns if it is gone.
    auto links = std::make_shared<int>(0);
    QPointer<ctlVyDataSelection> self(q);
    ds->Events()->OnRefreshRecordset.connect(links, [self](clsDataSource &source) {
        if (!self) return;
        try {
            Impl &d = *self->d;
            // A refresh can bring a recordset without the OID column. Only a key column that is
            // still the table's OID is replaced by fldDefault; another one is left alone.
            if (d.useOIDField == source.Table()->OIDColumnName(false) && !source.ColExistRecordset(d.useOIDField))
                d.useOIDField = d.fldDefault;
        } catch (const com::ComError &) {
            // The key column stays as it was.
        }
    });
    dsLinks = links;
}

void ctlVyDataSelection::Impl::EnsureItemLoaded()
{
    if (!ds || loaded) return;
    // Set before the reload, so one binding loads its item here once, even if the reload meets an
    // error. ManageSelectionEx clears the flag for the next binding.
    loaded = true;
    sendingTabKey = false;
    ReloadSelectionItem();
}

std::shared_ptr<clsDataSource> ctlVyDataSelection::DataSource() const { return d->ds; }
QString ctlVyDataSelection::FldCode() const { return d->fldCode; }
QString ctlVyDataSelection::FldDescription() const { return d->fldDescription; }
QString ctlVyDataSelection::FldDefault() const { return d->fldDefault; }
QString ctlVyDataSelection::FldFirstDescription() const { return d->fldFirstDescription; }
QString ctlVyDataSelection::Text() const { return d->txtSelContent->text(); }

// ---- the shown item -------------------------------------------------------------------

void ctlVyDataSelection::Impl::setShownText(const QString &text)
{
    // Has to precede setText, because QLineEdit signals the change from within that call.
    textTag = text;   // a text the combo sets is no typing
    txtSelContent->setText(text);
}

void ctlVyDataSelection::Impl::ReloadSelectionItem()
{
    // Without fields there is nothing to show, and the call ends with text, timer and search flag
    // untouched.
    if (!hasFields()) return;
    const auto finish = [this] {
        tmFieldHelp->setEnabled(false);
        searching = false;
    };
    // No key means no query: the boxes are emptied and the pointer stays as it is.
    if (::modOSWinUtil::IsNullOrEmpty(selectedOID)) {
        setShownText({});
        txtSelContent->setToolTip({});
        txtDetails->hide();
        finish();
        return;
    }
    ui::setMousePointer(q, ui::vbHourglass);
    try {
        auto item = q->SelectedItem();
        // A key that no row has any longer shows the same as no selection, but selectedOID keeps
        // its value.
        if (!item || item->DataEmpty()) {
            setShownText({});
            txtSelContent->setToolTip({});
            // Away from the focus, or when the text cannot be edited, the box shows code and
            // description together, with the same text as tooltip since it may not fit.
            txtDetails->hide();
        } else if (!entered || locked || !enabled || readOnly) {
            const QString text = modForm::GetRowReferenceText(*item, fldCode, fldDescription);
            setShownText(text);
            txtSelContent->setToolTip(text);
            txtDetails->hide();
        } else {
            // While editing, the box holds only the default column's value, and the details box
            // shows the rest of the reference text. If that text is "A12 | Rossi" and the value
            // "A12", the details are "Rossi".
            const QString shown = item->FormattedColValue(com::Variant(fldDefault));
            setShownText(shown);
            QString details = modForm::GetRowReferenceText(*item, fldCode, fldDescription);
            if (!shown.isEmpty()) {
                if (details.contains(QStringLiteral(" | "))) details.remove(shown + QStringLiteral(" | "));
                else details.remove(shown);
            }
            // A separator left over on its own counts as no details.
            if (details.trimmed() == QStringLiteral("|")) details.clear();
            if (details.trimmed().isEmpty()) {
                txtSelContent->setToolTip({});
                txtDetails->setToolTip({});
                txtDetails->hide();
            } else {
                const QRect box = txtSelContent->geometry();
                // The details cover the right three fifths of the text box. For a box 200 pixels
                // wide at 0 the width is 120 and the left edge 80: QRect's right() is 199, hence
                // the 1 added back.
                const int width = int(std::lround(box.width() * 3.0 / 5.0));
                txtDetails->setGeometry(box.right() + 1 - width, box.top() + 1, width, box.height());
                txtDetails->setText(details);
                txtDetails->setToolTip(details);
                txtSelContent->setToolTip(shown);
                txtDetails->show();
                // Raised because both boxes are siblings and the details must lie on top of the
                // text box.
                txtDetails->raise();
            }
        }
    } catch (const com::ComError &e) {
        // A failed load does not leave this method as a ComError. The message appears only while
        // the connection stands, so a lost connection adds no box here.
        modGlobal::SaveError(e);
        const auto cn = ds ? ds->Connection() : nullptr;
        if (cn && cn->Connected()) ui::MsgBox(QStringLiteral("ReloadSelectionItem: ") + e.description(), ui::vbOKOnly);
        modGlobal::ClearError();
    }
    // Placed after the catch, so that the hourglass also goes after a caught error.
    ui::setMousePointer(q, ui::vbDefault);
    // With the whole text selected, the first typed character replaces it.
    if (entered) txtSelContent->selectAll();
    finish();
}

// ---- the selection --------------------------------------------------------------------

bool ctlVyDataSelection::ValidSelection() const { return !modGlobal::IsBlankValue(d->selectedOID); }
com::Variant ctlVyDataSelection::SelectedOID() const { return d->selectedOID; }

void ctlVyDataSelection::setSelectedOID(const com::Variant &value)
{
    // An empty variant is stored as null, so both ways of passing no value end in the same state.
    d->selectedOID = value.isEmpty() ? com::Variant::null() : value;
    // Dropped so that the reload looks for the row of the new key. A ComError from that reload is
    // shown, not passed on to the caller.
    d->selectedItem.reset();
    try {
        d->ReloadSelectionItem();
    } catch (const com::ComError &e) {
        showControlError({}, e);
    }
}

void ctlVyDataSelection::ClearSelection()
{
    setSelectedOID(com::Variant::null());
    d->sendingTabKey = false;
}

std::shared_ptr<clsDataSource> ctlVyDataSelection::Impl::clonedRows()
{
    // The property setters narrow the WHERE of this clone, which leaves the bound source's own
    // selection alone. It runs synchronously because its rows are read straight after.
    auto rows = ds->Clone(true);
    rows->setQueryModeAsync(false);
    return rows;
}

namespace {

QString equalTo(clsDataSource &rows, const QString &field, const com::Variant &value)
{
    return rows.ColQueryString(com::Variant(field), true, value, omcMatchEqual, com::Variant::missing(),
                               QStringLiteral("%"), false);
}

} // namespace

com::Variant ctlVyDataSelection::Impl::selectedValue(const QString &field)
{
    // Needs a row loaded by an earlier reload: without selectedItem it returns an empty variant
    // and starts no query. SelectedItem then checks that the cached row still fits the key.
    if (field.isEmpty() || !selectedItem) return {};
    const auto item = q->SelectedItem();
    // A selected key that no row has any longer gives no value.
    if (!item || item->DataEmpty()) return {};
    return item->ColValue(com::Variant(field));
}

com::Variant ctlVyDataSelection::SelectedCode()
{
    return d->selectedValue(d->fldCode);
}
com::Variant ctlVyDataSelection::SelectedDescription()
{
    // A value can come from one column only, so the first of the description columns stands for
    // them all.
    return d->selectedValue(d->fldFirstDescription);
}
com::Variant ctlVyDataSelection::SelectedDefault()
{
    return d->selectedValue(d->fldDefault);
}

// The setters turn a column value into a key: a clone is narrowed to the rows with that value and
// the key column of the row it stands on is selected. If no row matches, the present selection
// stays. The call does nothing without a source or when the column is not set.
#define VY_SELECTION_SETTER(Name, field)                                                                              \
    void ctlVyDataSelection::set##Name(const com::Variant &value)                                                     \
    {                                                                                                                 \
        if (d->field.isEmpty() || !d->ds) return;                                                                     \
        auto rows = d->clonedRows();                                                                                  \
        rows->SelWhereAnd(equalTo(*rows, d->field, value));                                                           \
        if (!rows->DataEmpty()) setSelectedOID(rows->ColValue(com::Variant(d->useOIDField)));                         \
    }
VY_SELECTION_SETTER(SelectedCode, fldCode)
VY_SELECTION_SETTER(SelectedDescription, fldFirstDescription)
VY_SELECTION_SETTER(SelectedDefault, fldDefault)
#undef VY_SELECTION_SETTER

std::shared_ptr<clsDataSource> ctlVyDataSelection::SelectedItem()
{
    // The flag is passed by reference and so needs a variable; SelectedItemInternal only reads it.
    bool complete = false;
    return SelectedItemInternal(complete);
}

std::shared_ptr<clsDataSource> ctlVyDataSelection::SelectedItemComplete()
{
    // Asks for a new query each time. The result replaces selectedItem, so later SelectedItem
    // calls can reuse the complete row.
    bool complete = true;
    return SelectedItemInternal(complete);
}

std::shared_ptr<clsDataSource> ctlVyDataSelection::SelectedItemInternal(bool &p_blnComplete)
{
    if (!d->ds) return nullptr;
    if (!p_blnComplete && d->selectedItem) {
        // The cached item is kept while it is open and stands on the row of the selected key. An
        // item on no valid row is kept as well, which saves repeating the query for a key that was
        // not found. One that was closed or moved to another row is fetched again.
        auto &item = *d->selectedItem;
        if (item.DataClosed()
            || (!item.RowInvalid() && !modGlobal::IsSameOID(item.ColValue(com::Variant(d->useOIDField)), d->selectedOID)))
            d->selectedItem.reset();
        else
            return d->selectedItem;
    }
    std::shared_ptr<clsDataSource> item;
    if (p_blnComplete) {
        item = d->ds->GetDataSource({}, oqoComplete, false, d->selectionFilter, {}, {}, 0, {}, vybDefault, vybDefault,
                                    {}, true);
    } else {
        // Selects only what the combo shows plus the key: code CODE, description "NAME,CITY" and
        // key ID give "CODE,NAME,CITY,ID". The key is added only if it is not listed yet, and a
        // description that starts with a comma gets no second one.
        QString fields = d->fldCode;
        if (!d->fldDescription.isEmpty()) {
            if (!fields.isEmpty() && !d->fldDescription.startsWith(QLatin1Char(','))) fields += QLatin1Char(',');
            fields += d->fldDescription;
        }
        if (!sameItem(fields, d->useOIDField)) fields += QLatin1Char(',') + d->useOIDField;
        item = d->ds->GetDataSource({}, oqoSimple, false, d->selectionFilter, {}, {}, 0, fields, vybDefault, vybTrue,
                                    {}, true);
    }
    d->selectedItem = item;
    // Set before FindRow, which needs the rows at once.
    item->setQueryModeAsync(false);
    const auto column = d->ds->Table()->ColField(d->useOIDField);
    // The key column's type in the database decides how the key is compared; a column the table
    // does not know is handled like text.
    const bool numeric = column && column->NumericFieldTypeDB();
    item->FindRow(item->ColQueryString(com::Variant(d->useOIDField), true, d->selectedOID,
                                       numeric ? omcMatchEqual : omcStrMatchInitial, com::Variant::missing(),
                                       QStringLiteral("%"), false),
                  true, false);
    // The item is returned whether or not the key was found, so callers test it for data; null
    // comes back only without a source.
    return item;
}

void ctlVyDataSelection::SetFocusSelection()
{
    // Does nothing while the text box is hidden or disabled, which includes the time before its
    // window is shown.
    if (d->txtSelContent->isVisible() && d->txtSelContent->isEnabled()) d->txtSelContent->setFocus(Qt::OtherFocusReason);
}
void ctlVyDataSelection::SetFocusReference() { SetFocusSelection(); }

// ---- properties -----------------------------------------------------------------------

bool ctlVyDataSelection::Enabled() const { return isEnabled(); }
void ctlVyDataSelection::setEnabled(bool value)
{
    // Kept apart from the widget's own state, which is also false when a parent is disabled:
    // Enabled() reports the widget, while the layout uses this member.
    d->enabled = value;
    ui::UserControl::setEnabled(value);
    d->ResizeHandling();
    PropertyChanged(QStringLiteral("Enabled"));
}

// These flags decide the button and the read-only state, so each setter arranges the controls
// again; before the first initialization that has no effect, and FirstInitialization then uses the
// stored values.
#define VY_SELECTION_FLAG(Name, member)                                                                               \
    bool ctlVyDataSelection::Name() const { return d->member; }                                                       \
    void ctlVyDataSelection::set##Name(bool value)                                                                    \
    {                                                                                                                 \
        d->member = value;                                                                                            \
        d->ResizeHandling();                                                                                          \
        PropertyChanged(QStringLiteral(#Name));                                                                       \
    }
VY_SELECTION_FLAG(DisableSelection, disableSelection)
VY_SELECTION_FLAG(ReadOnly, readOnly)
VY_SELECTION_FLAG(Locked, locked)
#undef VY_SELECTION_FLAG

bool ctlVyDataSelection::AutoBoundManger() const { return d->autoBoundManger; }
void ctlVyDataSelection::setAutoBoundManger(bool value)
{
    d->autoBoundManger = value;
    PropertyChanged(QStringLiteral("AutoBoundManger"));
    // Looks the manager up at once, or drops it when the value is false.
    d->FindDataPanelManager();
}
QWidget *ctlVyDataSelection::DataPanelManger() const { return d->dataPanelManager; }
void ctlVyDataSelection::setDataPanelManger(QWidget *manager)
{
    d->dataPanelManager = manager;
    // A given manager counts as looked up; passing null marks the lookup as not done.
    d->managerLookedUp = manager != nullptr;
}
int32_t ctlVyDataSelection::ForeColor() const { return d->foreColor; }
void ctlVyDataSelection::setForeColor(int32_t value)
{
    d->foreColor = value;
    PropertyChanged(QStringLiteral("ForeColor"));
    applyColors(d->txtSelContent, d->foreColor, d->backColor);
}
int32_t ctlVyDataSelection::BackColor() const { return d->backColor; }
void ctlVyDataSelection::setBackColor(int32_t value)
{
    d->backColor = value;
    PropertyChanged(QStringLiteral("BackColor"));
    applyColors(d->txtSelContent, d->foreColor, d->backColor);
}
QString ctlVyDataSelection::FontNames() const { return d->fontNames; }
void ctlVyDataSelection::setFontNames(const QString &value)
{
    d->fontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
}
QString ctlVyDataSelection::CurFontName() const { return d->curFontName; }
float ctlVyDataSelection::FontSizeSpin() const { return d->fontSizeSpin; }
void ctlVyDataSelection::setFontSizeSpin(float value)
{
    d->fontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
}
// Only the family goes in and out: setFont drops size and weight, and Font returns the text box's
// family with default settings.
QFont ctlVyDataSelection::Font() const { return QFont(d->txtSelContent->font().family()); }
void ctlVyDataSelection::setFont(const QFont &font) { setFontNames(font.family()); }
// The forms object is shared through the module's functions; the combo keeps none of its own.
std::shared_ptr<kforms::itfKestrelForms> ctlVyDataSelection::KestrelForms() const { return vy::KestrelForms(); }
void ctlVyDataSelection::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    vy::setKestrelForms(std::move(value));
}
QLineEdit *ctlVyDataSelection::txtSelContent() const { return d->txtSelContent; }
QLineEdit *ctlVyDataSelection::txtDetails() const { return d->txtDetails; }
ctlVyCommand *ctlVyDataSelection::cmdRefSel() const { return d->cmdRefSel; }
ui::TimerControl *ctlVyDataSelection::tmFieldHelp() const { return d->tmFieldHelp; }
// winId makes Qt create a native window for the combo if it has none yet.
qintptr ctlVyDataSelection::hwnd() const { return qintptr(winId()); }
bool ctlVyDataSelection::DroppedDown() const { return d->helpActivated; }
bool ctlVyDataSelection::Searching() const { return d->searching; }
bool ctlVyDataSelection::Validating() const { return d->validating; }
bool ctlVyDataSelection::SendingTabKey() const { return d->sendingTabKey; }
void ctlVyDataSelection::setSendingTabKey(bool value) { d->sendingTabKey = value; }

// ---- stored properties ----------------------------------------------------------------

void ctlVyDataSelection::ReadProperties(const ui::PropertyBag &bag) { d->readFrame(bag, false); }

void ctlVyDataSelection::WriteProperties(ui::PropertyBag &bag) const
{
    // A ComError is shown to the user and goes no further, so the caller is not told that storing
    // failed.
    try {
        d->writeFrame(bag, false);
    } catch (const com::ComError &e) {
        showControlError(QStringLiteral("WriteProperties"), e);
    }
}

// ---- widget events --------------------------------------------------------------------

void ctlVyDataSelection::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    // Runs the initialization once; after a failure the flag is false again and the next show or
    // paint makes another attempt.
    if (d->initialized) return;
    try {
        d->FirstInitialization();
    } catch (const com::ComError &err) {
        showControlError(QStringLiteral("Show"), err);
    }
}

void ctlVyDataSelection::paintEvent(QPaintEvent *e)
{
    ui::UserControl::paintEvent(e);
    // Covers the case where the show did not complete the initialization.
    if (d->initialized) return;
    try {
        d->FirstInitialization();
    } catch (const com::ComError &err) {
        showControlError(QStringLiteral("Paint"), err);
    }
}

void ctlVyDataSelection::hideEvent(QHideEvent *e)
{
    ui::UserControl::hideEvent(e);
    // A hidden combo no longer counts as entered, so the next reload shows the full reference text
    // instead of the editing view.
    d->entered = false;
}

void ctlVyDataSelection::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    try {
        // Also reached through the resizes that ResizeHandling itself makes; before the
        // initialization it returns at once.
        d->ResizeHandling();
    } catch (const com::ComError &err) {
        showControlError(QStringLiteral("Resize"), err);
    }
}

} // namespace vy
