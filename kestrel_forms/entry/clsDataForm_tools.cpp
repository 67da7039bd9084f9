// The dispatcher's binding of a caller's grids and editors, its data load
// and save, the search window and the field tools.

#include "kestrel_forms/entry/clsDataForm.h"

#include "forms_common/frmFieldSelection.h"
#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/common/frmDataLoad.h"
#include "kestrel_forms/common/frmDataSave.h"
#include "kestrel_forms/common/frmTextEdit.h"
#include "forms_common/frmTimeSetting.h"
#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "forms_common/modForm_grid.h"
#include "kestrel_forms/devices/frmImaging.h"
#include "forms_common/clsGridSetting.h"

#include "vy_short_search/frmSearchForm.h"
#include "forms_common/modForm_config.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace kforms {

namespace {

const QString kClass = QStringLiteral("clsDataForm");

void showIfDifferent(QWidget *w, bool visible)
{
    if (w && w->isVisibleTo(w->parentWidget()) != visible) w->setVisible(visible);
}

// A combo box of constant selections bound to its column: the value is the
// chosen entry's code.
ui::DataBinding *comboBinding(QComboBox *combo)
{
    if (auto *existing = ui::DataBinding::find(combo)) return existing;
    auto *binding = new ui::DataBinding(
        combo, {[combo]() -> com::Variant {
                    const int index = combo->currentIndex();
                    return index < 0 ? com::Variant::null() : com::Variant(int32_t(combo->itemData(index).toInt()));
                },
                [combo](const com::Variant &value) {
                    combo->setCurrentIndex(value.isNullish() ? -1 : combo->findData(int(value.toLong())));
                }});
    QObject::connect(combo, &QComboBox::currentIndexChanged, binding, [binding] { binding->controlChanged(); });
    return binding;
}

void describeLabel(QLabel *label, const clsDefColumn &column, const QString &tableName, const QString &columnName)
{
    label->setText(column.PresentationName(false));
    label->setToolTip(column.Info());
    ui::setTag(label, tableName + QLatin1Char('|') + columnName);
    showIfDifferent(label, column.CanUserView());
}

} // namespace

QString clsDataForm::columnName(const com::Variant &item) const
{
    if (item.isString()) return item.toString();
    return m_dataSource->RecordsetField(item)->Name();
}

// ---- grids and editors -----------------------------------------------------------------

void clsDataForm::BindDataGrid(QWidget *p_objDataGrid, const QStringList &p_vntHideFlds)
{
    if (m_dataSource->DataClosed()) m_dataSource->OpenData();
    modForm::BindGridToDataSource(*m_dataSource, p_objDataGrid, nullptr, p_vntHideFlds);
}

void clsDataForm::BindDataGridEx(QWidget *p_objDataGrid, std::shared_ptr<clsGridSetting> &p_objGridSetting,
                                 const QStringList &p_vntHideFlds)
{
    modForm::BindGridToDataSource(*m_dataSource, p_objDataGrid, p_objGridSetting.get(), p_vntHideFlds);
}

void clsDataForm::BindColControl(const com::Variant &p_vntItem, QWidget *p_objCtrl, QLabel *p_objLabel)
{
    const QString name = columnName(p_vntItem);
    const auto table = m_dataSource->Table();
    if (!table->ColExist(name)) {
        if (p_objCtrl && p_objCtrl->isVisibleTo(p_objCtrl->parentWidget())) p_objCtrl->setVisible(false);
        if (p_objLabel && p_objLabel->isVisibleTo(p_objLabel->parentWidget())) p_objLabel->setVisible(false);
        return;
    }
    const auto column = m_dataSource->ColField(com::Variant(name));
    if (column->DataSize() > 0) {
        if (auto *line = qobject_cast<QLineEdit *>(p_objCtrl)) line->setMaxLength(column->DataSize());
        else if (auto *mask = qobject_cast<ui::MaskEdBox *>(p_objCtrl)) mask->setMaxLength(column->DataSize());
    }
    auto *combo = qobject_cast<QComboBox *>(p_objCtrl);
    if (combo) {
        QStringList values, descriptions;
        if (column->GetConstSelectionList(values, descriptions)) {
            combo->clear();
            modForm::FillSelectionCombo(combo, values, descriptions, nullptr, true);
        }
    } else if (auto *mask = qobject_cast<ui::MaskEdBox *>(p_objCtrl)) {
        // The column's display format is for showing values, not for typing
        // them: the editor keeps none.
        mask->setFormat({});
    }
    showIfDifferent(p_objCtrl, column->CanUserView());
    if (p_objLabel) describeLabel(p_objLabel, *column, table->Name(), name);

    ui::DataBinding *binding = combo ? comboBinding(combo) : ui::DataBinding::of(p_objCtrl);
    binding->setDataChanged(false);
    binding->setDataField(name);
    binding->setDataSource(m_dataSource->ColDataSource(com::Variant(name))->Recordset());
    m_dataSource->setReleaseRecordsetWithoutClose(true);
}

