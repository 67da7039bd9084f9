#include "quorvik/ui/documents/frmListini.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::frmListini {

void Edit(QWidget *&)
{
    ui::MsgBox(QStringLiteral("La gestione dei listini non è ancora disponibile."), ui::vbInformation);
}

} // namespace quorvik::frmListini

namespace quorvik::frmTasse {

void Edit(QWidget *&)
{
    ui::MsgBox(QStringLiteral("La gestione delle tasse e dei contributi non è ancora disponibile."), ui::vbInformation);
}

} // namespace quorvik::frmTasse
