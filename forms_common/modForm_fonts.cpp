// Fonts of the forms and dialogs that each deliverable shows the forms
// library's way: the form's name and size spread over its controls, and the
// dialogs' font from the deliverable's own source.

#include "forms_common/modForm_fonts.h"

#include "forms_common/itfKestrelForms.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/UserControl.h"

#include <QMetaProperty>
#include <QWidget>

#include <exception>
#include <vector>

namespace modForm {

namespace {

// The class name a control is known by, without its namespace.
QString className(const QWidget *w)
{
    const QString full = QString::fromLatin1(w->metaObject()->className());
    return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

bool isLibraryControl(const QString &cls)
{
    return cls.contains(QLatin1String("VyData")) || cls.contains(QLatin1String("VyDB"))
           || cls.contains(QLatin1String("VyShort"));
}

// The controls of a form, as its Controls collection lists them: every named
// widget inside it, those in frames and picture boxes included, but neither
// the parts a control is made of (a user control's own, the toolkit's
// "qt_" helpers) nor the windows the form owns.
void collectControls(const QWidget *parent, std::vector<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow()) continue;
        const QString name = w->objectName();
        const bool named = !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
        if (named) out.push_back(w);
        if (!qobject_cast<ui::UserControl *>(w)) collectControls(w, out);
    }
}

// A property the control exposes by name: the way library controls of other
// deliverables take a font they spread over their own editors.
bool setNamedProperty(QWidget *w, const char *name, const QVariant &value)
{
    if (w->metaObject()->indexOfProperty(name) < 0) return false;
    return w->setProperty(name, value);
}

bool keepsItsFace(const QString &family, bool replaceFixedPitch)
{
    return (family.contains(QLatin1String("Courier")) && !replaceFixedPitch)
           || family.contains(QLatin1String("Webdings"));
}

// What a control shows its font through: the command button's font object,
// or the widget's own font.
struct ControlFont {
    QWidget *widget;
    vy::ctlVyCommand *command;  // non-null: the font object is the button's
    QFont font;                 // the widget's font before the form's changed
};

void applyName(ControlFont &c, const QString &fontName, bool replaceFixedPitch)
{
    const QString cls = className(c.widget);
    if (isLibraryControl(cls)) {
        setNamedProperty(c.widget, "FontNames", fontName);
        return;
    }
    if (c.command) {
        const ui::StdFontPtr current = c.command->Font();
        if (current && !keepsItsFace(current->Name(), replaceFixedPitch)) {
            ui::StdFontPtr changed = current->clone();
            changed->setName(fontName);
            c.command->setFont(changed);
        }
        return;
    }
    if (keepsItsFace(c.font.family(), replaceFixedPitch)) return;
    c.font.setFamily(fontName);
    if (auto *grid = qobject_cast<ui::DataGrid *>(c.widget)) {
        QFont head = grid->HeadFont();
        head.setFamily(fontName);
        grid->setHeadFont(head);
    }
}

void applySize(ControlFont &c, float increment)
{
    const QString cls = className(c.widget);
    if (cls == QLatin1String("ctlVyDataPanel") || cls == QLatin1String("VyShortSearch")) {
        const QVariant spin = c.widget->property("FontSizeSpin");
        if (spin.isValid()) setNamedProperty(c.widget, "FontSizeSpin", spin.toDouble() + increment);
        return;
    }
    if (c.command) {
        if (const ui::StdFontPtr current = c.command->Font()) {
            ui::StdFontPtr changed = current->clone();
            changed->setSize(current->Size() + increment);
            c.command->setFont(changed);
        }
        return;
    }
    c.font.setPointSizeF(c.font.pointSizeF() + increment);
}

} // namespace

void ApplyFormFont(QWidget *form, const QString &fontName, float sizeIncrement, bool replaceFixedPitch)
{
    if (!form) return;
    if (fontName.isEmpty() && sizeIncrement == 0) return;

    // Each control's font as designed, taken before the form's changes: a
    // control that follows the form's font would otherwise grow twice.
    std::vector<QWidget *> widgets;
    collectControls(form, widgets);
    std::vector<ControlFont> controls;
    controls.reserve(widgets.size());
    for (QWidget *w : widgets) {
        QFont designed = w->font();
        // Every attribute as the control's own, so that it no longer follows
        // the form's font.
        designed.setResolveMask(QFont::AllPropertiesResolved);
        controls.push_back({w, qobject_cast<vy::ctlVyCommand *>(w), designed});
    }

    try {
        QFont own = form->font();
        if (!fontName.isEmpty()) own.setFamily(fontName);
        if (sizeIncrement != 0) own.setPointSizeF(own.pointSizeF() + sizeIncrement);
        form->setFont(own);
    } catch (const std::exception &) {
        return;
    }

    for (ControlFont &c : controls) {
        try {
            if (!fontName.isEmpty()) applyName(c, fontName, replaceFixedPitch);
        } catch (const std::exception &) {
        }
        try {
            if (sizeIncrement != 0) applySize(c, sizeIncrement);
        } catch (const std::exception &) {
        }
        if (!c.command) c.widget->setFont(c.font);
    }
}

namespace {

// Without a source of its own a deliverable's dialogs take the forms
// library object's font.
DialogFont libraryObjectFont()
{
    CreateFormsLibraryObject();
    const auto forms = FormsLibraryObject();
    return forms ? DialogFont{forms->DefaultFontName(), forms->DefaultFontSize()} : DialogFont{};
}

DialogFontSource &source()
{
    static DialogFontSource s = &libraryObjectFont;
    return s;
}

} // namespace

void setDialogFontSource(DialogFontSource s) { source() = s ? s : &libraryObjectFont; }

QString DialogFontName() { return source()().name; }

float DialogFontSize() { return source()().size; }

void ApplyDialogFont(QWidget *form) { ApplyFormFont(form, DialogFontName(), DialogFontSize(), false); }

} // namespace modForm
