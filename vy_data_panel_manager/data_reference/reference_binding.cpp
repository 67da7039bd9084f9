// The reference box's binding to a container's reference, the shown item
// (what the text box and the grey details show, and when), the selected
// values and the container's events the box follows.

#include "vy_data_panel_manager/data_reference/reference_p.h"

#include "forms_common/modForm_reference.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace vy {

namespace {


// The mouse pointer of the control is the hourglass while it lives.
class BusyPointer {
public:
    explicit BusyPointer(QWidget *w) : m_w(w) { ui::setMousePointer(w, ui::vbHourglass); }
    ~BusyPointer()
    {
        if (m_w) ui::setMousePointer(m_w, ui::vbDefault);
    }

private:
    QPointer<QWidget> m_w;
};

} // namespace

// ---- binding --------------------------------------------------------------------------

void ctlVyDataReference::ManageReference(const std::shared_ptr<clsDataSource> &p_objContainerDS,
                                         const com::Variant &p_vntRefItem)
{
    ClearSelection();
    d->selectedItem.reset();
    d->containerLinks.reset();
    d->ds = p_objContainerDS;
    d->loaded = false;
    d->sendingTabKey = false;
    if (!d->ds) {
        d->reference.reset();
        return;
    }
    d->reference = d->ds->ColReference(p_vntRefItem);
    d->PrepareBinding();
    if (!d->ds->DataClosed() || d->entered || d->selectionOnly) d->EnsureItemLoaded();
    d->subscribe();
    if (d->entered) SetFocusReference();
}

bool ctlVyDataReference::Impl::PrepareBinding()
{
    if (!ds) return false;
    FirstInitialization();
    return true;
}

void ctlVyDataReference::Impl::EnsureItemLoaded()
{
    if (!ds || loaded) return;
    loaded = true;
    sendingTabKey = false;
    ReloadReferenceItem(nullptr, false);
}

void ctlVyDataReference::Impl::subscribe()
{
    auto links = std::make_shared<int>(0);
    QPointer<ctlVyDataReference> self(q);
    auto *events = ds->Events().get();
    // Errors of the handlers are saved for the caller of the change, never shown.
    const auto guarded = [self](auto &&run) {
        if (!self || self->d->updating || !self->d->reference) return;
        try {
            run(*self->d);
        } catch (const com::ComError &e) {
            modGlobal::SaveError(e);
        }
    };
    events->OnMove.connect(links, [guarded](clsDataSource &) {
        guarded([](Impl &d) {
            if (d.loaded) d.ReloadReferenceItem(nullptr, false);
            else d.EnsureItemLoaded();
        });
    });
    events->OnBeforeUpdateReferenceComplete.connect(
        links, [guarded](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            guarded([&](Impl &d) { d.OnBeforeUpdateReferenceComplete(referenced, name); });
        });
    events->OnUpdateReferenceComplete.connect(
        links, [guarded](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            guarded([&](Impl &d) { d.OnUpdateReferenceComplete(referenced, name); });
        });
    containerLinks = links;
}

void ctlVyDataReference::Impl::OnBeforeUpdateReferenceComplete(std::shared_ptr<clsDataSource> &referenced,
                                                               const QString &name)
{
    if (name.compare(reference->Name(), Qt::CaseInsensitive) != 0) return;
    const com::Variant oid = ds->ColReferenceOID(com::Variant(reference->Name()), false);
    if (!modGlobal::IsSameOID(oid, selectedOID)) {
        if (selectedItem
            && (selectedItem->RowInvalid() || !modGlobal::IsSameOID(selectedItem->RowOIDByReference(reference), oid)))
            selectedItem.reset();
        selectedOID = oid;
    }
    ReloadReferenceItem(referenced, true);
}

void ctlVyDataReference::Impl::OnUpdateReferenceComplete(std::shared_ptr<clsDataSource> &referenced,
                                                         const QString &name)
{
    if (name.compare(reference->Name(), Qt::CaseInsensitive) != 0) return;
    ReloadReferenceItem(referenced, false);
    CloseHelp();
}

