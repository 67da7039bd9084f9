#pragma once

// Writes Active Server Pages (VBScript server script) for entering or
// editing one row of a defined table: the page with its form of input
// fields after the table's columns, and the script block that hands the
// request to the server modules' ExecuteDataFormAction. The single pieces
// (page and form head and foot, one field, the table of fields) serve
// callers that compose pages of their own.
//
//     auto builder = kweb::clsKestrelWeb::Default().GetAspBuilder(u"Negozio"_s, com::Variant(u"/srv/Articoli.asp"_s));
//     builder->setUserFriendly(true);
//     builder->HTML_WriteTablePage(articles);
//
// Destinations: a file path (the file made anew, written in Windows-1252,
// closed when the builder goes), or an object whose class is "IResponse"
// (its Write) or "TextStream" (its Write, or WriteLine one text a line).
// Any other raises library error 105 "Destinazione non valida, ...".

#include "com/Dispatchable.h"
#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDefColumn;
class clsTable;

namespace kweb {

class clsASPBuilder final : public com::Dispatchable<clsASPBuilder> {
public:
    static const com::DispatchTable<clsASPBuilder> &dispatchTable();

    clsASPBuilder();
    /// Closes the file the builder made.
    ~clsASPBuilder() override;

    /// The application's name for the page's script and the destination.
    void InitBuilder(const QString &appName, const com::Variant &destination);

    /// One text to the destination; with UserFriendly a line of its own.
    void WriteLn(const QString &line);
    bool UserFriendly() const;
    void setUserFriendly(bool value);
    /// "#" and red, green and blue (the lowest byte first) as two hex digits each.
    static QString HTML_FormatRGBColor(int32_t rgbColor);

    void HTML_WritePageInitial(const QString &pageTitle, bool bodySection = true, int32_t bkColor = -1,
                               const QString &backFile = {}, const QString &styleFile = {});
    void HTML_WritePageFinal(bool bodySection = true);
    /// Without an action the form posts to the page's own address.
    void HTML_WriteFormInitial(const QString &action = {}, const QString &formID = {});
    void HTML_WriteFormFinal();
    /// The column's field, showing the request field of its name.
    void HTML_WriteInputField(const clsDefColumn &column, bool readOnly = false);
    /// The fields of the table and its ancestors (topmost first, unless
    /// `invertParent`), unique-index columns first, then the hidden key and
    /// parent links. `add`, `readOnly` and `keys` change nothing.
    void HTML_WriteTableInputFields(const clsTable &table, bool add = false, bool readOnly = false, bool keys = false,
                                    bool invertParent = false);
    /// The whole page of the table.
    void HTML_WriteTablePage(const clsTable &table, bool add = false, bool readOnly = false, bool keys = false,
                             bool invertParent = false, const QString &styleFile = {});

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kweb
