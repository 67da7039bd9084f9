/*
 * Sums an article's supplier rows in a single query, split by whether the supplier is habitual.
 * supplierFigures first tries a prepared SQL text with bound values and, when that road is not
 * available, composes the query through the article's own reference. Both roads build their fields
 * with figureFields and turn the answer into a SupplierFigures with figuresOf, so they differ only
 * in SQL dialect and in how the values are read.
 */
#include "quorvik/tables/articles/SupplierFigures.h"

#include "quorvik/documents/flows/SupplierRowsStatement.h"

#include "datasource/clsDataSource.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvik::articles {

namespace {

namespace supplierRows = modGlobal::supplierRows;

const QString kDatiFornitori = QStringLiteral("DatiFornitori");

// The figures in the order both roads read them.
constexpr const char *kAliases[] = {"H", "HS", "HA", "OA", "OQ", "N", "W", "WH"};

// Positions here follow kAliases and the field list in figureFields; the three must change
// together. A SUM that met no row comes back Null and is read as 0.
SupplierFigures figuresOf(const std::vector<com::Variant> &values)
{
    const auto number = [&](size_t i) {
        const com::Variant &v = values[i];
        return v.isNullish() ? 0.0 : v.toDouble();
    };
    SupplierFigures figures;
    figures.habitual = number(0);
    figures.habitualAtSite = number(1);
    figures.habitualArriving = number(2);
    figures.othersArriving = number(3);
    figures.others = number(4);
    figures.anyOther = number(5) > 0;
    // The count at 6 tells whether the written row was found, the value at 7 whether its supplier
    // is habitual. Without the count, a row not found would pass for one whose supplier is not
    // habitual.
    if (number(6) > 0) figures.writtenHabitual = number(7) != 0;
    return figures;
}

// The figures' fields, each named by its alias, in one list for both roads:
// `when` writes a value taken only where a condition holds (nothing
// elsewhere), `truth` a condition as 1 or 0, each in the road's own SQL.
struct FigureForms {
    // The value must be Null where the condition fails, since SUM, COUNT and MAX skip Null; a 0
    // instead would still be counted by COUNT.
    std::function<QString(const QString &condition, const QString &value)> when;
    std::function<QString(const QString &condition)> truth;
    std::function<QString(const char *column)> column;
    QString aliasKeyword;
};

QString figureFields(const FigureForms &f, const QString &habitual, const QString &other, const QString &kept,
                     const QString &writtenCounted, const QString &writtenFlagged)
{
    const auto sum = [&](const QString &side, const char *column) {
        return QStringLiteral("SUM(") + f.when(side + kept, f.column(column)) + QLatin1Char(')');
    };
    // The five sums carry `kept`, the COUNT of other suppliers does not. Take a habitual row of 10
    // and another supplier's row of 4 that is leaving: habitual is 10, others is 0, yet anyOther
    // is true.
    const QStringList fields{sum(habitual, "Quantità"),
                             sum(habitual, "QuantitàSede"),
                             sum(habitual, "QuantitàArrivi"),
                             sum(other, "QuantitàArrivi"),
                             sum(other, "Quantità"),
                             QStringLiteral("COUNT(") + f.when(other, QStringLiteral("1")) + QLatin1Char(')'),
                             QStringLiteral("COUNT(") + f.when(writtenCounted, QStringLiteral("1")) + QLatin1Char(')'),
                             QStringLiteral("MAX(") + f.when(writtenFlagged, f.truth(habitual)) + QLatin1Char(')')};
    QStringList aliased;
    for (qsizetype i = 0; i < fields.size(); ++i)
        aliased << fields[i] + f.aliasKeyword + QString::fromLatin1(kAliases[i]);
    return aliased.join(QLatin1Char(','));
}

// ---- the statement: composed once per table, engine and schema, run with
// the article, the written row and the leaving row bound

QString composeStatement(const supplierRows::Layout &l, bool leaving)
{
    const QString rowOID = l.name(QStringLiteral("r"), l.rowOID);
    const QString other = QLatin1Char('(') + l.habitual + QStringLiteral(")=0");
    // This adds one marker to each of the five sums. A statement has eight markers with a leaving
    // row and three without, and byStatement must bind exactly as many.
    const QString kept = leaving ? QStringLiteral(" AND ") + rowOID + QStringLiteral("<>?") : QString();
    const FigureForms forms{
        [](const QString &condition, const QString &value) {
            // Both texts go into one call of arg, which replaces them in a single pass, so a
            // percent sign inside the condition is not taken for a place marker.
            return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condition, value);
        },
        [](const QString &condition) { return QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(condition); },
        [&](const char *column) { return l.name(QStringLiteral("r"), QString::fromUtf8(column)); }, l.as};
    const QString written = rowOID + QStringLiteral("=?");
    // The inner joins drop rows whose supplier is not found, so such a row counts neither as
    // habitual nor as other.
    return QStringLiteral("SELECT ") + figureFields(forms, l.habitual, other, kept, written, written)
        + QStringLiteral(" FROM ") + l.rows + l.as + QStringLiteral("r INNER JOIN ") + l.links + l.as
        + QStringLiteral("x ON ") + l.name(QStringLiteral("x"), l.linkRow) + QLatin1Char('=') + rowOID
        + QStringLiteral(" INNER JOIN ") + l.suppliers + l.as + QStringLiteral("s ON ")
        + l.name(QStringLiteral("r"), l.rowSupplier) + QLatin1Char('=') + l.name(QStringLiteral("s"), l.supplierOID)
        + QStringLiteral(" WHERE ") + l.name(QStringLiteral("x"), l.linkArticle) + QStringLiteral("=?");
}

