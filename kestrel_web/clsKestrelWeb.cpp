#include "kestrel_web/clsKestrelWeb_p.h"

#include "kestrel_web/clsASPBuilder.h"

#include "kestrel_web/clsWebConnectionStub.h"
#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/modWebXml_p.h"
#include "kestrel_web/modZLibTools_p.h"
#include "kestrel_web/webConnections_p.h"
#include "kestrel_web/webErrors_p.h"

#include "connection/clsConnection.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

namespace kweb {

namespace {

const bool kRegistered = [] {
    engines::registerCompressionEngines();
    engines::registerADOtoNet();
    com::registerFactory(QStringLiteral("KestrelWeb.clsKestrelWeb"),
                         [] { return com::DispatchPtr(std::make_shared<clsKestrelWeb>()); });
    return true;
}();

} // namespace

const com::DispatchTable<clsKestrelWeb> &clsKestrelWeb::dispatchTable()
{
    static const auto t =
        com::DispatchTable<clsKestrelWeb>("clsKestrelWeb")
            .method("TestJavaMonikersForCompression", &clsKestrelWeb::TestJavaMonikersForCompression)
            .method("TestNetCOMWrapperForCompression", &clsKestrelWeb::TestNetCOMWrapperForCompression)
            .method("TestNetCOMWrapperForADOtoNet", &clsKestrelWeb::TestNetCOMWrapperForADOtoNet)
            .property("CompressionType", &clsKestrelWeb::compressionTypeValue, &clsKestrelWeb::setCompressionType)
            .property("DisableADOtoNet", &clsKestrelWeb::DisableADOtoNet, &clsKestrelWeb::setDisableADOtoNet)
            .method("GetModuleFileName", &clsKestrelWeb::GetModuleFileName);
    return t;
}

clsKestrelWeb::clsKestrelWeb() : m_transfer(std::make_unique<Transfer>())
{
    (void)kRegistered;
    modZLibTools::SetUseNetCOMWrapper(modZLibTools::TestNetCOMWrapper());
}

clsKestrelWeb::~clsKestrelWeb()
{
    m_transfer->watch(*this, nullptr);
    modWeb::UnloadSupportForm();
}

clsKestrelWeb &clsKestrelWeb::Default()
{
    // Never destroyed: at the process's end the thread's state it would let
    // go of (the support object) is gone already.
    static const auto *const instance = new std::shared_ptr<clsKestrelWeb>(std::make_shared<clsKestrelWeb>());
    return **instance;
}

std::shared_ptr<clsConnection> clsKestrelWeb::GetWebConnection(const QString &p_strAppName,
                                                               std::shared_ptr<clsDatabase> &p_objDatabase,
                                                               const QString &p_strDataEngineURL,
                                                               QObject *p_objInetControl, const QString &p_sUserID,
                                                               const QString &p_sPassword,
                                                               std::shared_ptr<itfProgress> &p_objProgress,
                                                               Kestrel_WebConnectionStub p_Type)
{
    return GetWebConnectionEx(p_strAppName, p_objDatabase, p_strDataEngineURL, p_objInetControl, p_sUserID,
                              p_sPassword, p_objProgress, p_Type);
}

std::shared_ptr<clsConnection> clsKestrelWeb::GetWebConnection(
    const QString &p_strAppName, std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_strDataEngineURL,
    QObject *p_objInetControl, const QString &p_sUserID, const QString &p_sPassword,
    std::shared_ptr<itfProgress> &p_objProgress, Kestrel_WebConnectionStub p_Type, bool p_blnMissingStructTableInfo,
    bool p_blnDisableUserRetry)
{
    return GetWebConnectionEx(p_strAppName, p_objDatabase, p_strDataEngineURL, p_objInetControl, p_sUserID,
                              p_sPassword, p_objProgress, p_Type, p_blnMissingStructTableInfo, p_blnDisableUserRetry);
}

std::shared_ptr<clsConnection> clsKestrelWeb::GetWebConnectionEx(
    const QString &p_strAppName, std::shared_ptr<clsDatabase> &p_objDatabase, const QString &p_strDataEngineURL,
    QObject *p_objInetControl, const QString &p_sUserID, const QString &p_sPassword,
    const std::shared_ptr<itfProgress> &p_objProgress, int p_Type, bool p_blnMissingStructTableInfo,
    bool p_blnDisableUserRetry, bool p_blnDisableCompression)
{
    // A control busy with someone else's request is freed before a stub takes it.
    while (modWeb::GetTransferControl(p_objInetControl).StillExecuting()) {
        modWeb::CancelTransfer(p_objInetControl);
        if (modWeb::GetTransferControl(p_objInetControl).StillExecuting()) modWeb::YieldToEvents();
    }
    WebConnection made;
    switch (p_Type) {
    case krwcASP:
        made = connectAspStub(p_strAppName, p_objDatabase, p_strDataEngineURL, p_objInetControl, p_sUserID,
                              p_sPassword, !p_blnDisableCompression, p_objProgress, p_blnDisableUserRetry);
        break;
    case krwcPHP:
        made = connectPhpStub(p_strAppName, p_objDatabase, p_strDataEngineURL, p_objInetControl, p_sUserID,
                              p_sPassword, p_objProgress, p_blnDisableUserRetry);
        break;
    default: return nullptr;
    }
    clsConnection &cn = *made.connection;
    cn.setTableCacheSize(100);
    cn.setMissingStructTableInfo(p_blnMissingStructTableInfo);
    cn.setUseSimpleInfoDataSource(true);
    // The pages are handed queries in the dialect of a local single-file archive.
    cn.setProviderType(krxtMSJet);
    if (p_Type == krwcPHP || p_blnDisableCompression) return made.connection;
    if (!aspValidateCompressionSupport(*made.stub, true))
        RaiseLibraryError(made.stub.get(), krxrInternalCancelException, QStringLiteral("COMPRESSIONE DATI NON SUPPORTATA"));
    return made.connection;
}

std::shared_ptr<clsASPBuilder> clsKestrelWeb::GetAspBuilder(const QString &appName, const com::Variant &destination)
{
    auto builder = std::make_shared<clsASPBuilder>();
    builder->InitBuilder(appName, destination);
    return builder;
}

bool clsKestrelWeb::TestJavaMonikersForCompression() const { return modZLibTools::TestJavaMonikers(); }

bool clsKestrelWeb::TestNetCOMWrapperForCompression() const { return modZLibTools::TestNetCOMWrapper(); }

bool clsKestrelWeb::TestNetCOMWrapperForADOtoNet() const { return modWeb::IsADOtoNetAvailable(true, false); }

int32_t clsKestrelWeb::compressionTypeValue() const { return CompressionType(); }

KestrelW_CompressionType clsKestrelWeb::CompressionType() const
{
    return modZLibTools::UseNetCOMWrapper() ? krctNetCOMWrapperNet : krctJavaMonikers;
}

void clsKestrelWeb::setCompressionType(int32_t value)
{
    switch (value) {
    case krctJavaMonikers: modZLibTools::SetUseNetCOMWrapper(false); break;
    case krctNetCOMWrapperNet: modZLibTools::SetUseNetCOMWrapper(true); break;
    default: RaiseLibraryError(this, krxrInvalidArgument, QStringLiteral("Metodo di compressione non suppportato"));
    }
}

bool clsKestrelWeb::DisableADOtoNet() const { return modWeb::DisableADOtoNet(); }

void clsKestrelWeb::setDisableADOtoNet(bool value) { modWeb::SetDisableADOtoNet(value); }

QString clsKestrelWeb::GetModuleFileName() const
{
    return modOSWinUtil::GetModuleFilePathOf(reinterpret_cast<const void *>(&clsKestrelWeb::Default));
}

} // namespace kweb
