// Each level of the walk writes one declaration object: its head, the
// objects it holds (through a nested call on the same open file), its foot.
// The code written is the form this library's table classes take: the
// declarations that the table holds, in the order it holds them, as calls on
// the collections DefineStructure receives.
//
// Texts become u"" literals of plain ASCII: quotes and backslashes escaped,
// everything outside ASCII as a universal character name. So a value read
// from an archive can never end its literal early and turn into code, and
// the file means the same whatever character set the compiler assumes.

#include "database/modGlobal_schemaSource.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsItemPresentation.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/ObjectRef.h"
#include "util/lib/blankTrim.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>

#include <array>
#include <map>
#include <memory>

namespace modGlobal {

namespace {

constexpr int32_t kBadFileNameOrNumber = 52;

/// A file the walk writes to, with the layout state that the levels share.
struct OpenFile {
    QFile file;
    // An empty line is written when the next line comes, and left out after
    // an opening brace, before a closing one and after another empty line.
    bool blankPending = false;
    bool afterOpening = true;
};

/// The files open on this thread, by the number the levels of a walk pass
/// each other.
thread_local std::map<int16_t, std::unique_ptr<OpenFile>> t_openFiles;

/// Where one level writes: a file it opened itself (closed when the level
/// ends, also on failure), one an outer level passed by number, or nowhere.
class Output {
public:
    explicit Output(const com::Variant &destination)
    {
        if (destination.kind() == com::Variant::Kind::String) {
            auto open = std::make_unique<OpenFile>();
            open->file.setFileName(destination.rawString());
            if (!open->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                modOSWinUtil::RaiseFileError(open->file);
            m_number = freeNumber();
            m_file = open.get();
            m_owner = true;
            t_openFiles.emplace(m_number, std::move(open));
        } else if (destination.kind() == com::Variant::Kind::Integer) {
            const auto found = t_openFiles.find(destination.rawInteger());
            if (found == t_openFiles.end()) com::raiseError(kBadFileNameOrNumber);
            m_number = found->first;
            m_file = found->second.get();
        }
    }
    ~Output()
    {
        if (m_owner) t_openFiles.erase(m_number);
    }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    bool writes() const { return m_file != nullptr; }
    /// The destination that hands this file to a nested level.
    com::Variant nested() const { return com::Variant(m_number); }

    void line(const QString &text)
    {
        const bool closing = text.trimmed().startsWith(QLatin1Char('}'));
        if (m_file->blankPending && !m_file->afterOpening && !closing) write(QString());
        m_file->blankPending = false;
        write(text);
        m_file->afterOpening = text.endsWith(QLatin1Char('{'));
    }
    void blank() { m_file->blankPending = true; }

private:
    static int16_t freeNumber()
    {
        int16_t number = 1;
        while (t_openFiles.count(number)) ++number;
        return number;
    }
    void write(const QString &text)
    {
        const QByteArray bytes = vb::toAnsi(text + QStringLiteral("\r\n"));
        if (m_file->file.write(bytes) != bytes.size()) modOSWinUtil::RaiseFileError(m_file->file);
    }

    OpenFile *m_file = nullptr;
    int16_t m_number = 0;
    bool m_owner = false;
};

QString hex(uint value, int digits) { return QString::number(value, 16).rightJustified(digits, QLatin1Char('0')); }

/// A text as a C++ expression of that QString: {} when empty, else a literal.
QString literal(const QString &text)
{
    if (text.isEmpty()) return QStringLiteral("{}");
    QString out = QStringLiteral("QStringLiteral(\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u == u'\t') {
            out += QStringLiteral("\\t");
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else if (u < 0xA0) {
            // Other control characters: three octal digits end the escape
            // whatever follows.
            out += QLatin1Char('\\') + QString::number(u, 8).rightJustified(3, QLatin1Char('0'));
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += QStringLiteral("\\U") + hex(QChar::surrogateToUcs4(c, text.at(i + 1)), 8);
            ++i;
        } else if (c.isSurrogate()) {
            // A lone half of a pair has no character name; its code unit
            // goes in as a hex escape, and the literal is split after it so
            // that a hex digit that follows is not taken into the escape.
            out += QStringLiteral("\\x") + hex(u, 4) + QStringLiteral("\" \"");
        } else {
            out += QStringLiteral("\\u") + hex(u, 4);
        }
    }
    return out + QStringLiteral("\")");
}

/// A name as a C++ identifier: characters outside ASCII as character names.
QString identifier(const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.unicode() < 0x80) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out += QStringLiteral("\\U") + hex(QChar::surrogateToUcs4(c, name.at(i + 1)), 8);
            ++i;
        } else {
            out += QStringLiteral("\\u") + hex(c.unicode(), 4);
        }
    }
    return out;
}

