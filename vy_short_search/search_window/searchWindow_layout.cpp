// The search window's layout applied to its controls, the scrolling that
// brings the focused row into view, the mark on the active field, and the
// focus moves between field editors.

#include "vy_short_search/search_window/searchWindow_p.h"

#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QVariantAnimation>

namespace vy::search {

namespace {

// Geometry crosses between widgets and the layout model in twips, through this function and
// place(). ArrangeControls therefore never mixes pixels into a Box, and the one pixel conversion
// it makes itself is the window's fixed size.
Box boxOf(const QWidget *w)
{
    const ui::TwipsRect r = ui::twipsGeometry(w);
    return {r.left, r.top, r.width, r.height};
}

void place(QWidget *w, const Box &b) { ui::setTwipsGeometry(w, {b.Left, b.Top, b.Width, b.Height}); }

// What the layout asks of the window, answered once per row and layout.
class WindowHooks final : public LayoutHooks {
public:
    // Both references are kept, not copied, so the object must not outlive the window or the
    // caller's editor map. ArrangeControls fills that map before it creates the hooks and drops
    // both when it returns.
    WindowHooks(const SearchWindow &w, const std::map<int, QWidget *> &editors) : m_w(w), m_editors(editors) {}

    // The first question for a row asks TestHideControl and stores the answer; later ones read the
    // store. ArrangeControls sets the view flags before it creates the hooks, and each layout has
    // its own hooks, so an answer from an earlier view is not reused.
    bool hidden(int row) const override
    {
        const auto it = m_hidden.find(row);
        if (it != m_hidden.end()) return it->second;
        return m_hidden[row] = m_w.TestHideControl(key(row));
    }
    QString plainName(int row) const override
    {
        const auto column = columnOf(row);
        return column ? column->PresentationName(false) : key(row);
    }
    // A row without a column shows its key. With aggregate captions the column also receives the
    // previous name and the base line, and may word its name differently because of them.
    QString caption(int row, bool aggregate, const QString &previousName, const QString &baseLine) const override
    {
        const auto column = columnOf(row);
        QString text = !column ? key(row)
                       : aggregate ? column->PresentationName(false, previousName, baseLine)
                                   : column->PresentationName(false);
        // The suffix tells apart fields that come from elsewhere: a row owned by the searched
        // table or by one of its parents keeps its plain caption, while a row of another table
        // gets " di " and that table's description.
        const auto table = m_w.GetFieldTable(editor(row));
        const auto &searched = m_w.m_objTable;
        if (table && table->ObjectName() != searched->ObjectName() && !searched->HaveParent(table->ObjectName()))
            text += QStringLiteral(" di ") + table->Description();
        return text;
    }
    // Looks up the next row's key in this row's own table and words that column twice, with and
    // without this row's name as the previous one. Differing results mean the two captions belong
    // together. A next row whose column this table doesn't have starts no group.
    bool startsGroup(int row, int nextRow) const override
    {
        const auto table = m_w.GetFieldTable(editor(row));
        const QString next = key(nextRow);
        if (!table || !table->ColExist(next)) return false;
        const auto column = table->ColField(next);
        return column && column->PresentationName(false, plainName(row)) != column->PresentationName(false);
    }
    // Measured with the row's own label font, because AddSearchField enlarges the labels of the
    // searched table by one point. The text width is rounded up to whole pixels and given one
    // more, so 80.2 pixels count as 82 before the change to twips.
    double labelWidth(int row, const QString &caption) const override
    {
        const QLabel *label = m_w.alblCtrl->item(row);
        return ui::pixelsToTwipsX(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(caption)) + 1);
    }

private:
    QWidget *editor(int row) const
    {
        const auto it = m_editors.find(row);
        return it == m_editors.end() ? nullptr : it->second;
    }
    QString key(int row) const { return m_w.GetFieldName(editor(row)); }
    // Columns are taken from the search, not from a table, by the key held in the row's label.
    std::shared_ptr<clsDefColumn> columnOf(int row) const
    {
        return m_w.m_objSearch->ColField(com::Variant(key(row)));
    }

