#pragma once

// The data-form dispatcher: every generic window on one data source opens
// through it. Row forms add, edit or show the current row (the extended data
// form, or the classic one when UseExendedForms is off); row lists browse the
// rows and hand back the chosen one's OID; the binding members tie a
// caller's grids and editors to the data source; the field tools open the
// smaller dialogs on one column.
//
//     QString keys;
//     auto df = kforms::clsKestrelForm::Default()->GetDataForm(articoli, this, keys);
//     com::Variant oid = df->ShowRows();               // Empty: nothing chosen
//     if (!oid.isEmpty()) df->EditRow();
//
// Callers take a fresh dispatcher for each call. After a window returns, the
// dispatcher holds the data source (and parent window) the window left in
// the reference it was given.
//
// Errors: the row-form members and the row lists show what their window
// raised (modForm::ShowError) and return Empty; the binding, load and save
// and search members let errors reach the caller; the field tools show them
// and return False, Empty or an empty text.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class clsConnection;
class clsDataSource;
class clsSearch;
class itfProgress;

namespace kforms {

class clsGridSetting;

class clsDataForm final {
public:
    clsDataForm();
    ~clsDataForm();
    clsDataForm(const clsDataForm &) = delete;
    clsDataForm &operator=(const clsDataForm &) = delete;

    /// Keeps the data source, the parent window (or, without one, the
    /// window active now) and the entry object's two switches.
    void Define(const std::shared_ptr<clsDataSource> &p_objDS, QWidget *p_objParentForm, bool p_blnUseExtendedForms,
                bool p_blnSeparateEssentialFields);

    // ---- binding (grids and editors of the caller's windows)
    /// Binds a data grid or hierarchical flex grid to the rows (opened
    /// first when closed), leaving out the hidden fields.
    void BindDataGrid(QWidget *p_objDataGrid, const QStringList &p_vntHideFlds = {});
    /// The same in the grid setting's sequence and widths; closed data are not opened.
    void BindDataGridEx(QWidget *p_objDataGrid, std::shared_ptr<clsGridSetting> &p_objGridSetting,
                        const QStringList &p_vntHideFlds = {});
    /// Fills a combo box with the column's constant selections, selecting
    /// the current value's; other controls are left alone.
    void PopulateColControlSelections(const com::Variant &p_vntItem, QWidget *p_objCtrl, QLabel *p_objLabel = nullptr);
    /// Binds an editor to the column (hidden when the table has no such column).
    void BindColControl(const com::Variant &p_vntItem, QWidget *p_objCtrl, QLabel *p_objLabel = nullptr);

    // ---- row forms
    /// A new row with initial values: alternating names and values, given
    /// one by one or as a single array.
    com::Variant AddRow(const std::vector<com::Variant> &p_vntFields = {});
    com::Variant AddRowEx(bool p_blnModeless, bool p_blnWaitModeless, const std::vector<com::Variant> &p_vntFields = {});
    com::Variant EditRow(bool p_blnInvertParent = true, const QString &p_strInitialFocusedFieldName = {},
                         bool p_blnScrollRowsEnabled = false);
    com::Variant EditRowEx(bool p_blnInvertParent = true, const QString &p_strInitialFocusedFieldName = {},
                           bool p_blnScrollRowsEnabled = false, bool p_blnModeless = false,
                           bool p_blnWaitModeless = false);
    com::Variant EditRowFields(const QString &p_strOnlyFieldNames, const QString &p_strOnlyGroupNames = {},
                               const QString &p_strExcludeFieldNames = {}, const QString &p_strExcludeGroupNames = {},
                               const QString &p_strInitialFocusedFieldName = {}, bool p_blnScrollRowsEnabled = false,
                               bool p_blnInvertParent = true, const QString &p_strTitleMessage = {});
    com::Variant EditRowFieldsEx(const QString &p_strOnlyFieldNames, const QString &p_strOnlyGroupNames = {},
                                 const QString &p_strExcludeFieldNames = {},
                                 const QString &p_strExcludeGroupNames = {},
                                 const QString &p_strInitialFocusedFieldName = {},
                                 bool p_blnScrollRowsEnabled = false, bool p_blnInvertParent = true,
                                 const QString &p_strTitleMessage = {}, bool p_blnAllFieldsInMainGroup = false);
    /// Always Empty.
    com::Variant ShowRow(bool p_blnInvertParent = true, bool p_blnScrollRowsEnabled = false);
    void ShowRowEx(bool p_blnInvertParent = true, bool p_blnScrollRowsEnabled = false, bool p_blnModeless = false,
                   bool p_blnWaitModeless = false);

    // ---- data load and save
    void SaveRecordset(std::shared_ptr<itfProgress> *p_itfProgress = nullptr);
    void SaveRecordsetEx(std::shared_ptr<itfProgress> *p_itfProgress = nullptr,
                         bool p_blnOnlyImportableFormats = false);
    void SaveData(std::shared_ptr<itfProgress> *p_itfProgress = nullptr, bool p_blnOnlyImportableFormats = false,
                  bool p_blnDefaultSaveFile = false, bool p_blnDisableSaveDB = false);
    void LoadData(std::shared_ptr<itfProgress> *p_itfProgress = nullptr, bool p_blnDefaultLoadFile = false,
                  bool p_blnDisableLoadDB = false);

