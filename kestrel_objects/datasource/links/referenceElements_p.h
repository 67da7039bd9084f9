#pragma once

// Private to the data source's files: what the reference element engine
// keeps between its steps on the current row.

#include "com/Variant.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace datasource {

/// A link row of a multiple reference that an edit of a stored row wrote
/// or deleted: a cancel of the edit undoes it.
struct LinkChange {
    QString referenceName;
    com::Variant element;
    bool added = false;
    /// What the element row of a reference whose referenced rows carry the
    /// link held before the change (initialised, so that a change written
    /// without it leaves nothing out).
    com::Variant previousLink{};
    /// The element is an owned row the edit made: it has no place without
    /// the link.
    bool createdElement = false;
};

/// The reference element engine's own state: whether unguarded references
/// point to nothing, as last found for a value (until the rows are read
/// anew), and the link rows written or deleted during the edit of the
/// current row, in their order, for a cancel to undo.
class ReferenceElements {
public:
    // ---- whether a reference points to nothing
    /// The answer kept under the key (the reference and value, lower-case)
    /// when it was kept for the same value; an answer kept for another value
    /// is dropped.
    std::optional<bool> emptyAnswer(const QString &key, const com::Variant &value);
    bool hasEmptyAnswer(const QString &key) const { return m_emptyAnswers && m_emptyAnswers->contains(key); }
    void keepEmptyAnswer(const QString &key, bool empty, const com::Variant &value);
    void dropEmptyAnswer(const QString &key);
    /// The rows were read anew: no answer holds any longer.
    void dropEmptyAnswers() { m_emptyAnswers.reset(); }

    // ---- link rows changed by the current row's edit
    void noteLinkChange(const LinkChange &change) { m_linkChanges.push_back(change); }
    size_t linkChangeCount() const { return m_linkChanges.size(); }
    bool anyLinkChange() const { return !m_linkChanges.empty(); }
    /// The changes noted after the first `kept`, in their order; only the
    /// first `kept` stay noted.
    std::vector<LinkChange> takeLinkChangesAfter(size_t kept);
    void forgetLinkChanges() { m_linkChanges.clear(); }

    // What the other roads make of the reference elements.

    /// The row's work is over: the link changes recorded during it are settled.
    void linkChangesSettled() { forgetLinkChanges(); }

private:
    /// By key: "True"/"False" + "," + the value the answer was found for.
    std::shared_ptr<QHash<QString, QString>> m_emptyAnswers;
    std::vector<LinkChange> m_linkChanges;
};

} // namespace datasource
