#pragma once

// An on-line service as a file: "OnLineService_" + name + ".vbs", in the
// system's ANSI code page with CR LF, three header lines that the script
// reads as comments ("'#ServiceName=", "'#Type=", "'#ScrollData=") and then
// the service's script. The settings window exports and imports it.
//
//     quorvik::web::WriteOnLineServiceProfile(path, {name, type, perElement, script});
//     auto read = quorvik::web::ReadOnLineServiceProfile(path);   // raises the file's error

#include <QString>

#include <optional>

namespace quorvik::web {

struct OnLineServiceProfile {
    QString name;
    int type = -1;        ///< position in the type list; -1 none chosen
    bool scrollData = false;
    QString script;
};

/// What an imported file says: each header only when present (the last
/// one of a kind counts, the first non-empty one for the name), and the
/// script's lines, each ended by CR LF.
struct ImportedOnLineServiceProfile {
    std::optional<QString> name;
    std::optional<int> type; ///< the number at the start of the value, 0 when none
    std::optional<bool> scrollData;
    QString script;
};

/// The file name proposed on export.
QString OnLineServiceProfileFileName(const QString &serviceName);

/// Writes the file (replacing one there); raises the file's error.
void WriteOnLineServiceProfile(const QString &path, const OnLineServiceProfile &profile);
/// Reads the file; raises the file's error.
ImportedOnLineServiceProfile ReadOnLineServiceProfile(const QString &path);

} // namespace quorvik::web