    /// The search window on the caller's search, owned by the given parent
    /// (or the dispatcher's when none is given).
    bool EditSearch(std::shared_ptr<clsSearch> &p_objSearch, QWidget *p_objParentForm = nullptr,
                    bool p_blnInvertParent = true, const QString &p_strInitialFocusedFieldName = {},
                    bool p_blnDisableSaveFunctions = false, const QString &p_strTitleDescription = {},
                    const QString &p_strFixedSelections = {}, bool p_blnSimpleMode = false,
                    std::shared_ptr<clsConnection> *p_objConnection = nullptr);

    // ---- row lists
    /// The chosen OID or Empty; `p_bMultipleSelectionEnabled` has no effect.
    com::Variant SelectRows(int32_t p_nYPos = -1, int32_t p_nXPos = -1, bool p_bMultipleSelectionEnabled = false,
                            const QString &p_strDescriptionColumnName = {}, const QString &p_strCodeColumnName = {},
                            bool p_blnModeless = false, bool p_blnReadOnly = true,
                            Kestrel_OptionBoolean p_blnEnableToolMenu = vybDefault);
    com::Variant ShowRows(int32_t p_nYPos = -1, int32_t p_nXPos = -1, bool p_bSelectionEnabled = true,
                          const QString &p_strDescriptionColumnName = {}, const QString &p_strCodeColumnName = {},
                          bool p_blnProposeAddNew = false, bool p_blnModeless = false, bool p_blnReadOnly = false,
                          const com::Variant &p_vntProposeSelectedOID = com::Variant::missing(),
                          Kestrel_OptionBoolean p_blnEnableToolMenu = vybDefault);
    com::Variant ShowRowsEx(bool p_bSelectionEnabled = true, const QString &p_strDescriptionColumnName = {},
                            const QString &p_strCodeColumnName = {}, bool p_blnProposeAddNew = false,
                            const com::Variant &p_vntProposeSelectedOID = com::Variant::missing(),
                            bool p_blnReadOnly = false, Kestrel_OptionBoolean p_blnEnableToolMenu = vybDefault,
                            bool p_blnModeless = false, Kestrel_OptionBoolean p_blnOpenOnEntry = vybDefault,
                            int32_t p_nYPos = -1, int32_t p_nXPos = -1);

    // ---- field tools
    /// The date and time dialog for the column; True when a value was stored.
    bool ShowTimeSet(const com::Variant &p_vntItem, int32_t p_nYPos = -1, int32_t p_nXPos = -1,
                     bool p_blnReadOnly = false);
    /// The text editor for the column; True when a value was stored.
    bool ShowTextEdit(const com::Variant &p_vntItem, int32_t p_nYPos = -1, int32_t p_nXPos = -1,
                      bool p_blnReadOnly = false);
    /// The image manager on a file column; always Empty.
    com::Variant ShowFieldImaging(const QString &p_strFieldName, bool p_blnReadOnly = false,
                                  const QString &p_strUseValue = {});
    /// The field selection dialog over the table (or the data source); the
    /// chosen list comes back in `p_strSelections`.
    com::Variant ShowFieldsSelection(QString &p_strSelections, const QString &p_strSelDescription = {},
                                     bool p_blnUseTableDef = false, bool p_blnEnableDESC = false);
    /// The connection dialog; the edited text, empty when cancelled.
    QString EditConnectionString(QString &p_strConnectionString,
                                 Kestrel_DatabaseType p_DefaultDBType = krxtMSSQL);

    // ---- state
    std::shared_ptr<clsDataSource> DataSource() const { return m_dataSource; }
    QWidget *ParentForm() const { return m_parentForm; }
    /// Replaces the keys typed into the next window the driver opens.
    void SetSendKeysOnActivateForm(const QString &sKeys) { m_sendKeys = sKeys; }
    /// The keys waiting for the next window.
    QString SendKeysOnActivateForm() const { return m_sendKeys; }
    bool UseExendedForms() const { return m_useExtendedForms; }
    void setUseExendedForms(bool value) { m_useExtendedForms = value; }
    bool SeparateEssentialFields() const { return m_separateEssentialFields; }
    void setSeparateEssentialFields(bool value) { m_separateEssentialFields = value; }
    QString ShowRowsTitle() const { return m_showRowsTitle; }
    void setShowRowsTitle(const QString &value) { m_showRowsTitle = value; }

    /// The keys as the send-keys service must get them to type each
    /// character as itself: ( ) + ^ % ~ in braces.
    static QString EscapeKeysToSend(const QString &keys);
    /// The last window the dispatcher made; null once it is gone.
    QWidget *CurrentForm() const;

private:
    class Activation;
    using DataSourcePtr = std::shared_ptr<clsDataSource>;
    /// Whether a row form opens as the extended form.
    bool useExtendedForm() const;
    template <class Extended, class Classic>
    com::Variant callRowForm(bool extended, Extended onExtended, Classic onClassic);
    /// Makes `form` the current window, following its activation.
    void setCurrentForm(QWidget *form);
    void formActivated();
    com::Variant fieldList(const std::vector<com::Variant> &values) const;
    /// Shows the error being handled, whatever its kind: a component error
    /// as it is, any other as the runtime's (out of memory, or an internal
    /// error with its own text). Called only inside a handler.
    static void showCaughtError();
    QString columnName(const com::Variant &item) const;

    std::shared_ptr<clsDataSource> m_dataSource;
    QPointer<QWidget> m_parentForm;
    bool m_useExtendedForms = false;
    bool m_separateEssentialFields = false;
    QString m_showRowsTitle;
    QString m_sendKeys;
    QPointer<QWidget> m_currentForm;
    std::unique_ptr<Activation> m_activation;
};

} // namespace kforms
