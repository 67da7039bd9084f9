#include "kestrel_web/phpQuery_p.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

namespace kweb {

namespace {

// Every spelling of `name` + "." in the tail that the first occurrence shows
// becomes the lower-cased name + ".".
void lowerQualifier(QString &tail, const QString &name)
{
    if (name.isEmpty()) return;
    const QString lower = name.toLower() + QLatin1Char('.');
    const qsizetype at = tail.toLower().indexOf(lower);
    if (at < 0) return;
    const QString spelled = tail.mid(at, name.size()) + QLatin1Char('.');
    tail.replace(spelled, lower, Qt::CaseSensitive);
}

} // namespace

QString lowerCaseQueryNames(const QString &query, const std::shared_ptr<clsDatabase> &database)
{
    const QString upper = query.toUpper();
    const qsizetype select = upper.indexOf(QLatin1String("SELECT "));
    if (select < 0) return query;
    // Positions counted from 1, as the rule is written: p the S of SELECT,
    // e the blank before the first keyword found (in this order of keywords).
    const qsizetype p = select + 1;
    qsizetype found = upper.indexOf(QLatin1String(" WHERE "), p);
    if (found < 0) found = upper.indexOf(QLatin1String(" ORDER BY "), p);
    if (found < 0) found = upper.indexOf(QLatin1String(" GROUP BY "), p);
    const qsizetype e = found < 0 ? query.size() : found + 1;
    QString text = query.left(p) + query.mid(p, e - p).toLower() + query.mid(e);
    if (e >= text.size()) return text;

    QString tail = text.mid(e);
    const auto tables = database ? database->Tables() : nullptr;
    for (int i = 1; tables && i <= tables->Count(); ++i) {
        const auto table = tables->Item(com::Variant(int32_t(i)));
        lowerQualifier(tail, table->Name());
        const auto references = table->References();
        for (int r = 1; references && r <= references->Count(); ++r) {
            const auto reference = references->Item(r);
            lowerQualifier(tail, reference->Name() + reference->ReferencedTableName());
        }
    }
    return text.left(e) + tail;
}

} // namespace kweb
