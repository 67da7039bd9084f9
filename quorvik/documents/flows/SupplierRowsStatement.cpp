/*
 * Builds SQL text over the rows behind a multiple reference and runs it with bound values.
 * linkLayout and plainLayout turn table definitions into names, keptText composes a text from them
 * and keeps it, and firstRow executes it. An empty optional, a null reference or an empty text
 * means the statement route does not apply and the caller has to read another way. The article
 * must have a connection before keptText or firstRow is reached, since both dereference it
 * directly.
 */
#include "quorvik/documents/flows/SupplierRowsStatement.h"
#include "quorvik/documents/flows/ChangeChain.h"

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

namespace quorvik::modGlobal::supplierRows {

namespace {

const QString kDatiFornitori = QStringLiteral("DatiFornitori");
const QString kFornitore = QStringLiteral("Fornitore");
const QString kFornitoreAbituale = QStringLiteral("FornitoreAbituale");

/// The rows and their cross-reference table, when the reference links them
/// plainly: a table of its own, with the library's names.
std::optional<Layout> linkLayout(const clsDefReference &reference, Kestrel_DatabaseType type, const QString &schema)
{
    if (!reference.MultipleElements() || reference.CrossReferenceTableIsVirtual()
        || !reference.CustomCrossRefTableName().isEmpty() || !reference.CustomContainerOIDName().isEmpty()
        || !reference.CustomReferencedOIDName().isEmpty())
        return std::nullopt;
    const auto rows = reference.ReferencedTable();
    const auto links = reference.CrossReferenceTable();
    if (!rows || !links || rows->OIDColumn()->CustomField()) return std::nullopt;
    // The supplier fields stay empty here and are filled by plainLayout alone, so a compose
    // function working on this result may use just the row and link names.
    Layout layout;
    layout.type = type;
    layout.as = ::modGlobal::GetAliasKeyword(type);
    layout.rows = rows->GetSchemaQualifiedName(schema);
    layout.links = links->GetSchemaQualifiedName(schema);
    layout.rowOID = rows->OIDColumnName();
    layout.linkRow = reference.CrossReferencedOID()->Name();
    layout.linkArticle = reference.CrossContainerOID()->Name();
    return layout;
}

// Extends linkLayout with the suppliers' table. Rows without a Fornitore reference, or suppliers
// without a FornitoreAbituale column, give nothing, and statementText then hands back an empty
// text.
std::optional<Layout> plainLayout(const clsDefReference &reference, Kestrel_DatabaseType type, const QString &schema)
{
    auto layout = linkLayout(reference, type, schema);
    if (!layout) return std::nullopt;
    std::shared_ptr<clsDefReference> supplierLink;
    if (!reference.ReferencedTable()->References()->ExistEx(kFornitore, supplierLink) || !supplierLink)
        return std::nullopt;
    const auto suppliers = supplierLink->ReferencedTable();
    std::shared_ptr<clsDefColumn> flag;
    if (!suppliers || !suppliers->Columns()->ExistEx(kFornitoreAbituale, false, flag) || !flag) return std::nullopt;
    if (suppliers->OIDColumn()->CustomField()) return std::nullopt;
    layout->suppliers = suppliers->GetSchemaQualifiedName(schema);
    layout->rowSupplier = reference.ReferencedTable()->ReferenceOIDColumnName(kFornitore);
    layout->supplierOID = suppliers->OIDColumnName();
    layout->habitual =
        ::modGlobal::GetBooleanFieldForQuery(layout->name(QStringLiteral("s"), flag->Name()), krxdBoolean, type);
    return layout;
}

struct Statement {
    // Weak, so that keeping a text does not keep its table alive; the owner comparison in keptText
    // still works once the table is gone.
    std::weak_ptr<clsTable> rows;
    Kestrel_DatabaseType type = krxtUnknown;
    QString schema;
    int form = 0;
    QString sql; ///< empty: the tables are not laid out for it
};

} // namespace

QString Layout::name(const QString &alias, const QString &column) const
{
    QString open, close;
    ::modGlobal::GetNameDelimiters(type, open, close);
    return alias + QLatin1Char('.') + ::modGlobal::DelimitName(column, open, close);
}

namespace {

/// A stored row on a plain connection: a statement reads what the library would.
bool storedOnPlainConnection(clsDataSource &article)
{
    const auto cn = article.Connection();
    return cn && !cn->IsCustom() && !article.RowInvalid() && !article.RowAdding();
}

} // namespace

std::shared_ptr<clsDefReference> readableReference(clsDataSource &article)
{
    if (!storedOnPlainConnection(article)) return nullptr;
    return article.ColReference(com::Variant(kDatiFornitori));
}

namespace {

/// The text of `form` for the reference's rows table on the article's
/// engine and schema, composed the first time from the layout `layoutOf`
/// gives; empty when it gives none.
const QString &keptText(clsDataSource &article, const clsDefReference &reference, int form,
                        const std::function<std::optional<Layout>(Kestrel_DatabaseType, const QString &)> &layoutOf,
                        const std::function<QString(const Layout &)> &compose)
{
    // One list per thread, so no locking is needed. The returned reference points into this
    // vector: a later call that adds an entry can erase or move it, so the text must be used or
    // copied before then.
    thread_local std::vector<Statement> known;
    const auto rows = reference.ReferencedTable();
    const Kestrel_DatabaseType type = article.Connection()->ProviderType();
    const QString schema = article.UserSchema();
    for (const Statement &s : known) {
        // By owner, not by address: a table made where a dropped one was is another table.
        if (!s.rows.owner_before(rows) && !rows.owner_before(s.rows) && s.type == type && s.schema == schema
            && s.form == form)
            return s.sql;
    }
    // With eight entries kept, the oldest, at the front, goes first, so the list never grows past
    // eight.
    if (known.size() >= 8) known.erase(known.begin());
    const auto layout = layoutOf(type, schema);
    // A missing layout is kept too, as an empty text, so the definitions are not walked again
    // while the entry lasts.
    known.push_back(Statement{rows, type, schema, form, layout ? compose(*layout) : QString()});
    return known.back().sql;
}

} // namespace

// The form number alone tells apart the texts of one table, engine and schema. The compose
// function is not compared, so a number reused with another function would return the text
// composed first.
const QString &statementText(clsDataSource &article, const clsDefReference &reference, int form,
                             const std::function<QString(const Layout &)> &compose)
{
    return keptText(
        article, reference, form,
        [&](Kestrel_DatabaseType type, const QString &schema) { return plainLayout(reference, type, schema); },
        compose);
}

std::optional<bool> linksAtAll(clsDataSource &ds, const clsDefReference &reference)
{
    const auto cn = ds.Connection();
    if (!cn || cn->IsCustom() || !linkLayout(reference, cn->ProviderType(), ds.UserSchema())) return std::nullopt;
    const auto links = reference.CrossReferenceTable();
    const QString key = QStringLiteral("links|%1|%2").arg(quintptr(cn.get())).arg(links->Name());
    const auto any = ChangeChain::lastingRead(*cn, *links, key, [&]() -> std::optional<double> {
        // One row is enough to tell. The answer travels as 1 or 0 because lastingRead keeps
        // doubles, and it becomes a bool again below.
        const auto first = links->GetDataSource(cn, DataSourceQuery{.maxRows = 1, .readOnly = true});
        return first->DataEmpty() ? 0.0 : 1.0;
    });
    if (!any) return std::nullopt;
    return *any != 0;
}

std::optional<bool> anyLinked(clsDataSource &article, const clsDefReference &reference)
{
    if (!storedOnPlainConnection(article)) return std::nullopt;
    // An answer of nothing does not equal false, so only a link table known to be empty ends here;
    // true and nothing both go on to the article's own statement.
    if (linksAtAll(article, reference) == false) return false;
    // Apart from the supplier rows' forms: any reference's rows table may come here.
    constexpr int kLinkedForm = 100;
    const QString &sql = keptText(
        article, reference, kLinkedForm,
        [&](Kestrel_DatabaseType type, const QString &schema) { return linkLayout(reference, type, schema); },
        [](const Layout &l) {
            return QStringLiteral("SELECT ") + l.name(QStringLiteral("x"), l.linkRow) + QStringLiteral(" FROM ")
                + l.links + l.as + QStringLiteral("x WHERE ") + l.name(QStringLiteral("x"), l.linkArticle)
                + QStringLiteral("=?");
        });
    if (sql.isEmpty()) return std::nullopt;
    // Only the presence of a row counts: a matching link gives a vector of one value, hence true,
    // even if that value is null; no link gives an empty vector, hence false.
    return !firstRow(article, reference, sql, {article.RowOID()}, 1).empty();
}

std::vector<com::Variant> firstRow(clsDataSource &article, const clsDefReference &reference, const QString &sql,
                                   const std::vector<com::Variant> &values, int fields)
{
    const auto cmd = ado::Command::create();
    cmd->setActiveConnection(com::Variant(article.Connection()->ADOConnectionEx(*reference.ReferencedTable())));
    cmd->setCommandText(sql);
    // Parameters meet the question marks by position, so the values must come in the order the
    // text uses them.
    for (const com::Variant &value : values)
        cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, value));
    const auto rs = cmd->Execute();
    std::vector<com::Variant> read;
    // The text must select at least as many columns as are asked for: with 2 fields, items 0 and 1
    // are read.
    if (rs && !rs->EOF_())
        for (int i = 0; i < fields; ++i) read.push_back(rs->Fields()->Item(com::Variant(i))->Value());
    if (rs) rs->Close();
    return read;
}

} // namespace quorvik::modGlobal::supplierRows
