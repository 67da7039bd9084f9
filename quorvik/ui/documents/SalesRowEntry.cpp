#include "quorvik/ui/documents/SalesRowEntry.h"

#include "quorvik/ui/documents/ArticleLookup.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "quorvik/documents/flows/modGlobal_barcodes.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/documents/rows/modGlobal_billOfMaterials.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsKestrel.h"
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
const QString kArticleFields = QStringLiteral("*,PrezzoVendita,Descrizione,Deposito");

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

com::Variant chooseArticle(const std::shared_ptr<clsDataSource> &articles, QWidget *parent)
{
    return dataForm(articles, parent)->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"),
                                                false, false, false);
}

/// The article of a code that matches none, made in its data form once the
/// user wants it; `quantity` takes the stock quantity typed into it.
com::Variant newArticle(const SalesArticleAdd &add, clsDataSource &articles, const QString &code, double &quantity)
{
    const int32_t size = articles.ColField(QStringLiteral("Codice"))->DataSize();
    if (code.size() > size)
        articles.RaiseException(QStringLiteral("Il Codice non può essere più di ") + QString::number(size)
                                + QStringLiteral(" caratteri."));
    const QString codeColumn =
        program().options.ProgrLen_Articoli == 0 ? QStringLiteral("Codice") : QStringLiteral("CodiceAggiuntivo");
    const com::Variant article = dataForm(articles.ThisDS(), add.form)->AddRow({codeColumn, code});
    if (article.isNullish()) return article;
    // The quantity typed as the new article's stock is what is sold: the
    // stock itself is moved by the row.
    if (articles.RowAdded() && articles.ColValueNum(QStringLiteral("Quantità")).toDouble() != 0) {
        quantity = articles.ColValueNum(QStringLiteral("Quantità")).toDouble();
        articles.setColValue(QStringLiteral("Quantità"), 0);
        articles.UpdateRow();
    }
    return article;
}

} // namespace

