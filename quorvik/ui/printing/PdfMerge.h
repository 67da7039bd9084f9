#pragma once

// Joins PDF files page after page into one, as the PDF generator combines
// the jobs of its queue: any PDF file the PDF library (libqpdf) reads, with
// cross-reference tables or streams, object streams and incremental
// updates. The joined file keeps the first file's document properties.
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
