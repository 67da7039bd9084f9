#include "quorvik/ui/documents/NewDocumentTransaction.h"

#include "connection/clsConnection.h"

#include <utility>

namespace quorvik::documentform {

void NewDocumentTransaction::begin(clsConnection &cn)
{
    const bool open = cn.TransStarted();
    cn.BeginTrans(false);
    m_began = !open && cn.TransStarted();
}

void NewDocumentTransaction::headerWritten(clsConnection &cn)
{
    // Joined (a sale being converted into a note), the transaction is its
    // owner's to end.
    if (!std::exchange(m_began, false) || cn.TransStartedCount() != 1) return;
    cn.CommitTrans(false);
    cn.BeginTrans(false);
}

} // namespace quorvik::documentform