void clsDataForm::PopulateColControlSelections(const com::Variant &p_vntItem, QWidget *p_objCtrl, QLabel *p_objLabel)
{
    auto *combo = qobject_cast<QComboBox *>(p_objCtrl);
    if (!combo) return;
    const QString name = columnName(p_vntItem);
    const auto table = m_dataSource->Table();
    if (!table->ColExist(name)) return;
    const auto column = m_dataSource->ColField(com::Variant(name));
    QStringList values, descriptions;
    if (column->GetConstSelectionList(values, descriptions)) {
        combo->clear();
        modForm::FillSelectionCombo(combo, values, descriptions, nullptr, true);
        if (!m_dataSource->ColValueIsNull(com::Variant(name)))
            combo->setCurrentIndex(int(column->GetConstIndexByValue(m_dataSource->ColValue(com::Variant(name)))));
    }
    showIfDifferent(combo, column->CanUserView());
    if (p_objLabel) describeLabel(p_objLabel, *column, table->Name(), name);
}

// ---- data load and save ---------------------------------------------------------------

// The save and load dialogs get the switches the member has; those it has
// not keep the dialog's own defaults.
void clsDataForm::SaveRecordset(std::shared_ptr<itfProgress> *p_itfProgress)
{
    auto *dialog = new frmDataSave();
    setCurrentForm(dialog);
    dialog->ShowRecordsetExportEx(m_dataSource, m_parentForm, p_itfProgress ? *p_itfProgress : nullptr);
}

void clsDataForm::SaveRecordsetEx(std::shared_ptr<itfProgress> *p_itfProgress, bool p_blnOnlyImportableFormats)
{
    auto *dialog = new frmDataSave();
    setCurrentForm(dialog);
    dialog->ShowRecordsetExportEx(m_dataSource, m_parentForm, p_itfProgress ? *p_itfProgress : nullptr,
                                  p_blnOnlyImportableFormats);
}

void clsDataForm::SaveData(std::shared_ptr<itfProgress> *p_itfProgress, bool p_blnOnlyImportableFormats,
                           bool p_blnDefaultSaveFile, bool p_blnDisableSaveDB)
{
    auto *dialog = new frmDataSave();
    setCurrentForm(dialog);
    dialog->ShowRecordsetExportEx(m_dataSource, m_parentForm, p_itfProgress ? *p_itfProgress : nullptr,
                                  p_blnOnlyImportableFormats, p_blnDefaultSaveFile, p_blnDisableSaveDB);
}

void clsDataForm::LoadData(std::shared_ptr<itfProgress> *p_itfProgress, bool p_blnDefaultLoadFile,
                           bool p_blnDisableLoadDB)
{
    auto *dialog = new frmDataLoad();
    setCurrentForm(dialog);
    dialog->ShowRecordsetImport(m_dataSource, m_parentForm, p_itfProgress ? *p_itfProgress : nullptr,
                                p_blnDefaultLoadFile, p_blnDisableLoadDB);
}

bool clsDataForm::EditSearch(std::shared_ptr<clsSearch> &p_objSearch, QWidget *p_objParentForm, bool p_blnInvertParent,
                             const QString &p_strInitialFocusedFieldName, bool p_blnDisableSaveFunctions,
                             const QString &p_strTitleDescription, const QString &p_strFixedSelections,
                             bool p_blnSimpleMode, std::shared_ptr<clsConnection> *p_objConnection)
{
    std::shared_ptr<clsConnection> none;
    std::shared_ptr<clsConnection> &connection = p_objConnection ? *p_objConnection : none;
    vy::frmSearchForm form(QString::fromLatin1(modForm::kProductName));
    return form.Edit(p_objSearch, p_blnInvertParent, p_strInitialFocusedFieldName, p_blnDisableSaveFunctions,
                     p_strTitleDescription, p_strFixedSelections, p_blnSimpleMode,
                     p_objParentForm ? p_objParentForm : m_parentForm.data(), connection);
}

// ---- field tools ----------------------------------------------------------------------

