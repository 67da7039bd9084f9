#pragma once

// The link to the web shop's database for one command: the shop's database
// definition made anew, connected over HTTP to the server pages at the
// WebServiceURL setting with the logged-in user's access level, and bound
// into a data link that the command drops when it ends. Read by the web
// publishing commands and by the document forms' web-order imports.
//
//     if (auto link = quorvik::modGlobal::OpenWebDataLink())
//         auto orders = link->GetDataSource(QStringLiteral("Vendite"));
//
// Errors: defining the database or connecting (an address that does not
// answer, a request refused) is raised to the caller.

#include <functional>
#include <memory>

class QObject;
class clsDataLink;
class itfProgress;

namespace com {
class IDispatchable;
using DispatchPtr = std::shared_ptr<IDispatchable>;
}

namespace quorvik::modGlobal {

/// The web shop's database definition, or null once the user is told
/// that it cannot be made (its component not installed).
com::DispatchPtr CreateWebShopDefinition();

/// The web shop's database on its connection; null, the user told why, when
/// the definition cannot be made or no service address is set.
std::shared_ptr<clsDataLink> OpenWebDataLink();

/// What the connection goes through: the program's transfer control, and
/// the progress object the library reports its transfers to (may be null).
struct WebLinkPlace {
    QObject *transferControl = nullptr;
    std::shared_ptr<itfProgress> progress;
};
/// Set by the main window; without it the links use a transfer control of
/// their own and report no progress.
void setWebLinkPlace(std::function<WebLinkPlace()> place);

/// Where the web shop's database comes from in place of the definition;
/// an empty function restores the definition. Tests put an archive of their
/// own here.
void setWebShopDefinition(std::function<std::shared_ptr<clsDataLink>()> definition);

} // namespace quorvik::modGlobal
