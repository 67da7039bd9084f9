#include "vy_data_panel_manager/support/controlFrame_p.h"

#include "forms_common/frmFieldHelp.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace vy {

namespace {

QString plainTypeName(const QObject *o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    const auto colons = name.lastIndexOf(QStringLiteral("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

} // namespace

// The runtime's names of Qt's own kinds, as the skip list spells them.
QString kindName(const QObject *o)
{
    if (qobject_cast<const QLineEdit *>(o)) return QStringLiteral("TextBox");
    return plainTypeName(o);
}

void applyColors(QWidget *w, int32_t fore, int32_t back)
{
    QPalette p = w->palette();
    if (const auto c = ui::translateColor(ui::OleColor(fore))) p.setColor(QPalette::Text, *c);
    if (const auto c = ui::translateColor(ui::OleColor(back))) p.setColor(QPalette::Base, *c);
    w->setPalette(p);
}

bool readTextBool(const ui::PropertyBag &bag, const char *key, bool fallback)
{
    const com::Variant v = bag.ReadProperty(QString::fromLatin1(key), com::Variant(fallback ? 1 : 0));
    try {
        if (v.isNullish()) return fallback;
        return ::modOSWinUtil::TextToBoolean(v.toString());
    } catch (const com::ComError &) {
        return fallback;
    }
}

kforms::frmFieldHelp &libraryFieldHelp()
{
    static QPointer<kforms::frmFieldHelp> help;
    if (!help) {
        help = new kforms::frmFieldHelp;
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, help, &QObject::deleteLater);
    }
    return *help;
}

void showControlError(const QString &context, const com::ComError &e)
{
    ui::MsgBox(context.isEmpty() ? e.description() : context + QStringLiteral(": ") + e.description(), ui::vbOKOnly);
}

bool connectionQuerying(const std::shared_ptr<clsDataSource> &ds)
{
    const auto cn = ds ? ds->Connection() : nullptr;
    return cn && cn->Querying();
}

QString rightTrimmed(const QString &text) { return vb::RTrim(com::Variant(text)).toString(); }

} // namespace vy
