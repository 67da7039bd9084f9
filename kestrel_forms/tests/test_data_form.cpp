// The data-form dispatcher: which row form it opens and how, the values it
// hands a new row, its row lists, the keys it types into the next window,
// and its binding and field tools, over a real archive.

#include "BrowserArchive.h"
#include "RecordingRowForms.h"

#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "forms_common/frmFieldSelection.h"
#include "forms_common/frmTimeSetting.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "vy_short_search/VyShortSearch.h"

#include "ui/controls/Tag.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

using kforms::clsDataForm;
using kforms::frmDataGrid;

class DataForm : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(20);
        entry = kforms::clsKestrelForm::Implicit();
        entry->setUseExendedForms(true);
        entry->setDisableExtendedFunctions(false);
    }
    void TearDown() override
    {
        entry->setUseExendedForms(true);
        entry->setDisableExtendedFunctions(false);
        BrowserArchive::TearDown();
    }
    std::shared_ptr<clsDataForm> dispatcher(QWidget *parent = nullptr)
    {
        auto ds = openArticles();
        ds->RowFirst();
        return entry->GetDataForm(ds, parent);
    }

    std::shared_ptr<kforms::clsKestrelForm> entry;
    kftest::RowFormLog forms;
};

TEST_P(DataForm, ANewRowGetsItsValuesAsOneList)
{
    kftest::RecordingRowForms recording(forms);
    const com::Variant pair = com::Variant(com::SafeArray::fromList({com::Variant("Codice"), com::Variant("Z1")}));
    const com::Variant emptyArray = com::Variant(com::SafeArray::fromList({}));

    dispatcher()->AddRow();
    dispatcher()->AddRow({pair});
    dispatcher()->AddRow({emptyArray});
    dispatcher()->AddRow({com::Variant("Codice"), com::Variant("Z2"), com::Variant("Prezzo"), com::Variant(3.5)});
    dispatcher()->AddRow({pair, com::Variant("Prezzo"), com::Variant(7)});

    EXPECT_EQ(forms.calls, (QStringList{"AddRow", "AddRow Codice=Z1", "AddRow", "AddRow Codice=Z2,Prezzo=3,5",
                                        "AddRow Codice=Z1"}))
        << "values read in the user's number format; a first value that is an array is the whole list";
}

// A row form that fails with an error of the platform, not of a component.
class FailingDataForm final : public kforms::frmDataForm {
public:
    explicit FailingDataForm(std::function<void()> fail) : m_fail(std::move(fail)) {}
    com::Variant AddRow(std::shared_ptr<clsDataSource> &, const com::Variant &) override
    {
        m_fail();
        return com::Variant(1);
    }
    com::Variant EditRow(std::shared_ptr<clsDataSource> &, bool, const QString &, bool) override
    {
        m_fail();
        return com::Variant(1);
    }

private:
    std::function<void()> m_fail;
};

TEST_P(DataForm, AnyErrorOfTheWindowIsShownAndGivesNothing)
{
    // A C++ exception's own text names nothing the user knows: the runtime's
    // internal error is shown in its place.
    const struct {
        const char *what;
        std::function<void()> fail;
        const char *shown;
        const char *hidden;
    } cases[] = {
        {"a failure of the platform", [] { throw std::runtime_error("disco pieno"); }, "Errore interno", "disco pieno"},
        {"memory that ran out", [] { throw std::bad_alloc(); }, "Memoria esaurita", nullptr},
        {"a component error", [] { throw com::ComError(1001, QStringLiteral("Test"), QStringLiteral("riga bloccata")); },
         "riga bloccata", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);   // no exception viewer
        prompts->answerMsgBox(ui::vbNo);
        kforms::frmDataForm::setMaker([&c] { return new FailingDataForm(c.fail); });
        auto df = dispatcher();
        df->setUseExendedForms(false);

        const com::Variant added = df->AddRow();
        const com::Variant edited = df->EditRow();

        kforms::frmDataForm::setMaker({});
        EXPECT_TRUE(added.isEmpty());
        EXPECT_TRUE(edited.isEmpty());
        ASSERT_EQ(prompts->msgBoxes().size(), 2u);
        EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(QString::fromUtf8(c.shown)))
            << prompts->msgBoxes()[0].prompt.toStdString();
        if (c.hidden)
            EXPECT_FALSE(prompts->msgBoxes()[0].prompt.contains(QString::fromUtf8(c.hidden)))
                << prompts->msgBoxes()[0].prompt.toStdString();
    }
}

