#pragma once

// The forms library's entry object: the library-wide user-interface
// settings, the shared collection of custom form functions, and the entry
// to data forms, grid settings, error display and the library's files.
//
//     auto forms = kforms::clsKestrelForm::New();   // the first one becomes the default
//     forms->setUseExendedForms(true);
//     QString keys;
//     auto df = forms->GetDataForm(articoli, this, keys);
//
// The first entry object created is the library's default for the rest of
// the run: the library's own windows read their font and switches from it,
// whichever object a client holds. A later entry object starts with the
// default's shared settings (and the very same function collection) and
// writes its changes of them through to the default. A client that never
// creates one reaches the implicit instance (`Implicit`).
//
// Errors: what the called routines raise reaches the caller unchanged.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <variant>

class QObject;
class QWidget;
class clsConnection;
class clsDatabase;
class clsDataSource;
class clsDefTables;
class clsSearch;
class clsTable;
class itfProgress;

namespace com {
class Variant;
}

namespace vy {
class ctlVyDataPanel;
}

namespace kforms {

class clsCustomizePanel;
class clsDataForm;
class clsDefFormFunction;
class clsDefFormFunctions;
class clsGridSetting;
class itfFormFunctions;

/// What a field selection lists: a table's fields or a data source's
/// (the same as the field selection window's).
using FieldSource = std::variant<std::shared_ptr<clsTable>, std::shared_ptr<clsDataSource>>;

class clsKestrelForm final : public std::enable_shared_from_this<clsKestrelForm> {
    struct Private {};

public:
    /// A new entry object: the default one when there is none yet, else a
    /// copy of the default's shared settings.
    static std::shared_ptr<clsKestrelForm> New();
    /// The library's default entry object; nullptr before the first is made.
    static std::shared_ptr<clsKestrelForm> Default();
    /// The instance through which the library's members are reached without
    /// creating one; made on first use (as the default when there is none).
    static std::shared_ptr<clsKestrelForm> Implicit();

    explicit clsKestrelForm(Private);
    /// Unloads the hidden support window (for every entry object).
    ~clsKestrelForm();
    clsKestrelForm(const clsKestrelForm &) = delete;
    clsKestrelForm &operator=(const clsKestrelForm &) = delete;

    /// A data-form driver for the data source, with this object's
    /// UseExendedForms and SeparateEssentialFields as they are now. A parent
    /// that is not a window leaves none. The keys go to the driver and the
    /// caller's variable is emptied. This object becomes the default when
    /// there is none.
    std::shared_ptr<clsDataForm> GetDataForm(const std::shared_ptr<clsDataSource> &p_objDS,
                                             QObject *p_objParentForm, QString &p_strSendKeysOnActivate);
    std::shared_ptr<clsDataForm> GetDataForm(const std::shared_ptr<clsDataSource> &p_objDS,
                                             QObject *p_objParentForm = nullptr);
    /// Shows the pending error through the library's error display, the
    /// custom message (when not empty) as its text.
    void ShowException(const QString &sCustomMsg = {});
    // ---- the library's dialogs and tools. A parent that is not a window
    // leaves none; what the called window or routine raises reaches the
    // caller.

