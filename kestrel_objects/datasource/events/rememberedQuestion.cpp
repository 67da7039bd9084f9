/*
 * Matches a question by type, text and both flags, then by row, and returns the kept answer only
 * when all of them agree.
 */
#include "datasource/events/rememberedQuestion_p.h"

#include "util/modGlobal_sql.h"

using datasource::RememberedQuestion;

std::optional<bool> RememberedQuestion::answerOrRemember(Kestrel_QueryMessageType type, const QString &text,
                                                         bool cancelDefault, bool withoutException,
                                                         const com::Variant &rowOID)
{
    if (m_text == text && m_type == type && m_cancelDefault == cancelDefault
        && m_withoutException == withoutException) {
        if (modGlobal::IsSameValue(rowOID, m_rowOID)) return m_lastAnswer;
        return std::nullopt;
    }
    // m_lastAnswer still belongs to the earlier question here, so the caller must report the new
    // answer through answered() before it asks again.
    m_type = type;
    m_text = text;
    m_cancelDefault = cancelDefault;
    m_withoutException = withoutException;
    m_rowOID = rowOID;
    return std::nullopt;
}

void RememberedQuestion::reset()
{
    m_rowOID = com::Variant::null();
    m_text.clear();
    m_cancelDefault = false;
    m_withoutException = false;
    m_lastAnswer = false;
}
