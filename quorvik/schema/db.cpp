#include "quorvik/schema/db.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/subjects/Comuni.h"
#include "quorvik/tables/subjects/Nazioni.h"
#include "quorvik/tables/subjects/ZoneGeografiche.h"

#include "database/clsDefTables.h"

#include <memory>

namespace quorvik {

namespace {

using Option = bool ConfigurationValues::*;

/// One place in the order: the table, how its class is made (none while
/// the class is still to be written) and the option it needs (none: always).
struct Registration {
    const char *name;
    std::shared_ptr<itfDefTable> (*make)();
    Option option = nullptr;
};

template <class Table>
std::shared_ptr<itfDefTable> make()
{
    return std::make_shared<Table>();
}

// The order every archive of the program keeps; rows without a class are
// tables to come, listed so that each lands in its place.
const Registration kOrder[] = {
    {"TabStampaEtichette", nullptr, &ConfigurationValues::EnableGenericLabel},
    {"TabProspettiStampa", nullptr},
    {"TabServiziInLinea", nullptr},
    {"Operatori", nullptr},
    {"TipiPagamento", nullptr},
    {"TipiDocumento", nullptr},
    {"TipiTrasporto", nullptr},
    {"TipiPorto", nullptr},
    {"TipiAllegato", nullptr},
    {"TipiAspettoBeni", nullptr},
    {"TipiSoggettiTrasporto", nullptr},
    {"TipiTassa", nullptr},
    {"ImportiTasse", nullptr},
    {"CodiciIva", nullptr},
    {"Nazioni", make<Nazioni>},
    {"Comuni", make<Comuni>},
    {"Causali", nullptr},
    {"Listini", nullptr},
    {"RegoleFascePrezzo", nullptr},
    {"Reparti", nullptr},
    {"DettagliListinoSettori", nullptr},
    {"Settori", nullptr},
    {"DettagliListinoArticoli", nullptr},
    {"Depositi", nullptr},
    {"Banche", nullptr},
    {"Valute", nullptr},
    {"CodiciBarre", nullptr},
    {"EsenzioniIva", nullptr},
    {"Documenti", nullptr},
    {"CategorieSoggetti", nullptr},
    {"ZoneGeografiche", make<ZoneGeografiche>, &ConfigurationValues::Use_Zone},
    {"Attività", nullptr},
    {"Soggetti", nullptr},
    {"Agenti", nullptr, &ConfigurationValues::Use_Agenti},
    {"Vettori", nullptr},
    {"Fornitori", nullptr},
    {"DettagliPrezziFornitori", nullptr},
    {"Produttori", nullptr},
    {"PrimaNota", nullptr},
    {"UnitaMisura", nullptr},
    {"CodiciCorrelati", nullptr},
    {"ComponentiArticoli", nullptr},
    {"TraduzioniArticoliLib", nullptr},
    {"ArticoliLiberi", nullptr},
    {"DistintaBaseArticoliLib", nullptr},
    {"DistintaBaseArticoli", nullptr},
    {"TraduzioniArticoli", nullptr},
    {"Articoli", nullptr},
    {"DettagliGruppiArticoli", nullptr},
    {"GruppiArticoli", nullptr},
    {"Clienti", nullptr},
    {"DettagliPagamentiCliente", nullptr},
    {"PagamentiCliente", nullptr},
    {"DettagliVendite", nullptr},
    {"DettagliVenditeLib", nullptr},
    {"Vendite", nullptr},
    {"VenditeAccompagnatorie", nullptr},
    {"DettagliAcquistoFornitori", nullptr},
    {"AcquistoFornitori", nullptr},
    {"DettagliForniture", nullptr},
    {"DettagliFornitureLib", nullptr},
    {"Forniture", nullptr},
    {"TrasportiBase", nullptr},
    {"DettagliDDTClienti", nullptr},
    {"DettagliDDTClientiLib", nullptr},
    {"TrasportiClienti", nullptr},
    {"DettagliDDTFornitori", nullptr},
    {"DettagliDDTFornitoriLib", nullptr},
    {"TrasportiFornitori", nullptr},
    {"DettagliOrdiniClienti", nullptr, &ConfigurationValues::Use_Ordini},
    {"DettagliOrdiniClientiLib", nullptr, &ConfigurationValues::Use_Ordini},
    {"OrdiniClienti", nullptr, &ConfigurationValues::Use_Ordini},
    {"DettagliOrdiniFornitori", nullptr, &ConfigurationValues::Use_Ordini},
    {"DettagliOrdiniFornitoriLib", nullptr, &ConfigurationValues::Use_Ordini},
    {"OrdiniFornitori", nullptr, &ConfigurationValues::Use_Ordini},
    {"MigrazioneCampi", nullptr, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"MigrazioneTabelle", nullptr, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"EsportazioneTabelle", nullptr, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"TabellaGruppiEventi", nullptr, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"TabellaEventi", nullptr, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"CampiPersonali", nullptr},
    {"TabellePersonali", nullptr},
    {"PuntiVendita", nullptr},
    {"GestioneConflitti", nullptr},
    {"Promemoria", nullptr},
    {"ImpostazioniPromemoria", nullptr},
};
static_assert(std::size(kOrder) == 86, "every table of the program has its place");

bool registered(const Registration &r, const ConfigurationValues &options)
{
    return r.make && (!r.option || options.*r.option);
}

} // namespace

void db::Define(clsDefTables &p_obj)
{
    const ConfigurationValues &options = program().options;
    for (const Registration &r : kOrder) {
        if (registered(r, options)) p_obj.Add(r.make());
    }
}

} // namespace quorvik
