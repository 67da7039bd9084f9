/*
 * Copies one customer into Solvane's archive and tells the user the outcome. The archive is opened
 * first, then the customer is looked up there by name; a missing one is begun as a pending row, a
 * known one is touched after the user agrees. Both ways meet at the same comparison of codes,
 * after which contactsOf supplies the address and contact columns and a single UpdateRow writes
 * the lot. An error raised on the way ends in the catch block, which shows it and closes the
 * progress window.
 */
#include "quorvik/exchange/siblings/SolvaneCustomerExport.h"

#include "quorvik/exchange/siblings/SolvaneArchive.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace quorvik::siblings {

using namespace Qt::StringLiterals;

namespace {

/// Up for the run: the table classes stay silent while it writes.
class DocumentsFlag {
public:
    // A plain switch and not a count: the destructor lowers the flag even when it was up before,
    // so this guard must not be nested in a longer run that still needs it.
    DocumentsFlag() { program().BatchOperationInProgress = true; }
    ~DocumentsFlag() { program().BatchOperationInProgress = false; }
    // A copy would lower the flag at its own end while the first guard still needs it up.
    DocumentsFlag(const DocumentsFlag &) = delete;
    DocumentsFlag &operator=(const DocumentsFlag &) = delete;
};

/// The columns every export writes, in their order, with their sources.
clsDataSource::FieldValues contactsOf(clsDataSource &customer)
{
    // A dotted path reads through a reference, so "Città.CAP" is the CAP of the customer's town.
    // The cuts by left() bound what is handed over: a CAP of seven characters keeps its first
    // five.
    const auto text = [&](const char16_t *path) { return customer.ColValueStr(QString::fromUtf16(path)); };
    return {{u"Indirizzo"_s, text(u"Indirizzo")},
            {u"Citta"_s, text(u"Città")},
            {u"Provincia"_s, text(u"Città.Provincia").left(5)},
            {u"CAP"_s, text(u"Città.CAP").left(5)},
            {u"Nazione"_s, text(u"Città.Nazione")},
            {u"PartitaIva"_s, text(u"PartitaIva").left(16)},
            {u"Telefono"_s, text(u"Telefono")},
            {u"Fax"_s, text(u"Fax")},
            {u"EMail"_s, text(u"EMail")},
            {u"SitoInternet"_s, text(u"SitoInternet")}};
}

} // namespace

void ExportCustomerToSolvane(BatchHost &host, clsDataSource &customer, const QString &folder,
                             const std::shared_ptr<itfNotifyEvent> &notify)
{
    // Declared outside the try block, so once raised the flag stays up through the catch block and
    // its error box, until the function returns. It is raised after the archive is open; a failed
    // connection never touches it.
    std::unique_ptr<DocumentsFlag> flag;
    try {
        host.showText(u"Connessione all'archivio di Solvane..."_s);
        const SolvaneArchive solvane = OpenSolvaneArchive(folder, notify);
        host.closeProgress();
        host.showText(u"Esportazione Cliente..."_s);
        flag = std::make_unique<DocumentsFlag>();
        QString result;
        {
            // The inner block ends the life of this data source before the closing message waits
            // for the user.
            auto theirs = solvane.database->Tables()->Item(com::Variant(u"Clienti"_s))->GetDataSource(solvane.connection, QString());
            const QString name = customer.ColValueStr(u"RagioneSociale"_s);
            const QString code = customer.ColValueStr(u"Codice"_s);
            bool write = true;
            if (theirs->FindRow(theirs->ColQueryString(u"Descrizione"_s, true, name), true)) {
                write = host.ask(u"Il Cliente esiste già in "_s + u"Solvane"_s + batch::CR + batch::CR + u"Vuoi aggiornarlo ?"_s,
                                 BatchHost::Question, true);
            } else {
                // The row is only begun here. It is stored by the UpdateRow below, together with
                // the contacts, so a failure before that leaves no half-filled customer.
                theirs->NewRow({{u"Descrizione"_s, name},
                                {u"Codice"_s, code},
                                {u"Note"_s, u"ESPORTATO DA "_s + kProductName}});
            }
            if (write) {
                const QString theirCode = theirs->ColValueStr(u"Codice"_s);
                // A matching name is not enough, as two different customers can share it. Codes
                // are compared without regard to case: "ab1" and "AB1" agree, "AB1" and "AB2" do
                // not. On a mismatch nothing is written and result stays empty, which also holds
                // back the completion message.
                if (theirCode.toUpper() == code.toUpper()) {
                    theirs->SetValues(contactsOf(customer));
                    theirs->UpdateRow(false);
                    result = u"Cliente:"_s + batch::CR + theirs->ColValueStr(u"Codice"_s) + u' '
                             + theirs->ColValueStr(u"Descrizione"_s);
                } else {
                    host.tell(u"Il codice del Cliente "_s + theirCode + u" di "_s + u"Solvane"_s
                                  + u" non corrisponde a quello di origine "_s + code + batch::CR + batch::CR
                                  + u"Effettuare verifiche prima di riprovare..."_s,
                              BatchHost::Exclamation);
                }
            }
        }
        host.closeProgress();
        if (!result.isEmpty()) host.tell(u"OPERAZIONE COMPLETATA."_s + batch::CR + batch::CR + result, BatchHost::NoIcon);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        host.showError(QString());
        host.closeProgress();
    }
}

} // namespace quorvik::siblings
