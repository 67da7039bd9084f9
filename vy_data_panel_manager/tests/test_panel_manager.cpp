// The panel manager on a test form, on each engine: the data form for a
// row added, edited or shown, the row list with a proposed row, the editor
// of a field by its data type, each through a forms-library object that
// records what it was asked; the OID, the data source and the managed flag
// coming back to the caller; and the preferred font that becomes the forms
// library's default.

#include "kestrel_forms/tests/BrowserArchive.h"
#include "RecordingFormsLibrary.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "ui/runtime/PropertyBag.h"

#include "testing/ErrorNumber.h"

#include <QFontDatabase>
#include <QWidget>

namespace {

using namespace Qt::StringLiterals;
using vytest::RecordingFormsLibrary;

using vytest::lines;

class tblSchede final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Schede"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Codice", krxdText, 20);
        kftest::tblCategorie::optional(col, "Percorso", krxdImageFilePath, 200);
        kftest::tblCategorie::optional(col, "Testo", krxdLargeText);
        kftest::tblCategorie::optional(col, "Giorno", krxdDate);
        kftest::tblCategorie::optional(col, "Ora", krxdTime);
        kftest::tblCategorie::optional(col, "Quando", krxdDateTime);
        kftest::tblCategorie::optional(col, "Numero", krxdInteger);
        kftest::tblCategorie::optional(col, "Prezzo", krxdCurrency);
        kftest::tblCategorie::optional(col, "Attivo", krxdBoolean);
    }
};

class SchedeDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblSchede>()); }
};

class PanelManager : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<SchedeDefinition>()));
        forms = std::make_shared<RecordingFormsLibrary>();
        vy::setKestrelForms(forms);
        form.setObjectName(u"form"_s);
        manager = new vy::ctlVyDataPnlManager(&form);
    }
    void TearDown() override
    {
        vy::setKestrelForms(nullptr);
        kftest::FormsArchive::TearDown();
    }
    /// The rows of Schede, `count` of them written first.
    std::shared_ptr<clsDataSource> schede(int count)
    {
        auto ds = table("Schede")->GetDataSource(cn, u"1=1"_s, u"Codice"_s);
        for (int i = 1; i <= count; ++i) ds->AddRow({{u"Codice"_s, com::Variant(u"S%1"_s.arg(i))}});
        ds->RowFirst();
        return ds;
    }

    QWidget form;
    vy::ctlVyDataPnlManager *manager = nullptr;
    std::shared_ptr<RecordingFormsLibrary> forms;
};

TEST_P(PanelManager, OpensTheRowsDataFormAndGivesBackTheConfirmedRow)
{
    const struct {
        int32_t action;
        int rows;
        const char *call;
        bool scroll;
        bool oidBack;
    } cases[] = {
        {vy::kraRowAdd, 1, "AddRow", false, true},
        {vy::kraRowEdit, 1, "EditRow", false, true},
        {vy::kraRowEdit, 3, "EditRow", true, true},
        {vy::kraRowShow, 3, "ShowRow", true, false},
        {vy::kraRowShow, 1, "ShowRow", false, false},
        {7, 3, nullptr, false, false},
    };
    auto one = schede(1);
    auto three = table("Schede")->GetDataSource(cn, u"1=1"_s, u"Codice"_s);
    for (int i = 2; i <= 3; ++i) three->AddRow({{u"Codice"_s, com::Variant(u"T%1"_s.arg(i))}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action * 10 + c.rows);
        forms->calls.clear();
        forms->answer = com::Variant(int32_t(42));
        auto ds = c.rows == 1 ? one : three;
        com::Variant oid(u"before"_s);
        bool managed = false;

        manager->RequestDataForm(ds, c.action, u"{F2}"_s, 100, 200, oid, managed);

        QStringList expected{u"GetDataForm Schede parent=form keys={F2}"_s};
        if (c.call) expected << QString::fromLatin1(c.call) + (c.action == vy::kraRowAdd ? u""_s : c.scroll ? u" scroll"_s : u" noscroll"_s);
        EXPECT_EQ(lines(forms->calls), lines(expected));
        EXPECT_TRUE(managed);
        if (c.oidBack) EXPECT_EQ(oid.toLong(), 42);
        else EXPECT_TRUE(oid.isEmpty());
    }

    // The data source the forms library leaves is the caller's.
    forms->replacement = table("Schede")->GetDataSource(cn, u"1=0"_s);
    auto ds = three;
    com::Variant oid;
    bool managed = false;
    manager->RequestDataForm(ds, vy::kraRowAdd, {}, -1, -1, oid, managed);
    EXPECT_EQ(ds, forms->replacement);
}

