#pragma once

// The declarations by which a table class describes its table to the
// library, and the data events the table class receives. Every table class,
// the library's own system tables included, implements itfDefTable; the ones
// that want row and structure events hand back an itfSetData.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class clsDataSource;
class clsDefColumns;
class clsDefIndexes;
class clsDefReferences;
class clsDefTableIdentity;
class clsTable;
class itfSetData;

/// The access level a user needs for an operation; higher is more privileged.
enum Kestrel_UserAccessLevel : int32_t {
    krulUserNone = 255,
    krulUserInhibit = 255,
    krulUserSystem = 15,
    krulUserAdmin = 1,
    krulUserDefault = 0,
    krulUserDownLevel1 = -1,
    krulUserDownLevel2 = -2,
    krulUserDownLevel3 = -3,
    krulUserDownLevel4 = -4,
    krulUserDownLevel5 = -5,
    krulUserDownLevel6 = -6,
    krulUserDownLevel7 = -7,
    krulUserDownLevel8 = -8,
    krulUserDownLevel9 = -9,
    krulUserGuest = -10,
    krulUserMissingParam = -100,
};

/// How a child table stands to its parent: rows of its own linked to a
/// parent row, or the parent's own rows extended.
enum Kestrel_InheritanceTypes : int32_t {
    oitLinkToParent = 0,
    oitExtendParent = 1,
};

/// The information level of a table query.
enum Kestrel_QueryOptions : int32_t {
    oqoSimple = 0,
    oqoComplete = -1,
    oqoSimpleWithReference = 1,
    oqoParentWithReference_1st = 2,
    oqoParentWithReference_2st = 3,
    oqoParentWithReference_3rd = 4,
    oqoParentWithReference_4th = 5,
    oqoParentWithReference_5th = 6,
    oqoMissingParam = 255,
};

class itfDefTable {
public:
    virtual ~itfDefTable();
    /// Fills the table's names, version and access levels. Like every
    /// member here, the library's own does nothing.
    virtual void DefineIdentity(clsDefTableIdentity &p_objIdentity);
    /// Declares the columns, indexes and references in their order.
    virtual void DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &p_objRef);
    /// Receives an empty reference and points it at the object that is to
    /// get the table's data events, as a rule the table class itself.
    virtual void DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData);
};

/// Data events of a table; every member has an empty default.
class itfSetData {
public:
    virtual ~itfSetData();
    /// After the structure check of the table: the declared version, the
    /// version the registry held, and whether the check created the table.
    virtual void OnUpdatedTableStruct(clsDataSource &p_objDS, double p_dblCurVersion, double p_dblOldVersion,
                                      bool p_blnCreated);
    /// A new row was started; the handler fills its initial values.
    virtual void OnNewRow(clsDataSource &p_objDS);
    virtual void OnUpdateRow(clsDataSource &p_objDS);
    virtual void OnDeleteRow(clsDataSource &p_objDS);
    /// A column's value changed; the handler may change others.
    virtual void OnUpdateField(clsDataSource &p_objDS, QString &p_strColumnName);
    /// A column's value is about to change.
    virtual void OnBeforeUpdateField(clsDataSource &p_objDS, QString &p_strColumnName);
    /// The columns the two above act on, by the names the events give them
    /// (a column's own name, exactly); nothing, the default, for a class
    /// that may act on any. Neither member is called for a column left out,
    /// whose change may then raise no field event at all when nothing else
    /// hears of it. Asked of `p_objTable` (the table the class was given
    /// to) again only once declarations changed.
    virtual std::optional<QStringList> HeardColumns(const clsTable &p_objTable) const;
    /// A reference of the row points at another element (the referenced data
    /// source stands on it, or is null).
    virtual void OnUpdateReference(clsDataSource &p_objDS, std::shared_ptr<clsDataSource> &p_objReferencedDS,
                                   QString &p_strReferenceName, bool &p_blnDelete, bool &p_blnInMemory);
    virtual void OnBeforeUpdateReference(clsDataSource &p_objDS, std::shared_ptr<clsDataSource> &p_objReferencedDS,
                                         QString &p_strReferenceName, bool &p_blnDelete, bool &p_blnInMemory);
    /// Whether the two above may do anything. A class that leaves both empty
    /// may answer False: the library then need not open the referenced row
    /// only to hand it to them. True unless a class says otherwise.
    virtual bool HandlesReferenceUpdates() const;
    /// The references the two above act on, by the names the events give
    /// them (a reference's own name, exactly); nothing, the default, for a
    /// class that may act on any. Neither member is called for a reference
    /// left out. Asked of `p_objTable` again only once declarations changed.
    virtual std::optional<QStringList> HeardReferences(const clsTable &p_objTable) const;
    /// Whether the two above look at the referenced data source they are
    /// handed. A class whose handlers never do (they may still read the
    /// element's columns through the row, which finds or makes its own) may
    /// answer False: the library then hands them none where nobody else
    /// would see one made. True unless a class says otherwise.
    virtual bool ReadsReferencedSource() const;
    virtual void OnSelectParent(clsDataSource &p_objDS, std::shared_ptr<clsDataSource> &p_objParentDS);
    /// A data source on the table was made with its selection.
    virtual void OnSelect(clsDataSource &p_objDS);
    /// Whether OnSelect may do anything. A class that leaves it empty may
    /// answer False: the library then need not make a data source on the
    /// table that nothing else would see only to hand it there. True unless
    /// a class says otherwise.
    virtual bool HandlesSelect() const;
    /// The data source moved to another row, or a row change was cancelled.
    virtual void OnMove(clsDataSource &p_objDS);
    virtual void OnSelectReference(clsDataSource &p_objDS, std::shared_ptr<clsDataSource> &p_objReferencedDS,
                                   QString &p_strReferenceName);
    virtual void OnNewReference(clsDataSource &p_objDS, std::shared_ptr<clsDataSource> &p_objReferencedDS,
                                QString &p_strReferenceName);
    virtual void OnSetParent(clsDataSource &p_objDS, QString &p_strParentTableName);
};
