#include "quorvik/tables/subjects/SubjectCodes.h"

#include "quorvik/documents/flows/modGlobal_codes.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/TableRules.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

namespace quorvik::subjects {

namespace {

const QString kCodice = QStringLiteral("Codice");
const QString kRagioneSociale = QStringLiteral("RagioneSociale");

} // namespace

void giveProgressiveCode(clsDataSource &ds)
{
    const int16_t length = program().options.ProgrLen_ClientiForn;
    if (length > 0) modGlobal::AssignNextCode(ds, kCodice, length);
}

void requireCode(clsDataSource &ds, const QString &message)
{
    if (!tables::trimmedEnd(ds.ColValueStr(kCodice)).isEmpty()) return;
    ds.setRemarkableFieldName(kCodice);
    ds.RaiseException(message);
}

void companyNameFromDescription(clsDataSource &ds)
{
    const QString description = ds.ColValueStr(QStringLiteral("Descrizione"));
    if (!tables::trimmedEnd(ds.ColValueStr(kRagioneSociale)).isEmpty() || tables::trimmedEnd(description).isEmpty())
        return;
    ds.SetValues({{kRagioneSociale, description}});
}

void listFields(clsDataSource &ds, const QString &fields)
{
    if (ds.CompleteInfo() != oqoSimple && ds.SelFields().isEmpty()) ds.setSelFields(fields);
}

bool checkingStructure(const clsDataSource &ds) { return ds.Database()->State() == krxsCheckUpdating; }

} // namespace quorvik::subjects
