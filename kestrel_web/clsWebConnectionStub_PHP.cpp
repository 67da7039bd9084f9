// The PHP stub: reads through "query.php", writes and deletes one row per
// request through "update.php" and "delete.php", the structure check through
// "TableCheckUpdate.asp"; every request a POST whose parameters travel in
// the address.

#include "kestrel_web/clsWebConnectionStub_PHP.h"

#include "kestrel_web/modWebXml_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/phpQuery_p.h"
#include "kestrel_web/structureTexts_p.h"
#include "kestrel_web/webConnections_p.h"
#include "kestrel_web/webErrors_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "net/InetControl.h"
#include "os/modOSWinUtil.h"

#include <QPointer>
#include <QUrl>

namespace kweb {

namespace {

constexpr int kSilentRetries = 2;
constexpr int kPiece = 4096;

// A query part built name by name: each name and value percent-encoded,
// the "=" and "&" between them as they are.
class QueryParams {
public:
    QueryParams &add(const QString &name, const QString &value)
    {
        if (!m_text.isEmpty()) m_text += QLatin1Char('&');
        m_text += QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
                  + QString::fromLatin1(QUrl::toPercentEncoding(value));
        return *this;
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

bool ask(const QString &question, const QString &reply)
{
    return modLibTools::MsgBox(question + QStringLiteral("\r\r") + reply,
                               modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2, QString())
           == modLibTools::vbYes;
}

} // namespace

class clsWebConnectionStub_PHP::Impl {
public:
    explicit Impl(clsWebConnectionStub_PHP &owner) : q(owner) {}

    clsWebConnectionStub_PHP &q;
    QString m_strAppName;
    std::shared_ptr<clsDatabase> m_objDatabase;
    QString m_strDataEngineURL;
    std::shared_ptr<itfProgress> m_objDefaultProgress;
    std::shared_ptr<itfProgress> m_objProgress;
    bool m_blnResponseDone = false;
    QString m_strResponse;
    bool m_blnResponseError = false;
    bool m_blnCancelled = false;
    bool m_blnBusy = false;
    QString m_strCustomPageTables;
    bool m_blnDisableUserRetry = false;
    QPointer<QObject> m_objInetControl;
    std::shared_ptr<net::InetControl> m_ownControl;
    QObject m_listener;

    std::shared_ptr<itfProgress> progress() const { return m_objProgress ? m_objProgress : m_objDefaultProgress; }
    net::InetControl &control() const { return modWeb::GetTransferControl(m_objInetControl); }
    QString page(const char *name) const { return m_strDataEngineURL + QLatin1Char('/') + QString::fromLatin1(name); }

