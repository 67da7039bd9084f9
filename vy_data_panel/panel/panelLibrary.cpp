// What the panel reaches beyond itself: the forms-library object shared by
// the library's controls, and the host form's panel manager.

#include "vy_data_panel/panel/panel_p.h"

#include "forms_common/itfKestrelForms.h"

namespace vy {

std::shared_ptr<kforms::itfKestrelForms> ctlVyDataPanel::KestrelForms() const { return modForm::FormsLibraryObject(); }

void ctlVyDataPanel::setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value)
{
    modForm::FormsLibraryObject() = std::move(value);
    if (!modForm::FormsLibraryObject()) modForm::CreateFormsLibraryObject();
}

void ctlVyDataPanel::Impl::FindDataPanelManager(bool autoBound)
{
    if (!autoBound) {
        panelManager = nullptr;
    } else {
        // The controls beside the panel, by name or type; a panel alone in
        // its container looks through the whole form, by type.
        const auto isManager = [](const QObject *o, bool byName) {
            const QString type = QString::fromLatin1(o->metaObject()->className());
            return type.contains(QLatin1String("VyDataPnlManager")) || (byName && o->objectName().contains(QLatin1String("VyDataPnlManager")));
        };
        QWidget *found = nullptr;
        QWidget *container = q->parentWidget();
        const bool besides = container && container->children().size() > 1;
        if (besides) {
            for (QObject *o : container->children())
                if (o != q && o->isWidgetType() && isManager(o, true)) {
                    found = static_cast<QWidget *>(o);
                    break;
                }
        } else {
            for (QWidget *w : q->window()->findChildren<QWidget *>())
                if (isManager(w, false)) {
                    found = w;
                    break;
                }
        }
        if (found) panelManager = found;
    }
    managerResolved = true;
}

QWidget *ctlVyDataPanel::DataPanelManger() const { return d->panelManager; }

void ctlVyDataPanel::setDataPanelManger(QWidget *value)
{
    d->panelManager = value;
    d->managerResolved = value != nullptr;
}

bool ctlVyDataPanel::AutoBoundManger() const { return d->autoBoundManger; }

void ctlVyDataPanel::setAutoBoundManger(bool value)
{
    d->autoBoundManger = value;
    PropertyChanged(QStringLiteral("AutoBoundManger"));
    d->FindDataPanelManager(value);
}

} // namespace vy
