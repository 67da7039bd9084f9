#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "quorvik/services/Clock.h"

#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik::modXMLSDIUtility {

namespace {

const QString kStato = QStringLiteral("StatoInvio");
const QString kDataInvio = QStringLiteral("DataInvio");
const QString kDataEsito = QStringLiteral("DataEsitoInvio");
const QString kDettagliEsito = QStringLiteral("DettagliEsitoInvio");

constexpr int kSent = 1;
constexpr int kAccepted = 2;
constexpr int kRejected = 3;

QString info(const char *head)
{
    return QString::fromUtf8(head)
           + QStringLiteral("in caso di pubblicazione fiscale della fattura (es. invio all'Agenzia delle Entrate / PA "
                            "con sistema SDI)");
}

void column(clsDefColumns &columns, const char *name, Kestrel_DataType type, int16_t size,
            Kestrel_UserAccessLevel edit, const QString &infoText, const QString &choices = {})
{
    columns.Add(QString::fromUtf8(name), type, size, {}, {}, edit, krulUserMissingParam, krulUserMissingParam, false,
                infoText, choices, {});
}

} // namespace

void DefineSendStateColumns(clsDefColumns &columns, bool withState)
{
    column(columns, "ProgressivoInvio", krxdUCaseText, 10, krulUserSystem, info("Progressivo dell'invio "));
    if (withState)
        column(columns, "StatoInvio", krxdInteger, 0, krulUserAdmin, info("Stato dell'invio "),
               QStringLiteral("0|INVIO DA EFFETTUARE|1|INVIATO IN ATTESA DI RISPOSTA|2|COMPLETATO CON ESITO "
                              "POSITIVO|3|INVIO EFFETTUATO CON ERRORI|9|IGNORATO / PAUSA"));
    column(columns, "DataInvio", krxdDateTime, 0, krulUserSystem, info("Data dell'invio "));
    if (withState) {
        column(columns, "DataEsitoInvio", krxdDateTime, 0, krulUserAdmin, info("Data dell'esito "));
        column(columns, "DettagliEsitoInvio", krxdText, 255, krulUserAdmin, info("Dettagli dell'esito "));
        column(columns, "SuggerimentoEsitoInvio", krxdText, 255, krulUserAdmin, info("Suggerimento dell'esito "));
    }
    column(columns, "FileXML", krxdImageFileEmbedded, 0, krulUserSystem, QString());
    column(columns, "IdentificativoSDI", krxdUCaseText, 64, krulUserSystem,
           info("Eventuale identificativo assegnato dal sistema di interscambio "));
}

void DefineSendStateIndexes(clsDefIndexes &indexes, bool withState)
{
    indexes.Add(QStringLiteral("ProgressivoInvio"), false);
    indexes.Add(QStringLiteral("DataInvio"), false);
    if (withState) indexes.Add(QStringLiteral("StatoInvio"), false);
}

void UpdateSendStateDates(clsDataSource &document)
{
    if (!document.ColValueChanging(kStato)) return;
    const int state = int(document.ColValueNum(kStato).toLong());
    if (state == kSent) {
        if (document.ColValueIsNull(kDataInvio)) document.setColValue(kDataInvio, clock::now());
        if (!document.ColValueIsNull(kDataEsito)) {
            document.setColValue(kDataEsito, com::Variant::null());
            document.setColValue(kDettagliEsito, com::Variant::null());
        }
        return;
    }
    if (state == kRejected && document.ColValueStr(kDettagliEsito).trimmed().isEmpty()) {
        document.setRemarkableFieldName(kDettagliEsito);
        document.RaiseException(QStringLiteral("Per impostare l'esito con errori per l'invio [")
                                + document.ColValueStr(QStringLiteral("ProgressivoInvio"))
                                + QStringLiteral("] è necessario specificare anche i dettagli (vedi email di esito "
                                                 "dall'Agenzia delle Entrate"));
    }
    if ((state == kRejected || state == kAccepted) && document.ColValueIsNull(kDataEsito))
        document.setColValue(kDataEsito, clock::now());
}

void ConfirmSentEnvoiceChange(clsDataSource &document, const QString &column)
{
    if (column != u"NumeroFattura" && column != kStato && column != u"DataFattura") return;
    if (!document.ColExist(kStato) || document.ColValueNum(kStato).toLong() != kAccepted) return;
    document.RaiseConfirmation(oqmtGeneric,
                               QStringLiteral("<ATTENZIONE>\rSi sta cercando di variare gli estremi di una Fattura "
                                              "Elettronica inviata correttamente (con esito positivo), questo "
                                              "potrebbe comportare problemi fiscali con l'Agenzia delle "
                                              "Entrate...\r\rContinuare ?"),
                               true);
}

} // namespace quorvik::modXMLSDIUtility
