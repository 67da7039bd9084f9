/*
 * Describes the web shop's tables to the database layer and makes that description creatable by
 * its programmatic identifier. Define adds one Table object per shop table; each carries a lambda
 * that declares its columns, indexes and references when the layer calls DefineStructure. A
 * constant initialised at load registers the factory, so the definition can be created without its
 * class being named.
 */
#include "quorvik/services/web/WebShopDatabase.h"

#include "database/clsDefTables.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

#include <functional>

namespace quorvik::web {

namespace {

using Structure = std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)>;

// Columns are optional unless a table says otherwise: the program fills
// only some of them, and the shop's pages fill the rest.
void optional(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size = 0)
{
    // The names are decoded as UTF-8 because some, such as "Disponibilità", hold accented letters,
    // which Latin-1 would turn into two characters each.
    col.Add(QString::fromUtf8(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
            krulUserMissingParam, false);
}

// Adapts a name, a description and a function to the itfDefTable interface, so that a table needs
// a lambda and not a class of its own.
class Table final : public itfDefTable {
public:
    Table(const char *name, const char *description, Structure structure)
        : m_name(QString::fromUtf8(name)), m_description(QString::fromUtf8(description)),
          m_structure(std::move(structure))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_name);
        identity.setDescription(m_description);
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        // The function must not be empty, or this call throws std::bad_function_call; each table
        // in Define passes a lambda.
        m_structure(col, inx, ref);
    }

private:
    QString m_name, m_description;
    Structure m_structure;
};

// A reference that names one row of `table`, shown by `shown`.
void single(clsDefReferences &ref, const char *name, const char *table, int16_t minRequired,
            const char *code = nullptr, const char *shown = "Descrizione")
{
    // `minRequired` is 1 where a row must name an element and 0 where it may go without. A null
    // `code` is passed on as an empty string.
    ref.Add(QString::fromUtf8(name), QString::fromUtf8(table), false, false,
            code ? QString::fromUtf8(code) : QString(), QString::fromUtf8(shown), krulUserMissingParam,
            krulUserMissingParam, krulUserMissingParam, {}, vybDefault, minRequired);
}

// Runs while the library's static objects are initialised. The identifier it registers is a
// compile-time constant, so it does not depend on the order in which they are set up.
const bool kRegistered = [] {
    registerWebShopDatabase();
    return true;
}();

} // namespace

const com::DispatchTable<WebShopDatabase> &WebShopDatabase::dispatchTable()
{
    // Built on the first call and kept; initialisation of a local static runs once even when
    // several threads arrive together.
    static const auto t = com::DispatchTable<WebShopDatabase>("DB");
    return t;
}