QString boolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

/// The version as a C++ number; an undeclared version (0) is written as 1.0.
QString version(double value) { return value == 0 ? QStringLiteral("1.0") : QString::number(value, 'g', 15); }

/// Runs one level of the walk. A failure gets the object's class name in
/// front of its description, closes a file this level opened and is raised
/// again.
template <class T, class Write>
com::Variant generate(const T &object, const com::Variant &destination, Write &&writeObject)
{
    try {
        Output out(destination);
        if (out.writes()) writeObject(out);
    } catch (const com::ComError &e) {
        throw ErrorWithDescription(e, QLatin1Char('[') + kestrel::classNameOf(object) + QStringLiteral("], ")
                                          + e.description());
    }
    return {};
}

const char *const kTableIncludes[] = {
    "definitions/clsDefColumn.h",     "definitions/clsDefColumns.h",       "definitions/clsDefIndexes.h",
    "definitions/clsDefReferences.h", "definitions/clsDefTableIdentity.h", "definitions/itfDefTable.h",
};

void writeColumn(const clsDefColumn &column, Output &out)
{
    const QString definition = column.CustomDefinition();
    const int32_t type = definition.isEmpty() ? int32_t(column.dataType()) : int32_t(krxdUserDefined);
    const QString add = QStringLiteral("p_objCol.Add(") + literal(column.Name()) + QStringLiteral(", Kestrel_DataType::")
        + GetDataTypeMemberName(type) + QStringLiteral(", ") + QString::number(column.DataSize()) + QStringLiteral(", ")
        + literal(definition) + QStringLiteral(")");

    struct Language {
        Kestrel_LocaleLanguage value;
        const char *name;
    };
    const Language languages[] = {{ollItalian, "ollItalian"}, {ollEnglish, "ollEnglish"}};
    std::array<std::shared_ptr<clsItemPresentation>, std::size(languages)> presentations;
    bool presented = false;
    for (size_t i = 0; i < std::size(languages); ++i) {
        presentations[i] = column.GetLanguage(languages[i].value);
        presented = presented || presentations[i];
    }
    if (!presented) {
        out.line(QStringLiteral("\t\t") + add + QLatin1Char(';'));
        return;
    }
    out.line(QStringLiteral("\t\t{"));
    out.line(QStringLiteral("\t\t\tconst auto column = ") + add + QLatin1Char(';'));
    for (size_t i = 0; i < std::size(languages); ++i) {
        if (!presentations[i]) continue;
        out.line(QStringLiteral("\t\t\tcolumn->AddLanguage(Kestrel_LocaleLanguage::") + QLatin1String(languages[i].name)
                 + QStringLiteral(", ") + literal(presentations[i]->PresentationName()) + QStringLiteral(", ")
                 + literal(presentations[i]->Info()) + QStringLiteral(");"));
    }
    out.line(QStringLiteral("\t\t}"));
}

void writeReference(const clsDefReference &reference, Output &out)
{
    const QString descriptions = reference.DescriptionMultipleColumnNames().isEmpty()
        ? reference.DescriptionColumnName()
        : reference.DescriptionMultipleColumnNames();
    const QString add = QStringLiteral("\t\tp_objRef.Add(") + literal(reference.Name()) + QStringLiteral(", ")
        + literal(reference.ReferencedObjectName()) + QStringLiteral(", ") + boolean(reference.MultipleElements())
        + QStringLiteral(", ") + boolean(reference.ReferencedOwner()) + QStringLiteral(", ")
        + literal(reference.CodeColumnName()) + QStringLiteral(", ") + literal(descriptions) + QLatin1Char(')');
    if (reference.CustomContainerOIDName().isEmpty()) {
        out.line(add + QLatin1Char(';'));
        return;
    }
    out.line(add);
    out.line(QStringLiteral("\t\t\t->SetCustomDefinition(") + literal(reference.CustomContainerOIDName())
             + QStringLiteral(", ") + literal(reference.CustomReferencedOIDName()) + QStringLiteral(", ")
             + literal(reference.CustomCrossRefTableName()) + QStringLiteral(", Kestrel_OptionBoolean::")
             + (reference.DisableDBReferentialIntegrity() ? QStringLiteral("vybTrue") : QStringLiteral("vybFalse"))
             + QStringLiteral(");"));
}

