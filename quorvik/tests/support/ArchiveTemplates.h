#pragma once

// A new archive of the program for each test, made as a copy. The structure
// check of a new archive creates and seeds every table (seconds on either
// engine); its result depends only on the definition, the options and the
// test program, so it is made once per definition and options into a
// template (a file beside the test program, or a "qtest_tpl_..." database,
// which the test server's start drops) and each test's empty archive
// receives a copy: the cases of a fixture that sets its options, and an
// upgrade's older tables, are made once per test program too.
// Opening the copy finds the structure marks up to date, as opening an
// archive made earlier does.

#include "util/KestrelTypes.h"

#include <QString>

#include <memory>

class itfDefDatabase;

namespace quorvik::testing {
class ScopedMariaDbDatabase;
}

namespace qvtest {

/// A test's definition of the program's archive that says what tells its
/// new archive apart, so that the archive starts as a copy of a template
/// too.
class KeyedDefinition {
public:
    /// Empty: no template.
    virtual QString templateKey() const = 0;

protected:
    ~KeyedDefinition() = default;
};

/// Gives the empty archive (the SQLite file, or the database of `server`)
/// the tables and rows that checking `definition` on a new archive makes,
/// from the template of `definitionKey` and the program's options, made
/// first when missing. False, with nothing done, when the key is empty,
/// the archive is not empty, or the check asked or told anything while it
/// made the template (the test's own check must hear it): then the caller
/// checks the structure itself.
bool fillFromTemplate(Kestrel_DatabaseType kind, const QString &sqliteFile,
                      const quorvik::testing::ScopedMariaDbDatabase *server,
                      const std::shared_ptr<itfDefDatabase> &definition, const QString &definitionKey);

} // namespace qvtest