QString ctlVyDataReference::ReferenceName() const { return d->reference ? d->reference->Name() : QString(); }
void ctlVyDataReference::setReferenceName(const QString &name)
{
    if (!d->ds) throw com::ComError(91, QStringLiteral("ctlVyDataReference"), QStringLiteral("Object variable not set"));
    d->reference = d->ds->ColReference(com::Variant(name));
}

std::shared_ptr<clsDataSource> ctlVyDataReference::DataSource() const { return d->ds; }
std::shared_ptr<clsDefReference> ctlVyDataReference::Reference() const { return d->reference; }

Kestrel_OptionBoolean ctlVyDataReference::UseReferenceHelpGrid() const { return d->useHelpGrid; }
void ctlVyDataReference::setUseReferenceHelpGrid(Kestrel_OptionBoolean value)
{
    d->useHelpGrid = value;
    PropertyChanged(QStringLiteral("UseReferenceHelpGrid"));
}
bool ctlVyDataReference::IgnoreMultipleDescriptionCols() const { return d->ignoreMultiple; }
void ctlVyDataReference::setIgnoreMultipleDescriptionCols(bool value) { d->ignoreMultiple = value; }

namespace {

const clsDefReference &bound(const std::shared_ptr<clsDefReference> &reference)
{
    if (!reference) throw com::ComError(91, QStringLiteral("ctlVyDataReference"), QStringLiteral("Object variable not set"));
    return *reference;
}

} // namespace

QString ctlVyDataReference::FldCode() const { return bound(d->reference).CodeColumnName(); }
QString ctlVyDataReference::FldDescription() const { return bound(d->reference).DescriptionColumnName(); }
QString ctlVyDataReference::FldDefault() const { return bound(d->reference).DefaultColumnName(); }
QString ctlVyDataReference::Text() const { return d->txtRefContent->text(); }

// ---- the shown item -------------------------------------------------------------------

void ctlVyDataReference::Impl::ReloadReferenceItem(const std::shared_ptr<clsDataSource> &handed, bool clear)
{
    if (!handed && (reloading || validating)) return;
    changed = false;
    if (!reference || !ds) return;
    if (connectionQuerying(ds)) {
        // Shown again at the next validation or change of focus.
        changed = true;
        return;
    }
    if (!selectionOnly && ds->RowInvalid()) return;
    reloading = true;
    BusyPointer busy(q);
    try {
        if (handed) {
            selectedItem = handed;
        } else if (selectedItem) {
            if (selectedItem->DataClosed()) {
                selectedItem.reset();
            } else if (!selectedItem->RowInvalid()
                       && !modGlobal::IsSameOID(selectedItem->RowOIDByReference(reference, false),
                                                ds->ColReferenceOID(com::Variant(reference->Name()), false))) {
                selectedItem.reset();
            }
        }
        if (!selectedItem) {
            QString fields;
            const auto add = [&fields](const QString &name) {
                if (name.isEmpty()) return;
                if (!fields.isEmpty()) fields += QLatin1Char(',');
                fields += name;
            };
            add(reference->CodeColumnName());
            if (!reference->DescriptionMultipleColumnNames().isEmpty() && !ignoreMultiple)
                add(reference->DescriptionMultipleColumnNames());
            else
                add(reference->DescriptionColumnName());
            const QString custom = reference->CustomReferencedOIDName();
            if (!custom.isEmpty()
                && !(QLatin1Char(',') + fields + QLatin1Char(',')).contains(QLatin1Char(',') + custom + QLatin1Char(',')))
                add(custom);
            fields = reference->ReferencedTable()->AdjustFieldsAliasForSelection(fields, false);
            if (selectionOnly) {
                selectedItem = ds->GetReferenceSelection(reference->Name(), {}, vybDefault, fields, 0, oqoSimple);
                if (::modOSWinUtil::IsNullOrEmpty(selectedOID)) {
                    txtRefContent->clear();
                    txtDetails->hide();
                    reloading = false;
                    return;
                }
                selectedItem->FindRowOID(selectedOID, true);
            } else {
                selectedItem = ds->GetReference(reference->Name(), {}, com::Variant::missing(), vybDefault, fields,
                                                oqoSimple);
            }
            selectedOID = selectedItem->DataEmpty() ? com::Variant::null() : selectedItem->RowOID(false);
        }
        if (clear) {
            txtRefContent->clear();
            txtRefContent->setToolTip({});
            txtDetails->hide();
        } else {
            showItem();
        }
        if (entered) txtRefContent->selectAll();
        tmFieldHelp->setEnabled(false);
        searching = false;
        reloading = false;
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
        reloading = false;
        throw;
    }
}