/// The application tables: the system tables are the library's own.
template <class Each>
void forApplicationTables(const clsTables &tables, Each &&each)
{
    for (int i = 1; i <= tables.Count(); ++i) {
        const auto table = tables.Item(com::Variant(int16_t(i)));
        if (!table->SystemTable()) each(*table);
    }
}

} // namespace

com::Variant GenerateSchemaSource(const clsDatabase &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        const auto tables = object.Tables();
        out.line(QStringLiteral("#include \"database/clsDefTables.h\""));
        forApplicationTables(*tables, [&out](const clsTable &table) {
            out.line(QStringLiteral("#include \"") + table.ObjectName() + QStringLiteral(".h\""));
        });
        out.blank();
        out.line(QStringLiteral("void DefineDatabase(clsDefTables &p_obj)"));
        out.line(QStringLiteral("{"));
        GenerateSchemaSource(*tables, out.nested());
        out.blank();
        out.line(QStringLiteral("}"));
        forApplicationTables(*tables, [&out](const clsTable &table) {
            out.blank();
            out.line(QStringLiteral("// ----------"));
            out.line(QStringLiteral("// START CASS: ") + table.ObjectName() + QStringLiteral(".h"));
            out.blank();
            GenerateSchemaSource(table, out.nested());
            out.blank();
            out.line(QStringLiteral("// END CLASS"));
            out.line(QStringLiteral("// ---------"));
        });
    });
}

com::Variant GenerateSchemaSource(const clsTables &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        out.blank();
        forApplicationTables(object, [&out](const clsTable &table) {
            out.line(QStringLiteral("\tp_obj.Add(std::make_shared<") + identifier(table.ObjectName())
                     + QStringLiteral(">());"));
        });
        out.blank();
    });
}

com::Variant GenerateSchemaSource(const clsTable &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        const QString className = identifier(object.ObjectName());
        out.line(QStringLiteral("#pragma once"));
        out.blank();
        for (const char *header : kTableIncludes)
            out.line(QStringLiteral("#include \"") + QLatin1String(header) + QLatin1Char('"'));
        out.blank();
        out.line(QStringLiteral("class ") + className
                 + QStringLiteral(" final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<")
                 + className + QStringLiteral("> {"));
        out.line(QStringLiteral("public:"));
        out.line(QStringLiteral("\tvoid DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData) override"));
        out.line(QStringLiteral("\t{"));
        out.line(QStringLiteral("\t\tp_objSetData = shared_from_this();"));
        out.line(QStringLiteral("\t}"));
        out.blank();
        out.line(QStringLiteral("\tvoid DefineIdentity(clsDefTableIdentity &p_objIdentity) override"));
        out.line(QStringLiteral("\t{"));
        out.line(QStringLiteral("\t\tp_objIdentity.setVersion(") + version(object.Version()) + QStringLiteral(");"));
        out.line(QStringLiteral("\t\tp_objIdentity.setTableName(") + literal(object.Name()) + QStringLiteral(");"));
        out.line(QStringLiteral("\t\tp_objIdentity.setObjectName(") + literal(object.ObjectName()) + QStringLiteral(");"));
        out.line(QStringLiteral("\t\tp_objIdentity.setDescription(") + literal(clsTableLibrary::StoredDescription(object)) + QStringLiteral(");"));
        const QString schema = kestrel::trimRightBlanks(object.UserSchema());
        if (!schema.isEmpty())
            out.line(QStringLiteral("\t\tp_objIdentity.setUserSchema(") + literal(schema) + QStringLiteral(");"));
        out.line(QStringLiteral("\t}"));
        out.blank();
        out.line(QStringLiteral("\tvoid DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, "
                                "clsDefReferences &p_objRef) override"));
        out.line(QStringLiteral("\t{"));
        GenerateSchemaSource(*object.Columns(), out.nested());
        GenerateSchemaSource(*object.References(), out.nested());
        GenerateSchemaSource(*object.Indexes(), out.nested());
        out.blank();
        out.line(QStringLiteral("\t}"));
        out.line(QStringLiteral("};"));
    });
}

