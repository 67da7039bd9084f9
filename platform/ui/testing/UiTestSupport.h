#pragma once

#include <QString>

class QImage;
class QWidget;

namespace ui::testing {

/// A folder under the build folder where widget tests leave pictures for a
/// person to look at; created on first use.
QString artifactDir();
/// Saves `image` as `<artifactDir>/<name>`; returns the full path.
QString saveArtifact(const QImage &image, const QString &name);

/// The widget drawn into an image of its own size, as it would show.
QImage renderWidget(QWidget *widget);

/// Lets queued events, timers of 0 ms and deferred deletes run.
void settle();

} // namespace ui::testing
