#include "vy_data_panel_manager/ctlHTMLProperties.h"

#include "vy_data_panel_manager/KestrelForms.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TypeInfo.h"

#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <cmath>

namespace vy {

namespace {

using namespace ui::kind;

const ui::ControlDesign kControls[] = {
    {"lblObject", Label, {0, 0, 4000, 255}, {.Caption = "HTML Element", .Font = {.Bold = true}}},
    {"msfProperties", MSFlexGrid, {0, 255, 4000, 3000}},
    {"txtEdit", TextBox, {0, 0, 1000, 255}, {.Visible = false, .BorderStyle = 0}},
};

// The automation types of the values the grid lists (Booleans, floating
// point numbers and objects are not).
constexpr std::array<uint16_t, 18> kListedTypes = {2, 3, 6, 7, 8, 14, 16, 17, 18, 19, 20, 21, 22, 23, 25, 64, 71, 72};
constexpr uint16_t kVariant = 12;

bool listedType(uint16_t type, const QString &name)
{
    if (type == kVariant) return !name.startsWith(QStringLiteral("on"));
    return std::find(kListedTypes.begin(), kListedTypes.end(), type) != kListedTypes.end();
}

int outerLength(const com::Variant &element)
{
    com::tli::TLIApplication tli;
    return int(tli.InvokeHook(element, com::Variant(QStringLiteral("OuterHTML")), com::tli::INVOKE_PROPERTYGET, {})
                   .toString()
                   .size());
}

} // namespace

class ctlHTMLProperties::Impl {
public:
    explicit Impl(ctlHTMLProperties *q) : q(q) {}

    ctlHTMLProperties *q;
    QLabel *lblObject = nullptr;
    ui::MSFlexGrid *msfProperties = nullptr;
    QLineEdit *txtEdit = nullptr;
    ui::TimerControl *tmSet = nullptr;
    com::tli::TLIApplication tli;
    com::Variant listed;    ///< the element whose properties the grid shows
    com::Variant current;   ///< the element edited values go to
    int recordedLength = -1;
    QHash<QString, int16_t> putKinds;   ///< how each listed property is assigned
    bool modified = false;

    bool sameObject(const com::Variant &a, const com::Variant &b) const
    {
        return a.isObject() && b.isObject() && a.rawObject() && a.rawObject() == b.rawObject();
    }
    void RowColChange();
    void placeEditor();
    void tmSetTick();
    void SetElementProperty(const QString &name, const QString &value);
};

ctlHTMLProperties::ctlHTMLProperties(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("ctlHTMLProperties"));
    resize(ui::twipsToPixelsX(4000), ui::twipsToPixelsY(3255));
    ui::buildControls(this, kControls);
    d->lblObject = ui::control<QLabel>(this, "lblObject");
    d->msfProperties = ui::control<ui::MSFlexGrid>(this, "msfProperties");
    d->txtEdit = ui::control<QLineEdit>(this, "txtEdit");
    d->tmSet = new ui::TimerControl(this);
    d->tmSet->setObjectName(QStringLiteral("tmSet"));
    d->tmSet->setInterval(1);
    d->tmSet->setEnabled(false);
    d->msfProperties->setFixedRows(0);
    d->msfProperties->setFixedCols(0);
    d->msfProperties->setCols(2);
    d->msfProperties->setRows(0);
    // The editor lies over the value cell it edits.
    d->txtEdit->setProperty("overlapsByDesign", true);
    d->msfProperties->setMouseTracking(true);
    connect(d->msfProperties, &ui::MSFlexGrid::RowColChange, this, [this] {
        try {
            d->RowColChange();
        } catch (const com::ComError &e) {
            ui::MsgBox(e.description(), ui::vbOKOnly);
        }
    });
    connect(d->msfProperties, &ui::MSFlexGrid::MouseMove, this, [this](int, int, double, double) {
        const int row = d->msfProperties->Row();
        d->msfProperties->setToolTip(row >= 0 && row < d->msfProperties->Rows() ? d->msfProperties->TextMatrix(row, 0)
                                                                                 : QString());
    });
    connect(d->txtEdit, &QLineEdit::textEdited, this, [this] { d->modified = true; });
    connect(d->txtEdit, &QLineEdit::returnPressed, this, [this] {
        d->modified = true;
        d->tmSet->setEnabled(true);
    });
    connect(d->tmSet, &ui::TimerControl::Timer, this, [this] { d->tmSetTick(); });
    d->txtEdit->installEventFilter(this);
    d->msfProperties->viewport()->installEventFilter(this);
}

ctlHTMLProperties::~ctlHTMLProperties() = default;

QLabel *ctlHTMLProperties::lblObject() const { return d->lblObject; }
ui::MSFlexGrid *ctlHTMLProperties::msfProperties() const { return d->msfProperties; }
QLineEdit *ctlHTMLProperties::txtEdit() const { return d->txtEdit; }
ui::TimerControl *ctlHTMLProperties::tmSet() const { return d->tmSet; }

std::shared_ptr<kforms::itfKestrelForms> ctlHTMLProperties::KestrelForms() const { return vy::KestrelForms(); }
void ctlHTMLProperties::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    vy::setKestrelForms(std::move(value));
}

