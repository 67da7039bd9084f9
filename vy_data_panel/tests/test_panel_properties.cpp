// The data panel's properties stored with its host form: what a stored
// value reads as, what a missing one leaves, and the write of every key
// with Booleans as 1 and 0.

#include "vy_data_panel/ctlVyDataPanel.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "forms_common/itfKestrelForms.h"

#include "ui/runtime/PropertyBag.h"

#include "com/ComError.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(PanelProperties, StoredBooleansReadByTheTextRuleAndMissingOnesKeepTheirDefault)
{
    struct Case {
        // A null pointer stands for a key left out of the bag, which differs from an empty text
        // stored under it.
        const char *stored;   // nullptr: not stored
        bool aggregate;
    };
    // The rule traced: a text that reads as a number is true unless it is zero, so "-1" and "7"
    // give true and "0" gives false, while "abc" is no number and gives false. The first case
    // shows the default, true.
    const Case cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"-1", true}, {"7", true}, {"abc", false}};
    for (const auto &c : cases) {
        ui::PropertyBag bag;
        if (c.stored) bag.WriteProperty(u"Aggregate"_s, com::Variant(QString::fromLatin1(c.stored)));
        vy::ctlVyDataPanel panel;

        panel.ReadProperties(bag);

        EXPECT_EQ(panel.AggregateFields(), c.aggregate) << (c.stored ? c.stored : "(missing)");
        // Only Aggregate is ever put in the bag, so these three must stay true in each round,
        // whatever Aggregate reads as.
        EXPECT_TRUE(panel.EnableFieldGroups()) << "a key not stored keeps its default";
        EXPECT_TRUE(panel.PanelBorder());
        EXPECT_TRUE(panel.InvertParent());
    }
}

TEST(PanelProperties, TextsAndTheContextAreReadAndEveryKeyIsWrittenWithBooleansAsOneAndZero)
{
    ui::PropertyBag stored;
    stored.WriteProperty(u"ContextName"_s, com::Variant(u"Vendite_"_s));
    stored.WriteProperty(u"ExcludeFieldNames"_s, com::Variant(u"Note,Peso"_s));
    stored.WriteProperty(u"HideDataHeaders"_s, com::Variant(int16_t(1)));
    stored.WriteProperty(u"ReadOnly"_s, com::Variant(int16_t(1)));
    // FontSizeSpin is not stored beside this older key, so the 2 can reach the panel only by way
    // of it.
    stored.WriteProperty(u"FontSizeUpDown"_s, com::Variant(int16_t(2)));
    vy::ctlVyDataPanel panel;
    panel.ReadProperties(stored);
    // These stop the test at once, since the checks on the written bag mean nothing if the values
    // were not read first.
    ASSERT_EQ(panel.ContextName(), u"Vendite_"_s);
    ASSERT_EQ(panel.ExcludeFieldNames(), u"Note,Peso"_s);
    ASSERT_TRUE(panel.HideDataHeaders());
    ASSERT_TRUE(panel.ReadOnly());

    // A second, empty bag: a key found in it can come only from the write, not from what was
    // stored above.
    ui::PropertyBag written;
    panel.WriteProperties(written);

    // The number is compared, not the truth value, because a COM True converts to -1 and would
    // pass a Boolean check.
    EXPECT_EQ(written.ReadProperty(u"HideDataHeaders"_s).toLong(), 1);
    EXPECT_EQ(written.ReadProperty(u"Aggregate"_s).toLong(), 1);
    EXPECT_EQ(written.ReadProperty(u"RightLabelAlign"_s).toLong(), 0);
    EXPECT_EQ(written.ReadProperty(u"FontSizeSpin"_s).toDouble(), 2) << "the old key's value, written under the new one";
    EXPECT_FALSE(written.contains(u"FontSizeUpDown"_s));
    EXPECT_FALSE(written.contains(u"SelectedGroup"_s));
    EXPECT_EQ(written.ReadProperty(u"ContextName"_s).toString(), u"Vendite_"_s);
    EXPECT_EQ(written.ReadProperty(u"ShowRequiredBackColor"_s).toLong(), -2) << "missing, it reads as the default state";
    // The list is compared in order, so a key added, dropped or moved in WriteProperties fails
    // here until this list follows it.
    const QStringList keys = {u"Aggregate"_s,          u"RightLabelAlign"_s,    u"AutoCompile"_s,       u"FontSizeSpin"_s,
                              u"EnableFieldGroups"_s,  u"BottomGroupSelection"_s, u"HideDataHeaders"_s, u"HideMainGroup"_s,
                              u"AllFieldsInMainGroup"_s, u"PanelBorder"_s,      u"ExcludeGroupNames"_s, u"ExcludeFieldNames"_s,
                              u"OnlyGroupNames"_s,     u"OnlyFieldNames"_s,     u"ContextName"_s,       u"AutoBoundManger"_s,
                              u"StayDataOpen"_s,       u"EnableApplyCancelKeys"_s, u"InvertParent"_s,   u"DisableExtendedFunctions"_s,
                              u"ProposeRefSelection"_s, u"ReadOnly"_s,          u"ShowRequiredBackColor"_s, u"ColorMap"_s,
                              u"FontNames"_s};
    EXPECT_EQ(written.names(), keys) << "every key, in the write's order";
}

