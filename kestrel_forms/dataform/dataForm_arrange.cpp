// The classic data form laid out: its heads and editors handed to the twip
// arithmetic of the layout (DataFormLayout) and its answer applied to the
// widgets, the command band, the frames and the window; which fields the
// essential-data representation hides; whether the user is moving through
// the form.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/dataform/DataFormLayout.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kforms {

using namespace dataform;

namespace {

// The form's fields as the layout sees them: captions and descriptions from
// the declarations, labels measured in their own font.
class FormNames final : public dataform::LayoutNames {
public:
    FormNames(frmDataForm::Impl &form, const std::vector<QWidget *> &items) : m_form(form), m_items(items) {}

    QString caption(int item, const QString &previous, const QString &baseLine) const override
    {
        const QString field = m_form.GetControlFieldName(m_items[size_t(item)]);
        if (m_form.DataSource->IsColTypeReference(com::Variant(field)))
            return m_form.DataSource->ColReference(com::Variant(field))->PresentationName(false, previous, baseLine);
        return m_form.DataSource->ColField(com::Variant(field))->PresentationName(false, previous, baseLine);
    }
    QString info(int item) const override
    {
        const QString field = m_form.GetControlFieldName(m_items[size_t(item)]);
        if (m_form.DataSource->IsColTypeReference(com::Variant(field)))
            return m_form.DataSource->ColReference(com::Variant(field))->Info();
        return m_form.DataSource->ColField(com::Variant(field))->Info();
    }
    bool isColumn(int item) const override
    {
        return m_form.DataSource->IsColTypeField(com::Variant(m_form.GetControlFieldName(m_items[size_t(item)])));
    }
    QSizeF labelSize(int item, const QString &caption) const override
    {
        // Labels size themselves to their caption, as the old auto-sized labels did.
        const QLabel *label = m_form.labelOf(m_items[size_t(item)]);
        const QSize text = QFontMetrics(label->font()).size(Qt::TextSingleLine, caption);
        const QMargins m = label->contentsMargins();
        const int w = text.width() + m.left() + m.right() + 2 * label->margin();
        const int h = text.height() + m.top() + m.bottom() + 2 * label->margin();
        return {ui::pixelsToTwipsX(w), ui::pixelsToTwipsY(h)};
    }

private:
    frmDataForm::Impl &m_form;
    const std::vector<QWidget *> &m_items;
};

bool isTall(const QWidget *w)
{
    const QString name = w->objectName();
    return name == QLatin1String("atxtMultiLine") || name == QLatin1String("atxtBlobText")
           || name == QLatin1String("aflxMultiRef");
}

} // namespace

bool frmDataForm::Impl::TestHideControl(const QString &field)
{
    if (!m_blnEssentialOnly) return false;
    const auto table = DataSource->Table();
    if (table->Columns()->Exist(field, false) || table->References()->Exist(field)) return false;
    if (DataSource->IsColTypeReference(com::Variant(field)))
        return !DataSource->ColReference(com::Variant(field))->IndexReference(true);
    return !DataSource->ColField(com::Variant(field))->IndexedField(false);
}

bool frmDataForm::Impl::IsUserNavigating(bool checkMouse) const
{
    const auto down = [](int key) { return ui::GetAsyncKeyState(key) < 0; };
    // A click's focus counts though a tap has the button up again by now.
    return (checkMouse && (m_pointerNavigating || down(ui::vbKeyLButton))) || down(ui::vbKeyShift) || down(ui::vbKeyPageUp)
           || down(ui::vbKeyPageDown);
}

