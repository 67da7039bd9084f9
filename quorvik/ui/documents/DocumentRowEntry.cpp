/*
 * Turns the content of an article code box into a warehouse row. AddArticleRow first settles the
 * article, through the list, a barcode, a lookup or a new record; then it decides between more of
 * an existing row and a new one; for a new row it finally deals with a missing price, the
 * quantities and the components. The helper that looks for an existing row leaves the rows
 * standing on it, and the merge relies on that position. The document's rows are written after the
 * article is settled, so the early returns leave them unchanged. Errors are not caught here.
 */
#include "quorvik/ui/documents/DocumentRowEntry.h"

#include "quorvik/ui/documents/ArticleLookup.h"
#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "quorvik/documents/flows/modGlobal_barcodes.h"
#include "quorvik/documents/rows/modGlobal_billOfMaterials.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

namespace quorvik::documentform {

namespace {

constexpr char16_t CR = u'\r';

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
com::Variant newArticle(QWidget *form, const ArticleRowEntry &entry, clsDataSource &articles, const QString &code,
                        double &quantity)
{
    // The length is checked before any form opens: with a column size of 13, a code of 13
    // characters passes and one of 14 raises the error.
    const int32_t size = articles.ColField(QStringLiteral("Codice"))->DataSize();
    if (code.size() > size)
        articles.RaiseException(QStringLiteral("Il Codice non può essere più di ") + QString::number(size)
                                + QStringLiteral(" caratteri."));
    // The text becomes the article's main code only if the entry does not ask for the additional
    // code and ProgrLen_Articoli is 0.
    const QString codeColumn = entry.newCodeAdditional || program().options.ProgrLen_Articoli != 0
                                   ? QStringLiteral("CodiceAggiuntivo")
                                   : QStringLiteral("Codice");
    const com::Variant article = dataForm(articles.ThisDS(), form)->AddRow({codeColumn, code});
    if (article.isNullish()) return article;
    // The quantity typed as the new article's stock is what the row moves:
    // the stock itself is moved by the row.
    if (articles.RowAdded() && articles.ColValueNum(QStringLiteral("Quantità")).toDouble() != 0) {
        // With 5 typed as stock, the quantity becomes 5 in place of one read from a barcode, and
        // the article is saved with 0. The value has to be read before the column is cleared.
        quantity = articles.ColValueNum(QStringLiteral("Quantità")).toDouble();
        articles.setColValue(QStringLiteral("Quantità"), 0);
        articles.UpdateRow();
    }
    return article;
}

/// Whether the add of `article` makes a new row rather than more of the
/// row of `rows` it finds (and stands on).
bool needsNewRow(clsDataSource &rows, const ArticleRowEntry &entry, const com::Variant &article)
{
    const QString same = rows.ColParentQueryString(QStringLiteral("Articoli"), false, article);
    bool found = false;
    // For a purchase the article alone decides, so a row of that article is found whatever its
    // price or discount.
    if (entry.purchase) {
        found = rows.FindRow(same, false);
    } else {
        const QString discount = rows.ColQueryStringEx(QStringLiteral("PercentualeSconto"), false, entry.discount,
                                                       omcMatchEqual, com::Variant::missing(), QStringLiteral("%"),
                                                       true, krxtMSJet);
        // For a sale the discount has to match and the row must still be at list price. A row at
        // 9.50 whose list price is 10 is not added to; the article then gets a new row.
        found = rows.FindFilter(same + QStringLiteral(" AND ") + discount)
                && rows.ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble()
                       == rows.ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
    }
    return !found || (entry.keepsImportedRows && !rows.ColValueStr(QStringLiteral("Riferimento")).isEmpty());
}

} // namespace

ArticleRowOutcome AddArticleRow(QWidget *form, clsDataSource &header, const std::shared_ptr<clsDataSource> &rows,
                                const ArticleRowEntry &entry, const QString &text)
{
    ArticleRowOutcome out;
    std::shared_ptr<clsDataSource> articles;
    com::Variant article;
    double quantity = 0;
    com::Currency amount{};

    if (text.isEmpty()) {
        articles = entry.articleList ? entry.articleList()
                                     : rows->GetParentSelection(vybDefault, oqoComplete, {}, false, entry.articleFields,
                                                                QStringLiteral("Articoli.Descrizione"));
        article = chooseArticle(articles, form);
        if (article.isNullish()) {
            out.refocus = true;
            return out;
        }
    } else {
        QString code = text;
        // Text that is no known barcode is looked up whole as a code. The three outputs are set
        // again, so nothing a failed parse left in them reaches the row.
        if (!modGlobal::ParseBarcodeData(text, code, quantity, amount)) {
            code = text;
            quantity = 0;
            amount = {};
        }
        articles = entry.articles ? entry.articles
                                  : modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                                        ->GetDataSource(program().connection, oqoComplete, false, {}, {}, {}, 0,
                                                        entry.articleFields);
        if (documentrows::FindArticleByCode(*articles, code)) {
            // A single match is taken without asking; from two matches on, the user picks one from
            // the list. Closing that list ends the add with the box to be emptied and focused
            // again.
            article = articles->RowCount(true) < 2 ? articles->RowOID() : chooseArticle(articles, form);
            if (article.isNullish()) {
                out.clearCode = out.refocus = true;
                return out;
            }
        } else {
            bool repeat = false;
            out.clearCode = true;
            if (!frmMsgBeep::ShowMessage(form,
                                         QStringLiteral("Articolo non trovato...") + CR + CR
                                             + QStringLiteral("Vuoi inserirlo ?"),
                                         {}, false, false, repeat))
                return out;
            article = newArticle(form, entry, *articles, code, quantity);
            if (article.isNullish()) return out;
        }
    }

    const bool withAmount = amount.scaled != 0;
    // A quantity of 0 means that none was given, so the default applies, such as -1 on a return.
    // With a barcode amount the 0 stays, because the row is then carried by its amount.
    if (quantity == 0 && !withAmount) quantity = entry.defaultQuantity;
    const QString &qty = entry.quantityColumn;

    // More of a row already there (not of an article measured in fractions),
    // or a new row.
    bool newRow = entry.askQuantity || withAmount;
    if (!newRow) {
        // The article may come from the list or from a new record, so the source is placed on it
        // before its unit of measure is read. This is skipped when a new row is already certain.
        articles->FindRowOID(article, false);
        newRow = articles->GetReference(QStringLiteral("UnitaMisura"))->ColValueBool(QStringLiteral("Decimali"));
    }
    if (!newRow) newRow = needsNewRow(*rows, entry, article);
    out.written = true;
    out.newRow = newRow;
    if (!newRow) {
        // The rows still stand on the match found by needsNewRow, and both the OID and the added
        // quantity refer to it: 3 in the row and 2 scanned give 5. Moving the rows in between
        // would change another row.
        out.row = rows->RowOID();
        rows->setColValueAdd(qty, quantity);
        rows->UpdateRow(false);
        return out;
    }
    // The quantity, the amount, the discount, then the article.
    clsDataSource::FieldValues values{{qty, quantity}};
    // The rows declare no amount of their own to load or unload: a
    // barcode's amount is the row's Importo, what the row is worth.
    if (withAmount) values.emplace_back(QStringLiteral("Importo"), com::Variant(amount));
    if (!entry.purchase) values.emplace_back(QStringLiteral("PercentualeSconto"), entry.discount);
    values.emplace_back(rows->Table()->ParentReferenceName(), article);
    out.row = rows->AddRow(values);
    bool edited = false;
    // A row with a barcode amount needs no unit price, so the warning is left to rows that have
    // neither.
    if (!withAmount && rows->ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble() == 0) {
        ui::MsgBox(QStringLiteral("< ") + rows->ColValueStr(QStringLiteral("Descrizione")) + QStringLiteral(" >") + CR
                       + CR
                       + (entry.purchase ? QStringLiteral("Prezzo di Acquisto") : QStringLiteral("Prezzo di Vendita"))
                       + QStringLiteral(" non identificato o dati incompleti..."),
                   ui::vbExclamation);
        if (!entry.purchase) rows->setRemarkableFieldName(QStringLiteral("PrezzoUnitario"));
        dataForm(rows, form)->EditRow(true, {}, false);
        edited = true;
    }
    // At most one form opens per add: after the price form, which edits the whole row, the
    // quantities are not asked for again.
    if (entry.askQuantity && !edited && entry.editQuantities) {
        entry.editQuantities();
        edited = true;
    }
    out.edited = edited;
    // The rows as the form holds them now, standing on the new row.
    auto assembly = rows->GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"));
    out.freeRows = header.GetReference(QStringLiteral("DettagliLiberi"));
    // Quantity and discount are read back from the row, not taken from the values above, because a
    // form opened in between may have changed them. A row added with 1 and edited to 4 gets the
    // components for 4.
    modGlobal::AddDistintaBaseRows(*assembly, rows->ColValueNum(qty).toDouble(), *rows, *out.freeRows,
                                   rows->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble());
    return out;
}

} // namespace quorvik::documentform
