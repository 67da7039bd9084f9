#pragma once

// The HTML property grid: the properties of one element of an HTML page
// (any object that lists its members), names on the left and values on the
// right, each value editable in place and written back to the element by
// name.
//
//     auto *props = new vy::ctlHTMLProperties(editor);
//     props->MangeProperties(com::Variant(element), u"Paragrafo"_s);   // on each refresh
//
// Only properties that can be read and written, of text, whole-number,
// currency or date type (and Variants not named "on..."), are listed, in
// the order the element lists them. An element listed again with the same
// length of OuterHTML is taken as unchanged and left as shown.
//
// Errors: MangeProperties raises what reading the element's type
// information raises; a value the element refuses is shown in a message
// box and the cell goes back to the element's value.

#include "ui/runtime/UserControl.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class QLabel;
class QLineEdit;

namespace kforms {
class itfKestrelForms;
}
namespace ui {
class MSFlexGrid;
class TimerControl;
}

namespace vy {

class ctlHTMLProperties : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlHTMLProperties(QWidget *parent = nullptr);
    ~ctlHTMLProperties() override;

    /// Lists the properties of `p_objItem` under the title.
    void MangeProperties(const com::Variant &p_objItem, const QString &p_strTitle);

    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);

    /// The inner controls, for hosts and tests.
    QLabel *lblObject() const;
    ui::MSFlexGrid *msfProperties() const;
    QLineEdit *txtEdit() const;
    ui::TimerControl *tmSet() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vy
