// The entry object's doors to the library's dialogs and tools: each member
// settles the parent window, makes or picks the window and calls one
// operation of it with its arguments in a fixed order.

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/services_p.h"

#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"
#include "kestrel_forms/analysis/frmDataAnalyzer.h"
#include "kestrel_forms/common/frmCodeEdit.h"
#include "kestrel_forms/common/frmConflictManager.h"
#include "kestrel_forms/common/frmConnectionStatus.h"
#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "forms_common/frmFieldSelection.h"
#include "kestrel_forms/common/frmHTMLEditor.h"
#include "kestrel_forms/common/frmTextEdit.h"
#include "forms_common/frmTimeSetting.h"
#include "kestrel_forms/devices/frmImaging.h"

#include "vy_short_search/frmSearchForm.h"
#include "forms_common/modForm_config.h"

#include "connection/clsConnection.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kforms {

namespace services {

QWidget *parentWindow(QObject *parent)
{
    auto *window = qobject_cast<QWidget *>(parent);
    return window && window->isWindow() ? window : nullptr;
}

} // namespace services

namespace {

using services::parentWindow;

// A window made for one call: unloaded and released when the call ends,
// however it ends.
template <class W>
class CallWindow {
public:
    CallWindow() : m_window(new W()) {}
    ~CallWindow()
    {
        if (!m_window) return;
        if (m_window->isLoaded()) m_window->Unload();
        delete m_window.data();
    }
    CallWindow(const CallWindow &) = delete;
    CallWindow &operator=(const CallWindow &) = delete;
    W *operator->() const { return m_window; }

private:
    QPointer<W> m_window;
};

QString editorTitle(const QString &description)
{
    return QStringLiteral("Impostazione <") + description + QLatin1Char('>');
}

} // namespace

bool clsKestrelForm::ShowTimeSet(com::Variant &p_vntTime, const QString &p_strDescription, Kestrel_DataType p_FieldType,
                                 QObject *p_objParentForm, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly)
{
    CallWindow<frmTimeSetting> window;
    const com::Variant chosen = window->SetDateTime(p_vntTime, p_strDescription, p_FieldType,
                                                    parentWindow(p_objParentForm), p_nYPos, p_nXPos, p_blnReadOnly);
    if (chosen.isEmpty()) return false;
    p_vntTime = chosen;
    return true;
}

QString clsKestrelForm::ShowConnectionConfig(const QString &p_strConnectionString, Kestrel_DatabaseType p_DefaultDBType,
                                             QObject *p_objParentForm)
{
    CallWindow<frmDataConnectionConfig> window;
    return window->EditConnectionString(parentWindow(p_objParentForm), p_strConnectionString, p_DefaultDBType);
}

bool clsKestrelForm::ShowConnectionStatus(std::shared_ptr<clsConnection> &p_objConnection, QObject *p_objParentForm)
{
    return services::keptWindow<frmConnectionStatus>().ShowStatus(parentWindow(p_objParentForm), p_objConnection);
}

bool clsKestrelForm::EditSearch(std::shared_ptr<clsSearch> &p_objSearch, QObject *p_objParentForm,
                                bool p_blnInvertParent, const QString &p_strInitialFocusedFieldName,
                                bool p_blnDisableSaveFunctions, const QString &p_strTitleDescription,
                                const QString &p_strFixedSelections, bool p_blnSimpleMode)
{
    return EditSearchEx(p_objSearch, p_objParentForm, p_blnInvertParent, p_strInitialFocusedFieldName,
                        p_blnDisableSaveFunctions, p_strTitleDescription, p_strFixedSelections, p_blnSimpleMode);
}

bool clsKestrelForm::EditSearchEx(std::shared_ptr<clsSearch> &p_objSearch, QObject *p_objParentForm,
                                  bool p_blnInvertParent, const QString &p_strInitialFocusedFieldName,
                                  bool p_blnDisableSaveFunctions, const QString &p_strTitleDescription,
                                  const QString &p_strFixedSelections, bool p_blnSimpleMode,
                                  std::shared_ptr<clsConnection> *p_objConnection)
{
    std::shared_ptr<clsConnection> none;
    std::shared_ptr<clsConnection> &connection = p_objConnection ? *p_objConnection : none;
    vy::frmSearchForm form(QString::fromLatin1(modForm::kProductName));
    return form.Edit(p_objSearch, p_blnInvertParent, p_strInitialFocusedFieldName, p_blnDisableSaveFunctions,
                     p_strTitleDescription, p_strFixedSelections, p_blnSimpleMode, parentWindow(p_objParentForm),
                     connection);
}

