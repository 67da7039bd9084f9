// The cash-book, bank-receipt and takings sections: five blocks, each
// acting on its own keys, run one after the other before the chain of the
// other cases. A range the user confirms names a column with "Data" in it,
// so the view's own period filter then stays off.

#include "quorvik/ui/shell/sections/SectionCases_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/TextValues.h"

namespace quorvik::sections {

namespace {

com::Variant dateValue(const QDate &day) { return com::Variant(com::fromQDateTime(day.startOfDay())); }
QDate dayOf(const com::Variant &value) { return com::toQDateTime(value.toDate()).date(); }

bool isOneOf(const QString &key, std::initializer_list<const char16_t *> keys)
{
    for (const char16_t *k : keys)
        if (key == QStringView(k)) return true;
    return false;
}

// ---- block 1: the cash book over a range the user picks
void cashBookRange(SectionQuery &q, SectionCaseHost &host)
{
    q.SelOrderBy = QStringLiteral("DataMovimento");
    const QDate today = host.today();
    com::Variant from = dateValue(QDate(today.year(), today.month(), 1));
    com::Variant to;
    if (!host.askPeriod(QString(), from, to)) return;
    const QDate a = dayOf(from), b = dayOf(to);
    q.SelWhere = dateRange(QStringLiteral("DataMovimento"), a, b);
    q.DateColumn.clear();
    q.ViewCaption = QStringLiteral("Da data: ") + italianDate(a) + QStringLiteral("  a Data: ") + italianDate(b);
}

// ---- block 2: the cash book's columns, one per movement type
QString movement(int type, const char *column)
{
    return QStringLiteral("IIF(Tipo=") + QString::number(type) + QStringLiteral(",ImportoMovimento,0) AS ")
        + QString::fromUtf8(column);
}

void cashBookFields(SectionQuery &q)
{
    q.SelFields = QStringLiteral("*,DataInserimento,DataMovimento,Descrizione,") + movement(1, "EntrataCassa")
        + QLatin1Char(',') + movement(-1, "UscitaCassa") + QLatin1Char(',') + movement(2, "EntrataFuoriCassa")
        + QLatin1Char(',') + movement(-2, "UscitaFuoriCassa")
        + QStringLiteral(",Soggetto,PrimaNota.Note,IIF(PrimaNota.Note Is Null OR PrimaNota.Note='',Descrizione,"
                         "Descrizione & ' (' & PrimaNota.Note & ')') AS DescrizioneCompleta")
        + QStringLiteral(",PagamentiCliente.Documento As DocCliente")
        + QStringLiteral(",AcquistoFornitori.Documento As DocFornitore")
        + QStringLiteral(",DettagliPagamentiCliente.NumeroRata As RataPagCliente")
        + QStringLiteral(",DettagliAcquistoFornitori.NumeroRata As RataPagFornitore");
}

// ---- block 3: only the movements that settle payments
void paymentsOnly(SectionQuery &q)
{
    if (!q.SelWhere.isEmpty()) q.SelWhere += QStringLiteral(" AND ");
    q.SelWhere += QStringLiteral("(Ambito=") + QString::number(2)
        + QStringLiteral(" OR _QueryValueCur(COUNT(DettagliPagamentiCliente.OID),NOT DettagliPagamentiCliente.NumeroRata "
                         "IS NULL)>0 OR _QueryValueCur(COUNT(DettagliAcquistoFornitori.OID),NOT "
                         "DettagliAcquistoFornitori.NumeroRata IS NULL)>0)");
}

// ---- block 4: the bank receipts to present
const QString kBank = QStringLiteral(
    "PagamentiCliente.BancaDiRiferimento.Nome & ' ' & PagamentiCliente.BancaDiRiferimento.Agenzia & ' IBAN: ' & "
    "PagamentiCliente.BancaDiRiferimento.CodiceIBAN");
const QString kPlace = QStringLiteral(
    "PagamentiCliente.Cliente.Città.CAP & ' ' & PagamentiCliente.Cliente.Città & ' (' & "
    "PagamentiCliente.Cliente.Città.Provincia & ')'");

void bankReceipts(SectionQuery &q, SectionCaseHost &host, bool byDueDate)
{
    const QDate today = host.today();
    com::Variant from = dateValue(QDate(today.year(), today.month(), 1));
    com::Variant to = dateValue(QDate(today.year(), today.month(), today.daysInMonth()));
    host.askPeriod(byDueDate ? QStringLiteral("Periodo di Scadenza Ri.Ba.")
                             : QStringLiteral("Periodo di Emissione Documento/Fattura"),
                   from, to);
    const QDate a = dayOf(from), b = dayOf(to);
    if (byDueDate) {
        q.SelWhere = dateRange(QStringLiteral("DataScadenza"), a, b);
        q.ViewCaption = QStringLiteral("Da data Scadenza: ") + italianDate(a) + QStringLiteral(" A Data Scadenza: ")
            + italianDate(b);
    } else {
        q.SelWhere = dateRange(QStringLiteral("PagamentiCliente.DataDocumento"), a, b);
        q.ViewCaption = QStringLiteral("Da data Documento: ") + italianDate(a) + QStringLiteral(" A Data Documento: ")
            + italianDate(b);
    }
    q.SelWhere += QStringLiteral(" AND Modalità=") + QString::number(6);

    const bool merge =
        host.askYesNo(QStringLiteral("Vuoi accorpare eventuali scadenze multiple per lo stesso cliente ?"));
    const bool sqlServer = host.connection()->ProviderType() == krxtMSSQL;
    const QString common = QStringLiteral("(") + kBank + QStringLiteral(") AS Banca,")
        + QStringLiteral("PagamentiCliente.Cliente.Indirizzo,(") + kPlace
        + QStringLiteral(") As Località,PagamentiCliente.Cliente.PartitaIva,")
        + QStringLiteral("PagamentiCliente.BancaPropriaRiBa,PagamentiCliente.TipoDocumento,");
    if (merge) {
        const QString k = sqlServer
            ? QStringLiteral(
                  "IIF(Count(PagamentiCliente.Documento)>1,CAST(Count(PagamentiCliente.Documento) AS VARCHAR) & ' "
                  "FATTURE / RATE, PRIMO DOC. ' & MIN(PagamentiCliente.Documento) & ' - ULTIMO DOC. ' & "
                  "MAX(PagamentiCliente.Documento), 'DOC. N. ' & MIN(PagamentiCliente.Documento) & ' Del ' & "
                  "CAST(DATEPART(dd,MIN(PagamentiCliente.DataDocumento)) AS VARCHAR) + '/' + "
                  "CAST(DATEPART(mm,MIN(PagamentiCliente.DataDocumento)) AS VARCHAR) + '/' + "
                  "CAST(DATEPART(yyyy,MIN(PagamentiCliente.DataDocumento)) AS VARCHAR)) AS Fattura,")
            : QStringLiteral(
                  "IIF(Count(PagamentiCliente.Documento)>1,Count(PagamentiCliente.Documento) & ' FATTURE / RATE, "
                  "PRIMO DOC. ' & First(PagamentiCliente.Documento) & ' - ULTIMO DOC. ' & "
                  "Last(PagamentiCliente.Documento), First(PagamentiCliente.TipoDocumento) & ' N. ' & "
                  "First(PagamentiCliente.Documento) & ' Del ' & First(PagamentiCliente.DataDocumento)) AS Fattura,");
        q.SelFields = QStringLiteral("PagamentiCliente.Cliente,DataScadenza,SUM(Importo) AS Importo,") + k + common
            + QStringLiteral("SUM(PagamentiCliente.Importo) AS ImportoTotale");
        q.SelGroupBy = QStringLiteral("PagamentiCliente.Cliente,DataScadenza,") + kBank
            + QStringLiteral(",PagamentiCliente.Cliente.Indirizzo,") + kPlace
            + QStringLiteral(",PagamentiCliente.Cliente.PartitaIva,PagamentiCliente.TipoDocumento,"
                             "PagamentiCliente.BancaPropriaRiBa");
        q.SelOrderBy = QStringLiteral("DataScadenza,PagamentiCliente.Cliente");
    } else {
        const QString h = sqlServer
            ? QStringLiteral("*,PagamentiCliente.Documento,PagamentiCliente.Cliente,DataScadenza,NumeroRata,Importo,")
            : QStringLiteral("*,Documento,PagamentiCliente.Cliente,DataScadenza,NumeroRata,Importo,");
        const QString d = sqlServer
            ? QStringLiteral("(PagamentiCliente.TipoDocumento & ' N. ' & PagamentiCliente.Documento & ' Del ' & "
                             "CAST(DATEPART(dd,PagamentiCliente.DataDocumento) AS VARCHAR) + '/' + "
                             "CAST(DATEPART(mm,PagamentiCliente.DataDocumento) AS VARCHAR) + '/' + "
                             "CAST(DATEPART(yyyy,PagamentiCliente.DataDocumento) AS VARCHAR)) AS Fattura, ")
            : QStringLiteral("(PagamentiCliente.TipoDocumento & ' N. ' & PagamentiCliente.Documento & ' Del ' & "
                             "PagamentiCliente.DataDocumento) AS Fattura, ");
        q.SelFields = h + d + common
            + QStringLiteral("PagamentiCliente.DataDocumento,PagamentiCliente.NumeroRate,PagamentiCliente.Importo AS "
                             "ImportoTotale");
        q.SelOrderBy = QStringLiteral("PagamentiCliente.Documento,DataScadenza,NumeroRata");
    }
}

// ---- block 5: the takings of a period and document type
void takings(SectionQuery &q, SectionCaseHost &host, const QString &rows)
{
    const TakingsCriteria criteria = host.askTakingsCriteria();
    // The path from a sale row to its document, or the documents themselves.
    const QString p = rows.isEmpty() ? QStringLiteral("Vendite") : QStringLiteral("Vendite.") + rows;
    q.SelOrderBy = p + QStringLiteral(".OID_TipoDocumento, ") + p + QStringLiteral(".Numero");

    if (criteria.Confirmed) {
        const QString x = shortDate(criteria.Sel_DaData), y = shortDate(criteria.Sel_AData);
        const QString range = p + QStringLiteral(".Data >= #") + jetDate(criteria.Sel_DaData) + QStringLiteral("# AND ")
            + p + QStringLiteral(".Data <= #") + jetDate(criteria.Sel_AData) + QLatin1Char('#');
        const QString type = criteria.Sel_TipoDoc.trimmed();
        if (type.isEmpty()) {
            q.ViewCaption = QStringLiteral("Da Data: ") + x + QStringLiteral(" a Data: ") + y
                + QStringLiteral(" - Tutti i Tipi di Documento");
            q.SelWhere = range;
        } else {
            auto types = host.table(QStringLiteral("TipiDocumento"))
                             ->GetDataSource(host.connection(), oqoComplete, false,
                                             QStringLiteral("Descrizione=") + clsDatabase::FormatStringForQuery(type));
            types->Refresh();
            const com::Variant oid = types->RowOID();
            q.ViewCaption = QStringLiteral("Da Data: ") + x + QStringLiteral(" a Data: ") + y
                + QStringLiteral(" - Tipo Doc.: ") + type;
            q.SelWhere = range
                + (rows.isEmpty() ? QStringLiteral("AND OID_TipoDocumento=")
                                  : QStringLiteral("AND Vendite.") + rows + QStringLiteral(".OID_TipoDocumento="))
                + oid.toString();
        }
    } else {
        q.ViewCaption = QStringLiteral("Tutte le Date - Tutti i Tipi di Documento");
        q.SelWhere.clear();
    }

    if (rows.isEmpty()) {
        q.SelFields = QStringLiteral("*, (ImportoTotale+ImportoTotaleIVA) AS Totale, ImportoTotaleIVA AS ImportoIVA");
    } else {
        const QString m = QStringLiteral("Vendite.") + rows;
        q.SelFields = QStringLiteral("Descrizione,QuantitàScarico,Importo,ImportoIVA,ImportoFinale,IVA,") + m
            + QStringLiteral(".Cliente,") + m + QStringLiteral(".Numero,") + m + QStringLiteral(".TipoDocumento,") + m
            + QStringLiteral(".Data AS Data,NoteCorrispettivi");
    }
    q.DateColumn.clear();
}

} // namespace

bool FillCashBookSections(const SectionNode &node, SectionQuery &q, SectionCaseHost &host)
{
    const QString &key = node.Key;
    bool known = false;
    if (isOneOf(key, {u"Lista Prima Nota", u"Lista Pagamenti Prima Nota"})) {
        cashBookRange(q, host);
        known = true;
    }
    if (isOneOf(key, {u"Lista Prima Nota", u"Lista Pagamenti Prima Nota", u"PrimaNota"})) {
        cashBookFields(q);
        known = true;
    }
    if (key == u"Lista Pagamenti Prima Nota") paymentsOnly(q);
    if (isOneOf(key, {u"Lista Ri.Ba. (Data Scadenza)", u"Lista Ri.Ba. (Data Documento)"})) {
        bankReceipts(q, host, key == u"Lista Ri.Ba. (Data Scadenza)");
        known = true;
    }
    if (key == u"Lista Corrispettivi Vendite") {
        takings(q, host, QString());
        known = true;
    } else if (key == u"Dettagli Corrispettivi Vendite") {
        takings(q, host, QStringLiteral("Dettagli"));
        known = true;
    } else if (key == u"Dettagli Corrispettivi Liberi Vendite") {
        takings(q, host, QStringLiteral("DettagliLiberi"));
        known = true;
    }
    return known;
}

} // namespace quorvik::sections
