// A condition on a reference's column brought into a data source's query
// (the files' main label "Principale", that is Principale.Descrizione), for
// the database of each engine: the column named, never renamed, compared
// whole for equality, and run against the archive it selects the file of
// that label only.

#include "datasource_references_fixture.h"

#include "connection/clsConnection.h"
#include "definitions/clsDefColumn.h"
#include "definitions/modGlobal_criteria.h"

namespace {

using com::Variant;

// Adds nothing to the fixture; it gives these tests a suite name of their own, to which the
// engines are bound at the end.
class ReferenceCriteria : public kotest::ReferencesArchive {};

TEST_P(ReferenceCriteria, AReferencesQueryColumnIsComparedWholeUnderItsOwnName)
{
    const auto ds = source(pratiche, QStringLiteral("1=1"));
    const auto column = ds->ColField(Variant(QStringLiteral("Principale")));
    // Both pointers are needed below: the column is dereferenced in each condition, so the test
    // stops here if either is missing.
    ASSERT_TRUE(column && column->QueryField());
    const auto dbType = cn->ProviderType();
    // Returns the condition itself and hands back through from and where whatever else the query
    // needs to reach the reference's column.
    const auto condition = [&](const QString &label, Kestrel_MatchCriteria kind, QString &from, QString &where) {
        return modGlobal::GetColumnQueryString(*column, Variant(label), kind, Variant::missing(), QStringLiteral("%"),
                                               true, false, dbType, ds->UserSchema(), {}, from, where,
                                               Variant::missing(), false);
    };
    // Builds the query as a data source would, placing from after the main table and adding where
    // only if it isn't empty, since a trailing AND would be a syntax error. Inside, condition is
    // the text passed in, not the lambda above.
    const auto codes = [&](const QString &from, const QString &condition, const QString &where) {
        QStringList out;
        const QString sql = QStringLiteral("SELECT Pratiche.Codice FROM Pratiche ") + from + QStringLiteral(" WHERE ")
                            + condition + (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where);
        auto rs = cn->ExecuteQueryDirect(sql);
        // Without a recordset the loop is skipped and the list stays empty.
        while (rs && !rs->EOF_()) {
            out << rs->Fields()->Item(Variant(0))->Value().toString();
            rs->MoveNext();
        }
        return out;
    };

    QString from, where;
    const QString equal = condition(QStringLiteral("Rossa"), omcMatchEqual, from, where);
    // An alias is valid in a select list but not in a WHERE condition.
    EXPECT_FALSE(equal.contains(QLatin1String(" AS "), Qt::CaseInsensitive)) << equal.toStdString();
    EXPECT_TRUE(equal.endsWith(QLatin1String("='Rossa'"))) << equal.toStdString();
    EXPECT_EQ(codes(from, equal, where), QStringList{QStringLiteral("P1")});
    // Emptied before each new condition, so that nothing from the previous one can end up in the
    // next query.
    from.clear();
    where.clear();
    // The lambda takes its arguments by reference, so it sees from and where as the inner call has
    // filled them, whatever the order of evaluation.
    EXPECT_TRUE(codes(from, condition(QStringLiteral("Ross"), omcMatchEqual, from, where), where).isEmpty())
        << "a beginning is not equal";

    from.clear();
    where.clear();
    // The same Ross that equality rejects must find P1 as a beginning.
    const QString initial = condition(QStringLiteral("Ross"), omcStrMatchInitial, from, where);
    EXPECT_FALSE(initial.contains(QLatin1String(" AS "), Qt::CaseInsensitive)) << initial.toStdString();
    EXPECT_EQ(codes(from, initial, where), QStringList{QStringLiteral("P1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceCriteria, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

} // namespace
