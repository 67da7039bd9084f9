// The selection combo on a test form, on each engine: price lists chosen by
// code and description, VAT exemptions by their reason alone. The bound
// names, the shown item, the lookup after typing (the timer's tick driven
// here) and the row taken from the list, the typed text checked on
// leaving (OnSearchFound and OnSearchNotFound in order), the selected-value
// setters, clearing with Delete, and the greyed disabled combo.

#include "kestrel_forms/tests/BrowserArchive.h"
#include "FieldHelpDriver.h"

#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "vy_command/ctlVyCommand.h"

#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class tblListini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Listini"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Codice", krxdText, 10);
        kftest::tblCategorie::optional(col, "Descrizione", krxdText, 40);
        kftest::tblCategorie::optional(col, "Ricarico", krxdInteger);
        inx.Add(u"Codice"_s, true);
    }
};

class tblEsenzioni final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"EsenzioniIva"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Causale", krxdText, 60);
    }
};

class PriceListDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblListini>());
        tables.Add(std::make_shared<tblEsenzioni>());
    }
};

class DataSelectionCombo : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<PriceListDefinition>()));
        auto lists = table("Listini")->GetDataSource(cn, u"1=0"_s);
        const struct {
            const char *code, *description;
            int32_t markup;
        } rows[] = {{"L1", "Listino base", 30}, {"L2", "Listino rivenditori", 15}, {"LX", "Ingrosso", 0},
                    {"P", "Promozioni", 10}};
        for (const auto &r : rows)
            oids[QString::fromLatin1(r.code)] =
                lists->AddRow({{u"Codice"_s, com::Variant(QString::fromLatin1(r.code))},
                               {u"Descrizione"_s, com::Variant(QString::fromLatin1(r.description))},
                               {u"Ricarico"_s, com::Variant(r.markup)}});
        auto exemptions = table("EsenzioniIva")->GetDataSource(cn, u"1=0"_s);
        for (const char *reason : {"Esente art. 10", "Non imponibile art. 8", "Escluso art. 15"})
            exemptions->AddRow({{u"Causale"_s, com::Variant(QString::fromUtf8(reason))}});
        form.setObjectName(u"frmListini"_s);
        form.resize(500, 200);
        combo = new vy::ctlVyDataSelection(&form);
        combo->move(10, 10);
        next = new QLineEdit(&form);
        next->setGeometry(10, 80, 200, 24);
        QObject::connect(combo, &vy::ctlVyDataSelection::OnSearchFound, &form,
                         [this](com::Variant &oid) { events << u"found "_s + oid.toString(); }, Qt::DirectConnection);
        QObject::connect(combo, &vy::ctlVyDataSelection::OnSearchNotFound, &form,
                         [this](const QString &t) { events << u"not found "_s + t; }, Qt::DirectConnection);
    }
    void TearDown() override
    {
        if (auto help = vytest::fieldHelp(); help && help->isVisible()) help->form->Hide();
        delete combo;
        FormsArchive::TearDown();
    }
    void showBound(const char *table, const QString &code, const QString &descriptions)
    {
        combo->ManageSelection(this->table(table)->GetDataSource(cn, u"1=1"_s), code, descriptions);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        next->setFocus();
        ui::testing::settle();
        events.clear();   // the first focus left the combo with an empty text
    }
    void focusCombo()
    {
        combo->SetFocusSelection();
        ui::testing::settle();
        ASSERT_EQ(QApplication::focusWidget(), combo->txtSelContent());
    }
    void leave()
    {
        combo->tmFieldHelp()->setEnabled(false);
        next->setFocus();
        ui::testing::settle();
    }
    QString oid(const char *code) const { return oids.at(QString::fromLatin1(code)).toString(); }

    std::map<QString, com::Variant> oids;
    QStringList events;
    ui::Form form;
    vy::ctlVyDataSelection *combo = nullptr;
    QLineEdit *next = nullptr;
};

TEST_P(DataSelectionCombo, BindsTheNamesAndShowsTheSelectedRow)
{
    showBound("Listini", u"Codice"_s, u"Descrizione,Ricarico"_s);

    EXPECT_EQ(combo->FldCode(), u"Codice"_s);
    EXPECT_EQ(combo->FldFirstDescription(), u"Descrizione"_s);
    EXPECT_EQ(combo->FldDefault(), u"Codice"_s);
    EXPECT_TRUE(combo->SelectedOID().isNull());
    EXPECT_FALSE(combo->ValidSelection());

    combo->setSelectedOID(oids[u"L2"_s]);

    EXPECT_EQ(combo->Text(), u" L2 | Listino rivenditori | Ricarico=15      "_s);
    EXPECT_EQ(combo->SelectedCode().toString(), u"L2"_s);
    EXPECT_EQ(combo->SelectedDescription().toString(), u"Listino rivenditori"_s);
    EXPECT_TRUE(events.isEmpty()) << "SelectedOID raises nothing";

    focusCombo();
    EXPECT_EQ(combo->Text(), u"L2"_s) << "the code while editing";
    EXPECT_TRUE(combo->txtDetails()->isVisible());
}

