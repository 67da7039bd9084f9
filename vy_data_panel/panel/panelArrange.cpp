// The layout applied to the widgets: editors measured in their fonts,
// captions set and measured, the twip arithmetic of panelLayout run, the
// places given, then the scroll frame, its bar and the group tabs sized.

#include "vy_data_panel/panel/panel_p.h"
#include "vy_data_panel/panel/panelLayout.h"

#include "vy_command/ctlVyCommand.h"

#include "forms_common/modForm_fields.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"

#include "ui/controls/Tag.h"
#include "ui/controls/Menus.h"
#include "ui/controls/TabStrip.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace vy {

namespace {

// Turns the panel's widgets into plain items, lets panellayout::Arrange compute their places in
// twips, and copies the answer back onto the widgets. ArrangeControls drives this, with
// FieldCaptions as the callback through which the arithmetic sets and measures label texts while
// it runs. Items, editors, controls and the returned places share one index, so the list of
// controls must keep its order during a run. Both successful ways out of ArrangeControls go
// through finishLayout, which decides on scroll bars and group tabs and then restores the focus.
// What a run leaves in lastLayout, rowBottoms, rowChrome and neededHeight serves the next run and
// the two height queries.
constexpr const char *kTallEditors = ",atxtMultiLine,atxtLargeText,aflxMultiRef,adgMultiRef,advCustomGrid,";

double twipsW(const QWidget *w) { return ui::twipsGeometry(w).width; }
double twipsH(const QWidget *w) { return ui::twipsGeometry(w).height; }

void place(QWidget *w, double left, double top, double width, double height)
{
    ui::setTwipsGeometry(w, ui::TwipsRect{left, top, width, height});
}

// The captions of the fields as their declarations give them.
class FieldCaptions final : public panellayout::Captions {
public:
    // Keeps references only, so the panel and the vector must outlive it; ArrangeControls holds
    // all three within one call. The vector has a null for each item that is not a field, and
    // apart from nextShortens the methods do not test for it: they may be asked about field items
    // only.
    FieldCaptions(ctlVyDataPanel::Impl &panel, const std::vector<QWidget *> &editors) : m_panel(panel), m_editors(editors) {}

    // Measuring has a side effect: the label really takes the caption, so after several calls for
    // one item the last one decides what is shown.
    double full(int item) override { return set(item, m_panel.AssignCaptionAccelerator(fullName(item), labelOf(item)->text())); }
    double merged(int item, const QString &previousOnLine, const QString &lineBase) override
    {
        // Copies, because QString::remove changes the string in place and the arguments are const.
        // The ampersands mark accelerators in captions already shown and must not take part in
        // comparing names.
        QString prev = previousOnLine, base = lineBase;
        const QString name = presentation(item, prev.remove(QLatin1Char('&')), base.remove(QLatin1Char('&')));
        return set(item, m_panel.AssignCaptionAccelerator(name, labelOf(item)->text()));
    }
    QString fullName(int item) override { return presentation(item, {}, {}); }
    QString caption(int item) override { return labelOf(item)->text(); }
    // Tells whether the next field's name would come out different if it followed this one on the
    // line. The first field found after the item settles the answer; null entries in between are
    // skipped, and a next field that is not of the column type, or no next field at all, gives
    // false.
    bool nextShortens(int item) override
    {
        for (size_t j = size_t(item) + 1; j < m_editors.size(); ++j) {
            if (!m_editors[j]) continue;
            const QString next = m_panel.GetControlFieldName(m_editors[j], false);
            if (!m_panel.ds->IsColTypeField(com::Variant(next))) return false;
            const auto column = m_panel.ds->ColField(com::Variant(next));
            return column->PresentationName(false, fullName(item), {}) != column->PresentationName(false);
        }
        return false;
    }

private:
    QLabel *labelOf(int item) const { return m_panel.labelOf(m_editors[size_t(item)]); }
    QString presentation(int item, const QString &previous, const QString &base) const
    {
        const QString field = m_panel.GetControlFieldName(m_editors[size_t(item)], false);
        if (m_panel.ds->IsColTypeReference(com::Variant(field)))
            return m_panel.ds->ColReference(com::Variant(field))->PresentationName(false, previous, base);
        return m_panel.ds->ColField(com::Variant(field))->PresentationName(false, previous, base);
    }
    // The label is shrunk or grown to its new text before it is read; without adjustSize the width
    // returned would still be that of the previous caption.
    double set(int item, const QString &caption)
    {
        QLabel *label = labelOf(item);
        label->setText(caption);
        label->adjustSize();
        return twipsW(label);
    }

