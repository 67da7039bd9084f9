#include "kestrel_web/clsASPBuilder.h"

#include "kestrel_web/columnLists_p.h"
#include "kestrel_web/webErrors_p.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QFile>

namespace kweb {

namespace {

const QString Q = QStringLiteral("\"");
const QString kFocus = QStringLiteral(" onfocus=\"javascript:SetStatus(this)\"");

QString DoubleQuotes(QString text) { return text.replace(Q, Q + Q); }

QString TitleAttribute(const clsDefColumn &column)
{
    const QString title = column.Info().isEmpty() ? column.PresentationName() : column.Info();
    return QStringLiteral(" title=") + Q + DoubleQuotes(title) + Q;
}

QString requestValue(const QString &name)
{
    return QStringLiteral(" value=") + Q + QStringLiteral("<%=Request(") + Q + name + Q + QStringLiteral(")%>") + Q
           + QLatin1Char('>');
}

QString hiddenRequestField(const QString &name)
{
    return QStringLiteral("<input type=") + Q + QStringLiteral("hidden") + Q + QStringLiteral(" name=") + Q + name + Q
           + requestValue(name);
}

QString requestField(const char *name) { return QStringLiteral("Request(") + Q + QLatin1String(name) + Q + QLatin1Char(')'); }

} // namespace

class clsASPBuilder::Impl {
public:
    enum class Output { None, File, Response, TextStream };

    QString appName;
    Output output = Output::None;
    com::Variant destination;
    bool userFriendly = false;
    QString filePath;
    std::unique_ptr<QFile> file;

    void CloseOutputFile()
    {
        if (output == Output::File && !filePath.isEmpty() && file) file->close();
        file.reset();
        filePath.clear();
    }
};

const com::DispatchTable<clsASPBuilder> &clsASPBuilder::dispatchTable()
{
    static const auto t = com::DispatchTable<clsASPBuilder>("clsASPBuilder")
                              .method("WriteLn", &clsASPBuilder::WriteLn)
                              .property("UserFriendly", &clsASPBuilder::UserFriendly, &clsASPBuilder::setUserFriendly)
                              .method("HTML_WriteFormFinal", &clsASPBuilder::HTML_WriteFormFinal);
    return t;
}

clsASPBuilder::clsASPBuilder() : d(std::make_unique<Impl>()) {}

clsASPBuilder::~clsASPBuilder() { d->CloseOutputFile(); }

void clsASPBuilder::InitBuilder(const QString &appName, const com::Variant &destination)
{
    d->CloseOutputFile();
    d->output = Impl::Output::None;
    d->appName = appName;
    d->destination = destination;
    const QString type = destination.isObject() ? vb::TypeName(destination) : QString();
    if (destination.isString()) {
        d->filePath = destination.toString();
        if (modOSWinUtil::FileExists(d->filePath)) QFile::remove(d->filePath);
        auto file = std::make_unique<QFile>(d->filePath);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            d->filePath.clear();
            modOSWinUtil::RaiseFileError(*file);
        }
        d->file = std::move(file);
        d->output = Impl::Output::File;
    } else if (type == QLatin1String("IResponse")) {
        d->output = Impl::Output::Response;
    } else if (type == QLatin1String("TextStream")) {
        d->output = Impl::Output::TextStream;
    } else {
        RaiseLibraryError(this, krxrInvalidArgument,
                          QStringLiteral("Destinazione non valida, specificare: un percorso di file, un oggetto "
                                         "\"IResponse\" o un oggetto \"TextStream\""));
    }
}

void clsASPBuilder::WriteLn(const QString &line)
{
    switch (d->output) {
    case Impl::Output::File: {
        const QByteArray bytes = vb::toAnsi(d->userFriendly ? line + QStringLiteral("\r\n") : line);
        if (d->file->write(bytes) < 0) modOSWinUtil::RaiseFileError(*d->file, errno);
        break;
    }
    case Impl::Output::Response:
        com::callMethod(d->destination.toObject(), QStringLiteral("Write"),
                        {com::Variant(d->userFriendly ? line + QStringLiteral("\r\n") : line)});
        break;
    case Impl::Output::TextStream:
        com::callMethod(d->destination.toObject(), d->userFriendly ? QStringLiteral("WriteLine") : QStringLiteral("Write"),
                        {com::Variant(line)});
        break;
    case Impl::Output::None: break;
    }
}

bool clsASPBuilder::UserFriendly() const { return d->userFriendly; }
void clsASPBuilder::setUserFriendly(bool value) { d->userFriendly = value; }

