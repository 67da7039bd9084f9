#pragma once

// The script code editor: a text area without word wrap under a strip with
// the object library's class names (a reference list for the script's
// writer), the caret's line and the number of lines ("3 / 10"), and a search
// button (F3 searches again from the current match).
//
//     {"cedText", vy::kind::ctlVyCodeEditor, {0, 0, 7035, 5505}, {.TabIndex = 0}},
//     editor->setText(script);
//     editor->setLocked(readOnly);             // only Locked stops editing
//
// Its settings persist as "FontSizeSpin", "ContextName", "ReadOnly",
// "Locked", "Enabled" (1 or 0), "ForeColor" and "BackColor"; switches read
// back from any truth text. The control is set up at its first show: the
// font (the first installed of FontNames, else its own), the layout, the
// class list. A class list that cannot be read is a message and a disabled
// list; editing and search keep working.

#include "ui/design/FormDesign.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/UserControl.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

namespace kforms {
class itfKestrelForms;
}

namespace vy {

class ctlVyCodeEditor final : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlVyCodeEditor(QWidget *parent = nullptr);
    ~ctlVyCodeEditor() override;

    /// Wanted font names, separated by ";" or ","; they count from the next
    /// set-up.
    QString FontNames() const;
    void setFontNames(const QString &names);
    /// The font name the set-up chose; empty before the first show.
    QString CurFontName() const;
    float FontSizeSpin() const;
    void setFontSizeSpin(float value);
    /// A new font of the text area's font name.
    QFont Font() const;
    /// Keeps the font's name as FontNames.
    void setFont(const QFont &font);
    ui::OleColor ForeColor() const;
    void setForeColor(ui::OleColor color);
    ui::OleColor BackColor() const;
    void setBackColor(ui::OleColor color);
    /// The script; its line ends CR LF.
    QString Text() const;
    void setText(const QString &text);
    bool Enabled() const;
    void setEnabled(bool enabled);
    /// True keeps the user from changing the text; setting it lays the
    /// control out again.
    bool Locked() const;
    void setLocked(bool locked);
    /// Kept and persisted; it restricts nothing.
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    int32_t hwnd() const;
    /// The library's forms object; assigning none makes a new one.
    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);

    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void cmdSearch_Click();
    void initializeEditor();
    void fillClasses();
    void applyFontNames();
    void applyColors();
    void arrange();
    void refreshLineInfo();
    void handleSearchKey(Qt::KeyboardModifiers modifiers);
    void searchText(const QString &text, bool continueAfter);
};

namespace kind {
extern const ui::ControlKind ctlVyCodeEditor;
}

/// The font name the library's own dialogs take when no forms object is
/// set; the first code editor set up writes it.
QString &LibraryDefaultFontName();

} // namespace vy
