#include "quorvik/schema/db.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/articles/Articoli.h"
#include "quorvik/tables/articles/ArticoliLiberi.h"
#include "quorvik/tables/articles/CodiciBarre.h"
#include "quorvik/tables/articles/CodiciCorrelati.h"
#include "quorvik/tables/articles/ComponentiArticoli.h"
#include "quorvik/tables/articles/Depositi.h"
#include "quorvik/tables/articles/DettagliListinoArticoli.h"
#include "quorvik/tables/articles/DettagliListinoSettori.h"
#include "quorvik/tables/articles/DettagliPrezziFornitori.h"
#include "quorvik/tables/articles/DistintaBaseArticoli.h"
#include "quorvik/tables/articles/GruppiArticoli.h"
#include "quorvik/tables/articles/ImportiTasse.h"
#include "quorvik/tables/articles/Listini.h"
#include "quorvik/tables/articles/Produttori.h"
#include "quorvik/tables/articles/RegoleFascePrezzo.h"
#include "quorvik/tables/articles/Reparti.h"
#include "quorvik/tables/articles/Settori.h"
#include "quorvik/tables/articles/TipiTassa.h"
#include "quorvik/tables/articles/TraduzioniArticoli.h"
#include "quorvik/tables/articles/UnitaMisura.h"
#include "quorvik/tables/cashbook/CampiPersonali.h"
#include "quorvik/tables/cashbook/Causali.h"
#include "quorvik/tables/cashbook/CodiciIva.h"
#include "quorvik/tables/cashbook/Documenti.h"
#include "quorvik/tables/cashbook/EsenzioniIva.h"
#include "quorvik/tables/cashbook/GestioneConflitti.h"
#include "quorvik/exchange/EsportazioneTabelle.h"
#include "quorvik/exchange/MigrazioneTabelle.h"
#include "quorvik/tables/cashbook/ImpostazioniPromemoria.h"
#include "quorvik/tables/cashbook/TabellaEventi.h"
#include "quorvik/tables/cashbook/PrimaNota.h"
#include "quorvik/tables/cashbook/Promemoria.h"
#include "quorvik/tables/cashbook/TabProspettiStampa.h"
#include "quorvik/tables/cashbook/TabServiziInLinea.h"
#include "quorvik/tables/cashbook/TabellePersonali.h"
#include "quorvik/tables/cashbook/TipiAllegato.h"
#include "quorvik/tables/cashbook/TipiDocumento.h"
#include "quorvik/tables/delivery/DettagliDDTClienti.h"
#include "quorvik/tables/delivery/DettagliDDTClientiLib.h"
#include "quorvik/tables/delivery/DettagliDDTFornitori.h"
#include "quorvik/tables/delivery/DettagliDDTFornitoriLib.h"
#include "quorvik/tables/delivery/TipiAspettoBeni.h"
#include "quorvik/tables/delivery/TipiPorto.h"
#include "quorvik/tables/delivery/TipiSoggettiTrasporto.h"
#include "quorvik/tables/delivery/TipiTrasporto.h"
#include "quorvik/tables/delivery/TrasportiBase.h"
#include "quorvik/tables/delivery/TrasportiClienti.h"
#include "quorvik/tables/delivery/TrasportiFornitori.h"
#include "quorvik/tables/orders/DettagliOrdiniClienti.h"
#include "quorvik/tables/orders/DettagliOrdiniClientiLib.h"
#include "quorvik/tables/orders/DettagliOrdiniFornitori.h"
#include "quorvik/tables/orders/DettagliOrdiniFornitoriLib.h"
#include "quorvik/tables/orders/OrdiniClienti.h"
#include "quorvik/tables/orders/OrdiniFornitori.h"
#include "quorvik/tables/sales/DettagliPagamentiCliente.h"
#include "quorvik/tables/sales/DettagliVendite.h"
#include "quorvik/tables/sales/DettagliVenditeLib.h"
#include "quorvik/tables/sales/PagamentiCliente.h"
#include "quorvik/tables/sales/Vendite.h"
#include "quorvik/tables/sales/VenditeAccompagnatorie.h"
#include "quorvik/tables/supplies/AcquistoFornitori.h"
#include "quorvik/tables/supplies/DettagliAcquistoFornitori.h"
#include "quorvik/tables/supplies/DettagliForniture.h"
#include "quorvik/tables/supplies/DettagliFornitureLib.h"
#include "quorvik/tables/supplies/Forniture.h"
#include "quorvik/tables/subjects/Agenti.h"
#include "quorvik/tables/subjects/Attivita.h"
#include "quorvik/tables/subjects/Banche.h"
#include "quorvik/tables/subjects/CategorieSoggetti.h"
#include "quorvik/tables/subjects/Clienti.h"
#include "quorvik/tables/subjects/Comuni.h"
#include "quorvik/tables/subjects/Fornitori.h"
#include "quorvik/tables/subjects/Nazioni.h"
#include "quorvik/tables/subjects/Operatori.h"
#include "quorvik/tables/subjects/PuntiVendita.h"
#include "quorvik/tables/subjects/Soggetti.h"
#include "quorvik/tables/subjects/TipiPagamento.h"
#include "quorvik/tables/subjects/Valute.h"
#include "quorvik/tables/subjects/Vettori.h"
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

