// The extended data form passes its panel's cross-table events to the
// application's form functions, both engines: with the form's row and
// panel and the grid's name; the cancel flag and the colours come back,
// the value and the OIDs the application is shown are copies, and an error
// of the application cancels the grid's own action.

#include "ExtendedFormFixture.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/itfFormFunctions.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "com/ComError.h"

namespace {

using namespace dftest;
using kforms::itfFormFunctions;

// Receives the panel's cross-table events in place of an application, notes them in heard, and
// overwrites the arguments it is given. The test registers it, opens the extended form and emits a
// click, a value change and a cell update from the form's panel. It then checks which of the
// changes come back to the emitter: flags, colours and styles do, values and OIDs do not. The
// click raises an error instead of setting its flag, to show that the form turns an error into a
// cancellation.
class GridFunctions final : public itfFormFunctions {
public:
    void OnBiDimClick(DataSourcePtr &ds, const PanelPtr &panel, const QString &name, DataSourcePtr &,
                      const com::Variant &y, const com::Variant &, DataSourcePtr &, DataSourcePtr &,
                      bool &) override
    {
        // Noted before the error is raised, since nothing after the raise runs.
        heard << QStringLiteral("click ") + name + QStringLiteral(" y=") + y.toString();
        // True only when both the row and the panel arrive non-null.
        withRowAndPanel = ds && panel;
        com::raiseError(5, QStringLiteral("Funzioni"), QStringLiteral("Clic non gestito"));
    }
    void OnBiDimChangeValue(DataSourcePtr &, const PanelPtr &, const QString &name, DataSourcePtr &,
                            com::Variant &value, const com::Variant &, const com::Variant &, DataSourcePtr &,
                            com::Variant &oids, DataSourcePtr &, DataSourcePtr &, bool &cancel) override
    {
        // Written before value is replaced, so it shows what was received: "change Listini 7".
        heard << QStringLiteral("change ") + name + QStringLiteral(" ") + value.toString();
        // These two assignments must stay inside the handler, while the cancel below must reach
        // the emitter.
        value = com::Variant(99);
        oids = com::Variant();
        cancel = true;
    }
    void OnBiDimCellUpdate(DataSourcePtr &, const PanelPtr &, const QString &name, DataSourcePtr &,
                           com::Variant &value, int32_t &, int32_t &back, bool &bold, bool &, bool &,
                           const QString &, const QString &, int16_t col, int16_t row) override
    {
        // The row is written before the column, although the parameters come the other way round.
        heard << QStringLiteral("cell %1 %2,%3").arg(name).arg(row).arg(col);
        value = com::Variant(0);
        back = 0x00FF00;
        bold = true;
    }
    QStringList heard;
    bool withRowAndPanel = false;
};

TEST_P(ExtendedForm, TheCrossTableEventsOfThePanelReachTheApplicationsFormFunctions)
{
    auto handler = std::make_shared<GridFunctions>();
    const auto entry = forms();
    // Registered before the form opens, so the handler is in place when the events are emitted.
    entry->setFormFunctionsInterface(handler);
    bool clickCancelled = false, changeCancelled = false;
    // Start values that differ from the handler's 99 and empty, so a change leaking back would be
    // visible.
    com::Variant value(7), oids(3);
    com::Variant cellValue(12);
    // Neither is a colour the handler sets, so back can become 0x00FF00 only through the event.
    int32_t fore = -1, back = -1;
    bool bold = false, italic = false, strike = false;
    edit([&](kforms::frmDataFormEx &form) {
        vy::ctlVyDataPanel *panel = form.impl().cdpControls;
        // Empty pointers are enough: the handler does not use these arguments, but the signals
        // need variables to refer to.
        std::shared_ptr<clsDataSource> base, y, x, selected;
        // Directly connected slots run before emit returns, which is how clickCancelled can bring
        // back an answer.
        emit panel->OnBiDimClick(QStringLiteral("Listini"), base, com::Variant(4), com::Variant(2), y, x,
                                 clickCancelled);
        emit panel->OnBiDimChangeValue(QStringLiteral("Listini"), base, value, com::Variant(4), com::Variant(2),
                                       selected, oids, y, x, changeCancelled);
        // The last two arguments are column 2 and row 4, noted by the handler as "4,2".
        emit panel->OnBiDimCellUpdate(QStringLiteral("Listini"), base, cellValue, fore, back, bold, italic, strike,
                                      QStringLiteral("2"), QStringLiteral("Settore 07"), 2, 4);
        type(QStringLiteral("{ESC}"));
    });
    // Unregistered before the checks, so a failing assertion cannot leave the handler in place.
    entry->setFormFunctionsInterface(nullptr);

    EXPECT_EQ(handler->heard, (QStringList{QStringLiteral("click Listini y=4"), QStringLiteral("change Listini 7"),
                                           QStringLiteral("cell Listini 4,2")}));
    EXPECT_TRUE(handler->withRowAndPanel);
    // The handler does not touch its cancel flag on a click, so this true comes from the raised
    // error.
    EXPECT_TRUE(clickCancelled) << "the application's error cancels the grid's click";
    ASSERT_FALSE(prompts->msgBoxes().empty()) << "the error is shown";
    EXPECT_TRUE(changeCancelled);
    // The handler set 99 on its side; the 7 is still here.
    EXPECT_EQ(value.toString(), QStringLiteral("7")) << "the application saw a copy";
    EXPECT_EQ(oids.toString(), QStringLiteral("3"));
    EXPECT_EQ(cellValue.toString(), QStringLiteral("12"));
    EXPECT_EQ(back, 0x00FF00) << "colours and font styles come back";
    EXPECT_TRUE(bold);
}

} // namespace
