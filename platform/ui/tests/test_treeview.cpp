/*
 * Builds trees and image lists through their collections and checks order, lookup, errors,
 * selection and events. Nodes are reached through handles, by key, or by an index that counts
 * additions, while their place in the tree is read by walking from sibling to sibling. The image
 * list is tested alone first, since tree nodes name its pictures. Error tests run each bad call
 * through errorNumberOf and then check that the counts have not moved. The mouse and key test
 * needs a shown form and an expanded parent, because it aims at node rectangles.
 */
#include "ui/controls/ControlErrors.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/TreeView.h"

#include "ControlsTestSupport.h"
#include "ui/testing/UiTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ui::NodePtr;

namespace {

using ui::testing::errorNumberOf;
using ui::testing::square;

// Captions of the children of `parent` (top level when null), in order.
QStringList childTexts(const ui::TreeView &tv, const NodePtr &parent)
{
    QStringList out;
    NodePtr n = parent ? parent->Child() : nullptr;
    if (!parent) {
        // No call here gives the first top-level node directly, so any node without a parent is
        // found by index and its first sibling taken. Index order will not do by itself: with G1
        // added before G0, item 1 is G1 although G0 stands first.
        for (int i = 1; i <= tv.Nodes().Count(); ++i) {
            NodePtr c = tv.Nodes().Item(i);
            if (!c->Parent()) {
                n = c->FirstSibling();
                break;
            }
        }
    }
    // An empty tree or a node without children leaves n null, and the result is an empty list.
    for (; n; n = n->Next()) out << n->Text();
    return out;
}

// Gives each test an empty tree with two pictures ready, so nodes can name "Archive" and
// "Document" or use 1 and 2. The form is passed as parent to both objects, and no test deletes
// them.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        images = new ui::ImageList(&form);
        images->ListImages().Add({}, "Archive", square(Qt::blue));
        images->ListImages().Add({}, "Document", square(Qt::red));
        tree = new ui::TreeView(&form);
        tree->setImageList(images);
        tree->setGeometry(0, 0, 300, 400);
        form.resize(300, 400);
    }

    QWidget form;
    ui::ImageList *images = nullptr;
    ui::TreeView *tree = nullptr;
};

TEST(ImageListTest, PicturesByKeyAndIndexTakeTheFirstPicturesSize)
{
    ui::ImageList iml;

    iml.ListImages().Add({}, "Archive", square(Qt::blue, 16));
    iml.ListImages().Add({}, "Report", square(Qt::red, 32));
    // Inserted in front, so Archive moves from index 1 to 2 and its key must still find it.
    iml.ListImages().Add(1, "Go", square(Qt::green, 16));

    EXPECT_EQ(iml.ListImages().Count(), 3);
    EXPECT_EQ(iml.ListImages().Item(1)->Key(), "Go");
    EXPECT_EQ(iml.ListImages().Item("Archive")->Index(), 2);
    // Added at 32 pixels but reported at 16, the size of the first picture added.
    EXPECT_EQ(iml.ListImages().Item("Report")->Picture().size(), QSize(16, 16));
    EXPECT_EQ(iml.ImageWidth(), 16);
}

TEST(ImageListTest, BadKeysAndIndexesRaiseTheOldErrors)
{
    ui::ImageList iml;
    iml.ListImages().Add({}, "Archive", square(Qt::blue));

    struct Case { const char *what; std::function<void()> f; int number; };
    // The list holds one picture throughout, so 0 and 2 are the nearest indexes outside it on
    // either side.
    const Case cases[] = {
        {"duplicate key", [&] { iml.ListImages().Add({}, "Archive", square(Qt::red)); }, ui::ctlErrKeyNotUnique},
        {"numeric key", [&] { iml.ListImages().Add({}, "12", square(Qt::red)); }, ui::ctlErrInvalidKey},
        {"missing key", [&] { iml.ListImages().Item("Nope"); }, ui::ctlErrElementNotFound},
        {"index 0", [&] { iml.ListImages().Item(0); }, ui::ctlErrIndexOutOfBounds},
        {"index past end", [&] { iml.ListImages().Item(2); }, ui::ctlErrIndexOutOfBounds},
        {"insert past end", [&] { iml.ListImages().Add(3, "X", square(Qt::red)); }, ui::ctlErrIndexOutOfBounds},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.f), c.number) << c.what;
    // Three of the cases are failed adds; none may leave a picture behind.
    EXPECT_EQ(iml.ListImages().Count(), 1);
}

