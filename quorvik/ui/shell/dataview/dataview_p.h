#pragma once

// Private to the data view's files: the window's controls found by name.
// Each helper does nothing when the window lacks the control, so that a
// step on a missing control is skipped and the next one runs.

#include <QString>

#include <cstdint>

#include <memory>

class QAction;
class QLabel;
class QWidget;

namespace ui {
class Panel;
}

namespace quorvik::dataview {

QAction *menu(const QWidget *window, const char *name);
void setMenuEnabled(const QWidget *window, const char *name, bool enabled);
void setMenuVisible(const QWidget *window, const char *name, bool visible);
void setMenuChecked(const QWidget *window, const char *name, bool checked);
bool menuChecked(const QWidget *window, const char *name);
void setMenuCaption(const QWidget *window, const char *name, const QString &caption);

/// Element `index` of a control array of labels (or the label of that name
/// outside arrays for index -1).
QLabel *label(const QWidget *window, const char *name, int index);
QWidget *control(const QWidget *window, const char *name);
/// The caption of a button or label (its Caption property first).
QString captionOf(const QWidget *w);
void setCaptionOf(QWidget *w, const QString &caption);
/// A colour of the old runtime (red in the lowest byte) as the back colour.
void setBackColorOf(QWidget *w, uint32_t color);

/// The status bar's panel of that index (from 1); null without one.
std::shared_ptr<ui::Panel> statusPanel(const QWidget *window, int index);
/// The status bar's panel of that key; null without one.
std::shared_ptr<ui::Panel> statusPanel(const QWidget *window, const QString &key);
void setToolbarEnabled(const QWidget *window, const char *key, bool enabled);
void setToolbarVisible(const QWidget *window, const char *key, bool visible);

} // namespace quorvik::dataview
