#pragma once

// The notification interface through which the library tells the program
// what happens and asks its user to confirm; the program's main window
// implements it and registers it with the database.

#include <QString>

#include <cstdint>
#include <memory>
#include <variant>

class clsDatabase;
class clsDataSource;
class clsTable;

/// The kind of question asked through OnQueryMessage.
enum Kestrel_QueryMessageType : int32_t {
    oqmtGeneric = 0,
    oqmtDataDelete = 1,
    oqmtDataUpdate = 2,
    oqmtRelateDataChangingAlert = 3,
    oqmtDataLocked = 4,
};

/// An object of the library that a notification concerns, or none.
using KestrelObject = std::variant<std::monostate, std::shared_ptr<clsDatabase>, std::shared_ptr<clsTable>,
                                   std::shared_ptr<clsDataSource>>;

/// Every member has an empty default.
class itfNotifyEvent {
public:
    virtual ~itfNotifyEvent();
    /// A message of the library for the program.
    virtual void OnInternalMessage(const KestrelObject &p_objSource, const QString &p_strDetail);
    /// A confirmation request: p_blnCancel arrives holding the default answer
    /// and the handler sets it True to refuse, False to go on. The handler may
    /// point p_objSource at another object, which the caller then uses.
    virtual void OnQueryMessage(KestrelObject &p_objSource, Kestrel_QueryMessageType p_MessageType,
                                const QString &p_strQueryMessage, bool &p_blnCancel);
};
