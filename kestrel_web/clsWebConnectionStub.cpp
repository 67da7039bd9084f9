// The ASP stub itself: its settings, its start (the connection that holds
// it, the pages' extension, the login), the release of its session and the
// compression check.

#include "kestrel_web/clsWebConnectionStub_p.h"

#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/modZLibTools_p.h"
#include "kestrel_web/webConnections_p.h"
#include "kestrel_web/webErrors_p.h"

#include "connection/clsConnection.h"
#include "util/modLibTools.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

#include <QUrl>

namespace kweb {

// ---------------------------------------------------------------- protocol helpers

FormParams &FormParams::add(const QString &name, const QString &value)
{
    if (value.contains(QLatin1String("&#")) || value.contains(QLatin1String("|#|"))) {
        RaiseLibraryError(m_source, krxrInvalidArgument,
                          QStringLiteral("Il valore del parametro [") + name
                              + QStringLiteral("] contiene un separatore della richiesta (\"&#\" o \"|#|\")"));
    }
    if (!m_text.isEmpty()) m_text += QStringLiteral("&#");
    m_text += name + QLatin1Char('=') + value;
    return *this;
}

QString shownAddress(const QString &url)
{
    const QUrl u(url);
    return u.password().isEmpty() ? url : u.toDisplayString(QUrl::RemovePassword);
}

net::InetControl &clsWebConnectionStub::Impl::control() const { return modWeb::GetTransferControl(m_objInetControl); }

void clsWebConnectionStub::Impl::takeControl(QObject *inetControl)
{
    if (!inetControl) {
        m_ownControl = modWeb::LibraryControl();
        inetControl = m_ownControl.get();
    }
    m_objInetControl = inetControl;
    QObject::connect(&modWeb::GetTransferControl(inetControl), &net::InetControl::StateChanged, &m_listener,
                     [this](int state) { OnTransferStateChanged(state); });
}

QString clsWebConnectionStub::Impl::pageURL(const QString &page, const QString &extension) const
{
    return m_strDataEngineURL + page + (extension.isEmpty() ? m_strPagesExtension : extension);
}

// ---------------------------------------------------------------- the session

void clsWebConnectionStub::Impl::OpenSession(const QString &extension, bool login)
{
    FormParams params(&q);
    params.add(QStringLiteral("AppName"), m_strAppName)
        .add(QStringLiteral("UserID"), m_strUserID.isEmpty() ? QStringLiteral("anonymous") : m_strUserID);
    if (login) {
        params.add(QStringLiteral("Password"), m_strPassword).flag(QStringLiteral("EnableCompression"), m_blnEnableCompression);
    } else {
        params.flag(QStringLiteral("WithoutAccess"), true);
    }
    params.add(QStringLiteral("ComputerName"), modOSWinUtil::GetLocalComputerName())
        .add(QStringLiteral("WinUserName"), modOSWinUtil::GetLocalUserName())
        .add(QStringLiteral("Supported_ADONet"), QStringLiteral("Query"));
    const QString reply = PostRequest(pageURL(QStringLiteral("/ValidateService"), extension), params.text(), false, {}, 0);
    if (reply == QLatin1String("Supported_ADONet=Complete")) {
        modWeb::SetDisableADOtoNet(false);
        ClearError();
        return;
    }
    modWeb::SetDisableADOtoNet(true);
    if (!reply.isEmpty()) RaiseLibraryError(&q, krxrCustomError, reply);
}

void clsWebConnectionStub::Impl::CloseSession(const QString &extension)
{
    FormParams params(&q);
    params.add(QStringLiteral("AppName"), m_strAppName)
        .add(QStringLiteral("UserID"), m_strUserID.isEmpty() ? QStringLiteral("anonymous") : m_strUserID)
        .add(QStringLiteral("Password"), m_strPassword)
        .flag(QStringLiteral("EnableCompression"), m_blnEnableCompression)
        .flag(QStringLiteral("WithoutAccess"), true)
        .add(QStringLiteral("ComputerName"), modOSWinUtil::GetLocalComputerName())
        .add(QStringLiteral("WinUserName"), modOSWinUtil::GetLocalUserName())
        .flag(QStringLiteral("ReleaseSession"), true);
    PostRequest(pageURL(QStringLiteral("/ValidateService"), extension), params.text(), false, {}, 5);
    m_blnSessionInUse = false;
}

WebConnection connectAspStub(const QString &appName, const std::shared_ptr<clsDatabase> &database,
                             const QString &dataEngineURL, QObject *inetControl, const QString &userId,
                             const QString &password, bool enableCompression,
                             const std::shared_ptr<itfProgress> &progress, bool disableUserRetry)
{
    auto stub = std::make_shared<clsWebConnectionStub>();
    clsWebConnectionStub::Impl &d = *AspStubAccess::impl(*stub);
    d.m_strAppName = appName;
    d.m_objDatabase = database;
    d.m_strDataEngineURL = dataEngineURL.endsWith(QLatin1Char('/')) ? dataEngineURL.chopped(1) : dataEngineURL;
    d.m_objDefaultProgress = progress;
    d.takeControl(inetControl);
    modWeb::LendLogin(d.control(), d.m_strDataEngineURL, userId, password);
    d.m_blnEnableCompression = enableCompression;
    d.m_blnDisableUserRetry = disableUserRetry;
    d.m_strUserID = userId;
    d.m_strPassword = password;

    auto cn = std::make_shared<clsConnection>();
    if (progress) cn->setDefaultProgress(progress);
    cn->Connect(krxtCustom, dataEngineURL, userId, password, stub, 5, kratDefault, true, oloLockDefault, QString(),
                vybDefault);

    // The pages answer under one extension: ".ASPX" is tried first. A page
    // that does not answer the probe is no failure; the login's answer is.
    bool probed = false;
    try {
        d.OpenSession(QStringLiteral(".ASPX"), false);
        probed = true;
    } catch (const com::ComError &) {
        probed = false;
    }
    if (probed) {
        d.m_strPagesExtension = QStringLiteral(".ASPX");
        d.OpenSession(QStringLiteral(".ASPX"), true);
    } else {
        d.m_strPagesExtension = QStringLiteral(".ASP");
        try {
            d.OpenSession(QStringLiteral(".ASP"), false);
            probed = true;
        } catch (const com::ComError &) {
            probed = false;
        }
        if (probed) d.OpenSession(QStringLiteral(".ASP"), true);
    }
    ClearError();
    return {cn, stub};
}

bool aspValidateCompressionSupport(clsWebConnectionStub &stub, bool userConfirmation)
{
    return stub.ValidateCompressionSupport(userConfirmation);
}

// ---------------------------------------------------------------- the class

clsWebConnectionStub::clsWebConnectionStub() : d(std::make_unique<Impl>(*this)) {}

clsWebConnectionStub::~clsWebConnectionStub() = default;

com::Variant clsWebConnectionStub::ComposeCustomRequest(const QString &p_strParams, const QString &p_strData) const
{
    return com::Variant(p_strParams + QStringLiteral("|#|") + p_strData);
}

QString clsWebConnectionStub::CustomPageTables() const { return d->m_strCustomPageTables; }
void clsWebConnectionStub::setCustomPageTables(const QString &value) { d->m_strCustomPageTables = value; }
std::shared_ptr<itfProgress> clsWebConnectionStub::Progress() const { return d->progress(); }
bool clsWebConnectionStub::EnableCompression() const { return d->m_blnEnableCompression; }
void clsWebConnectionStub::setEnableCompression(bool value) { d->m_blnEnableCompression = value; }
bool clsWebConnectionStub::DisableUserRetry() const { return d->m_blnDisableUserRetry; }
void clsWebConnectionStub::setDisableUserRetry(bool value) { d->m_blnDisableUserRetry = value; }
QString clsWebConnectionStub::PagesExtension() const { return d->m_strPagesExtension; }
void clsWebConnectionStub::setPagesExtension(const QString &value) { d->m_strPagesExtension = value; }
QString clsWebConnectionStub::IdentifyPagesExtension() const { return {}; }

bool clsWebConnectionStub::ValidateCompressionSupport(bool p_blnUserConfirmation)
{
    if (modZLibTools::TestNetCOMWrapper()) return true;
    const bool java = modZLibTools::TestJavaMonikers();
    if (java || !p_blnUserConfirmation) return java;
    const QString text = QStringLiteral(
        "IL SISTEMA NON SUPPORTA LA COMPRESSIONE DEI DATI NECESSARIA PER LA TRASMISSIONE.\r\r"
        "VERIFICARE LA PRESENZA DI UNA DELLE SEGUENTI TECNOLOGIE:\r"
        "- Microsoft Java Virtual Machine (Java G/Zip)\r"
        "- Microsoft .Net Framework / COM Wrapper (Compression)\r\r"
        "CONTINUARE ?\r\r"
        "NOTA: Contattare il Supporto Tecnico per l'installazione.");
    return modLibTools::MsgBox(text, modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2,
                               QStringLiteral("ATTENZIONE"))
           == modLibTools::vbYes;
}

void clsWebConnectionStub::OnGetUpdateMode(bool &p_blnAutoUpdate) { p_blnAutoUpdate = true; }

void clsWebConnectionStub::OnSetProgress(const std::shared_ptr<itfProgress> &p_objProgress)
{
    d->m_objProgress = p_objProgress;
}

void clsWebConnectionStub::OnStopProgress()
{
    d->m_blnCancelled = true;
    // A release posted in the middle of a request would take over its
    // control and its reply: the request stops at its next check, and the
    // session is released by a later stop.
    if (!d->m_blnSessionInUse || d->m_blnBusy) return;
    try {
        d->CloseSession(d->m_strPagesExtension);
    } catch (const com::ComError &) {
        // A release that fails leaves the session marked in use: the next stop tries again.
    }
}

} // namespace kweb
