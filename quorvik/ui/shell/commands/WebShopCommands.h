#pragma once

// The main window's web shop commands: the selected articles copied to the
// shop, the shop's availability brought up to date (for the selected
// articles, or for every article of the shop), the shop's departments,
// sectors, articles and orders browsed or deleted, and a web order turned
// into a customer order. Every command opens its own link to the shop's
// database, shows its progress in the message window and drops the link at
// its end.
//
//     quorvik::WebShopCommands(*this).mnuWebPub_Articoli_Click();   // the main window as host
//
// Errors: what a command meets goes to the common error box and closes the
// message window; rows already written to the shop stay written. None
// reaches the caller.

#include "quorvik/ui/shell/commands/ViewCommandsHost.h"

#include <QString>

#include <functional>
#include <memory>

class clsDataLink;

namespace quorvik {

class WebShopCommands {
public:
    explicit WebShopCommands(ViewCommandsHost &host) : m_host(host) {}

    /// "Copia articoli su Web...".
    void mnuWebPub_Articoli_Click();
    /// "Aggiorna giacenze articoli su Web...".
    void mnuWebPub_Giacenze_Click();

    /// The shop's lists: browsed and edited ("Gestione ..." and the web
    /// orders), or one row chosen and deleted with what depends on it.
    enum class Catalogue { Departments, Sectors, Articles, Orders };
    void browse(Catalogue what);
    void deleteOne(Catalogue what);

    /// "&Importa Ordine da Web..." (and "Importa Ordine...").
    void mnuImportWebOrder_Click();

    /// The frame of every web command: the message window with
    /// `firstText`, the link opened, `steps` run, the error box for what
    /// they raise, the message window closed at the end.
    void runWebCommand(const QString &firstText, const std::function<void(std::shared_ptr<clsDataLink> &)> &steps);

private:
    /// How many articles of the view are selected; with none, the grid's
    /// current row becomes the selection. 0 off the articles' section.
    int selectionCount();
    /// Shows the articles' section, rebuilding the view when it changed.
    void showArticles();
    QString presentationName();

    ViewCommandsHost &m_host;
};

} // namespace quorvik
