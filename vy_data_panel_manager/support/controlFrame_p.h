#pragma once

// What the reference box and the selection combo share of their frame:
// the library's field help pop-up, the controls' own error message,
// colours, stored flags read as texts, type names as the font routine
// spells them, and two small tests.

#include <QString>

#include <memory>

class QObject;
class QWidget;
class clsDataSource;

namespace com {
class ComError;
}
namespace kforms {
class frmFieldHelp;
}
namespace ui {
class PropertyBag;
}

namespace vy {

/// The field help pop-up of this library: one for all its boxes.
kforms::frmFieldHelp &libraryFieldHelp();
/// The control's own message for an error: the context and ": ", or the
/// description alone when there is no context.
void showControlError(const QString &context, const com::ComError &e);
/// The text and background colours (OLE colours) of a text box.
void applyColors(QWidget *w, int32_t fore, int32_t back);
/// A stored flag read as a text ("1", "Sì", "VERO", "ON" ...); the fallback
/// when the key is absent or unreadable.
bool readTextBool(const ui::PropertyBag &bag, const char *key, bool fallback);
/// The runtime's name of the control's kind ("TextBox" for a line edit).
QString kindName(const QObject *o);
/// The data source's connection is running a query.
bool connectionQuerying(const std::shared_ptr<clsDataSource> &ds);
/// The text without its trailing blanks.
QString rightTrimmed(const QString &text);

} // namespace vy
