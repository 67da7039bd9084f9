#pragma once

// The archive choice (the list of archive profiles, to pick one or edit
// them). Not available yet: it says so and nothing is chosen.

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