    const SearchWindow &m_w;
    const std::map<int, QWidget *> &m_editors;
    mutable std::map<int, bool> m_hidden;
};

} // namespace

// Works in three steps: the controls in m_loaded are copied into a plain model, arrange() fills
// that model in place and returns the window's measures, and the results are written back to the
// widgets. The three flags are stored first, so that FocusField can repeat the call with one of
// them changed.
void SearchWindow::ArrangeControls(bool placeCommands, bool aggregate, bool essential)
{
    m_blnPlaceCommands = placeCommands;
    m_blnAggregateView = aggregate;
    m_blnEssentialView = essential;
    // The key of the marked row is taken before any control is hidden, because Qt moves the focus
    // away from a focused widget that gets hidden. The last step uses it to bring the focus back.
    QString remembered;
    if (m_objHighlightedLabel) remembered = GetLabelFieldName(m_objHighlightedLabel);

    // The model of the rows, in load order.
    Layout layout;
    std::map<int, QWidget *> editors;
    for (const auto &c : m_loaded) {
        if (!c) continue;
        LayoutControl lc;
        if (ui::Tag(c).startsWith(QLatin1String("Header:"))) {
            lc.kind = LayoutControl::Title;
        } else if (IsFieldControl(c, false)) {
            const QString name = c->objectName();
            lc.kind = name == QLatin1String("alstMatchCriteria") ? LayoutControl::Match
                      : IsCompanionControl(c)                    ? LayoutControl::Upper
                                                                 : LayoutControl::Value;
            // The row number is the index of the row's label. The value editor, the match list and
            // the upper editor of a row all carry it, and that is how the model knows they belong
            // together.
            lc.row = ui::controlIndex(rowLabel(c));
            lc.multiLine = name == QLatin1String("atxtMultiLine") || name == QLatin1String("atxtBlobText");
            lc.tabStop = ui::TabStop(c);
            lc.visible = !c->isHidden();
            // The value editor brings its row's label into the model, under the row number. A
            // label therefore doesn't take a place of its own in layout.controls.
            if (lc.kind == LayoutControl::Value) {
                editors[lc.row] = c;
                QLabel *label = rowLabel(c);
                layout.labels[lc.row] = {boxOf(label), label->text(), !label->isHidden()};
            } else if (const auto *list = qobject_cast<const ui::ComboBox *>(GetMatchList(c))) {
                // The index test comes first because ItemData needs a chosen entry. A disabled
                // list still counts when it stands on from-to: simple mode disables the lists, and
                // a stored range would otherwise lose its upper bound from view.
                lc.companionShowable = list->ListIndex() >= 0
                                       && (list->isEnabled() || list->ItemData(list->ListIndex()) == omcMatchFromTo);
            }
        } else {
            continue;
        }
        lc.box = boxOf(c);
        layout.controls.push_back(lc);
    }

    LayoutInput input;
    input.screenWidth = ui::Screen::Width();
    input.screenHeight = ui::Screen::Height();
    input.statusBarHeight = boxOf(sbMsg).Height;
    input.markerWidth = boxOf(lblFieldSign).Width;
    input.scrollBarWidth = boxOf(vsScroll).Width;
    input.aggregate = aggregate;
    input.placeCommands = placeCommands;
    input.saveFunctions = m_blnSaveFunctions;
    // Filled by position, so the order here must follow the declaration of the band's fields.
    // Cancel and clear give just their widths; their height is set from cmdOk further down.
    input.band = {boxOf(cmdOk).Width,       boxOf(cmdOk).Height,          boxOf(cmdCancel).Width,
                  boxOf(cmdClear).Width,    boxOf(cmdSaveProfile).Width,  boxOf(cmdSaveProfile).Height,
                  boxOf(cmdDeleteProfile).Width, boxOf(cmdFieldsSelection).Width, boxOf(cmdTools).Width,
                  boxOf(cboSelProfile).Height};
    const WindowHooks hooks(*this, editors);
    const LayoutResult r = arrange(layout, hooks, input);

    // The rows as the model placed them, then the tab order.
    std::vector<std::pair<int, QWidget *>> tabs;
    // Position in layout.controls, advanced once for each control that the first loop stored. Both
    // loops must therefore skip the same controls: if one let through a control the other passed
    // over, every later control would get its neighbour's box.
    size_t k = 0;
    for (const auto &c : m_loaded) {
        if (!c) continue;
        if (!ui::Tag(c).startsWith(QLatin1String("Header:")) && !IsFieldControl(c, false)) continue;
        const LayoutControl &lc = layout.controls[k++];
        place(c, lc.box);
        c->setVisible(lc.visible);
        if (lc.tabIndex >= 0) tabs.emplace_back(lc.tabIndex, c);
        if (lc.kind == LayoutControl::Value) {
            QLabel *label = rowLabel(c);
            const LayoutLabel &ll = layout.labels[lc.row];
            label->setText(ll.caption);
            place(label, ll.box);
            label->setVisible(ll.visible);
        }
    }
    // Only the tab index is compared, and the sort is stable, so controls that share an index stay
    // in load order.
    std::stable_sort(tabs.begin(), tabs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QWidget *> order;
    for (const auto &t : tabs) order.push_back(t.second);
    if (placeCommands) {
        order.insert(order.end(), {cmdOk, cmdCancel, cmdClear, cboSelProfile, cmdSaveProfile, cmdDeleteProfile,
                                   cmdFieldsSelection, cmdTools});
        cmdOk->show();
        cmdCancel->show();
        cmdCancel->setCancel(true);
    }
    ui::setTabOrderFirst(order);

    // The viewport.
    m_sngScrollScale = r.scrollScale;
    place(frmClip, r.clip);
    place(frmScroll, r.scroll);
    frmScroll->setProperty("scrolledByDesign", r.scrollBarShown);
    if (r.scrollBarShown) {
        place(vsScroll, r.scrollBar);
        vsScroll->setMin(0);
        vsScroll->setMax(int64_t(r.scrollMax));
        vsScroll->show();
    } else {
        vsScroll->hide();
    }

    // The band.
    cboSelProfile->setVisible(m_blnSaveFunctions);
    cmdSaveProfile->setVisible(m_blnSaveFunctions);
    cmdDeleteProfile->setVisible(m_blnSaveFunctions);
    cmdFieldsSelection->show();
    if (placeCommands) {
        const BandPlaces &b = r.band;
        // The line's widget pads the pen on every side: its right end stays
        // inside the window, and it lies on the viewport's lower edge by design.
        const double pen = lnButtons->BorderWidth() * ui::Screen::TwipsPerPixelX();
        // With a pen of one pixel and 15 twips to the pixel, a line meant to end at 9000 ends at
        // 9000 - 15 - 30 = 8955, and its left end starts no further left than 15.
        lnButtons->setPoints(std::max(b.lineX1, pen), b.lineY, b.lineX2 - pen - 2 * ui::Screen::TwipsPerPixelX(), b.lineY);
        lnButtons->setProperty("overlapsByDesign", true);
        lnButtons->show();
        place(cmdOk, b.ok);
        place(cmdCancel, b.cancel);
        place(cmdClear, b.clear);
        place(cmdTools, b.tools);
        place(cboSelProfile, b.combo);
        place(cmdSaveProfile, b.save);
        place(cmdDeleteProfile, b.remove);
        place(cmdFieldsSelection, b.fields);
        ui::moveTwips(lblFieldSel, b.fieldSel.Left, b.fieldSel.Top);
    } else {
        lnButtons->hide();
    }

    // The window.
    setFixedSize(ui::twipsToPixels(r.clientWidth, ui::screenDpiX()), ui::twipsToPixels(r.clientHeight, ui::screenDpiY()));
    frmClip->move(0, 0);
    frmScroll->move(0, 0);
    m_glide->stop();
    {
        // The rows were just moved to the top by hand and any glide was stopped. With the signals
        // blocked, resetting the bar doesn't run vsScroll_Change for a move already made.
        const QSignalBlocker quiet(vsScroll);
        vsScroll->setValue(0);
    }
    cmdFunc->hide();
    mnuAggregate->setChecked(m_blnAggregateView);
    mnuEssential->setChecked(m_blnEssentialView);
    // A table without a database, or a database without a currency conversion, leaves both menu
    // entries disabled with the captions they had.
    const auto database = m_objTable->Database();
    const auto currency = database ? database->CurrencyConversion() : nullptr;
    if (currency) {
        const QString plural = currency->OnGetName(true);
        mnuCurrencyConvert->setCaption(QStringLiteral("&Converti in ") + plural);
        mnuCurrencySetFrom->setCaption(QStringLiteral("Imposta da ") + plural + QStringLiteral("...   (")
                                       + currency->OnGetSymbol(true) + QLatin1Char(')'));
    }
    mnuCurrencyConvert->setEnabled(currency != nullptr);
    mnuCurrencySetFrom->setEnabled(currency != nullptr);
    ui::TwipsRect okPlace = ui::twipsGeometry(cmdOk);
    // The band's input holds no height for these two, so they take the height the layout gave to
    // cmdOk. Changing this before cmdOk is placed would copy the old height.
    for (QWidget *w : {static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdClear)}) {
        ui::TwipsRect p = ui::twipsGeometry(w);
        p.height = okPlace.height;
        ui::setTwipsGeometry(w, p);
    }
    lblFieldSel->setVisible(!m_strSelectedNames.isEmpty() && !cmdFieldsSelection->isHidden());
    frmClip->update();
    MoveOrCentre(-1, -1);

    // The focus back where it was.
    try {
        // If the new view hides the remembered row, or no row was marked, the focus goes to the
        // next stop instead. An error raised while focusing is swallowed here, because the layout
        // is already complete.
        if (!remembered.isEmpty() && !TestHideControl(remembered)) FocusField(remembered);
        else FocusNextField(true);
    } catch (const com::ComError &) {
    }
}

