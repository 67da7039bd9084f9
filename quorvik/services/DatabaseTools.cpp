/*
 * Asks for confirmation, obtains a destination connection string and copies the tables of the
 * program's open database over a second connection opened for this purpose. True comes back for a
 * finished copy alone; a refusal, an empty destination and a caught `ComError` all give false, the
 * last after an error box.
 */
#include "quorvik/services/DatabaseTools.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "com/ComError.h"

#include <memory>

namespace quorvik::batch {

bool CopyDatabase(BatchHost &host, const std::function<QString(const QString &last)> &askDestination)
{
    if (!host.ask(QStringLiteral("< ATTENZIONE >") + CR
                      + QStringLiteral("Questa funzione effettua la copia completa del database (replica) in un'altra "
                                       "destinazione che")
                      + QStringLiteral(" può essere anche di tipo diverso da quella di origine (Oracle, MSDE, MSSQL, JET, "
                                       "etc..)")
                      + CR + QStringLiteral("Verranno richiesti i dati di connessione per la copia nella destinazione.")
                      + CR + CR + QStringLiteral("Continuare ?"),
                  BatchHost::Information, true))
        return false;
    const SettingsSection settings(kExecutableName, QStringLiteral("DatabaseCopy"));
    // The last destination is offered as the starting value. An empty answer returns before the
    // write below, so cancelling leaves the stored one as it was.
    const QString destination = askDestination(settings.text(QStringLiteral("Destination")));
    if (destination.isEmpty()) return false;
    // Stored before connecting, so that a string whose copy fails is offered again at the next
    // attempt.
    settings.write(QStringLiteral("Destination"), destination);
    // Declared outside the try block because the handler must still reach the connection to close
    // it.
    auto copy = std::make_shared<clsConnection>();
    try {
        host.showText(QStringLiteral("Copia database in corso..."));
        copy->Connect(krxtUnknown, destination, {}, {}, nullptr, 5, kratSingleUser, true);
        program().database->DB_CopyTables(*program().connection, *copy, vybDefault, {}, {}, com::Variant::missing(),
                                          false, nullptr, nullptr, true, nullptr, {}, true);
        copy->Disconnect(true);
    } catch (const com::ComError &e) {
        try {
            if (copy->Connected()) copy->Disconnect(true);
        } catch (const com::ComError &) {
            // The error box tells the first failure.
        }
        host.closeProgress();
        // Set after the clean-up, whose own errors are swallowed, so that `e` is what stands
        // recorded when the error box opens.
        com::Err().set(e);
        host.showError(QStringLiteral("Copia del database non completata"));
        return false;
    }
    host.closeProgress();
    host.tell(QStringLiteral("COPIA COMPLETATA"), BatchHost::Information);
    return true;
}

} // namespace quorvik::batch