std::function<std::shared_ptr<itfDefTable>()> &labelProfilesMaker()
{
    static std::function<std::shared_ptr<itfDefTable>()> maker;
    return maker;
}

std::shared_ptr<itfDefTable> makeLabelProfiles()
{
    return labelProfilesMaker() ? labelProfilesMaker()() : nullptr;
}

// The order every archive of the program keeps; rows without a class are
// tables to come, listed so that each lands in its place.
const Registration kOrder[] = {
    {"TabStampaEtichette", makeLabelProfiles, &ConfigurationValues::EnableGenericLabel},
    {"TabProspettiStampa", make<TabProspettiStampa>},
    {"TabServiziInLinea", make<TabServiziInLinea>},
    {"Operatori", make<Operatori>},
    {"TipiPagamento", make<TipiPagamento>},
    {"TipiDocumento", make<TipiDocumento>},
    {"TipiTrasporto", make<TipiTrasporto>},
    {"TipiPorto", make<TipiPorto>},
    {"TipiAllegato", make<TipiAllegato>},
    {"TipiAspettoBeni", make<TipiAspettoBeni>},
    {"TipiSoggettiTrasporto", make<TipiSoggettiTrasporto>},
    {"TipiTassa", make<TipiTassa>},
    {"ImportiTasse", make<ImportiTasse>},
    {"CodiciIva", make<CodiciIva>},
    {"Nazioni", make<Nazioni>},
    {"Comuni", make<Comuni>},
    {"Causali", make<Causali>},
    {"Listini", make<Listini>},
    {"RegoleFascePrezzo", make<RegoleFascePrezzo>},
    {"Reparti", make<Reparti>},
    {"DettagliListinoSettori", make<DettagliListinoSettori>},
    {"Settori", make<Settori>},
    {"DettagliListinoArticoli", make<DettagliListinoArticoli>},
    {"Depositi", make<Depositi>},
    {"Banche", make<Banche>},
    {"Valute", make<Valute>},
    {"CodiciBarre", make<CodiciBarre>},
    {"EsenzioniIva", make<EsenzioniIva>},
    {"Documenti", make<Documenti>},
    {"CategorieSoggetti", make<CategorieSoggetti>},
    {"ZoneGeografiche", make<ZoneGeografiche>, &ConfigurationValues::Use_Zone},
    {"Attività", make<Attività>},
    {"Soggetti", make<Soggetti>},
    {"Agenti", make<Agenti>, &ConfigurationValues::Use_Agenti},
    {"Vettori", make<Vettori>},
    {"Fornitori", make<Fornitori>},
    {"DettagliPrezziFornitori", make<DettagliPrezziFornitori>},
    {"Produttori", make<Produttori>},
    {"PrimaNota", make<PrimaNota>},
    {"UnitaMisura", make<UnitaMisura>},
    {"CodiciCorrelati", make<CodiciCorrelati>},
    {"ComponentiArticoli", make<ComponentiArticoli>},
    {"TraduzioniArticoliLib", make<TraduzioniArticoliLib>},
    {"ArticoliLiberi", make<ArticoliLiberi>},
    {"DistintaBaseArticoliLib", make<DistintaBaseArticoliLib>},
    {"DistintaBaseArticoli", make<DistintaBaseArticoli>},
    {"TraduzioniArticoli", make<TraduzioniArticoli>},
    {"Articoli", make<Articoli>},
    {"DettagliGruppiArticoli", make<DettagliGruppiArticoli>},
    {"GruppiArticoli", make<GruppiArticoli>},
    {"Clienti", make<Clienti>},
    {"DettagliPagamentiCliente", make<DettagliPagamentiCliente>},
    {"PagamentiCliente", make<PagamentiCliente>},
    {"DettagliVendite", make<DettagliVendite>},
    {"DettagliVenditeLib", make<DettagliVenditeLib>},
    {"Vendite", make<Vendite>},
    {"VenditeAccompagnatorie", make<VenditeAccompagnatorie>},
    {"DettagliAcquistoFornitori", make<DettagliAcquistoFornitori>},
    {"AcquistoFornitori", make<AcquistoFornitori>},
    {"DettagliForniture", make<DettagliForniture>},
    {"DettagliFornitureLib", make<DettagliFornitureLib>},
    {"Forniture", make<Forniture>},
    {"TrasportiBase", make<TrasportiBase>},
    {"DettagliDDTClienti", make<DettagliDDTClienti>},
    {"DettagliDDTClientiLib", make<DettagliDDTClientiLib>},
    {"TrasportiClienti", make<TrasportiClienti>},
    {"DettagliDDTFornitori", make<DettagliDDTFornitori>},
    {"DettagliDDTFornitoriLib", make<DettagliDDTFornitoriLib>},
    {"TrasportiFornitori", make<TrasportiFornitori>},
    {"DettagliOrdiniClienti", make<DettagliOrdiniClienti>, &ConfigurationValues::Use_Ordini},
    {"DettagliOrdiniClientiLib", make<DettagliOrdiniClientiLib>, &ConfigurationValues::Use_Ordini},
    {"OrdiniClienti", make<OrdiniClienti>, &ConfigurationValues::Use_Ordini},
    {"DettagliOrdiniFornitori", make<DettagliOrdiniFornitori>, &ConfigurationValues::Use_Ordini},
    {"DettagliOrdiniFornitoriLib", make<DettagliOrdiniFornitoriLib>, &ConfigurationValues::Use_Ordini},
    {"OrdiniFornitori", make<OrdiniFornitori>, &ConfigurationValues::Use_Ordini},
    {"MigrazioneCampi", make<MigrazioneCampi>, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"MigrazioneTabelle", make<MigrazioneTabelle>, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"EsportazioneTabelle", make<EsportazioneTabelle>, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"TabellaGruppiEventi", make<TabellaGruppiEventi>, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"TabellaEventi", make<TabellaEventi>, &ConfigurationValues::Use_AdvancedMigrationExport},
    {"CampiPersonali", make<CampiPersonali>},
    {"TabellePersonali", make<TabellePersonali>},
    {"PuntiVendita", make<PuntiVendita>},
    {"GestioneConflitti", make<GestioneConflitti>},
    {"Promemoria", make<Promemoria>},
    {"ImpostazioniPromemoria", make<ImpostazioniPromemoria>},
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
        if (!registered(r, options)) continue;
        // A class handed over later (the label profiles) may not be there yet.
        if (auto table = r.make()) p_obj.Add(std::move(table));
    }
}

void db::setLabelProfilesTable(std::function<std::shared_ptr<itfDefTable>()> make)
{
    labelProfilesMaker() = std::move(make);
}

} // namespace quorvik
