/*
 * Shows a hierarchy of nodes on a QTreeWidget, each Node being a handle on one QTreeWidgetItem.
 * Nodes holds the nodes by shared pointer in order of addition, the widget owns the items and
 * their hierarchy, and byItem leads from an item back to its node. The two sides have to change
 * together: insert ties a node to its item, and detach unties them before the item is deleted.
 * User input travels from the event handlers of TreeWidget through callbacks to the signals of
 * TreeView.
 */
#include "TreeView.h"

#include "ControlErrors.h"
#include "controls_p.h"
#include "ImageList.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <utility>

namespace ui {

namespace {

const QString kSource = QStringLiteral("TreeView");

// The view that the user works with; it reports user actions only, so that
// selections made by the program raise no event.
class TreeWidget final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    std::function<void(QTreeWidgetItem *)> onNodeClick;
    std::function<void()> onClick;
    std::function<void()> onDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QTreeWidget::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton) return;
        // The release that ends a double click is no click of its own.
        if (std::exchange(m_releaseEndsDoubleClick, false)) return;
        const QPoint pos = e->position().toPoint();
        QTreeWidgetItem *item = itemAt(pos);
        // A click on the expand sign lies outside the caption's rectangle
        // and only opens or closes the branch.
        if (item && item->isSelected() && visualItemRect(item).contains(pos) && onNodeClick) onNodeClick(item);
        // Reported wherever the left button was released, even on empty space, and after
        // NodeClick, so that a Click handler runs once the node's own handlers are done.
        if (onClick) onClick();
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QTreeWidget::mouseDoubleClickEvent(e);
        if (e->button() != Qt::LeftButton) return;
        // Qt sends press, release, double click, release. The first release has already reported a
        // Click, so a double click gives Click, then DblClick.
        m_releaseEndsDoubleClick = true;
        if (onDblClick) onDblClick();
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        // Only a key that moves to another selected item counts: Down from the first node reports
        // the second, Down on the last node reports nothing.
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(e);
        QTreeWidgetItem *after = currentItem();
        if (after && after != before && after->isSelected() && onNodeClick) onNodeClick(after);
    }

private:
    bool m_releaseEndsDoubleClick = false;
};

} // namespace

class TreeView::Impl {
public:
    explicit Impl(TreeView &q) : nodes(q) {}

    TreeWidget *view = nullptr;
    ui::Nodes nodes;
    // Not owned; the QPointer turns null when the list is destroyed.
    QPointer<ui::ImageList> imageList;
    QString separator = QStringLiteral("\\");
    // Holds plain pointers, so an entry has to go before its node is released.
    QHash<QTreeWidgetItem *, Node *> byItem;
};

// ---------------------------------------------------------------- Node

void Node::check() const
{
    // detach and ~TreeView null both pointers, so a node kept by a caller raises here instead of
    // reaching a deleted item. A new accessor must call this first.
    if (!m_tree || !m_item) raiseControlError(ctlErrControlDeleted, kSource);
}

NodePtr Node::nodeOf(QTreeWidgetItem *item) const
{
    // Null is accepted so that callers can pass on the result of child() or parent() untested.
    if (!item) return nullptr;
    Node *n = m_tree->d->byItem.value(item);
    return n ? n->shared_from_this() : nullptr;
}

QString Node::Key() const
{
    check();
    return m_key;
}

void Node::setKey(const QString &key)
{
    check();
    // Returns early so that a node's own key is not tested as if it were new.
    if (key == m_key) return;
    m_tree->Nodes().m_nodes.checkNewKey(key);
    m_key = key;
}

QString Node::Text() const
{
    check();
    return m_item->text(0);
}

void Node::setText(const QString &text)
{
    check();
    m_item->setText(0, text);
}

QString Node::Tag() const
{
    check();
    return m_tag;
}

void Node::setTag(const QString &tag)
{
    check();
    m_tag = tag;
}

com::Variant Node::Image() const
{
    check();
    return m_image;
}

void Node::setImage(const com::Variant &image)
{
    check();
    // imageIcon may raise; it runs before anything is stored, so the old picture and m_image then
    // stay in step.
    m_item->setIcon(0, imageIcon(m_tree->ImageList(), image, kSource));
    m_image = hasImage(image) ? image : com::Variant();
}

int Node::Index() const
{
    check();
    return m_index;
}

bool Node::Expanded() const
{
    check();
    return m_item->isExpanded();
}

void Node::setExpanded(bool expanded)
{
    check();
    m_item->setExpanded(expanded);
}

int Node::Children() const
{
    check();
    return m_item->childCount();
}

NodePtr Node::Child() const
{
    check();
    return nodeOf(m_item->child(0));
}

