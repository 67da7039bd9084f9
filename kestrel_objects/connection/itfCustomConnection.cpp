#include "connection/itfCustomConnection.h"

#include "ado/Recordset.h"

// The library's own members do nothing, so that a provider implements only
// what its program uses.

itfCustomConnection::~itfCustomConnection() = default;

ado::RecordsetPtr itfCustomConnection::OnGetRecordset(const QString &, const QString &) { return nullptr; }

ado::RecordsetPtr itfCustomConnection::OnGetRecordsetEx(const QString &, const QString &,
                                                        const std::shared_ptr<clsConnection> &)
{
    return nullptr;
}

void itfCustomConnection::OnSetRecordset(const ado::RecordsetPtr &, const QString &, const QString &, bool) {}
void itfCustomConnection::OnDelRecordset(const ado::RecordsetPtr &, const QString &, const QString &) {}
void itfCustomConnection::OnTableCheckUpdate(const std::shared_ptr<clsTable> &) {}
void itfCustomConnection::OnGetUpdateMode(bool &) {}
void itfCustomConnection::OnSetEmbeddedFile(const QString &, const QString &) {}
void itfCustomConnection::OnMoveEmbeddedFile(const QString &, const QString &) {}
void itfCustomConnection::OnGetEmbeddedFile(const QString &, const QString &) {}
void itfCustomConnection::OnGetEmbeddedFileInfo(const QString &, int32_t &, com::Variant &, QString &) {}
void itfCustomConnection::OnDelEmbeddedFile(const QString &) {}
void itfCustomConnection::OnSetProgress(const std::shared_ptr<itfProgress> &) {}
void itfCustomConnection::OnStopProgress() {}
void itfCustomConnection::OnSetAppMessage(const QString &, const QString &, bool) {}
void itfCustomConnection::OnGetAppMessage(const QString &, QString &, bool) {}
