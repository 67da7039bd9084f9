// An article's references in the extended data form on both engines, from
// the keyboard as a person works: taxes added from the row list with "+"
// and one taken away with Delete, a category code typed that does not
// exist (offered for insertion, declined), then one that does, and the
// article confirmed with Enter.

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

INSTANTIATE_TEST_SUITE_P(Engines, ExtendedFormReferences, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