    /// The date and time window; True when it gave a value, then written
    /// into `p_vntTime` (left alone otherwise).
    bool ShowTimeSet(com::Variant &p_vntTime, const QString &p_strDescription = QStringLiteral("Data / Ora"),
                     Kestrel_DataType p_FieldType = krxdDateTime, QObject *p_objParentForm = nullptr,
                     int32_t p_nYPos = -1, int32_t p_nXPos = -1, bool p_blnReadOnly = false);
    /// The connection dialog on the string; the edited string.
    QString ShowConnectionConfig(const QString &p_strConnectionString, Kestrel_DatabaseType p_DefaultDBType = krxtMSJet,
                                 QObject *p_objParentForm = nullptr);
    /// The connection status window (one for the library, kept loaded).
    bool ShowConnectionStatus(std::shared_ptr<clsConnection> &p_objConnection, QObject *p_objParentForm = nullptr);
    /// The query-by-form window on the search; True when the user confirmed.
    bool EditSearch(std::shared_ptr<clsSearch> &p_objSearch, QObject *p_objParentForm = nullptr,
                    bool p_blnInvertParent = true, const QString &p_strInitialFocusedFieldName = {},
                    bool p_blnDisableSaveFunctions = false, const QString &p_strTitleDescription = {},
                    const QString &p_strFixedSelections = {}, bool p_blnSimpleMode = false);
    bool EditSearchEx(std::shared_ptr<clsSearch> &p_objSearch, QObject *p_objParentForm = nullptr,
                      bool p_blnInvertParent = true, const QString &p_strInitialFocusedFieldName = {},
                      bool p_blnDisableSaveFunctions = false, const QString &p_strTitleDescription = {},
                      const QString &p_strFixedSelections = {}, bool p_blnSimpleMode = false,
                      std::shared_ptr<clsConnection> *p_objConnection = nullptr);
    /// The field selection window on a table or a data source's fields.
    bool EditFieldsSelection(QObject *p_objParentForm, const FieldSource &p_objSource, QString &p_strSelFieldList,
                             const QString &p_strSelDescription = {}, bool p_blnEnableDESC = false);
    /// The query analyzer with no query to start from.
    void ShowAnalyzer(QObject *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                      std::shared_ptr<clsConnection> &p_objConnection);
    /// The query analyzer on the caller's query parts (written back); the
    /// composed query text.
    QString ShowAnalyzerEx(QObject *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                           std::shared_ptr<clsConnection> &p_objConnection, QString *p_strDataPath = nullptr,
                           QString *p_strSelFields = nullptr, QString *p_strSelWhere = nullptr,
                           QString *p_strSelOrderBy = nullptr, QString *p_strSelGroupBy = nullptr,
                           QString *p_strSelHaving = nullptr, int32_t *p_strSelMax = nullptr);
    /// The image manager on a copy of the path.
    bool ShowImageManager(QObject *p_objParentForm, QString p_strFilePath, bool p_blnReadOnly = false);
    /// The image manager on the path ("*.jpg" when empty); confirmed, the
    /// path it ends on is written back.
    bool ShowImageManagerEx(QObject *p_objParentForm, QString &p_strFilePath, bool p_blnReadOnly = false);
    /// The pivot grid and chart window on the data source, read only.
    void EditBiDimDataGrid(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm = nullptr);
    /// The conflict window on the rows that clash with the destination row.
    bool ManageConflict(std::shared_ptr<clsDataSource> &p_objOriginRow,
                        std::shared_ptr<clsDataSource> &p_objConflictRows,
                        std::shared_ptr<clsDataSource> &p_objDestinationRow, bool &p_blnUseSolutionForAll,
                        QObject *p_objParentForm = nullptr);
    /// The text editor, titled "Impostazione <description>".
    bool ShowTextEdit(QString &p_strText, const QString &p_strDescription = {},
                      Kestrel_DataType p_FieldType = krxdLargeText, QObject *p_objParentForm = nullptr,
                      int32_t p_nYPos = -1, int32_t p_nXPos = -1, bool p_blnReadOnly = false);
    /// The script editor, titled as the text editor.
    bool ShowCodeEdit(QString &p_strCode, const QString &p_strDescription = {},
                      Kestrel_DataType p_FieldType = krxdLargeText, QObject *p_objParentForm = nullptr,
                      int32_t p_nYPos = -1, int32_t p_nXPos = -1, bool p_blnReadOnly = false);
    /// The HTML page editor.
    bool ShowHtmlEdit(QString &p_strURL, const QString &p_strDescription = {}, bool p_blnReadOnly = false,
                      QObject *p_objParentForm = nullptr);