TEST_F(TreeViewTest, RelationshipsPlaceNodesAmongSiblingsAndChildren)
{
    auto &nodes = tree->Nodes();
    NodePtr g1 = nodes.Add(nullptr, ui::tvwLast, {}, "G1");
    NodePtr g3 = nodes.Add(nullptr, ui::tvwLast, {}, "G3");
    // The relative decides the level: previous, next, first and last put the new node among the
    // relative's siblings, child puts it beneath. With no relative the level is the top one. The
    // top row grows as G1, then G1 G3, G1 G2 G3, and at last G0 G1 G2 G3.
    nodes.Add(g3, ui::tvwPrevious, {}, "G2");
    nodes.Add(nullptr, ui::tvwFirst, {}, "G0");
    NodePtr b = nodes.Add(g1, ui::tvwChild, "B", "b");
    // First among the siblings of b, not a child of b, so the row under G1 becomes a, b. The next
    // two adds make it a, b, c, d; the relative may be given by key as well as by handle.
    nodes.Add(b, ui::tvwFirst, "A", "a");
    nodes.Add("B", ui::tvwNext, "C", "c");
    nodes.Add(b, ui::tvwLast, "D", "d");

    EXPECT_EQ(childTexts(*tree, nullptr), QStringList({"G0", "G1", "G2", "G3"}));
    EXPECT_EQ(childTexts(*tree, g1), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(g1->Children(), 4);
    EXPECT_EQ(nodes.Item("C")->Parent(), g1);
    EXPECT_EQ(g1->Parent(), nullptr);
    EXPECT_EQ(nodes.Item("D")->Root(), g1);
    EXPECT_EQ(nodes.Item("C")->Previous()->Key(), "B");
    // The path joins texts, not keys: the node's key is "C" but its text is "c".
    EXPECT_EQ(nodes.Item("C")->FullPath(), "G1\\c");
    // Index is the order of addition, not the place in the tree.
    EXPECT_EQ(nodes.Item("A")->Index(), 6);
    // The fifth Add made b, although four top-level nodes and its sibling a surround it in the
    // tree.
    EXPECT_EQ(nodes.Item(5), b);
}

TEST_F(TreeViewTest, AFailedAddLeavesTheTreeUnchanged)
{
    auto &nodes = tree->Nodes();
    NodePtr g = nodes.Add(nullptr, ui::tvwLast, {}, "G", "Archive");
    nodes.Add(g, ui::tvwChild, "Vendite", "Clienti", "Document");

    struct Case { const char *what; std::function<void()> f; int number; };
    // Each failing Add is otherwise valid, so the error can only come from the one bad argument.
    // The image case matters most here: the picture has to be checked before the node is in the
    // tree, or the count below would grow.
    const Case cases[] = {
        {"duplicate key", [&] { nodes.Add(g, ui::tvwChild, "Vendite", "x"); }, ui::ctlErrKeyNotUnique},
        {"keys keep their case", [&] { nodes.Item("vendite"); }, ui::ctlErrElementNotFound},
        {"numeric key", [&] { nodes.Add(g, ui::tvwChild, "7", "x"); }, ui::ctlErrInvalidKey},
        {"image not in list", [&] { nodes.Add(g, ui::tvwChild, "X", "x", "Missing"); }, ui::ctlErrElementNotFound},
        {"relative by missing key", [&] { nodes.Add("Nope", ui::tvwChild, "X", "x"); }, ui::ctlErrElementNotFound},
        {"index past the last node", [&] { nodes.Item(3); }, ui::ctlErrIndexOutOfBounds},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.f), c.number) << c.what;
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(g->Children(), 1);

    // Without an image list, naming any picture is an error of its own, different from a picture
    // that a list does not hold.
    ui::TreeView bare;
    EXPECT_EQ(errorNumberOf([&] { bare.Nodes().Add(nullptr, ui::tvwLast, {}, "x", "Archive"); }),
              ui::ctlErrImageListNotSet);
    EXPECT_EQ(bare.Nodes().Count(), 0);
}

TEST_F(TreeViewTest, NodeMembersKeepKeyTextTagImageAndExpansion)
{
    NodePtr g = tree->Nodes().Add(nullptr, ui::tvwLast, {}, "G", "Archive");
    NodePtr n = tree->Nodes().Add(g, ui::tvwChild, "Vendite", "Clienti");

    n->setTag("anchor");
    n->setText("Clienti (tutti)");
    // Image gives back what was set: the number 2 stays a number here, and "Archive" on the other
    // node stays a string, with neither turned into the other.
    n->setImage(2);
    g->setExpanded(true);

    EXPECT_EQ(n->Tag(), "anchor");
    EXPECT_EQ(n->Text(), "Clienti (tutti)");
    EXPECT_EQ(n->Image().toLong(), 2);
    EXPECT_EQ(g->Image().toString(), "Archive");
    EXPECT_FALSE(ui::hasImage(tree->Nodes().Add(g, ui::tvwChild, {}, "none")->Image()));
    EXPECT_TRUE(g->Expanded());
    EXPECT_FALSE(n->Expanded());
    // The refused key leaves the node usable, and the next line gives it a valid one under which
    // it is then found.
    EXPECT_EQ(errorNumberOf([&] { n->setKey("7"); }), ui::ctlErrInvalidKey);
    n->setKey("Clienti");
    EXPECT_EQ(tree->Nodes().Item("Clienti"), n);
}

