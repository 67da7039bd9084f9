#pragma once

// The custom connection of an archive behind PHP pages: reads become an SQL
// text sent to "query.php", writes one request per row to "update.php",
// deletes one request per row to "delete.php", a structure check one request
// to "TableCheckUpdate.asp", all under one base address, the parameters in
// the query part of the address (each name and value percent-encoded as
// UTF-8). Reads come back as generic row documents. No login, no
// compression, no embedded files and no messages (those members do nothing).
//
//     auto cn = web.GetWebConnectionEx(u"Quorvik"_s, db, u"http://server/php"_s, inet, {}, {}, nullptr, kweb::krwcPHP);
//
// Errors: "[" + the page's address + "]" and a carriage return before every
// error of a request; 500 "(code) information" for a transfer failure, 124
// "Operazione annullata." for a stop. A page's refusal of a row asks
// "Errore di scrittura dati, Riprovare ?" or "Errore di eliminazione dati,
// Riprovare ?" and ends with 124 and the page's text; a read fails twice
// silently, then asks "Errore di lettura dati, Riprovare ?".

#include "connection/itfCustomConnection.h"

#include <QString>

#include <memory>

namespace kweb {

class clsWebConnectionStub_PHP final : public itfCustomConnection,
                                       public std::enable_shared_from_this<clsWebConnectionStub_PHP> {
public:
    clsWebConnectionStub_PHP();
    ~clsWebConnectionStub_PHP() override;
    clsWebConnectionStub_PHP(const clsWebConnectionStub_PHP &) = delete;
    clsWebConnectionStub_PHP &operator=(const clsWebConnectionStub_PHP &) = delete;

    com::Variant ComposeCustomRequest(const QString &p_strParams, const QString &p_strData) const;
    /// Kept and given back; nothing in the stub reads it.
    QString CustomPageTables() const;
    void setCustomPageTables(const QString &value);
    std::shared_ptr<itfProgress> Progress() const;
    bool DisableUserRetry() const;
    void setDisableUserRetry(bool value);

    ado::RecordsetPtr OnGetRecordset(const QString &p_srtQuery, const QString &p_strTableName) override;
    ado::RecordsetPtr OnGetRecordsetEx(const QString &p_srtQuery, const QString &p_strTableName,
                                       const std::shared_ptr<clsConnection> &p_objForConnection) override;
    void OnSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                        const QString &p_strTableName, bool p_blnOnlyCurrent) override;
    void OnDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                        const QString &p_strTableName) override;
    void OnTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTabel) override;
    void OnGetUpdateMode(bool &p_blnAutoUpdate) override;
    void OnSetProgress(const std::shared_ptr<itfProgress> &p_objProgress) override;
    void OnStopProgress() override;

    class Impl;

private:
    friend class PhpStubAccess;
    std::unique_ptr<Impl> d;
};

} // namespace kweb