    // Custom reports.
    bool ReportExist(std::shared_ptr<clsDataSource> &p_objDSReports, const QString &p_strContextName = {},
                     const QString &p_strReportName = {});
    /// Prints through the report profiles; the caller's report name never
    /// changes.
    bool ReportPrint(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm = nullptr,
                     const QString &p_strReferenceName = {}, const QString &p_strReportName = {}, int32_t p_nMaxRow = 0,
                     bool p_blnPreview = false, int16_t p_nCopyNum = 0, const QString &p_strFieldName_Note = {},
                     com::Variant *p_colBookmarks = nullptr, const QString &p_strContextName = {},
                     const QString &p_strPrintedFlagFieldName = {},
                     std::shared_ptr<itfProgress> p_objProgress = nullptr);
    /// As ReportPrint; the run may write the chosen profile and printer back.
    bool ReportPrintEx(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                       const QString &p_strReferenceName, QString &p_strReportName, int32_t p_nMaxRow = 0,
                       bool p_blnPreview = false, int16_t p_nCopyNum = 0, const QString &p_strFieldName_Note = {},
                       com::Variant *p_colBookmarks = nullptr, const QString &p_strContextName = {},
                       const QString &p_strPrintedFlagFieldName = {}, QString *p_strDefaultPrinter = nullptr,
                       std::shared_ptr<itfProgress> p_objProgress = nullptr);
    bool ReportPreview(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm,
                       const QString &p_strReferenceName, QString &p_strReportName, int32_t p_nMaxRow = 0,
                       bool p_blnForceFullScreen = false, const QString &p_strFieldName_Note = {},
                       com::Variant *p_colBookmarks = nullptr, const QString &p_strContextName = {},
                       const QString &p_strPrintedFlagFieldName = {},
                       std::shared_ptr<itfProgress> p_objProgress = nullptr);
    /// The report profile designer on the archive of the profiles' data source.
    void ReportEditSettings(std::shared_ptr<clsDataSource> &p_objDSProfiles, QObject *p_objParentForm = nullptr,
                            const QString &p_strOnlyTableList = {}, bool p_blnIncludeReference = true,
                            bool p_blnRequiredNote = false, const QString &p_strContextNameList = {});
    void ReportEdtSettings(std::shared_ptr<clsDataSource> &p_objDSProfiles, QObject *p_objParentForm = nullptr,
                           const QString &p_strOnlyTableList = {}, bool p_blnIncludeReference = true,
                           bool p_blnRequiredNote = false, const QString &p_strContextNameList = {});
    /// Adds a new report profile table definition to the tables being
    /// defined (Ex: under the physical name given, when not empty). The
    /// class is the program's (see ReportProfilesTable): while the program
    /// has handed over no maker, both raise "not available yet".
    void ReportAddProfilesTable(std::shared_ptr<clsDefTables> &p_objTables);
    void ReportAddProfilesTableEx(std::shared_ptr<clsDefTables> &p_objTables, const QString &p_strTableName);

    // Label printing.
    int16_t LabelPrint(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm = nullptr,
                       com::Variant *p_colBookmarks = nullptr, bool p_blnOnlySelected = true,
                       const QString &p_strPrintParentTable = {}, int16_t p_intSkipPaperLabels = -1,
                       bool p_blnEndDocument = true, QObject *p_objPreviewForm = nullptr, int32_t p_blnBaseQuantity = 1,
                       const QString &p_strQuantityFieldName = {}, bool p_blnUserConfirmation = false,
                       const QString &p_strDescriptionFieldName = {}, QString *p_strUsePrinterName = nullptr,
                       std::shared_ptr<itfProgress> p_objProgress = nullptr);
    int16_t LabelPrintEx(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm = nullptr,
                         com::Variant *p_colBookmarks = nullptr, bool p_blnOnlySelected = true,
                         const QString &p_strPrintParentTable = {}, int16_t p_intSkipPaperLabels = -1,
                         bool p_blnEndDocument = true, QObject *p_objPreviewForm = nullptr,
                         int32_t p_blnBaseQuantity = 1, const QString &p_strQuantityFieldName = {},
                         bool p_blnUserConfirmation = false, const QString &p_strDescriptionFieldName = {},
                         QString *p_strUsePrinterName = nullptr, std::shared_ptr<itfProgress> p_objProgress = nullptr,
                         const QString &p_strLabelName = {});
    /// Draws the labels on the kept preview window; False, without a
    /// message, when the table has no label profile.
    bool LabelPreview(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm = nullptr,
                      const QString &p_strLabelName = {}, const QString &p_strPrintParentTable = {});
    void LabelEditSettings(std::shared_ptr<clsDataSource> &p_objDSProfiles, QObject *p_objParentForm = nullptr,
                           QString *p_strOnlyTableList = nullptr, QString *p_strDefaultScript = nullptr);
    bool LabelExist(std::shared_ptr<clsDataSource> &p_objDSProfiles, const QString &p_strTableName);
    bool LabelExistEx(std::shared_ptr<clsDataSource> &p_objDSProfiles, const QString &p_strTableName,
                      const QString &p_strLabelName = {});
    com::Variant LabelNames(std::shared_ptr<clsDataSource> &p_objDSProfiles);
    void LabelAddProfilesTable(std::shared_ptr<clsDefTables> &p_objTables);
    void LabelAddProfilesTableEx(std::shared_ptr<clsDefTables> &p_objTables, const QString &p_strTableName);

