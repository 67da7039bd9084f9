#include "quorvik/ui/reminders/frmMemo.h"

namespace quorvik {

frmMemo::frmMemo(QWidget *owner)
    : NotYetAvailableForm(QStringLiteral("frmMemo"), QStringLiteral("Promemoria"),
                          QStringLiteral("La finestra dei promemoria non è ancora disponibile."), owner)
{
}

frmMemo::~frmMemo() = default;

} // namespace quorvik
