#pragma once

// Joins PDF files page after page into one, as the PDF generator combines
// the jobs of its queue. It reads what the print library's PDF writer
// makes (classic cross-reference tables); each input's page tree becomes a
// branch of the output's.
//
//     QString error;
//     if (!quorvik::pdf::MergeFiles({first, second}, joined, error)) report(error);

#include <QString>
#include <QStringList>

namespace quorvik::pdf {

/// Writes the pages of `inputs`, in order, into `output`; false with the
/// reason in `error` (the file and what is wrong with it).
bool MergeFiles(const QStringList &inputs, const QString &output, QString &error);

} // namespace quorvik::pdf
