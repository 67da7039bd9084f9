#pragma once

// The custom connection of an archive behind ASP or ASP.NET pages: every
// read, write, delete, structure check, embedded file and application
// message of the connection becomes one HTTP form post to a page of the data
// engine's folder (ValidateService, GetRecordset, SetRecordset, DelRecordset,
// TableCheckUpdate, SetEmbeddedFile, GetEmbeddedFile, MoveEmbeddedFile, with
// the extension the pages answered to: ".ASPX" or ".ASP"), and the pages'
// XML replies become recordsets. Made only by clsKestrelWeb::GetWebConnectionEx,
// which hands out the connection that holds the stub:
//
//     auto cn = web.GetWebConnectionEx(u"Quorvik"_s, db, url, inet, user, password);
//     auto stub = std::dynamic_pointer_cast<kweb::clsWebConnectionStub>(cn->CustomConnection());
//     stub->setCustomPageTables(u"Articoli,Clienti"_s);   // writes go to /Set_Articoli.ASPX ...
//
// A request body is "Name=value" parameters joined by "&#", then "|#|" and
// the data where there is some; a value holding "&#" or "|#|" is refused
// (library error 105) before anything is sent. With compression on, data
// requests and their replies travel deflated; files and messages never do.
// Errors leaving a request begin with "[" + the page's address + "]" and a
// carriage return: 500 for a transfer failure "(code) information", a
// time-out ("Timeout! (max N sec.)") or a page's refusal, 124
// "Operazione annullata." for a stop. A read fails twice silently before it
// asks "Errore di lettura dati, Riprovare ?"; a refused write or delete
// asks "Errore di impostazione dati, Riprovare ?" or "Errore di
// eliminazione dati, Riprovare ?" after two silent repetitions.
// DisableUserRetry raises at once instead of asking.

#include "connection/itfCustomConnection.h"

#include <QString>

#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;

namespace kweb {

class clsWebConnectionStub final : public itfCustomConnection,
                                   public std::enable_shared_from_this<clsWebConnectionStub> {
public:
    clsWebConnectionStub();
    ~clsWebConnectionStub() override;
    clsWebConnectionStub(const clsWebConnectionStub &) = delete;
    clsWebConnectionStub &operator=(const clsWebConnectionStub &) = delete;

    /// The parameters, "|#|" and the data.
    com::Variant ComposeCustomRequest(const QString &p_strParams, const QString &p_strData) const;
    /// Comma-separated tables whose rows go to pages of their own ("/Set_" and
    /// "/Del_" followed by the table's name).
    QString CustomPageTables() const;
    void setCustomPageTables(const QString &value);
    /// The progress object handed over by the connection, else the one of the start.
    std::shared_ptr<itfProgress> Progress() const;
    bool EnableCompression() const;
    void setEnableCompression(bool value);
    bool DisableUserRetry() const;
    void setDisableUserRetry(bool value);
    QString PagesExtension() const;
    void setPagesExtension(const QString &value);
    /// Always empty: the extension is settled when the connection is made.
    QString IdentifyPagesExtension() const;
    /// True when a compression engine works, or the user agrees to go on
    /// without one (asked only with `p_blnUserConfirmation`).
    bool ValidateCompressionSupport(bool p_blnUserConfirmation);

    ado::RecordsetPtr OnGetRecordset(const QString &p_srtQuery, const QString &p_strTableName) override;
    ado::RecordsetPtr OnGetRecordsetEx(const QString &p_srtQuery, const QString &p_strTableName,
                                       const std::shared_ptr<clsConnection> &p_objForConnection) override;
    void OnSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                        const QString &p_strTableName, bool p_blnOnlyCurrent) override;
    void OnDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                        const QString &p_strTableName) override;
    void OnTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTabel) override;
    void OnGetUpdateMode(bool &p_blnAutoUpdate) override;
    void OnSetEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath) override;
    void OnMoveEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath) override;
    void OnGetEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath) override;
    void OnGetEmbeddedFileInfo(const QString &p_strSourcePath, int32_t &p_nReturnSize, com::Variant &p_ReturnDateTime,
                               QString &p_strRetFileName) override;
    void OnDelEmbeddedFile(const QString &p_strSourcePath) override;
    void OnSetProgress(const std::shared_ptr<itfProgress> &p_objProgress) override;
    void OnStopProgress() override;
    void OnSetAppMessage(const QString &p_strID, const QString &p_strMessage, bool p_blnAppend) override;
    void OnGetAppMessage(const QString &p_strID, QString &p_strMessage, bool p_blnClearAfterRead) override;

    class Impl;

private:
    friend class AspStubAccess;
    std::unique_ptr<Impl> d;
};

} // namespace kweb
