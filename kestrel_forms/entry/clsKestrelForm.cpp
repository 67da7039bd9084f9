#include "kestrel_forms/entry/clsKestrelForm.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modOSWinUtil.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/frmControls.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "util/modGlobal_connstring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <thread>

namespace kforms {

namespace {

// The thread that loaded the library: the program's own.
const std::thread::id kProgramThread = std::this_thread::get_id();

// The library's counted references; like every global of the library, one
// per thread. The program thread's entry objects are held for the rest of
// the run and never released (the holder itself is never destroyed, so the
// object outlives the application object that its termination would need).
// Another thread's go when that thread ends, while the application runs.
class EntryHolder {
public:
    ~EntryHolder()
    {
        if (std::this_thread::get_id() != kProgramThread) delete m_entry;
    }
    std::shared_ptr<clsKestrelForm> &entry() { return *m_entry; }

private:
    std::shared_ptr<clsKestrelForm> *m_entry = new std::shared_ptr<clsKestrelForm>;
};

std::shared_ptr<clsKestrelForm> &defaultEntry()
{
    thread_local EntryHolder holder;
    return holder.entry();
}

std::shared_ptr<clsKestrelForm> &implicitEntry()
{
    thread_local EntryHolder holder;
    return holder.entry();
}

QPointer<frmControls> &supportWindow()
{
    static QPointer<frmControls> window;
    return window;
}

} // namespace

std::shared_ptr<clsKestrelForm> clsKestrelForm::New()
{
    auto entry = std::make_shared<clsKestrelForm>(Private{});
    if (const std::shared_ptr<clsKestrelForm> &current = defaultEntry()) entry->CopySettingsFrom(*current);
    else defaultEntry() = entry;
    if (!entry->m_functions) entry->m_functions = clsDefFormFunctions::New();
    return entry;
}

std::shared_ptr<clsKestrelForm> clsKestrelForm::Default() { return defaultEntry(); }

std::shared_ptr<clsKestrelForm> clsKestrelForm::Implicit()
{
    std::shared_ptr<clsKestrelForm> &entry = implicitEntry();
    if (!entry) entry = New();
    return entry;
}

clsKestrelForm::clsKestrelForm(Private)
{
    m_allFieldsInMainGroup = true;
    modLabelPrint::setLabelProfilesEnabled(true);
    m_useExtendedForms = ::modOSWinUtil::IsWindowsVistaOrLater() || ::modOSWinUtil::IsWindows2000()
                         || ::modOSWinUtil::IsWindowsXP();
    m_separateEssentialFields = false;
}

clsKestrelForm::~clsKestrelForm()
{
    if (!QCoreApplication::instance()) return;
    try {
        if (frmControls *window = supportWindow()) {
            window->Unload();
            window->deleteLater();
        }
    } catch (const std::exception &) {
        // The support window goes whatever its unload says.
    }
    supportWindow().clear();
}

void clsKestrelForm::CopySettingsFrom(const clsKestrelForm &source)
{
    m_useExtendedForms = source.UseExendedForms();
    m_separateEssentialFields = source.SeparateEssentialFields();
    m_fontName = source.ApplicationFontName();
    m_fontSize = source.ApplicationFontSize();
    m_disableExtendedFunctions = source.DisableExtendedFunctions();
    m_allFieldsInMainGroup = source.AllFieldsInMainGroup();
    m_functions = source.GetFunctions();
}

// --- the shared settings -------------------------------------------------------------

namespace {

// A let on an entry object other than the default sets the default too, when
// its value differs, through the default's own let.
template <class T, class Get, class Set>
void writeThrough(const clsKestrelForm *self, const T &value, Get get, Set set)
{
    const std::shared_ptr<clsKestrelForm> &entry = defaultEntry();
    if (!entry || entry.get() == self) return;
    if (std::invoke(get, *entry) != value) std::invoke(set, *entry, value);
}

} // namespace

void clsKestrelForm::setUseExendedForms(bool value)
{
    m_useExtendedForms = value;
    writeThrough(this, value, &clsKestrelForm::UseExendedForms, &clsKestrelForm::setUseExendedForms);
}

void clsKestrelForm::setSeparateEssentialFields(bool value)
{
    m_separateEssentialFields = value;
    writeThrough(this, value, &clsKestrelForm::SeparateEssentialFields, &clsKestrelForm::setSeparateEssentialFields);
}

void clsKestrelForm::setApplicationFontName(const QString &value)
{
    m_fontName = value;
    writeThrough(this, value, &clsKestrelForm::ApplicationFontName, &clsKestrelForm::setApplicationFontName);
}

void clsKestrelForm::setApplicationFontSize(float value)
{
    m_fontSize = value;
    writeThrough(this, value, &clsKestrelForm::ApplicationFontSize, &clsKestrelForm::setApplicationFontSize);
}

void clsKestrelForm::setDisableExtendedFunctions(bool value)
{
    m_disableExtendedFunctions = value;
    writeThrough(this, value, &clsKestrelForm::DisableExtendedFunctions,
                 &clsKestrelForm::setDisableExtendedFunctions);
}

void clsKestrelForm::setAllFieldsInMainGroup(bool value)
{
    m_allFieldsInMainGroup = value;
    writeThrough(this, value, &clsKestrelForm::AllFieldsInMainGroup, &clsKestrelForm::setAllFieldsInMainGroup);
}

// --- data forms, grids, errors ---------------------------------------------------------

std::shared_ptr<clsDataForm> clsKestrelForm::GetDataForm(const std::shared_ptr<clsDataSource> &p_objDS,
                                                         QObject *p_objParentForm, QString &p_strSendKeysOnActivate)
{
    // Only a window can be a parent; a control or any other object leaves none.
    auto *parent = qobject_cast<QWidget *>(p_objParentForm);
    if (parent && !parent->isWindow()) parent = nullptr;
    if (!defaultEntry()) defaultEntry() = shared_from_this();
    auto form = std::make_shared<clsDataForm>();
    form->Define(p_objDS, parent, m_useExtendedForms, m_separateEssentialFields);
    form->SetSendKeysOnActivateForm(p_strSendKeysOnActivate);
    p_strSendKeysOnActivate.clear();
    return form;
}

std::shared_ptr<clsDataForm> clsKestrelForm::GetDataForm(const std::shared_ptr<clsDataSource> &p_objDS,
                                                         QObject *p_objParentForm)
{
    QString noKeys;
    return GetDataForm(p_objDS, p_objParentForm, noKeys);
}

void clsKestrelForm::ShowException(const QString &sCustomMsg) { modForm::ShowError(sCustomMsg); }

std::shared_ptr<clsGridSetting> clsKestrelForm::GetGridSetting(const QString &p_strINIFile,
                                                               const QString &p_strTableName,
                                                               const QString &p_strContextName)
{
    auto setting = std::make_shared<clsGridSetting>();
    setting->Define(p_strINIFile.isEmpty() ? GetFormINIFilePath() : p_strINIFile, p_strTableName, p_strContextName);
    return setting;
}

// --- connection strings, files ---------------------------------------------------------

QString clsKestrelForm::ConnectionStringBuild(const QString &p_strBaseConnectionString, const QString &p_strUserID,
                                              const QString &p_strPassword, const QString &p_strUserSchema,
                                              bool p_blnEncryptedPwd, Kestrel_DatabaseType p_DatabaseType,
                                              const QString &p_strDatabasePassword) const
{
    return modGlobal::ComposeConnectionString(p_strBaseConnectionString, p_strUserID, p_strPassword, p_strUserSchema,
                                              p_blnEncryptedPwd, p_DatabaseType, p_strDatabasePassword);
}

void clsKestrelForm::ConnectionStringSplit(const QString &p_strCustomConnectionString,
                                           QString &p_strBaseConnectionString, QString &p_strUserID,
                                           QString &p_strPassword, QString &p_strUserSchema,
                                           Kestrel_DatabaseType &p_DatabaseType, QString &p_strDatabasePassword) const
{
    int16_t scrambled = 0;
    QString file;
    modGlobal::ParseConnectionString(p_strCustomConnectionString, p_strBaseConnectionString, p_strUserID,
                                     p_strPassword, p_strUserSchema, p_DatabaseType, p_strDatabasePassword, scrambled,
                                     file);
}

QString clsKestrelForm::GetModuleFileName() const { return modOSWinUtil::GetModuleFilePath(); }

QString clsKestrelForm::GetFormINIFilePath() const { return modForm::GetConfigINIFile(); }

QObject *clsKestrelForm::GetInetControl()
{
    QPointer<frmControls> &window = supportWindow();
    if (!window) {
        window = new frmControls;
        window->Load();
    }
    return window->Inet();
}

} // namespace kforms
