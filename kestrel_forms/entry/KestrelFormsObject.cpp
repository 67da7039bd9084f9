// The forms library's entry object as the control libraries reach it: made
// by the maker registered here under its programmatic identifier when this
// library loads, over a new clsKestrelForm and the data forms it gives.

#include "kestrel_forms/common/frmDataSave.h"
#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "forms_common/itfKestrelForms.h"

#include "printing/frmCustomReportPreview.h"

#include "datasource/clsDataSource.h"

#include "com/Dispatch.h"

namespace kforms {
namespace {

class DataFormDriver final : public itfDataFormDriver {
public:
    explicit DataFormDriver(std::shared_ptr<clsDataForm> form) : m_form(std::move(form)) {}

    std::shared_ptr<clsDataSource> DataSource() const override { return m_form->DataSource(); }
    com::Variant AddRow() override { return m_form->AddRow(); }
    com::Variant EditRow(bool p_blnScrollRowsEnabled) override
    {
        return m_form->EditRow(true, {}, p_blnScrollRowsEnabled);
    }
    com::Variant ShowRow(bool p_blnScrollRowsEnabled) override { return m_form->ShowRow(true, p_blnScrollRowsEnabled); }
    com::Variant ShowRows(int32_t p_nYPos, int32_t p_nXPos, bool p_bSelectionEnabled,
                          const QString &p_strDescriptionColumnName, const QString &p_strCodeColumnName,
                          bool p_blnReadOnly, const com::Variant &p_vntProposeSelectedOID) override
    {
        return m_form->ShowRows(p_nYPos, p_nXPos, p_bSelectionEnabled, p_strDescriptionColumnName,
                                p_strCodeColumnName, false, false, p_blnReadOnly, p_vntProposeSelectedOID);
    }
    com::Variant ShowFieldImaging(const QString &p_strFieldName, bool p_blnReadOnly,
                                  const com::Variant &p_vntUseValue) override
    {
        return m_form->ShowFieldImaging(p_strFieldName, p_blnReadOnly,
                                        p_vntUseValue.isNullish() ? QString() : p_vntUseValue.toString());
    }
    bool ShowTextEdit(const com::Variant &p_vntItem, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly) override
    {
        return m_form->ShowTextEdit(p_vntItem, p_nYPos, p_nXPos, p_blnReadOnly);
    }
    bool ShowTimeSet(const com::Variant &p_vntItem, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly) override
    {
        return m_form->ShowTimeSet(p_vntItem, p_nYPos, p_nXPos, p_blnReadOnly);
    }
    bool ShowFieldsSelection(QString &p_strSelections, const QString &p_strSelDescription,
                             bool p_blnEnableDESC) override
    {
        const com::Variant answer =
            m_form->ShowFieldsSelection(p_strSelections, p_strSelDescription, false, p_blnEnableDESC);
        return !answer.isNullish() && answer.toBool();
    }

private:
    std::shared_ptr<clsDataForm> m_form;
};

// Late-bound callers find no member by name on it: the control libraries
// call it through its typed face.
class KestrelFormsObject final : public com::IDispatchable, public itfKestrelForms {
public:
    KestrelFormsObject() : m_forms(clsKestrelForm::New()) {}

    QString typeName() const override { return QStringLiteral("clsKestrelForm"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override
    {
        com::raiseError(com::vbErrNoSuchMember);
    }

    std::shared_ptr<itfDataFormDriver> GetDataForm(std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm,
                                                   const QString &p_strSendKeysOnActivate) override
    {
        QString keys = p_strSendKeysOnActivate;
        auto form = m_forms->GetDataForm(p_objDS, p_objParentForm, keys);
        p_objDS = form->DataSource();
        return std::make_shared<DataFormDriver>(std::move(form));
    }
    void EditBiDimDataGrid(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm) override
    {
        m_forms->EditBiDimDataGrid(p_objDS, p_objParentForm);
    }
    QString ShowAnalyzerEx(QObject *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                           std::shared_ptr<clsConnection> &p_objConnection, const QString &p_strDataPath,
                           const QString &p_strSelFields, const QString &p_strSelWhere, const QString &p_strSelOrderBy,
                           const QString &p_strSelGroupBy, const QString &p_strSelHaving, int32_t p_nSelMax) override
    {
        QString path = p_strDataPath, fields = p_strSelFields, where = p_strSelWhere, orderBy = p_strSelOrderBy,
                groupBy = p_strSelGroupBy, having = p_strSelHaving;
        int32_t max = p_nSelMax;
        return m_forms->ShowAnalyzerEx(p_objParentForm, p_objDatabase, p_objConnection, &path, &fields, &where,
                                       &orderBy, &groupBy, &having, &max);
    }
    void ShowException(const QString &p_strCustomMessage) override { m_forms->ShowException(p_strCustomMessage); }
    void ShowReadOnlyText(const QString &p_strText, const QString &p_strTitle) override
    {
        QString text = p_strText;
        frmTextEdit window;
        window.Edit(text, p_strTitle, krxdLargeText, nullptr, -1, -1, true);
    }
    void ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm,
                               const std::shared_ptr<itfProgress> &p_objProgress, bool p_blnOnlyImportable,
                               bool p_blnFileChooserAtOnce, bool p_blnSaveToDatabaseDisabled) override
    {
        frmDataSave dialog;
        dialog.ShowRecordsetExportEx(p_objDS, p_objParentForm, p_objProgress, p_blnOnlyImportable,
                                     p_blnFileChooserAtOnce, p_blnSaveToDatabaseDisabled);
    }
    QString DefaultFontName() const override { return m_forms->DefaultFontName(); }
    void setDefaultFontName(const QString &value) override { m_forms->setDefaultFontName(value); }
    float DefaultFontSize() const override { return m_forms->DefaultFontSize(); }

private:
    std::shared_ptr<clsKestrelForm> m_forms;
};

const bool kRegistered = [] {
    com::registerFactory(QString::fromLatin1(kFormsLibraryProgId),
                         [] { return com::DispatchPtr(std::make_shared<KestrelFormsObject>()); });
    // The preview's custom command runs through the program's entry object.
    printing::frmCustomReportPreview::setCustomCommandRunner([](const QString &id) -> std::optional<bool> {
        const auto entry = clsKestrelForm::Default();
        if (!entry) return std::nullopt;
        QString command = id;
        std::shared_ptr<clsDataSource> none;
        return entry->ExecuteCustomCommand(command, none);
    });
    return true;
}();

} // namespace
} // namespace kforms
