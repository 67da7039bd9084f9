// The main window's related-data menus on the real archive of a selling
// shop, on each engine: the items listed for a section's table and the
// tables it extends, numbered over those levels; the headings alone again
// for the next section; an item chosen shows the rows it names, unless the
// rows were read without their OID.

#include "ViewWindow.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/testing/UiTestSupport.h"

#include <QMenu>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class MainRelated : public qvtest::DataViewWindow {
protected:
    /// The elements of one related-data list as shown: "caption [tag]",
    /// with " (off)" for a disabled item; the heading first, "" when hidden.
    QStringList list(const char *array)
    {
        QStringList out;
        QMenu *menu = window->frame().menus().menu(u"mnuAssociation"_s);
        const QString name = QString::fromLatin1(array) + u"(0)"_s;
        for (QAction *a : menu->actions()) {
            auto *item = qobject_cast<ui::MenuItem *>(a);
            if (!item || item->objectName() != name) continue;
            if (item->Index() == 0) {
                out.prepend(item->isVisible() ? item->text() : QString());
                continue;
            }
            out << item->text() + u" ["_s + item->Tag() + u"]"_s + (item->isEnabled() ? u""_s : u" (off)"_s);
        }
        return out;
    }
    /// The related-data item of that caption.
    ui::MenuItem *item(const QString &caption)
    {
        for (QAction *a : window->frame().menus().menu(u"mnuAssociation"_s)->actions())
            if (a->text() == caption) return qobject_cast<ui::MenuItem *>(a);
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }
    /// Chooses the item and waits for the window's timer to run it.
    void choose(const QString &caption)
    {
        ui::MenuItem *chosen = item(caption);
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(chosen->isEnabled());
        chosen->trigger();
        QTest::qWait(30);
        ui::testing::settle();
    }
    /// Makes the row whose column holds `value` the current one of the view.
    void goTo(const char *column, const char *value)
    {
        auto ds = view().m_objCurDataSource;
        ASSERT_TRUE(ds->FindRowColValue(QString::fromLatin1(column), QString::fromUtf8(value)));
        view().dgView->setBookmark(ds->Recordset()->Bookmark());
        ui::testing::settle();
    }
    /// Whether a row list or a data form is on screen.
    static bool rowsShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (qobject_cast<kforms::frmDataGrid *>(w) || qobject_cast<kforms::frmDataForm *>(w)))
                return true;
        return false;
    }
    /// The values of a column over the rows of the row list that the next
    /// step shows; the list is closed after.
    void whenRowListShown(const char *column, QStringList &values, QString &table)
    {
        kftest::whenShown<kforms::frmDataGrid>([&values, &table, column](kforms::frmDataGrid &list) {
            ui::testing::settle();
            auto ds = list.DataSource();
            table = ds->Table()->ObjectName();
            for (bool more = ds->RowFirst(); more; more = ds->RowNext())
                values << ds->ColValueStr(QString::fromUtf8(column));
            QTest::keyClick(list.findChild<QWidget *>(u"dgView"_s), Qt::Key_Escape);
            ui::testing::settle();
        });
    }
};

TEST_P(MainRelated, EachSectionListsItsTablesReferencesContainersAndChildrenNumberedOverTheTablesItExtends)
{
    show(u"Vendite"_s);
    EXPECT_EQ(list("mnuRefItem"), (QStringList{u"< Riferimenti >"_s, u"Vendite Associate (Vendite) [1]"_s,
                                               u"Vendite Associate (Trasporti Clienti) [2]"_s,
                                               u"Vendite Associate (Ordini Clienti) [3]"_s}));
    EXPECT_EQ(list("mnuContItem"),
              (QStringList{u"< Contenitori >"_s, u"Fatture / Vendite Accompagnatorie [1]"_s}));
    const QStringList references = list("mnuReferencedItem");
    ASSERT_EQ(references.size(), 13);
    EXPECT_EQ(references.mid(0, 3), (QStringList{u"< Associati >"_s, u"Cliente [1]"_s, u"Tipo Documento [2]"_s}));
    EXPECT_EQ(references.back().toStdString(), "Vendite Associate [12]");

    // A customer is a subject: the subject's child tables follow with the
    // subject named, and a container that is not listed still counts.
    show(u"Clienti"_s);
    const QStringList containers = list("mnuRefItem");
    EXPECT_TRUE(containers.contains(u"Cliente (Vendite) [2]"_s)) << containers.join(u'|').toStdString();
    EXPECT_TRUE(containers.contains(u"Soggetto (Prima Nota) [6]"_s)) << containers.join(u'|').toStdString();
    for (const QString &c : containers) EXPECT_FALSE(c.endsWith(u"[5]"_s)) << c.toStdString();
    EXPECT_EQ(list("mnuContItem"),
              (QStringList{u"< Contenitori >"_s, u"Vettori con stessi Soggetti [1]"_s,
                           u"Fornitori con stessi Soggetti [2]"_s, u"Produttori con stessi Soggetti [3]"_s,
                           u"Clienti con stessi Soggetti [4]"_s}));
    EXPECT_TRUE(list("mnuReferencedItem").contains(u"Valuta [11] (off)"_s))
        << "a reference the user may not see is listed disabled";

    show(u"Articoli"_s);
    EXPECT_EQ(list("mnuRefItem"), (QStringList{u"< Riferimenti >"_s, u"Articolo (Dettagli Gruppi Articoli) [1]"_s}));
    EXPECT_EQ(list("mnuContItem").mid(0, 3),
              (QStringList{u"< Contenitori >"_s, u"Dettagli Vendite [1]"_s, u"Dettagli Forniture [2]"_s}));
    EXPECT_EQ(list("mnuReferencedItem").value(1).toStdString(), "Settore [1]");
}