    // Magnetic card devices (their settings are read once per run).
    void CardDeviceEditSettings(QObject *p_objParentForm = nullptr);
    /// The code read; a text in place of the parent is the reader's message.
    QString CardDeviceRead(const QString &p_strRequiredCodePrefix = {}, bool p_blnCrypt = false,
                           const std::variant<QObject *, QString> &p_objParentForm = nullptr);
    bool CardDeviceWrite(const QString &p_strCode, const QString &p_strCodePrefix = {}, const QString &p_strPoints = {},
                         bool p_blnCrypt = false, QObject *p_objParentForm = nullptr);

    // The parameter form.
    void ParamFormAdd(const QString &p_strFieldName, int16_t p_nType);
    QObject *ParamFormAddEx(const QString &p_strFieldName, int16_t p_nType, bool p_blnRequired = true,
                            const com::Variant &p_vntDefaultValue = com::Variant::missing());
    void ParamFormClear();
    /// Shows the form (placed when both positions are given); the values
    /// entered, or an empty value. The form is unloaded in every case.
    com::Variant ParamFormShow(const QString &p_strTitle, bool p_blnShowKeys = false,
                               QObject **p_objParentForm = nullptr, bool p_blnModeless = false, int32_t p_nYPos = -1,
                               int32_t p_nXPos = -1, int32_t p_nYDim = -1, int32_t p_nXDim = -1);
    /// The parameter field types as "code|caption" pairs joined by "|".
    static QString ParamFormConstTypes(bool p_blnHelpSupport = true, bool p_blnExtended = true);

    /// Grid settings defined on the INI file (the forms INI file for an
    /// empty one), table and context.
    std::shared_ptr<clsGridSetting> GetGridSetting(const QString &p_strINIFile, const QString &p_strTableName = {},
                                                   const QString &p_strContextName = {});

    // The shared settings: a let on an object other than the default writes
    // the value through to the default too.
    bool UseExendedForms() const { return m_useExtendedForms; }
    void setUseExendedForms(bool value);
    bool SeparateEssentialFields() const { return m_separateEssentialFields; }
    void setSeparateEssentialFields(bool value);
    /// The font name the library's forms give themselves; empty keeps theirs.
    QString ApplicationFontName() const { return m_fontName; }
    void setApplicationFontName(const QString &value);
    /// Points added to the designed font sizes; 0 keeps them.
    float ApplicationFontSize() const { return m_fontSize; }
    void setApplicationFontSize(float value);
    bool DisableExtendedFunctions() const { return m_disableExtendedFunctions; }
    void setDisableExtendedFunctions(bool value);
    /// ApplicationFontName and ApplicationFontSize under their other names.
    QString DefaultFontName() const { return ApplicationFontName(); }
    void setDefaultFontName(const QString &value) { setApplicationFontName(value); }
    float DefaultFontSize() const { return ApplicationFontSize(); }
    void setDefaultFontSize(float value) { setApplicationFontSize(value); }
    bool AllFieldsInMainGroup() const { return m_allFieldsInMainGroup; }
    void setAllFieldsInMainGroup(bool value);

