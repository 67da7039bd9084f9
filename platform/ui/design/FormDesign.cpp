#include "ui/design/FormDesign.h"

#include "ui/controls/Tag.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UserControl.h"

#include "com/ComError.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ui {

namespace {

[[noreturn]] void designFault(const char *what, const char *name)
{
    throw com::ComError(com::vbErrInvalidCall, QStringLiteral("buildForm"),
                        QLatin1String(what) + QStringLiteral(": ") + QString::fromUtf8(name ? name : ""));
}

// What the builder keeps on the form: the controls and control arrays of
// its design, so that a name finds the form's own control and not one of
// the same name inside a user control the form holds.
class DesignRecord final : public QObject {
public:
    explicit DesignRecord(QWidget *form) : QObject(form) { setObjectName(QStringLiteral("ui_design_record")); }
    std::map<QString, std::unique_ptr<ControlArrayBase>> arrays;
    std::map<QString, QPointer<QWidget>> controls;
};

DesignRecord *designRecord(const QWidget *form, bool create)
{
    auto *r = form->findChild<DesignRecord *>(QStringLiteral("ui_design_record"), Qt::FindDirectChildrenOnly);
    if (!r && create) r = new DesignRecord(const_cast<QWidget *>(form));
    return r;
}

// The faults a table can have, found before anything is made.
void validate(std::span<const ControlDesign> table)
{
    std::set<QString> made;
    std::map<QString, std::set<int>> arrays;
    for (const ControlDesign &row : table) {
        if (!row.Name || !*row.Name) designFault("a control without a name", "");
        const QString name = QString::fromUtf8(row.Name);
        if ((row.Props.Default || row.Props.Cancel) && !row.Kind.takesEnterOrEsc)
            designFault("Default or Cancel on a control that cannot take Enter or Esc", row.Name);
        if (row.Props.Container && !made.count(QString::fromUtf8(row.Props.Container)))
            designFault("a container not made before its controls", row.Props.Container);
        const bool seen = made.count(name) > 0;
        const auto array = arrays.find(name);
        if (row.Props.Index < 0) {
            if (seen) designFault("a name used twice", row.Name);
        } else if (array == arrays.end()) {
            if (seen) designFault("a name used twice", row.Name);
            if (row.Props.Index != 0) designFault("a control array whose first row is not element 0", row.Name);
            arrays[name].insert(0);
        } else if (!array->second.insert(row.Props.Index).second) {
            designFault("an element of a control array given twice", row.Name);
        }
        made.insert(name);
    }
}

void applyFont(QWidget *w, const DesignFont &f)
{
    if (!f.Name && f.Size <= 0 && !f.Bold && !f.Italic) return;
    QFont font = w->font();
    // The design's name is kept (code asks for "Courier" or "Webdings" by
    // name); the start-up's substitutions choose the face.
    if (f.Name) font.setFamily(QString::fromUtf8(f.Name));
    if (f.Size > 0) font.setPointSizeF(f.Size);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    w->setFont(font);
}

void applyColors(QWidget *w, int64_t back, int64_t fore)
{
    if (back < 0 && fore < 0) return;
    QPalette pal = w->palette();
    if (back >= 0) {
        const QColor c = colorFromOle(OleColor(back));
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Button, c);
        w->setAutoFillBackground(true);
    }
    if (fore >= 0) {
        const QColor c = colorFromOle(OleColor(fore));
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::Text, c);
        pal.setColor(QPalette::ButtonText, c);
    }
    w->setPalette(pal);
}

// A width or height of 0 leaves the control its natural size.
void place(QWidget *w, const TwipsRect &rect)
{
    const QSize natural = w->sizeHint();
    QRect px = pixelsFromTwips(rect, screenDpiX());
    if (rect.width == 0) px.setWidth(std::max(natural.width(), 0));
    if (rect.height == 0) px.setHeight(std::max(natural.height(), 0));
    w->setGeometry(px);
}

