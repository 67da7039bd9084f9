/*
 * Adds a shipping part to the sales document: destination, carriers, parcels, weight and dates,
 * kept in a table whose parent is Vendite. A new row first follows the document being entered and
 * is then preset with neutral values. After that, two kinds of change fill fields by themselves. A
 * delivery date supplies a missing shipping date, and a chosen customer supplies the destination
 * name, address and town. The customer is reached both through its link column and through the
 * reference notice, and both ways end in the same helper, which only copies from the customer and
 * so can run twice with the same result.
 */
#include "quorvik/tables/sales/VenditeAccompagnatorie.h"

#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// The parent table is what puts the customer within reach of the handlers below: Cliente and
// OID_Cliente are used there but declared nowhere in this design.
const IdentityDesign kIdentity = {
    .Version = 1.4, .Description = "Fatture / Vendite Accompagnatorie", .ParentTable = "Vendite"};

// Both dates may stay Null, and OnUpdateField depends on it: a Null DataSpedizione is how it knows
// that no shipping date was given yet.
const ColumnDesign kColumns[] = {
    {"Destinazione", krxdText, 64,
     {.Info = "Ragione Sociale o Denominazione della destinazione se differente dalla Sede", .Group = "Destinazione"}},
    {"IndirizzoDestinazione", krxdText, 127,
     {.Info = "Indirizzo per la spedizione della merce", .Group = "Destinazione"}},
    {"Spedito", krxdBoolean, 0, {.Info = "Segnala se la spedizione è stata effettuata", .Group = "Spedizione"}},
    {"DataSpedizione", krxdDateTime, 0,
     {.Required = false, .Info = "Data / Ora della spedizione", .Group = "Spedizione"}},
    {"DataConsegna", krxdDateTime, 0,
     {.Required = false, .Info = "Data / Ora di consegna effettiva o del vettore", .Group = "Spedizione"}},
    {"NumeroColli", krxdInteger, 0, {.Info = "Numero dei colli complessivi", .Group = "Beni"}},
    {"PesoComplessivo", krxdDouble, 0, {.Info = "Peso complessivo (espresso in Kg)", .Group = "Beni"}},
};

// Vettore and SecondoVettore are two separate links to the same table, so a change to how carriers
// are looked up has to be made in both entries.
const ReferenceDesign kReferences[] = {
    {"CittàDestinazione", "Comuni",
     {.DescriptionColumns = "Descrizione,CAP,Provincia", .Info = "Città di destinazione della merce",
      .Group = "Destinazione"}},
    {"AMezzo", "TipiSoggettiTrasorto", {.DescriptionColumns = "Descrizione", .Group = "Spedizione"}},
    {"Vettore", "Vettori",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "RagioneSociale",
      .Info = "Vettore o primo vettore se ne sono previsti più di uno",
      .Group = "Vettori"}},
    {"SecondoVettore", "Vettori",
     {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale", .Info = "Secondo vettore se previsto",
      .Group = "Vettori"}},
    {"TipoPorto", "TipiPorto",
     {.DescriptionColumns = "Descrizione", .Info = "Definisce chi paga il trasporto", .Group = "Spedizione"}},
    {"AspettoBeni", "TipiAspettoBeni",
     {.DescriptionColumns = "Descrizione", .Info = "Aspetto esteriore dei beni", .Group = "Beni"}},
};

// Not unique, since one carrier can make many deliveries at the same date and time.
const IndexDesign kIndexes[] = {{"DataConsegna,Vettore", false}};

