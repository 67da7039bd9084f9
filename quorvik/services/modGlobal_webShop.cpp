/*
 * Builds a fresh data link to the web shop's database for each request. OpenWebDataLink makes the
 * definition, gives it the open database's access level, connects it to the configured address and
 * binds the two. The two replaceable functions held here are process-wide state: one supplies the
 * whole link in place of these steps, the other supplies the transfer control and progress object.
 */
#include "quorvik/services/modGlobal_webShop.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/web/WebShopDatabase.h"

#include "kestrel_web/clsKestrelWeb.h"

#include "database/clsDataLink.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "util/modLibTools.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "net/InetControl.h"

#include <QString>

namespace quorvik::modGlobal {

namespace {

using namespace Qt::StringLiterals;

const QString kShopApplication = u"Rundell"_s;

// Returned by reference so that the setter assigns through it. Being local to the function, the
// static exists from its first use, whatever the order in which files are initialised.
std::function<std::shared_ptr<clsDataLink>()> &definition()
{
    static std::function<std::shared_ptr<clsDataLink>()> given;
    return given;
}

std::function<WebLinkPlace()> &place()
{
    static std::function<WebLinkPlace()> given;
    return given;
}

QObject *ownTransferControl()
{
    // Made when a link first needs it, then shared by later links that are given no control.
    static net::InetControl *own = new net::InetControl;
    return own;
}

} // namespace

com::DispatchPtr CreateWebShopDefinition()
{
    try {
        return com::CreateObject(QString::fromLatin1(web::kWebShopProgID));
    } catch (const com::ComError &e) {
        modLibTools::MsgBox(u"Errore di accesso agli oggetti Business Class per l'applicazione Rundell\r\r("_s
                                + e.description() + u")"_s,
                            modLibTools::vbOKOnly, QString());
        // The failure ends here: the user has been told, so the error state is cleared and null is
        // the only sign left for the caller.
        com::Err().clear();
        return nullptr;
    }
}

std::shared_ptr<clsDataLink> OpenWebDataLink()
{
    // A replacement skips everything below, including the address check and its message.
    if (definition()) return definition()();
    const com::DispatchPtr made = CreateWebShopDefinition();
    if (!made) return nullptr;
    auto shop = std::dynamic_pointer_cast<itfDefDatabase>(made);
    // Null is kept for cases the user was told about, so an object of the wrong kind raises an
    // error instead.
    if (!shop) com::raiseError(com::vbErrTypeMismatch);
    std::shared_ptr<clsDatabase> database =
        clsKestrel::DefineDatabase(shop, kShopApplication, program().eventReceiver, nullptr, ollItalian);
    if (program().database) database->setUALevel(program().database->UALevel());

    const QString address = program().options.WebServiceURL.trimmed();
    if (address.isEmpty()) {
        // Nothing is sent anywhere until the shop's address is set.
        modLibTools::MsgBox(u"Indirizzo del servizio di pubblicazione dati su Web non impostato.\r\r"
                            u"Indicarlo in \"Pubblicazione Dati (Web)...\" del menu Configura."_s,
                            modLibTools::vbExclamation, QString());
        return nullptr;
    }
    // Asked again for every link, so a changed progress object takes effect at the next one.
    WebLinkPlace where = place() ? place()() : WebLinkPlace{};
    if (!where.transferControl) where.transferControl = ownTransferControl();
    auto connection = kweb::clsKestrelWeb::Default().GetWebConnection(
        kShopApplication, database, address, where.transferControl, QString(), QString(), where.progress, krwcASP,
        true, false);
    return clsKestrel::DefineDataLink(database, connection);
}

void setWebLinkPlace(std::function<WebLinkPlace()> given) { place() = std::move(given); }

void setWebShopDefinition(std::function<std::shared_ptr<clsDataLink>()> given) { definition() = std::move(given); }

} // namespace quorvik::modGlobal
