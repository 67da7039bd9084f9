#pragma once

// Private to the data source's files: the file work a row's edit leaves
// for its end.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>
#include <vector>

namespace datasource {

/// What the edit of a row leaves to do with the embedded files once the
/// edit ends: files to delete unless the row names them, and new contents
/// of the row's files, each staged beside its file, that the row's write
/// puts in place and a cancel drops.
class PendingFiles {
public:
    // ---- files to delete once the edit ends (absolute paths, cleaned)
    /// Without regard to case.
    bool listed(const QString &path) const { return m_deletes.contains(path, Qt::CaseInsensitive); }
    /// Lists a path once.
    void list(const QString &path);
    void unlist(const QString &path);
    bool noDeletes() const { return m_deletes.isEmpty(); }
    /// The deletion walks the list from the first; a failure leaves the
    /// rest listed for the next time.
    const QString &firstDelete() const { return m_deletes.first(); }
    void dropFirstDelete() { m_deletes.removeFirst(); }

    // ---- new contents staged for the row's files: (staged, file)
    void stage(const QString &staged, const QString &file) { m_staged.emplace_back(staged, file); }
    /// A newer content for the same file replaces the one staged before
    /// (whose staged file stays listed for deletion).
    void dropStaged(const QString &file);
    size_t stagedCount() const { return m_staged.size(); }
    std::vector<std::pair<QString, QString>> takeStaged() { return std::exchange(m_staged, {}); }

    bool any() const { return !m_deletes.isEmpty() || !m_staged.empty(); }

    // ---- a removal already asked about and listed: the value is only cleared
    bool removalSettled() const { return m_removalSettled; }
    void setRemovalSettled(bool settled) { m_removalSettled = settled; }

private:
    QStringList m_deletes;
    std::vector<std::pair<QString, QString>> m_staged;
    bool m_removalSettled = false;
};

} // namespace datasource
