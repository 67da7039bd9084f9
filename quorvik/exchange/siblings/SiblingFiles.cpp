/*
 * Gives the exchanges their lookups, checked writes and text input. A table opened with
 * tableSource can be searched or given a pending row, which writeIfValid checks and stores, while
 * pairArray flattens names and values into one alternating list. For text files, the bytes from
 * readOrCreate can be handed to AnsiLines and taken line by line until atEnd, and reportFileError
 * closes a run that failed.
 */
#include "quorvik/exchange/siblings/SiblingFiles_p.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>

namespace quorvik::siblings {

std::shared_ptr<clsDataSource> tableSource(const QString &name)
{
    return modZentoFormUtility::GetTable(name)->GetDataSource(program().connection, oqoSimple);
}

com::Variant pairArray(const clsDataSource::FieldValues &pairs)
{
    std::vector<com::Variant> flat;
    flat.reserve(pairs.size() * 2);
    for (const auto &[name, value] : pairs) {
        if (name.isEmpty()) continue;
        flat.emplace_back(name);
        flat.push_back(value);
    }
    return com::Variant(com::SafeArray::fromList(std::move(flat)));
}

bool writeIfValid(clsDataSource &ds)
{
    QString column, message;
    // The column and message of a refusal stay in here; the caller learns the result alone.
    const auto code = ds.ValidateRowValues(column, &message, QString(), true);
    if (code != krxrNone) return false;
    ds.UpdateRow(false);
    return true;
}

QByteArray readOrCreate(const QString &path)
{
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) file.close();
    if (!file.open(QIODevice::ReadOnly))
        com::raiseError(com::vbErrPathNotFound, QStringLiteral("Quorvik"),
                        QStringLiteral("Impossibile aprire il file ") + path);
    return file.readAll();
}

void reportFileError(BatchHost &host, const com::ComError &e, int32_t lineCount)
{
    com::Err().set(e);
    host.showError(lineCount > 0 ? QStringLiteral("Elaborazione Linea ") + QString::number(lineCount) : QString());
    host.closeProgress();
}

QString AnsiLines::next()
{
    // Without a line feed the rest of the bytes is the line, and m_at ends one past the size,
    // which atEnd accepts. For the bytes a, CR, LF, b the first call returns "a" and leaves m_at
    // at 3, the second returns "b" and leaves it at 5.
    qsizetype end = m_bytes.indexOf('\n', m_at);
    if (end < 0) end = m_bytes.size();
    QByteArray line = m_bytes.mid(m_at, end - m_at);
    m_at = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    return vb::fromAnsi(line);
}

} // namespace quorvik::siblings
