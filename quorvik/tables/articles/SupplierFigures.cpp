#include "quorvik/tables/articles/SupplierFigures.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvik::articles {

namespace {

const QString kDatiFornitori = QStringLiteral("DatiFornitori");
const QString kFornitore = QStringLiteral("Fornitore");
const QString kFornitoreAbituale = QStringLiteral("FornitoreAbituale");

// The figures in the order both roads read them.
constexpr const char *kAliases[] = {"H", "HS", "HA", "OA", "OQ", "N", "W", "WH"};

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
    if (number(6) > 0) figures.writtenHabitual = number(7) != 0;
    return figures;
}

// The figures' fields, each named by its alias, in one list for both roads:
// `when` writes a value taken only where a condition holds (nothing
// elsewhere), `truth` a condition as 1 or 0, each in the road's own SQL.
struct FigureForms {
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

struct Statement {
    std::weak_ptr<clsTable> rows;
    Kestrel_DatabaseType type = krxtUnknown;
    QString schema;
    bool leaving = false;
    QString sql; ///< empty: the tables are not laid out for it
};

QString composeStatement(const clsDefReference &reference, Kestrel_DatabaseType type, const QString &schema,
                         bool leaving)
{
    // Only the plain layout: a cross-reference table of its own, the supplier's flag a column of its table.
    if (!reference.MultipleElements() || reference.CrossReferenceTableIsVirtual()
        || !reference.CustomCrossRefTableName().isEmpty() || !reference.CustomContainerOIDName().isEmpty()
        || !reference.CustomReferencedOIDName().isEmpty())
        return {};
    const auto rows = reference.ReferencedTable();
    const auto links = reference.CrossReferenceTable();
    std::shared_ptr<clsDefReference> supplierLink;
    if (!rows || !links || !rows->References()->ExistEx(kFornitore, supplierLink) || !supplierLink) return {};
    const auto suppliers = supplierLink->ReferencedTable();
    std::shared_ptr<clsDefColumn> flag;
    if (!suppliers || !suppliers->Columns()->ExistEx(kFornitoreAbituale, false, flag) || !flag) return {};
    if (rows->OIDColumn()->CustomField() || suppliers->OIDColumn()->CustomField()) return {};

    QString open, close;
    modGlobal::GetNameDelimiters(type, open, close);
    const auto name = [&](const QString &alias, const QString &column) {
        return alias + QLatin1Char('.') + modGlobal::DelimitName(column, open, close);
    };
    const QString as = modGlobal::GetAliasKeyword(type);
    const QString rowOID = name(QStringLiteral("r"), rows->OIDColumnName());
    const QString habitual =
        modGlobal::GetBooleanFieldForQuery(name(QStringLiteral("s"), flag->Name()), krxdBoolean, type);
    const QString other = QLatin1Char('(') + habitual + QStringLiteral(")=0");
    const QString kept = leaving ? QStringLiteral(" AND ") + rowOID + QStringLiteral("<>?") : QString();
    const FigureForms forms{
        [](const QString &condition, const QString &value) {
            return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condition, value);
        },
        [](const QString &condition) { return QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(condition); },
        [&](const char *column) { return name(QStringLiteral("r"), QString::fromUtf8(column)); }, as};
    const QString written = rowOID + QStringLiteral("=?");
    return QStringLiteral("SELECT ") + figureFields(forms, habitual, other, kept, written, written) + QStringLiteral(" FROM ")
        + rows->GetSchemaQualifiedName(schema) + as + QStringLiteral("r INNER JOIN ") + links->GetSchemaQualifiedName(schema)
        + as + QStringLiteral("x ON ") + name(QStringLiteral("x"), reference.CrossReferencedOID()->Name()) + QLatin1Char('=')
        + rowOID + QStringLiteral(" INNER JOIN ") + suppliers->GetSchemaQualifiedName(schema) + as + QStringLiteral("s ON ")
        + name(QStringLiteral("r"), rows->ReferenceOIDColumnName(kFornitore)) + QLatin1Char('=')
        + name(QStringLiteral("s"), suppliers->OIDColumnName()) + QStringLiteral(" WHERE ")
        + name(QStringLiteral("x"), reference.CrossContainerOID()->Name()) + QStringLiteral("=?");
}

const QString &statementText(const std::shared_ptr<clsDefReference> &reference, Kestrel_DatabaseType type,
                             const QString &schema, bool leaving)
{
    thread_local std::vector<Statement> known;
    const auto rows = reference->ReferencedTable();
    for (const Statement &s : known) {
        // By owner, not by address: a table made where a dropped one was is another table.
        if (!s.rows.owner_before(rows) && !rows.owner_before(s.rows) && s.type == type && s.schema == schema
            && s.leaving == leaving)
            return s.sql;
    }
    if (known.size() >= 8) known.erase(known.begin());
    known.push_back(Statement{rows, type, schema, leaving, composeStatement(*reference, type, schema, leaving)});
    return known.back().sql;
}

std::optional<SupplierFigures> byStatement(clsDataSource &article, const com::Variant &written,
                                           const com::Variant &leaving)
{
    const auto cn = article.Connection();
    const auto reference = article.ColReference(com::Variant(kDatiFornitori));
    if (!cn || cn->IsCustom() || !reference || article.RowInvalid() || article.RowAdding()) return std::nullopt;
    const bool withLeaving = !leaving.isNullish();
    const QString &sql = statementText(reference, cn->ProviderType(), article.UserSchema(), withLeaving);
    if (sql.isEmpty()) return std::nullopt;
    std::vector<com::Variant> values;
    // Markers in the text's order: the leaving row in each of the five sums, the written row twice, the article.
    if (withLeaving) values.insert(values.end(), 5, leaving);
    const com::Variant row = written.isNullish() ? com::Variant::null() : written;
    values.insert(values.end(), {row, row, article.RowOID()});
    const auto cmd = ado::Command::create();
    cmd->setActiveConnection(com::Variant(cn->ADOConnectionEx(*reference->ReferencedTable())));
    cmd->setCommandText(sql);
    for (const com::Variant &value : values)
        cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, value));
    const auto rs = cmd->Execute();
    std::vector<com::Variant> read;
    if (rs && !rs->EOF_())
        for (int i = 0; i < int(std::size(kAliases)); ++i) read.push_back(rs->Fields()->Item(com::Variant(i))->Value());
    if (rs) rs->Close();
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
    if (const auto figures = byStatement(article, written, leaving)) return *figures;
    return byComposedQuery(article, written, leaving);
}

} // namespace quorvik::articles
