/*
 * Declares percentage rules for price bands and writes each rule's description from its other
 * fields. A change to the kind, a limit or the percentage rebuilds the whole text from the row's
 * current values, so the order in which they are filled in does not matter, and a description
 * typed by hand lasts until the next such change.
 */
#include "quorvik/tables/articles/RegoleFascePrezzo.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

#include "com/Runtime.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.0, .Description = "Sconti per Fasce di Prezzo"};

const ColumnDesign kColumns[] = {
    {"Tipo", krxdInteger, 0, {.Edit = krulUserSystem, .Add = krulUserDefault, .Choices = "1|SCONTO PREDEFINITO"}},
    {"DaImporto", krxdCurrency, 0, {.Required = false, .Info = "Evetuale importo limite iniziale"}},
    {"AImporto", krxdCurrency, 0, {.Required = false, .Info = "Evetuale importo limite finale"}},
    {"Percentuale", krxdDouble, 0, {.Info = "Percentuale di ricarico o sconto da applicare in relazione al tipo"}},
    {"Descrizione", krxdText, 64},
};

const IndexDesign kIndexes[] = {{"Tipo,DaImporto,AImporto", true}, {"Descrizione", true}};

const QString kDaImporto = QStringLiteral("DaImporto");
const QString kAImporto = QStringLiteral("AImporto");

// Descrizione is left out on purpose: describeRule writes it, and counting it here could make that
// write call for another.
bool describesTheRule(const QString &column)
{
    return column == kDaImporto || column == QStringLiteral("Tipo") || column == kAImporto
           || column == QStringLiteral("Percentuale");
}

QString limit(const clsDataSource &ds, const QString &column, const char *words)
{
    // A limit that is not set adds no words, so a rule from 100 upwards ends after its " DA "
    // part. A limit of 0 is not null and is still written.
    if (ds.ColValueIsNull(column)) return {};
    return QString::fromUtf8(words) + ds.FormattedColValue(column, false, false, com::Variant::missing(), false, true);
}

// "10%  SCONTO DA € 100,00 FINA A € 500,00": the percentage as the
// platform writes a number, the kind, then the limits that are set.
void describeRule(clsDataSource &ds)
{
    const QString percentage = vb::CStr(ds.ColValueNum(QStringLiteral("Percentuale"))).toString();
    // Kind 1, the only choice kColumns offers and the one OnNewRow sets, reads as a discount;
    // another number reads as a markup.
    const bool discount = ds.ColValueNum(QStringLiteral("Tipo")).toDouble() == 1;
    // The percent sign's text ends with a space and the kind begins with one, which gives the two
    // spaces in the example. Changing either would make new descriptions differ from those already
    // stored.
    ds.setColValue(QStringLiteral("Descrizione"), percentage + QStringLiteral("% ")
                                                      + (discount ? QStringLiteral(" SCONTO") : QStringLiteral(" RICARICO"))
                                                      + limit(ds, kDaImporto, " DA ") + limit(ds, kAImporto, " FINA A "));
}

} // namespace

void RegoleFascePrezzo::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void RegoleFascePrezzo::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
    inx.setPresentationSequence(QStringLiteral("Tipo,DaImporto,AImporto,Percentuale"));
}

void RegoleFascePrezzo::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Tipo"), 1); }

void RegoleFascePrezzo::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (describesTheRule(column)) describeRule(ds);
}

} // namespace quorvik
