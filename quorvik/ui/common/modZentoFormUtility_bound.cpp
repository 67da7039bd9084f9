#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/ui/common/modZentoFormUtility_p.h"

#include "ui/data/DataBinding.h"
#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/UserControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

namespace modZentoFormUtility {

namespace {

/// The data panel of the component library, reached by its class name and
/// its invokable CommitEditingControl, as the forms reach it by late binding.
bool isDataPanel(const QWidget *w) { return detail::typeName(w) == QLatin1String("ctlVyDataPanel"); }

/// The kinds of control whose binding the form's commit and undo handle:
/// text boxes, masked edit boxes, data combos and check boxes.
bool isBoundKind(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const ui::MaskEdBox *>(w)
        || qobject_cast<const ui::DataCombo *>(w) || qobject_cast<const QCheckBox *>(w);
}

/// The binding of a control the commit and undo handle; null for others and
/// for a control bound to no field.
ui::DataBinding *fieldBinding(QWidget *w)
{
    if (!isBoundKind(w)) return nullptr;
    ui::DataBinding *binding = ui::DataBinding::find(w);
    return binding && !binding->DataField().isEmpty() ? binding : nullptr;
}

/// The form's active control is `w`, or a part of it (the line edit of a
/// masked edit box).
bool isActiveControl(const QWidget *form, const QWidget *w)
{
    const QWidget *focus = form->focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

} // namespace

namespace detail {

QString typeName(const QWidget *control)
{
    const QString name = QString::fromLatin1(control->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

void forEachControl(QWidget *form, const std::function<void(QWidget *)> &visit)
{
    for (QObject *child : form->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow()) continue;
        visit(w);
        const bool whole = isDataPanel(w) || isBoundKind(w) || qobject_cast<ui::UserControl *>(w);
        if (!whole) forEachControl(w, visit);
    }
}

} // namespace detail

bool CommitBoundControls(QWidget *form)
{
    bool answer = false;
    detail::forEachControl(form, [&](QWidget *w) {
        if (isDataPanel(w)) {
            QMetaObject::invokeMethod(w, "CommitEditingControl", Qt::DirectConnection, Q_RETURN_ARG(bool, answer));
            return;
        }
        ui::DataBinding *binding = fieldBinding(w);
        if (!binding) return;
        if (isActiveControl(form, w) && binding->DataSource()) {
            binding->Commit();
        } else if (binding->DataChanged()) {
            // Without a recordset the value has nowhere to go.
            if (binding->DataSource()) binding->Commit();
            binding->setDataChanged(false);
        }
    });
    return answer;
}

void UndoBoundControls(QWidget *form)
{
    detail::forEachControl(form, [&](QWidget *w) {
        ui::DataBinding *binding = fieldBinding(w);
        if (!binding) return;
        if (!binding->DataChanged() && !(isActiveControl(form, w) && binding->DataSource())) return;
        binding->setDataChanged(false);
        binding->setDataSource(binding->DataSource());  // shows the stored value again
        binding->setDataChanged(false);
    });
}

} // namespace modZentoFormUtility