void frmDataForm::Impl::ArrangeControls(bool showButtons, bool addMode, bool aggregate, bool essentialOnly)
{
    QPointer<QWidget> remembered;
    if (cmdTools->isVisible() && cmdTools->isEnabled() && IsDataControl(activeControl(), false)) {
        remembered = activeControl();
        cmdTools->setFocus(Qt::OtherFocusReason);
    }
    m_blnShowButtons = showButtons;
    m_blnAddMode = addMode;
    m_blnAggregate = aggregate;
    m_blnEssentialOnly = essentialOnly;

    // The heads and editors in creation order, each editor with its stored size.
    std::vector<QWidget *> widgets;
    std::vector<LayoutItem> items;
    for (const auto &w : created) {
        if (!w) continue;
        if (IsHeaderControl(w)) {
            widgets.push_back(w);
            const bool parentHead = w->objectName() == QLatin1String("alblParentHead");
            items.push_back({.kind = parentHead ? ItemKind::ParentHead : ItemKind::Title,
                             .width = widthOf(w),
                             .height = heightOf(w)});
        } else if (isFieldEditor(w)) {
            const QString field = GetControlFieldName(w);
            const bool hidden = TestHideControl(field);
            if (!hidden) LoadControlSize(w);
            widgets.push_back(w);
            items.push_back({.kind = ItemKind::Field,
                             .width = widthOf(w),
                             .height = heightOf(w),
                             .tall = isTall(w),
                             .tabStop = ui::TabStop(w),
                             .hidden = hidden,
                             .table = GetControlTableName(w)});
        }
    }

    LayoutMetrics metrics;
    metrics.screenWidth = ui::pixelsToTwipsX(q->screen()->geometry().width());
    metrics.screenHeight = ui::pixelsToTwipsY(q->screen()->geometry().height());
    metrics.statusBarHeight = heightOf(sbMsg);
    metrics.labelColumnStart = widthOf((*lblStatusHead)(0));
    metrics.findButtonWidth = widthOf(cmdFind);
    metrics.scrollBarWidth = widthOf(vsScroll);
    metrics.okWidth = widthOf(cmdOk);
    metrics.okHeight = heightOf(cmdOk);
    metrics.cancelWidth = widthOf(cmdCancel);
    metrics.cancelHeight = 405;
    metrics.applyWidth = widthOf(cmdApply);
    metrics.upDownWidth = widthOf(udDataSeek);
    metrics.associationWidth = widthOf(cmdAssociation);
    metrics.toolsWidth = widthOf(cmdTools);
    metrics.autoWidth = widthOf(chkAuto);
    const FormNames names(*this, widgets);
    const LayoutResult r = arrangeItems(items, names, metrics,
                                        {.showButtons = showButtons, .addMode = addMode, .aggregate = aggregate,
                                         .readOnly = m_blnReadOnly});

    // Fields and heads. Tab indexes are given in placement order, so that the
    // fields come first in the window's tab order.
    std::vector<std::pair<int, QWidget *>> tabs;
    for (size_t i = 0; i < widgets.size(); ++i) {
        QWidget *w = widgets[i];
        const Placed &p = r.items[i];
        if (items[i].kind != ItemKind::Field) {
            ui::setTwipsGeometry(w, {p.left, p.top, p.width, heightOf(w)});
            w->setVisible(true);
            if (items[i].kind == ItemKind::ParentHead) {
                if (QLabel *state = (*lblStatusHead).exists(ui::controlIndex(w)) ? (*lblStatusHead)(ui::controlIndex(w))
                                                                                  : nullptr) {
                    moveTo(state, p.stateLeft, p.stateTop);
                    state->setVisible(true);
                }
            }
            continue;
        }
        QLabel *label = labelOf(w);
        if (!p.visible) {
            w->setVisible(false);
            label->setVisible(false);
            continue;
        }
        label->setText(p.caption);
        label->setToolTip(p.toolTip);
        ui::setTwipsGeometry(label, {p.labelLeft, p.labelTop, p.labelSize.width(), p.labelSize.height()});
        ui::setTwipsGeometry(w, {p.left, p.top, p.width, heightOf(w)});
        label->setVisible(true);
        w->setVisible(true);
        if (p.tabIndex >= 0) tabs.emplace_back(p.tabIndex, w);
    }
    std::sort(tabs.begin(), tabs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    int next = 0;
    for (const auto &[index, w] : tabs) ui::setTabIndex(w, next++);

    if (showButtons) {
        cmdOk->setVisible(true);
        cmdCancel->setVisible(true);
        cmdAssociation->setVisible(true);
        cmdCancel->setCancel(true);
        udDataSeek->setEnabled(m_blnScrollData);
        cmdApply->setEnabled(!m_blnReadOnly);
        for (QWidget *b : std::initializer_list<QWidget *>{cmdOk, cmdCancel, cmdApply, udDataSeek, cmdAssociation,
                                                           cmdTools})
            ui::setTabIndex(b, next++);
    }

    UpdateCommandState(*DataSource);
    ui::setTwipsGeometry(frmScroll, {0, 0, r.contentWidth, r.contentHeight});
    ui::setTwipsGeometry(frmClip, {0, 0, r.clipWidth, r.clipHeight});
    if (r.scrollVisible) {
        // Past 16 bits of twips the bar counts in larger steps, so that the
        // whole field area stays within its reach.
        m_scrollUnit = std::max(1.0, std::ceil(r.scrollMax / 32767.0));
        ui::setTwipsGeometry(vsScroll, {r.scrollLeft, 0, widthOf(vsScroll), r.clipHeight});
        vsScroll->setMin(0);
        vsScroll->setMax(int64_t(std::ceil(r.scrollMax / m_scrollUnit)));
        vsScroll->setSmallChange(int64_t(std::max(1.0, 100 / m_scrollUnit)));
        vsScroll->setLargeChange(int64_t(std::max(1.0, 1000 / m_scrollUnit)));
        vsScroll->setVisible(true);
        vsScroll->raise();
    } else {
        m_scrollUnit = 1;
        vsScroll->setVisible(false);
    }
    lnButtons->setVisible(false);
    if (showButtons) {
        // A twip below the fields' frame is its last row of pixels: the line
        // goes one pixel lower, inside the window.
        const double pixel = ui::pixelsToTwipsY(1);
        lnButtons->setPoints(r.lineX1 + pixel, r.lineY + pixel, r.lineX2 - 3 * pixel, r.lineY + pixel);
        lnButtons->setVisible(true);
        moveTo(cmdOk, r.ok.left, r.ok.top);
        moveTo(cmdCancel, r.cancel.left, r.cancel.top);
        moveTo(cmdApply, r.apply.left, r.apply.top);
        moveTo(udDataSeek, r.upDown.left, r.upDown.top);
        moveTo(cmdTools, r.tools.left, r.tools.top);
        moveTo(cmdAssociation, r.association.left, r.association.top);
    }
    const QSize client(ui::twipsToPixelsX(r.clipWidth),
                       ui::twipsToPixelsY(metrics.statusBarHeight + r.clipHeight + r.bandHeight));
    q->setFixedSize(client);
    moveTo(frmClip, 0, 0);
    moveTo(frmScroll, 0, 0);
    vsScroll->setValue(0);

    cmdFind->setEnabled(false);
    cmdFind->setVisible(false);
    for (QWidget *b : std::initializer_list<QWidget *>{cmdRefAdd, cmdRefDel, cmdFunc, cmdViewRef, cmdViewImage})
        b->setVisible(false);
    HideFieldHelpList();

    mnuAutoInsOnEntry->setChecked(m_blnAutoInsertOnEntry);
    mnuAggregate->setChecked(m_blnAggregate);
    mnuEssential->setChecked(m_blnEssentialOnly);
    chkAuto->setValue(m_blnAutoInsertOnEntry ? 1 : 0);

    const auto currency = DataSource->Database()->CurrencyConversion();
    if (currency) {
        const QString plural = currency->OnGetName(true);
        mnuCurrencyConvert->setCaption(QStringLiteral("&Converti in ") + plural);
        mnuCurrencyConvert->setEnabled(true);
        mnuCurrencySetFrom->setCaption(QStringLiteral("Imposta da ") + plural + QStringLiteral("...   (")
                                       + currency->OnGetSymbol(true) + QLatin1Char(')'));
        mnuCurrencySetFrom->setEnabled(true);
    } else {
        mnuCurrencyConvert->setEnabled(false);
        mnuCurrencySetFrom->setEnabled(false);
    }

    if (addMode) {
        moveTo(chkAuto, r.autoCheck.left, r.autoCheck.top);
        resizeTo(cmdCancel, widthOf(cmdCancel), metrics.cancelHeight);
        chkAuto->setVisible(true);
    } else {
        chkAuto->setVisible(false);
        resizeTo(cmdCancel, widthOf(cmdCancel), heightOf(cmdOk));
    }
    if (m_blnReadOnly) {
        cmdOk->setVisible(false);
        moveTo(cmdCancel, leftOf(cmdOk), topOf(cmdCancel));
    }
    frmClip->update();

    if (remembered) {
        remembered->setFocus(Qt::OtherFocusReason);
    } else if (q->isVisible() && q->isEnabled()) {
        try {
            MoveToNextValidControl(false);
        } catch (const com::ComError &) {
            // A field that cannot take the focus now leaves it where it is.
        }
    }
}

} // namespace kforms