// ---- scrolling and the active field -------------------------------------------------------------

double SearchWindow::scrollOffset() const
{
    // A hidden bar may still hold a value from an earlier layout, so it counts as no offset at
    // all.
    return vsScroll->isHidden() ? 0 : search::scrollOffset(vsScroll->value(), m_sngScrollScale);
}

// A direct move of the bar overrides a running glide: without the stop, the animation would go on
// pulling the rows to its own target. The panel moves up by the offset, so an offset of 600 puts
// its top at -600.
void SearchWindow::vsScroll_Change()
{
    m_glide->stop();
    ui::moveTwips(frmScroll, 0, -search::scrollOffset(vsScroll->value(), m_sngScrollScale));
}

// The bar jumps to its final value at once and only the rows travel. From the first moment of a
// glide scrollOffset() therefore gives the offset at its end, not where the rows are drawn.
void SearchWindow::glideTo(double target)
{
    // Must be read before the bar is set below, since it is worked out from the bar's value.
    const double from = search::scrollOffset(vsScroll->value(), m_sngScrollScale);
    const std::vector<double> values = glideValues(vsScroll->value(), m_sngScrollScale, target);
    if (values.empty()) return;
    {
        // Unblocked, this change would run vsScroll_Change, which puts the rows at the target in
        // one jump and leaves nothing to glide.
        const QSignalBlocker quiet(vsScroll);
        vsScroll->setValue(int64_t(values.back()));
    }
    // The rows glide through the steps: about a tenth of the way each.
    m_glide->stop();
    m_glide->setStartValue(from);
    m_glide->setEndValue(search::scrollOffset(values.back(), m_sngScrollScale));
    const double span = double(values.size());
    // The last value is left out because it is already the end value. With four values the first
    // three fall at 0.25, 0.5 and 0.75 of the run and the fourth at 1.
    for (size_t i = 0; i + 1 < values.size(); ++i)
        m_glide->setKeyValueAt(double(i + 1) / span, search::scrollOffset(values[i], m_sngScrollScale));
    m_glide->start();
}