    QString PostRequest(const QString &pageAddress, const QString &params);
    void OnTransferStateChanged(int state);
    /// The row's key and the columns the table declares, as SQL literals.
    QString rowParams(const ado::Recordset &rs, const clsTable &table, const QString &tableName, bool withColumns) const;
    /// Sends every row (or the current one) to the page, one request each.
    void sendRows(const ado::RecordsetPtr &rs, const QString &tableName, bool onlyCurrent, bool writing);
};

class PhpStubAccess {
public:
    static clsWebConnectionStub_PHP::Impl *impl(clsWebConnectionStub_PHP &stub) { return stub.d.get(); }
};

QString clsWebConnectionStub_PHP::Impl::PostRequest(const QString &pageAddress, const QString &params)
{
    try {
        net::InetControl &inet = control();
        if (inet.StillExecuting()) modWeb::CancelTransfer(m_objInetControl);
        m_blnBusy = true;
        modWeb::CancelUnfinished(m_objInetControl);
        inet.setProtocol(net::icHTTP);
        inet.Execute(pageAddress + QLatin1Char('?') + params, QStringLiteral("POST"));
        m_blnResponseDone = false;
        m_blnResponseError = false;
        m_blnCancelled = false;
        m_strResponse.clear();

        bool failed = false;
        for (;;) {
            if (m_blnCancelled) break;
            if (const auto p = progress(); p && p->OnStopped()) {
                m_blnCancelled = true;
                break;
            }
            if (m_blnResponseError) {
                failed = true;
                break;
            }
            if (!inet.StillExecuting()) {
                if (m_blnResponseDone) break;
                // The control gave the request up without a reply: waiting
                // longer would wait for ever.
                failed = true;
                break;
            }
            ClearError();
            modWeb::YieldToEvents();
            if (HasSavedError()) RaiseSavedError();
        }
        // A body the server cut short is no reply.
        if (!failed && !m_blnCancelled && inet.ResponseCode() != 0) failed = true;
        if (!failed && !m_blnCancelled) {
            m_blnBusy = false;
            return m_strResponse;
        }
        const int code = inet.ResponseCode();
        const QString info = code != 0 ? inet.ResponseInfo() : QString();
        modWeb::CancelTransfer(m_objInetControl);
        if (m_blnCancelled) RaiseLibraryError(&q, krxrInternalCancelException, QStringLiteral("Operazione annullata."));
        RaiseLibraryError(&q, krxrCustomError, QStringLiteral("(%1) ").arg(code) + info);
    } catch (...) {
        SaveError(CaughtError());
        m_blnBusy = false;
        NamePageInSavedError(pageAddress);
        RaiseSavedError();
    }
}

void clsWebConnectionStub_PHP::Impl::OnTransferStateChanged(int state)
{
    if (!m_blnBusy) return;
    try {
        switch (state) {
        case net::icError: m_blnResponseError = true; break;
        case net::icRequesting:
        case net::icReceivingResponse:
            if (const auto p = progress(); p && p->OnStopped()) m_blnCancelled = true;
            break;
        case net::icResponseReceived: m_blnResponseDone = true; break;
        case net::icResponseCompleted:
            for (;;) {
                if (const auto p = progress(); p && p->OnStopped()) RaiseLibraryError(&q, krxrInternalCancelException);
                const QString piece = control().GetChunk(kPiece);
                if (piece.isEmpty()) {
                    m_blnResponseDone = true;
                    break;
                }
                modWeb::AppendReplyText(control(), m_strResponse, piece);
            }
            break;
        default: break;
        }
    } catch (...) {
        // Raised by the waiting request after its next yield.
        SaveError(CaughtError());
    }
}

WebConnection connectPhpStub(const QString &appName, const std::shared_ptr<clsDatabase> &database,
                             const QString &dataEngineURL, QObject *inetControl, const QString &userId,
                             const QString &password, const std::shared_ptr<itfProgress> &progress,
                             bool disableUserRetry)
{
    auto stub = std::make_shared<clsWebConnectionStub_PHP>();
    clsWebConnectionStub_PHP::Impl &d = *PhpStubAccess::impl(*stub);
    d.m_strAppName = appName;
    d.m_objDatabase = database;
    d.m_strDataEngineURL = dataEngineURL.endsWith(QLatin1Char('/')) ? dataEngineURL.chopped(1) : dataEngineURL;
    d.m_objDefaultProgress = progress;
    if (!inetControl) {
        d.m_ownControl = modWeb::LibraryControl();
        inetControl = d.m_ownControl.get();
    }
    d.m_objInetControl = inetControl;
    QObject::connect(&d.control(), &net::InetControl::StateChanged, &d.m_listener,
                     [&d](int state) { d.OnTransferStateChanged(state); });
    modWeb::LendLogin(d.control(), d.m_strDataEngineURL, userId, password);
    d.m_blnDisableUserRetry = disableUserRetry;
    auto cn = std::make_shared<clsConnection>();
    if (progress) cn->setDefaultProgress(progress);
    cn->Connect(krxtCustom, dataEngineURL, userId, password, stub, 5, kratSingleUser, true, oloLockDefault, QString(),
                vybDefault);
    return {cn, nullptr};
}

// ---------------------------------------------------------------- the class

clsWebConnectionStub_PHP::clsWebConnectionStub_PHP() : d(std::make_unique<Impl>(*this)) {}
clsWebConnectionStub_PHP::~clsWebConnectionStub_PHP() = default;

com::Variant clsWebConnectionStub_PHP::ComposeCustomRequest(const QString &p_strParams, const QString &p_strData) const
{
    return com::Variant(p_strParams + QStringLiteral("|#|") + p_strData);
}
QString clsWebConnectionStub_PHP::CustomPageTables() const { return d->m_strCustomPageTables; }
void clsWebConnectionStub_PHP::setCustomPageTables(const QString &value) { d->m_strCustomPageTables = value; }
std::shared_ptr<itfProgress> clsWebConnectionStub_PHP::Progress() const { return d->progress(); }
bool clsWebConnectionStub_PHP::DisableUserRetry() const { return d->m_blnDisableUserRetry; }
void clsWebConnectionStub_PHP::setDisableUserRetry(bool value) { d->m_blnDisableUserRetry = value; }
void clsWebConnectionStub_PHP::OnGetUpdateMode(bool &p_blnAutoUpdate) { p_blnAutoUpdate = true; }
void clsWebConnectionStub_PHP::OnSetProgress(const std::shared_ptr<itfProgress> &p_objProgress)
{
    d->m_objProgress = p_objProgress;
}
void clsWebConnectionStub_PHP::OnStopProgress() { d->m_blnCancelled = true; }

ado::RecordsetPtr clsWebConnectionStub_PHP::OnGetRecordset(const QString &p_srtQuery, const QString &p_strTableName)
{
    return OnGetRecordsetEx(p_srtQuery, p_strTableName, nullptr);
}

ado::RecordsetPtr clsWebConnectionStub_PHP::OnGetRecordsetEx(const QString &p_srtQuery, const QString &p_strTableName,
                                                             const std::shared_ptr<clsConnection> &)
{
    const QString params = QueryParams().add(QStringLiteral("query"), lowerCaseQueryNames(p_srtQuery, d->m_objDatabase)).text();
    int silent = 0;
    for (;;) {
        try {
            d->PostRequest(d->page("query.php"), params);
            return modWeb::WEB_GetRecordsetFromXML(d->m_strResponse, d->m_objDatabase, p_strTableName, d->progress());
        } catch (const com::ComError &e) {
            if (e.number() != kCancelledNumber && silent < kSilentRetries) {
                ++silent;
                continue;
            }
            SaveError(e);
            if (e.number() == kCancelledNumber || d->m_blnDisableUserRetry) RaiseSavedError();
            if (modLibTools::MsgBox(QStringLiteral("Errore di lettura dati, Riprovare ?"),
                                    modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2,
                                    QString())
                != modLibTools::vbYes)
                RaiseSavedError();
            ClearError();
        }
    }
}

QString clsWebConnectionStub_PHP::Impl::rowParams(const ado::Recordset &rs, const clsTable &table,
                                                  const QString &tableName, bool withColumns) const
{
    QueryParams params;
    const QString key = table.OIDColumnName();
    const com::Variant keyValue = rs.Fields()->Item(key)->Value();
    params.add(QStringLiteral("Table"), tableName.toLower()).add(key, keyValue.isNullish() ? QString() : keyValue.toString());
    if (!withColumns) return params.text();
    const auto columns = table.Columns();
    const auto &fields = rs.Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const auto &f = fields->Item(i);
        if (f->Name().toUpper() == QLatin1String("OID") || !columns->Exist(f->Name(), false)) continue;
        params.add(f->Name(), ::modGlobal::FormatQueryParameter(f->Value(), ::modGlobal::GetDataTypeFromADOType(f->Type()),
                                                                Kestrel_DatabaseType(-1), false));
    }
    return params.text();
}

void clsWebConnectionStub_PHP::Impl::sendRows(const ado::RecordsetPtr &rs, const QString &tableName, bool onlyCurrent,
                                              bool writing)
{
    if (rs->RecordCount() <= 0) return;
    const QString address = page(writing ? "update.php" : "delete.php");
    const auto table = m_objDatabase->Tables()->Item(com::Variant(tableName));
    int32_t total = 1;
    const auto p = progress();
    if (!onlyCurrent) {
        rs->MoveLast();
        total = rs->RecordCount();
        if (p) p->OnStart(krxeDeleteTableRow, total);
        rs->MoveFirst();
    }
    const QString question = writing ? QStringLiteral("Errore di scrittura dati, Riprovare ?")
                                     : QStringLiteral("Errore di eliminazione dati, Riprovare ?");
    for (int32_t count = 1; !rs->EOF_(); ++count) {
        if (p && !p->OnProgress(krxeDeleteReferenceRow, total, count, nullptr, nullptr))
            RaiseLibraryError(&q, krxrInternalCancelException);
        const QString params = rowParams(*rs, *table, tableName, writing);
        for (;;) {
            const QString reply = PostRequest(address, params);
            if (reply.isEmpty()) break;
            if (writing && !reply.contains(QLatin1Char(' ')) && modOSWinUtil::IsNumericValue(com::Variant(reply))) {
                // A new row's key, as the page gave it.
                const ado::FieldPtr &key = rs->Fields()->Item(table->OIDColumnName());
                if (key->Value().isNullish()) {
                    key->setValue(com::Variant(modOSWinUtil::ValInvariant(reply)));
                    rs->UpdateBatch(ado::adAffectAll);
                }
                break;
            }
            if (m_blnDisableUserRetry || !ask(question, reply)) RaiseLibraryError(&q, krxrInternalCancelException, reply);
        }
        if (onlyCurrent || count >= total) break;
        rs->MoveNext();
    }
}

void clsWebConnectionStub_PHP::OnSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &,
                                              const QString &p_strTableName, bool p_blnOnlyCurrent)
{
    d->sendRows(p_rstData, p_strTableName, p_blnOnlyCurrent, true);
}

void clsWebConnectionStub_PHP::OnDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &,
                                              const QString &p_strTableName)
{
    d->sendRows(p_rstData, p_strTableName, false, false);
}

void clsWebConnectionStub_PHP::OnTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTabel)
{
    const StructureTexts texts = structureTexts(*p_objTabel, StructurePages::Php);
    QueryParams params;
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("Table"), p_objTabel->Name().toLower())
        .add(QStringLiteral("Fields"), texts.fields)
        .add(QStringLiteral("Indexes"), texts.indexes)
        .add(QStringLiteral("Relations"), texts.relations);
    const QString reply = d->PostRequest(d->page("TableCheckUpdate.asp"), params.text());
    if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
}

} // namespace kweb
