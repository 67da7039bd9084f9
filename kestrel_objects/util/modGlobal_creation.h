#pragma once

// The texts by which a new database is made and a Jet database password is
// changed: the creation string prepared for the provider, the entries of a
// SQL Server creation string, SQL Server's CREATE DATABASE and its data-file
// question, and Jet's password statement. They are kept for every DBMS kind;
// those whose server is not reachable here are proven as texts.

#include "util/KestrelTypes.h"

#include <QString>

namespace modGlobal {

/// The creation string's provider part made ready: "Provider=" and the
/// type's provider in front when it names none (and the type is known),
/// then "Data Source=" in front of a bare file path or name.
QString PrepareCreationString(Kestrel_DatabaseType dbType, const QString &adoPart);

/// The entries of a SQL Server creation string, a later entry of a kind
/// replacing an earlier one.
struct ServerCreationEntries {
    QString server;
    QString database;
    QString dataFile;
    QString login;
    QString password;
    QString integratedSecurity;
};
ServerCreationEntries ParseServerCreationEntries(const QString &prepared);

/// "CREATE DATABASE [name] ON PRIMARY (NAME = 'name',  FILENAME = 'file')".
QString GetCreateDatabaseStatement(const QString &name, const QString &dataFile);
/// The question asked when a SQL Server creation string names no data file.
QString GetMissingDataFileQuestion(const QString &name, const QString &proposedFile);
/// Jet's statement that changes the database password; empty when both are empty.
QString GetDatabasePasswordStatement(const QString &newPassword, const QString &oldPassword);

/// The administrator login used to reach a SQL Server when neither the
/// arguments nor the creation string give one; there is none by default.
void SetDatabaseCreationAdmin(const QString &login, const QString &password);
void GetDatabaseCreationAdmin(QString &login, QString &password);

} // namespace modGlobal
