#pragma once

// The notification interface through which the library tells the program
// what happens and asks its user to confirm; the program's main window
// implements it and registers it with the database.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <variant>

class clsDatabase;
class clsDataSource;
class clsTable;
class clsTables;

/// The kind of question asked through OnQueryMessage.
enum Kestrel_QueryMessageType : int32_t {
    oqmtGeneric = 0,
    oqmtDataDelete = 1,
    oqmtDataUpdate = 2,
    oqmtRelateDataChangingAlert = 3,
    oqmtDataLocked = 4,
};

/// What a data-source view asks the program to do with a report.
enum Kestrel_ReportRequest : int32_t {
    rpfPrint = 0,
    rpfPreview = 1,
    rpfExport = 2,
};

/// An object of the library that a notification concerns, or none.
using KestrelObject = std::variant<std::monostate, std::shared_ptr<clsDatabase>, std::shared_ptr<clsTable>,
                                   std::shared_ptr<clsDataSource>, std::shared_ptr<clsTables>>;

/// Every member has an empty default.
class itfNotifyEvent {
public:
    virtual ~itfNotifyEvent();
    /// An action of the library starts or ends: its code (1001-1026), the
    /// object that acts and a detail.
    virtual void OnEvent(Kestrel_ActionEvents p_evtAction, const KestrelObject &p_objSource, const QString &p_strDetail);
    /// A message of the library for the program.
    virtual void OnInternalMessage(const KestrelObject &p_objSource, const QString &p_strDetail);
    /// A confirmation request: p_blnCancel arrives holding the default answer
    /// and the handler sets it True to refuse, False to go on. The handler may
    /// point p_objSource at another object, which the caller then uses.
    virtual void OnQueryMessage(KestrelObject &p_objSource, Kestrel_QueryMessageType p_MessageType,
                                const QString &p_strQueryMessage, bool &p_blnCancel);
    /// A data-source view asks the program to print, preview or export a report.
    virtual void OnReportRequest(const std::shared_ptr<clsDataSource> &p_objSource, Kestrel_ReportRequest p_Func,
                                 const QString &p_sTitle, const QString &p_sDetails);
};
