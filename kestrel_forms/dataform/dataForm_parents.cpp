// The parent levels of the classic data form: which level's data source owns
// an editor or a field, re-linking a level to another parent row (chosen from
// a list, or a new one copied from the current one), the tables whose parent
// rows are never identified automatically, and the association menus of the
// tables that refer to the row or hang below it.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

namespace kforms {

using namespace dataform;

std::shared_ptr<clsDataForm> frmDataForm::Impl::dataFormFor(const std::shared_ptr<clsDataSource> &ds, bool withKeys)
{
    QString none;
    return clsKestrelForm::Implicit()->GetDataForm(ds, q, withKeys ? m_strPendingKeys : none);
}

// ---- walking the parent chain -----------------------------------------------------------------

std::shared_ptr<clsDataSource> frmDataForm::Impl::parentStep(const std::shared_ptr<clsDataSource> &ds) const
{
    if (!ds->Table()->HaveParent()) return nullptr;
    return ds->GetParent(true, vybDefault, oqoSimple, {}, false);
}

std::shared_ptr<clsDataSource> frmDataForm::Impl::GetControlDataSource(const QWidget *editor) const
{
    const QString table = GetControlTableName(editor);
    auto ds = DataSource;
    while (ds && ds->Table()->Name() != table) {
        auto up = parentStep(ds);
        if (!up) break;
        ds = up;
    }
    return ds;
}

std::shared_ptr<clsDataSource> frmDataForm::Impl::GetFieldDataSource(const QString &field) const
{
    auto ds = DataSource;
    while (ds) {
        const auto table = ds->Table();
        if (table->Columns()->Exist(field, false) || table->References()->Exist(field)) break;
        auto up = parentStep(ds);
        if (!up) break;
        ds = up;
    }
    return ds;
}

int16_t frmDataForm::Impl::GetParentLevel(const clsDataSource &target) const
{
    const QString table = target.Table()->Name();
    auto ds = DataSource;
    int16_t level = 0;
    while (ds && ds->Table()->Name() != table) {
        auto up = parentStep(ds);
        if (!up) break;
        ds = up;
        ++level;
    }
    return level;
}

// ---- re-linking a level ------------------------------------------------------------------------

void frmDataForm::Impl::SetParentLevel(int16_t level, const com::Variant &parentOID)
{
    PointerKeeper pointer;
    pointer.hourglass();
    FormShut shut(q);
    try {
        const auto lower = DataSource->GetParentDataSource(int16_t(level - 1));
        if (!modOSWinUtil::IsNullOrEmpty(parentOID)) {
            lower->SetParent(parentOID, {});
        } else if (modOSWinUtil::IsNullOrEmpty(lower->ParentRowOID())) {
            lower->SetParent(com::Variant::null(), {});
        } else {
            const auto upper = DataSource->GetParentDataSource(level);
            const auto copy = upper->CopyNewRow({}, {}, nullptr);
            const QString name = copy->Table()->Name();
            if (!listedIn(m_vntDisabledParentIdentify, name)) m_vntDisabledParentIdentify.append(name);
            lower->SetParent(copy, {});
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("Errore in impostazione Parent"));
    }
}

bool frmDataForm::Impl::listedIn(const QStringList &list, const QString &name)
{
    return (QLatin1Char(',') + list.join(QLatin1Char(',')) + QLatin1Char(','))
        .contains(QLatin1Char(',') + name + QLatin1Char(','));
}

void frmDataForm::Impl::SelectParentRow(int16_t level)
{
    const auto lower = DataSource->GetParentDataSource(int16_t(level - 1));
    const auto candidates = lower->GetParentSelection(vybDefault, oqoComplete, {}, false, {}, {}, 0);
    const com::Variant oid = dataFormFor(candidates, true)->ShowRows();
    if (!oid.isEmpty()) SetParentLevel(level, oid);
}

bool frmDataForm::Impl::IsParentIdentifyDisabled(const QString &table) const
{
    for (const QString &element : m_vntDisabledParentIdentify) {
        if (element == table) return true;
        if (QStringLiteral("ALL,YES,SI,TRUE").contains(element.toUpper())) return true;
    }
    return false;
}

void frmDataForm::Impl::FocusRemarkableField()
{
    if (!DataSource) return;
    const QString field = DataSource->RemarkableFieldName();
    if (field.isEmpty()) return;
    m_strInitialFocusedField = field;
    DataSource->setRemarkableFieldName({});
    activate();
}

void frmDataForm::Impl::relinkReadOnlyLevel(QWidget *label)
{
    try {
        const int16_t level = GetHeaderParentLevel(label);
        const auto ds = DataSource->GetParentDataSource(level);
        if (ds == DataSource || ds->CanUserEdit()) return;
        const QString question = QStringLiteral("Con questa funzione è possibile modificare i riferimenti di ")
                                 + ds->Table()->PresentationName(false) + QStringLiteral(" all'interno di ")
                                 + DataSource->Table()->PresentationName(false) + CR + CR
                                 + QStringLiteral("Continuare ?");
        if (ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) == ui::vbYes)
            SelectParentRow(level);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- association menus ------------------------------------------------------------------------------

void frmDataForm::Impl::BuildAssociationMenus()
{
    const bool any = fillAssociationMenus(
        *mnuRefItem, *mnuContItem, DataSource->Table(),
        [](const clsDefReference &reference) { return reference.ContainerTable()->PresentationName(false); },
        [](const clsTable &child) { return child.PresentationName(false); });
    cmdAssociation->setVisible(any);
}

void frmDataForm::Impl::ViewContainerRefTable(int16_t chainIndex)
{
    int16_t n = chainIndex;
    const auto ds = containerLevelOf(DataSource, n);
    const auto rows = ds->GetContainer(com::Variant(n), vybDefault, oqoMissingParam, vylDefault, 0, false);
    dataFormFor(rows, true)->ShowRows(-1, -1, false, {}, {}, false, false, m_blnReadOnly);
    try {
        RefreshDataControls();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("I dati potrebbero essere stati eliminati..."));
    }
}

void frmDataForm::Impl::ViewChildTable(int16_t chainIndex)
{
    int16_t n = chainIndex;
    const auto ds = childLevelOf(DataSource, n);
    const auto rows = ds->GetChild(com::Variant(n), vybDefault, oqoMissingParam, vybFalse, {}, {}, false, {}, 0);
    dataFormFor(rows, true)->ShowRows(-1, -1, false, {}, {}, false, false, m_blnReadOnly);
    try {
        RefreshDataControls();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("I dati potrebbero essere stati eliminati..."));
        q->Unload();
    }
}

void frmDataForm::ViewContainerRefTable(int16_t p_intChainIndex) { d->ViewContainerRefTable(p_intChainIndex); }

void frmDataForm::ViewChildTable(int16_t p_intChainIndex) { d->ViewChildTable(p_intChainIndex); }

} // namespace kforms
