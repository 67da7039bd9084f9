// The cross-table control's public properties: fonts, print metrics,
// totals and empty-element switches, selection colours, the panel manager
// search, the stored property bag, the column widths kept in the grid
// settings, and the fonts applied to the inner controls.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"
#include "vy_data_panel_manager/support/controlFrame_p.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/modForm_config.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/StdFont.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <cmath>

namespace vy {

// Declared here by hand, so the signature must stay the same as that of the definition. It
// supplies the settings key of a fixed column.
QString bidimFixedColumnName(int i);

namespace {

// Reads one key into its member; a value that cannot be converted leaves
// the member as it was.
template <class T, class Convert>
void readKey(const ui::PropertyBag &bag, const char *key, const com::Variant &fallback, T &member, Convert convert)
{
    // The assignment comes after both the read and the conversion, so an error in either leaves
    // the member whole.
    try {
        member = convert(bag.ReadProperty(QString::fromLatin1(key), fallback));
    } catch (const com::ComError &) {
        // Kept: the stored value is not of the property's kind.
    }
}

float asSingle(const com::Variant &v) { return float(v.toDouble()); }
// Goes through the text form, so a stored 1 or 0 and a Boolean fallback take the same path.
bool asFlag(const com::Variant &v) { return ::modOSWinUtil::TextToBoolean(v.toString()); }

} // namespace

// ---- the stored bag --------------------------------------------------------------------------

void ctlVyBidimData::ReadProperties(const ui::PropertyBag &bag)
{
    // Members are set directly and not through the setters, so loading sends no PropertyChanged
    // and starts no search for a panel manager. Each key is guarded on its own, and a bad one does
    // not stop those after it.
    Impl &m = *d;
    readKey(bag, "FontSizeSpin", com::Variant(int16_t(0)), m.m_sngFontSizeSpin, asSingle);
    readKey(bag, "FontNames", com::Variant(QString()), m.m_strFontNames,
            [](const com::Variant &v) { return v.toString(); });
    readKey(bag, "ReadOnly", com::Variant(false), m.m_blnReadOnly, asFlag);
    // The print metrics fall back to the kBidimPrint values when the bag has no entry for them.
    readKey(bag, "PrnRowsHeight", com::Variant(double(kBidimPrint.rowsHeight)), m.m_sngPrnRowsHeight, asSingle);
    readKey(bag, "PrnColsWidth", com::Variant(double(kBidimPrint.colsWidth)), m.m_sngPrnColsWidth, asSingle);
    readKey(bag, "PrnRowsHeaderWidth", com::Variant(double(kBidimPrint.rowsHeaderWidth)), m.m_sngPrnRowsHeaderWidth, asSingle);
    readKey(bag, "PrnColsHeaderHeight", com::Variant(double(kBidimPrint.colsHeaderHeight)), m.m_sngPrnColsHeaderHeight, asSingle);
    readKey(bag, "PrnGridTopMargin", com::Variant(double(kBidimPrint.gridTopMargin)), m.m_sngPrnGridTopMargin, asSingle);
    readKey(bag, "PrnGridBorder", com::Variant(double(kBidimPrint.gridBorder)), m.m_sngPrnGridBorder, asSingle);
    readKey(bag, "PrnTextMargin", com::Variant(double(kBidimPrint.textMargin)), m.m_sngPrnTextMargin, asSingle);
    readKey(bag, "PrnTopMargin", com::Variant(double(kBidimPrint.topMargin)), m.m_sngPrnTopMargin, asSingle);
    // The key's spelling is part of the stored format. It must stay equal to the one in
    // WriteProperties, or values already stored would no longer be found.
    readKey(bag, "AutoBoundManger", com::Variant(true), m.m_blnAutoBoundManager, asFlag);
    // lround rounds halves away from zero, so a stored 1.5 becomes 2, and the result is then
    // narrowed to 16 bits.
    readKey(bag, "CustomFixedCols", com::Variant(int16_t(0)), m.m_nCustomFixedCols,
            [](const com::Variant &v) { return int16_t(std::lround(v.toDouble())); });
    // A double holds each 32-bit integer exactly, so a colour value comes through the conversion
    // unchanged, negative ones included.
    readKey(bag, "BackColorSel", com::Variant(kBidimBackColorSel), m.m_lngBackColorSel,
            [](const com::Variant &v) { return int32_t(std::llround(v.toDouble())); });
    readKey(bag, "ForeColorSel", com::Variant(kBidimForeColorSel), m.m_lngForeColorSel,
            [](const com::Variant &v) { return int32_t(std::llround(v.toDouble())); });
    // SyncCurrentCell returns early while this is false, so the editor is not loaded from a grid
    // whose layout predates the values just read.
    m.m_blnLayoutReady = false;
}

void ctlVyBidimData::WriteProperties(ui::PropertyBag &bag) const
{
    const Impl &m = *d;
    const auto write = [&bag](const char *key, const com::Variant &value) {
        try {
            bag.WriteProperty(QString::fromLatin1(key), value);
        } catch (const com::ComError &) {
            // A key that cannot be written is left out; the others are stored.
        }
    };
    // Flags are stored as the numbers 1 and 0, which asFlag turns back into a Boolean on reading.
    const auto flag = [](bool on) { return com::Variant(int16_t(on ? 1 : 0)); };
    write("FontSizeSpin", com::Variant(m.m_sngFontSizeSpin));
    write("ReadOnly", flag(m.m_blnReadOnly));
    write("PrnRowsHeight", com::Variant(m.m_sngPrnRowsHeight));
    write("PrnColsWidth", com::Variant(m.m_sngPrnColsWidth));
    write("PrnRowsHeaderWidth", com::Variant(m.m_sngPrnRowsHeaderWidth));
    write("PrnColsHeaderHeight", com::Variant(m.m_sngPrnColsHeaderHeight));
    write("PrnGridTopMargin", com::Variant(m.m_sngPrnGridTopMargin));
    write("PrnGridBorder", com::Variant(m.m_sngPrnGridBorder));
    write("PrnTextMargin", com::Variant(m.m_sngPrnTextMargin));
    write("PrnTopMargin", com::Variant(m.m_sngPrnTopMargin));
    write("AutoBoundManger", flag(m.m_blnAutoBoundManager));
    write("CustomFixedCols", com::Variant(m.m_nCustomFixedCols));
    write("ForeColorSel", com::Variant(m.m_lngForeColorSel));
    write("BackColorSel", com::Variant(m.m_lngBackColorSel));
    write("FontNames", com::Variant(m.m_strFontNames));
}

// ---- fonts ------------------------------------------------------------------------------------

QString ctlVyBidimData::FontNames() const { return d->m_strFontNames; }

// Stores the list and announces the change. The inner controls take the new font only when
// ApplyFonts runs, and the same holds for the size set by setFontSizeSpin.
void ctlVyBidimData::setFontNames(const QString &value)
{
    d->m_strFontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
}

QString ctlVyBidimData::CurFontName() const { return d->m_strCurFontName; }
float ctlVyBidimData::FontSizeSpin() const { return d->m_sngFontSizeSpin; }

void ctlVyBidimData::setFontSizeSpin(float value)
{
    d->m_sngFontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
}

std::shared_ptr<ui::StdFont> ctlVyBidimData::Font() const
{
    // Builds a new object on each call that carries just the family of the grid's font. Changing
    // the returned object does not change the control; the font has to be passed to setFont for
    // that.
    auto font = std::make_shared<ui::StdFont>();
    font->setName(d->dgData->font().family());
    return font;
}

void ctlVyBidimData::setFont(const std::shared_ptr<ui::StdFont> &value)
{
    // Only the name of the font is taken over, and a null pointer clears the list of names.
    setFontNames(value ? value->Name() : QString());
}

void ctlVyBidimData::Impl::ApplyFonts()
{
    m_strCurFontName = FirstInstalledFont(m_strFontNames);
    // When the list yields no font, the control's own family is used, so the loop below never sets
    // an empty name.
    if (m_strCurFontName.isEmpty()) m_strCurFontName = q->font().family();
    // The base size is read once, before the loop changes any font. Were it read on each call, the
    // spin would pile up: base 8 and spin 2 give 10 every time, not 10 and then 12.
    if (m_sngBaseFontSize == 0) m_sngBaseFontSize = float(dgData->font().pointSizeF());
    // The commas around each kind make the search match whole names only: ",Line," is found in the
    // list, while a kind that merely begins with "Line" is not.
    static const QString skipped = QStringLiteral(",Menu,Timer,Toolbar,Line,");
    // Goes through the direct children only; objects that are not widgets, and the skipped kinds,
    // keep their fonts.
    for (QObject *o : q->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || skipped.contains(QLatin1Char(',') + kindName(w) + QLatin1Char(','))) continue;
        QFont f = w->font();
        f.setFamily(m_strCurFontName);
        // With a spin of 0 only the family is replaced and the size of each child is left alone.
        if (m_sngFontSizeSpin != 0) f.setPointSizeF(m_sngBaseFontSize + m_sngFontSizeSpin);
        w->setFont(f);
    }
    QFont editor = mebValue->font();
    // The editor is set after the loop so that its size wins over the common one. It is one point
    // larger: base 8 and spin 2 give 11, and with no spin it is 9.
    editor.setPointSizeF(m_sngBaseFontSize + m_sngFontSizeSpin + 1);
    mebValue->setFont(editor);
}

