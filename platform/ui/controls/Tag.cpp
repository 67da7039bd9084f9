/*
 * Reads and writes one named property through a shared constant; writing to a null object does
 * nothing.
 */
#include "Tag.h"

#include <QObject>
#include <QVariant>

namespace ui {

namespace {
constexpr char kTagProperty[] = "Tag";
}

QString Tag(const QObject *object)
{
    if (!object) return {};
    return object->property(kTagProperty).toString();
}

void setTag(QObject *object, const QString &tag)
{
    if (object) object->setProperty(kTagProperty, tag);
}

} // namespace ui
