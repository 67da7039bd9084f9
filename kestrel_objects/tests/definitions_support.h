#pragma once

// Table classes written inline for the tests of the schema definition
// classes, a database built from them, and answers to the library's
// Yes/No questions.

#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

#include "TestSupport.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace kotest {

/// A table class whose identity and structure are lambdas. The physical
/// name is the one given; the object name is "tbl" followed by it.
class InlineTable final : public itfDefTable {
public:
    using Structure = std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)>;
    using Identity = std::function<void(clsDefTableIdentity &)>;

    InlineTable(QString name, Structure structure, Identity identity = {})
        : m_name(std::move(name)), m_structure(std::move(structure)), m_identity(std::move(identity))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_name);
        identity.setObjectName(QStringLiteral("tbl") + m_name);
        if (m_identity) m_identity(identity);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        if (m_structure) m_structure(col, inx, ref);
    }

private:
    QString m_name;
    Structure m_structure;
    Identity m_identity;
};

inline std::shared_ptr<InlineTable> tableClass(const char *name, InlineTable::Structure structure,
                                               InlineTable::Identity identity = {})
{
    return std::make_shared<InlineTable>(QString::fromUtf8(name), std::move(structure), std::move(identity));
}

/// The table of an object name ("tbl" + physical name for InlineTable).
inline std::shared_ptr<clsTable> tableOf(const clsDatabase &db, const char *objectName)
{
    return db.Tables()->Item(com::Variant(QString::fromUtf8(objectName)));
}

/// The library's number of a code.
inline int32_t libraryError(Kestrel_ErrorCode code) { return modGlobal::kErrorBase + int32_t(code); }

/// Answers the library's Yes/No questions while it lives, recording them.
class ScopedAnswers {
public:
    explicit ScopedAnswers(bool yes)
    {
        modLibTools::SetMessageBoxHandler([this, yes](const QString &prompt, int, const QString &) {
            prompts << prompt;
            return yes ? int(modLibTools::vbYes) : int(modLibTools::vbNo);
        });
    }
    ~ScopedAnswers() { modLibTools::SetMessageBoxHandler({}); }
    QStringList prompts;
};

} // namespace kotest