bool clsDataForm::ShowTimeSet(const com::Variant &p_vntItem, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly)
{
    try {
        const auto column = m_dataSource->ColField(p_vntItem);
        const com::Variant value = m_dataSource->ColValue(p_vntItem);
        auto *dialog = new frmTimeSetting();
        setCurrentForm(dialog);
        const com::Variant chosen = dialog->SetDateTime(value, column->PresentationName(false), column->dataType(),
                                                        m_parentForm, p_nYPos, p_nXPos, p_blnReadOnly);
        if (chosen.isEmpty()) return false;
        m_dataSource->setColValue(p_vntItem, chosen);
        return true;
    } catch (...) {
        showCaughtError();
        return false;
    }
}

bool clsDataForm::ShowTextEdit(const com::Variant &p_vntItem, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly)
{
    try {
        const auto column = m_dataSource->ColField(p_vntItem);
        QString text = m_dataSource->ColValueStr(p_vntItem);
        auto *dialog = new frmTextEdit();
        setCurrentForm(dialog);
        if (!dialog->Edit(text, QStringLiteral("Impostazione <") + column->PresentationName(false) + QLatin1Char('>'),
                          column->dataType(), m_parentForm, p_nYPos, p_nXPos, p_blnReadOnly))
            return false;
        m_dataSource->setColValue(p_vntItem, com::Variant(text));
        return true;
    } catch (...) {
        showCaughtError();
        return false;
    }
}

com::Variant clsDataForm::ShowFieldImaging(const QString &p_strFieldName, bool p_blnReadOnly,
                                           const QString &p_strUseValue)
{
    try {
        auto &ds = *m_dataSource;
        if (!ds.CanUserView()) {
            ui::MsgBox(QStringLiteral("Operazione non consentita"), ui::vbExclamation);
            return {};
        }
        const bool wasChanging = ds.RowChanging(false, false);
        const com::Variant field(p_strFieldName);
        QString path = p_strUseValue;
        if (path.isEmpty()) {
            if (ds.ColValueStr(field).isEmpty() && !p_blnReadOnly) {
                try {
                    ds.setColValue(field, com::Variant(QStringLiteral("IMG_*.*")));
                } catch (const com::ComError &) {
                    // Without a new name the manager starts from none.
                }
            }
            path = ds.ColValueFileName(field);
        }
        const QString absolute = ds.GetAbsoluteFieldFilePath(field, path);
        if (clsKestrel::LibraryTraceEnabled()) {
            clsKestrel::TraceClass(this, QStringLiteral("ShowFieldImaging (Relative): ") + path);
            clsKestrel::TraceClass(this, QStringLiteral("ShowFieldImaging (Base Path): ") + ds.RelativeBaseFilePath());
            clsKestrel::TraceClass(this, QStringLiteral("ShowFieldImaging (Absolute): ") + absolute);
        }
        QString chosen = absolute;
        QWidget *parent = m_parentForm;
        frmImaging imaging;
        if (imaging.ImageManager(parent, chosen, p_blnReadOnly || !ds.CanUserEdit())) {
            if (QFileInfo::exists(chosen)) ds.setColValue(field, com::Variant(ds.GetRelativeFieldFilePath(field, chosen)));
            else ds.setColValue(field, com::Variant(QString()));
        }
        m_parentForm = parent;
        if (ds.RowChanging(false, false) && !wasChanging) ds.UpdateRow();
    } catch (...) {
        showCaughtError();
    }
    return {};
}

com::Variant clsDataForm::ShowFieldsSelection(QString &p_strSelections, const QString &p_strSelDescription,
                                              bool p_blnUseTableDef, bool p_blnEnableDESC)
{
    try {
        auto *dialog = new frmFieldSelection();
        setCurrentForm(dialog);
        FieldSource source = p_blnUseTableDef ? FieldSource(m_dataSource->Table()) : FieldSource(m_dataSource);
        return com::Variant(dialog->ShowSelection(m_parentForm, source, p_strSelections, p_strSelDescription,
                                                  p_blnEnableDESC));
    } catch (...) {
        showCaughtError();
        return {};
    }
}

QString clsDataForm::EditConnectionString(QString &p_strConnectionString, Kestrel_DatabaseType p_DefaultDBType)
{
    try {
        auto *dialog = new frmDataConnectionConfig();
        setCurrentForm(dialog);
        return dialog->EditConnectionString(m_parentForm, p_strConnectionString, p_DefaultDBType);
    } catch (...) {
        showCaughtError();
        return {};
    }
}

} // namespace kforms
