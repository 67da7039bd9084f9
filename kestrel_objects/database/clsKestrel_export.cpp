// The CSV export of the library's application object.

#include "database/clsKestrel.h"

#include "connection/itfProgress.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/Runtime.h"

#include <QFile>
#include <QStringList>

namespace {

/// The text of a field's value: empty for a blank value, a text as it is,
/// anything else as the parameter text of the library type of its ADO type.
QString csvValue(const ado::Field &field)
{
    const com::Variant value = field.Value();
    if (modOSWinUtil::IsNullOrEmpty(value)) return {};
    if (value.isString()) return value.rawString();
    return modGlobal::FormatParameter(value, modGlobal::GetDataTypeFromADOType(field.Type()));
}

/// Writes one line: each text with the separator turned into a blank, then
/// the separator.
void writeLine(QFile &file, const QStringList &texts, const QString &separator)
{
    QString line;
    for (const QString &text : texts) {
        line += separator.isEmpty() ? text : QString(text).replace(separator, QStringLiteral(" "));
        line += separator;
    }
    line += QStringLiteral("\r\n");
    const QByteArray bytes = vb::toAnsi(line);
    if (file.write(bytes) != bytes.size()) modOSWinUtil::RaiseFileError(file);
}

} // namespace

void clsKestrel::ExportRecordsetCSV(const ado::RecordsetPtr &p_objRecordset, const QString &p_strFileName,
                                    const QString &p_strCSVDelimiter, bool p_strFieldsHeader,
                                    const std::shared_ptr<itfProgress> &p_objProgress,
                                    const QString &p_strFieldsSequence)
{
    if (QFile::exists(p_strFileName) && !QFile::remove(p_strFileName)) {
        QFile locked(p_strFileName);
        modOSWinUtil::RaiseFileError(locked);
    }
    // The file closes when `file` goes, on failure too; what was written stays.
    QFile file(p_strFileName);
    if (!file.open(QIODevice::WriteOnly)) modOSWinUtil::RaiseFileError(file);

    const auto fields = p_objRecordset->Fields();
    std::vector<ado::FieldPtr> columns;
    if (!p_strFieldsSequence.isEmpty()) {
        for (const QString &name : p_strFieldsSequence.split(QLatin1Char(',')))
            columns.push_back(fields->Item(com::Variant(name)));
    } else {
        for (int i = 0; i < fields->Count(); ++i) columns.push_back(fields->Item(i));
    }

    if (p_strFieldsHeader) {
        QStringList names;
        for (const auto &field : columns) names.append(field->Name());
        writeLine(file, names, p_strCSVDelimiter);
    }

    if (p_objRecordset->RecordCount() > 0) {
        int32_t total = 0;
        if (p_objProgress) {
            p_objRecordset->MoveLast();
            total = p_objRecordset->RecordCount();
            p_objProgress->OnStart(krxeExportTableRow, total);
        }
        int32_t count = 0;
        for (p_objRecordset->MoveFirst(); !p_objRecordset->EOF_(); p_objRecordset->MoveNext()) {
            ++count;
            if (p_objProgress && !p_objProgress->OnProgress(krxeExportTableRow, total, count, nullptr, nullptr)) break;
            QStringList values;
            for (const auto &field : columns) values.append(csvValue(*field));
            writeLine(file, values, p_strCSVDelimiter);
        }
        if (p_objProgress) p_objProgress->OnEnd(krxeExportTableRow, total);
    }
    if (!file.flush()) modOSWinUtil::RaiseFileError(file);
}
