// The document list sections: sales documents, accompanying invoices,
// delivery notes, supplies and orders, by a fixed state or by a row the
// user picks from a related table.

#include "quorvik/ui/shell/sections/SectionCases_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

namespace quorvik::sections {

namespace {

// One key whose query needs no question to the user. The rows of kFixedLists are initialised by
// position, so the order of these fields matters: a new field belongs at the end with a default,
// or the existing rows would fill the wrong ones.
struct FixedList {
    const char *key;
    const char *table;
    const char *where;
    // Goes to SelFields only when not empty; otherwise the SelFields already in the query stay in
    // force.
    const char *fields = "";
    /// The list shows every matching document whatever its date.
    bool keepDateColumn = false;
};

// Numbers are written into the selections as plain integers: 0 orders,
// 1 quotes, 2 pro-forma documents.
const FixedList kFixedLists[] = {
    {"Vendite Accompagnatorie Non Consegnate", "VenditeAccompagnatorie",
     "NOT OID_Vettore IS NULL AND Vettore<>'' AND DataConsegna IS NULL"},
    {"Lista Forniture (Carichi)", "Forniture", "", "*,ImportoTotale,ImportoTotaleIVA,Data,Fornitore"},
    {"Lista Ordini/Preventivi/Proforma Non Evasi (clienti)", "OrdiniClienti", "Not Evaso", "", true},
    {"Lista Ordini (Clienti)", "OrdiniClienti", "Tipologia=0"},
    {"Lista Preventivi (Clienti)", "OrdiniClienti", "Tipologia=1"},
    {"Lista Proforma (Clienti)", "OrdiniClienti", "Tipologia=2"},
    {"Solo Ordini Clienti", "OrdiniClienti", "Tipologia=0"},
    {"Ordini Evasi", "OrdiniClienti", "Evaso AND Tipologia=0"},
    {"Ordini non Evasi", "OrdiniClienti", "Not Evaso AND Tipologia=0", "", true},
    {"Ordini Scaduti", "OrdiniClienti", "Not Evaso AND DataFineValidità<Now AND Tipologia=0", "", true},
    {"Solo Preventivi Clienti", "OrdiniClienti", "Tipologia=1"},
    {"Preventivi Evasi", "OrdiniClienti", "Evaso AND Tipologia=1"},
    {"Preventivi non Evasi", "OrdiniClienti", "Not Evaso AND Tipologia=1", "", true},
    {"Preventivi Scaduti", "OrdiniClienti", "Not Evaso AND DataFineValidità<Now AND Tipologia=1", "", true},
    {"Solo Proforma Clienti", "OrdiniClienti", "Tipologia=2"},
    {"Proforma Evasi", "OrdiniClienti", "Evaso AND Tipologia=2"},
    {"Proforma non Evasi", "OrdiniClienti", "Not Evaso AND Tipologia=2", "", true},
    {"Proforma Scaduti", "OrdiniClienti", "Not Evaso AND DataFineValidità<Now AND Tipologia=2", "", true},
    {"Ordini Fornitori Evasi", "OrdiniFornitori", "Evaso"},
    {"Ordini Fornitori non Evasi", "OrdiniFornitori", "Not Evaso", "", true},
    {"Trasporti Evasi", "TrasportiClienti", "Evaso"},
    {"Trasporti non Evasi", "TrasportiClienti", "Not Evaso"},
    {"Trasporti non Consegnati", "TrasportiClienti", "Spedito AND DataConsegna IS NULL"},
    {"Trasporti Fornitori Evasi", "TrasportiFornitori", "Evaso"},
    {"Trasporti Fornitori non Evasi", "TrasportiFornitori", "Not Evaso"},
    {"Trasporti Fornitori non Consegnati", "TrasportiFornitori", "Spedito AND DataConsegna IS NULL"},
};

/// How the chosen row becomes the view's selection.
enum class Criterion {
    Container,          ///< the view's rows whose reference points to the row
    PathOfSales,        ///< the sales whose customer is in the chosen category
    PaymentOfSupplies,  ///< the supplies whose payment row has the chosen type
};

// One key whose query depends on a row the user picks. The pick list supplies the row, criterion
// says how its OID becomes SelWhere, and table is the table shown, which is not the one picked
// from.
struct ChooserList {
    const char *key;
    PickList list;
    const char *table;       // the view's
    // Read only under Criterion::Container, where it must name a reference of table; entries with
    // another criterion leave it empty.
    const char *reference;   // of the view's table, for Criterion::Container
    const char *captionPrefix;
    Criterion criterion = Criterion::Container;
};

// The customer side lists what is not for suppliers only (Ambito 2), the
// supplier side what is neither for customers only (1) nor for receipts (3).
constexpr const char *kCustomerSide = "Ambito<>2";
// Ambito 1 and 3 pass kCustomerSide and fail here, 2 fails there and passes here, and 0 passes
// both.
constexpr const char *kSupplierSide = "Ambito<>1 AND Ambito<>3";
// Jet stores True as -1 and False as 0, so ascending order puts the rows with Abilitato set first,
// each group then sorted by Descrizione.
constexpr const char *kUsableFirst = "Abilitato,Descrizione";

// The designated initialisers must follow the declaration order of PickList, and a member left out
// keeps its default: the description column is then Descrizione and the row list is not read-only.
const ChooserList kChoosers[] = {
    {"Lista Fatture / Vendite Per Tipo", {.table = "TipiDocumento"}, "Vendite", "TipoDocumento", "Tipo Doc.: "},
    {"Lista Fatture / Vendite Per Cliente",
     {.table = "Clienti", .descriptionColumn = "RagioneSociale", .codeColumn = "Codice"}, "Vendite", "Cliente",
     "Cliente: "},
    {"Vendite Per Tipo Documento", {.table = "TipiDocumento", .where = kCustomerSide, .orderBy = kUsableFirst},
     "Vendite", "TipoDocumento", "Tipo Doc.: "},
    {"Vendite Per Tipo Cliente", {.table = "CategorieSoggetti"}, "Vendite", "", "Tipo Cli.: ",
     Criterion::PathOfSales},
    {"Vendite Per Causale", {.table = "Causali", .where = kCustomerSide, .orderBy = kUsableFirst}, "Vendite",
     "Causale", "Causale: "},
    {"D.T.T Clienti Per Tipo", {.table = "TipiTrasporto", .where = kCustomerSide, .orderBy = kUsableFirst},
     "TrasportiClienti", "TipoTrasporto", "Tipo Doc.: "},
    {"D.T.T Clienti Per Causale", {.table = "Causali", .where = kCustomerSide, .orderBy = kUsableFirst},
     "TrasportiClienti", "Causale", "Causale: "},
    {"Forniture Per Tipo", {.table = "TipiDocumento", .where = kSupplierSide, .orderBy = kUsableFirst},
     "Forniture", "TipoDocumento", "Tipo Doc.: "},
    {"Forniture Per Causale", {.table = "Causali", .where = kSupplierSide, .orderBy = kUsableFirst}, "Forniture",
     "Causale", "Causale: "},
    {"D.T.T Fornitori Per Tipo", {.table = "TipiTrasporto", .where = kSupplierSide, .orderBy = kUsableFirst},
     "TrasportiFornitori", "TipoTrasporto", "Tipo Doc.: "},
    {"D.T.T Fornitori Per Causale", {.table = "Causali", .where = kSupplierSide, .orderBy = kUsableFirst},
     "TrasportiFornitori", "Causale", "Causale: "},
    {"Forniture per Tipo Pagamento", {.table = "TipiPagamento", .readOnly = true}, "Forniture", "", "",
     Criterion::PaymentOfSupplies},
    {"Forniture per Fornitore",
     {.table = "Fornitori", .descriptionColumn = "RagioneSociale", .codeColumn = "Codice"}, "Forniture",
     "Fornitore", "Fornitore: "},
};

/// "*," the sales table's selection sequence ",Cliente.Città.Nazione".
QString salesListFields(SectionCaseHost &host)
{
    return QStringLiteral("*,") + host.table(QStringLiteral("Vendite"))->Indexes()->SelectionSequence()
        + QStringLiteral(",Cliente.Città.Nazione");
}

// Asks for the row, then fills q. A cancelled list is not an error: SelWhere and ViewCaption stay
// as they were, but the table is still set, so the view opens on c.table without a selection from
// here.
void chooser(SectionQuery &q, SectionCaseHost &host, const ChooserList &c)
{
    const PickedRow picked = pickRow(host, c.list);
    if (picked.chosen()) {
        switch (c.criterion) {
        case Criterion::Container:
            q.SelWhere = containerSelection(host, c.table, c.reference, picked.oid);
            break;
        case Criterion::PathOfSales:
            // Written for Jet whatever the connection's engine: the library
            // translates the selection when it builds the data source.
            q.SelWhere = host.table(QStringLiteral("Vendite"))
                             ->GetReferenceQueryCriteriaEx(QStringLiteral("Cliente.Categoria"), true, picked.oid,
                                                           omcMatchEqual, krxtMSJet);
            break;
        case Criterion::PaymentOfSupplies:
            // The chosen type sits on the payment row, not on the supply, so the criterion is
            // built from AcquistoFornitori although the view shows Forniture.
            q.SelWhere = host.table(QStringLiteral("AcquistoFornitori"))
                             ->GetReferenceQueryCriteria(QStringLiteral("TipoPagamento"), true, picked.oid,
                                                         omcMatchEqual);
            break;
        }
        // The text comes from the same column the row list used as description, so a customer is
        // captioned with RagioneSociale, not with Descrizione. An empty prefix leaves the caption
        // untouched.
        if (*c.captionPrefix)
            q.ViewCaption = QString::fromUtf8(c.captionPrefix) + picked.text(c.list.descriptionColumn);
    }
    q.TableName = QString::fromUtf8(c.table);
    // Replaces the field list whether or not a type was picked. The other criteria keep the
    // SelFields already in q, which for two keys are those of salesListFields.
    if (c.criterion == Criterion::PaymentOfSupplies)
        q.SelFields = QStringLiteral("*,Data,Pagamento.Importo,Pagamento.TipoPagamento,Fornitore,ImportoTotale,");
}

} // namespace

// Tries the fixed lists first, then the sales fields, then the pick lists. It returns false only
// when nothing matched, and q has not been written by then, so the next group in the chain starts
// from an unchanged query.
bool FillDocumentSections(const SectionNode &node, SectionQuery &q, SectionCaseHost &host)
{
    const QString &key = node.Key;
    for (const FixedList &list : kFixedLists) {
        if (key != QString::fromUtf8(list.key)) continue;
        q.TableName = QString::fromUtf8(list.table);
        // The texts hold accented column names such as DataFineValidità, so they must be decoded
        // as UTF-8; a Latin-1 conversion would name a column that does not exist.
        q.SelWhere = QString::fromUtf8(list.where);
        if (*list.fields) q.SelFields = QString::fromUtf8(list.fields);
        if (list.keepDateColumn) q.KeepDateColumn = true;
        return true;
    }
    // These three keys share the sales field list. The first is in neither table and ends at the
    // last return, which is true for it alone; the other two go on to kChoosers for their
    // selection.
    const bool salesList = key == u"Lista Fatture / Vendite" || key == u"Lista Fatture / Vendite Per Tipo"
        || key == u"Lista Fatture / Vendite Per Cliente";
    if (salesList) {
        q.TableName = QStringLiteral("Vendite");
        q.SelFields = salesListFields(host);
    }
    for (const ChooserList &c : kChoosers) {
        if (key != QString::fromUtf8(c.key)) continue;
        chooser(q, host, c);
        return true;
    }
    return salesList;
}

} // namespace quorvik::sections
