// The object view window: the print method text taken apart, an outside
// object made from its identifier (the page viewer "Shell.Explorer"),
// shown with confirmation or printed at once, and the failures' messages.

#include "FormsTestSupport.h"
#include "PdfText.h"

#include "kestrel_forms/labels/frmObjectView.h"

#include "vy_command/ctlVyCommand.h"

#include "com/Dispatch.h"
#include "ui/controls/Printing.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kforms::frmObjectView;
using kforms::parsePrintMethod;

TEST(PrintMethod, TheNameEndsAtTheFirstBlankOrElseAtTheParenthesis)
{
    struct Case {
        const char *text;
        const char *name;
        std::vector<com::Variant> args;
        bool call = true;
    };
    const Case cases[] = {
        {"ExecWB 6, 1", "ExecWB", {com::Variant(6.0), com::Variant(1.0)}},
        {"  PrintOut  ", "PrintOut", {}},
        {"PrintOut()", "PrintOut", {}},
        {"X(2,a)", "X", {com::Variant(2.0), com::Variant(QStringLiteral("a"))}},
        {"X (2)", "X", {com::Variant(QStringLiteral("(2"))}},   // the blank wins over the parenthesis
        {"X(2, a)", "X(2,", {com::Variant(QStringLiteral("a"))}},
        {"Stampa 1.5,testo, 3", "Stampa", {com::Variant(1.5), com::Variant(QStringLiteral("testo")), com::Variant(3.0)}},
        {"M 1,2,3,4,5", "M", {com::Variant(1.0), com::Variant(2.0), com::Variant(3.0), com::Variant(4.0), com::Variant(5.0)}},
        {"M 1,2,3,4,5,6", "M", {}, false},
    };
    for (const Case &c : cases) {
        const auto call = parsePrintMethod(QString::fromLatin1(c.text));
        EXPECT_EQ(call.name, QString::fromLatin1(c.name)) << c.text;
        EXPECT_EQ(call.call, c.call) << c.text;
        ASSERT_EQ(call.args.size(), c.args.size()) << c.text;
        for (size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_EQ(call.args[i].varType(), c.args[i].varType()) << c.text << " " << i;
            EXPECT_EQ(call.args[i].toString(), c.args[i].toString()) << c.text << " " << i;
        }
    }
}

class ObjectView : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        ASSERT_TRUE(dir.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{"Ufficio", "Magazzino"});
        ui::setPrinterCatalog(printers);
        page = dir.filePath(QStringLiteral("condizioni.htm"));
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h2>Condizioni</h2><p>Garanzia di due anni.</p></body></html>");
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        kftest::UserScope::TearDown();
    }

    QTemporaryDir dir;
    std::shared_ptr<ui::PdfFilePrinters> printers;
    QString page;
};

TEST_F(ObjectView, WithoutConfirmationThePageIsPrintedAtOnceAndAFailureSaysWhy)
{
    frmObjectView view;
    auto browser = view.SetObject(QStringLiteral("Shell.Explorer"), QStringLiteral("CustomObject"),
                                  QStringLiteral("ExecWB 6, 2"), false, false);
    ASSERT_NE(browser, nullptr);
    com::callMethod(browser, QStringLiteral("navigate"), {com::Variant(page)});
    view.ShowModal();
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(kftest::printedLines(printers->jobs().front()),
              (QStringList{"Condizioni", "Garanzia", "di", "due", "anni.", "1"})) << "the page and its number";
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_FALSE(view.isVisible());

    // A printer dialog that failed: nothing printed, and the failure said.
    view.SetObject(QStringLiteral("Shell.Explorer"), QStringLiteral("CustomObject"), QStringLiteral("ExecWB 6, 1"),
                   false, false);
    prompts->answerPrinterDialog({true, QStringLiteral("Sparita"), 1});
    view.ShowModal();
    EXPECT_EQ(printers->jobs().size(), 1u);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.contains(QStringLiteral("informazioni sulla stampante")))
        << prompts->msgBoxes().back().prompt.toStdString();
    prompts->clear();

    // A method the object does not have: the message names it.
    view.SetObject(QStringLiteral("Shell.Explorer"), QStringLiteral("CustomObject"), QStringLiteral("Stampa 1"), false,
                   false);
    view.ShowModal();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.startsWith(QStringLiteral("Stampa fallita, l'errore \u00e8: ")));
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.endsWith(QStringLiteral("\r\rMetodo: Stampa 1")));
    EXPECT_EQ(prompts->msgBoxes().back().style, ui::vbExclamation);

    // An identifier nothing makes: the creation error alone, and no object.
    EXPECT_EQ(view.SetObject(QStringLiteral("Nessuno.Oggetto"), QStringLiteral("CustomObject"), {}, true, false),
              nullptr);
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes().back().style, ui::vbOKOnly);
    EXPECT_FALSE(prompts->msgBoxes().back().prompt.isEmpty());
    view.ShowModal();
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              "Devi usare il metodo <SetObject> per impostare la visualizzazione dell'oggetto");
}

TEST_F(ObjectView, WithConfirmationTheUserSeesThePageAndPrintsIt)
{
    frmObjectView view;
    auto browser = view.SetObject(QStringLiteral("Shell.Explorer"), QStringLiteral("CustomObject"),
                                  QStringLiteral("ExecWB 6, 1"), true, false);
    com::callMethod(browser, QStringLiteral("Navigate"), {com::Variant(page)});
    view.SizeToPage(210, 297);
    prompts->answerPrinterDialog({true, QStringLiteral("Magazzino"), 1});
    bool printVisible = false;
    kftest::whenShown<frmObjectView>([&](frmObjectView &w) {
        QTest::qWaitForWindowExposed(&w);
        printVisible = ui::control<vy::ctlVyCommand>(&w, "cmdPrint")->isVisible();
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join('\n').toStdString();
        ui::testing::saveWindowArtifact(&w, QStringLiteral("labels-frmObjectView.png"));
        kftest::press(w, Qt::Key_S, Qt::AltModifier);   // &Stampa
        kftest::press(w, Qt::Key_C, Qt::AltModifier);   // &Chiudi
    });
    view.ShowModal();
    EXPECT_TRUE(printVisible);
    ASSERT_EQ(prompts->printerDialogs().size(), 1u);
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_TRUE(printers->jobs().front().contains(QStringLiteral("Magazzino")));
    EXPECT_EQ(ui::Printer().DeviceName, "Ufficio") << "the page's printer was the page's alone";
    EXPECT_EQ(view.hostedObject(), nullptr) << "closing removes the object";
}

} // namespace
