// The table list and the tree's levels: which tables are listed and how they
// read, the nodes of one level (columns and references, then containers and
// children, of the target table and of each ancestor), and the tree's clicks.

#include "vy_db_data_tree/db_tree/dbTree_p.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/data/FlexGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

#include <functional>

namespace vy {

namespace {

// Fills the combo box with the database's tables and the tree with one level of nodes at a time,
// and answers clicks on the tree. A node's key is the dotted data path that leads to it, such as
// "Vendite.Cliente", whatever wording infoType picks for its text. A click hands that key to
// SelectDataPath, which walks it and calls PopulateNode for a level not built yet. PopulateNode
// prefixes the new keys with dataPath, so that member must already hold the path of the level
// being filled.
const QString kContainer = QStringLiteral("<Container>");
const QString kChild = QStringLiteral("<Child>");

/// "(Clienti)." before a member an ancestor gives.
QString inheritedPrefix(const clsTable &table) { return QLatin1Char('(') + table.ObjectName() + QStringLiteral(")."); }

} // namespace

// With itDescription the test shop's Vendite reads "Vendite al banco"; itInternalName falls to the
// default and reads "Vendite".
QString VyDBTree::Impl::tableListText(const clsTable &table) const
{
    switch (infoType) {
    case itDescription: return table.Description();
    case itPresentatioName: return table.PresentationName(false);
    default: return table.ObjectName();
    }
}

void VyDBTree::Impl::FillTableList()
{
    grdProperties->setRows(1);
    txtDataPath->setText(QString());
    RefreshMenuChecks();
    if (!database) {
        cmdViewMode->setEnabled(false);
        cboTable->setEnabled(false);
        tvColumns->setEnabled(false);
        return;
    }
    cmdViewMode->setEnabled(true);
    cboTable->setEnabled(true);
    tvColumns->setEnabled(true);

    // A refill keeps the choice by position in the table collection.
    const int selected = cboTable->ListIndex();
    // Position 0 stands for no choice: the passes below count from 1, so it matches no table. It
    // has to be read before Clear empties the list.
    const int16_t remembered = selected >= 0 ? int16_t(cboTable->ItemData(selected)) : int16_t(0);
    cboTable->Clear();
    tvColumns->setVisible(false);
    // SelectDataPath takes an empty node collection as the sign that the first level is still to
    // be built.
    tvColumns->Nodes().Clear();

    // Business tables first, then (when shown) the library's system tables,
    // each in the order of the collection.
    const auto pass = [&](bool systemTables) {
        const int count = database->Tables()->Count();
        for (int i = 1; i <= count; ++i) {
            const std::shared_ptr<clsTable> table = tableAt(i);
            // Skipped tables still count in i, so the stored position can differ from the list
            // index: with the second of three business tables left out, the third gets list index
            // 1 and item data 3.
            if (table->SystemTable() != systemTables || !q->TableIncluded(table->ObjectName())) continue;
            cboTable->AddItem(tableListText(*table));
            // Stored before the entry can be chosen below, so that whatever the choice sets off
            // can already read the position.
            cboTable->setItemData(cboTable->ListCount() - 1, i);
            // Choosing the entry builds its tree here and now.
            if (i == remembered) cboTable->setListIndex(cboTable->ListCount() - 1);
        }
    };
    pass(false);
    if (!hideSystemInfo) pass(true);

    tvColumns->setVisible(true);
    // SelectDataPath clears the very member passed to it here; this works because it splits the
    // path into elements first.
    if (!dataPath.isEmpty()) SelectDataPath(dataPath);
    layOut();
    FillPropertyGrid();
}

// Builds one level under node, or the top level when node is null; target must not be null. Each
// walk covers the whole chain before the next one starts, so kind comes before table: for Clienti
// its own fields, then those of Soggetti, then the containers and children of both, and system
// fields last.
void VyDBTree::Impl::PopulateNode(const ui::NodePtr &node, const std::shared_ptr<clsTable> &target)
{
    const QString prefix = dataPath;
    // Walks the target table and its ancestors, as far as the user may see
    // them when system information is hidden.
    const auto walk = [&](const std::function<void(const std::shared_ptr<clsTable> &, bool)> &add) {
        std::shared_ptr<clsTable> t = target;
        bool inherited = false;
        for (;;) {
            // Added before any test, so the target itself is listed whatever the user's rights.
            // With system information hidden, an ancestor the user may not view ends the walk, and
            // those above it are not reached.
            add(t, inherited);
            if (!t->HaveParent()) return;
            t = t->ParentTable();
            if (!t || (hideSystemInfo && !t->CanUserView())) return;
            inherited = true;
        }
    };
    walk([&](const auto &t, bool inherited) { AddFieldNodes(t, node, false, inherited, prefix); });
    walk([&](const auto &t, bool inherited) { AddContainerAndChildNodes(t, node, inherited, prefix); });
    if (!hideSystemInfo) walk([&](const auto &t, bool inherited) { AddFieldNodes(t, node, true, inherited, prefix); });
    // The top level has no node to open. Once open, a node is collapsed by the next click on it.
    if (node) node->setExpanded(true);
}

// Adds the columns, then the references, whose system flag equals systemMembers, so the calls with
// false and true split a table's fields without overlap. A ComError from adding a node is not
// caught here and goes up to the caller.
void VyDBTree::Impl::AddFieldNodes(const std::shared_ptr<clsTable> &table, const ui::NodePtr &node, bool systemMembers,
                                   bool inherited, const QString &keyPrefix)
{
    // Only the text names the ancestor. The key keeps the plain path, because SelectDataPath
    // splits it at the dots and searches the table chain itself: by internal name, Codice of
    // Soggetti under Clienti reads "(Soggetti).Codice" but has the key "Clienti.Codice".
    const QString prefix = inherited ? inheritedPrefix(*table) : QString();
    const auto add = [&](const QString &key, const QString &text, const char *image) {
        if (node) tvColumns->Nodes().Add(node, ui::tvwChild, key, prefix + text, com::Variant(QLatin1String(image)));
        else tvColumns->Nodes().Add(nullptr, ui::tvwLast, key, prefix + text, com::Variant(QLatin1String(image)));
    };
    const bool presentation = infoType == itDescription || infoType == itPresentatioName;

    const std::shared_ptr<clsDefColumns> columns = table->Columns();
    const int columnCount = columns->Count();
    // The test below compares pointers, so it matches the same column object and not merely one of
    // equal name.
    const std::shared_ptr<clsDefColumn> oid = inherited ? table->OIDColumn() : nullptr;
    const std::shared_ptr<clsDefColumn> signature = inherited ? table->SignatureColumn() : nullptr;
    for (int i = 1; i <= columnCount; ++i) {
        const std::shared_ptr<clsDefColumn> c = columns->Item(i);
        if (hideSystemInfo && !c->CanUserView()) continue;
        if (c->SystemField() != systemMembers) continue;
        // An ancestor's key and signature are the target table's own.
        if (inherited && (c == oid || c == signature)) continue;
        add(keyPrefix + QLatin1Char('.') + c->Name(false), presentation ? c->PresentationName(false) : c->Name(false),
            c->IndexedField(true) ? "FieldKey" : "Field");
    }

    const std::shared_ptr<clsDefReferences> references = table->References();
    const int referenceCount = references->Count();
    for (int i = 1; i <= referenceCount; ++i) {
        const std::shared_ptr<clsDefReference> r = references->Item(i);
        if (hideSystemInfo && !r->CanUserView()) continue;
        if (r->SystemReference() != systemMembers) continue;
        add(keyPrefix + QLatin1Char('.') + r->Name(), presentation ? r->PresentationName(false) : r->Name(),
            "Reference");
    }
}

// Runs in a single pass, unlike AddFieldNodes, and leaves system references out even when system
// information is shown. Children are tested for viewing rights only.
void VyDBTree::Impl::AddContainerAndChildNodes(const std::shared_ptr<clsTable> &table, const ui::NodePtr &node,
                                               bool inherited, const QString &keyPrefix)
{
    const QString prefix = inherited ? inheritedPrefix(*table) : QString();
    const com::Variant image(QStringLiteral("Reference"));
    // A container or child whose key the tree holds already is left out.
    const auto add = [&](const QString &key, const QString &text) {
        // The walk starts at the target table, so of two equal keys the nearer table's node stays
        // and the ancestor's is dropped; the loop then goes on with the next entry.
        try {
            if (node) tvColumns->Nodes().Add(node, ui::tvwChild, key, prefix + text, image);
            else tvColumns->Nodes().Add(nullptr, ui::tvwLast, key, prefix + text, image);
        } catch (const com::ComError &) {
        }
    };

    const int containerCount = table->ContainerCount();
    for (int i = 1; i <= containerCount; ++i) {
        // A number asks by position, from 1; SelectDataPath calls the same method with a name.
        const std::shared_ptr<clsDefReference> r = table->ContainerReferenced(com::Variant(int32_t(i)), false);
        if (!r) continue;
        if (hideSystemInfo && !r->CanUserView()) continue;
        if (r->SystemReference()) continue;
        QString text;
        if (infoType == itInternalName) {
            text = r->CompleteObjectName();
        } else {
            const std::shared_ptr<clsTable> container = r->ContainerTable();
            // A container presented as "Vendite e ricevute" through a reference presented as
            // "Cliente" reads "Vendite e ricevute DA Cliente <Container>". With no container table
            // the part before " DA " is empty.
            text = (container ? container->PresentationName(false) : QString()) + QStringLiteral(" DA ")
                   + r->PresentationName(false);
        }
        // SelectDataPath consumes two path elements for a container, so the key must read like
        // "Clienti.Vendite.Cliente" to be found.
        add(keyPrefix + QLatin1Char('.') + r->CompleteObjectName(), text + QLatin1Char(' ') + kContainer);
    }

    const int childCount = table->ChildCount();
    for (int i = 1; i <= childCount; ++i) {
        const std::shared_ptr<clsTable> child = table->Child(com::Variant(int32_t(i)));
        if (hideSystemInfo && !child->CanUserView()) continue;
        QString text;
        switch (infoType) {
        case itDescription: text = child->Description(); break;
        case itPresentatioName: text = child->PresentationName(false); break;
        default: text = child->ObjectName(); break;
        }
        // The key takes the object name whatever the mode, since SelectDataPath passes that
        // element to HaveChild and Child.
        add(keyPrefix + QLatin1Char('.') + child->ObjectName(), text + QLatin1Char(' ') + kChild);
    }
}

// OnClick goes out first, while the members still describe the path resolved before. A ComError
// after that is shown as a message, and the steps left in the block, OnSelectField among them, are
// skipped.
void VyDBTree::Impl::tvColumns_NodeClick(const ui::NodePtr &node)
{
    if (!tvColumns->SelectedItem()) return;
    emit q->OnClick(node->Key());
    try {
        // A click on an open node only closes it.
        if (node->Expanded()) node->setExpanded(false);
        else SelectDataPath(node->Key());
        // Also reached after a collapse: the path is not resolved again then, so the grid and the
        // signal report what was resolved last.
        FillPropertyGrid();
        emit q->OnSelectField(rootTable, fieldTable, reference, column);
    } catch (const com::ComError &e) {
        ui::prompts().msgBox(e.description(), ui::vbOKOnly, {});
    }
}

void VyDBTree::Impl::tvColumns_DblClick()
{
    if (const ui::NodePtr node = tvColumns->SelectedItem()) emit q->OnDblClick(node->Key());
}

} // namespace vy
