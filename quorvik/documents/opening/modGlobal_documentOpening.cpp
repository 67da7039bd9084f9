#include "quorvik/documents/opening/modGlobal_documentOpening.h"

#include "quorvik/services/modServiziInLinea.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

namespace quorvik::modGlobal {

namespace {

constexpr int kOKCancel = 1;
constexpr int kCancel = 2;

void showError(const QString &text) { modLibTools::MsgBox(text, modLibTools::vbCritical, QString()); }

// Nothing is asked while the document's rows give their totals again.
void rebuildTotals(clsDataSource &document)
{
    const auto confirmAll = [&](bool on) {
        document.setConfirmAllHierarchyModify(on);
        document.setConfirmAllInformationMessage(on);
        document.setConfirmAllRequestMessage(on);
    };
    confirmAll(true);
    try {
        document.RebuildReferenceEvents();
    } catch (...) {
        confirmAll(false);
        throw;
    }
    confirmAll(false);
}

} // namespace

bool CheckDocumentInUse(clsDataSource &document)
{
    try {
        if (!document.Table()->ColExist(QStringLiteral("Archiviato"))) return true;
        if (document.LockedRowByOther()) {
            modLibTools::MsgBox(QStringLiteral("Questo documento è ancora in uso da parte di un altro operatore...\r\r(")
                                    + document.LockRowInfo() + QLatin1Char(')'),
                                modLibTools::vbExclamation, QString());
            return false;
        }
        if (!document.ColValueBool(QStringLiteral("Archiviato"))) {
            const int answer = modLibTools::MsgBox(
                QStringLiteral("Questo documento potrebbe essere in uso da un altro operatore oppure non è stato "
                               "confermato correttamente a causa di una interruzione anomala della procedura...\r\r"
                               "Premere [Ok] per acquisire il controllo del documento, completare eventuali "
                               "totalizzazioni e proseguire con il lavoro."),
                kOKCancel | modLibTools::vbExclamation | modLibTools::vbDefaultButton2, QString());
            if (answer == kCancel || answer != modLibTools::vbOK) return false;
            rebuildTotals(document);
        }
        return true;
    } catch (const com::ComError &) {
        showError(QStringLiteral("Operazione non completata correttamente, eventuali totalizzazioni potrebbero non "
                                 "essere valide..."));
        return false;
    }
}

bool StartOnLineService(QObject *form, clsDataSource &ds, QString &serviceName)
{
    try {
        return modServiziInLinea::RunOnLineService(form, ds, nullptr, serviceName, QString(), com::Variant::missing(),
                                                   false, nullptr, com::Variant::missing(), nullptr, 60, 5);
    } catch (const com::ComError &e) {
        showError(e.description());
        return false;
    }
}

} // namespace quorvik::modGlobal
