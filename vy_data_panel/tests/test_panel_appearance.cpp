// The panel's colours on both engines: each editor's colours by its
// column's kind under a map, a locked field in grey keeping its text
// colour, the host's last word through OnBuildPanelField, switching the
// map and leaving a preset by setting one colour, the font chosen from a
// list of names, the title in place of the table's description.

#include "PanelFixture.h"

#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"

#include <QFontDatabase>
#include <QMap>

namespace {

using namespace vytest;
using PC = vy::ctlVyDataPanel::PanelColor;

// Fixture that records what the panel proposes for a field and reads back what its editor really
// shows. The tests connect to OnBuildPanelField first and then set a colour map, because told is
// filled only while the panel is colouring. Colours travel as OLE integers and are turned into
// QColor just for the comparison with a widget's palette.
class PanelAppearance : public PanelFixture {
protected:
    // The member order matters: listen() fills it by position as fore, back, locked, required,
    // while the signal passes required before locked. Two swapped flags would still compile.
    struct Painted {
        int32_t fore = 0, back = 0;
        bool locked = false, required = false;
    };
    /// What the host is told for each field while the panel colours it.
    void listen()
    {
        // A later round of colouring overwrites the entry of the same field, so told holds the
        // last values announced. They are the panel's own proposal, as this slot changes none of
        // the references.
        QObject::connect(panel, &vy::ctlVyDataPanel::OnBuildPanelField, panel,
                         [this](const QString &field, bool required, bool locked, bool, int32_t &fore, int32_t &back,
                                bool &, bool &, bool &) { told[field] = {fore, back, locked, required}; });
    }
    QColor baseOf(const char *field) const { return editor(QString::fromLatin1(field))->palette().color(QPalette::Base); }
    // The cast to uint32_t keeps the bit pattern of system colours, which are negative as int32_t:
    // 0x80000005 has its top bit set.
    static QColor shown(int32_t ole) { return ui::colorFromOle(ui::OleColor(uint32_t(ole))); }
    QMap<QString, Painted> told;
};

TEST_P(PanelAppearance, EachEditorTakesTheColoursOfItsColumnsKindUnderTheMap)
{
    struct Case {
        const char *field;
        int32_t back, fore; // the default map's roles
    };
    // An expected back is never 0, so a field the host was not told about fails too: told.value()
    // then gives a default Painted with back 0.
    const Case cases[] = {
        {"Codice", int32_t(0x80000005), 0x00800000},     // text
        {"Quantita", int32_t(0x80000005), 0x00800000},   // numeric
        {"Prezzo", int32_t(0x80000005), 0x00800000},     // currency
        {"Data", int32_t(0x80000005), 0x00800000},       // date and time
        {"Attivo", 0x00CFCFCF, 0x00800000},              // a check box takes the panel's colour
        {"Categoria", int32_t(0x80000018), 0x00800000},  // a single reference
    };
    listen();
    // Locked before the map is set, so that the colouring started by setColorMap already finds
    // Peso locked.
    panel->setFieldLocked(u"Peso"_s, vybTrue);
    panel->setColorMap(1);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const Painted p = told.value(QString::fromLatin1(c.field));
        EXPECT_EQ(p.back, c.back);
        EXPECT_EQ(p.fore, c.fore);
        EXPECT_FALSE(p.locked);
    }
    EXPECT_EQ(baseOf("Codice"), shown(int32_t(0x80000005))) << "a system colour shows as the style's window base";
    const Painted locked = told.value(u"Peso"_s);
    EXPECT_TRUE(locked.locked);
    EXPECT_EQ(locked.back, 0x00E0E0E0) << "a locked field is grey";
    EXPECT_EQ(locked.fore, 0x00800000) << "and keeps its type's text colour";
    EXPECT_EQ(baseOf("Peso"), shown(0x00E0E0E0));
}