// The kind takes Enter and Esc: the table's check let no other through.
void setDefaultOrCancel(QWidget *w, const ControlDesign &row)
{
    if (!row.Props.Default && !row.Props.Cancel) return;
    auto *uc = static_cast<UserControl *>(w);
    if (row.Props.Default) uc->setDefault(true);
    if (row.Props.Cancel) uc->setCancel(true);
}

bool hasAccessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return true;
        ++i;
    }
    return false;
}

QString withoutAccessKey(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// A label's access key moves the focus to the first control after it in the
// tab order that can take it; a label with none shows its caption without
// the mark.
void linkLabels(const std::vector<QWidget *> &tabOrdered)
{
    for (size_t i = 0; i < tabOrdered.size(); ++i) {
        auto *label = qobject_cast<QLabel *>(tabOrdered[i]);
        if (!label || !hasAccessKey(label->text())) continue;
        QWidget *next = nullptr;
        for (size_t j = i + 1; j < tabOrdered.size() && !next; ++j) {
            if (tabOrdered[j]->focusPolicy() & Qt::TabFocus) next = tabOrdered[j];
        }
        if (next) label->setBuddy(next);
        else label->setText(withoutAccessKey(label->text()));
    }
}

struct Made {
    const ControlDesign *row;
    QWidget *widget;
};

// Rows with a TabIndex in its order, then the others in table order.
std::vector<QWidget *> tabOrder(const std::vector<Made> &made)
{
    std::vector<const Made *> indexed;
    std::vector<const Made *> rest;
    for (const Made &m : made) (m.row->Props.TabIndex >= 0 ? indexed : rest).push_back(&m);
    std::stable_sort(indexed.begin(), indexed.end(),
                     [](const Made *a, const Made *b) { return a->row->Props.TabIndex < b->row->Props.TabIndex; });
    std::vector<QWidget *> out;
    for (const Made *m : indexed) out.push_back(m->widget);
    for (const Made *m : rest) out.push_back(m->widget);
    return out;
}

} // namespace

void buildControls(QWidget *parent, std::span<const ControlDesign> table)
{
    validate(table);
    DesignRecord *record = designRecord(parent, true);
    std::map<QString, QWidget *> byName;
    std::vector<Made> made;
    for (const ControlDesign &row : table) {
        const QString name = QString::fromUtf8(row.Name);
        QWidget *container = parent;
        if (row.Props.Container) {
            QWidget *c = byName.at(QString::fromUtf8(row.Props.Container));
            container = c;
            for (const Made &m : made) {
                if (m.widget == c && m.row->Kind.clientArea) container = m.row->Kind.clientArea(c);
            }
        }
        QWidget *w = row.Kind.make(container);
        w->setObjectName(name);
        applyFont(w, row.Props.Font);
        place(w, row.Place);
        applyColors(w, row.Props.BackColor, row.Props.ForeColor);
        if (row.Props.ToolTipText) w->setToolTip(QString::fromUtf8(row.Props.ToolTipText));
        if (row.Props.Tag) setTag(w, QString::fromUtf8(row.Props.Tag));
        if (row.Kind.apply) row.Kind.apply(w, row);
        setDefaultOrCancel(w, row);
        w->setEnabled(row.Props.Enabled);
        if (!row.Props.TabStop) setTabStop(w, false);
        if (row.Props.Align != vbAlignNone) setAlign(w, row.Props.Align);
        w->setVisible(row.Props.Visible);

        if (row.Props.Index == 0) {
            const auto shown = row.Props.Visible ? ControlArrayBase::Template::AsDesigned
                                                 : ControlArrayBase::Template::Hidden;
            record->arrays[name].reset(row.Kind.makeArray(name, w, shown));
        } else if (row.Props.Index > 0) {
            record->arrays.at(name)->addDesigned(w, row.Props.Index);
        }
        byName.emplace(name, w);
        if (row.Props.Index < 0) record->controls[name] = w;
        made.push_back({&row, w});
    }
    const std::vector<QWidget *> ordered = tabOrder(made);
    for (QWidget *w : ordered) appendToTabOrder(w);
    linkLabels(ordered);
}