// A table named by a reference is added before the table that refers to it: departments, then
// sectors, then articles. Naming kRegistered here only counts as a use of the constant; the
// registration itself took place at load.
void WebShopDatabase::Define(clsDefTables &tables)
{
    (void)kRegistered;
    tables.Add(std::make_shared<Table>("Reparti", "Reparti del negozio", [](auto &col, auto &inx, auto &) {
        col.Add(QStringLiteral("Descrizione"), krxdText, 64);
        // WebShopPublisher looks departments up by this text, having no other key shared between
        // the local and the web database.
        inx.Add(QStringLiteral("Descrizione"), true);
    }));
    tables.Add(std::make_shared<Table>("Settori", "Settori dei reparti", [](auto &col, auto &inx, auto &ref) {
        col.Add(QStringLiteral("Codice"), krxdText, 16);
        optional(col, "Descrizione", krxdText, 64);
        single(ref, "Reparto", "Reparti", 1);
        inx.Add(QStringLiteral("Codice"), true);
    }));
    tables.Add(std::make_shared<Table>("Operatori", "Operatori del sito", [](auto &col, auto &inx, auto &) {
        col.Add(QStringLiteral("Nome"), krxdText, 64);
        optional(col, "Password", krxdText, 64);
        optional(col, "ConfermaPassword", krxdText, 64);
        optional(col, "LivelloAccesso", krxdInteger);
        // The name is what ties a web operator to the program's: EnsureWebOperator searches this
        // column for the current operator.
        inx.Add(QStringLiteral("Nome"), true);
    }));
    tables.Add(std::make_shared<Table>("Articoli", "Articoli del negozio", [](auto &col, auto &inx, auto &ref) {
        col.Add(QStringLiteral("Codice"), krxdText, 32);
        optional(col, "Descrizione", krxdText, 127);
        optional(col, "PrezzoVendita", krxdCurrency);
        optional(col, "Dettagli", krxdText, 255);
        optional(col, "Disponibilità", krxdText, 32);
        optional(col, "Produttore", krxdText, 64);
        optional(col, "Immagine", krxdImageFileEmbedded);
        optional(col, "ImmagineAnteprima", krxdImageFileEmbedded);
        optional(col, "Promozione", krxdBoolean);
        optional(col, "TipoAttivazione", krxdInteger);
        single(ref, "Settore", "Settori", 1, "Codice");
        // Operators have no "Descrizione" column, so the default shown column would not exist
        // there and "Nome" is given. The operator may be missing, unlike the sector above.
        single(ref, "Operatore", "Operatori", 0, nullptr, "Nome");
        inx.Add(QStringLiteral("Codice"), true);
    }));
    tables.Add(std::make_shared<Table>("Clienti", "Clienti del sito", [](auto &col, auto &, auto &) {
        // The first entry spells out std::pair and so fixes the element type for the bare braces
        // after it. The sizes are int there and are narrowed for `optional`; the largest, 127,
        // fits easily.
        for (const auto &[name, size] : {std::pair{"Codice", 32}, {"Descrizione", 127}, {"Nome", 64},
                                         {"Indirizzo", 127}, {"Telefono", 32}, {"Cellulare", 32}, {"EMail", 127},
                                         {"Fax", 32}, {"SitoInternet", 127}})
            optional(col, name, krxdText, int16_t(size));
    }));
    tables.Add(std::make_shared<Table>("Comuni", "Città dei clienti", [](auto &col, auto &, auto &) {
        col.Add(QStringLiteral("Descrizione"), krxdText, 64);
    }));
    // An order row holds code, description and price in columns of its own and has no reference to
    // the articles table, so changing an article there leaves the rows of past orders as they
    // were.
    tables.Add(std::make_shared<Table>("ArticoliVendite", "Righe degli ordini", [](auto &col, auto &, auto &) {
        optional(col, "Codice", krxdText, 32);
        optional(col, "Descrizione", krxdText, 255);
        optional(col, "Quantità", krxdDouble);
        optional(col, "PrezzoVendita", krxdCurrency);
        optional(col, "IVA", krxdText, 10);
        optional(col, "CodiceCorrelato", krxdText, 32);
    }));
    tables.Add(std::make_shared<Table>("Vendite", "Ordini dal sito", [](auto &col, auto &, auto &ref) {
        col.Add(QStringLiteral("DataVendita"), krxdDateTime);
        optional(col, "CAP", krxdText, 8);
        optional(col, "Provincia", krxdText, 4);
        // An order must name its customer, while the city may stay empty.
        single(ref, "Cliente", "Clienti", 1);
        single(ref, "Città", "Comuni", 0);
        // Despite its name this reference leads to the order rows in ArticoliVendite, not to the
        // shop's Articoli table. It is added directly because `single` passes false for the two
        // flags that are true here.
        ref.Add(QStringLiteral("Articoli"), QStringLiteral("ArticoliVendite"), true, true);
    }));
}

void registerWebShopDatabase()
{
    // The factory makes a new object on each call, so two creations by the identifier share no
    // definition object.
    com::registerFactory(QString::fromLatin1(kWebShopProgID),
                         [] { return com::DispatchPtr(std::make_shared<WebShopDatabase>()); });
}

} // namespace quorvik::web
