// The panel's appearance: the colour maps (three presets and the custom
// one), the colours of the fixed controls and of every editor by its
// field's kind and state (locked, required and empty, file, reference) with
// the host's last word through OnBuildPanelField, the font chosen from a
// list of names, the field marker's colours, the title shown in place of
// the table's description and the height the group tabs take.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"

#include "ui/controls/TabStrip.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QFontDatabase>
#include <QLabel>

#include <array>
#include <cmath>

namespace vy {

namespace {

using Colors = std::array<int32_t, ctlVyDataPanel::kPanelColorCount>;
// OLE colours with the top bit set name a system colour by index instead of holding a value: 5 is
// the window background, 15 the button face, 24 the tooltip background. The casts are needed
// because these constants do not fit a positive int32_t.
constexpr int32_t kWindow = int32_t(0x80000005), kButtonFace = int32_t(0x8000000F), kToolTip = int32_t(0x80000018);
// Background of a locked editor, whichever map is active.
constexpr int32_t kLockedGrey = 0x00E0E0E0;

// The three presets, in the order of the roles.
constexpr Colors kDefaultMap = {0x00800000, 0x00800000, kWindow,    kWindow,    kWindow,    kWindow,    kToolTip,
                                0x00400000, 0x00F0E0E0, 0x00800000, 0x00C00000, 0x00800000, 0x00CFCFCF, 0x00CFCFCF,
                                0x00C0FFFF, 0x00F0E0E0, kWindow,    kToolTip,   0x00C0C0CF, 0x00C0C0CF, 0x00C0C0FF};
// The two panel backgrounds take the system's button face here and so follow the desktop's
// colours, where the other presets fix a grey.
constexpr Colors kBaseMap = {0x00C00000, 0x00C00000, kWindow,    kWindow,     kWindow,     kWindow,    kToolTip,
                             0x00400000, 0x00F0E0E0, 0x00800000, 0x00FF0000,  0x00800000,  kButtonFace, kButtonFace,
                             0x00C0FFFF, 0x00F0E0E0, kWindow,    kToolTip,    0x00DFE0E0,  0x00CFCFCF,  0x00C0C0FF};
// Panel, caption and header backgrounds share 0x00E0E0E0, so labels merge with the panel. It is
// also the grey of a locked editor.
constexpr Colors kSilverMap = {0x00800000, 0x00C00000, kWindow,    kWindow,    kWindow,    kWindow,    kToolTip,
                               0x00400000, 0x00F0E0E0, 0x00C00000, 0x00FF0000, 0x00800000, 0x00E0E0E0, 0x00E0E0E0,
                               0x00C0FFFF, 0x00F0E0E0, kWindow,    kToolTip,   0x00E0E0E0, 0x00E0E0E0, 0x00C0C0FF};

// Indexed by the role's number; setColor announces the changed property under the name found here.
const char *const kColorNames[ctlVyDataPanel::kPanelColorCount] = {
    "ForeColorText",      "ForeColorHeader",   "BackColorText",     "BackColorLargeText", "BackColorNumeric",
    "BackColorCurrency",  "BackColorRefSingle", "BackColorRefMulti", "BackColorSelection", "ForeColorCaption",
    "ForeColorCaptionMark", "ForeColorFile",   "BackColorPanel",    "BackColorExtPanel",  "BackColorFileSel",
    "BackColorDataSel",   "BackColorDateTime", "BackColorFile",     "BackColorCaption",   "BackColorHeader",
    "BackColorRequired",
};

using PC = ctlVyDataPanel::PanelColor;

// The background and text roles of a column's data type.
std::pair<PC, PC> rolesOf(Kestrel_DataType type)
{
    switch (type) {
    case krxdTextFilePath:
    case krxdImageFilePath:
    case krxdTextFileEmbedded:
    case krxdImageFileEmbedded: return {PC::BackColorFile, PC::ForeColorFile};
    case krxdLargeText:
    case krxdBlob: return {PC::BackColorLargeText, PC::ForeColorText};
    case krxdBigInt:
    case krxdInteger:
    case krxdSmallInt:
    case krxdTinyInt:
    case krxdSingle:
    case krxdDouble: return {PC::BackColorNumeric, PC::ForeColorText};
    // A boolean takes the panel's own background, so that its editor blends in rather than showing
    // as a box.
    case krxdBoolean: return {PC::BackColorPanel, PC::ForeColorText};
    case krxdDate:
    case krxdTime:
    case krxdDateTime: return {PC::BackColorDateTime, PC::ForeColorText};
    case krxdCurrency: return {PC::BackColorCurrency, PC::ForeColorText};
    // Text and types not named above share the plain text colours.
    default: return {PC::BackColorText, PC::ForeColorText};
    }
}

// A colour shown on a widget: its background (and that of the text box a
// masked box holds), or its text.
void showBack(QWidget *w, int32_t ole)
{
    // These two controls take the OLE value themselves, so they are handled before the palette is
    // touched.
    if (auto *reference = qobject_cast<ctlVyDataReference *>(w)) {
        reference->setBackColor(ole);
        return;
    }
    if (auto *grid = qobject_cast<ctlVyDataGrid *>(w)) {
        grid->setBackColor(ole);
        return;
    }
    QPalette pal = w->palette();
    const QColor c = ui::colorFromOle(ui::OleColor(uint32_t(ole)));
    // Widgets paint their background from different roles, labels from Window, text fields from
    // Base and buttons from Button, so all three are set.
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
    // Labels, group boxes and check boxes do not fill their background by themselves, and without
    // this the colour would not show.
    if (qobject_cast<QLabel *>(w) || w->inherits("QGroupBox") || w->inherits("QCheckBox")) w->setAutoFillBackground(true);
    // The inner text box is reached as the focus proxy. The call repeats for it and ends at a
    // widget that has none.
    if (QWidget *inner = w->focusProxy()) showBack(inner, ole);
}

void showFore(QWidget *w, int32_t ole)
{
    if (auto *reference = qobject_cast<ctlVyDataReference *>(w)) {
        reference->setForeColor(ole);
        return;
    }
    if (auto *grid = qobject_cast<ctlVyDataGrid *>(w)) {
        grid->setForeColor(ole);
        return;
    }
    QPalette pal = w->palette();
    const QColor c = ui::colorFromOle(ui::OleColor(uint32_t(ole)));
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
    if (QWidget *inner = w->focusProxy()) showFore(inner, ole);
}

} // namespace

// ---- the maps ------------------------------------------------------------------------------

int32_t ctlVyDataPanel::ColorMap() const { return d->colorMap; }

// The colours are loaded before they are applied, and both are done before the change is
// announced, so a listener that reads them back finds the new ones. Map 0 loads nothing; it keeps
// the present colours and announces a list of colour properties as well.
void ctlVyDataPanel::setColorMap(int32_t value)
{
    d->colorMap = value;
    ChangeColorMap(value);
    d->ApplyColors();
    PropertyChanged(QStringLiteral("ColorMap"));
    if (value == 0)
        for (const char *name : {"ForeColorText", "ForeColorCaption", "ForeColorCaptionMark", "ForeColorFile", "ColorLargeText",
                                 "BackColorNumeric", "BackColorCurrency", "BackColorDateTime", "BackColorRefSingle",
                                 "BackColorRefMulti", "BackColorSelection", "BackColorFileSel", "BackColorFile",
                                 "BackColor", "BackColorExtern", "BackColorDataSel"})
            PropertyChanged(QString::fromLatin1(name));
}

// Only 1, 2 and 3 load a preset. Other values, 0 among them, leave the colours alone, so a custom
// map starts from what was showing: going from 2 to 0 keeps the base colours until setColor
// changes one.
void ctlVyDataPanel::ChangeColorMap(int32_t &cm)
{
    const Colors *map = cm == 1 ? &kDefaultMap : cm == 2 ? &kBaseMap : cm == 3 ? &kSilverMap : nullptr;
    if (map) d->colors = *map;
}

int32_t ctlVyDataPanel::Color(PanelColor which) const { return d->colors[size_t(which)]; }

// Setting a single colour while a preset is active turns the map into the custom one, with a
// message to the user. The other colours keep the preset's values. Setting several in a row shows
// the message once, since the map is 0 from then on.
void ctlVyDataPanel::setColor(PanelColor which, int32_t value)
{
    d->colors[size_t(which)] = value;
    if (d->colorMap != 0) {
        ui::MsgBox(QStringLiteral("Attivato impostazione dei colori personalizzata (ColorMap)"), ui::vbOKOnly);
        d->colorMap = 0;
        PropertyChanged(QStringLiteral("ColorMap"));
    }
    d->ApplyColors();
    PropertyChanged(QString::fromLatin1(kColorNames[size_t(which)]));
}

int32_t ctlVyDataPanel::Impl::color(PanelColor which) const { return colors[size_t(which)]; }

bool ctlVyDataPanel::Impl::requiredColouring() const
{
    // Three states: vybTrue turns the colouring on, vybDefault follows showRequiredActivated, and
    // any other value turns it off.
    return showRequiredBackColor == vybTrue || (showRequiredBackColor == vybDefault && showRequiredActivated);
}

// ---- applying them ----------------------------------------------------------------------------

void ctlVyDataPanel::Impl::ApplyColors()
{
    showBack(frmScroll, color(PC::BackColorPanel));
    showBack(lblFieldSign, color(PC::BackColorPanel));
    showBack(frmClip, color(PC::BackColorExtPanel));
    const auto paint = [](const ui::ControlArray<QLabel> &labels, int32_t back, int32_t fore) {
        for (int i = labels.LBound(); i <= labels.UBound(); ++i) {
            // Gaps in the control array come back as null and are skipped.
            if (QLabel *label = labels(i)) {
                showBack(label, back);
                showFore(label, fore);
            }
        }
    };
    paint(*alblTableDescription, color(PC::BackColorHeader), color(PC::ForeColorHeader));
    paint(*alblParentHead, color(PC::BackColorHeader), color(PC::ForeColorHeader));
    paint(*lblStatusHead, color(PC::BackColorPanel), color(PC::ForeColorHeader));
    paint(*alblCtrl, color(PC::BackColorCaption), color(PC::ForeColorCaption));
    // findChild gives null when the panel has no such child, and the colour is then skipped.
    if (QWidget *files = q->findChild<QWidget *>(QStringLiteral("flbFileSelection"))) showBack(files, color(PC::BackColorFileSel));
    if (QWidget *help = q->findChild<QWidget *>(QStringLiteral("lstSelectionFieldHelp"))) showBack(help, color(PC::BackColorDataSel));
    // The fixed controls are coloured even without a data source; the editors need one, as their
    // colours depend on the field's kind and state.
    if (!ds) return;
    for (const auto &c : controls) {
        QWidget *w = c;
        if (w && IsDataControl(w, false)) ApplyControlColors(w, GetControlFieldName(w, true));
    }
}

// Works out colours and state from the field, lets the host change colours and font styles, then
// paints. Does nothing without a data source or an editor. An empty `field` is looked up from the
// editor.
void ctlVyDataPanel::Impl::ApplyControlColors(QWidget *editor, QString field)
{
    if (!ds || !editor) return;
    if (field.isEmpty()) field = GetControlFieldName(editor, false);
    if (field.startsWith(QLatin1String("CUSTOM:"))) return;
    int32_t fore = 0, back = 0;
    bool locked = false, required = false, custom = false, keepFore = false;
    const bool colouring = requiredColouring();
    const DataSourcePtr level = GetFieldDataSource(field.toUpper());
    // A field for which no source of its own is found is looked up in the panel's main source.
    const DataSourcePtr source = level ? level : ds;
    if (source->IsColTypeReference(com::Variant(field))) {
        const auto reference = source->ColReference(com::Variant(field));
        locked = IsFieldLocked(reference->Name(), false);
        if (reference->MultipleElements()) {
            if (locked) {
                back = kLockedGrey;
                // The text of a locked reference keeps the colour it has. `fore` reaches the host
                // as 0, and what the host puts there is not painted.
                keepFore = true;
            } else {
                if (colouring) {
                    int rows = 0;
                    if (auto *flex = qobject_cast<ui::MSFlexGrid *>(editor)) rows = flex->Rows() - 1;
                    // One grid row is not counted as an element. With Rows() at 3 and a minimum of
                    // 3, 2 < 3 marks the field as required. An editor that is no MSFlexGrid counts
                    // as 0 rows.
                    required = rows < reference->MinRequired();
                }
                // This role serves as the text colour here despite its name; the presets hold
                // 0x00400000 for it, a dark blue.
                fore = color(PC::BackColorRefMulti);
                // The grey is chosen to stand out from the panel: on the default map's 0x00CFCFCF
                // the background becomes 0x00E0E0E0, on the silver map's 0x00E0E0E0 it becomes
                // 0x00CFCFCF.
                back = required ? color(PC::BackColorRequired)
                                : (color(PC::BackColorPanel) == 0x00CFCFCF ? 0x00E0E0E0 : 0x00CFCFCF);
            }
        } else if (locked) {
            back = kLockedGrey;
            keepFore = true;
        } else {
            // Whether the reference is empty is asked only when a minimum is set and the colouring
            // is on.
            if (colouring && reference->MinRequired() != 0) required = source->ReferenceEmpty(com::Variant(field));
            fore = color(PC::ForeColorText);
            back = required ? color(PC::BackColorRequired) : color(PC::BackColorRefSingle);
        }
    } else if (source->ColExist(field)) {
        const auto column = source->ColField(com::Variant(field));
        if (colouring && column->Required()) required = source->ColValueIsNull(com::Variant(field));
        locked = IsFieldLocked(column->Name(false), false);
        const auto [backRole, foreRole] = rolesOf(column->dataType());
        // Locked wins over required, and required over the colour of the data type. The text
        // colour follows the type in each case.
        back = locked ? kLockedGrey : required ? color(PC::BackColorRequired) : color(backRole);
        fore = color(foreRole);
    } else {
        // The field is neither a reference nor a column. Both colours go to the host as 0, which
        // is black, and are painted as the host leaves them.
        custom = true;
    }
    try {
        const QFont font = editor->font();
        bool bold = font.bold(), italic = font.italic(), strike = font.strikeOut();
        // Emitted before anything is painted, so the host's changes to colours and styles are what
        // gets shown. The styles start from the editor's present font.
        raise([&] { emit q->OnBuildPanelField(field, required, locked, custom, fore, back, bold, italic, strike); });
        // A grid's background is its area outside the cells, which the
        // grid widget's own background is.
        showBack(editor, back);
        if (!keepFore) showFore(editor, fore);
        QFont styled = editor->font();
        // The font is set only when a style really differs, which spares the editor a needless
        // font change.
        if (styled.bold() != bold || styled.italic() != italic || styled.strikeOut() != strike) {
            styled.setBold(bold);
            styled.setItalic(italic);
            styled.setStrikeOut(strike);
            editor->setFont(styled);
        }
    } catch (const com::ComError &) {
        // An editor that cannot take a colour keeps what it has.
    }
}

// ---- fonts ----------------------------------------------------------------------------------------

QString ctlVyDataPanel::FontNames() const { return d->fontNames; }

// Controls are arranged again only when a data source is there and its data is open.
void ctlVyDataPanel::setFontNames(const QString &value)
{
    d->fontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
    d->ApplyFontNames();
    if (d->ds && !d->ds->DataClosed()) d->ArrangeControls(true, true);
}

QString ctlVyDataPanel::CurFontName() const { return d->curFontName; }

void ctlVyDataPanel::Impl::ApplyFontNames()
{
    curFontName.clear();
    if (!fontNames.isEmpty()) {
        QString list = fontNames;
        // Commas and semicolons both separate names. The first name in the list that is installed
        // wins, whatever the order of the installed families: if only the second of two is found,
        // that one is taken.
        list.replace(QLatin1Char(','), QLatin1Char(';'));
        const QStringList installed = QFontDatabase::families();
        for (const QString &wanted : list.split(QLatin1Char(';'))) {
            for (const QString &family : installed) {
                // Names are compared without regard to case but with their blanks, so the list is
                // written without spaces around the separators. The installed spelling is the one
                // kept.
                if (family.compare(wanted, Qt::CaseInsensitive) == 0) {
                    curFontName = family;
                    break;
                }
            }
            if (!curFontName.isEmpty()) break;
        }
    }
    // With no list, or none of its fonts installed, the panel's own font is used, so the name is
    // filled from here on.
    if (curFontName.isEmpty()) curFontName = q->font().family();
    // The commas at both ends let a type be searched as ",Timer,", which matches whole names only
    // and not a part of a longer one.
    static const QString skipped = QStringLiteral(",UpDown,TabStrip,VScrollBar,HScrollBar,FlatScrollBar,CommonDialog,Menu,Timer,ImageList,ProgressBar,");
    for (const auto &c : controls) {
        QWidget *w = c;
        if (!w || skipped.contains(QLatin1Char(',') + panelTypeName(w) + QLatin1Char(','))) continue;
        // A reference control gets the name through its own property; its font is not set from
        // here.
        if (auto *reference = qobject_cast<ctlVyDataReference *>(w)) {
            reference->setFontNames(curFontName);
            continue;
        }
        if (qobject_cast<ctlVyCommand *>(w) || w->objectName() == QLatin1String("lblFieldSign")) continue;
        QFont font = w->font();
        // Controls already in this family are passed over, which avoids needless font changes.
        if (font.family() == curFontName) continue;
        font.setFamily(curFontName);
        w->setFont(font);
    }
}

void ctlVyDataPanel::Impl::SetFieldMarkerColors(const QString &list)
{
    // Colours and step are reset together, so the step cannot point past the end of a shorter new
    // list. An empty list leaves no marker colours.
    markerColors.clear();
    markerStep = 0;
    if (list.isEmpty()) return;
    markerColors = list.split(QLatin1Char(','));
    // A sweep over the colours lasts a quarter of a second.
    if (markerColors.size() > 1) tmUIOperation->setInterval(int(std::nearbyint(250.0 / double(markerColors.size() - 1))));
}

// ---- title and group area ---------------------------------------------------------------------------

QString ctlVyDataPanel::TitleDescription() const
{
    // A title set by the host goes before the one on the label.
    if (!d->titleDescription.isEmpty()) return d->titleDescription;
    // The title label of the last composition, whose caption starts with a
    // blank before the description.
    const auto &titles = *d->alblTableDescription;
    // Only an upper bound above 0 counts as a title; element 0 alone gives an empty string.
    const int last = titles.UBound();
    QLabel *title = last > 0 ? titles(last) : nullptr;
    return title ? title->text().trimmed() : QString();
}

void ctlVyDataPanel::setTitleDescription(const QString &value)
{
    d->titleDescription = value;
    const auto &titles = *d->alblTableDescription;
    // Writes to the label TitleDescription reads from, the one with the highest index. Without
    // such a label the text is only stored.
    if (QLabel *title = titles.UBound() > 0 ? titles(titles.UBound()) : nullptr) title->setText(value);
    d->RefreshAllStatusHeaders();
}

double ctlVyDataPanel::GroupAreaHeight() const
{
    // In twips; 0 when the group tabs are not shown, so callers can subtract it without asking
    // first.
    return d->GroupTabsShown() ? ui::twipsGeometry(d->tsFieldGroups).height : 0;
}

} // namespace vy
