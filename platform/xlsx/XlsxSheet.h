#pragma once

// A spreadsheet file of one sheet (.xlsx), written cell by cell and made
// when it is closed: the file the spreadsheet exports and the reports'
// spreadsheet output hand to the desktop's spreadsheet program.
//
//     kforms::XlsxSheet sheet(path);
//     sheet.setText(0, 0, u"Codice"_s);
//     sheet.setNumber(1, 0, 12.5);
//     sheet.close();                      // raises when the file cannot be made
//
// Rows and columns count from 0. Nothing reaches the disk before close, so
// a failed export leaves no file half written.

#include <QString>

#include <memory>

namespace kforms {

class XlsxSheet final {
public:
    explicit XlsxSheet(const QString &filePath);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet &) = delete;
    XlsxSheet &operator=(const XlsxSheet &) = delete;

    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    void setBoolean(int row, int column, bool value);
    /// A date (the runtime's date serial), shown with the time when it has one.
    void setDate(int row, int column, double serial);
    /// Writes the file; a file that cannot be made raises 75 (path/file
    /// access error) naming it.
    void close();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kforms