bool ctlVyDataReference::Impl::displayMode() const
{
    return reference->ReferencedOwner() || !entered || isLocked() || !enabled || readOnly;
}

QString ctlVyDataReference::Impl::referenceText() const
{
    return modForm::GetReferenceText(*selectedItem, *reference, ignoreMultiple, DescriptionOnly());
}

QString ctlVyDataReference::Impl::searchText() const
{
    const QString column = ignoreMultiple && !reference->DescriptionColumnName().isEmpty()
                               ? reference->DescriptionColumnName()
                               : reference->SearchColumnName();
    return rightTrimmed(selectedItem->FormattedColValue(com::Variant(column)));
}

void ctlVyDataReference::Impl::showItem()
{
    selectedItem->setQueryModeAsync(false);
    if (selectedItem->DataEmpty()) {
        txtRefContent->clear();
        txtRefContent->setToolTip({});
        txtDetails->hide();
    } else if (displayMode()) {
        const QString text = referenceText();
        txtRefContent->setText(text);
        txtRefContent->setToolTip(text);
        txtDetails->hide();
    } else {
        const QString shown = searchText();
        txtRefContent->setText(shown);
        QString details = referenceText();
        if (!shown.isEmpty()) {
            if (details.contains(QStringLiteral(" | "))) details.remove(shown + QStringLiteral(" | "));
            else details.remove(shown);
        }
        if (details.trimmed() == QStringLiteral("|")) details.clear();
        txtDetails->setText(details);
        if (!rightTrimmed(details).isEmpty()) {
            const QRect box = txtRefContent->geometry();
            const int width = int(std::lround(box.width() * 3.0 / 5.0));
            txtDetails->setGeometry(box.right() + 1 - width, box.top() + 1, width, box.height());
            txtDetails->setToolTip(details);
            txtRefContent->setToolTip(shown);
            txtDetails->show();
            txtDetails->raise();
        } else {
            txtDetails->setToolTip({});
            txtRefContent->setToolTip({});
        }
    }
    changed = false;
}

// ---- the selection --------------------------------------------------------------------

std::shared_ptr<clsDataSource> ctlVyDataReference::SelectedItem() const { return d->selectedItem; }

bool ctlVyDataReference::ValidSelection() const { return !modGlobal::IsBlankValue(d->selectedOID); }

com::Variant ctlVyDataReference::SelectedOID()
{
    if (!d->ds || d->selectionOnly || !d->reference) return d->selectedOID;
    if (d->ds->RowInvalid()) return com::Variant();
    d->selectedOID = d->ds->ColReferenceOID(com::Variant(d->reference->Name()), false);
    return d->selectedOID;
}

void ctlVyDataReference::setSelectedOID(const com::Variant &value)
{
    try {
        d->setSelectedOIDValue(value);
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
        d->updating = false;
        ui::MsgBox(QStringLiteral("Error: ") + e.description(), ui::vbOKOnly);
        throw;
    }
}

void ctlVyDataReference::Impl::setSelectedOIDValue(const com::Variant &given)
{
    com::Variant value = given.isEmpty() ? com::Variant::null() : given;
    if (!modGlobal::IsSameOID(value, selectedOID)) {
        selectedOID = value;
        selectedItem.reset();
    }
    if (!selectionOnly && ds && reference && !ds->RowInvalid()) {
        updating = true;
        modGlobal::ClearError();
        bool managed = false;
        // The row chosen is shown before it is written, by this box or by
        // its host: the rules that follow the change may speak of it (a new
        // number for a new document type) and are read beside it, not the
        // old one. A write refused shows the stored row again below.
        if (!modOSWinUtil::IsNullOrEmpty(value)) {
            auto chosen = referenceRows();
            if (chosen->FindRowOID(value, true)) {
                selectedItem = chosen;
                showItem();
            }
        }
        emit q->OnSetReference(value, managed);
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
        if (!managed) ds->SetReference(reference->Name(), value, false, false, false, false, false);
        ReloadReferenceItem(nullptr, false);
        updating = false;
    } else {
        ReloadReferenceItem(nullptr, false);
    }
}