namespace {

Qt::WindowFlags formFlags(const FormDesign &d)
{
    const bool fixed = d.BorderStyle == vbFixedSingleForm || d.BorderStyle == vbFixedDialog
                       || d.BorderStyle == vbFixedToolWindow;
    const bool untitled = !d.ControlBox && (!d.Caption || !*d.Caption) && fixed;
    Qt::WindowFlags f = Qt::CustomizeWindowHint;
    if (!untitled) f |= Qt::WindowTitleHint;
    if (d.ControlBox) f |= Qt::WindowCloseButtonHint;
    switch (d.BorderStyle) {
    case vbBSNoneForm: return Qt::Window | Qt::FramelessWindowHint;
    case vbFixedDialog: return Qt::Dialog | f;
    case vbFixedToolWindow:
    case vbSizableToolWindow: return Qt::Tool | f;
    default: break;
    }
    // The minimise and maximise buttons go with the control box.
    if (d.ControlBox && d.MinButton) f |= Qt::WindowMinimizeButtonHint;
    if (d.ControlBox && d.MaxButton && d.BorderStyle == vbSizable) f |= Qt::WindowMaximizeButtonHint;
    // A window of its owner's, out of the task bar.
    return (d.ShowInTaskbar ? Qt::Window : Qt::Dialog) | f;
}

int titleWidth(const QString &caption)
{
    // Window managers draw titles bold, in about the desktop's own font:
    // a window as wide as that holds its title under any of them.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The window's icon and up to three buttons, each about as wide as the
    // bar is high, and the text's margins.
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 2 * metrics.averageCharWidth();
}

// A window the user cannot widen is as wide as its title needs: a title
// bar cuts a longer caption short. What was designed stays in the middle.
void holdCaption(Form *form)
{
    const int extra = titleWidth(form->Caption()) - form->width();
    if (form->Caption().isEmpty() || extra <= 0) return;
    form->setFixedSize(form->width() + extra, form->height());
    for (QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || Align(child) != vbAlignNone || qobject_cast<QMenuBar *>(child)) continue;
        child->move(child->x() + extra / 2, child->y());
    }
}

} // namespace

void buildForm(Form *form, const FormDesign &design, std::span<const ControlDesign> table)
{
    form->setWindowFlags(formFlags(design));
    if (design.Caption) form->setCaption(QString::fromUtf8(design.Caption));
    applyFont(form, design.Font);
    applyColors(form, design.BackColor, -1);
    form->resize(twipsToPixelsX(design.Width), twipsToPixelsY(design.Height));
    const bool fixed = design.BorderStyle != vbSizable && design.BorderStyle != vbSizableToolWindow;
    if (fixed) form->setFixedSize(form->size());
    form->setStartUpPosition(design.StartUpPosition);
    form->setKeyPreview(design.KeyPreview);
    buildControls(form, table);
    if (fixed && design.BorderStyle != vbBSNoneForm) holdCaption(form);
}

QWidget *controlNamed(const QWidget *form, const char *name)
{
    const QString n = QString::fromUtf8(name);
    if (const DesignRecord *r = designRecord(form, false)) {
        const auto it = r->controls.find(n);
        if (it != r->controls.end() && it->second) return it->second;
    }
    for (QWidget *w : form->findChildren<QWidget *>(n)) {
        if (controlIndex(w) < 0) return w;
    }
    designFault("no control of that name", name);
}

ControlArrayBase &controlArrayNamed(const QWidget *form, const char *name)
{
    if (const DesignRecord *r = designRecord(form, false)) {
        const auto it = r->arrays.find(QString::fromUtf8(name));
        if (it != r->arrays.end()) return *it->second;
    }
    designFault("no control array of that name", name);
}

void detail::raiseWrongClass(const char *name) { designFault("a control of another class", name); }

} // namespace ui
