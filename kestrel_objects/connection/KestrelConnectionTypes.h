#pragma once

// The enumerations of a connection's public interface, with the values that
// applications and stored settings rely on.

#include <cstdint>

/// Where a connection is in its life; the database lifecycle moves it
/// through checking and deleting while it works on the structure.
enum Kestrel_ConnectionState : int32_t {
    krcsClosed = 0,
    krcsCheckUpdating = 1,
    krcsDeleting = 2,
    krcsReady = 3,
};

/// How a workstation uses the database.
enum Kestrel_AccessType : int32_t {
    kratSingleUser = 0,
    kratDefault = 0,
    kratMultiUser = 1,
    kratReadOnly = 2,
};

/// Row-lock mode of a connection and of each data source.
enum Kestrel_LockMode : int32_t {
    oloLockDefault = -1,
    oloLockNone = 0,
    oloLockManual = 1,
    oloLockEditRow = 2,
    oloLockReadRow = 3,
};

/// Where the row locks of a multi-user connection live.
enum Kestrel_MultiuserDataLockMethod : int32_t {
    mlmInfrastructure = 0,
    mlmDBMSNative = 1,
    mlmAll = 2,
};