    ctlVyDataPanel::Impl &m_panel;
    const std::vector<QWidget *> &m_editors;
};

} // namespace

// Fills just three options, the same three that ArrangeControls passes to the full layout, so that
// the margin taken off the panel's width there matches the one computed here.
double ctlVyDataPanel::Impl::leftMargin() const
{
    panellayout::Options o;
    o.panelBorder = panelBorder;
    o.fontSizeSpin = fontSizeSpin;
    o.hideDataHeaders = hideDataHeaders;
    return panellayout::LeftMargin(o);
}

double ctlVyDataPanel::ContentHeight() const { return d->neededHeight; }

double ctlVyDataPanel::FittingHeight(double limit) const
{
    // A pixel or two under the row's bottom, as the layout leaves them.
    constexpr double kMargin = 30;
    // Since rowBottoms is sorted upwards, the last height that passes is the greatest. With no
    // chrome, bottoms 300, 630 and 960 give heights 330, 660 and 990, so a limit of 700 answers
    // 660. It stays 0 when not even the first row fits or nothing was laid out.
    double best = 0;
    for (double bottom : d->rowBottoms) {
        const double height = std::nearbyint(d->rowChrome + bottom + kMargin);
        if (height <= limit) best = height;
    }
    return best;
}

// Applies in the essential format only. Columns and references of the table itself stay visible; a
// field found in neither is hidden unless it is indexed. Custom controls are ruled out first, as
// they have no column to ask about.
bool ctlVyDataPanel::TestHideControl(const QString &sFldName) const
{
    if (!d->essentialFormat || IsCustomControlName(sFldName) || !d->ds) return false;
    const auto table = d->ds->Table();
    if (table->Columns()->Exist(sFldName, false) || table->References()->Exist(sFldName)) return false;
    if (d->ds->IsColTypeReference(com::Variant(sFldName)))
        return !d->ds->ColReference(com::Variant(sFldName))->IndexReference(true);
    return !d->ds->ColField(com::Variant(sFldName))->IndexedField(false);
}

QString ctlVyDataPanel::Impl::focusTarget(bool restoreFocus, bool &clipNote) const
{
    // clipNote becomes true only on the path that looks for the current field. With an initial
    // field waiting, without a data source or without focus to restore it stays false, and
    // ArrangeControls then neither takes its shortcut nor hides the frame.
    clipNote = false;
    if (!initialFocusedField.isEmpty()) return initialFocusedField;
    if (!ds || !restoreFocus) return {};
    clipNote = frmClip->isVisible();
    QWidget *control = nullptr;
    // The index is keyed by upper-case names, hence the conversion. A last active field that is no
    // longer in the index is passed over in favour of the editor active now.
    if (!lastActiveField.isEmpty() && fieldIndex && fieldIndex->contains(lastActiveField.toUpper()))
        control = GetFieldEditor(lastActiveField);
    else control = activeEditor();
    return control && IsDataControl(control, false) ? GetControlFieldName(control, false) : QString();
}

