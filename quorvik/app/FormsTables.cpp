#include "quorvik/app/FormsTables.h"

#include "quorvik/schema/db.h"
#include "quorvik/tables/cashbook/TabProspettiStampa.h"

#include "kestrel_forms/labels/modLabelPrint.h"
#include "kestrel_forms/reports/modCustomReport.h"

#include <memory>

namespace quorvik {

void LendTableClassesToForms()
{
    kforms::ReportProfilesTable::setMaker([](const QString &tableName) -> std::shared_ptr<itfDefTable> {
        auto table = std::make_shared<TabProspettiStampa>();
        if (!tableName.isEmpty()) table->setUseTableName(tableName);
        return table;
    });
    // And takes the forms library's label profile table into its own archive.
    db::setLabelProfilesTable([] { return std::make_shared<kforms::TabStampaEtichette>(); });
}

} // namespace quorvik
