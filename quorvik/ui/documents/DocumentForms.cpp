/*
 * Answers a request to add or edit a customer order with an information message that the form is
 * not yet available; the data source passed by reference stays untouched, and adding returns
 * false.
 */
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

namespace frmOrdiniClienti {
bool Add_Ordine(std::shared_ptr<clsDataSource> &, QWidget *, int16_t, const com::Variant &, const com::Variant &)
{
    return notAvailable("degli ordini clienti");
}
void Edit_Ordine(QWidget *, std::shared_ptr<clsDataSource> &) { notAvailable("degli ordini clienti"); }
} // namespace frmOrdiniClienti

} // namespace quorvik