void ctlVyDataPanel::Impl::applyGroupTabFont()
{
    // The base size is read once, with 0 meaning not read yet. Later calls start from it again, so
    // repeated layouts do not make the font grow. A spin of 3 adds 2 points, -3 takes off 2, and
    // -1, 0 and 1 leave the base as it is.
    if (tabBaseFontSize == 0) tabBaseFontSize = tsFieldGroups->font().pointSizeF();
    double size = tabBaseFontSize;
    if (fontSizeSpin > 1) size += fontSizeSpin - 1;
    else if (fontSizeSpin < -1) size += fontSizeSpin + 1;
    QFont font = tsFieldGroups->font();
    font.setPointSizeF(size);
    tsFieldGroups->setFont(font);
}

void ctlVyDataPanel::Impl::ArrangeControls(bool restoreFocus, bool force)
{
    // Stays set for the whole run and must be cleared on each way out: the early return, the
    // ComError handler and the normal end.
    layoutRunning = true;
    reformatPending = false;
    try {
        bool clipNote = false;
        // Asked before the frame is hidden or frozen below, because hiding it can move the focus
        // and the field to return to would be lost.
        const QString target = focusTarget(restoreFocus, clipNote);
        applyGroupTabFont();
        usedAccelerators.clear();
        frmScroll->setFlat(!panelBorder);
        const double scaleWidth = ui::pixelsToTwipsX(q->width());
        const double m = leftMargin();
        const double w = std::nearbyint(scaleWidth - m);
        // Same usable width, nothing forced and the frame already visible: the places still hold,
        // so only the frame, bars and tabs are sized again from the stored extent.
        // UnloadDataControls clears lastLayout, so an extent measured for former editors is not
        // carried over.
        if (!force && lastLayout.width == w && clipNote) {
            finishLayout(lastLayout.right, lastLayout.height, clipNote, target, restoreFocus);
            layoutRunning = false;
            return;
        }
        // Hidden while the editors move, so that nothing repaints for each.
        // With an editor holding the focus only the painting stops: hidden,
        // the frame would send the focus out of the panel (to the window's
        // next control, its OK button), where it would stay, and the editor
        // being typed in would check its value as if left.
        if (clipNote) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && frmClip->isAncestorOf(focus)) frmClip->setUpdatesEnabled(false);
            else frmClip->hide();
        }
        // One entry goes into each vector for every control, even a null or unrecognised one.
        // Skipping an entry would shift the index and give widgets the places of their neighbours.
        std::vector<panellayout::Item> items;
        std::vector<QWidget *> editors;
        for (const auto &c : controls) {
            QWidget *w = c;
            panellayout::Item it;
            QWidget *editor = nullptr;
            if (w && IsDataControl(w, false)) {
                editor = w;
                const QString field = GetControlFieldName(w, false);
                QLabel *label = labelOf(w);
                it.kind = panellayout::Item::Field;
                it.custom = q->IsCustomControlName(field);
                it.hidden = q->TestHideControl(field);
                it.tall = nameInList(w->objectName(), QString::fromLatin1(kTallEditors));
                it.tabStop = w->focusPolicy() & Qt::TabFocus;
                it.key = field;
                it.table = GetControlTableName(w);
                const double h = ui::pixelsToTwipsY(QFontMetricsF(w->font()).height());
                // The width of one '#' in the editor's own font is the unit for text lengths: 20
                // characters at 105 twips make an editor 2100 wide.
                const double cw = ui::pixelsToTwipsX(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#')));
                it.charWidth = cw;
                const QString type = panelTypeName(w);
                if (!it.custom && ds->IsColTypeReference(com::Variant(field))) {
                    const auto ref = ds->ColReference(com::Variant(field));
                    place(w, 0, 0, modForm::GetReferenceTextLength(*ref) * cw, twipsH(w));
                    // Single-line editors are held to one and a half lines of text. With a line of
                    // 240 twips the bound is 360: a height of 600 is cut to 360, one of 300 is
                    // kept.
                    if (QStringLiteral("TextBox,ComboBox").contains(type) && twipsH(w) > 1.5 * h) place(w, 0, 0, twipsW(w), 1.5 * h);
                } else if (!it.custom) {
                    const auto column = ds->ColField(com::Variant(field));
                    it.plain = column->ConstSelections().isEmpty();
                    // Columns with a fixed list of choices, booleans aside, get room for their
                    // display length plus two characters. This only widens: at 105 twips a
                    // character, a length of 10 wants 1260, and an editor already wider keeps its
                    // width.
                    if (!column->ConstSelections().isEmpty() && column->dataType() != krxdBoolean) {
                        bool multi = false;
                        const double wanted = (modForm::GetColumnDisplayLength(*column, multi) + 2) * cw;
                        if (twipsH(w) > 1.5 * h && type != QLatin1String("ComboBox")) place(w, 0, 0, twipsW(w), 1.5 * h);
                        if (twipsW(w) < wanted) place(w, 0, 0, wanted, twipsH(w));
                    }
                }
                if (it.custom) {
                    label->adjustSize();
                    it.width = twipsW(label);
                }
                // A custom control has no definition to describe it, so its tip comes from its
                // name without the first seven characters. The others show the name in brackets,
                // then the column's info text, or the presentation name where that is empty.
                label->setToolTip(it.custom ? modGlobal::ConvertNameToCaption(field.mid(7), false, {}) : [&] {
                    if (ds->IsColTypeReference(com::Variant(field))) {
                        const auto ref = ds->ColReference(com::Variant(field));
                        return QLatin1Char('[') + ref->Name() + QStringLiteral("] ") + ref->PresentationName();
                    }
                    const auto column = ds->ColField(com::Variant(field));
                    const QString info = column->Info();
                    return QLatin1Char('[') + column->Name() + QStringLiteral("] ")
                        + (info.isEmpty() ? column->PresentationName() : info);
                }());
                // Placed between the computed sizes and the reading of the size: whatever it
                // changes on the editor overrides the defaults above and is what the layout works
                // with.
                LoadControlSize(w);
                it.editorWidth = twipsW(w);
                it.editorHeight = twipsH(w);
                it.labelHeight = twipsH(label);
            } else if (w && ui::Tag(w).startsWith(QLatin1String("Header:"))) {
                // The tag is the only check before this cast, so a tag starting with "Header:" may
                // be given to labels only.
                auto *label = static_cast<QLabel *>(w);
                it.kind = panellayout::Item::Header;
                // The table description counts as captioned even while its text is empty, so it is
                // placed like any other header instead of being passed over below.
                it.hasCaption = !label->text().isEmpty() || label->objectName() == QLatin1String("alblTableDescription");
                it.parentHead = label->objectName() == QLatin1String("alblParentHead");
                label->adjustSize();
                it.width = twipsW(label);
                it.height = twipsH(label);
                if (it.parentHead) {
                    // A parent header and its status label belong together by equal control index.
                    // What is stored is the status label's position in controls, which is also its
                    // index in the places returned.
                    const int index = ui::controlIndex(label);
                    for (size_t j = 0; j < controls.size(); ++j)
                        if (controls[j] && controls[j]->objectName() == QLatin1String("lblStatusHead")
                            && ui::controlIndex(controls[j]) == index)
                            it.statusItem = int(j);
                }
            }
            items.push_back(it);
            editors.push_back(editor);
        }
        panellayout::Options o;
        o.scaleWidth = scaleWidth;
        // An empty group name counts as the main group here, whereas the menu entry in
        // finishLayout is enabled only for the name itself.
        o.mainGroup = currentGroup == QLatin1String("GENERALE") || currentGroup.isEmpty();
        o.aggregate = aggregateFields;
        o.originalLabels = originalLabels;
        o.rightLabelAlign = rightLabelAlign;
        o.hideDataHeaders = hideDataHeaders;
        o.panelBorder = panelBorder;
        o.fontSizeSpin = fontSizeSpin;
        o.borderFontHeight = ui::pixelsToTwipsY(QFontMetricsF(frmScroll->font()).height());
        // True as soon as the index exists, even with no field in it, which is how
        // UnloadDataControls leaves it.
        o.composed = bool(fieldIndex);
        o.layoutFieldNames = layoutFieldNames;
        o.forceLayout = forceLayout;
        panellayout::Sizes s;
        s.buttonAllowance = twipsW(cmdFind);
        if (const auto *func = q->findChild<QWidget *>(QStringLiteral("cmdFunc"))) s.funcHeight = twipsH(func);
        FieldCaptions captions(*this, editors);
        // Calls back into captions, so the label texts may differ afterwards from those present
        // when the items were measured.
        const auto r = panellayout::Arrange(items, o, s, captions);
        for (size_t i = 0; i < items.size(); ++i) {
            QWidget *w = controls[i];
            const auto &p = r.placed[i];
            if (!w) continue;
            if (items[i].kind == panellayout::Item::Header) {
                // A header without a caption, or any header while headers are hidden, is left
                // untouched: neither its place nor its visibility is changed here.
                if (!items[i].hasCaption || hideDataHeaders) continue;
                place(w, p.left, p.top, std::max(0.0, p.width), twipsH(w));
                w->setVisible(p.visible);
                if (items[i].statusItem >= 0) {
                    const auto &st = r.placed[size_t(items[i].statusItem)];
                    QWidget *status = controls[size_t(items[i].statusItem)];
                    // The status label takes its left from its own place but its top from the
                    // parent header, which keeps the two on one line.
                    place(status, st.left, p.top, twipsW(status), twipsH(status));
                    status->setVisible(st.visible);
                }
            } else if (items[i].kind == panellayout::Item::Field) {
                QLabel *label = labelOf(w);
                // A placed width of 0 means that the layout set none, and the editor keeps the
                // width it was measured with.
                place(w, p.left, p.top, p.width > 0 ? p.width : twipsW(w), twipsH(w));
                place(label, p.labelLeft, p.labelTop, p.labelWidth, twipsH(label));
                if (o.rightLabelAlign) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                w->setVisible(p.visible);
                label->setVisible(p.visible);
            }
        }
        // The tab order follows the placement, label before editor.
        QWidget *previous = nullptr;
        for (size_t i = 0; i < items.size(); ++i) {
            // A negative tab leaves the field out of the chain. The others are linked in pairs in
            // the order of controls: for A, B and C, first A to B, then B to C.
            if (items[i].kind != panellayout::Item::Field || r.placed[i].tab < 0 || !controls[i]) continue;
            if (previous) QWidget::setTabOrder(previous, controls[i]);
            previous = controls[i];
        }
        rowBottoms.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            QWidget *control = controls[i];
            const auto &p = r.placed[i];
            const bool headerHidden =
                items[i].kind == panellayout::Item::Header && (!items[i].hasCaption || hideDataHeaders);
            if (!control || !p.visible || headerHidden || items[i].kind == panellayout::Item::Other) continue;
            double bottom = p.top + twipsH(control);
            // A label can reach lower than its editor, so the lower of the two edges ends the row.
            // Fields on one line may add the same bottom twice, which does not disturb
            // FittingHeight.
            if (items[i].kind == panellayout::Item::Field) bottom = std::max(bottom, p.labelTop + twipsH(labelOf(control)));
            rowBottoms.push_back(bottom);
        }
        std::sort(rowBottoms.begin(), rowBottoms.end());
        lastLayout = {w, r.right, r.height};
        finishLayout(r.right, r.height, clipNote, target, restoreFocus);
    } catch (const com::ComError &) {
        // Painting may have been stopped above to keep the focus; without this the frame would
        // stay frozen after a failed layout. Where it was not stopped the call changes nothing.
        frmClip->setUpdatesEnabled(true);
        layoutRunning = false;
        throw;
    }
    layoutRunning = false;
}

