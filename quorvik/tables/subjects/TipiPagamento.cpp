#include "quorvik/tables/subjects/TipiPagamento.h"

#include "quorvik/tables/common/EInvoiceCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include <optional>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 2.3, .Edit = krulUserAdmin, .Add = krulUserDefault};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 127},
    {"Codice", krxdUCaseText, 8, {.Required = false, .Info = "Codice del pagamento (opzionale)"}},
    {"Modalità", krxdInteger, 0,
     {.Info = "Modalità di pagamento",
      .Choices = "1|Contanti|2|Assegno|3|Carta di Credito|4|POS/Bancomat|5|Bonifico|6|Ri.Ba.|7|Banca/Istituto "
                 "Credito|0|Altro"}},
    {"Saldo", krxdInteger, 0,
     {.Info = "Modalità di saldo del pagamento", .Choices = "1|Immediato|2|A Scadenza|3|Dilazionato|0|Altro"}},
    {"FineMese", krxdBoolean, 0, {.Info = "Il pagamento e le eventuali rate vengono posticipate fine mese"}},
    {"NumeroRate", krxdSmallInt, 0, {.Info = "Numero di rate per i tipi di pagamento dilazionati"}},
    {"GiorniIntervalloIniziale", krxdSmallInt, 0, {.Info = "Giorni che intercorrono per la scadenza della prima rata"}},
    {"GiorniIntervalloRate", krxdSmallInt, 0,
     {.Info = "Giorni che intercorrono tra le scadenze delle rate (o per quelle successive all'intervallo iniziale)"}},
    {"ImportoSpeseBancarie", krxdCurrency, 0, {.Info = "Importo per eventuali spese bancarie (IVA esclusa)"}},
    {"ImpostaDaVerificare", krxdBoolean, 0, {.Info = "Indica di impostare i dettagli/rate pagati da verificare"}},
    {"ModalitaSDI", krxdUCaseText, 6,
     {.Required = false,
      .Info = "Modalità di pagamento " QV_SDI_CONFORMITY,
      .Edit = krulUserAdmin,
      .Choices = "MP01|contanti|MP02|assegno|MP03|assegno circolare|MP04|contanti presso Tesoreria|MP05|bonifico|"
                 "MP06|vaglia cambiario|MP07|bollettino bancario|MP08|carta di pagamento|MP09|RID|MP10|RID utenze|"
                 "MP11|RID veloce|MP12|Riba|MP13|MAV|MP14|quietanza erario stato|MP15|giroconto su conti di "
                 "contabilità speciale|MP16|domiciliazione bancaria|MP17|domiciliazione postale|MP18|bollettino di "
                 "c/c postale|MP19|SEPA Direct Debit|MP20|SEPA Direct Debit CORE|MP21|SEPA Direct Debit B2B|MP22|"
                 "Trattenuta su somme già riscosse"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}, {"Codice", false}, {"ModalitaSDI", false}};

const QString kDescrizione = QStringLiteral("Descrizione");
const QString kModalita = QStringLiteral("Modalità");
const QString kSaldo = QStringLiteral("Saldo");
const QString kFineMese = QStringLiteral("FineMese");
const QString kDaVerificare = QStringLiteral("ImpostaDaVerificare");

// The payment methods and settlements, by their codes.
enum Modalita { kAltro = 0, kContanti = 1, kAssegno = 2, kCarta = 3, kPOS = 4, kBonifico = 5, kRiBa = 6, kBanca = 7 };
enum Saldo { kSaldoAltro = 0, kImmediato = 1, kAScadenza = 2, kDilazionato = 3 };

bool isBlankType(const clsDataSource &ds) { return textIs(ds, kDescrizione, QString()); }

void presetNewType(clsDataSource &ds)
{
    ds.setColValue(kFineMese, false);
    ds.setColValue(QStringLiteral("NumeroRate"), 0);
    ds.setColValue(QStringLiteral("GiorniIntervalloRate"), 30);
    ds.setColValue(QStringLiteral("GiorniIntervalloIniziale"), 0);
    ds.setColValue(QStringLiteral("ImportoSpeseBancarie"), 0);
    ds.setColValue(kDaVerificare, false);
    // Seeded and upgraded rows are "Altro"; a type the user adds has both
    // chosen by hand. Last, because a method given with a new row is
    // written here, and its rule must find the other defaults in place.
    if (ds.Database()->State() == krxsCheckUpdating) {
        ds.setColValue(kSaldo, kSaldoAltro);
        ds.setColValue(kModalita, kAltro);
    }
}

void keepBlankType(clsDataSource &ds)
{
    if (isBlankType(ds) && editingStoredRow(ds)) refuseChange(ds);
}

void confirmRenamingType(clsDataSource &ds)
{
    confirmRenaming(ds, kDescrizione,
                    QStringLiteral("ATTENZIONE: La modifica della descrizione viene automaticamente applicata a tutte "
                                   "le operazioni già associate a questo tipo di pagamento, se si tratta di una nuova "
                                   "tipologia si consiglia di creare un altro tipo di pagamento..."));
}

