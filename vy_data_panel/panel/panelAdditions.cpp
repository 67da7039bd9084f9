// What a host adds to the group being composed (a column, a reference, a
// cross table), and the cross tables' events passed on to the host with the
// grid's name, its data sources and the current items.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/itfKestrelForms.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"

#include "ui/runtime/Controls.h"
#include "ui/runtime/Layout.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

namespace vy {

namespace {

// Cross tables have no column behind them, so their editors are looked up under this prefix plus
// the given name: a table "Sales" is found as "CUSTOM:Sales". ApplyControlColors spells the same
// prefix out to leave such editors uncoloured, so the two must stay equal.
const QString kCustomPrefix = QStringLiteral("CUSTOM:");

// "Impossibile aggiungere il Campo [Qta] nel pannello corrente, gruppo [GENERALE]" and the hint.
QString failedAddition(const QString &what, const QString &name, const QString &group)
{
    // `what` brings its own article ("il Campo", "la Reference"), so the sentence fits both. The
    // hint about duplicate fields in the presentation sequence follows after a carriage return.
    // addGridValues words its own message, without the hint.
    return QStringLiteral("Impossibile aggiungere ") + what + QStringLiteral(" [") + name
           + QStringLiteral("] nel pannello corrente, gruppo [") + group + QStringLiteral("]")
           + QStringLiteral("\r(verificare che la sequenza di presentazione non contenga campi duplicati)");
}

// Sizes given to an added editor: each one not zero, then kept as the
// editor's saved size.
void resizeAdded(ctlVyDataPanel::Impl &d, QWidget *editor, double width, double height, int16_t step)
{
    // Zero means "leave as it is". With both sizes zero nothing is touched and nothing saved, so
    // an editor added without sizes does not get its geometry stored as if it had been chosen.
    if (!editor || (width == 0 && height == 0)) return;
    // The whole rectangle is read first, so the position and a size that was not given survive the
    // write. With a width of 3000 and a height of 0, only the width changes.
    ui::TwipsRect r = ui::twipsGeometry(editor);
    if (width != 0) r.width = width;
    d.traceStep = step;
    if (height != 0) r.height = height;
    ui::setTwipsGeometry(editor, r);
    // Saved after the geometry is set, so that the new size is the one on the editor at that
    // moment.
    d.SaveControlSettings(editor, QString());
}

} // namespace

// `built` is empty until an editor builder has answered. A failure before that returns false; a
// failure later, for example while resizing, shows the message but still returns the builder's
// answer, because the editor may already be in place. The unnamed last parameter is ignored.
bool ctlVyDataPanel::AddField(const QString &p_strFieldName, float p_nXDim, float p_nYDim, bool)
{
    std::optional<bool> built;
    try {
        // Raised inside the try, so a panel without a data source ends in the same message and
        // return value as other COM errors.
        if (!d->ds) com::raiseError(com::vbErrObjectNotSet);
        // A field that is not viewable is made visible before its editor is built.
        if (!d->IsFieldViewable(p_strFieldName, false, nullptr, nullptr)) setFieldVisible(p_strFieldName, vybTrue);
        const com::Variant name(p_strFieldName);
        // A name that stands for a reference is turned over to the reference builder, always
        // without the bound grid; AddReference is the call that lets the host choose it.
        built = d->ds->IsColTypeReference(name) ? d->AddReferenceEditor(d->ds->ColReference(name), d->ds, false)
                                                : d->AddFieldEditor(d->ds->ColField(name), d->ds);
        // The sizes arrive in pixels while resizeAdded works in twips. Zero is passed on as a
        // plain 0, so that it keeps its meaning of "not given".
        resizeAdded(*d, d->GetFieldEditor(p_strFieldName), p_nXDim != 0 ? ui::pixelsToTwipsX(p_nXDim) : 0,
                    p_nYDim != 0 ? ui::pixelsToTwipsY(p_nYDim) : 0, 35);
        return *built;
    } catch (const com::ComError &e) {
        d->showError(e, failedAddition(QStringLiteral("il Campo"), p_strFieldName, d->currentGroup));
        return built.value_or(false);
    }
}

bool ctlVyDataPanel::AddReference(const QString &p_strRefName, bool p_blnUseBoundGrid, float p_nXDim, float p_nYDim,
                                  bool)
{
    std::optional<bool> built;
    try {
        if (!d->ds) com::raiseError(com::vbErrObjectNotSet);
        // Unlike AddField, the name goes straight to ColReference, with no test of its kind and no
        // change to its visibility.
        built = d->AddReferenceEditor(d->ds->ColReference(com::Variant(p_strRefName)), d->ds, p_blnUseBoundGrid);
        // The reference's sizes are the panel's own units already.
        resizeAdded(*d, d->GetFieldEditor(p_strRefName), p_nXDim, p_nYDim, 36);
        return *built;
    } catch (const com::ComError &e) {
        d->showError(e, failedAddition(QStringLiteral("la Reference"), p_strRefName, d->currentGroup));
        return built.value_or(false);
    }
}

// Common path of the three AddGridValues calls: build an empty cross table, then let `bind` load
// it. `bind` is called before this returns and is not kept, which is why the callers' lambdas may
// capture their parameters by reference.
bool ctlVyDataPanel::Impl::addGridValues(DataSourcePtr &base, const QString &name, float width, float height,
                                         const std::function<void(ctlVyBidimData &)> &bind)
{
    std::optional<bool> built;
    try {
        if (!base) com::raiseError(com::vbErrObjectNotSet);
        built = AddCustomGridEditor(base, name, width, height);
        // Data is bound only when the builder reports success. The cast is unchecked, so the
        // editor registered under the prefixed name must exist and be a ctlVyBidimData. If `bind`
        // raises a COM error, the message appears and the result is still true, since the table
        // has been built.
        if (*built) bind(*static_cast<ctlVyBidimData *>(GetFieldEditor(kCustomPrefix + name)));
        return *built;
    } catch (const com::ComError &e) {
        showError(e, QStringLiteral("Impossibile aggiungere la griglia [") + name
                            + QStringLiteral("] di gestione valori nel pannello corrente, gruppo [") + currentGroup
                            + QStringLiteral("]"));
        return built.value_or(false);
    }
}

bool ctlVyDataPanel::AddGridValues(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                   const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                   const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                   const com::Variant &p_vntBaseValue, DataSourcePtr &p_objX_DSItems,
                                   DataSourcePtr &p_objY_DSItems, GridSettingPtr &p_objGridSetting,
                                   bool p_blnAutoSize, bool p_blnReadOnly, bool p_blnShowTotals, float p_nXDim,
                                   float p_nYDim, bool)
{
    return d->addGridValues(p_objBaseDS, p_strCtrlName, p_nXDim, p_nYDim, [&](ctlVyBidimData &grid) {
        grid.SetData(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName,
                     p_vntBaseValue, p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize, p_blnReadOnly,
                     p_blnShowTotals);
    });
}

// Differs from AddGridValues in what reaches the grid: totals are chosen by an X/Y selection
// instead of a yes or no, and a second selection covers hiding empty elements.
bool ctlVyDataPanel::AddGridValuesEx(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                     const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                     const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                     const com::Variant &p_vntBaseValue, DataSourcePtr &p_objX_DSItems,
                                     DataSourcePtr &p_objY_DSItems, GridSettingPtr &p_objGridSetting,
                                     bool p_blnAutoSize, bool p_blnReadOnly, Kestrel_XYSelection p_ShowTotals,
                                     Kestrel_XYSelection p_HideEmptyElements, float p_nXDim, float p_nYDim, bool)
{
    return d->addGridValues(p_objBaseDS, p_strCtrlName, p_nXDim, p_nYDim, [&](ctlVyBidimData &grid) {
        grid.SetDataEx(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName,
                       p_vntBaseValue, p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize,
                       p_blnReadOnly, p_ShowTotals, p_HideEmptyElements);
    });
}

bool ctlVyDataPanel::AddGridValuesEx1(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                      const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                      const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                      const com::Variant &p_vntBaseValue, DataSourcePtr &p_objX_DSItems,
                                      DataSourcePtr &p_objY_DSItems, GridSettingPtr &p_objGridSetting,
                                      bool p_blnAutoSize, bool p_blnReadOnly, Kestrel_XYSelection p_ShowTotals,
                                      Kestrel_XYSelection p_HideEmptyElements, int16_t p_nAddCustomFixedColumns,
                                      bool p_blnDoubleColumnHeader, float p_nXDim, float p_nYDim, bool)
{
    // Adds the number of custom fixed columns and the double column header to what AddGridValuesEx
    // passes; building and error handling are the same.
    return d->addGridValues(p_objBaseDS, p_strCtrlName, p_nXDim, p_nYDim, [&](ctlVyBidimData &grid) {
        grid.SetDataEx1(p_objBaseDS, p_strValueFieldNames, p_strXFldNames, p_strYFldNames, p_strBaseFldName,
                        p_vntBaseValue, p_objX_DSItems, p_objY_DSItems, p_objGridSetting, p_blnAutoSize,
                        p_blnReadOnly, p_ShowTotals, p_HideEmptyElements, p_nAddCustomFixedColumns,
                        p_blnDoubleColumnHeader);
    });
}

// ---- the cross tables' events --------------------------------------------------------------

namespace {

// What every relay hands the host: read step by step, a step that fails
// leaves its part empty.
struct GridContext {
    QString name;
    ctlVyDataPanel::DataSourcePtr base, y, x;
    com::Variant yOID, xOID;
};

template <class F>
void skipFailure(F &&step)
{
    // Only COM errors are swallowed; other exceptions go through to the caller.
    try {
        step();
    } catch (const com::ComError &) {
        // The relay goes on with the next step.
    }
}

} // namespace

// Meant to run once for each grid: the connections are not unique, so a second call would relay
// each event twice. They are direct because the grid's arguments are references that the host must
// have answered before the grid's emit returns.
void ctlVyDataPanel::Impl::wireCustomGrid(ctlVyBidimData *grid)
{
    // The handlers outlive this call and hold the grid weakly. Once it is destroyed, `g` is null
    // and the context comes back empty.
    const QPointer<ctlVyBidimData> g(grid);
    // Each item is read in a step of its own, so a failing Y source, say, does not cost the host
    // the name or the X source. With `selection` false the Y and X parts stay empty, as the
    // signals concerned do not carry them.
    const auto context = [this, g](bool selection) {
        GridContext c;
        if (!g) return c;
        skipFailure([&] { c.name = GetControlFieldName(g, true); });
        skipFailure([&] { c.base = g->DataSourceBase(); });
        if (!selection) return c;
        skipFailure([&] { c.y = g->DataSourceY(); });
        skipFailure([&] { c.x = g->DataSourceX(); });
        skipFailure([&] { c.yOID = g->GetCurY_OID(); });
        skipFailure([&] { c.xOID = g->GetCurX_OID(); });
        return c;
    };
    // RaisingEvent stays set while the host answers; its errors are skipped.
    const auto relay = [this](auto &&emitter) {
        raisingEvent = true;
        skipFailure(emitter);
        raisingEvent = false;
    };
    // Builds the handler for either click signal. `context` and `relay` are captured by value
    // because the handler runs long after wireCustomGrid has returned.
    const auto clicked = [this, context, relay](auto signal) {
        return [this, context, relay, signal](bool &cancel) {
            GridContext c = context(true);
            // The host starts from the grid's own value, so one that does not answer leaves it
            // unchanged. The copy is written back even when the host's handler failed with a COM
            // error.
            bool answer = cancel;
            relay([&] { emit (q->*signal)(c.name, c.base, c.yOID, c.xOID, c.y, c.x, answer); });
            cancel = answer;
        };
    };
    QObject::connect(grid, &ctlVyBidimData::Click, q, clicked(&ctlVyDataPanel::OnBiDimClick), Qt::DirectConnection);
    QObject::connect(grid, &ctlVyBidimData::DblClick, q, clicked(&ctlVyDataPanel::OnBiDimDblClick),
                     Qt::DirectConnection);
    const auto changed = [this, context, relay](auto signal) {
        return [this, context, relay, signal](com::Variant &value, DataSourcePtr &selected, com::Variant &oids,
                                              bool &cancel) {
            GridContext c = context(true);
            bool answer = cancel;
            // `value`, `selected` and `oids` are the grid's own references passed straight on;
            // only the cancel flag goes through a copy. Y comes before X, both for the current
            // items and for their sources.
            relay([&] { emit (q->*signal)(c.name, c.base, value, c.yOID, c.xOID, selected, oids, c.y, c.x, answer); });
            cancel = answer;
        };
    };
    QObject::connect(grid, &ctlVyBidimData::OnChangeValue, q, changed(&ctlVyDataPanel::OnBiDimChangeValue),
                     Qt::DirectConnection);
    QObject::connect(grid, &ctlVyBidimData::OnDeleteValue, q, changed(&ctlVyDataPanel::OnBiDimDeleteValue),
                     Qt::DirectConnection);
    QObject::connect(
        grid, &ctlVyBidimData::OnAfterChangeValue, q,
        [this, context, relay](int16_t col, int16_t row, int16_t gridCol, int16_t gridRow) {
            // These arguments all come by value, so nothing is handed back to the grid.
            GridContext c = context(false);
            relay([&] { emit q->OnBiDimAfterChangeValue(c.name, c.base, col, row, gridCol, gridRow); });
        },
        Qt::DirectConnection);
    QObject::connect(
        grid, &ctlVyBidimData::OnCellUpdate, q,
        [this, context, relay](com::Variant &value, int32_t &fore, int32_t &back, bool &bold, bool &italic,
                               bool &strike, const QString &xLabel, const QString &yLabel, int16_t col, int16_t row) {
            // Colours and font flags pass through as the grid's references, so changes made
            // through them reach the cell without being copied back.
            GridContext c = context(false);
            relay([&] {
                emit q->OnBiDimCellUpdate(c.name, c.base, value, fore, back, bold, italic, strike, xLabel, yLabel,
                                          col, row);
            });
        },
        Qt::DirectConnection);
    QObject::connect(
        grid, &ctlVyBidimData::OnCustomCellUpdate, q,
        [this, context, relay](com::Variant &value, int32_t &fore, int32_t &back, bool &bold, bool &italic,
                               bool &strike, const QString &xLabel, const QString &yLabel, int16_t customRow,
                               int16_t customCol, Kestrel_InteractionType &interaction, bool &checked) {
            // Here the row comes before the column, the reverse of OnCellUpdate. Both are int16_t,
            // so the compiler would not notice a swap.
            GridContext c = context(false);
            relay([&] {
                emit q->OnBiDimCustomCellUpdate(c.name, c.base, value, fore, back, bold, italic, strike, xLabel,
                                                yLabel, customRow, customCol, interaction, checked);
            });
        },
        Qt::DirectConnection);
    QObject::connect(
        grid, &ctlVyBidimData::OnRowColChange, q,
        [this, context, relay](int16_t col, int16_t row) {
            GridContext c = context(false);
            relay([&] { emit q->OnBiDimRowColChange(c.name, c.base, col, row); });
        },
        Qt::DirectConnection);
}

} // namespace vy