TEST_P(DataForm, TheSwitchChoosesTheFormAtEachCall)
{
    kftest::RecordingRowForms recording(forms);
    auto df = dispatcher();

    df->EditRow();
    df->setUseExendedForms(false);
    df->EditRow(true, QStringLiteral("Prezzo"));
    df->AddRow();
    const com::Variant shown = df->ShowRow();
    df->EditRowFields(QStringLiteral("Codice,Prezzo"));

    EXPECT_EQ(forms.calls, (QStringList{"EditRow", "classic EditRow Prezzo", "classic AddRow", "classic ShowRow",
                                        "EditRowFields Codice,Prezzo"}))
        << "only the extended form limits the fields";
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(DataForm, AParentMakesTheFormModelessAndTheCallWaits)
{
    kftest::RecordingRowForms recording(forms);
    ui::Form parent;
    parent.setObjectName(QStringLiteral("frmOwner"));

    dispatcher(&parent)->EditRow();
    auto df = std::make_shared<clsDataForm>();
    df->Define(openArticles(), nullptr, true, false);
    const bool noParent = df->ParentForm() == nullptr;
    df->ShowRow();
    df->AddRowEx(true, false);

    EXPECT_TRUE(noParent) << "no window is active";
    EXPECT_EQ(forms.modes, (QStringList{"modeless wait", "modal", "modeless"}));
}

TEST_P(DataForm, ANewRowQueriesTheSystemFieldsAndAnEditOfOpenDataLeavesThem)
{
    kftest::RecordingRowForms recording(forms);
    auto df = dispatcher();
    df->DataSource()->setExcludeAllSysField(true);

    df->EditRow();
    const bool afterEdit = df->DataSource()->ExcludeAllSysField();
    df->AddRow();

    EXPECT_TRUE(afterEdit);
    EXPECT_FALSE(df->DataSource()->ExcludeAllSysField());
}

TEST_P(DataForm, EditRowFieldsOpensTheExtendedFormOnTheChosenFieldsModal)
{
    bool modal = false, code = false, description = true;
    kftest::whenShown<kforms::frmDataFormEx>([&](kforms::frmDataFormEx &form) {
        ui::testing::settle();
        modal = form.isShownModal();
        auto *panel = form.findChild<vy::ctlVyDataPanel *>(QStringLiteral("cdpControls"));
        code = panel->ExistFieldControl(QStringLiteral("Codice"));
        description = panel->ExistFieldControl(QStringLiteral("Descrizione"));
        form.Unload();
    });
    auto df = dispatcher();

    // Editing chosen fields has no classic form: the switch off changes nothing.
    entry->setUseExendedForms(false);
    const com::Variant result = df->EditRowFields(QStringLiteral("Codice"));

    EXPECT_TRUE(result.isEmpty());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(code);
    EXPECT_FALSE(description);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << (prompts->msgBoxes().empty() ? std::string() : prompts->msgBoxes()[0].prompt.toStdString());
}

TEST_P(DataForm, TheToolMenuOfARowListFollowsTheDefaultEntryObject)
{
    const auto menuShown = [&](Kestrel_OptionBoolean toolMenu) {
        bool shown = false;
        auto df = dispatcher();
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            ui::testing::settle();
            shown = w.findChild<ui::CommandButton *>("cmdMenu")->isVisible();
            w.Unload();
        });
        df->ShowRowsEx(true, {}, {}, false, com::Variant::missing(), false, toolMenu);
        return shown;
    };

    const bool byDefault = menuShown(vybDefault);
    entry->setDisableExtendedFunctions(true);
    const bool disabled = menuShown(vybDefault);
    const bool forced = menuShown(vybTrue);

    EXPECT_TRUE(byDefault);
    EXPECT_FALSE(disabled);
    EXPECT_TRUE(forced) << "an explicit switch is passed unchanged";
}