bool clsKestrelForm::EditFieldsSelection(QObject *p_objParentForm, const FieldSource &p_objSource,
                                         QString &p_strSelFieldList, const QString &p_strSelDescription,
                                         bool p_blnEnableDESC)
{
    CallWindow<frmFieldSelection> window;
    return window->ShowSelection(parentWindow(p_objParentForm), p_objSource, p_strSelFieldList, p_strSelDescription,
                                 p_blnEnableDESC);
}

void clsKestrelForm::ShowAnalyzer(QObject *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                                  std::shared_ptr<clsConnection> &p_objConnection)
{
    QString dataPath, fields, where, orderBy, groupBy, having;
    frmDataAnalyzer analyzer;
    analyzer.ShowAnalyzer(parentWindow(p_objParentForm), p_objDatabase, p_objConnection, dataPath, fields, where,
                          orderBy, groupBy, having, nullptr);
}

QString clsKestrelForm::ShowAnalyzerEx(QObject *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                                       std::shared_ptr<clsConnection> &p_objConnection, QString *p_strDataPath,
                                       QString *p_strSelFields, QString *p_strSelWhere, QString *p_strSelOrderBy,
                                       QString *p_strSelGroupBy, QString *p_strSelHaving, int32_t *p_strSelMax)
{
    QString dataPath, fields, where, orderBy, groupBy, having;
    int32_t maximum = 0;
    frmDataAnalyzer analyzer;
    return analyzer.ShowAnalyzer(parentWindow(p_objParentForm), p_objDatabase, p_objConnection,
                                 p_strDataPath ? *p_strDataPath : dataPath, p_strSelFields ? *p_strSelFields : fields,
                                 p_strSelWhere ? *p_strSelWhere : where, p_strSelOrderBy ? *p_strSelOrderBy : orderBy,
                                 p_strSelGroupBy ? *p_strSelGroupBy : groupBy,
                                 p_strSelHaving ? *p_strSelHaving : having, p_strSelMax ? p_strSelMax : &maximum);
}

bool clsKestrelForm::ShowImageManager(QObject *p_objParentForm, QString p_strFilePath, bool p_blnReadOnly)
{
    return ShowImageManagerEx(p_objParentForm, p_strFilePath, p_blnReadOnly);
}

bool clsKestrelForm::ShowImageManagerEx(QObject *p_objParentForm, QString &p_strFilePath, bool p_blnReadOnly)
{
    QString path = p_strFilePath.isEmpty() ? QStringLiteral("*.jpg") : p_strFilePath;
    QWidget *parent = parentWindow(p_objParentForm);
    frmImaging imaging;
    if (!imaging.ImageManager(parent, path, p_blnReadOnly, false, 0)) return false;
    p_strFilePath = path;
    return true;
}

void clsKestrelForm::EditBiDimDataGrid(std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objParentForm)
{
    frmBiDimGridAndGraph window;
    window.ShowGrid(parentWindow(p_objParentForm), p_objDS, true);
}

bool clsKestrelForm::ManageConflict(std::shared_ptr<clsDataSource> &p_objOriginRow,
                                    std::shared_ptr<clsDataSource> &p_objConflictRows,
                                    std::shared_ptr<clsDataSource> &p_objDestinationRow, bool &p_blnUseSolutionForAll,
                                    QObject *p_objParentForm)
{
    CallWindow<frmConflictManager> window;
    return window->ShowSelection(p_objOriginRow, p_objConflictRows, p_objDestinationRow, p_blnUseSolutionForAll,
                                 parentWindow(p_objParentForm));
}

bool clsKestrelForm::ShowTextEdit(QString &p_strText, const QString &p_strDescription, Kestrel_DataType p_FieldType,
                                  QObject *p_objParentForm, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly)
{
    CallWindow<frmTextEdit> window;
    return window->Edit(p_strText, editorTitle(p_strDescription), p_FieldType, parentWindow(p_objParentForm), p_nYPos,
                        p_nXPos, p_blnReadOnly);
}

bool clsKestrelForm::ShowCodeEdit(QString &p_strCode, const QString &p_strDescription, Kestrel_DataType p_FieldType,
                                  QObject *p_objParentForm, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly)
{
    CallWindow<frmCodeEdit> window;
    return window->Edit(p_strCode, editorTitle(p_strDescription), p_FieldType, parentWindow(p_objParentForm), p_nYPos,
                        p_nXPos, p_blnReadOnly);
}

bool clsKestrelForm::ShowHtmlEdit(QString &p_strURL, const QString &p_strDescription, bool p_blnReadOnly,
                                  QObject *p_objParentForm)
{
    QString description = p_strDescription;
    CallWindow<frmHTMLEditor> window;
    return window->Edit(p_strURL, description, p_blnReadOnly, parentWindow(p_objParentForm));
}

} // namespace kforms
