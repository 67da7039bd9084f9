// The related data of the classic data form (F9): the tables that refer to
// the article and the child tables of its family, each opening the row
// browser on the rows related to the form's row.

#include "DataFormArchive.h"

#include "ui/controls/Menus.h"

namespace {

using namespace dftest;

class DataFormAssociations : public DataFormArchive {
protected:
    /// The rows the next row browser lists, then closes it.
    void countListed(int *count, QString *caption)
    {
        kftest::whenShown<kforms::frmDataGrid>([count, caption](kforms::frmDataGrid &list) {
            QTest::qWaitForWindowActive(&list);
            for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
            *count = list.DataSource()->RowCount(true);
            *caption = list.windowTitle();
            list.findChild<QWidget *>(QStringLiteral("dgView"))->setFocus();
            type(QStringLiteral("{ESC}"));
        });
    }
};

TEST_P(DataFormAssociations, F9OffersTheReferringAndChildTablesAndOpensTheirRelatedRows)
{
    // A sale row of the article, and one of the other article.
    auto details = rows("DettagliVendite", QStringLiteral("1=0"));
    details->NewRow({{QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Riga"))}});
    details->SetReference(QStringLiteral("Articolo"), article);
    details->UpdateRow();
    auto other = rows("DettagliVendite", QStringLiteral("1=0"));
    other->NewRow({{QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Altra"))}});
    other->SetReference(QStringLiteral("Articolo"), rows("Articoli", QStringLiteral("Codice = 'A002'"))->RowOID());
    other->UpdateRow();

    QStringList items;
    int referring = -1, children = -1;
    QString referringCaption, childCaption;
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        countListed(&referring, &referringCaption);
        popups->choose(QStringLiteral("Dettagli Vendite"));
        type(QStringLiteral("{F9}"));
        if (!popups->calls().empty()) items = popups->calls().back().items;
        countListed(&children, &childCaption);
        popups->choose(QStringLiteral("Articoli"));
        type(QStringLiteral("{F9}"));
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(items, (QStringList{"< Riferimenti >", "Dettagli Vendite", "< Contenitori >", "Articoli"}));
    EXPECT_EQ(referring, 1) << "the sale rows of this article only";
    EXPECT_EQ(children, 2) << "the articles of the article's family";
    EXPECT_FALSE(referringCaption.isEmpty());
    EXPECT_FALSE(childCaption.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormAssociations, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
