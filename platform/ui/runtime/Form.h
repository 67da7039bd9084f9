#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

namespace ui {

class UserControl;
namespace detail {
class FormAccess;
}

enum FormShowConstants : int16_t { vbModeless = 0, vbModal = 1 };

/// Why a form is being unloaded (QueryUnload's UnloadMode).
enum QueryUnloadConstants : int16_t {
    vbFormControlMenu = 0,   // the user closed the window
    vbFormCode = 1,          // Unload in code
    vbAppWindows = 2,        // the desktop session is ending
    vbAppTaskManager = 3,    // the program is being closed from outside
    vbFormMDIForm = 4,
    vbFormOwner = 5,         // the owner form is unloading
};

enum FormWindowStateConstants : int16_t { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

/// Where a form first appears.
enum StartUpPositionConstants : int16_t {
    vbStartUpManual = 0,          // where Left and Top put it
    vbStartUpOwner = 1,           // centred on its owner
    vbStartUpScreen = 2,          // centred on the screen
    vbStartUpWindowsDefault = 3,  // where the desktop puts it
};

/// The base of the program's forms: a top-level window with the old
/// runtime's life cycle and events.
///
/// Events, as protected virtual members, in the order they come:
/// Form_Initialize (once, before the first load), Form_Load, Form_Resize,
/// Form_Activate / Form_Deactivate (when another form of the program becomes
/// the active one), Form_QueryUnload (cancel, mode), Form_Unload (cancel),
/// and Form_Terminate when the object goes away through deleteLater().
/// With KeyPreview on, the form sees every key before its controls:
/// Form_KeyDown (code by reference, 0 consumes it), Form_KeyPress (character
/// by reference, 0 consumes it, another value replaces it), Form_KeyUp.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *owner = nullptr);
    ~Form() override;

    /// Loads the form without showing it: Form_Initialize the first time,
    /// then Form_Load, and adds it to the loaded forms. Nothing when loaded.
    void Load();
    /// Unloads the form: QueryUnload and Unload may cancel (false is
    /// returned); otherwise the form is hidden and leaves the loaded forms.
    bool Unload(int16_t unloadMode = vbFormCode);
    bool isLoaded() const;

    /// Shows the form, loading it first. Modal: returns when the form is
    /// hidden or unloaded. A visible form cannot be shown modal (error 400);
    /// a modeless form cannot be shown while a modal one is (error 401).
    /// `owner` makes the form a window of the owner's, kept above it.
    void Show(int16_t modal = vbModeless, QWidget *owner = nullptr);
    void Hide();
    /// True while Show(vbModal) waits.
    bool isShownModal() const;

    bool KeyPreview() const;
    void setKeyPreview(bool on);
    /// Enter moves the focus to the next control, as Tab does, once key
    /// preview and the control's handlers have let the character through.
    bool EnterAsTab() const;
    void setEnterAsTab(bool on);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    /// Outer place and size in twips, frame included.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    /// Left and top always; width and height when not negative.
    void Move(double left, double top, double width = -1, double height = -1);
    /// Moves the form to `left` and `top`; -1 on an axis centres it on the
    /// screen on that axis, in whole twips (halves to the even neighbour).
    void MoveOrCentre(double left, double top);
    /// Inner size in twips: the area the controls are placed in.
    double ScaleWidth() const;
    double ScaleHeight() const;
    /// The window frame in pixels (0 before the platform made the window).
    QMargins frameMargins() const;

    /// Applied when the form is shown for the first time (an owner that is
    /// not shown centres the form on the screen).
    int16_t StartUpPosition() const;
    void setStartUpPosition(int16_t position);

    /// Width and height in twips of a text in the form's font.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;

    int16_t WindowState() const;
    /// vbNormal, vbMinimized or vbMaximized; other values raise 380.
    void setWindowState(int16_t state);
    using QWidget::setWindowState;

    /// The control that has the focus inside this form.
    QWidget *ActiveControl() const;
    /// Runs the Validate handler of the control that has the focus; false
    /// when it cancelled.
    bool ValidateControls();

    /// The control Enter reaches (Default) and the one Esc reaches (Cancel).
    UserControl *defaultControl() const;
    UserControl *cancelControl() const;

signals:
    /// After the form was unloaded (it is hidden and out of the loaded forms).
    void unloaded();

protected:
    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(bool &cancel, int16_t unloadMode) {}
    virtual void Form_Unload(bool &cancel) {}
    virtual void Form_Terminate() {}
    virtual void Form_Resize() {}
    virtual void Form_KeyDown(int16_t &keyCode, int16_t shift) {}
    virtual void Form_KeyPress(int16_t &keyAscii) {}
    virtual void Form_KeyUp(int16_t &keyCode, int16_t shift) {}

    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void hideEvent(QHideEvent *e) override;

public:
    void setVisible(bool visible) override;

private:
    void placeOnFirstShow();
    void activateIfActiveAlready();
    void giveFirstFocus();
    friend class detail::FormAccess;
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ui