TEST_F(TreeViewTest, RemovedNodesStayComparableButRaiseOnUse)
{
    NodePtr g = tree->Nodes().Add(nullptr, ui::tvwLast, "G", "G");
    NodePtr a = tree->Nodes().Add(g, ui::tvwChild, "A", "a");
    NodePtr other = tree->Nodes().Add(nullptr, ui::tvwLast, "H", "H");
    // A second handle to the same node, kept to be compared with a node made later under the same
    // key.
    NodePtr remembered = a;

    // Removing G takes its child with it, so three nodes become one and H drops from index 3 to 1.
    tree->Nodes().Remove("G");

    EXPECT_EQ(tree->Nodes().Count(), 1);
    EXPECT_EQ(other->Index(), 1);
    EXPECT_EQ(errorNumberOf([&] { a->Text(); }), ui::ctlErrControlDeleted);

    tree->Nodes().Clear();
    NodePtr fresh = tree->Nodes().Add(nullptr, ui::tvwLast, "A", "a");
    // Handles compare by node and not by key or text: the new node has both the same as the
    // removed one, yet is not equal to it.
    EXPECT_NE(fresh, remembered);
    EXPECT_EQ(errorNumberOf([&] { other->Key(); }), ui::ctlErrControlDeleted);
}

TEST_F(TreeViewTest, ProgramSelectionRaisesNoEventAndFollowsRebuilds)
{
    NodePtr g = tree->Nodes().Add(nullptr, ui::tvwLast, {}, "G");
    NodePtr a = tree->Nodes().Add(g, ui::tvwChild, "A", "a");
    // Connected before the first selection, so it covers each change made below; the count at the
    // end must still be 0.
    QSignalSpy clicks(tree, &ui::TreeView::NodeClick);

    EXPECT_EQ(tree->SelectedItem(), nullptr);
    a->setSelected(true);
    EXPECT_EQ(tree->SelectedItem(), a);
    // Selecting through the tree and through the node are two ways to the same state: choosing g
    // here also unselects a.
    tree->setSelectedItem(g);
    EXPECT_TRUE(g->Selected());
    EXPECT_FALSE(a->Selected());
    g->setSelected(false);
    EXPECT_EQ(tree->SelectedItem(), nullptr);

    tree->Nodes().Clear();
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(TreeViewTest, MouseAndKeysRaiseNodeClickClickAndDblClick)
{
    NodePtr g = tree->Nodes().Add(nullptr, ui::tvwLast, {}, "G");
    NodePtr a = tree->Nodes().Add(g, ui::tvwChild, "A", "a");
    NodePtr b = tree->Nodes().Add(g, ui::tvwChild, "B", "b");
    // The children of a collapsed node are not drawn, so a and b would have no rectangle to click.
    g->setExpanded(true);
    form.show();
    ui::testing::settle();
    QStringList events;
    QObject::connect(tree, &ui::TreeView::NodeClick, [&](const NodePtr &n) { events << "NodeClick:" + n->Text(); });
    QObject::connect(tree, &ui::TreeView::Click, [&] { events << "Click"; });
    QObject::connect(tree, &ui::TreeView::DblClick, [&] { events << "DblClick"; });

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->nodeRect(a).center());
    EXPECT_EQ(tree->SelectedItem(), a);
    // Moving with the keyboard raises NodeClick for the new node but no Click, which belongs to
    // the mouse.
    QTest::keyClick(tree->viewport()->parentWidget(), Qt::Key_Down);
    EXPECT_EQ(tree->SelectedItem(), b);
    ui::testing::doubleClick(tree->viewport(), tree->nodeRect(b).center());
    // A click below the last node hits no node.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(10, 390));

    // In order: the click on a gives two events, the Down key one, the double click on b three
    // with DblClick last, and the click on empty space a lone Click.
    EXPECT_EQ(events, QStringList({"NodeClick:a", "Click", "NodeClick:b", "NodeClick:b", "Click", "DblClick", "Click"}));
}

} // namespace