// New invoices point at the blank rows of the lookups: no carrier, no port
// terms, no appearance, no party.
void presetNewInvoice(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Destinazione"), QString());
    ds.setColValue(QStringLiteral("NumeroColli"), int32_t(0));
    ds.setColValue(QStringLiteral("PesoComplessivo"), 0.0);
    ds.setColValue(QStringLiteral("Spedito"), false);
    // Address and town are preset only while they are missing, so a value already on the row when
    // the presets run is kept. The fields set without a test are reset whatever they held.
    if (ds.ColValueIsNull(QStringLiteral("IndirizzoDestinazione")))
        ds.setColValue(QStringLiteral("IndirizzoDestinazione"), QString());
    for (const char *reference : {"AMezzo", "Vettore", "SecondoVettore", "TipoPorto"})
        ds.SetReference(QString::fromUtf8(reference), QString());
    if (ds.ReferenceEmpty(QStringLiteral("CittàDestinazione")))
        ds.SetReference(QStringLiteral("CittàDestinazione"), QString());
    ds.SetReference(QStringLiteral("AspettoBeni"), QString());
}

// The goods go to the customer's shipping address when it has one, else
// to its registered address.
void destinationOfCustomer(clsDataSource &ds, clsDataSource &customer)
{
    // Whatever destination was on the row is replaced, including one typed by hand, each time this
    // runs for a customer.
    ds.setColValue(QStringLiteral("Destinazione"), customer.ColValue(QStringLiteral("RagioneSociale")));
    const QString shipping = customer.ColValueStr(QStringLiteral("IndirizzoSpedizione"));
    // One test decides both the address and the town, so the two cannot come from different
    // places. With a shipping address "Via Verdi 3" the town is CittàSpedizione; with "   " the
    // trimmed text is empty, and both Indirizzo and Città are taken from the registered address.
    const bool elsewhere = !shipping.trimmed().isEmpty();
    ds.setColValue(QStringLiteral("IndirizzoDestinazione"),
                   elsewhere ? shipping : customer.ColValueStr(QStringLiteral("Indirizzo")));
    const com::Variant town = customer.ColReferenceOID(elsewhere ? QStringLiteral("CittàSpedizione")
                                                                 : QStringLiteral("Città"));
    // A customer without that town clears the link with an explicit Null, so the town of the
    // previous customer does not stay beside the new address.
    ds.SetReference(QStringLiteral("CittàDestinazione"), town.isNullish() ? com::Variant::null() : town);
}

} // namespace

void VenditeAccompagnatorie::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void VenditeAccompagnatorie::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    // The sequence mixes columns and references by name, so a field renamed in the designs above
    // must be renamed here too.
    inx.setPresentationSequence(QStringLiteral("AMezzo,Vettore,SecondoVettore,TipoPorto,Destinazione,"
                                               "IndirizzoDestinazione,CittàDestinazione,NumeroColli,AspettoBeni,"
                                               "PesoComplessivo"));
}

void VenditeAccompagnatorie::OnNewRow(clsDataSource &ds)
{
    // The presets come second because two of them look at what the row already holds before they
    // write.
    FollowDocumentInEntry(ds);
    presetNewInvoice(ds);
}

void VenditeAccompagnatorie::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Only a missing shipping date is filled: one entered earlier stays when the delivery date
    // changes, and clearing the delivery date leaves the shipping date as it is.
    if (column == u"DataConsegna" && !ds.ColValueIsNull(column) && ds.ColValueIsNull(QStringLiteral("DataSpedizione")))
        ds.setColValue(QStringLiteral("DataSpedizione"), ds.ColValue(column));
    // The customer is chosen on the inherited sales part: this class hears
    // the change of its link column, while the reference's own notice
    // reaches the sales class alone (it is passed on to an inheriting
    // table's listeners during the sales class's turn, too early for this
    // class's turn).
    if (column == u"OID_Cliente" && !ds.ReferenceEmpty(QStringLiteral("Cliente")))
        destinationOfCustomer(ds, *ds.GetReference(QStringLiteral("Cliente")));
}

void VenditeAccompagnatorie::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                               QString &reference, bool &, bool &)
{
    // The customer may arrive as a null pointer or without data; the destination then stays as it
    // was, and the pointer is not followed.
    if (reference == u"Cliente" && referenced && !referenced->DataEmpty()) destinationOfCustomer(ds, *referenced);
}

} // namespace quorvik