// What a method implies: end of month, the settlement, the check of paid
// instalments. Nothing turns end of month or the check off again.
void settleByMethod(clsDataSource &ds)
{
    struct Rule {
        int method;
        bool endOfMonth;
        int settlement;
        bool verify;
    };
    constexpr Rule rules[] = {
        {kContanti, false, kImmediato, false}, {kAssegno, false, kImmediato, true},
        {kCarta, false, kDilazionato, true},   {kPOS, false, kImmediato, false},
        {kBonifico, true, kAScadenza, true},   {kRiBa, true, kDilazionato, true},
        {kBanca, true, kAScadenza, true},
    };
    const int method = ds.ColValueNum(kModalita).toLong();
    for (const Rule &r : rules) {
        if (r.method != method) continue;
        if (r.endOfMonth && !ds.ColValueBool(kFineMese)) ds.setColValue(kFineMese, true);
        ds.setColValue(kSaldo, r.settlement);
        if (r.verify) ds.setColValue(kDaVerificare, true);
        return;
    }
}

// A type with an interval between due dates has at least one instalment.
void giveIntervalAnInstalment(clsDataSource &ds)
{
    if (ds.ColValueNum(QStringLiteral("NumeroRate")).toLong() == 0
        && ds.ColValueNum(QStringLiteral("GiorniIntervalloRate")).toLong() != 0)
        ds.setColValue(QStringLiteral("NumeroRate"), 1);
}

void keepBlankTypeInArchive(clsDataSource &ds)
{
    if (isBlankType(ds)) refuseDeletion(ds);
}

void seedPaymentTypes(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "CONTANTI"}, {"Saldo", 1}, {"Modalità", 1}, {"NumeroRate", 1}, {"ModalitaSDI", "MP01"}});
    addRow(ds, {{"Descrizione", "ASSEGNO"}, {"Saldo", 1}, {"Modalità", 2}, {"NumeroRate", 1}, {"ModalitaSDI", "MP02"}});
    addRow(ds, {{"Descrizione", "BONIFICO"}, {"Saldo", 2}, {"Modalità", 5}, {"FineMese", true}, {"NumeroRate", 1},
                {"ModalitaSDI", "MP05"}});
    addRow(ds, {{"Descrizione", "RI.BA. 30/60/90"}, {"Saldo", 3}, {"Modalità", 6}, {"FineMese", true},
                {"GiorniIntervalloRate", 30}, {"NumeroRate", 3}, {"ModalitaSDI", "MP12"}});
    addRow(ds, {{"Descrizione", "RI.BA. 60/90"}, {"Saldo", 3}, {"Modalità", 6}, {"FineMese", true},
                {"GiorniIntervalloIniziale", 90}, {"GiorniIntervalloRate", 30}, {"NumeroRate", 3},
                {"ModalitaSDI", "MP12"}});
    addRow(ds, {{"Descrizione", "RID"}, {"Saldo", 2}, {"Modalità", 7}, {"FineMese", true}, {"NumeroRate", 1},
                {"ModalitaSDI", "MP09"}});
    addRow(ds, {{"Descrizione", "SEPA"}, {"Saldo", 2}, {"Modalità", 7}, {"FineMese", true}, {"NumeroRate", 1},
                {"ModalitaSDI", "MP19"}});
    addRow(ds, {{"Descrizione", "ALTRO"}, {"Saldo", 0}, {"Modalità", 0}, {"NumeroRate", 1}});
}

// The first layout's columns copied into the second layout's names.
const UpgradeSql kFirstLayoutCopies[] = {
    {"UPDATE TipiPagamento SET TipoRIBA=Tipo_RIBA"},
    {"UPDATE TipiPagamento SET FineMese=Fine_Mese"},
    {"UPDATE TipiPagamento SET GiorniPrimaRata=Giorni_Prima_Rata"},
    {"UPDATE TipiPagamento SET GiorniSecondaRata=Giorni_Seconda_Rata"},
    {"UPDATE TipiPagamento SET GiorniTerzaRata=Giorni_Terza_Rata"},
    {"UPDATE TipiPagamento SET GiorniQuartaRata=Giorni_Quarta_Rata"},
    {"UPDATE TipiPagamento SET GiorniQuintaRata=Giorni_Quinta_Rata"},
    {"UPDATE TipiPagamento SET GiorniSestaRata=Giorni_Sesta_Rata"},
    {"UPDATE TipiPagamento SET NumeroRate=Numero_Rate"},
};

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
    }
    return false;
}