com::Variant GenerateSchemaSource(const clsDefColumns &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        out.blank();
        for (int i = 1; i <= object.Count(); ++i) {
            const auto column = object.Item(i);
            if (!column->SystemField() || column->SystemFieldCustom()) GenerateSchemaSource(*column, out.nested());
        }
        out.blank();
        if (!object.CustomOIDColumnName().isEmpty())
            out.line(QStringLiteral("\t\tp_objCol.setCustomOIDColumnName(") + literal(object.CustomOIDColumnName())
                     + QStringLiteral(");"));
        if (object.DisableSignatureColumn()) out.line(QStringLiteral("\t\tp_objCol.setDisableSignatureColumn(true);"));
        if (object.DisableDBColumnsIntegrity())
            out.line(QStringLiteral("\t\tp_objCol.setDisableDBColumnsIntegrity(true);"));
        out.blank();
    });
}

com::Variant GenerateSchemaSource(const clsDefColumn &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) { writeColumn(object, out); });
}

com::Variant GenerateSchemaSource(const clsDefReferences &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        out.blank();
        // A system table's references are the library's own declarations.
        const auto table = object.Table();
        for (int i = 1; i <= object.Count() && !(table && table->SystemTable()); ++i) {
            const auto reference = object.Item(i);
            if (!reference->SystemReference()) GenerateSchemaSource(*reference, out.nested());
        }
        out.blank();
    });
}

com::Variant GenerateSchemaSource(const clsDefReference &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) { writeReference(object, out); });
}

com::Variant GenerateSchemaSource(const clsDefIndexes &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        out.blank();
        // The key indexes are the library's: the table adds them itself.
        for (int i = 1; i <= object.Count(); ++i) {
            if (!object.Item(i)->SystemIndex()) GenerateSchemaSource(*object.Item(i), out.nested());
        }
        out.blank();
        if (object.DisableDBIndexesIntegrity()) out.line(QStringLiteral("\t\tp_objInx.setDisableDBIndexesIntegrity(true);"));
        out.blank();
    });
}

com::Variant GenerateSchemaSource(const clsDefIndex &object, const com::Variant &destination)
{
    return generate(object, destination, [&object](Output &out) {
        // The entries and the name as declared, so that the class declares
        // the same index again (a reference stands for its link column,
        // which the table adds only after the class's declarations).
        out.line(QStringLiteral("\t\tp_objInx.Add(") + literal(clsDefIndexLibrary::Entries(object).join(QLatin1Char(',')))
                 + QStringLiteral(", ") + boolean(object.Unique()) + QStringLiteral(", ")
                 + literal(object.OriginalName()) + QStringLiteral(");"));
    });
}

QString GetDataTypeMemberName(int32_t value)
{
    static const char *const kNames[] = {
        "krxdText",     "krxdUnicodeText",  "krxdTextFilePath", "krxdImageFilePath", "krxdTextFileEmbedded",
        "krxdImageFileEmbedded", "krxdTextURL", "krxdUCaseText", "krxdLargeText", "krxdPassword",
        "krxdBigInt",   "krxdInteger",      "krxdSmallInt",     "krxdTinyInt",       "krxdBoolean",
        "krxdSingle",   "krxdDouble",       "krxdDate",         "krxdTime",          "krxdDateTime",
        "krxdCurrency", "krxdBlob",         "krxdGUID",         "krxdUserDefined",
    };
    static_assert(std::size(kNames) == kKestrelDataTypeCount);
    if (value < 0 || value >= kKestrelDataTypeCount) return {};
    return QLatin1String(kNames[value]);
}

} // namespace modGlobal