// ---- print metrics ---------------------------------------------------------------------

#define BIDIM_METRIC(Name, member)                                                                                     \
    float ctlVyBidimData::Name() const { return d->member; }                                                           \
    void ctlVyBidimData::set##Name(float value)                                                                        \
    {                                                                                                                  \
        d->member = value;                                                                                             \
        PropertyChanged(QStringLiteral(#Name));                                                                        \
    }
// Each use defines a getter and a setter. The setter announces the macro's first argument as the
// property name, so that argument has to match the key used in ReadProperties and WriteProperties.
BIDIM_METRIC(PrnRowsHeight, m_sngPrnRowsHeight)
BIDIM_METRIC(PrnColsWidth, m_sngPrnColsWidth)
BIDIM_METRIC(PrnRowsHeaderWidth, m_sngPrnRowsHeaderWidth)
BIDIM_METRIC(PrnColsHeaderHeight, m_sngPrnColsHeaderHeight)
BIDIM_METRIC(PrnGridTopMargin, m_sngPrnGridTopMargin)
BIDIM_METRIC(PrnGridBorder, m_sngPrnGridBorder)
BIDIM_METRIC(PrnTextMargin, m_sngPrnTextMargin)
BIDIM_METRIC(PrnTopMargin, m_sngPrnTopMargin)
#undef BIDIM_METRIC

// ---- totals and empty elements ------------------------------------------------------------

bool ctlVyBidimData::ShowTotals() const { return d->m_blnShowRowTotals || d->m_blnShowColTotals; }

// Sets both switches before a single rebuild, where two calls of setTotalsSwitch would take the
// totals off and put them back twice.
void ctlVyBidimData::setShowTotals(bool value)
{
    d->m_blnShowRowTotals = value;
    d->m_blnShowColTotals = value;
    // Without a base source, or while the control is not visible, only the switches change and no
    // rebuild is made here.
    if (d->m_objBaseDS && d->extenderVisible()) d->RebuildGrid();
}

bool ctlVyBidimData::ShowRowTotals() const { return d->m_blnShowRowTotals; }
void ctlVyBidimData::setShowRowTotals(bool value) { d->setTotalsSwitch(true, value); }
bool ctlVyBidimData::ShowColTotals() const { return d->m_blnShowColTotals; }
void ctlVyBidimData::setShowColTotals(bool value) { d->setTotalsSwitch(false, value); }

// rowTotals true picks the switch for the totals column at the right, false the one for the totals
// row at the bottom. Without a base source there are no totals to redraw and just the switch is
// stored.
void ctlVyBidimData::Impl::setTotalsSwitch(bool rowTotals, bool value)
{
    // The old totals go while the member still has its old value.
    if (m_objBaseDS) removeTotals();
    (rowTotals ? m_blnShowRowTotals : m_blnShowColTotals) = value;
    if (m_objBaseDS) RefreshTotals(false, false);
}

bool ctlVyBidimData::HideEmptyRows() const { return d->m_blnHideEmptyRows; }

// Hiding changes which elements have a row at all, so the grid is built anew instead of being
// patched. setHideEmptyCols does the same for columns.
void ctlVyBidimData::setHideEmptyRows(bool value)
{
    d->m_blnHideEmptyRows = value;
    if (d->m_objBaseDS && d->extenderVisible()) d->RebuildGrid();
}

bool ctlVyBidimData::HideEmptyCols() const { return d->m_blnHideEmptyCols; }

void ctlVyBidimData::setHideEmptyCols(bool value)
{
    d->m_blnHideEmptyCols = value;
    if (d->m_objBaseDS && d->extenderVisible()) d->RebuildGrid();
}

// ---- the rest of the properties ----------------------------------------------------------

bool ctlVyBidimData::Enabled() const { return d->dgData->isEnabled(); }

void ctlVyBidimData::setEnabled(bool value)
{
    // The editor is switched along with the grid. SyncCurrentCell later enables a disabled editor
    // according to the grid's state, so the two must not be set apart.
    d->mebValue->setEnabled(value);
    d->dgData->setEnabled(value);
}

bool ctlVyBidimData::AutoBoundManger() const { return d->m_blnAutoBoundManager; }

void ctlVyBidimData::setAutoBoundManger(bool value)
{
    d->m_blnAutoBoundManager = value;
    PropertyChanged(QStringLiteral("AutoBoundManger"));
    // Called for false as well as true, and after the member is set, so the search sees the new
    // value.
    d->FindDataPnlManager(value);
}

int32_t ctlVyBidimData::ForeColorSel() const { return d->m_lngForeColorSel; }

// The grid does not change colour here. ApplySelectionColors hands this colour and BackColorSel to
// it the next time the control is drawn as active.
void ctlVyBidimData::setForeColorSel(int32_t value)
{
    d->m_lngForeColorSel = value;
    PropertyChanged(QStringLiteral("ForeColorSel"));
}

int32_t ctlVyBidimData::BackColorSel() const { return d->m_lngBackColorSel; }

void ctlVyBidimData::setBackColorSel(int32_t value)
{
    d->m_lngBackColorSel = value;
    PropertyChanged(QStringLiteral("BackColorSel"));
}

std::shared_ptr<kforms::itfKestrelForms> ctlVyBidimData::KestrelForms() const { return vy::KestrelForms(); }

void ctlVyBidimData::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    // The vy:: is needed: the bare name would find this member function first and call it again
    // without end. The value goes to the namespace's function, not into a member of this control.
    vy::setKestrelForms(std::move(value));
}

// ---- grid settings ---------------------------------------------------------------------

void ctlVyBidimData::Impl::DefineGridSetting()
{
    const QWidget *form = GetHostForm();
    // The context is worked out on each call. A form "frmTurni" with X field Giorno, Y field
    // Persona and base field Ore gives "Turni_Giorno_Persona_Ore_".
    m_strGridSettingContext =
        bidim::gridSettingContext(form ? form->objectName() : QString(), m_strXFldName, m_strYFldName,
                                  m_strBaseFldName);
    // A settings object that exists is kept with the context it was defined with, even if the text
    // above has changed since.
    if (m_objGridSetting) return;
    m_objGridSetting = std::make_shared<kforms::clsGridSetting>();
    // The base source is dereferenced here, so it must be set before the first call.
    m_objGridSetting->Define(::modForm::GetConfigINIFile(), m_objBaseDS->Table()->ObjectName(),
                             m_strGridSettingContext);
}

void ctlVyBidimData::AcquireGridSettings()
{
    const auto &settings = d->m_objGridSetting;
    if (!settings) return;
    const ui::MSFlexGrid &g = *d->dgData;
    for (int i = 0; i < g.Cols(); ++i) {
        // Fixed columns go by position, since their names come from bidimFixedColumnName. Data
        // columns go by their text in the first header row without trailing blanks, so two columns
        // with the same text there share one key.
        const QString key = i < g.FixedCols() ? bidimFixedColumnName(i) : bidim::elementKey(g.TextMatrix(0, i)).chopped(1);
        // Widths are stored as whole numbers, rounded to the nearest.
        settings->setFieldGridWidth(key, int32_t(std::lround(g.ColWidth(i))));
    }
    // Settings not tied to a table are updated in memory but not saved.
    if (!settings->TableName().isEmpty()) settings->SaveSetting();
}

} // namespace vy