void ctlVyDataPanel::Impl::finishLayout(double right, double height, bool clipNote, const QString &target,
                                        bool restoreFocus, bool heightOnly)
{
    // Compared at the end, where a height-only call announces the layout only if the needed height
    // has changed.
    const double neededBefore = neededHeight;
    const bool tabs = GroupTabsShown();
    const double scaleWidth = std::nearbyint(ui::pixelsToTwipsX(q->width()));
    double stripHeight = 0;
    if (tabs) {
        // As high as its rows of tabs, from the highest top to the lowest bottom.
        double top = 0, bottom = 0;
        for (int i = 1; i <= tsFieldGroups->Tabs().Count(); ++i) {
            const QRect rect = tsFieldGroups->tabRect(tsFieldGroups->Tabs().Item(com::Variant(i)));
            const double t = ui::pixelsToTwipsY(rect.top()), b = ui::pixelsToTwipsY(rect.bottom() + 1);
            if (top == 0 || t < top) top = t;
            if (bottom == 0 || b > bottom) bottom = b;
        }
        stripHeight = bottom - top + 60;
        // A strip never laid out has no tab places yet: its bar's own need.
        if (bottom - top < 1) stripHeight = ui::pixelsToTwipsY(tsFieldGroups->sizeHint().height()) + 60;
        place(tsFieldGroups, 0, 0, scaleWidth, stripHeight);
    }
    double h = std::nearbyint(ui::pixelsToTwipsY(q->height()));
    double t0 = 0;
    if (tabs) {
        h = std::nearbyint(h - stripHeight);
        // Only a strip above the editors pushes them down; one below takes height from the window
        // but leaves the top at 0.
        if (!bottomGroupSelection) t0 = stripHeight;
    }
    double v = scaleWidth;
    const double vbar = twipsW(vsScroll), hbar = twipsH(hsScroll);
    bool vertical = false, horizontal = false;
    double r = right, y = height;
    // Up to 75 twips of overrun are tolerated: in a window of 3000, content of 3075 gets no bar
    // and content of 3076 does.
    if (y - 75 > h) {
        vertical = true;
        v = std::nearbyint(v - vbar);
        r = std::nearbyint(r - vbar);
    }
    // A vertical bar has been taken off both sides, so the test is the same with or without one:
    // content may exceed the panel's width by one bar width before a horizontal bar appears.
    if (r - vbar > v) {
        horizontal = true;
        h = std::nearbyint(h - hbar);
        y = std::nearbyint(y - hbar);
        // The 75 twips of tolerance end once there is a horizontal bar. Content of 3050 in a
        // window of 3000 passes the first test, but with a bar of 255 it becomes 2795 against 2745
        // and gets a vertical bar too.
        if (!vertical && h < y) {
            vertical = true;
            v = std::nearbyint(v - vbar);
            r = std::nearbyint(r - vbar);
        }
    }
    // The height spent around the rows, which FittingHeight adds to each row bottom. A strip of
    // 360 and a bar of 255 make 616, so content of 3000 needs 3616 in all.
    rowChrome = (tabs ? stripHeight + 1 : 0) + (horizontal ? hbar : 0);
    neededHeight = std::nearbyint(rowChrome + height);
    // The scroll frame fills at least the visible window, so that its
    // colour shows behind short content too.
    if (q->AmbientUserMode()) place(frmScroll, ui::twipsGeometry(frmScroll).left, ui::twipsGeometry(frmScroll).top,
                                    std::max(r, v), std::max(y, h));
    else place(frmScroll, 0, 0, scaleWidth, ui::pixelsToTwipsY(q->height()));
    // When strip and bars leave less than one twip, the frame keeps its present size in that
    // direction instead of taking a zero or negative one.
    place(frmClip, 0, t0 + 1, v >= 1 ? v : twipsW(frmClip), h >= 1 ? h : twipsH(frmClip));
    if (vertical && h >= 1) {
        place(vsScroll, v + 1, t0 + 1, vbar, h);
        vsScroll->setMin(0);
        // The range is the hidden part of the content, its height less the window's. Content of
        // 40000 in a window of 6000 would need 34000, so the user is told and the range stops at
        // 32767.
        if (y - h > 32767) {
            ui::MsgBox(QStringLiteral("Area di scorrimento pannello troppo grande"), ui::vbOKOnly);
            vsScroll->setMax(32767);
        } else {
            vsScroll->setMax(int64_t(y - h));
        }
        vsScroll->setVisible(true);
    } else {
        vsScroll->setVisible(false);
        // Back to the start, so that no scroll offset from a taller layout outlives the bar that
        // could undo it.
        vsScroll->setValue(int64_t(0));
    }
    if (horizontal && v >= 1) {
        place(hsScroll, 0, t0 + 1 + h + 1, v, hbar);
        hsScroll->setMin(0);
        hsScroll->setMax(int64_t(r - v));
        hsScroll->setVisible(true);
        // From here on h is no longer a height but the lower edge of the horizontal bar, which a
        // strip of tabs at the bottom has to clear.
        h = std::nearbyint(t0 + 1 + h + hbar);
    } else {
        hsScroll->setVisible(false);
        hsScroll->setValue(int64_t(0));
    }
    if (tabs) {
        if (auto *bar = tsFieldGroups->findChild<QTabBar *>())
            bar->setShape(bottomGroupSelection ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        // Placed a second time because the bottom position is known only now that the bars have
        // been decided.
        place(tsFieldGroups, 0, bottomGroupSelection ? h + 1 : 0, scaleWidth, stripHeight);
        tsFieldGroups->setVisible(true);
    } else {
        tsFieldGroups->setVisible(false);
    }
    const bool defaultFull = fullFieldsInMainGroup == vybDefault;
    mnuAllFieldsInMainGroup->setEnabled(currentGroup == QLatin1String("GENERALE") && defaultFull && tabs);
    // Ticked either by an explicit vybTrue or, when the setting is left at its default, by the
    // panel's own flag. Only in the default case can the user change it.
    mnuAllFieldsInMainGroup->setChecked((defaultFull && allFieldsInMainGroup) || fullFieldsInMainGroup == vybTrue);
    // The conversion items are made with the function menus, which say
    // the same when they are first built.
    if (ds && mnuCurrencyConvert) refreshCurrencyItems();
    if (clipNote || !frmClip->isVisible()) frmClip->setVisible(true);
    frmClip->setUpdatesEnabled(true);
    // Comes after the frame is shown again, as an editor inside a hidden frame cannot hold the
    // keyboard focus.
    if (restoreFocus) restoreLayoutFocus(target);
    // A host that fits the panel to its fields resizes it on this signal:
    // told of every resize of its own, it would arrange itself again for
    // nothing each time.
    if (!heightOnly || neededHeight != neededBefore) emit q->LaidOut();
}

void ctlVyDataPanel::Impl::restoreLayoutFocus(const QString &target)
{
    const QWidget *active = activeEditor();
    const auto refreshButtons = [this] {
        if (cmdFunc->isVisible()) RefreshFieldButtons(true);
    };
    if (!target.isEmpty()) {
        if (!active || GetControlFieldName(active, false) != target) {
            q->SetFocusControl(target, false);
        } else {
            // Already there: marked again and its buttons moved with it.
            HighlightActiveField(false);
            refreshButtons();
        }
        return;
    }
    if (!ds) return;
    // The move is tried only when no editor is active. The buttons are refreshed here if one was
    // active already or if the move found nowhere to go.
    if (active || !MoveToNextValidControl(false, false)) refreshButtons();
}

} // namespace vy
