#include "quorvik/services/modGlobal_webShop.h"

#include "database/clsDataLink.h"
#include "util/modLibTools.h"

#include <QString>

namespace quorvik::modGlobal {

namespace {

std::function<std::shared_ptr<clsDataLink>()> &definition()
{
    static std::function<std::shared_ptr<clsDataLink>()> given;
    return given;
}

} // namespace

std::shared_ptr<clsDataLink> OpenWebDataLink()
{
    if (definition()) return definition()();
    modLibTools::MsgBox(QStringLiteral("Ordini di vendita su web: funzione non ancora disponibile su questo sistema."),
                        modLibTools::vbExclamation, QString());
    return nullptr;
}

void setWebShopDefinition(std::function<std::shared_ptr<clsDataLink>()> given) { definition() = std::move(given); }

} // namespace quorvik::modGlobal