NodePtr Node::Parent() const
{
    check();
    return nodeOf(m_item->parent());
}

namespace {

// A top-level item has a null parent(); the invisible root stands in for it, so sibling lookups
// work alike at each level.
QTreeWidgetItem *containerOf(QTreeWidgetItem *item)
{
    return item->parent() ? item->parent() : item->treeWidget()->invisibleRootItem();
}

QTreeWidgetItem *sibling(QTreeWidgetItem *item, int offset)
{
    QTreeWidgetItem *c = containerOf(item);
    // child() gives null for an index out of range: for the first item, offset -1 asks for index
    // -1 and Previous() returns null.
    return c->child(c->indexOfChild(item) + offset);
}

} // namespace

NodePtr Node::Next() const
{
    check();
    return nodeOf(sibling(m_item, 1));
}

NodePtr Node::Previous() const
{
    check();
    return nodeOf(sibling(m_item, -1));
}

NodePtr Node::FirstSibling() const
{
    check();
    return nodeOf(containerOf(m_item)->child(0));
}

NodePtr Node::LastSibling() const
{
    check();
    QTreeWidgetItem *c = containerOf(m_item);
    // The container holds at least this node, so the index is never negative.
    return nodeOf(c->child(c->childCount() - 1));
}

NodePtr Node::Root() const
{
    check();
    QTreeWidgetItem *item = m_item;
    while (item->parent()) item = item->parent();
    return nodeOf(item);
}

bool Node::Selected() const
{
    check();
    return m_item->isSelected();
}

void Node::setSelected(bool selected)
{
    check();
    // In single selection mode, making the item current also selects it and deselects the one
    // before.
    if (selected)
        m_tree->d->view->setCurrentItem(m_item);
    else
        m_item->setSelected(false);
}

QString Node::FullPath() const
{
    check();
    QStringList parts;
    // Walks upwards and prepends: from C under B under A the parts become C, then B C, then A B C,
    // joined by default as A\B\C.
    for (QTreeWidgetItem *item = m_item; item; item = item->parent()) parts.prepend(item->text(0));
    return parts.join(m_tree->PathSeparator());
}

void Node::EnsureVisible()
{
    check();
    // Only the ancestors are opened; the node's own branch stays as it was.
    for (QTreeWidgetItem *p = m_item->parent(); p; p = p->parent()) p->setExpanded(true);
    m_tree->d->view->scrollToItem(m_item);
}

// ---------------------------------------------------------------- Nodes

NodePtr Nodes::Add(const NodePtr &relative, int relationship, const QString &key, const QString &text,
                   const com::Variant &image)
{
    if (relative) {
        relative->check();
        // A node of another tree is refused, as its item belongs to a different widget.
        if (relative->m_tree != &m_tree) raiseControlError(ctlErrElementNotFound, kSource);
    }
    return insert(relative, relationship, key, text, image);
}

NodePtr Nodes::Add(std::nullptr_t, int relationship, const QString &key, const QString &text,
                   const com::Variant &image)
{
    // A literal nullptr matches this overload exactly, ahead of the conversions the other two
    // would need.
    return insert(nullptr, relationship, key, text, image);
}

NodePtr Nodes::Add(const com::Variant &relative, int relationship, const QString &key, const QString &text,
                   const com::Variant &image)
{
    NodePtr rel = relative.isNullish() ? nullptr : Item(relative);
    return insert(rel, relationship, key, text, image);
}

NodePtr Nodes::insert(const NodePtr &relative, int relationship, const QString &key, const QString &text,
                      const com::Variant &image)
{
    // Whatever can be refused is tested before the item is created, so a raised error leaves the
    // tree unchanged.
    if (relationship < tvwFirst || relationship > tvwChild) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_nodes.checkNewKey(key);
    const QIcon icon = imageIcon(m_tree.ImageList(), image, kSource);

    QTreeWidget *view = m_tree.d->view;
    QTreeWidgetItem *container = view->invisibleRootItem();
    // The end of the top level is the default; without a relative, only tvwFirst departs from it.
    int position = container->childCount();
    if (relative) {
        QTreeWidgetItem *rel = relative->m_item;
        if (relationship == tvwChild) {
            container = rel;
            position = rel->childCount();
        } else {
            container = containerOf(rel);
            const int at = container->indexOfChild(rel);
            // With the relative at position 2, tvwNext inserts at 3, and tvwPrevious inserts at 2
            // and pushes the relative to 3.
            position = relationship == tvwFirst ? 0
                : relationship == tvwLast       ? container->childCount()
                : relationship == tvwNext       ? at + 1
                                                : at;
        }
    } else if (relationship == tvwFirst) {
        position = 0;
    }

    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setIcon(0, icon);
    container->insertChild(position, item);

    auto node = std::make_shared<Node>();
    node->m_tree = &m_tree;
    node->m_item = item;
    node->m_key = key;
    node->m_image = hasImage(image) ? image : com::Variant();
    // Appended whatever its place in the hierarchy: the fourth node added goes to position 3 and
    // gets Index 4.
    m_nodes.insert(size_t(Count()), node);
    node->m_index = Count();
    m_tree.d->byItem.insert(item, node.get());
    return node;
}

