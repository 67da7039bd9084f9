#include "quorvik/ui/documents/frmParam_Fatturazione.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::frmParam_Fatturazione {

bool ShowSelections(QWidget *, com::Date &, com::Variant &, com::Variant &, com::Variant &, com::Variant &, bool &)
{
    ui::MsgBox(QStringLiteral("La scheda dei parametri di fatturazione non è ancora disponibile."), ui::vbInformation);
    return false;
}

} // namespace quorvik::frmParam_Fatturazione