QString clsASPBuilder::HTML_FormatRGBColor(int32_t rgbColor)
{
    const auto hex = [](int32_t byte) { return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); };
    return QLatin1Char('#') + hex(rgbColor) + hex(rgbColor >> 8) + hex(rgbColor >> 16);
}

void clsASPBuilder::HTML_WritePageInitial(const QString &pageTitle, bool bodySection, int32_t bkColor,
                                          const QString &backFile, const QString &styleFile)
{
    // The library has no version resource: the maker is the host program's organisation.
    QString text = QStringLiteral("<html><head><meta name=") + Q + QStringLiteral("GENERATOR") + Q + QStringLiteral(" content=")
                   + Q + QCoreApplication::organizationName() + QLatin1Char(' ') + QString::fromLatin1(kProductName) + Q
                   + QLatin1Char('>') + QStringLiteral("<title>") + pageTitle + QStringLiteral(" Page</title>");
    if (!styleFile.isEmpty()) {
        text += QStringLiteral("<LINK REL=stylesheet HREF=") + Q + styleFile + Q + QStringLiteral(" type=") + Q
                + QStringLiteral("text/css") + Q + QLatin1Char('>');
    }
    text += QStringLiteral("</head>");
    if (bodySection) {
        if (!backFile.isEmpty()) text += QStringLiteral("<body background=") + Q + backFile + Q + QLatin1Char('>');
        else if (bkColor == -1) text += QStringLiteral("<body>");
        else text += QStringLiteral("<body bgcolor=") + Q + HTML_FormatRGBColor(bkColor) + Q + QLatin1Char('>');
    }
    WriteLn(text);
}

void clsASPBuilder::HTML_WritePageFinal(bool bodySection)
{
    WriteLn(bodySection ? QStringLiteral("</body></html>") : QStringLiteral("</html>"));
}

void clsASPBuilder::HTML_WriteFormInitial(const QString &action, const QString &formID)
{
    QString text = QStringLiteral("<form method=") + Q + QStringLiteral("POST") + Q + QLatin1Char(' ');
    if (!action.isEmpty()) {
        text += QStringLiteral("ACTION=") + Q + action + Q;
    } else {
        text += QStringLiteral("ACTION=") + Q + QStringLiteral("<%=Request.ServerVariables( ") + Q + QStringLiteral("URL")
                + Q + QStringLiteral(" )%>") + Q;
    }
    if (!formID.isEmpty()) text += QStringLiteral(" id=") + Q + formID + Q;
    WriteLn(text + QLatin1Char('>'));
    WriteLn(QStringLiteral("<%WriteSessionFields%>"));
}

void clsASPBuilder::HTML_WriteFormFinal()
{
    WriteLn(QStringLiteral("<br>&nbsp;<input type=") + Q + QStringLiteral("submit") + Q + QStringLiteral(" title=") + Q
            + QStringLiteral(" Conferma ") + Q + QStringLiteral(" value=") + Q + QStringLiteral(" Conferma ") + Q
            + QStringLiteral(" name=") + Q + QStringLiteral("vySYS_Confirmed") + Q + kFocus + QLatin1Char('>'));
    WriteLn(QStringLiteral("<script language=") + Q + QStringLiteral("javascript") + Q + QLatin1Char('>'));
    WriteLn(QStringLiteral("function SetStatus(objControl)"));
    WriteLn(QStringLiteral("{status = ") + Q + QStringLiteral(" < ") + Q + QStringLiteral(" + objControl.title + ") + Q
            + QStringLiteral(" >") + Q + QStringLiteral(";}"));
    WriteLn(QStringLiteral("</script>"));
    WriteLn(QStringLiteral("</form>"));
}

