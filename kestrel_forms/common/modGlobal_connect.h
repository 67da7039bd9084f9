#pragma once

// The forms library's way into a second archive, chosen by the user as a
// connection string: the data save dialog copies rows into it and the data
// import reads rows from it. And the XML document the connection status
// window renders rows into.
//
//     std::shared_ptr<clsDatabase> db = ds->Database();
//     QString folder;
//     int32_t check = 0;
//     com::DispatchPtr web;
//     std::shared_ptr<itfProgress> progress;
//     auto cn = kforms::modGlobal::ConnectDatabase(chosen, db, folder, check, appName, inet, web, progress);
//     if (!cn) return;              // the user declined to create it, or the string names no archive
//
// A local archive is one SQLite file on this system. A string that names no
// DBMS, or a Jet archive (the exports write their local-database formats,
// .mdb and .krx, as SQLite files), opens its file as one; a string without
// a file names the application's archive in the folder, "<appName>.sqlite".
//
// Errors: what the connection, the creation, the structure check and the
// web library raise reaches the caller; an archive served over the web
// without the web library or the Internet control raises 113 (source
// "InitializeDatabase"). NewDOMDocument raises what the creation raised,
// its description preceded by what to install.

#include "com/Dispatch.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class clsConnection;
class clsDatabase;
class itfProgress;

namespace kforms::modGlobal {

/// The programmatic identifier of the web library's entry object.
inline constexpr char kWebLibraryProgID[] = "KestrelWeb.clsKestrelWeb";

/// Connects the archive of `connectionString` for `database`. An empty
/// `databaseFolder` is filled with the folder of the file the string names.
/// `checkMode` 0 runs no structure check, -1 the complete one, any other
/// value the quick one. A missing local archive is created when the user
/// agrees. Null when the user declined or the string names no archive (the
/// user was told). A web archive may replace `database` and `progress`.
std::shared_ptr<clsConnection> ConnectDatabase(const QString &connectionString,
                                               std::shared_ptr<clsDatabase> &database, QString &databaseFolder,
                                               int32_t &checkMode, const QString &appName, QObject *inet,
                                               com::DispatchPtr &webLibrary, std::shared_ptr<itfProgress> &progress);

/// The web library's entry object, or null when it cannot be created (it is
/// not part of this installation).
com::DispatchPtr CreateWebLibrary();

/// A new, empty XML document object ("MSXML.DOMDocument").
com::DispatchPtr NewDOMDocument();

} // namespace kforms::modGlobal
