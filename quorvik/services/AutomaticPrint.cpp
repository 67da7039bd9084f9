#include "quorvik/services/AutomaticPrint.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace quorvik::batch {

namespace {

bool mailKind(int16_t kind) { return kind == 0 || kind == 2; }

/// The month's documents, of the customer when one was chosen, narrowed by
/// the customers' flag for the kinds that look at it.
QString selection(const AutomaticPrintParameters &p)
{
    // Qualified: the complete query joins tables with a date of their own.
    QString where = QStringLiteral("Month(Vendite.Data)=") + vb::Month(p.date).toString()
                    + QStringLiteral(" AND Year(Vendite.Data)=") + vb::Year(p.date).toString();
    if (!p.customer.isNullish() && !p.customer.toString().isEmpty())
        where += QStringLiteral(" AND OID_Cliente=") + QString::number(p.customer.toDouble(), 'f', 0);
    if (p.kind == 0) where = QStringLiteral("(") + where + QStringLiteral(") AND (Cliente.InvioDocumenti)");
    else if (p.kind == 1) where = QStringLiteral("(") + where + QStringLiteral(") AND (NOT Cliente.InvioDocumenti)");
    return where;
}

} // namespace

bool PrintAutomatically(const AutomaticPrintParameters &p, BatchHost &host, const DocumentOutput &output)
{
    const bool mail = mailKind(p.kind);
    if (mail
        && !host.ask(QStringLiteral("Ogni messaggio (e-mail) verrà inviato mediante il Client di posta")
                         + QStringLiteral(" predefinito (vedi configurazione di ") + output.generatorName()
                         + QStringLiteral(")")
                         + QStringLiteral(", quindi potrebbe essere necessaria una conferma di INVIO per ogni "
                                          "documento...")
                         + CR + CR + QStringLiteral("Confermi ?"),
                     BatchHost::Information, false))
        return false;
    std::shared_ptr<clsDataSource> documents;
    try {
        documents = modZentoFormUtility::GetTable(QStringLiteral("Vendite"))
                        ->GetDataSource(program().connection, oqoComplete, false, selection(p),
                                        QStringLiteral("Vendite.Data"));
        documents->setConfirmAllHierarchyModify(true);
        host.showText(mail ? QStringLiteral("Stampa e Invio documenti in formato PDF...")
                           : QStringLiteral("Stampa automatica dei documenti..."));
        const int32_t count = documents->RowCount(false);
        host.startProgress(count);
        QString profile, printer, pdfPath;
        documents->RowFirst();
        while (!documents->EOF_()) {
            if (!host.advance()) documents->RaiseException(QStringLiteral("Operazione annullata"));
            // The output gets the document alone: the report runner moves
            // through the rows of the data source it is handed.
            std::shared_ptr<clsDataSource> document = documents->CloneCurrent();
            for (;;) {
                const bool done = mail ? output.mail(document, profile, !p.showDocument, pdfPath)
                                       : output.print(document, printer, profile);
                if (done) break;
                if (count == 1) documents->RaiseException(QStringLiteral("Operazione annullata"));
                const BatchHost::Answer answer =
                    host.askYesNoCancel(QStringLiteral("Vuoi proseguire con il successivo ?"));
                if (answer == BatchHost::Yes) break;
                if (answer == BatchHost::Cancel) documents->RaiseException(QStringLiteral("Operazione annullata"));
                // No: the same document once more.
            }
            document->CloseData();
            documents->RowNext();
        }
        const QString folder = output.pdfFolder() + QLatin1Char('/') + documents->ObjectName();
        if (count == 0) {
            host.tell(QStringLiteral("NESSUN DOCUMENTO DA STAMPARE/INVIARE.") + CR + CR
                          + QStringLiteral("(Verificare la data di Emissione e il tipo di Invio/Stampa selezionato)"),
                      BatchHost::Information);
        } else if (p.showDocument || !mail) {
            host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
        } else {
            host.tell(QStringLiteral("OPERAZIONE COMPLETATA.") + CR
                          + QStringLiteral("(verrà aperta la cartella con i files PDF delle ") + documents->ObjectName()
                          + QStringLiteral(")"),
                      BatchHost::Information);
            output.openFolder(folder);
        }
        host.closeProgress();
        output.closeGenerator();
        return true;
    } catch (const com::ComError &e) {
        host.closeProgress();
        com::Err().set(e);
        host.showError({});
        output.closeGenerator();
        return false;
    }
}

} // namespace quorvik::batch