void Nodes::detach(const NodePtr &node)
{
    // The map entry goes first, while m_item still names it.
    m_tree.d->byItem.remove(node->m_item);
    node->m_tree = nullptr;
    node->m_item = nullptr;
    node->m_index = 0;
}

void Nodes::Remove(const com::Variant &indexOrKey) { Remove(Item(indexOrKey)); }

void Nodes::Remove(const NodePtr &node)
{
    if (!node) raiseControlError(ctlErrElementNotFound, kSource);
    node->check();
    if (node->m_tree != &m_tree) raiseControlError(ctlErrElementNotFound, kSource);

    // Kept aside because detach clears node->m_item, and the item is still needed for the final
    // delete.
    QTreeWidgetItem *top = node->m_item;
    std::vector<QTreeWidgetItem *> pending{top};
    while (!pending.empty()) {
        QTreeWidgetItem *item = pending.back();
        pending.pop_back();
        // Children are collected from the items, which stay intact until the whole branch has been
        // detached.
        for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
        // Items are created only in insert, which also maps them, so the lookup finds a node.
        Node *n = m_tree.d->byItem.value(item);
        detach(n->shared_from_this());
        m_nodes.remove(n);
    }
    const auto &rest = m_nodes.items();
    // Closes the gaps in the numbering: removing node 1 and its child 2 turns Index 3 into 1.
    for (size_t i = 0; i < rest.size(); ++i) rest[i]->m_index = int(i) + 1;
    // Deletes the descendants' items too, so it has to come after the loop that visits them.
    delete top;
}

void Nodes::Clear()
{
    // Detached before clear() deletes the items, so that no node is left pointing at one.
    for (const NodePtr &n : m_nodes.takeAll()) detach(n);
    m_tree.d->view->clear();
}

// ---------------------------------------------------------------- TreeView

TreeView::TreeView(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>(*this))
{
    d->view = new TreeWidget(this);
    d->view->setHeaderHidden(true);
    d->view->setColumnCount(1);
    d->view->setSelectionMode(QAbstractItemView::SingleSelection);
    d->view->setRootIsDecorated(true);
    detail::fillWith(this, d->view);

    d->view->onNodeClick = [this](QTreeWidgetItem *item) {
        // The shared pointer keeps the node alive during the signal, even if a handler removes it
        // from the tree.
        if (Node *n = d->byItem.value(item)) emit NodeClick(n->shared_from_this());
    };
    d->view->onClick = [this] { emit Click(); };
    d->view->onDblClick = [this] { emit DblClick(); };
}

TreeView::~TreeView()
{
    // Nodes kept by callers must know that their tree is gone.
    for (const NodePtr &n : d->nodes.m_nodes.items()) {
        n->m_tree = nullptr;
        n->m_item = nullptr;
    }
}

Nodes &TreeView::Nodes() { return d->nodes; }
const Nodes &TreeView::Nodes() const { return d->nodes; }

NodePtr TreeView::SelectedItem() const
{
    // Asks for the selection, not the current item, because clearSelection() leaves the current
    // item in place.
    const auto selected = d->view->selectedItems();
    if (selected.isEmpty()) return nullptr;
    Node *n = d->byItem.value(selected.first());
    return n ? n->shared_from_this() : nullptr;
}

void TreeView::setSelectedItem(const NodePtr &node)
{
    if (!node) {
        d->view->clearSelection();
        return;
    }
    node->check();
    if (node->m_tree != this) raiseControlError(ctlErrElementNotFound, kSource);
    node->setSelected(true);
}

ImageList *TreeView::ImageList() const { return d->imageList; }
// Icons already set on nodes stay; the new list serves later Add and setImage calls.
void TreeView::setImageList(ui::ImageList *list) { d->imageList = list; }
QString TreeView::PathSeparator() const { return d->separator; }
void TreeView::setPathSeparator(const QString &separator) { d->separator = separator; }

QRect TreeView::nodeRect(const NodePtr &node) const
{
    // A null, removed or foreign node gives an empty rectangle here instead of an error.
    if (!node || node->m_tree != this || !node->m_item) return {};
    return d->view->visualItemRect(node->m_item);
}

QWidget *TreeView::viewport() const { return d->view->viewport(); }

} // namespace ui
