// An article's references in the extended data form on both engines, from
// the keyboard as a person works: taxes added from the row list with "+"
// and one taken away with Delete, a category code typed that does not
// exist (offered for insertion, declined), then one that does, and the
// article confirmed with Enter; a category inserted from the reference,
// kept through a refused confirmation of the new article.

#include "ExtendedFormFixture.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "util/modGlobal_sql.h"

#include <QDeadlineTimer>

#include <functional>

namespace {

using namespace dftest;

class ExtendedFormReferences : public ExtendedForm {
protected:
    static ui::MSFlexGrid *taxes(kforms::frmDataFormEx &form)
    {
        return qobject_cast<ui::MSFlexGrid *>(editorOf(form, "Aliquote"));
    }
    static QStringList codes(ui::MSFlexGrid *grid)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, 0).trimmed();
        return out;
    }
    /// What the panel queued on its function timer runs.
    static void runQueued()
    {
        QTest::qWait(20);
        ui::testing::settle();
    }
    /// The panel's queued functions run until `done` holds: on a busy
    /// machine its timer may come later than any fixed pause.
    static void runQueuedUntil(const std::function<bool()> &done)
    {
        QDeadlineTimer limit(5000);
        do runQueued();
        while (!done() && !limit.hasExpired());
    }
};

TEST_P(ExtendedFormReferences, TaxesAndACategoryAreSetFromTheKeyboardAndConfirmed)
{
    QStringList gridAfterAdds, gridAfterDelete;
    QString categoryShown;
    prompts->answerMsgBox(ui::vbNo);   // " 'XYZ' non trovato...  Vuoi inserirlo?"
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        ui::MSFlexGrid *grid = taxes(form);
        ASSERT_TRUE(grid);
        focusField(form, "Aliquote");
        for (int down : {0, 1}) {
            chooseInList(down);
            QTest::keyClick(grid, Qt::Key_Plus);
            runQueuedUntil([&] { return codes(grid).size() == down + 1; });
        }
        gridAfterAdds = codes(grid);
        grid->setRow(1);
        QTest::keyClick(grid, Qt::Key_Delete);
        runQueuedUntil([&] { return codes(grid).size() == 1; });
        gridAfterDelete = codes(grid);

        auto *category = qobject_cast<vy::ctlVyDataReference *>(editorOf(form, "Categoria"));
        ASSERT_TRUE(category);
        for (const char *typed : {"XYZ", "CHIO"}) {
            category->SetFocusReference();
            ui::testing::settle();
            category->txtRefContent()->setText(QString::fromLatin1(typed));
            category->tmFieldHelp()->setEnabled(false);
            focusField(form, "Descrizione");
            if (QLatin1String(typed) == QLatin1String("XYZ"))
                runQueuedUntil([&] { return !prompts->msgBoxes().empty(); });
            else
                runQueued();
        }
        categoryShown = category->Text();
        type(QStringLiteral("{ENTER}"));
    });

    ASSERT_EQ(gridAfterAdds.size(), 2) << gridAfterAdds.join(u',').toStdString();
    ASSERT_EQ(gridAfterDelete.size(), 1);
    EXPECT_EQ(gridAfterDelete[0], gridAfterAdds[1]);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral(" 'XYZ' non trovato...\r\rVuoi inserirlo?"));
    EXPECT_TRUE(categoryShown.contains(QStringLiteral("Chiodi")) || categoryShown.contains(QStringLiteral("CHIO")))
        << categoryShown.toStdString();
    ASSERT_FALSE(oid.isEmpty()) << "Enter confirms the article";
    auto stored = rows("Articoli", QStringLiteral("Codice = 'A001'"));
    const com::Variant chiodi = rows("Categorie", QStringLiteral("Codice = 'CHIO'"))->RowOID(false);
    EXPECT_TRUE(modGlobal::IsSameOID(stored->ColReferenceOID(com::Variant(QStringLiteral("Categoria"))), chiodi));
    auto kept = stored->GetReference(QStringLiteral("Aliquote"));
    ASSERT_EQ(kept->RowCount(false), 1);
    EXPECT_EQ(kept->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), gridAfterDelete[0]);
    EXPECT_TRUE(rows("Categorie", QStringLiteral("Codice = 'XYZ'"))->DataEmpty()) << "the insertion was declined";
}