std::optional<SupplierFigures> byStatement(clsDataSource &article, const com::Variant &written,
                                           const com::Variant &leaving)
{
    const auto reference = supplierRows::readableReference(article);
    if (!reference) return std::nullopt;
    const bool withLeaving = !leaving.isNullish();
    const QString &sql =
        supplierRows::statementText(article, *reference, withLeaving ? 1 : 0, [&](const supplierRows::Layout &l) {
            return composeStatement(l, withLeaving);
        });
    if (sql.isEmpty()) return std::nullopt;
    std::vector<com::Variant> values;
    // Markers in the text's order: the leaving row in each of the five sums, the written row twice, the article.
    if (withLeaving) values.insert(values.end(), 5, leaving);
    // With no written row, Null is bound: comparing an OID with Null matches nothing, the count is
    // 0 and writtenHabitual stays unset.
    const com::Variant row = written.isNullish() ? com::Variant::null() : written;
    values.insert(values.end(), {row, row, article.RowOID()});
    std::vector<com::Variant> read =
        supplierRows::firstRow(article, *reference, sql, values, int(std::size(kAliases)));
    // An answer without a row becomes eight empty values, so the figures are zeros and the general
    // road is not tried.
    if (read.empty()) read.resize(std::size(kAliases));
    return figuresOf(read);
}

// ---- the general road: the reference's own selection, composed each time

SupplierFigures byComposedQuery(clsDataSource &article, const com::Variant &written, const com::Variant &leaving)
{
    const auto rows = article.GetReference(kDatiFornitori);
    const QString habitual = QStringLiteral("Fornitore.FornitoreAbituale");
    const QString other = QStringLiteral("NOT Fornitore.FornitoreAbituale");
    const QString kept =
        leaving.isNullish() ? QString() : QStringLiteral(" AND ") + rows->RowOIDQueryString(true, leaving, omcMatchNotEqual);
    const FigureForms forms{
        [](const QString &condition, const QString &value) {
            return QStringLiteral("IIF(%1,%2,NULL)").arg(condition, value);
        },
        [](const QString &condition) { return QStringLiteral("IIF(%1,1,0)").arg(condition); },
        [](const char *column) { return QString::fromUtf8(column); }, QStringLiteral(" AS ")};
    // When nothing was written, the count gets the condition 1=0 and finds no row, so figuresOf
    // ignores the flag and the OID 0 only keeps its expression complete.
    const QString row = rows->RowOIDQueryString(true, written.isNullish() ? com::Variant(0) : written);
    rows->setSelFields(
        figureFields(forms, habitual, other, kept, written.isNullish() ? QStringLiteral("1=0") : row, row));
    std::vector<com::Variant> read(std::size(kAliases));
    if (rows->RowFirst())
        for (size_t i = 0; i < read.size(); ++i) read[i] = rows->ColValue(QString::fromLatin1(kAliases[i]));
    return figuresOf(read);
}

} // namespace

SupplierFigures supplierFigures(clsDataSource &article, const com::Variant &written, const com::Variant &leaving)
{
    // An empty optional means the prepared road could not be taken, not that the article has no
    // rows; those give zeros.
    if (const auto figures = byStatement(article, written, leaving)) return *figures;
    return byComposedQuery(article, written, leaving);
}

} // namespace quorvik::articles