void ctlHTMLProperties::MangeProperties(const com::Variant &p_objItem, const QString &p_strTitle)
{
    if (d->sameObject(p_objItem, d->listed) && d->msfProperties->Rows() > 0) {
        if (!d->current.isObject() && !p_objItem.isObject()) return;
        if (d->current.isObject() && outerLength(d->current) == d->recordedLength) return;
    }
    d->current = p_objItem;
    d->recordedLength = outerLength(p_objItem);
    const auto itf = d->tli.InterfaceInfoFromObject(p_objItem);
    d->txtEdit->hide();
    d->lblObject->setText(p_strTitle);
    d->msfProperties->setRows(0);
    d->putKinds.clear();
    for (const auto &member : itf->Members) {
        if (!(member.InvokeKinds & com::tli::INVOKE_PROPERTYGET)) continue;
        if (!(member.InvokeKinds & (com::tli::INVOKE_PROPERTYPUT | com::tli::INVOKE_PROPERTYPUTREF))) continue;
        if (!listedType(member.ReturnType, member.Name)) continue;
        com::Variant value;
        try {
            value = d->tli.InvokeHook(p_objItem, com::Variant(member.Name), com::tli::INVOKE_PROPERTYGET, {});
        } catch (const com::ComError &) {
            continue;   // a value the element cannot give is not listed
        }
        // A value goes by reference where the element takes it so, else by
        // value: the program's elements declare their text and number
        // properties for assignment by value only.
        d->putKinds[member.Name] = (member.InvokeKinds & com::tli::INVOKE_PROPERTYPUTREF) ? com::tli::INVOKE_PROPERTYPUTREF
                                                                                        : com::tli::INVOKE_PROPERTYPUT;
        const int row = d->msfProperties->Rows();
        d->msfProperties->setRows(row + 1);
        d->msfProperties->setTextMatrix(row, 0, member.Name);
        d->msfProperties->setTextMatrix(row, 1, value.isNull() ? QString() : value.toString());
    }
    d->listed = p_objItem;
}

// ---- editing --------------------------------------------------------------------------

void ctlHTMLProperties::Impl::RowColChange()
{
    txtEdit->hide();
    ui::MSFlexGrid &g = *msfProperties;
    if (g.Rows() == 0) return;
    const int row = g.Row();
    if (g.TextMatrix(row, 0).isEmpty() || g.Col() != 1) {
        g.setCol(1);   // a name moves the selection to its value
        return;
    }
    txtEdit->setProperty("EditRow", row);
    txtEdit->setText(g.TextMatrix(row, 1));
    placeEditor();
    txtEdit->show();
    txtEdit->raise();
    modified = false;
    txtEdit->setFocus(Qt::OtherFocusReason);
}

// The editor over the value cell: the cells before it from the grid's
// first shown row and column.
void ctlHTMLProperties::Impl::placeEditor()
{
    ui::MSFlexGrid &g = *msfProperties;
    const int row = g.Row(), col = g.Col();
    double left = 0, top = 0;
    for (int c = g.LeftCol(); c < col; ++c) left += g.ColWidth(c);
    for (int r = g.TopRow(); r < row; ++r) top += g.RowHeight(r);
    const QPoint at = g.viewport()->mapTo(q, QPoint(int(std::lround(ui::twipsToPixelsX(left))),
                                                     int(std::lround(ui::twipsToPixelsY(top)))));
    txtEdit->setGeometry(at.x(), at.y(), int(std::lround(ui::twipsToPixelsX(g.ColWidth(col)))),
                         int(std::lround(ui::twipsToPixelsY(g.RowHeight(row)))));
}

void ctlHTMLProperties::Impl::tmSetTick()
{
    tmSet->setEnabled(false);
    const int row = txtEdit->property("EditRow").toInt();
    if (row < 0 || row >= msfProperties->Rows()) return;
    const QString name = msfProperties->TextMatrix(row, 0);
    try {
        SetElementProperty(name, txtEdit->text());
        msfProperties->setTextMatrix(row, 1, txtEdit->text());
    } catch (const com::ComError &e) {
        // The element keeps its value, and the cell shows it.
        ui::MsgBox(e.description(), ui::vbOKOnly);
        try {
            msfProperties->setTextMatrix(
                row, 1, tli.InvokeHook(current, com::Variant(name), com::tli::INVOKE_PROPERTYGET, {}).toString());
        } catch (const com::ComError &) {
        }
    }
    modified = false;
}

void ctlHTMLProperties::Impl::SetElementProperty(const QString &name, const QString &value)
{
    com::Variant arg(value);
    tli.InvokeHook(current, com::Variant(name), putKinds.value(name, com::tli::INVOKE_PROPERTYPUTREF),
                   std::span<com::Variant>(&arg, 1));
}

// ---- widget events --------------------------------------------------------------------

bool ctlHTMLProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->txtEdit && event->type() == QEvent::FocusOut) {
        if (d->modified) d->tmSet->setEnabled(true);
    } else if (watched == d->msfProperties->viewport() && event->type() == QEvent::Wheel) {
        d->txtEdit->hide();
    }
    return ui::UserControl::eventFilter(watched, event);
}

void ctlHTMLProperties::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    const int labelHeight = d->lblObject->height();
    d->lblObject->setGeometry(0, 0, width(), labelHeight);
    d->msfProperties->setGeometry(0, labelHeight, width(), std::max(0, height() - labelHeight));
    // The grid's inside, so that the two columns never need a scroll bar.
    const double w = std::floor(ui::pixelsToTwipsX(d->msfProperties->maximumViewportSize().width() - 1));
    d->msfProperties->setColWidth(0, std::floor(w * 2 / 5));
    d->msfProperties->setColWidth(1, std::floor(w - std::floor(w * 2 / 5)));
    if (d->txtEdit->isVisible()) d->placeEditor();
}

void ctlHTMLProperties::hideEvent(QHideEvent *e)
{
    ui::UserControl::hideEvent(e);
    d->lblObject->clear();
    d->msfProperties->setRows(0);
    d->txtEdit->hide();
    d->listed = com::Variant();
    d->current = com::Variant();
}

} // namespace vy
