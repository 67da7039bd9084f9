#pragma once

// The tree view: keyed nodes in a hierarchy, each with a caption, a picture
// of the control's image list and a Tag, placed relative to another node.
//
//     auto *tv = new ui::TreeView(form);
//     tv->setImageList(imlTreeView);
//     auto group = tv->Nodes().Add(nullptr, ui::tvwLast, {}, "RICEVUTE / FATTURE", "Operation");
//     tv->Nodes().Add(group, ui::tvwChild, "Vendite", "Clienti", "Document");
//     connect(tv, &ui::TreeView::NodeClick, form, &Form::onNodeClick);
//
// Nodes are shared objects: a caller may keep one after it was removed (for
// instance to remember what it showed last), compare it by identity, and a
// new node never takes its place. Any other use of a removed node raises
// 35605. Keys are compared exactly (case and blanks count).
//
// Events: NodeClick when the user selects a node with the mouse or the
// keyboard, then Click for every left click on the control; DblClick. A
// selection made by the program raises none of them.

#include "KeyedItems.h"

#include "com/Variant.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

class QTreeWidgetItem;

namespace ui {

class ImageList;
class Nodes;
class TreeView;

enum TreeRelationshipConstants : int16_t {
    tvwFirst = 0,
    tvwLast = 1,
    tvwNext = 2,
    tvwPrevious = 3,
    tvwChild = 4,
};

class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
public:
    QString Key() const;
    /// A key used by another node raises 35602, a numeric one 35603.
    void setKey(const QString &key);
    QString Text() const;
    void setText(const QString &text);
    QString Tag() const;
    void setTag(const QString &tag);
    /// The key or index (from 1) of the picture in the tree's image list;
    /// Empty when the node has none.
    com::Variant Image() const;
    void setImage(const com::Variant &image);
    /// Position among all nodes of the tree in the order they were added, from 1.
    int Index() const;
    bool Expanded() const;
    void setExpanded(bool expanded);
    /// Number of direct children.
    int Children() const;
    /// First child, or null.
    NodePtr Child() const;
    /// Parent, or null for a node at the top level.
    NodePtr Parent() const;
    /// Next and previous sibling, or null.
    NodePtr Next() const;
    NodePtr Previous() const;
    NodePtr FirstSibling() const;
    NodePtr LastSibling() const;
    /// The top-level ancestor (the node itself at the top level).
    NodePtr Root() const;
    bool Selected() const;
    /// True selects the node (the only selected one); False deselects it.
    void setSelected(bool selected);
    /// Texts from the top-level node down to this one, joined by the tree's
    /// PathSeparator.
    QString FullPath() const;
    /// Expands the ancestors and scrolls the node into view.
    void EnsureVisible();

private:
    friend class Nodes;
    friend class TreeView;
    friend class KeyedItems<Node>;
    void check() const;
    NodePtr nodeOf(QTreeWidgetItem *item) const;

    TreeView *m_tree = nullptr;
    QTreeWidgetItem *m_item = nullptr;
    int m_index = 0;
    QString m_key;
    QString m_tag;
    com::Variant m_image;
};

/// The tree's collection of nodes.
class Nodes {
public:
    explicit Nodes(TreeView &tree) : m_tree(tree), m_nodes(QStringLiteral("TreeView")) {}
    Nodes(const Nodes &) = delete;
    Nodes &operator=(const Nodes &) = delete;

    int Count() const { return m_nodes.count(); }
    /// Adds a node placed by `relationship` against `relative` (null: at the
    /// top level, tvwFirst or tvwLast among the top-level nodes). tvwChild
    /// makes it the last child of `relative`, tvwNext and tvwPrevious put it
    /// right after or before it, tvwFirst and tvwLast first or last among its
    /// siblings. A duplicate key raises 35602, a numeric key 35603, a picture
    /// missing from the image list 35601 (35613 without image list); nothing
    /// is added then.
    NodePtr Add(const NodePtr &relative, int relationship, const QString &key, const QString &text,
                const com::Variant &image = {});
    /// The same with the relative given by index (from 1) or key; Empty or
    /// Missing adds at the top level.
    NodePtr Add(const com::Variant &relative, int relationship, const QString &key, const QString &text,
                const com::Variant &image = {});
    /// At the top level.
    NodePtr Add(std::nullptr_t, int relationship, const QString &key, const QString &text,
                const com::Variant &image = {});
    /// By index from 1 (35600 when out of range) or by key (35601 when absent).
    NodePtr Item(const com::Variant &indexOrKey) const { return m_nodes.item(indexOrKey); }
    NodePtr operator()(const com::Variant &indexOrKey) const { return Item(indexOrKey); }
    /// The node, or null when the index or key names none.
    NodePtr find(const com::Variant &indexOrKey) const { return m_nodes.find(indexOrKey); }
    /// Removes the node and all its descendants.
    void Remove(const com::Variant &indexOrKey);
    void Remove(const NodePtr &node);
    void Clear();

private:
    friend class Node;
    friend class TreeView;

    NodePtr insert(const NodePtr &relative, int relationship, const QString &key, const QString &text,
                   const com::Variant &image);
    void detach(const NodePtr &node);

    TreeView &m_tree;
    KeyedItems<Node> m_nodes; // in the order of addition
};

class TreeView : public QWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    ui::Nodes &Nodes();
    const ui::Nodes &Nodes() const;
    /// The selected node, or null.
    NodePtr SelectedItem() const;
    /// Selects `node` (null clears the selection); raises no event.
    void setSelectedItem(const NodePtr &node);
    ui::ImageList *ImageList() const;
    void setImageList(ui::ImageList *list);
    QString PathSeparator() const;
    void setPathSeparator(const QString &separator);
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString &text) { setToolTip(text); }

    /// Where the node's caption is drawn, in the coordinates of viewport();
    /// empty for a node hidden under a collapsed parent.
    QRect nodeRect(const NodePtr &node) const;
    /// The widget that receives the mouse (for tests and drag handling).
    QWidget *viewport() const;

signals:
    void NodeClick(const ui::NodePtr &node);
    void Click();
    void DblClick();

private:
    friend class Node;
    friend class ui::Nodes;
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
