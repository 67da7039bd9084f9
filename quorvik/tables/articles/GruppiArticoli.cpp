/*
 * Declares named sets of articles and the member rows they own, each member pointing to one
 * article. Choosing the article copies its description and final price into the member, where they
 * become values of the member's own. They can then be typed over, and a later change to the
 * article does not reach them through this code until the reference is updated again.
 */
#include "quorvik/tables/articles/GruppiArticoli.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const ColumnDesign kGroupColumns[] = {
    {"Nome", krxdUCaseText, 32, {.Info = "Nome del Gruppo, Kit o Promozione"}},
    {"Descrizione", krxdText, 127, {.Info = "Nome del Gruppo, Kit o Promozione"}},
    {"Tipo", krxdInteger, 0, {.Choices = "0|GRUPPO|1|KIT|2|PROMOZIONE|3|SERIE VETRINA|4|ALTRO"}},
    {"Note", krxdText, 255, {.Info = "Note o informazioni aggiuntive"}},
};
const ReferenceDesign kGroupReferences[] = {
    {"Articoli", "DettagliGruppiArticoli", {.Multiple = true, .Owner = true, .DescriptionColumns = "Descrizione"}},
};
const IndexDesign kGroupIndexes[] = {{"Nome", true}, {"Descrizione", false}};

// Builds the properties of a member field that may stay empty. All the member columns below use
// it, so the details of a member can be left out.
constexpr ColumnProps kOptional(const char *info) { return {.Required = false, .Info = info}; }
const ColumnDesign kMemberColumns[] = {
    {"Descrizione", krxdText, 127, kOptional("Eventuale descrizione o informazioni di esposizione")},
    {"Quantità", krxdDouble, 0, kOptional("Eventuale quantità indicativa (per promozioni, kit, ecc.)")},
    {"PrezzoVenditaFinale", krxdCurrency, 0,
     kOptional("Eventuale prezzo finale in promozione o esposto in sostituzione del listino")},
    {"Immagine", krxdImageFileEmbedded, 0, kOptional("Eventuale immagine dell'articolo o di esposizione")},
};
// showArticle reads Descrizione and PrezzoFinale from the referenced row, and both are among the
// columns named here. Check that method before shortening this list.
const ReferenceDesign kMemberReferences[] = {
    {"Articolo", "Articoli", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,PrezzoAcquisto,PrezzoVendita,PrezzoFinale"}},
};

// A member shows the article's description and final price until typed
// over, and again whenever another article is chosen.
void showArticle(clsDataSource &ds, const std::shared_ptr<clsDataSource> &article)
{
    // With no article row there is nothing to copy, and the member keeps the text and price it
    // has.
    if (!article) return;
    // Both fields are overwritten whatever they hold. A member whose price was typed as 9.90 goes
    // to 12.00 when an article with a final price of 12.00 is chosen, so special prices are to be
    // typed after the article.
    ds.setColValue(QStringLiteral("Descrizione"), article->ColValueStr(QStringLiteral("Descrizione")));
    ds.setColValue(QStringLiteral("PrezzoVenditaFinale"), article->ColValueNum(QStringLiteral("PrezzoFinale")));
}

} // namespace

void GruppiArticoli::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, IdentityDesign{.Version = 1.1}); }

void GruppiArticoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kGroupColumns);
    declare(ref, kGroupReferences);
    declare(inx, kGroupIndexes);
}

void DettagliGruppiArticoli::DefineIdentity(clsDefTableIdentity &identity)
{
    declare(identity, IdentityDesign{.Version = 1.0});
}

void DettagliGruppiArticoli::DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref)
{
    declare(col, kMemberColumns);
    declare(ref, kMemberReferences);
}

// The quantity is optional, so this 1 is just a starting value that may be changed or cleared.
void DettagliGruppiArticoli::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Quantità"), 1); }

void DettagliGruppiArticoli::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference, bool &, bool &)
{
    if (reference == QStringLiteral("Articolo")) showArticle(ds, referenced);
}

} // namespace quorvik
