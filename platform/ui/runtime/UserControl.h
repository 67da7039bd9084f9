#pragma once

#include <QWidget>

#include <cstdint>

namespace ui {

class PropertyBag;

/// The base of the program's own controls: what the old runtime gave a user
/// control through its container (ambient values, the extender's Default and
/// Cancel, persistence of properties, access keys).
class UserControl : public QWidget {
    Q_OBJECT
public:
    explicit UserControl(QWidget *parent = nullptr);
    ~UserControl() override;

    /// Ambient UserMode: true when the host runs the program, false while a
    /// form is being designed. Run time unless set otherwise.
    bool AmbientUserMode() const { return m_userMode; }
    void setAmbientUserMode(bool userMode) { m_userMode = userMode; }

    /// The extender's Default: Enter in the window reaches this control.
    /// At most one control of a window is the default one; setting it clears
    /// the flag on the others.
    bool Default() const { return m_default; }
    void setDefault(bool on);
    /// The extender's Cancel: Esc in the window reaches this control; one per
    /// window, like Default.
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on);
    /// Whether the control takes Enter itself while it has the focus, as a
    /// button does (the old DefaultCancel).
    virtual bool takesEnterWhenFocused() const { return false; }

    /// Tells the host that a property changed (the host saves it at design
    /// time); emits propertyChanged.
    void PropertyChanged(const QString &name);

    /// A new control with no saved properties.
    virtual void InitProperties() {}
    /// Properties from the host's saved values; must not fail.
    virtual void ReadProperties(const PropertyBag &bag) {}
    /// Properties into the host's saved values.
    virtual void WriteProperties(PropertyBag &bag) const {}

    /// Enter, Esc or an access key passed on by the window (character code).
    virtual void AccessKeyPress(int16_t keyAscii) {}

    /// The characters that, typed with Alt anywhere in the window, reach
    /// this control: it takes the focus, when it can, and gets
    /// AccessKeyPress with the character (in lower case).
    QString AccessKeys() const { return m_accessKeys; }
    void setAccessKeys(const QString &keys);

signals:
    void propertyChanged(const QString &name);

private:
    QString m_accessKeys;
    bool m_userMode = true;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace ui