void clsASPBuilder::HTML_WriteInputField(const clsDefColumn &column, bool readOnly)
{
    const QString name = column.Name();
    const bool locked = readOnly || !column.CanUserEdit();
    if (column.SystemField() || !column.CanUserView()) {
        WriteLn(hiddenRequestField(name));
        return;
    }
    if (column.dataType() == krxdBoolean) {
        WriteLn(QStringLiteral("<input type=") + Q + QStringLiteral("checkbox") + Q + QStringLiteral(" name=") + Q + name + Q
                + QStringLiteral(" value=") + Q + QStringLiteral("ON") + Q + QLatin1Char(' ') + QStringLiteral("<%If Request(")
                + Q + name + Q + QStringLiteral(")=") + Q + QStringLiteral("ON") + Q + QStringLiteral(" Then Response.Write ")
                + Q + QStringLiteral("checked") + Q + QStringLiteral("%>") + TitleAttribute(column) + kFocus + QLatin1Char('>'));
        return;
    }
    QStringList values, descriptions;
    if (column.GetConstSelectionList(values, descriptions)) {
        WriteLn(QStringLiteral("<select size=") + Q + QStringLiteral("1") + Q + QStringLiteral(" name=") + Q + name + Q
                + (locked ? QStringLiteral(" disabled") : QString()) + TitleAttribute(column) + kFocus + QLatin1Char('>'));
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString &value = values[i];
            WriteLn(QStringLiteral("<option <%If Request(") + Q + name + Q + QStringLiteral(")=") + Q + value + Q
                    + QStringLiteral(" Then Response.Write ") + Q + QStringLiteral("selected") + Q + QStringLiteral("%> value=")
                    + Q + value + Q + QLatin1Char('>')
                    + DoubleQuotes(QLatin1Char('[') + value + QStringLiteral("]  ") + descriptions.value(i))
                    + QStringLiteral("</option>"));
        }
        WriteLn(QStringLiteral("</select>"));
        return;
    }
    const int size = column.DataSize();
    const auto type = column.dataType();
    const auto textArea = [&](const char *rows) {
        return QStringLiteral("<textarea rows=") + Q + QLatin1String(rows) + Q + QStringLiteral(" cols=") + Q
               + QStringLiteral("55") + Q;
    };
    QString text;
    bool area = false;
    if (type == krxdBlob) {
        text = textArea("4");
        area = true;
    } else if (type == krxdTextFilePath || type == krxdImageFilePath) {
        text = QStringLiteral("<input type=") + Q + QStringLiteral("file") + Q;
    } else if (size < 128) {
        text = QStringLiteral("<input type=") + Q + QStringLiteral("text") + Q;
    } else {
        text = textArea("2");
        area = true;
    }
    text += QStringLiteral(" name=") + Q + name + Q + TitleAttribute(column);
    if (size > 0) {
        const int length = modWeb::GetColumnDataLength(column);
        text += QStringLiteral(" maxlength=") + Q + QString::number(size) + Q + QStringLiteral(" size=") + Q
                + QString::number(length <= 70 ? length + 1 : 70) + Q;
    }
    if (locked) text += QStringLiteral(" readonly");
    text += kFocus;
    if (area) text += QLatin1Char('>') + QStringLiteral("<%=Request(") + Q + name + Q + QStringLiteral(")%>") + QStringLiteral("</textarea>");
    else text += requestValue(name);
    WriteLn(text);
}

void clsASPBuilder::HTML_WriteTableInputFields(const clsTable &table, bool, bool, bool, bool invertParent)
{
    WriteLn(QStringLiteral("<table border=") + Q + QStringLiteral("0") + Q + QStringLiteral(" width=") + Q + QStringLiteral("100%")
            + Q + QStringLiteral(" cellspacing=") + Q + QStringLiteral("0") + Q + QStringLiteral(" ID=") + Q
            + QStringLiteral("TableFields") + Q + QLatin1Char('>'));
    const int levels = table.GetParentTableCount();
    for (int step = 0; step <= levels; ++step) {
        const int level = invertParent ? step : levels - step;
        const auto current = level == 0 ? nullptr : table.GetParentTable(int16_t(level));
        const clsTable &at = current ? *current : table;
        const auto columns = at.Columns();
        for (const bool uniquePass : {true, false}) {
            for (int i = 1; i <= columns->Count(); ++i) {
                const auto column = columns->Item(i);
                if (column->IndexedField(true) != uniquePass) continue;
                if (column->SystemField() || !column->CanUserView()) continue;
                WriteLn(QStringLiteral("<tr><td") + TitleAttribute(*column) + QStringLiteral(">&nbsp;")
                        + column->PresentationName() + QStringLiteral("&nbsp;</td><td>"));
                HTML_WriteInputField(*column, false);
                WriteLn(QStringLiteral("</td></tr>"));
            }
        }
    }
    WriteLn(QStringLiteral("</table>"));
    WriteLn(hiddenRequestField(table.OIDColumnName()));
    std::shared_ptr<const clsTable> current(std::shared_ptr<const clsTable>(), &table);
    while (current->HaveParent()) {
        WriteLn(hiddenRequestField(current->ParentOIDColumnName()));
        current = current->ParentTable();
        if (!current) break;
    }
}