// Gives false when the focus was passed on to another row, in which case neither scrolling nor
// marking is done for this one. Otherwise it scrolls the active control into view, marks its row
// and gives true.
bool SearchWindow::ProcessFieldFocus()
{
    QWidget *active = activeRowControl();
    if (IsFieldControl(active, false) && !ValidTabStopField(GetFieldName(active))) {
        if (FocusNextField(false)) return false;
    }
    cmdFunc->hide();
    ui::setTag(cmdFunc, QString());
    if (active && !vsScroll->isHidden()) {
        const Box b = boxOf(active);
        const double t = focusTarget(vsScroll->value(), m_sngScrollScale, vsScroll->Min(), vsScroll->Max(), b.Top,
                                     b.Height, boxOf(frmClip).Height);
        glideTo(t);
    }
    HighlightActiveField();
    return true;
}

void SearchWindow::HighlightActiveField()
{
    // The old mark is removed before the new one is looked for. The normal colour comes from the
    // template label, element 0, which stands for no row and so is never painted red.
    if (m_objHighlightedLabel) {
        QPalette p = m_objHighlightedLabel->palette();
        p.setColor(QPalette::WindowText, alblCtrl->item(0)->palette().color(QPalette::WindowText));
        m_objHighlightedLabel->setPalette(p);
    }
    m_objHighlightedLabel = nullptr;
    lblFieldSign->hide();
    // With no active row control the old mark is gone, but the status bar keeps its last texts,
    // since the panels are first touched after this test.
    QWidget *active = activeRowControl();
    if (!active) return;
    auto first = sbMsg->Panels().Item(com::Variant(1));
    auto second = sbMsg->Panels().Item(com::Variant(2));
    first->setText({});
    second->setVisible(false);
    if (IsFieldControl(active, false)) {
        QLabel *label = rowLabel(active);
        m_objHighlightedLabel = label;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        label->setPalette(p);
        const Box lb = boxOf(label);
        // The sign stands directly left of the caption, moved by its own width: a caption at 300
        // and a sign 120 wide give 180.
        ui::moveTwips(lblFieldSign, lb.Left - boxOf(lblFieldSign).Width, lb.Top);
        lblFieldSign->show();
        lblFieldSign->raise();
        // The first panel explains the field, with the tip AddSearchField built for the label; the
        // second shows the tip of the editor itself and is hidden again below when that is empty.
        first->setText(label->toolTip());
        second->setText(active->toolTip());
    } else {
        first->setText(active->toolTip());
        second->setText({});
    }
    second->setVisible(!second->Text().isEmpty());
}

