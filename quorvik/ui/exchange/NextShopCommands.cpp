#include "quorvik/ui/exchange/NextShopCommands.h"

#include "quorvik/exchange/siblings/NextShopCompletion.h"
#include "quorvik/exchange/siblings/NextShopImport.h"
#include "quorvik/services/BatchHost.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "com/ComError.h"
#include "ui/controls/CommonDialog.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/UiErrors.h"

#include <optional>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

/// The file the user chooses, none when the dialog is cancelled; the typed
/// name need not exist. Another failure of the dialog goes on with the name
/// it holds.
std::optional<QString> chooseFile(const QString &title, const QString &proposed)
{
    ui::CommonDialog dialog;
    dialog.setDialogTitle(title);
    dialog.setFlags(ui::cdlOFNNoValidate);
    dialog.setFileName(proposed);
    dialog.setFilter(u"Tutti|*.*"_s);
    dialog.setCancelError(true);
    try {
        dialog.ShowOpen();
    } catch (const com::ComError &e) {
        if (e.number() == ui::uiErrCancel) return std::nullopt;
    }
    return dialog.FileName();
}

void trace(QWidget *mainWindow, siblings::NextShopParties parties)
{
    const QChar cr = batch::CR;
    ui::MsgBox(u"INFORMAZIONI"_s + cr + cr + siblings::NextShopTraceSentence(parties)
                   + u" mediante il Software di digitazione (simulazione) utente Plectra..."_s,
               ui::vbInformation);
    const auto path = chooseFile(u"File delle variabili da generare"_s, siblings::kNextShopTraceName);
    if (!path) return;
    BatchHostWindow host(mainWindow);
    siblings::WriteNextShopTrace(host, parties, *path);
}

} // namespace

void mnuAcquireNEXTSHOPImport_Click(QWidget *mainWindow)
{
    const QChar cr = batch::CR;
    ui::MsgBox(u"INFORMAZIONI"_s + cr + cr
                   + u"Questa operazione acquisisce le anagrafiche (Articoli, Clienti e Fornitori) mediante il file "
                     u"esportato dal Software Next Shop (vedi utilità Stk2asci.exe)"_s
                   + u", oppure i documenti (acquisti e vendite) mediante il file esportato dal Software Next Shop "
                     u"(vedi utilità Doc2asci.exe)..."_s,
               ui::vbInformation);
    const auto path = chooseFile(u"File Next Shop (da Stk2Asci o Doc2Asci)"_s, QString());
    if (!path) return;
    BatchHostWindow host(mainWindow);
    siblings::ImportNextShopFile(host, *path);
}

void mnuGenerateNEXTSHOPClient_Click(QWidget *mainWindow) { trace(mainWindow, siblings::NextShopParties::Customers); }

void mnuGenerateNEXTSHOPForn_Click(QWidget *mainWindow) { trace(mainWindow, siblings::NextShopParties::Suppliers); }

void mnuAcquireNEXTSHOPCliFor_Click(QWidget *mainWindow)
{
    const QChar cr = batch::CR;
    ui::MsgBox(u"INFORMAZIONI"_s + cr + cr
                   + u"Questa operazione acquisisce i dati di completamento dei Clienti / Fornitori letti da NextShop"_s
                   + u" mediante il Software di digitazione (simulazione) utente Plectra..."_s,
               ui::vbInformation);
    const auto path = chooseFile(u"File delle acquisizioni"_s, siblings::kNextShopDataName);
    if (!path) return;
    BatchHostWindow host(mainWindow);
    siblings::AcquireNextShopCompletion(host, *path);
}

} // namespace quorvik
