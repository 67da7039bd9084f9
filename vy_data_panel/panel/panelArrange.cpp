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
#include "ui/controls/TabStrip.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace vy {

namespace {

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
    FieldCaptions(ctlVyDataPanel::Impl &panel, const std::vector<QWidget *> &editors) : m_panel(panel), m_editors(editors) {}

    double full(int item) override { return set(item, m_panel.AssignCaptionAccelerator(fullName(item), labelOf(item)->text())); }
    double merged(int item, const QString &previousOnLine, const QString &lineBase) override
    {
        QString prev = previousOnLine, base = lineBase;
        const QString name = presentation(item, prev.remove(QLatin1Char('&')), base.remove(QLatin1Char('&')));
        return set(item, m_panel.AssignCaptionAccelerator(name, labelOf(item)->text()));
    }
    QString fullName(int item) override { return presentation(item, {}, {}); }
    QString caption(int item) override { return labelOf(item)->text(); }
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

double ctlVyDataPanel::Impl::leftMargin() const
{
    panellayout::Options o;
    o.panelBorder = panelBorder;
    o.fontSizeSpin = fontSizeSpin;
    o.hideDataHeaders = hideDataHeaders;
    return panellayout::LeftMargin(o);
}

bool ctlVyDataPanel::TestHideControl(const QString &sFldName) const
{
    if (!d->essentialFormat || IsCustomControlName(sFldName) || !d->ds) return false;
    const auto table = d->ds->Table();
    if (table->Columns()->Exist(sFldName, false) || table->References()->Exist(sFldName)) return false;
    if (d->ds->IsColTypeReference(com::Variant(sFldName)))
        return !d->ds->ColReference(com::Variant(sFldName))->IndexReference(true);
    return !d->ds->ColField(com::Variant(sFldName))->IndexedField(false);
}

void ctlVyDataPanel::Impl::ArrangeControls(bool, bool force)
{
    layoutRunning = true;
    reformatPending = false;
    try {
        usedAccelerators.clear();
        frmScroll->setFlat(!panelBorder);
        const double scaleWidth = ui::pixelsToTwipsX(q->width()) - (GroupTabsShown() ? 0 : 0);
        const double m = leftMargin();
        const double w = std::nearbyint(scaleWidth - m);
        if (!force && lastLayout.width == w && frmClip->isVisible()) {
            finishLayout(lastLayout.right, lastLayout.height);
            layoutRunning = false;
            return;
        }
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
                const double h = ui::pixelsToTwipsY(QFontMetricsF(w->font()).height());
                const double cw = ui::pixelsToTwipsX(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#')));
                const QString type = panelTypeName(w);
                if (!it.custom && ds->IsColTypeReference(com::Variant(field))) {
                    const auto ref = ds->ColReference(com::Variant(field));
                    place(w, 0, 0, modForm::GetReferenceTextLength(*ref) * cw, twipsH(w));
                    if (QStringLiteral("TextBox,ComboBox").contains(type) && twipsH(w) > 1.5 * h) place(w, 0, 0, twipsW(w), 1.5 * h);
                } else if (!it.custom) {
                    const auto column = ds->ColField(com::Variant(field));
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
                LoadControlSize(w);
                it.editorWidth = twipsW(w);
                it.editorHeight = twipsH(w);
                it.labelHeight = twipsH(label);
            } else if (w && ui::Tag(w).startsWith(QLatin1String("Header:"))) {
                auto *label = static_cast<QLabel *>(w);
                it.kind = panellayout::Item::Header;
                it.hasCaption = !label->text().isEmpty() || label->objectName() == QLatin1String("alblTableDescription");
                it.parentHead = label->objectName() == QLatin1String("alblParentHead");
                label->adjustSize();
                it.width = twipsW(label);
                it.height = twipsH(label);
                if (it.parentHead) {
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
        o.mainGroup = currentGroup == QLatin1String("GENERALE") || currentGroup.isEmpty();
        o.aggregate = aggregateFields;
        o.originalLabels = originalLabels;
        o.rightLabelAlign = rightLabelAlign;
        o.hideDataHeaders = hideDataHeaders;
        o.panelBorder = panelBorder;
        o.fontSizeSpin = fontSizeSpin;
        o.borderFontHeight = ui::pixelsToTwipsY(QFontMetricsF(frmScroll->font()).height());
        o.composed = bool(fieldIndex);
        panellayout::Sizes s;
        s.buttonAllowance = twipsW(cmdFind);
        FieldCaptions captions(*this, editors);
        const auto r = panellayout::Arrange(items, o, s, captions);
        for (size_t i = 0; i < items.size(); ++i) {
            QWidget *w = controls[i];
            const auto &p = r.placed[i];
            if (!w) continue;
            if (items[i].kind == panellayout::Item::Header) {
                if (!items[i].hasCaption || hideDataHeaders) continue;
                place(w, p.left, p.top, std::max(0.0, p.width), twipsH(w));
                w->setVisible(p.visible);
                if (items[i].statusItem >= 0) {
                    const auto &st = r.placed[size_t(items[i].statusItem)];
                    QWidget *status = controls[size_t(items[i].statusItem)];
                    place(status, st.left, p.top, twipsW(status), twipsH(status));
                    status->setVisible(st.visible);
                }
            } else if (items[i].kind == panellayout::Item::Field) {
                QLabel *label = labelOf(w);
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
            if (items[i].kind != panellayout::Item::Field || r.placed[i].tab < 0 || !controls[i]) continue;
            if (previous) QWidget::setTabOrder(previous, controls[i]);
            previous = controls[i];
        }
        lastLayout = {w, r.right, r.height};
        finishLayout(r.right, r.height);
    } catch (const com::ComError &) {
        layoutRunning = false;
        throw;
    }
    layoutRunning = false;
}

void ctlVyDataPanel::Impl::finishLayout(double right, double height)
{
    const bool tabs = GroupTabsShown();
    tsFieldGroups->setVisible(tabs);
    // The strip is as high as its tabs need in its font.
    if (tabs) tsFieldGroups->resize(tsFieldGroups->width(), std::max(tsFieldGroups->sizeHint().height(), ui::twipsToPixelsY(360)));
    const double top = tabs ? ui::twipsGeometry(tsFieldGroups).height : 0;
    const double width = ui::pixelsToTwipsX(q->width());
    const double clipHeight = std::max(0.0, ui::pixelsToTwipsY(q->height()) - top);
    if (tabs) place(tsFieldGroups, 0, 0, width, ui::twipsGeometry(tsFieldGroups).height);
    const bool scroll = height > clipHeight;
    const double bar = scroll ? twipsW(vsScroll) : 0;
    place(frmClip, 0, top, width - bar, clipHeight);
    place(frmScroll, 0, 0, std::max(right, width - bar), std::max(height, clipHeight));
    vsScroll->setVisible(scroll);
    if (scroll) {
        place(vsScroll, width - bar, top, bar, clipHeight);
        vsScroll->setRange(0, std::max(0, frmScroll->height() - frmClip->height()));
        vsScroll->setPageStep(frmClip->height());
    } else {
        vsScroll->setValue(0);
    }
    frmClip->setVisible(true);
}

} // namespace vy
