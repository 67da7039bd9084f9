#pragma once

// The destination files of one export step: the names of FileDestinazione
// (";" between them) with their date-time placeholders filled in, the
// later ones in the first one's folder, each opened for writing as a text
// stream in the ANSI code page with an XML document beside it. A file
// appended to is written as its name plus ".new" over a copy of the
// previous content, and put in the previous file's place only at the end;
// the files of a failed step are renamed with ".err" and the previous file
// stays as it was.
//
//     DestinationFiles files(host);
//     if (!files.prepare(row.FileDestinazione, row.AccodaDati)) return failed;
//     ... the script writes through files.streams(), files.documents() ...
//     files.finish(failed);

#include "com/Dispatch.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace quorvik::migration {

class KeyedItems;
class RunHost;

/// The file name of a path (after its last "\", else its last "/") cut
/// before its last "."; a name without "." is its own key.
QString FileKey(const QString &path);
/// The name with "[datetime]", "%datetime%", "[DataOra]" and "%DataOra%"
/// (any letter case) replaced by the time as "yyyy-MM-dd hh_mm_ss".
QString WithDateTime(const QString &name, const QDateTime &when);

class DestinationFiles {
public:
    explicit DestinationFiles(RunHost &host);
    ~DestinationFiles();
    DestinationFiles(const DestinationFiles &) = delete;
    DestinationFiles &operator=(const DestinationFiles &) = delete;

    /// Prepares every name in order. False, logged, when the run ends.
    bool prepare(const QString &names, bool append);
    /// Closes each stream and puts each file in its place, or, for a failed
    /// step, renames it with ".err". Failures here are passed over.
    void finish(bool failed);

    /// The last file appends to a previous one.
    bool lastAppends() const;
    const com::DispatchPtr &fileSystem() const { return m_fso; }
    const std::shared_ptr<KeyedItems> &streams() const { return m_streams; }
    const std::shared_ptr<KeyedItems> &documents() const { return m_documents; }
    const std::shared_ptr<KeyedItems> &names() const { return m_names; }
    const std::shared_ptr<KeyedItems> &paths() const { return m_paths; }

private:
    struct File {
        QString path;
        QString previous;
        com::DispatchPtr stream;
        com::DispatchPtr document;
    };
    bool prepareOne(int k, QString name, bool append);
    void closeStreams();

    RunHost &m_host;
    com::DispatchPtr m_fso;
    std::vector<File> m_files;
    std::shared_ptr<KeyedItems> m_streams, m_documents, m_names, m_paths;
};

} // namespace quorvik::migration