void clsASPBuilder::HTML_WriteTablePage(const clsTable &table, bool add, bool readOnly, bool keys, bool invertParent,
                                        const QString &styleFile)
{
    HTML_WritePageInitial(table.PresentationName(), true, -1, {}, styleFile);
    for (const char *module : {"modGlobal.asp", "modDatabase.asp", "modForm.asp"})
        WriteLn(QStringLiteral("<!-- #include file=") + Q + QLatin1String(module) + Q + QStringLiteral(" -->"));
    WriteLn(QStringLiteral("<table id=") + Q + QStringLiteral("Frame_") + table.Name() + Q + QLatin1Char('>'));
    WriteLn(QStringLiteral("<tr><td colspan=") + Q + QStringLiteral("4") + Q + QStringLiteral(">&nbsp;</td></tr>"));
    const QString narrow = QStringLiteral("<tr><td width=") + Q + QStringLiteral("2%") + Q + QStringLiteral("></td>");
    WriteLn(narrow + QStringLiteral("<td colspan=") + Q + QStringLiteral("3") + Q + QStringLiteral(" title=") + Q
            + DoubleQuotes(table.Description()) + Q + QStringLiteral(" style=") + Q + QStringLiteral("border-style: outset") + Q
            + QStringLiteral("><font size=+3>&nbsp;") + table.PresentationName() + QStringLiteral("</font></td></tr>"));
    const QString rule = narrow + QStringLiteral("<td width=") + Q + QStringLiteral("3%") + Q + QStringLiteral(" style=") + Q
                         + QStringLiteral("border-right-style: solid; border-right-width: 1") + Q + QStringLiteral(">&nbsp;</td>");
    WriteLn(rule + QStringLiteral("<td colspan=") + Q + QStringLiteral("2") + Q + QStringLiteral("></td></tr>"));
    WriteLn(rule + QStringLiteral("<td width=") + Q + QStringLiteral("1%") + Q + QStringLiteral("></td>"));
    WriteLn(QStringLiteral("<td>"));
    HTML_WriteFormInitial();

    // The server script's lines need their line ends: a compact page keeps
    // them in this block alone.
    const auto script = [this](const QString &line) { WriteLn(d->userFriendly ? line : line + QStringLiteral("\r\n")); };
    script(QStringLiteral("<%"));
    QStringList indexFields;
    if (const auto index = table.Indexes()->GetFirstUniqueIndex()) {
        for (int i = 1; i <= index->ColCount(); ++i)
            if (const auto column = index->ColItem(i)) indexFields << table.ObjectName() + QLatin1Char('.') + column->Name();
    }
    QString names, dataTypes, nullable, lengths, indexed, system;
    modWeb::GetTableColumnLists(table, names, dataTypes, nullable, lengths, indexed, system);
    const std::pair<const char *, QString> assignments[] = {
        {"vySYS_AppName", d->appName},
        {"vySYS_TableName", table.Name()},
        {"vySYS_IndexFields", indexFields.join(QStringLiteral("|,|"))},
        {"vySYS_ColLstColumnName", names},
        {"vySYS_ColLstDataType", dataTypes},
        {"vySYS_ColLstNullable", nullable},
        {"vySYS_ColLstDataLength", lengths},
        {"vySYS_ColLstIndexed", indexed},
        {"vySYS_sColLstSystem", system},
        {"vySYS_sColLstDefaultValue", QString()},
    };
    for (const auto &[variable, value] : assignments) script(QLatin1String(variable) + QLatin1Char('=') + Q + value + Q);
    script(QString());
    const QStringList arguments{QStringLiteral("vySYS_AppName"),          QStringLiteral("vySYS_TableName"),
                                requestField("vySYS_RequestAction"),      requestField("vySYS_Confirmed"),
                                QStringLiteral("vySYS_IndexFields"),      requestField("vySYS_IndexValues"),
                                QStringLiteral("vySYS_ColLstColumnName"), QStringLiteral("vySYS_ColLstDataType"),
                                QStringLiteral("vySYS_ColLstNullable"),   QStringLiteral("vySYS_ColLstDataLength"),
                                QStringLiteral("vySYS_ColLstIndexed"),    QStringLiteral("vySYS_sColLstSystem"),
                                QStringLiteral("vySYS_sColLstDefaultValue")};
    script(QStringLiteral("If Not ExecuteDataFormAction( ") + arguments.join(QStringLiteral(", ")) + QStringLiteral(") Then"));
    script(QStringLiteral("   Response.End"));
    script(QStringLiteral("End If"));
    WriteLn(QStringLiteral("%>"));

    HTML_WriteTableInputFields(table, add, readOnly, keys, invertParent);
    HTML_WriteFormFinal();
    WriteLn(QStringLiteral("</td></tr>"));
    WriteLn(QStringLiteral("</table>"));
    HTML_WritePageFinal(true);
}

} // namespace kweb