// ---- focus moves -----------------------------------------------------------------------------------

bool SearchWindow::FocusNextField(bool validStop)
{
    // When the active control is no row control, both start values stay at -1, so the search
    // begins at the first loaded control and accepts any tab index from 0 up.
    QWidget *active = activeRowControl();
    int from = -1;
    int t = -1;
    for (int i = 0; i < int(m_loaded.size()); ++i) {
        if (m_loaded[size_t(i)] == active && IsFieldControl(active, false)) {
            from = i;
            t = ui::TabIndex(active);
            break;
        }
    }
    // Walks in load order, not in tab order: it takes the first usable control loaded after the
    // active one that also has a higher tab index. There is no wrap to the top, so from the last
    // row the result is false and the focus stays.
    for (int i = from + 1; i < int(m_loaded.size()); ++i) {
        QWidget *c = m_loaded[size_t(i)];
        if (!IsFieldControl(c, true)) continue;
        if (validStop && !ValidTabStopField(GetFieldName(c))) continue;
        if (ui::TabIndex(c) > t) {
            c->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void SearchWindow::FocusField(const QString &key)
{
    try {
        QWidget *editor = GetFieldCtrl(key);
        if (!editor) return;
        // A row hidden by the essential view makes the window leave that view, which also unchecks
        // mnuEssential. The nested layout can call back here, but by then the essential flag is
        // false, so this step isn't repeated.
        if (editor->isHidden() && m_blnEssentialView) ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, false);
        // Tested again, because the row may still be hidden after the new layout, for a reason
        // other than the essential view.
        if (!editor->isHidden() && editor->isEnabled()) editor->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &) {
    }
}

} // namespace vy::search
