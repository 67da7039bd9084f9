#pragma once

// What a table class says about its table before its structure: the names,
// the parent and the kind of inheritance, the structure version, the access
// levels, a few behaviour flags, the values of empty text and numeric
// columns and the presentation names per language. The table definition
// presets it, hands it to DefineIdentity and reads every value back.

#include "definitions/clsItemPresentation.h"
#include "definitions/itfDefTable.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDefTableIdentity {
public:
    /// The physical table name; empty when the class gives none.
    QString TableName() const { return m_tableName; }
    void setTableName(const QString &value) { m_tableName = value; }
    /// The object name; empty when the class gives none.
    QString ObjectName() const { return m_objectName; }
    void setObjectName(const QString &value) { m_objectName = value; }
    QString Namespace() const { return m_namespace; }
    void setNamespace(const QString &value) { m_namespace = value; }
    /// The description of the table; Description is a second name of it.
    QString TableDescription() const { return m_description; }
    void setTableDescription(const QString &value) { m_description = value; }
    QString Description() const { return m_description; }
    void setDescription(const QString &value) { m_description = value; }
    /// The object name of the parent table; ParentObjectName is a second name of it.
    QString ParentTableName() const { return m_parentTableName; }
    void setParentTableName(const QString &value) { m_parentTableName = value; }
    QString ParentObjectName() const { return m_parentTableName; }
    void setParentObjectName(const QString &value) { m_parentTableName = value; }
    Kestrel_InheritanceTypes InheritanceType() const { return m_inheritanceType; }
    void setInheritanceType(Kestrel_InheritanceTypes value) { m_inheritanceType = value; }
    /// The description of the table as a child of its parent.
    QString ChildDescription() const { return m_childDescription; }
    void setChildDescription(const QString &value) { m_childDescription = value; }
    /// The structure version the structure check compares with the stored one.
    double Version() const { return m_version; }
    void setVersion(double value) { m_version = value; }
    /// The levels needed to edit, view, add and delete rows; krulUserMissingParam
    /// (-100) while not given, completed by the table definition.
    Kestrel_UserAccessLevel UALevelForEdit() const { return m_levelForEdit; }
    void setUALevelForEdit(Kestrel_UserAccessLevel value) { m_levelForEdit = value; }
    Kestrel_UserAccessLevel UALevelForView() const { return m_levelForView; }
    void setUALevelForView(Kestrel_UserAccessLevel value) { m_levelForView = value; }
    Kestrel_UserAccessLevel UALevelForAdd() const { return m_levelForAdd; }
    void setUALevelForAdd(Kestrel_UserAccessLevel value) { m_levelForAdd = value; }
    Kestrel_UserAccessLevel UALevelForDelete() const { return m_levelForDelete; }
    void setUALevelForDelete(Kestrel_UserAccessLevel value) { m_levelForDelete = value; }
    /// Rows of a temporary table never block the deletion of the rows they
    /// refer to: they are deleted with them.
    bool TemporaryData() const { return m_temporaryData; }
    void setTemporaryData(bool value) { m_temporaryData = value; }
    /// The table's data sources hear of changes that reach them through
    /// parent and reference links.
    bool MantainIndirectChangesNotification() const { return m_maintainIndirect; }
    void setMantainIndirectChangesNotification(bool value) { m_maintainIndirect = value; }

    /// Adds the table's presentation in a language; its description is the
    /// presentation name when none is given. A language that already has one
    /// (ollDefault and ollItalian share a key) raises the duplicate-key error
    /// and keeps the first.
    std::shared_ptr<clsItemPresentation> AddLanguage(Kestrel_LocaleLanguage language, const QString &presentationName,
                                                     const QString &description = {});

    /// The filler character of text values; more than one character raises
    /// krxrInvalidArgument and keeps the old one.
    QString TextFillerChar() const { return m_textFillerChar; }
    void setTextFillerChar(const QString &value);
    /// The values a data source puts into empty text and numeric columns; a
    /// missing, Null or Empty value is stored as Empty.
    com::Variant InitialTextFieldsValue() const { return m_initialText; }
    void setInitialTextFieldsValue(const com::Variant &value);
    com::Variant InitialNumericFieldsValue() const { return m_initialNumeric; }
    void setInitialNumericFieldsValue(const com::Variant &value);
    /// The database schema that holds the table; empty for the connection's own.
    QString UserSchema() const { return m_userSchema; }
    void setUserSchema(const QString &value) { m_userSchema = value; }

private:
    // What the library's other folders may call is in clsDefTableIdentityLibrary (definitions_p.h),
    // what only this folder's files call in clsDefTableIdentityInternal (clsDefTableIdentityInternal_p.h).
    friend class clsDefTableIdentityInternal;
    friend class clsDefTableIdentityLibrary;

    QString m_tableName;
    QString m_objectName;
    QString m_namespace;
    QString m_description;
    QString m_parentTableName;
    Kestrel_InheritanceTypes m_inheritanceType = oitLinkToParent;
    QString m_childDescription;
    double m_version = 1.0;
    Kestrel_UserAccessLevel m_levelForEdit = krulUserMissingParam;
    Kestrel_UserAccessLevel m_levelForView = krulUserMissingParam;
    Kestrel_UserAccessLevel m_levelForAdd = krulUserMissingParam;
    Kestrel_UserAccessLevel m_levelForDelete = krulUserMissingParam;
    bool m_temporaryData = false;
    bool m_maintainIndirect = true;
    QString m_textFillerChar;
    com::Variant m_initialText;
    com::Variant m_initialNumeric;
    QString m_userSchema;
    std::shared_ptr<clsItemPresentations> m_languages;
};
