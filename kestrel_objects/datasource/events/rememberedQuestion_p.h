#pragma once

// Private to the data source's files: the question a data source remembers
// with its answer.

#include "database/itfNotifyEvent.h"

#include "com/Variant.h"

#include <QString>

#include <optional>

namespace datasource {

/// The last question the data source asked about its current row, with the
/// answer: the same question about the same row is not asked again.
class RememberedQuestion {
public:
    /// The answer (True: refused) given to this question about this row; none
    /// when it was not asked, and then the question is remembered for the row.
    std::optional<bool> answerOrRemember(Kestrel_QueryMessageType type, const QString &text, bool cancelDefault,
                                         bool withoutException, const com::Variant &rowOID);
    void answered(bool refused) { m_lastAnswer = refused; }
    /// The row changed (written or cancelled): the answer no longer holds for it.
    void forgetRow() { m_rowOID = com::Variant::null(); }
    /// Nothing remembered (the type stays as it was).
    void reset();

    Kestrel_QueryMessageType type() const { return m_type; }
    const QString &text() const { return m_text; }
    bool cancelDefault() const { return m_cancelDefault; }
    bool withoutException() const { return m_withoutException; }
    const com::Variant &rowOID() const { return m_rowOID; }
    bool lastAnswer() const { return m_lastAnswer; }

    // What the other roads make of the remembered question.

    /// The row's cancel or write is done: the answer kept for it goes.
    void rowDone() { forgetRow(); }

private:
    Kestrel_QueryMessageType m_type = oqmtGeneric;
    QString m_text;
    bool m_cancelDefault = false;
    bool m_withoutException = false;
    com::Variant m_rowOID;
    bool m_lastAnswer = false;
};

} // namespace datasource
