/*
 * Warns when a document's customer uses the base price list with no default markup, and offers to
 * open the customer for editing. The customer last checked is kept in the document's memo
 * variables, so repeated calls ask again when the customer changes, not before.
 */
#include "quorvik/ui/rules/modGlobal_priceListNotice.h"

#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::modGlobal {

namespace {

const QString kMemo = QStringLiteral("TestListinoCliente");

// Null and the empty string both count as no customer.
bool nothing(const com::Variant &v) { return v.isNullish() || (v.isString() && v.rawString().isEmpty()); }

// Two missing customers are equal, and one missing differs from one present. Others are compared
// as text, so a number 12 matches "12".
bool sameCustomer(const com::Variant &memo, const com::Variant &customer)
{
    if (nothing(memo) || nothing(customer)) return nothing(memo) && nothing(customer);
    return memo.toString() == customer.toString();
}

// The base list told apart by its very text: a list named "< base >" is
// another list, whatever the database's comparison says.
bool baseListWithoutMarkup(clsDataSource &customer)
{
    // The reference is tested before it is followed, and its row before its columns are read.
    if (customer.ReferenceEmpty(QStringLiteral("ListinoPredefinito"))) return false;
    const auto list = customer.GetReference(QStringLiteral("ListinoPredefinito"));
    if (list->DataEmpty()) return false;
    return list->ColValue(QStringLiteral("Descrizione")).toString() == QStringLiteral("< BASE >")
        && list->ColValueNum(QStringLiteral("PercentualeRicaricoPredefinito")).toDouble() == 0;
}

} // namespace

void TestListinoCliente(std::shared_ptr<clsDataSource> &document, QWidget *&ownerForm)
{
    if (!document || !program().options.Notify_ListinoRicarico) return;
    const com::Variant customerOID = document->ColReferenceOID(QStringLiteral("Cliente"));
    // Leaves early for a customer already dealt with. The memo is written at the end whatever the
    // answer, so a No is also remembered.
    if (sameCustomer(document->MemoVars(kMemo), customerOID)) return;

    if (!nothing(customerOID)) {
        auto customer = document->GetReference(QStringLiteral("Cliente"));
        if (!customer->DataEmpty() && baseListWithoutMarkup(*customer)
            && ui::MsgBox(QStringLiteral("< ATTENZIONE >\rIl listino di BASE impostato nel Cliente risulta senza "
                                         "ricarico predefinito\r\rAggiornare il Listino nel Cliente ?\r\r(per "
                                         "disabilitare questa segnalazione vedere Parametri Generali)"),
                          ui::vbYesNo + ui::vbInformation)
                   == ui::vbYes) {
            // Opens the customer's form with the price list column named.
            kforms::clsKestrelForm::Implicit()->GetDataForm(customer, ownerForm)->EditRow(true,
                                                                                           QStringLiteral("ListinoPredefinito"));
        }
    }
    // The data form may have let the document go.
    if (document) document->setMemoVars(kMemo, customerOID);
}

} // namespace quorvik::modGlobal
