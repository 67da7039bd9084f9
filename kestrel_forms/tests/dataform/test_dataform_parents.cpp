// The parent level of the classic data form: the article moved under
// another family chosen from the head's menu, a new family started as a
// copy of the current one, and the values of the family's code offered
// while the user types it.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/plain/ListControls.h"

#include "util/modGlobal_sql.h"

namespace {

using namespace dftest;

class DataFormParents : public DataFormArchive {
protected:
    /// A click on the parent level's head, choosing `item` in its menu.
    void parentFunction(kforms::frmDataForm &form, const char *item)
    {
        prompts->answerMsgBox(ui::vbYes); // editing an existing row, the head asks first
        popups->choose(QString::fromUtf8(item));
        for (QLabel *head : form.findChildren<QLabel *>(QStringLiteral("alblParentHead"))) {
            if (!head->isVisible()) continue;
            QTest::mouseClick(head, Qt::LeftButton, {}, QPoint(2, 2));
            break;
        }
        ui::testing::settle();
        QTest::qWait(20);
        ui::testing::settle();
    }
    com::Variant familyOf(const char *code) const
    {
        return rows("Famiglie", QStringLiteral("Famiglia = '") + QString::fromUtf8(code) + QLatin1Char('\''))->RowOID();
    }
};

TEST_P(DataFormParents, SelectFromTheHeadMovesTheArticleUnderTheFamilyChosen)
{
    QString shownFamily, menu;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        kftest::whenShown<kforms::frmDataGrid>([](kforms::frmDataGrid &list) {
            QTest::qWaitForWindowActive(&list);
            for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
            list.findChild<QWidget *>(QStringLiteral("dgView"))->setFocus();
            type(QStringLiteral("^{HOME}"));
            for (int i = 0; i < 5 && list.DataSource()->ColValue(com::Variant(QStringLiteral("Famiglia"))).toString()
                                         != QLatin1String("COLO");
                 ++i)
                type(QStringLiteral("{DOWN}"));
            type(QStringLiteral("{ENTER}"));
        });
        parentFunction(form, "mnuParentSelect");
        if (!popups->calls().empty()) menu = popups->calls().back().menu;
        shownFamily = shown(form, "Famiglia");
        type(QStringLiteral("~")); // the focus came back where it was: Enter confirms
    });

    EXPECT_EQ(menu, QStringLiteral("mnuParentFunc"));
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes().front().prompt, QStringLiteral("INFORMAZIONE\rQuesta funzione permette di modificare i dati di "
                                                                 "Famiglie relativi a Articoli\r\rContinuare ?"));
    EXPECT_EQ(shownFamily, QStringLiteral("COLO"));
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article)) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modGlobal::IsSameValue(rows("Articoli", QStringLiteral("Codice = 'A001'"))->ParentRowOID(), familyOf("COLO")));
}

TEST_P(DataFormParents, NewFromTheHeadStartsAFamilyAsACopyAndWritesItWithTheArticle)
{
    QString codeShown, descriptionShown;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        parentFunction(form, "mnuParentNew");
        codeShown = shown(form, "Famiglia");
        descriptionShown = shown(form, "DescrizioneFamiglia");
        clickLabel(form, "Famiglia");
        type(QStringLiteral("^a{DEL}VITE{TAB}"));
        // Nothing of the article itself changes: the new family alone must
        // still be linked to it when the form is confirmed.
        type(QStringLiteral("~"));
    });

    EXPECT_EQ(codeShown, QStringLiteral("FERR")) << "the new family starts as a copy";
    EXPECT_EQ(descriptionShown, QStringLiteral("Ferramenta"));
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article)) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    QStringList families;
    for (auto f = rows("Famiglie"); !f->EOF_(); f->RowNext()) families << f->ColValue(com::Variant(QStringLiteral("Famiglia"))).toString();
    families.sort();
    EXPECT_EQ(families, (QStringList{"COLO", "FERR", "VITE"}));
    EXPECT_TRUE(modGlobal::IsSameValue(rows("Articoli", QStringLiteral("Codice = 'A001'"))->ParentRowOID(), familyOf("VITE")));
    EXPECT_EQ(rows("Articoli", QStringLiteral("Codice = 'A002'"))->ParentRowOID().toString(), family.toString())
        << "the other article stays where it was";
}

TEST_P(DataFormParents, TypingAFamilyCodeOffersTheStoredCodesThatBeginWithIt)
{
    add("Famiglie", {{"Famiglia", "COLL"}, {"DescrizioneFamiglia", "Collanti"}});
    QStringList offered;
    QString completed;
    prompts->answerMsgBox(ui::vbYes);
    whenFormShown([&](kforms::frmDataForm &form) {
        clickLabel(form, "Famiglia");
        type(QStringLiteral("co"));
        QTest::qWait(250); // the list follows the typing after a short pause
        ui::testing::settle();
        ui::ListBox *list = form.impl().lstSelectionFieldHelp;
        if (list->isVisible())
            for (int i = 0; i < list->ListCount(); ++i) offered << list->List(i);
        type(QStringLiteral("{DOWN}"));
        type(QStringLiteral("{UP}"));
        completed = shown(form, "Famiglia");
        type(QStringLiteral("{ESC}"));
        if (form.isVisible()) type(QStringLiteral("{ESC}"));
    });
    forms()->GetDataForm(table("Articoli")->GetDataSource(cn, QStringLiteral("1=0")))->AddRow({});

    EXPECT_EQ(offered, (QStringList{"COLL", "COLO"}));
    EXPECT_EQ(completed, QStringLiteral("COLL"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormParents, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