SalesArticleOutcome AddSalesArticle(const SalesArticleAdd &add, const QString &text)
{
    SalesArticleOutcome out;
    clsDataSource &rows = *add.rows;
    std::shared_ptr<clsDataSource> articles;
    com::Variant article;
    double quantity = 0;
    com::Currency amount{};

    if (text.isEmpty()) {
        articles = rows.GetParentSelection(vybDefault, oqoComplete, {}, false, kArticleFields,
                                           QStringLiteral("Articoli.Descrizione"));
        article = chooseArticle(articles, nullptr);
        if (article.isNullish()) {
            out.refocus = true;
            return out;
        }
    } else {
        QString code = text;
        if (!modGlobal::ParseBarcodeData(text, code, quantity, amount)) {
            code = text;
            quantity = 0;
            amount = {};
        }
        articles = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                       ->GetDataSource(program().connection, oqoComplete, false, {}, {}, {}, 0, kArticleFields);
        if (documentrows::FindArticleByCode(*articles, code)) {
            article = articles->RowCount(true) < 2 ? articles->RowOID() : chooseArticle(articles, add.form);
            if (article.isNullish()) {
                out.clearCode = out.refocus = true;
                return out;
            }
        } else {
            bool repeat = false;
            out.clearCode = true;
            if (!frmMsgBeep::ShowMessage(add.form,
                                         QStringLiteral("Articolo non trovato...") + CR + CR
                                             + QStringLiteral("Vuoi inserirlo ?"),
                                         {}, false, false, repeat))
                return out;
            article = newArticle(add, *articles, code, quantity);
            if (article.isNullish()) return out;
        }
    }

    const bool withAmount = amount.scaled != 0;
    if (quantity == 0 && !withAmount) quantity = add.defaultQuantity;

    // More of an equal row already there, or a new row.
    bool newRow = add.askQuantity || withAmount;
    if (!newRow) {
        articles->FindRowOID(article, false);
        newRow = articles->GetReference(QStringLiteral("UnitaMisura"))->ColValueBool(QStringLiteral("Decimali"));
    }
    if (!newRow) {
        const QString where = rows.ColParentQueryString(QStringLiteral("Articoli"), false, article)
                              + QStringLiteral(" AND ")
                              + rows.ColQueryStringEx(QStringLiteral("PercentualeSconto"), false, add.discount,
                                                      omcMatchEqual, com::Variant::missing(), QStringLiteral("%"),
                                                      true, krxtMSJet);
        newRow = !rows.FindFilter(where)
                 || rows.ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble()
                        != rows.ColValueNum(QStringLiteral("PrezzoVendita")).toDouble()
                 || (add.keepsImportedRows && !rows.ColValueStr(QStringLiteral("Riferimento")).isEmpty());
    }
    out.written = true;
    if (!newRow) {
        out.row = rows.RowOID();
        rows.setColValueAdd(add.quantityColumn, quantity);
        rows.UpdateRow(false);
        return out;
    }
    // The article first: a row takes its columns from its article, so what
    // the code says comes after and stays.
    clsDataSource::FieldValues values{{rows.Table()->ParentReferenceName(), article}, {add.quantityColumn, quantity}};
    // The rows declare no amount of their own to unload: a barcode's amount
    // is the row's Importo, from which its table derives the quantity.
    if (withAmount) values.emplace_back(QStringLiteral("Importo"), com::Variant(amount));
    values.emplace_back(QStringLiteral("PercentualeSconto"), add.discount);
    out.row = rows.AddRow(values);
    bool edited = false;
    if (!withAmount && rows.ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble() == 0) {
        ui::MsgBox(QStringLiteral("< ") + rows.ColValueStr(QStringLiteral("Descrizione")) + QStringLiteral(" >") + CR + CR
                       + QStringLiteral("Prezzo di Vendita non identificato o dati incompleti..."),
                   ui::vbExclamation);
        rows.setRemarkableFieldName(QStringLiteral("PrezzoUnitario"));
        dataForm(add.rows, add.form)->EditRow(true, {}, false);
        edited = true;
    }
    if (add.askQuantity && !edited && add.editQuantities) add.editQuantities();
    auto assembly = rows.GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"));
    auto freeRows = add.header->GetReference(QStringLiteral("DettagliLiberi"));
    modGlobal::AddDistintaBaseRows(*assembly, rows.ColValueNum(add.quantityColumn).toDouble(), rows, *freeRows,
                                   rows.ColValueNum(QStringLiteral("PercentualeSconto")).toDouble());
    return out;
}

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
    const com::Variant current = rows->RowInvalid() ? com::Variant() : rows->RowOID();
    const double discount = modOSWinUtil::ValInvariant(box->Text());
    // Searched among the open rows, which take the column's own name.
    const QString differs =
        rows->ColQueryString(QStringLiteral("PercentualeSconto"), false, discount, omcMatchNotEqual);
    try {
        if (rows->FindRow(differs, false)
            && ui::MsgBox(QStringLiteral("Vuoi applicare lo sconto agli articoli già selezionati ?"),
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes) {
            message.ShowMsg(QStringLiteral("Aggiornamento sconto..."), form);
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
            result = 0;
        }
        if (result != 0) {
            box->setText(QString::number(vb::Round(com::Variant(result), com::Variant(int16_t(1))).toDouble(), 'f', 1)
                             .replace(u'.', u','));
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
    if (finalPrice) price = com::Currency::fromDouble(modGlobal::RemoveIVA(price, entry.vat, false));
    return {{QStringLiteral("Descrizione"), entry.description},
            {QStringLiteral("PercentualeSconto"), discount},
            {QStringLiteral("PrezzoVendita"), com::Variant(price)},
            {quantityColumn, entry.quantity},
            {QStringLiteral("IVA"), entry.vat},
            {QStringLiteral("UnitaMisura"), entry.unit},
            {QStringLiteral("Tipologia"), int16_t(entry.kind)}};
}

QString SalesFreeArticlePrice(clsDataSource &article, bool finalPrice)
{
    const double price = article.ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
    if (price == 0) return QString();
    if (!finalPrice) return article.ColValueStr(QStringLiteral("PrezzoVendita"));
    return com::Variant(com::Currency::fromDouble(
                            modGlobal::AddIVA(com::Currency::fromDouble(price), article.ColReferenceOID(QStringLiteral("IVA")), true)))
        .toString();
}

namespace {

/// The header's destination is the customer's address and town of the two
/// columns given (the town's OID compared as a value).
bool sameDestination(clsDataSource &header, clsDataSource &customer, const QString &address, const QString &town)
{
    return header.ColValueStr(QStringLiteral("IndirizzoDestinazione")) == customer.ColValueStr(address)
           && clsKestrel::IsSameValue(header.ColReferenceOID(QStringLiteral("CittàDestinazione")),
                                      customer.ColReferenceOID(town));
}

} // namespace

ui::OptionButton *MatchingDestination(clsDataSource &header, ui::OptionButton *office, ui::OptionButton *shipping,
                                      ui::OptionButton *other)
{
    auto customer = header.GetReference(QStringLiteral("Cliente"));
    office->setEnabled(!customer->ColValueStr(QStringLiteral("Indirizzo")).isEmpty());
    shipping->setEnabled(!customer->ColValueStr(QStringLiteral("IndirizzoSpedizione")).isEmpty());
    if (office->isEnabled() && sameDestination(header, *customer, QStringLiteral("Indirizzo"), QStringLiteral("Città")))
        return office;
    if (shipping->isEnabled()
        && sameDestination(header, *customer, QStringLiteral("IndirizzoSpedizione"), QStringLiteral("CittàSpedizione")))
        return shipping;
    return other;
}

void CopyDestination(clsDataSource &header, bool office, bool shipping)
{
    if (!office && !shipping) return;
    auto customer = header.GetReference(QStringLiteral("Cliente"));
    const QString address = office ? QStringLiteral("Indirizzo") : QStringLiteral("IndirizzoSpedizione");
    const QString town = office ? QStringLiteral("Città") : QStringLiteral("CittàSpedizione");
    header.setColValue(QStringLiteral("IndirizzoDestinazione"), customer->ColValue(address));
    const com::Variant townOID = customer->ColReferenceOID(town);
    // A customer without a town leaves the destination's town as it is.
    if (!townOID.isNullish()
        && !clsKestrel::IsSameValue(header.ColReferenceOID(QStringLiteral("CittàDestinazione")), townOID))
        header.SetReference(QStringLiteral("CittàDestinazione"), townOID);
}

} // namespace quorvik::documentform