std::shared_ptr<clsDataSource> ctlVyDataReference::Impl::referenceRows()
{
    auto rows = ds->GetReferenceSelection(reference->Name(), {}, vybDefault, {}, 0, oqoComplete);
    rows->setQueryModeAsync(false);
    return rows;
}

com::Variant ctlVyDataReference::SelectedCode() const
{
    if (!d->selectedItem || !d->reference || d->reference->CodeColumnName().isEmpty()) return {};
    return d->selectedItem->ColValue(com::Variant(d->reference->CodeColumnName()));
}
com::Variant ctlVyDataReference::SelectedDescription() const
{
    if (!d->selectedItem || !d->reference || d->reference->DescriptionColumnName().isEmpty()) return {};
    return d->selectedItem->ColValue(com::Variant(d->reference->DescriptionColumnName()));
}
com::Variant ctlVyDataReference::SelectedDefault() const
{
    if (!d->selectedItem || !d->reference || d->reference->DefaultColumnName().isEmpty()) return {};
    return d->selectedItem->ColValue(com::Variant(d->reference->DefaultColumnName()));
}

void ctlVyDataReference::setSelectedCode(const com::Variant &value)
{
    if (!d->selectedItem || !d->ds || !d->reference || d->reference->CodeColumnName().isEmpty()) return;
    auto rows = d->referenceRows();
    if (rows->RefFindRowCode(value, true)) setSelectedOID(rows->RowOID(false));
}
void ctlVyDataReference::setSelectedDescription(const com::Variant &value)
{
    if (!d->selectedItem || !d->ds || !d->reference || d->reference->DescriptionColumnName().isEmpty()) return;
    auto rows = d->referenceRows();
    if (rows->RefFindRowDescription(value, true)) setSelectedOID(rows->RowOID(false));
}
void ctlVyDataReference::setSelectedDefault(const com::Variant &value)
{
    if (!d->selectedItem || !d->ds || !d->reference || d->reference->DefaultColumnName().isEmpty()) return;
    auto rows = d->referenceRows();
    if (rows->RefFindRow(value, true)) setSelectedOID(rows->RowOID(false));
}

void ctlVyDataReference::ClearSelection()
{
    if (d->selectionOnly) setSelectedOID(com::Variant::null());
    d->sendingTabKey = false;
}

void ctlVyDataReference::SetFocusReference()
{
    if (!d->txtRefContent->isVisible() || !d->txtRefContent->isEnabled()) return;
    d->txtRefContent->setFocus(Qt::OtherFocusReason);
}

std::shared_ptr<clsDataSource> ctlVyDataReference::GetSelectedReference()
{
    if (!d->ds || !d->reference) return nullptr;
    const com::Variant oid = SelectedOID();
    if (oid.isEmpty()) return nullptr;
    if (d->selectionOnly) {
        auto rows = d->ds->GetReferenceSelection(d->reference->Name(), {}, vybDefault, {}, 0, oqoComplete);
        const auto link = d->reference->LinkedReferenceOID();
        rows->FindRow(rows->ColQueryString(com::Variant(link->Name(false)), true, oid, omcMatchEqual,
                                           com::Variant::missing(), QStringLiteral("%"), false),
                      true, false);
        return rows;
    }
    return d->ds->GetReference(d->reference->Name(), {}, oid, vybDefault);
}

std::shared_ptr<clsDataSource> ctlVyDataReference::SelectedItemComplete()
{
    if (!d->selectedItem) throw com::ComError(91, QStringLiteral("ctlVyDataReference"), QStringLiteral("Object variable not set"));
    auto complete = d->selectedItem->GetDataSource({}, oqoComplete, false, {}, {}, {}, 0, {}, vybDefault, vybDefault, {},
                                                   true);
    if (complete->FindRowOID(d->selectedItem->RowOID(false), true)) return complete->ThisDS();
    return nullptr;
}

} // namespace vy
