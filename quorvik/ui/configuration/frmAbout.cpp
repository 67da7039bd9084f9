#include "quorvik/ui/configuration/frmAbout.h"

namespace quorvik {

frmAbout::frmAbout(QWidget *owner)
    : NotYetAvailableForm(QStringLiteral("frmAbout"), QStringLiteral("Informazioni"),
                          QStringLiteral("La finestra \"Informazioni\" non è ancora disponibile."), owner)
{
}

frmAbout::~frmAbout() = default;

} // namespace quorvik
