#pragma once

// The writing of one origin record of a migration step: the destination
// row is found by the destination table's unique keys and, in a test run,
// only told; otherwise added or modified through the data source, with the
// deleted references taken over, validated by the table's rules, written,
// and its owning container rows re-signed when the rules are off. A refused
// or failing row ends the step or is passed over as its options say.

#include "quorvik/exchange/migration/MigrationScripts.h"

#include "util/KestrelTypes.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class clsDataSource;

namespace quorvik::migration {

class RunHost;

/// What of the run the writing of a record uses.
struct RecordRunSettings {
    /// Above 0: a test run, nothing is written.
    int32_t recordLimit = 0;
    com::Variant version;
    /// The destination column that receives the version; empty for none.
    QString versionColumn;
    bool diagnostic1 = false;
};

/// What of the step the writing of a record uses.
struct RecordStepOptions {
    QString destination;
    bool ignoreIncomplete = false;
    bool ignoreErrors = false;
    /// The step's VerificaRiferimentiEliminati as stored.
    QString deletedReferences;
};

class RecordWriter {
public:
    RecordWriter(RunHost &host, RecordRunSettings run, RecordStepOptions step, std::shared_ptr<clsDataSource> destination);

    enum class Outcome { Done, Stop };
    /// Record number `k` with its destination values. A failure of the key
    /// search, of the test run's line or of the final count is raised.
    Outcome write(const Pairs &pairs, int32_t k);

    int32_t added() const { return m_added; }
    int32_t ignored() const { return m_ignored; }

private:
    /// The row the pairs stand for, by the unique keys; Empty when none.
    com::Variant findRow(const Pairs &pairs);
    void prepareRow(const Pairs &pairs, const com::Variant &keyOID, bool &remembered);
    Outcome refuseRow(Kestrel_ErrorCode code, const QString &column, const QString &message, const Pairs &pairs,
                      int32_t k);
    void writeRow(bool remembered, std::optional<com::ComError> &failure);
    void refreshContainers();
    void deleteFormerReferences(bool stopAfterFirst, std::optional<com::ComError> &failure);
    Outcome reportFailure(const com::ComError &e, const Pairs &pairs, int32_t k);

    RunHost &m_host;
    RecordRunSettings m_run;
    RecordStepOptions m_step;
    std::shared_ptr<clsDataSource> m_ds;
    QStringList m_references;
    std::vector<com::Variant> m_formerReferences;
    QString m_criteria;
    int32_t m_added = 0;
    int32_t m_ignored = 0;
};

} // namespace quorvik::migration
