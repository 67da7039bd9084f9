/*
 * Packs each empty-or-not answer with the text of the value it was found for into one string, so
 * that a lookup compares the value before using the answer, and cuts the newest link changes off
 * the end of their list.
 */
#include "datasource/links/referenceElements_p.h"

#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include <iterator>

namespace datasource {

std::optional<bool> ReferenceElements::emptyAnswer(const QString &key, const com::Variant &value)
{
    if (!m_emptyAnswers) return std::nullopt;
    const auto found = m_emptyAnswers->constFind(key);
    if (found == m_emptyAnswers->constEnd()) return std::nullopt;
    const QString &entry = *found;
    // Splits at the first comma: the flag before it holds none, so a value with its own comma, as
    // in "True,1,5", comes back whole as 1,5.
    const qsizetype comma = entry.indexOf(QLatin1Char(','));
    if (modGlobal::IsSameOID(com::Variant(entry.mid(comma + 1)), value))
        return modOSWinUtil::TextToBoolean(entry.left(comma));
    m_emptyAnswers->erase(found);
    return std::nullopt;
}

void ReferenceElements::keepEmptyAnswer(const QString &key, bool empty, const com::Variant &value)
{
    if (!m_emptyAnswers) m_emptyAnswers = std::make_shared<QHash<QString, QString>>();
    m_emptyAnswers->insert(key, (empty ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(',')
                                    + value.toString());
}

void ReferenceElements::dropEmptyAnswer(const QString &key)
{
    if (m_emptyAnswers) m_emptyAnswers->remove(key);
}

std::vector<LinkChange> ReferenceElements::takeLinkChangesAfter(size_t kept)
{
    if (kept >= m_linkChanges.size()) return {};
    // Moved out before the resize destroys them: with five changes noted and kept at 2, the last
    // three are returned and two stay.
    std::vector<LinkChange> taken(std::make_move_iterator(m_linkChanges.begin() + kept),
                                  std::make_move_iterator(m_linkChanges.end()));
    m_linkChanges.resize(kept);
    return taken;
}

} // namespace datasource