TEST_P(MainRelated, TheNextSectionStartsFromTheHeadingsAlone)
{
    show(u"Vendite"_s);
    ASSERT_GT(list("mnuReferencedItem").size(), 1);

    // A group shows no rows: the three headings stay, without items.
    show(QString(), u"ARCHIVI"_s);
    const QStringList headings{u"< Riferimenti >"_s, u"< Contenitori >"_s, u"< Associati >"_s};
    EXPECT_EQ(list("mnuRefItem") + list("mnuContItem") + list("mnuReferencedItem"), headings);

    // A section that fails leaves the headings alone too.
    prompts->answerMsgBox(ui::vbNo);
    show(u"Sezione Inesistente"_s);
    EXPECT_EQ(list("mnuRefItem") + list("mnuContItem") + list("mnuReferencedItem"), headings);

    show(u"Articoli"_s);
    EXPECT_EQ(list("mnuRefItem").size(), 2) << "the items of the new section, not added to the old ones";
    EXPECT_EQ(list("mnuReferencedItem").filter(u"Cliente"_s), QStringList{});
}

TEST_P(MainRelated, AChosenItemShowsTheRowsItNames)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}});
    auto s = receipt();
    s->add({articles[1], 2});
    s->confirm();

    // The sales that point to the customer, from "< Riferimenti >".
    show(u"Clienti"_s);
    goTo("Codice", "C1");
    QStringList values;
    QString table;
    whenRowListShown("ImportoTotale", values, table);
    choose(u"Cliente (Vendite)"_s);
    EXPECT_EQ(table.toStdString(), "Vendite");
    EXPECT_EQ(values.size(), 1);

    // The child table of the table a customer extends, from the subject of
    // the current row: the same customer.
    values.clear();
    whenRowListShown("Codice", values, table);
    choose(u"Clienti con stessi Soggetti"_s);
    EXPECT_EQ(table.toStdString(), "Clienti");
    EXPECT_EQ(values, QStringList{u"C1"_s});

    // The article's sale lines, from "< Contenitori >".
    show(u"Articoli"_s);
    goTo("Codice", "A2");
    values.clear();
    whenRowListShown("QuantitàScarico", values, table);
    choose(u"Dettagli Vendite"_s);
    EXPECT_EQ(table.toStdString(), "DettagliVendite");
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].toStdString(), "2");

    // The customer of the sale, in the data form, from "< Associati >".
    show(u"Vendite"_s);
    QString customer;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
        customer = form.impl().DataSource->ColValueStr(u"Codice"_s);
        form.impl().cmdCancel_Click();
    });
    choose(u"Cliente"_s);
    EXPECT_EQ(customer.toStdString(), "C1");
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
}

TEST_P(MainRelated, AnItemChosenWhileNoRowIsShownDoesNothing)
{
    show(u"Vendite"_s);
    ASSERT_TRUE(view().m_objCurDataSource);
    ASSERT_TRUE(view().m_objCurDataSource->DataEmpty());
    ui::MenuItem *chosen = item(u"Cliente"_s);
    ASSERT_TRUE(chosen);
    chosen->trigger();
    QTest::qWait(30);
    ui::testing::settle();
    EXPECT_FALSE(rowsShown());
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// Rows read without their OID column cannot be followed to the rows they
// relate to: each list says so and shows nothing, before any row is sought.
TEST_P(MainRelated, RowsWithoutTheirOIDColumnAreNotFollowed)
{
    // Grouped rows, as a section of totals reads them.
    auto customers = table(u"Clienti"_s)->GetDataSource(cn, oqoComplete, false, u"Codice = 'C1'"_s, {}, u"Codice"_s);
    customers->Refresh();
    ASSERT_FALSE(customers->DataEmpty());
    ASSERT_FALSE(customers->ColExist(customers->Table()->OIDColumnName(false)));
    const struct {
        const char *list;
        void (*show)(std::shared_ptr<clsDataSource> &, int);
    } cases[] = {
        {"children", modZentoFormUtility::ShowChildRows},
        {"containers", modZentoFormUtility::ShowContainerRows},
        {"references", modZentoFormUtility::ShowReferencedRows},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        prompts->clear();
        // An index past the own table's elements would otherwise be
        // followed up to the subject.
        c.show(customers, 50);
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Operazione non abilitata in questa fase"_s);
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
        EXPECT_EQ(prompts->msgBoxes()[0].title, quorvik::kProductName);
        EXPECT_FALSE(rowsShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MainRelated, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
