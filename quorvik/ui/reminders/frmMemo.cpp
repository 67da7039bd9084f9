#include "quorvik/ui/reminders/frmMemo.h"

namespace quorvik {

frmMemo::frmMemo(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmMemo"));
    setWindowTitle(QStringLiteral("Promemoria"));
}

frmMemo::~frmMemo() = default;

} // namespace quorvik