TEST_P(DataSelectionCombo, TypingListsTheMatchingCodesAndEnterTakesOne)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    focusCombo();
    QStringList changes;
    QObject::connect(combo, &vy::ctlVyDataSelection::OnSearchChange, &form,
                     [&](const QString &t, bool &) { changes << t; }, Qt::DirectConnection);
    QTest::keyClicks(combo->txtSelContent(), u"L"_s);

    QStringList rows;
    const bool shown = vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        QTest::keyClick(help.list, Qt::Key_Down);
        QTest::keyClick(help.list, Qt::Key_Return);
    });

    ASSERT_TRUE(shown);
    EXPECT_EQ(changes, QStringList{u"L"_s});
    EXPECT_EQ(rows, (QStringList{u"L1 | Listino base"_s, u"L2 | Listino rivenditori"_s, u"LX | Ingrosso"_s}));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"L2"_s]));
    EXPECT_EQ(events, QStringList{u"found "_s + oid("L2")});
    EXPECT_EQ(combo->SelectedCode().toString(), u"L2"_s);
}

TEST_P(DataSelectionCombo, ATypedTextIsOnlyCheckedOnLeaving)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    combo->setSelectedOID(oids[u"L1"_s]);

    focusCombo();
    combo->txtSelContent()->setText(u"P"_s);
    leave();
    EXPECT_TRUE(events.isEmpty()) << "another row's code is a match";
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"L1"_s])) << "but the selection stays";
    EXPECT_EQ(combo->Text(), u" L1 | Listino base      "_s);

    focusCombo();
    combo->txtSelContent()->setText(u"nessuno"_s);
    leave();
    EXPECT_EQ(events, QStringList{u"not found nessuno"_s});
    EXPECT_EQ(combo->Text(), u" L1 | Listino base      "_s);

    focusCombo();
    combo->txtSelContent()->clear();
    leave();
    EXPECT_TRUE(combo->SelectedOID().isNull());
    EXPECT_EQ(events.last(), u"not found "_s);
}

TEST_P(DataSelectionCombo, SettersFindTheRowAndDeleteOnAnEmptyTextClears)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);

    combo->setSelectedCode(com::Variant(u"LX"_s));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"LX"_s]));
    combo->setSelectedDescription(com::Variant(u"Promozioni"_s));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"P"_s]));
    combo->setSelectedCode(com::Variant(u"ZZ"_s));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"P"_s])) << "no such code: nothing changes";

    int keyDowns = 0;
    QObject::connect(combo, &vy::ctlVyDataSelection::KeyDown, &form, [&](int16_t &, int16_t) { ++keyDowns; },
                     Qt::DirectConnection);
    focusCombo();
    combo->txtSelContent()->clear();
    combo->tmFieldHelp()->setEnabled(false);
    QTest::keyClick(combo->txtSelContent(), Qt::Key_Delete);
    EXPECT_TRUE(combo->SelectedOID().isNull());
    EXPECT_EQ(keyDowns, 0) << "the host gets no KeyDown";
}

TEST_P(DataSelectionCombo, AnExemptionIsFoundByItsReasonAlone)
{
    showBound("EsenzioniIva", {}, u"Causale"_s);
    EXPECT_EQ(combo->FldDefault(), u"Causale"_s);
    focusCombo();
    QTest::keyClicks(combo->txtSelContent(), u"art. 1"_s);

    QStringList rows;
    vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        EXPECT_EQ(help.list->ListIndex(), -1) << "a second try preselects nothing";
        QTest::keyClick(help.list, Qt::Key_Down);
        QTest::keyClick(help.list, Qt::Key_Return);
    });

    EXPECT_EQ(rows, (QStringList{u"Esente art. 10"_s, u"Escluso art. 15"_s})) << "no reason begins so: those holding it";
    EXPECT_EQ(combo->SelectedDefault().toString(), u"Esente art. 10"_s);
}

TEST_P(DataSelectionCombo, DisabledItGreysItsTextAndHidesTheButton)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    ASSERT_TRUE(combo->cmdRefSel()->isVisible());

    combo->setEnabled(false);

    EXPECT_FALSE(combo->cmdRefSel()->isVisible());
    EXPECT_EQ(combo->txtSelContent()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    combo->setEnabled(true);
    EXPECT_TRUE(combo->cmdRefSel()->isVisible());
    EXPECT_NE(combo->txtSelContent()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
}

TEST_P(DataSelectionCombo, TheComboWithItsListIsKeptAsAPicture)
{
    showBound("Listini", u"Codice"_s, u"Descrizione,Ricarico"_s);
    focusCombo();
    QTest::keyClicks(combo->txtSelContent(), u"L"_s);

    const bool shown = vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        ui::testing::settle();
        const QRect area = form.frameGeometry().united(help.form->frameGeometry()).adjusted(-8, -8, 8, 8);
        ui::testing::saveArtifact(form.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
                                  u"ctlVyDataSelection-help-list.png"_s);
        EXPECT_EQ(help.list->List(0), u"L1 | Listino base | Ricarico=30"_s);
    });

    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSelectionCombo, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