TEST_P(PanelAppearance, TheHostHasTheLastWordOnEveryEditor)
{
    // The slot writes through the references it receives, and the panel reads them back after the
    // signal. It must be connected before setColorMap, which triggers the colouring.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBuildPanelField, panel,
                     [](const QString &field, bool, bool, bool, int32_t &, int32_t &back, bool &bold, bool &, bool &) {
                         if (field == u"Descrizione"_s) {
                             back = 0x000000FF; // red
                             bold = true;
                         }
                     });

    panel->setColorMap(1);

    // An OLE colour keeps red in its lowest byte, so 0x000000FF becomes QColor(255, 0, 0) and not
    // blue.
    EXPECT_EQ(baseOf("Descrizione"), QColor(255, 0, 0));
    EXPECT_TRUE(editor(u"Descrizione"_s)->font().bold());
    // The changes made for one field must not carry over to the next one the panel colours.
    EXPECT_FALSE(editor(u"Codice"_s)->font().bold());
}

TEST_P(PanelAppearance, AMapSetsAllItsColoursAndOneColourSetLeavesThePresetOnce)
{
    panel->setColorMap(3);
    const std::pair<PC, int32_t> silver[] = {
        {PC::ForeColorText, 0x00800000},       {PC::ForeColorHeader, 0x00C00000},   {PC::BackColorText, int32_t(0x80000005)},
        {PC::BackColorLargeText, int32_t(0x80000005)}, {PC::BackColorNumeric, int32_t(0x80000005)},
        {PC::BackColorCurrency, int32_t(0x80000005)}, {PC::BackColorRefSingle, int32_t(0x80000018)},
        {PC::BackColorRefMulti, 0x00400000},   {PC::BackColorSelection, 0x00F0E0E0}, {PC::ForeColorCaption, 0x00C00000},
        {PC::ForeColorCaptionMark, 0x00FF0000}, {PC::ForeColorFile, 0x00800000},   {PC::BackColorPanel, 0x00E0E0E0},
        {PC::BackColorExtPanel, 0x00E0E0E0},   {PC::BackColorFileSel, 0x00C0FFFF},  {PC::BackColorDataSel, 0x00F0E0E0},
        {PC::BackColorDateTime, int32_t(0x80000005)}, {PC::BackColorFile, int32_t(0x80000018)},
        {PC::BackColorCaption, 0x00E0E0E0},    {PC::BackColorHeader, 0x00E0E0E0},   {PC::BackColorRequired, 0x00C0C0FF},
    };
    // A role added to the panel stops the build here until its silver value is listed. The check
    // is on the number of entries, so a role listed twice would hide a missing one.
    static_assert(std::size(silver) == vy::ctlVyDataPanel::kPanelColorCount);
    for (const auto &[role, value] : silver) EXPECT_EQ(panel->Color(role), value) << int(role);
    EXPECT_EQ(labelOf(u"Codice"_s)->palette().color(QPalette::Window), shown(0x00E0E0E0)) << "shown at once";

    // The first assignment moves the map from 3 to 0 and shows the message; the second finds the
    // map at 0 already and stays silent, hence one message box for two calls.
    panel->setColor(PC::BackColorText, 0x00FFFFFF);
    panel->setColor(PC::BackColorNumeric, 0x00EEEEEE);

    EXPECT_EQ(panel->ColorMap(), 0);
    EXPECT_EQ(panel->Color(PC::BackColorCaption), 0x00E0E0E0) << "the other colours stay the silver ones";
    EXPECT_EQ(prompts->msgBoxes().size(), 1u) << "told once";
    EXPECT_EQ(baseOf("Codice"), QColor(255, 255, 255));
    int32_t unknown = 7;
    panel->ChangeColorMap(unknown);
    EXPECT_EQ(panel->Color(PC::BackColorText), 0x00FFFFFF) << "an unknown map changes nothing";
}

