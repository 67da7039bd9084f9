#pragma once

// The data provider of a custom connection: the program implements it, and
// every read, write, structure check, embedded file and shared message of
// the connection goes to it instead of a DBMS. Arguments that the library
// reads back are non-const references.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;
class clsTable;
class itfProgress;

class itfCustomConnection {
public:
    virtual ~itfCustomConnection();

    /// Not called by the library; OnGetRecordsetEx is.
    virtual ado::RecordsetPtr OnGetRecordset(const QString &p_srtQuery, const QString &p_strTableName);
    /// The rows of a query, in place of running the SQL text. The partner
    /// connection is the one of an open multiple-operation cache, else null.
    virtual ado::RecordsetPtr OnGetRecordsetEx(const QString &p_srtQuery, const QString &p_strTableName,
                                               const std::shared_ptr<clsConnection> &p_objForConnection);
    /// Stores the changed rows of a table, found by the index fields.
    virtual void OnSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                                const QString &p_strTableName, bool p_blnOnlyCurrent);
    virtual void OnDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                                const QString &p_strTableName);
    /// Brings the provider's store to the table's declared structure.
    virtual void OnTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTabel);
    /// True sends a changed record at once.
    virtual void OnGetUpdateMode(bool &p_blnAutoUpdate);
    virtual void OnSetEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath);
    virtual void OnMoveEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath);
    virtual void OnGetEmbeddedFile(const QString &p_strSourcePath, const QString &p_strDestinationPath);
    virtual void OnGetEmbeddedFileInfo(const QString &p_strSourcePath, int32_t &p_nReturnSize,
                                       com::Variant &p_ReturnDateTime, QString &p_strRetFileName);
    virtual void OnDelEmbeddedFile(const QString &p_strSourcePath);
    virtual void OnSetProgress(const std::shared_ptr<itfProgress> &p_objProgress);
    /// Stops the operation under way.
    virtual void OnStopProgress();
    virtual void OnSetAppMessage(const QString &p_strID, const QString &p_strMessage, bool p_blnAppend);
    virtual void OnGetAppMessage(const QString &p_strID, QString &p_strMessage, bool p_blnClearAfterRead);
};