// The methods of the old coding (1 cash or cheque, 2 bank, 4 card or
// transfer, 5 bank receipt) in today's, read from the description.
void translateOldMethods(clsDataSource &ds)
{
    struct Translation {
        int method;
        int settlement;
        bool verify; // the check of paid instalments is set
    };
    const auto translate = [&](const QString &description, int old) -> std::optional<Translation> {
        switch (old) {
        case 1:
            if (containsAny(description, {"ass"})) return Translation{kAssegno, kImmediato, true};
            return Translation{kContanti, kImmediato, false};
        case 2:
            if (containsAny(description, {"ri.ba", "riba"})) return Translation{kRiBa, kDilazionato, true};
            if (containsAny(description, {"bonif"})) return Translation{kBonifico, kAScadenza, true};
            return std::nullopt;
        case 4:
            if (containsAny(description, {"carta", "credit"})) return Translation{kCarta, kImmediato, false};
            if (containsAny(description, {"pos", "paypal", "postepay"})) return Translation{kPOS, kImmediato, false};
            if (containsAny(description, {"ri.ba", "riba"})) return Translation{kRiBa, kDilazionato, true};
            return Translation{kBonifico, kAScadenza, true};
        case 5: return Translation{kRiBa, kDilazionato, true};
        case 0: return Translation{kAltro, kSaldoAltro, false};
        default: return std::nullopt;
        }
    };
    for (bool more = !ds.EOF_(); more; more = ds.RowNext()) {
        ignoringErrors([&] {
            const QString description = ds.ColValueStr(kDescrizione);
            if (description.isEmpty()) return;
            const int old = ds.ColValueNum(kModalita).toLong();
            if (const auto t = translate(description, old)) {
                // The method first: its own rule runs, then these values prevail.
                ds.setColValue(kModalita, t->method);
                if (old == 1) {
                    if (t->verify) ds.setColValue(kDaVerificare, true);
                    ds.setColValue(kSaldo, t->settlement);
                } else {
                    ds.setColValue(kSaldo, t->settlement);
                    if (t->verify) ds.setColValue(kDaVerificare, true);
                }
            }
            ds.UpdateRow();
        });
        ds.CancelRowIfNeeded();
    }
}

// Payment mode codes for the types without one, from their descriptions.
void giveModeCodes(clsDataSource &ds, clsConnection &cn)
{
    const auto contains = [&](const char *word) {
        return ds.ColQueryString(kDescrizione, true, com::Variant(word), omcStrMatchInternal, com::Variant::missing(),
                                 QStringLiteral("%"));
    };
    const QString where = QStringLiteral(" WHERE ModalitaSDI IS NULL AND ");
    const QString statements[] = {
        QStringLiteral("UPDATE TipiPagamento SET ModalitaSDI='MP01'") + where + contains("CONTANTI"),
        QStringLiteral("UPDATE TipiPagamento SET ModalitaSDI='MP02'") + where + contains("ASSEGNO"),
        QStringLiteral("UPDATE TipiPagamento SET ModalitaSDI='MP12'") + where + QLatin1Char('(') + contains("RI.BA")
            + QStringLiteral(" OR ") + contains("RIBA") + QLatin1Char(')'),
    };
    for (const QString &sql : statements) ignoringErrors([&] { cn.ExecuteQueryDirect(sql); });
}

void upgradePaymentTypes(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    if (oldVersion == 1.0) runUpgrade(cn, kFirstLayoutCopies);
    if (oldVersion < 1.3)
        ignoringErrors([&] { cn.ExecuteQueryDirect(QStringLiteral("UPDATE TipiPagamento SET GiorniIntervalloRate=GiorniPrimaRata")); });
    if (oldVersion < 1.6)
        ignoringErrors([&] { cn.ExecuteQueryDirect(QStringLiteral("UPDATE TipiPagamento SET Modalità=ModalitàSaldo")); });
    if (oldVersion < 1.7)
        ignoringErrors([&] {
            cn.ExecuteQueryDirect(QStringLiteral("UPDATE TipiPagamento SET Modalità=") + QString::number(kAltro)
                                  + QStringLiteral(" WHERE ")
                                  + ds.ColQueryString(kDescrizione, true, com::Variant(QString())));
        });
    if (oldVersion < 2.1) translateOldMethods(ds);
    if (oldVersion < 2.3) giveModeCodes(ds, cn);
}

} // namespace

void TipiPagamento::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiPagamento::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void TipiPagamento::OnNewRow(clsDataSource &ds) { presetNewType(ds); }

void TipiPagamento::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    keepBlankType(ds);
    if (column == kDescrizione) confirmRenamingType(ds);
}

void TipiPagamento::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kModalita) settleByMethod(ds);
}

void TipiPagamento::OnUpdateRow(clsDataSource &ds) { giveIntervalAnInstalment(ds); }

void TipiPagamento::OnDeleteRow(clsDataSource &ds) { keepBlankTypeInArchive(ds); }

void TipiPagamento::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) seedPaymentTypes(ds);
    // The blank type, also for archives from before it existed; one that is
    // there already is refused by the unique description.
    if (created || oldVersion <= 1.1) ignoringErrors([&] { addRow(ds, {{"Descrizione", ""}}); });
    if (!created) upgradePaymentTypes(ds, oldVersion);
}

} // namespace quorvik
