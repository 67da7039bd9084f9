#include "forms_common/modForm_reference.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "os/modOSWinUtil.h"

#include "com/Variant.h"

#include <QStringList>

namespace modForm {

namespace {

// The formatted value of a column as reference texts show it: no
// conversion, constant selections applied, no currency symbol.
QString shownValue(const clsDataSource &ds, const QString &column)
{
    return ds.FormattedColValue(com::Variant(column), false, false, com::Variant::missing(), false, false);
}

bool isBlankText(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return end == 0;
}

} // namespace

QString GetReferenceText(const clsDataSource &referenced, const clsDefReference &reference,
                         bool singleDescriptionOnly, bool omitCode)
{
    const QString code = reference.CodeColumnName();
    const QString description = reference.DescriptionColumnName();
    const QString multiple = reference.DescriptionMultipleColumnNames();
    QString text;
    if (!code.isEmpty() && !(!description.isEmpty() && omitCode)) text = shownValue(referenced, code);
    if (!description.isEmpty() || (!multiple.isEmpty() && !singleDescriptionOnly)) {
        if (!isBlankText(text) && !description.isEmpty()) text += QStringLiteral(" | ");
        if (multiple.isEmpty() || singleDescriptionOnly) {
            text += shownValue(referenced, description);
        } else {
            const QStringList names = multiple.split(QLatin1Char(','));
            for (int i = 0; i < names.size(); ++i) {
                const QString name = names.at(i).trimmed();
                const auto column = referenced.ColField(com::Variant(name));
                if (!column->CanUserView()) continue;
                if (isBlankText(referenced.ColValueStr(com::Variant(name)))) continue;
                QString value = shownValue(referenced, name);
                if (::modOSWinUtil::IsNumericValue(com::Variant(value)) && com::Variant(value).toDouble() == 0)
                    value.clear();
                if (value.isEmpty()) continue;
                if (description.isEmpty() || i > 0)
                    text += QStringLiteral(" | ") + column->PresentationName(true) + QLatin1Char('=');
                text += value;
            }
        }
    }
    if (text.isEmpty()) return text;
    return QLatin1Char(' ') + text + QStringLiteral("      ");
}

} // namespace modForm