TEST_P(DataForm, TheKeysGivenAreTypedIntoTheNextWindowOnce)
{
    QString keys = QStringLiteral("a(b)+%");
    auto ds = openArticles();
    auto df = entry->GetDataForm(ds, nullptr, keys);
    QString typed;
    QString left;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        ui::testing::settle();
        ui::testing::settle();
        typed = w.findChild<vy::VyShortSearch *>("ctlShortSearch")->SearchValue().toString();
        left = df->SendKeysOnActivateForm();
        w.Unload();
    });

    df->ShowRows();

    EXPECT_EQ(keys, QString()) << "the caller's keys are handed over";
    EXPECT_EQ(typed, "a(b)+%") << "each character as itself, none as a modifier";
    EXPECT_EQ(left, QString());
    EXPECT_EQ(clsDataForm::EscapeKeysToSend(QStringLiteral("(x)+^%~{}[]")), "{(}x{)}{+}{^}{%}{~}{}[]");
}

TEST_P(DataForm, AnEditorIsBoundToItsColumnAndItsLabelDescribesIt)
{
    auto df = dispatcher();
    ui::Form form;
    auto *code = new QLineEdit(&form);
    auto *label = new QLabel(&form);
    auto *missing = new QLineEdit(&form);
    auto *missingLabel = new QLabel(&form);
    form.show();
    ui::testing::settle();

    df->BindColControl(com::Variant(QStringLiteral("Codice")), code, label);
    df->BindColControl(com::Variant(QStringLiteral("Sparito")), missing, missingLabel);

    EXPECT_EQ(code->text(), "ART000001");
    EXPECT_EQ(code->maxLength(), 20);
    EXPECT_EQ(label->text(), "Codice");
    EXPECT_EQ(ui::Tag(label), "Articoli|Codice");
    EXPECT_TRUE(df->DataSource()->ReleaseRecordsetWithoutClose());
    EXPECT_FALSE(missing->isVisible()) << "a name the table lacks hides the editor";
    EXPECT_FALSE(missingLabel->isVisible());
}

TEST_P(DataForm, TheFieldSelectionAnswersWithTheChosenList)
{
    auto df = dispatcher();
    QString list = QStringLiteral("Descrizione");
    kftest::whenShown<kforms::frmFieldSelection>([](kforms::frmFieldSelection &dlg) {
        QTest::keyClick(&dlg, Qt::Key_Return);
    });

    const com::Variant answer = df->ShowFieldsSelection(list, QStringLiteral("Sequenza di Visualizzazione Campi"));

    EXPECT_TRUE(answer.toBool());
    EXPECT_EQ(list, "Descrizione");
}

TEST_P(DataForm, ACancelledDateLeavesTheColumnAsItWas)
{
    auto df = dispatcher();
    const com::Variant before = df->DataSource()->ColValue(com::Variant(QStringLiteral("Data")));
    kftest::whenShown<kforms::frmTimeSetting>([](kforms::frmTimeSetting &dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });

    const bool stored = df->ShowTimeSet(com::Variant(QStringLiteral("Data")));

    EXPECT_FALSE(stored);
    EXPECT_EQ(df->DataSource()->ColValue(com::Variant(QStringLiteral("Data"))).toDouble(), before.toDouble());
    EXPECT_FALSE(df->DataSource()->RowChanging());
}

TEST_P(DataForm, TheConnectionDialogProposesSqlServerUnlessTheCallerNamesAKind)
{
    const struct {
        std::optional<Kestrel_DatabaseType> given;
        const char *proposed;
    } cases[] = {
        {std::nullopt, "Microsoft SQL Server / MSDE"},
        {krxtSQLite, "SQLite"},
    };
    for (const auto &c : cases) {
        QString proposed;
        kftest::whenShown<kforms::frmDataConnectionConfig>([&](kforms::frmDataConnectionConfig &d) {
            (void)QTest::qWaitForWindowActive(&d);
            proposed = ui::control<ui::ComboBox>(&d, "cboDatabaseType")->Text();
            d.Unload();
        });
        QString text;

        const QString result = c.given ? dispatcher()->EditConnectionString(text, *c.given)
                                       : dispatcher()->EditConnectionString(text);

        EXPECT_EQ(proposed, QString::fromUtf8(c.proposed));
        EXPECT_TRUE(result.isEmpty()) << "closed without confirming";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataForm, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
