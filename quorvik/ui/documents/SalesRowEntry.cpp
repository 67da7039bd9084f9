/*
 * Applies the discount box to a sales document's rows, fills that box from a typed formula, and
 * prepares the values and proposed price of free rows. The functions keep no state: they work on
 * the data sources, the entry and the box passed in. With `finalPrice` set, SalesFreeArticlePrice
 * adds VAT to the price proposed and SalesFreeRowValues takes it off the price typed, so that
 * PrezzoVendita is handled net on the row side.
 */
#include "quorvik/ui/documents/SalesRowEntry.h"

#include "quorvik/ui/documents/FreeArticlePanel.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

namespace quorvik::documentform {

namespace {

constexpr char16_t CR = u'\r';

} // namespace

bool ApplyDiscountToRows(QWidget *form, ui::MaskEdBox *box, const std::shared_ptr<clsDataSource> &rows,
                         const std::shared_ptr<clsDataSource> &others)
{
    if (!modOSWinUtil::IsNumericValue(com::Variant(box->Text()))) {
        box->setText(QStringLiteral("0"));
        box->setFocus();
        return false;
    }
    box->setText(box->Text().replace(u'.', u','));
    if (!rows) return true;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // The search and the loops below move the current row, so its OID is kept to return to. A
    // source standing on no valid row leaves this empty, and nothing is restored at the end.
    const com::Variant current = rows->RowInvalid() ? com::Variant() : rows->RowOID();
    const double discount = modOSWinUtil::ValInvariant(box->Text());
    // Searched among the open rows, which take the column's own name.
    const QString differs =
        rows->ColQueryString(QStringLiteral("PercentualeSconto"), false, discount, omcMatchNotEqual);
    try {
        // The question comes only when a row of `rows` has another discount; rows of `others` are
        // not searched, they only follow the answer. The second button is the default, so a bare
        // Enter leaves the rows as they are.
        if (rows->FindRow(differs, false)
            && ui::MsgBox(QStringLiteral("Vuoi applicare lo sconto agli articoli già selezionati ?"),
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes) {
            message.ShowMsg(QStringLiteral("Aggiornamento sconto..."), form);
            // Each row is written before RowNext moves off it; an empty set ends at RowFirst.
            const auto applyTo = [discount](clsDataSource &set) {
                for (bool more = set.RowFirst(); more; more = set.RowNext()) {
                    set.setColValue(QStringLiteral("PercentualeSconto"), discount);
                    set.UpdateRow(false);
                }
            };
            applyTo(*rows);
            if (program().options.Use_NoMagazzino && others) applyTo(*others);
            message.Unload();
        }
    } catch (const com::ComError &) {
        // The progress window is taken down before the error travels on, otherwise it would stay
        // over the form.
        message.Unload();
        throw;
    }
    if (!current.isNullish()) rows->FindRowOID(current, false);
    return true;
}

void AskDiscountFormula(ui::MaskEdBox *box)
{
    for (;;) {
        const QString formula = ui::InputBox(QStringLiteral("< CALCOLO SCONTO DA FORMULA >") + CR + CR
                                                 + QStringLiteral("supportati i segni '+' e '-'"),
                                             QStringLiteral("SCONTO FORMULA"));
        if (formula.isEmpty()) break;
        double result = 0;
        try {
            result = modZentoFormUtility::EvalPercFormula(formula);
        } catch (const com::ComError &) {
            // A formula that cannot be evaluated is treated like one worth 0: both get the message
            // below and the question again. Only an empty answer leaves the loop with the box
            // unchanged.
            result = 0;
        }
        if (result != 0) {
            // The rounded number as text: "20" stays "20", 14.5 is "14,5".
            box->setText(vb::Round(com::Variant(result), com::Variant(int16_t(1))).toString().replace(u'.', u','));
            break;
        }
        ui::MsgBox(QStringLiteral("Formula non valida"), ui::vbOKOnly);
    }
    box->setFocus();
}

std::vector<std::pair<QString, com::Variant>> SalesFreeRowValues(const FreeArticleEntry &entry, bool finalPrice,
                                                                 const QString &discount, const QString &quantityColumn)
{
    com::Currency price = entry.price;
    // The typed price is reduced to its net value at the entry's VAT: 122 at a rate of 22% becomes
    // 100. Without `finalPrice` it is taken as net already.
    if (finalPrice) price = com::Currency::fromDouble(modGlobal::RemoveIVA(price, entry.vat, false));
    return {{QStringLiteral("Descrizione"), entry.description},
            {QStringLiteral("PercentualeSconto"), discount},
            {QStringLiteral("PrezzoVendita"), com::Variant(price)},
            {quantityColumn, entry.quantity},
            {QStringLiteral("IVA"), entry.vat},
            {QStringLiteral("UnitaMisura"), entry.unit},
            {QStringLiteral("Tipologia"), int16_t(entry.kind)},
            // Last, at the row's VAT code: a price typed with its VAT is the
            // one the row sells at.
            {modGlobal::kPrezzoUnitarioIvaCompresa, finalPrice}};
}

QString SalesFreeArticlePrice(clsDataSource &article, bool finalPrice)
{
    const double price = article.ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
    // A price of 0 counts as no price, so the panel gets an empty text rather than a zero to be
    // accepted by mistake.
    if (price == 0) return QString();
    if (!finalPrice) return article.ColValueStr(QStringLiteral("PrezzoVendita"));
    // Passing the sum back through Currency limits it to four decimals before it becomes text.
    return com::Variant(com::Currency::fromDouble(
                            modGlobal::AddIVA(com::Currency::fromDouble(price), article.ColReferenceOID(QStringLiteral("IVA")), true)))
        .toString();
}

} // namespace quorvik::documentform