TEST(PanelProperties, InitialFieldsTakeOnlyAnArray)
{
    vy::ctlVyDataPanel panel;
    const com::Variant pair(com::SafeArray::fromList({com::Variant(u"Codice"_s), com::Variant(u"A1"_s)}));
    // The array goes in first so that the refused text below has something it could have
    // overwritten.
    panel.setInitialFields(pair);

    try {
        panel.setInitialFields(com::Variant(u"Codice"_s));
        ADD_FAILURE() << "a text was taken";
    } catch (const com::ComError &e) {
        // The mask keeps the low 16 bits, where a COM error holds its code, and leaves out the
        // facility and severity bits above them.
        EXPECT_EQ(e.number() & 0xFFFF, 107);
        EXPECT_TRUE(e.description().contains(u"Previsto [Array] di dati per la proprietà [InitialFields]"_s)) << e.description().toStdString();
    }

    EXPECT_TRUE(panel.InitialFields().isArray()) << "the array stays";
    EXPECT_EQ(panel.InitialFields().array().get(1).toString(), u"A1"_s);
    // With bounds 0 and -1 the array holds -1 - 0 + 1 = 0 elements, yet it is still an array and
    // passes the type check.
    panel.setInitialFields(com::Variant(com::SafeArray::create1D(0, -1)));
    EXPECT_EQ(panel.InitialFields().array().ubound(), -1) << "an empty array is taken";
}

TEST(PanelLibrary, ThePanelManagerBesideThePanelIsFoundWhileAutoBoundMangerIsOn)
{
    QWidget form;
    auto *manager = new vy::ctlVyDataPnlManager(&form);
    manager->setObjectName(u"ctlVyDataPnlManager1"_s);
    auto *panel = new vy::ctlVyDataPanel(&form);

    EXPECT_EQ(panel->DataPanelManger(), nullptr) << "not looked up before it is needed";
    panel->setAutoBoundManger(true);
    EXPECT_EQ(panel->DataPanelManger(), manager);
    panel->setAutoBoundManger(false);
    EXPECT_EQ(panel->DataPanelManger(), nullptr);
    QWidget other;
    // The lookup is off at this point, so the widget returned can only be the one set here; a
    // plain QWidget is accepted.
    panel->setDataPanelManger(&other);
    EXPECT_EQ(panel->DataPanelManger(), &other) << "the host's choice";
}

TEST(PanelLibrary, TheFormsLibraryObjectIsSharedAndNoneIsMadeWithoutTheLibrary)
{
    vy::ctlVyDataPanel first, second;
    // Set through one panel and read through both, since the two must report the same object.
    first.setKestrelForms(nullptr);
    EXPECT_EQ(first.KestrelForms(), nullptr) << "no forms library registered in these tests: nothing raised";
    EXPECT_EQ(second.KestrelForms(), first.KestrelForms());
}

} // namespace
