/*
 * Turns the constant design rows of a table into calls on the library's definition objects. The
 * identity, columns, references and indexes have their own declare overloads, and the span forms
 * walk their rows in array order. Texts pass through one per-thread cache, so the design structs
 * must hold pointers that stay valid and unchanged, as literals do.
 */
#include "quorvik/tables/common/TableDesign.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include <QHash>
#include <QString>

namespace quorvik::tables {

namespace {

// The rows' texts are literals, so a text is converted once per thread and
// shared afterwards: every start declares the same few thousand of them.
QString text(const char *utf8)
{
    // An absent text becomes a null QString, so optional members can be passed on without a test
    // at the call.
    if (!utf8) return {};
    // The key is the pointer, not the characters: a reused buffer at the same address would get
    // back the text first converted there.
    thread_local QHash<const char *, QString> converted;
    auto found = converted.constFind(utf8);
    if (found == converted.constEnd()) found = converted.insert(utf8, QString::fromUtf8(utf8));
    return *found;
}

} // namespace

void declare(clsDefTableIdentity &identity, const IdentityDesign &design)
{
    identity.setVersion(design.Version);
    // Unset members make no call, so whatever the identity object already holds stays in place.
    if (design.Description) identity.setTableDescription(text(design.Description));
    if (design.TableName) identity.setTableName(text(design.TableName));
    if (design.ParentTable) identity.setParentTableName(text(design.ParentTable));
    if (design.Edit != krulUserMissingParam) identity.setUALevelForEdit(design.Edit);
    if (design.Add != krulUserMissingParam) identity.setUALevelForAdd(design.Add);
    if (design.Delete != krulUserMissingParam) identity.setUALevelForDelete(design.Delete);
    if (design.TemporaryData) identity.setTemporaryData(true);
    // The two flags are written in one direction only: TemporaryData can only be switched on here,
    // and the indirect notification only switched off.
    if (!design.IndirectChanges) identity.setMantainIndirectChangesNotification(false);
}

void declare(clsDefColumns &columns, const ColumnDesign &row)
{
    const ColumnProps &p = row.Props;
    const auto column = columns.Add(text(row.Name), row.Type, row.Size, text(p.Definition), text(p.Format), p.Edit, p.View,
                                    p.Add, p.Required, text(p.Info), text(p.Choices), text(p.Group));
    // ItalianInfo is used only together with ItalianName; given alone, it is ignored.
    if (p.ItalianName) column->AddLanguage(ollItalian, text(p.ItalianName), text(p.ItalianInfo));
}

void declare(clsDefColumns &columns, std::span<const ColumnDesign> rows)
{
    for (const ColumnDesign &row : rows) declare(columns, row);
}

void declare(clsDefReferences &references, const ReferenceDesign &row)
{
    const ReferenceProps &p = row.Props;
    // MinRequired goes through as it stands, so -1 reaches the library and is not resolved here.
    references.Add(text(row.Name), text(row.Table), p.Multiple, p.Owner, text(p.CodeColumn),
                   text(p.DescriptionColumns), p.Edit, p.View, p.AddDelete, text(p.Info), p.IndirectChanges,
                   p.MinRequired, text(p.Group));
}

void declare(clsDefReferences &references, std::span<const ReferenceDesign> rows)
{
    for (const ReferenceDesign &row : rows) declare(references, row);
}

void declare(clsDefIndexes &indexes, std::span<const IndexDesign> rows)
{
    for (const IndexDesign &row : rows) indexes.Add(text(row.Entries), row.Unique, text(row.Name));
}

} // namespace quorvik::tables
