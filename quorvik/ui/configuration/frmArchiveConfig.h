#pragma once

// The archive choice: one of the configured archive profiles is picked and
// read. Making and editing profiles (the full mode) is not available yet:
// outside selection-only mode the window says so and still offers the choice.

#include <QString>

#include <memory>

class QWidget;
class clsDatabase;

namespace quorvik::frmArchiveConfig {

/// True when a profile was confirmed (the four profile values then hold it).
bool SelectConnection(QWidget *owner, QString &profileName, QString &connectionString, QString &rootDir,
                      QString &configuredNames, bool selectionOnly, const QString &lockedProfile,
                      const QString &softwareName, const std::shared_ptr<clsDatabase> &database,
                      QString &imageFolder);

} // namespace quorvik::frmArchiveConfig