    /// modGlobal's connection-string composition and split.
    QString ConnectionStringBuild(const QString &p_strBaseConnectionString, const QString &p_strUserID,
                                  const QString &p_strPassword, const QString &p_strUserSchema = {},
                                  bool p_blnEncryptedPwd = false, Kestrel_DatabaseType p_DatabaseType = krxtUnknown,
                                  const QString &p_strDatabasePassword = {}) const;
    /// Fills the outputs whose keys the string holds; the others keep their values.
    void ConnectionStringSplit(const QString &p_strCustomConnectionString, QString &p_strBaseConnectionString,
                               QString &p_strUserID, QString &p_strPassword, QString &p_strUserSchema,
                               Kestrel_DatabaseType &p_DatabaseType, QString &p_strDatabasePassword) const;

    /// The function collection, shared with the default entry object.
    std::shared_ptr<clsDefFormFunctions> GetFunctions() const { return m_functions; }

    // The program's form functions. The handler's own errors (while it
    // declares or runs a function) reach the caller; without a collection
    // the members raise 91.
    /// Empties the shared list and registers the handler, which declares its
    /// functions; none keeps the handler registered before. Registered on
    /// the default entry object too; the variable takes back the handler as
    /// the default left it.
    void SetFunctions(std::shared_ptr<itfFormFunctions> &p_objFunctions);
    /// The registered handler; null without one.
    std::shared_ptr<itfFormFunctions> FormFunctionsInterface() const;
    void setFormFunctionsInterface(std::shared_ptr<itfFormFunctions> value);
    /// The function at a position from 1 or of a name; the collection's
    /// not-found error when there is none.
    std::shared_ptr<clsDefFormFunction> GetFunction(const com::Variant &p_vntItem) const;
    /// The names, joined by ",", of every function or of those of a table:
    /// its own (object name in any case) and those of a table whose direct
    /// child has exactly that object name.
    QString GetFunctionNames(const QString &p_strTableObjName = {}) const;
    int16_t GetFunctionsCount() const;
    /// Empties the list (the handler stays); makes the collection if none.
    void ClearFunctions();
    /// Runs a function through the handler given, else the registered one;
    /// without either nothing happens. The handler may replace the data source.
    void ExecuteFunction(const com::Variant &p_vntItem, std::shared_ptr<clsDataSource> &p_objDS,
                         std::shared_ptr<clsCustomizePanel> p_objDataPanel = nullptr,
                         const std::shared_ptr<itfFormFunctions> &p_objFunctionsClass = nullptr);
    /// Passes a command to the handler: True unless the handler cancelled it.
    /// Without a handler the user is told and the answer is False; an error
    /// is shown, never raised, and gives False.
    bool ExecuteCustomCommand(QString &p_strCommandID, std::shared_ptr<clsDataSource> &p_objDS);
    bool ExecuteCustomCommand(QString &p_strCommandID);
    /// Lets the handler build a group of a data panel through a new
    /// customisation object on it (called from the panel's group-building
    /// event); the exclusions and the completion flag go back to the caller.
    /// Without a handler nothing changes.
    void CustomizeDataPanel(std::shared_ptr<clsDataSource> &p_objDS, vy::ctlVyDataPanel *p_objPanel,
                            const QString &p_strGroupName, QString &p_strExcludeFields, bool &p_blnIgnoreDefault);
    /// The full path of the forms library's file.
    QString GetModuleFileName() const;
    /// The forms library's configuration file.
    QString GetFormINIFilePath() const;
    std::shared_ptr<clsKestrelForm> ThisObj() { return shared_from_this(); }

    // Settings of this object alone.
    bool HelpEditMode() const { return m_helpEditMode; }
    void setHelpEditMode(bool value) { m_helpEditMode = value; }
    bool RelativeBaseFilePathLock() const { return m_relativeBaseFilePathLock; }
    void setRelativeBaseFilePathLock(bool value) { m_relativeBaseFilePathLock = value; }

    /// The Internet transfer control of the hidden support window, which is
    /// loaded (hidden) on first use.
    QObject *GetInetControl();

private:
    void CopySettingsFrom(const clsKestrelForm &source);

    bool m_useExtendedForms = false;
    bool m_separateEssentialFields = false;
    QString m_fontName;
    float m_fontSize = 0;
    bool m_disableExtendedFunctions = false;
    bool m_allFieldsInMainGroup = true;
    std::shared_ptr<clsDefFormFunctions> m_functions;
    bool m_helpEditMode = false;
    bool m_relativeBaseFilePathLock = false;
};

} // namespace kforms