TEST_P(PanelAppearance, TheFontIsTheFirstInstalledOfItsNamesAndTheTitleStandsForTheDescription)
{
    // The checks below rest on this font being installed, so the test stops here if it is not.
    ASSERT_TRUE(QFontDatabase::families().contains(u"DejaVu Sans"_s)) << "a font the program installs";
    // Both ";" and "," separate names. The first name is skipped as not installed, the second
    // matches despite its lower case, and Tahoma is not used even where it exists.
    panel->setFontNames(u"Nessun Font;dejavu sans,Tahoma"_s);
    EXPECT_EQ(panel->CurFontName(), u"DejaVu Sans"_s) << "spelled as the system spells it";
    EXPECT_EQ(editor(u"Codice"_s)->font().family(), u"DejaVu Sans"_s);
    panel->setFontNames(u"Nessun Font"_s);
    EXPECT_EQ(panel->CurFontName(), panel->font().family()) << "none installed: the panel's own font";

    EXPECT_EQ(panel->TitleDescription(), u"Articoli di magazzino"_s) << "before it is set: the title's caption";
    panel->setTitleDescription(u"Scheda articolo"_s);
    EXPECT_EQ(panel->TitleDescription(), u"Scheda articolo"_s);
    EXPECT_EQ(panel->GroupAreaHeight(), 0) << "no group tabs shown";
}

TEST_P(PanelAppearance, TheFocusedFieldIsMarkedAndItsFunctionButtonStandsBesideIt)
{
    auto *func = panel->findChild<QWidget *>(u"cmdFunc"_s);
    auto *sign = panel->findChild<QWidget *>(u"lblFieldSign"_s);
    // Both pointers are used without further checks below, so a missing child ends the test here.
    ASSERT_TRUE(func && sign);

    panel->SetFocusControl(u"Prezzo"_s, true);
    ui::testing::settle();

    const QRect price = editor(u"Prezzo"_s)->geometry();
    EXPECT_TRUE(func->isVisible());
    EXPECT_EQ(ui::Tag(func), u"Prezzo"_s);
    // QRect::right() is left + width - 1, so the first free pixel is right() + 1: an editor at 100
    // and 50 wide ends at 149 and the button starts at 150. Comparing the two geometries works
    // only in the same parent's coordinates.
    EXPECT_EQ(func->geometry().left(), price.right() + 1) << "beside the editor's right edge";
    EXPECT_EQ(func->geometry().height(), price.height()) << "as high as a one-line editor";
    EXPECT_EQ(labelOf(u"Prezzo"_s)->palette().color(QPalette::WindowText), shown(panel->Color(PC::ForeColorCaptionMark)));
    EXPECT_TRUE(sign->isVisible());
    EXPECT_EQ(sign->geometry().right() + 1, labelOf(u"Prezzo"_s)->geometry().left()) << "the marker left of the label";

    // Moving to a field without functions shows both halves of the change: the button goes away
    // and the label left behind gets its normal colour back.
    panel->SetFocusControl(u"Descrizione"_s, true);
    ui::testing::settle();

    EXPECT_FALSE(func->isVisible()) << "a short text has no functions";
    EXPECT_EQ(labelOf(u"Prezzo"_s)->palette().color(QPalette::WindowText), shown(panel->Color(PC::ForeColorCaption)))
        << "the last field unmarked";

    // The button is hidden after the visit to Descrizione, so Prezzo needs the focus again before
    // the click.
    panel->SetFocusControl(u"Prezzo"_s, true);
    ui::testing::settle();
    QTest::mouseClick(func, Qt::LeftButton, {}, QPoint(4, 4));
    // Runs the event loop for 20 ms, so that work the click has put off is done before the
    // recorded menus are read.
    QTest::qWait(20);
    ui::testing::settle();
    ASSERT_FALSE(popups->calls().empty());
    EXPECT_EQ(popups->calls().back().menu, u"mnuCurrencyFunc"_s) << "the F2 button opens the field's menu";
}

// Runs each test above once per entry of kEngines, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, PanelAppearance, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
