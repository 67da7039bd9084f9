#include "quorvik/ui/einvoice/ElectronicInvoiceStartDate.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

namespace quorvik {

namespace {

const QString kParameter = QStringLiteral("eEnvoiceStartDate");

} // namespace

namespace {

/// The stored date; a null date when none or no date is stored.
QDate storedStartDate()
{
    const ProgramState &state = program();
    if (!state.database || !state.connection) com::raiseError(com::vbErrObjectNotSet);
    QString stored = state.database->DB_GetParam(*state.connection, kParameter, QString(), false);
    while (stored.endsWith(QLatin1Char(' '))) stored.chop(1);
    if (!stored.isEmpty() && vb::IsDate(com::Variant(stored)))
        return com::toQDateTime(vb::CDate(com::Variant(stored)).toDate()).date();
    return {};
}

} // namespace

QDate StoredElectronicEnvoiceStartDate()
{
    const QDate stored = storedStartDate();
    return stored.isValid() ? stored : QDate(2019, 1, 1);
}

QDate GetElectronicEnvoiceStartDate()
{
    if (const QDate stored = storedStartDate(); stored.isValid()) return stored;
    const QDate first(2019, 1, 1);
    const QString text =
        vb::FormatDateTime(com::Variant(com::fromQDateTime(first.startOfDay())), com::Variant(vb::vbShortDate)).toString();
    program().database->DB_SetParam(*program().connection, kParameter, text);
    ui::MsgBox(modXMLSDIUtility::GetEnvoiceStartNotice(first), ui::vbInformation);
    return first;
}

} // namespace quorvik