// A category a new article's reference inserted in its own form, confirmed
// there, stays with the article through a leaving given up (Esc, No) and a
// confirmation refused for a missing description: the description typed,
// the article is confirmed, its form closes, and the article names the
// stored category.
TEST_P(ExtendedFormReferences, ARowInsertedFromAReferenceStaysThroughARefusedConfirmation)
{
    bool nestedClosed = false, openAfterNo = false, openAfterRefusal = false, closed = false;
    QStringList asked;
    whenShown([&](kforms::frmDataFormEx &form) {
        auto *category = qobject_cast<vy::ctlVyDataReference *>(editorOf(form, "Categoria"));
        ASSERT_TRUE(category);
        prompts->answerMsgBox(ui::vbYes);   // non trovato... Vuoi inserirlo?
        kftest::whenAnotherShown<kforms::frmDataFormEx>(form, [&](kforms::frmDataFormEx &nested) {
            ui::testing::settle();
            // The text typed is the new category's description: its code is asked.
            typeInto(nested, "Codice", QStringLiteral("NUOV{TAB}"));
            click(nested.impl().cmdOk);
            nestedClosed = !nested.isVisible();
            if (!nestedClosed) {
                ADD_FAILURE() << "the category's form stayed open: " << messages(*prompts).join(u'|').toStdString();
                prompts->answerMsgBox(ui::vbYes);
                nested.impl().cmdCancel_Click();
            }
        });
        category->SetFocusReference();
        ui::testing::settle();
        category->txtRefContent()->setText(QStringLiteral("Nuova"));
        category->tmFieldHelp()->setEnabled(false);
        focusField(form, "Prezzo");
        runQueuedUntil([&] { return nestedClosed; });

        prompts->answerMsgBox(ui::vbNo);   // Annullare l'inserimento ?
        form.impl().cmdCancel_Click();     // as Esc does
        openAfterNo = form.isVisible();
        click(form.impl().cmdOk);          // no description: refused, the focus on it
        openAfterRefusal = form.isVisible();
        asked = messages(*prompts);
        typeInto(form, "Descrizione", QStringLiteral("Tassello 8{TAB}"));
        click(form.impl().cmdOk);
        closed = !form.isVisible();
        if (!closed) {
            prompts->answerMsgBox(ui::vbYes);
            form.impl().cmdCancel_Click();
        }
    });
    auto ds = table("Articoli")->GetDataSource(cn, QStringLiteral("1=0"));
    const com::Variant oid = forms()->GetDataForm(ds)->AddRow(
        {com::Variant(QStringLiteral("Codice")), com::Variant(QStringLiteral("A003")),
         com::Variant(table("Articoli")->ParentOIDColumnName()), family});

    EXPECT_TRUE(nestedClosed);
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
    EXPECT_EQ(asked[0], QStringLiteral(" 'Nuova' non trovato...\r\rVuoi inserirlo?"));
    EXPECT_TRUE(asked[1].startsWith(QStringLiteral("Annullare l'inserimento ?"))) << asked[1].toStdString();
    EXPECT_TRUE(closed) << messages(*prompts).join(u'|').toStdString();
    EXPECT_FALSE(oid.isEmpty());
    auto inserted = rows("Categorie", QStringLiteral("Codice = 'NUOV'"));
    ASSERT_FALSE(inserted->DataEmpty()) << "the category is stored";
    EXPECT_EQ(inserted->ColValue(com::Variant(QStringLiteral("Descrizione"))).toString(), QStringLiteral("Nuova"));
    auto article = rows("Articoli", QStringLiteral("Codice = 'A003'"));
    ASSERT_FALSE(article->DataEmpty());
    EXPECT_EQ(article->ColValue(com::Variant(QStringLiteral("Descrizione"))).toString(), QStringLiteral("Tassello 8"));
    EXPECT_TRUE(modGlobal::IsSameOID(article->ColReferenceOID(com::Variant(QStringLiteral("Categoria"))),
                                     inserted->RowOID(false)));
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExtendedFormReferences, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
