/*
 * Builds a workbook of one sheet in memory through libxlsxwriter and writes it out on close. The
 * constructor makes the sheet and the two date formats, the setters fill cells through them, and
 * close hands the workbook to the library, which writes and frees it. The setters may therefore
 * run only before close.
 */
#include "xlsx/XlsxSheet.h"

#include "com/ComError.h"

#include <xlsxwriter.h>

#include <cmath>

namespace kforms {

class XlsxSheet::Impl {
public:
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    QString path;
};

XlsxSheet::XlsxSheet(const QString &filePath) : d(std::make_unique<Impl>())
{
    d->path = filePath;
    const QByteArray name = filePath.toLocal8Bit();
    d->book = workbook_new(name.constData());
    // Raising here skips the destructor, which is harmless as there is no workbook to free yet.
    if (!d->book) com::raiseError(75, QStringLiteral("XlsxSheet"), filePath);
    d->sheet = workbook_add_worksheet(d->book, nullptr);
    d->date = workbook_add_format(d->book);
    format_set_num_format(d->date, "dd/mm/yyyy");
    d->dateTime = workbook_add_format(d->book);
    format_set_num_format(d->dateTime, "dd/mm/yyyy hh:mm:ss");
}

XlsxSheet::~XlsxSheet()
{
    // A sheet never closed is dropped without writing anything.
    if (d->book) lxw_workbook_free(d->book);
}

void XlsxSheet::setText(int row, int column, const QString &text)
{
    worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
}

void XlsxSheet::setNumber(int row, int column, double value)
{
    worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
}

void XlsxSheet::setBoolean(int row, int column, bool value)
{
    worksheet_write_boolean(d->sheet, lxw_row_t(row), lxw_col_t(column), value ? 1 : 0, nullptr);
}

void XlsxSheet::setDate(int row, int column, double serial)
{
    // The fraction of a serial is its time of day: 46000 is shown as a date, 46000.25 as the date
    // with 06:00:00.
    const bool withTime = serial != std::floor(serial);
    worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), serial, withTime ? d->dateTime : d->date);
}

void XlsxSheet::close()
{
    lxw_workbook *book = d->book;
    // workbook_close frees the workbook even when it fails, so the pointer is cleared first;
    // otherwise the destructor would free it again after the error is raised.
    d->book = nullptr;
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        com::raiseError(75, QStringLiteral("XlsxSheet"),
                        d->path + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(result)));
}

} // namespace kforms
