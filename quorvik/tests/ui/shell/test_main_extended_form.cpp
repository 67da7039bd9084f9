// The main window's sections open their rows in the extended data form, as
// the program asks, on each engine: a customer edited from its section with
// a double click and another added with "Nuovo", both saved and shown by
// the grid; an article's change given up on leaving after the question,
// the article left as it was.

#include "ViewWindow.h"
#include "../../support/SharedChecks.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"

#include "ui/testing/UiTestSupport.h"

#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class MainExtendedForm : public qvtest::DataViewWindow {
protected:
    /// The section's row whose column holds `value` becomes the grid's current one.
    void goTo(const char *column, const char *value)
    {
        auto ds = view().m_objCurDataSource;
        ASSERT_TRUE(ds->FindRowColValue(QString::fromLatin1(column), QString::fromUtf8(value)));
        view().dgView->setBookmark(ds->Recordset()->Bookmark());
        ui::testing::settle();
    }
    QString stored(const char *tableName, const char *column, const char *code) const
    {
        return row(QString::fromLatin1(tableName), u"Codice"_s, QString::fromUtf8(code))->ColValueStr(QString::fromUtf8(column));
    }
    QStringList messages() const { return qvtest::promptTexts(*prompts); }
};

TEST_P(MainExtendedForm, ACustomerIsEditedAndAnotherAddedFromTheirSectionThroughTheExtendedForm)
{
    show(u"Clienti"_s);
    goTo("Codice", "C1");
    QString caption, shownCode;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        caption = form.Caption();
        shownCode = form.impl().cdpControls->GetFieldValue(u"Codice"_s).toString();
        qvtest::retype(form, "RagioneSociale", u"Rossi Mario spa"_s);
        form.impl().cmdOk_Click();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    EXPECT_TRUE(caption.startsWith(u"[ DATI ] - "_s)) << caption.toStdString();
    EXPECT_EQ(shownCode, u"C1"_s) << "the row of the grid";
    EXPECT_EQ(stored("Clienti", "RagioneSociale", "C1"), u"Rossi Mario spa"_s);
    EXPECT_TRUE(shown("RagioneSociale").contains(u"Rossi Mario spa"_s)) << shown("RagioneSociale").join(u'|').toStdString();

    const int before = int(shown("RagioneSociale").size());
    QString newCaption;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        newCaption = form.Caption();
        qvtest::retype(form, "RagioneSociale", u"Neri Luca"_s);
        qvtest::retype(form, "PEC", u"neri@pec.it"_s);
        form.impl().cmdOk_Click();
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
    ui::testing::settle();

    EXPECT_TRUE(newCaption.startsWith(u"[  N U O V O  ] - "_s)) << newCaption.toStdString();
    EXPECT_EQ(int(shown("RagioneSociale").size()), before + 1) << "the section reads the new customer";
    EXPECT_TRUE(shown("RagioneSociale").contains(u"Neri Luca"_s));
    EXPECT_EQ(texts(u"Clienti"_s, u"PEC"_s, u"OID"_s).last(), u"neri@pec.it"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(MainExtendedForm, LeavingAfterAChangeAsksAndYesLeavesTheArticleAsItWas)
{
    show(u"Articoli"_s);
    goTo("Codice", "A2");
    // The article's picture is named under the archive's base folder: set,
    // so that the server's archive asks nothing about it.
    QTemporaryDir base;
    auto articles = view().m_objCurDataSource;
    articles->setRelativeBaseFilePath(base.path());
    const auto unset = qScopeGuard([articles] { articles->setRelativeBaseFilePath({}); });
    const QString before = stored("Articoli", "Descrizione", "A2");
    prompts->answerMsgBox(ui::vbYes);
    bool closed = false;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        qvtest::retype(form, "Descrizione", u"Descrizione cambiata"_s);
        form.impl().cmdCancel_Click();   // as Esc does
        closed = !form.isVisible();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    EXPECT_TRUE(closed);
    ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
    EXPECT_TRUE(messages()[0].startsWith(u"Annullare le modifiche ?"_s)) << messages()[0].toStdString();
    EXPECT_EQ(prompts->msgBoxes()[0].style & ui::vbDefaultButton2, ui::vbDefaultButton2) << "No as default";
    EXPECT_EQ(stored("Articoli", "Descrizione", "A2"), before);
    EXPECT_TRUE(shown("Descrizione").contains(before));
    EXPECT_FALSE(shown("Descrizione").contains(u"Descrizione cambiata"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, MainExtendedForm, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