TEST_P(PanelManager, ListsTheRowsProposingOneAndGivesBackThePickedRow)
{
    auto ds = schede(2);
    forms->answer = com::Variant(int32_t(7));
    com::Variant selected(int32_t(5));
    bool managed = false;

    manager->RequestDataRows(ds, u"abc"_s, 300, 400, true, u"Descrizione"_s, u"Codice"_s, true, selected, managed);

    EXPECT_EQ(lines(forms->calls), lines({u"GetDataForm Schede parent=form keys=abc"_s,
                                          u"ShowRows 300 400 sel=1 Descrizione Codice ro=1 propose=5"_s}));
    EXPECT_EQ(selected.toLong(), 7);
    EXPECT_TRUE(managed);

    forms->answer = com::Variant();
    manager->RequestDataRows(ds, {}, -1, -1, false, {}, {}, false, selected, managed);
    EXPECT_TRUE(selected.isEmpty()) << "nothing picked";
}

TEST_P(PanelManager, OpensTheEditorThatSuitsTheFieldsDataType)
{
    const struct {
        const char *field;
        const char *editor;   // nullptr: no editor, the request stays as the caller passed it
    } cases[] = {
        {"Codice", "ShowFieldImaging Codice ro=1 value=x"},
        {"Percorso", "ShowFieldImaging Percorso ro=1 value=x"},
        {"Testo", "ShowTextEdit Testo 10 20 ro=1"},
        {"Giorno", "ShowTimeSet Giorno 10 20 ro=1"},
        {"Ora", "ShowTimeSet Ora 10 20 ro=1"},
        {"Quando", "ShowTimeSet Quando 10 20 ro=1"},
        {"Numero", nullptr},
        {"Prezzo", nullptr},
        {"Attivo", nullptr},
    };
    auto ds = schede(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        forms->calls.clear();
        bool managed = false;

        manager->RequestDataFieldManager(ds, com::Variant(QString::fromLatin1(c.field)), com::Variant(u"x"_s), 10, 20,
                                         true, managed);

        if (!c.editor) {
            EXPECT_TRUE(forms->calls.isEmpty());
            EXPECT_FALSE(managed);
            continue;
        }
        EXPECT_EQ(lines(forms->calls), lines({u"GetDataForm Schede parent=form keys="_s, QString::fromLatin1(c.editor)}));
        EXPECT_TRUE(managed);
    }
}

TEST_P(PanelManager, WithoutAFormsLibraryARequestFailsAndStaysUnmanaged)
{
    vy::setKestrelForms(nullptr);   // none is registered in this program
    ASSERT_FALSE(vy::KestrelForms());
    auto ds = schede(1);
    com::Variant oid;
    bool managed = false;

    try {
        manager->RequestDataForm(ds, vy::kraRowEdit, {}, -1, -1, oid, managed);
        FAIL() << "no error";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrObjectNotSet);
    }
    EXPECT_FALSE(managed);
}

TEST_P(PanelManager, TheFirstInstalledPreferredFontBecomesTheLibrarysDefault)
{
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    const struct {
        QString names;
        QString resolved;
    } cases[] = {
        {u"Nessun Font;"_s + installed.toUpper(), installed},
        {u"Nessun Font,"_s + installed.toLower() + u";Altro"_s, installed},
        {u" "_s + installed, {}},   // names are not trimmed
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.toStdString());
        forms->setDefaultFontName(u"prima"_s);

        manager->setFontNames(c.names);

        EXPECT_EQ(manager->CurFontName(), c.resolved);
        EXPECT_EQ(forms->DefaultFontName(), c.resolved);
    }
}

TEST_P(PanelManager, KeepsItsPropertiesAndItsSize)
{
    ui::PropertyBag bag;
    bag.WriteProperty(u"FontSizeSpin"_s, com::Variant(2.5f));
    bag.WriteProperty(u"FontNames"_s, com::Variant(u"Arial;Tahoma"_s));

    manager->ReadProperties(bag);
    ui::PropertyBag written;
    manager->WriteProperties(written);
    manager->resize(300, 200);

    EXPECT_EQ(manager->FontNames(), u"Arial;Tahoma"_s);
    EXPECT_EQ(written.names(), (QStringList{u"FontSizeSpin"_s, u"FontNames"_s}));
    EXPECT_DOUBLE_EQ(written.readDouble(u"FontSizeSpin"_s, 0), 2.5);
    EXPECT_EQ(manager->size(), QSize(32, 32));
    EXPECT_TRUE(manager->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelManager, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
