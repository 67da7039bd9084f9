#include "quorvik/ui/documents/DocumentForms.h"

#include "ui/runtime/Prompts.h"

#include <QString>

namespace quorvik {

namespace {

bool notAvailable(const char *form)
{
    ui::MsgBox(QStringLiteral("La scheda %1 non è ancora disponibile.").arg(QString::fromUtf8(form)),
               ui::vbInformation);
    return false;
}

} // namespace

namespace frmTrasportiFornitori {
bool Add_Trasporto(std::shared_ptr<clsDataSource> &, QWidget *, int16_t)
{
    return notAvailable("dei D.D.T. fornitori");
}
void Edit_Trasporto(QWidget *, std::shared_ptr<clsDataSource> &) { notAvailable("dei D.D.T. fornitori"); }
} // namespace frmTrasportiFornitori

namespace frmOrdiniFornitori {
bool Add_Ordine(std::shared_ptr<clsDataSource> &, QWidget *) { return notAvailable("degli ordini fornitori"); }
void Edit_Ordine(QWidget *, std::shared_ptr<clsDataSource> &) { notAvailable("degli ordini fornitori"); }
} // namespace frmOrdiniFornitori

} // namespace quorvik
