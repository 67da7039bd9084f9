#pragma once

// What the exchanges with the sibling programs share: the tables of the
// program's archive opened for one lookup or one record, rows written only
// when they pass the tables' checks, and the text files those programs
// write (lines in the ANSI code page, ended by CR LF).

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace com {
class ComError;
}
namespace quorvik {
class BatchHost;
}

namespace quorvik::siblings {

/// A data source of the table's own columns over the program's archive,
/// with no selection yet.
std::shared_ptr<clsDataSource> tableSource(const QString &name);
/// The pairs as the library's array of names and values; places without a
/// name left out.
com::Variant pairArray(const clsDataSource::FieldValues &pairs);
/// Writes the pending row when it passes the table's checks (the update
/// event run first); a refused row stays unwritten and untold. True when
/// written.
bool writeIfValid(clsDataSource &ds);
/// The file's bytes; a missing file is created empty first. A file that
/// cannot be read raises Path not found (76).
QByteArray readOrCreate(const QString &path);

/// The end of a file's run on an error: the common error box tells the line
/// it was met on ("Elaborazione Linea " and its number), or the error's own
/// description before the first line; then the progress window goes.
void reportFileError(BatchHost &host, const com::ComError &e, int32_t lineCount);

/// The lines of a file as the scripting runtime reads them: ended by CR LF
/// (or a lone LF), in the ANSI code page; a last line end opens no empty line.
class AnsiLines {
public:
    explicit AnsiLines(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    QString next();

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

} // namespace quorvik::siblings
