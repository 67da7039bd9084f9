#pragma once

// The print of documents into PDF files with a report profile. Not
// available yet: it prints nothing and answers False, so that a caller
// that wants the file takes its road without it.

#include <QString>

#include <memory>

class QObject;
class clsDataSource;

namespace quorvik::modGlobal {

/// The document printed with the report profile into a PDF file, whose
/// path goes to `pdfPath`; True on success.
bool PrintDocumentsToPDF(std::shared_ptr<clsDataSource> &document, QObject *printer, bool flag1,
                         const QString &reportName, bool flag2, QString &pdfPath, bool flag3,
                         const QString &nameSeparator);

} // namespace quorvik::modGlobal
