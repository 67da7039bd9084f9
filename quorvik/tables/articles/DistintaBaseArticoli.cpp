/*
 * Keeps the lines that say how much of each component a composed article needs, with one base
 * class for warehouse and free articles. A new line starts at quantity 1 and, when added inside
 * its article, takes the next position; the base remembers the article and its last number between
 * calls. Writes refuse negative quantities, and selections that are not grouped come back in
 * position order. The warehouse table also indexes the position and keeps an article out of the
 * components it may choose.
 */
#include "quorvik/tables/articles/DistintaBaseArticoli.h"

#include "quorvik/tables/common/TableDesign.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

const ColumnDesign kColumns[] = {
    {"Quantita", krxdInteger, 0,
     {.Info = "Quantità necessaria per comporre l'articolo (il valore predefinito è 1)",
      .ItalianName = "Quantità Necessaria"}},
    {"MovimentaTotali", krxdInteger, 0,
     {.Required = false,
      .Info = "Esclude questa riga dai calcoli del documento (se <> 0 ha precedenza sulla Tipologia dell'Articolo)",
      .Choices = "0|PREDEFINITO|1|SI|2|NO"}},
    {"Posizione", krxdInteger, 0,
     {.Required = false,
      .Info = "Posizione progressiva del componente (ordine di presentazione / stampa)",
      .Edit = krulUserAdmin}},
};

const QString kPosizione = QStringLiteral("Posizione");
const QString kQuantita = QStringLiteral("Quantita");

void declareLine(clsDefTableIdentity &identity, double version, const char *parent)
{
    identity.setVersion(version);
    identity.setParentTableName(QString::fromUtf8(parent));
    identity.setMantainIndirectChangesNotification(false);
}

// A position can be worked out only for a line added through a container, because highestPosition
// needs both the article and the reference's name. During a structure check or with events
// disabled the query is skipped too; OnNewRow then puts 0 in a position that is still null.
bool numbering(const clsDataSource &ds)
{
    return ds.Database()->State() != krxsCheckUpdating && !ds.Events()->DisableEvents() && ds.ContainerDataSource()
           && ds.ContainerReference();
}

// The highest position among the composed article's stored lines.
int32_t highestPosition(clsDataSource &line, clsDataSource &article)
{
    const auto lines = article.GetReference(line.ContainerReference()->Name(), {}, com::Variant::missing(), vybDefault,
                                            line.Table()->OIDColumnName(false), oqoSimple, 0, true);
    return lines->CalculateColValueNum(kPosizione, krxcMax);
}

void refuseNegativeQuantity(clsDataSource &ds)
{
    // A quantity of 0 passes, -1 is refused. The field is marked before the exception is raised,
    // so that it is already set when the error is reported.
    if (ds.ColValueNum(kQuantita).toDouble() >= 0) return;
    ds.setRemarkableFieldName(kQuantita);
    ds.RaiseException(QStringLiteral("Quantità non valida"));
}

} // namespace

void BillOfMaterialsLines::DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &)
{
    declare(col, kColumns);
}

void BillOfMaterialsLines::numberNewLine(clsDataSource &ds)
{
    const auto article = ds.ContainerDataSource();
    if (!article->RowInvalid()) {
        const com::Variant oid = article->RowOID();
        if (!clsKestrel::IsSameValue(oid, m_containerOID)) {
            m_nextPosition = highestPosition(ds, *article) + 1;
            m_containerOID = oid;
        } else {
            ++m_nextPosition;
        }
    }
    ds.setColValue(kPosizione, m_nextPosition);
}

void BillOfMaterialsLines::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(kQuantita, 1);
    ds.setColValue(QStringLiteral("MovimentaTotali"), 0);
    if (numbering(ds)) numberNewLine(ds);
    if (ds.ColValueIsNull(kPosizione)) ds.setColValue(kPosizione, 0);
}

void BillOfMaterialsLines::OnUpdateRow(clsDataSource &ds) { refuseNegativeQuantity(ds); }

void BillOfMaterialsLines::OnSelect(clsDataSource &ds)
{
    // A grouped selection is left unordered, since SQL databases commonly reject sorting by a
    // column that is neither grouped nor aggregated.
    if (ds.SelGroupBy().isEmpty()) ds.setSelOrderBy(kPosizione);
}

void DistintaBaseArticoli::DefineIdentity(clsDefTableIdentity &identity)
{
    declareLine(identity, 1.3, "ComponentiArticoli");
}

void DistintaBaseArticoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    // The base call has to stay: it declares the shared columns, among them Posizione, which the
    // index below is built on.
    BillOfMaterialsLines::DefineStructure(col, inx, ref);
    const IndexDesign indexes[] = {{"Posizione", false, "inxCompoArtPos"}};
    declare(inx, indexes);
}

// An article is never a component of itself.
void DistintaBaseArticoli::OnSelectParent(clsDataSource &ds, std::shared_ptr<clsDataSource> &parent)
{
    const auto article = ds.ContainerDataSource();
    // Without a container, or inside one other than Articoli, there is no composed article to
    // leave out, and the choice of components is not narrowed.
    if (!parent || !article || article->ObjectName() != QStringLiteral("Articoli")) return;
    parent->SelWhereFixedAnd(parent->RowOIDQueryString(true, article->RowOID(), omcMatchNotEqual));
}

void DistintaBaseArticoliLib::DefineIdentity(clsDefTableIdentity &identity)
{
    declareLine(identity, 1.2, "ArticoliLiberi");
}

} // namespace quorvik
