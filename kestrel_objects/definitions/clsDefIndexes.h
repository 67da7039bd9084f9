#pragma once

// The indexes a table class declares, and the table's field lists for
// presentation and selection. An index is an ordered list of entries, each
// a column of the table, a single reference (standing for its link column)
// or the table's link to its parent row ("vyParent").
//
//     inx.Add(QStringLiteral("Cliente"), false)->AddCol(QStringLiteral("Data"));

#include "util/KeyedCollection.h"
#include "util/KestrelTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class clsDefColumn;
class clsDefIndexes;
class clsDefReference;
class clsTable;

class clsDefIndex final : public std::enable_shared_from_this<clsDefIndex> {
public:
    /// The parent marker entry.
    static QString ParentMarker() { return QStringLiteral("vyParent"); }

    /// Adds an entry (a column, a single reference or the parent marker) and
    /// returns the index. An entry the table lacks, a custom column, a
    /// multiple reference, a reference whose table has no unique index (in a
    /// unique index), a parent marker without parent, or an entry already
    /// there raises krxrInvalidArgument; nothing is added then.
    std::shared_ptr<clsDefIndex> AddCol(const QString &entry);
    std::shared_ptr<clsDefIndex> AddRef(const QString &reference);
    std::shared_ptr<clsDefIndex> AddParent();
    int16_t ColCount() const;
    /// The name is an entry, or (a system name other than OID) the link
    /// column of a reference entry; without regard to case.
    bool ExistCol(const QString &name) const;
    /// The column behind an entry (by position from 1 or by entry): a
    /// reference's link column (null for a multiple one), else the table's column.
    std::shared_ptr<clsDefColumn> ColItem(int position) const;
    std::shared_ptr<clsDefColumn> ColItem(const QString &entry) const;
    /// The reference behind an entry; the parent marker gives the parent
    /// link. An entry that is no reference raises krxrInvalidArgument.
    std::shared_ptr<clsDefReference> RefItem(int position) const;
    std::shared_ptr<clsDefReference> RefItem(const QString &entry) const;
    /// The entry is a reference or the parent marker; an item that is no
    /// entry raises krxrInvalidArgument.
    bool IsReference(int position) const;
    bool IsReference(const QString &entry) const;
    bool IsParentReference(int position) const;
    bool IsParentReference(const QString &entry) const;
    /// The physical index name: for an index named after its only entry, the
    /// compressed table name in front, so that names stay distinct between tables.
    QString Name() const;
    QString OriginalName() const;
    bool Unique() const;
    bool Primary() const;
    bool SystemIndex() const;
    /// The entries' columns, comma-separated (their complete object names when asked).
    QString GetFields(bool completeName = false) const;
    /// The field list with references and the parent link expanded through
    /// the unique indexes of the tables they lead to.
    QString GetFieldsExtendRelate(const QString &prefix = {}) const;
    QString GetFieldsExtendRelateEx(const QString &prefix, Kestrel_DatabaseType dbType) const;
    QString GetFieldsExtendRelateEx1(bool disableAsRename, const QString &prefix, Kestrel_DatabaseType dbType,
                                     bool forADOLocal) const;
    std::shared_ptr<clsDefIndexes> Indexes() const;
    bool HaveReference() const;
    bool DisableDBValidation() const;
    bool DisableOIDFieldLink() const;

private:
    // What the library's other folders may call is in clsDefIndexLibrary (definitions_p.h),
    // what only this folder's files call in clsDefIndexInternal (clsDefIndexesInternal_p.h).
    friend class clsDefIndexInternal;
    friend class clsDefIndexLibrary;
    void Define(const std::shared_ptr<clsDefIndexes> &indexes, const QString &name, bool unique);
    void SetPrimary(bool on);
    /// Storing True also sets DisableOIDFieldLink.
    void SetSystemIndex(bool on);
    void SetDisableDBValidation(bool on);
    void SetDisableOIDFieldLink(bool on);
    /// The physical columns of the entries in order.
    QStringList PhysicalColumns() const;
    /// The entries as declared: columns, reference names and the parent marker.
    QStringList Entries() const { return m_entries; }

    std::shared_ptr<clsTable> table() const;
    /// The table for members that cannot answer without it; raises
    /// krxrInvalidOperation once the table has been released.
    std::shared_ptr<clsTable> liveTable() const;
    QString entryAt(int position) const;
    /// The entry as stored for an item; raises krxrInvalidArgument naming
    /// the item as a field or as a reference when it is no entry.
    QString entryOf(const QString &item, bool asReference) const;
    bool isReferenceEntry(const QString &entry) const;
    QString composeFieldsExtendRelate(bool disableAsRename, const QString &prefix, const QString &pathPrefix,
                                      Kestrel_DatabaseType dbType, bool forADOLocal) const;
    [[noreturn]] void raise(const QString &detail) const;

    std::weak_ptr<clsDefIndexes> m_indexes;
    QString m_originalName;
    QStringList m_entries;
    bool m_unique = false;
    bool m_primary = false;
    bool m_systemIndex = false;
    bool m_haveReference = false;
    bool m_disableDBValidation = false;
    bool m_disableOIDFieldLink = true;
};

class clsDefIndexes final : public std::enable_shared_from_this<clsDefIndexes> {
public:
    std::shared_ptr<clsTable> Table() const { return m_table.lock(); }
    /// Declares an index on the entries listed, separated by "," and taken as
    /// they stand; without a name it is named after the table and the entries
    /// (written back into `indexName`). A name already used raises the
    /// duplicate-key error; a refused entry krxrInvalidArgument; the index is
    /// not registered then.
    std::shared_ptr<clsDefIndex> Add(const QString &columnNames, bool unique, QString &indexName);
    std::shared_ptr<clsDefIndex> Add(const QString &columnNames, bool unique = true, const QString &indexName = {});
    int16_t Count() const;
    /// The index at a position from 1, or of a Name or OriginalName (any case).
    std::shared_ptr<clsDefIndex> Item(int position) const;
    std::shared_ptr<clsDefIndex> Item(const QString &name) const;
    bool Exist(const QString &name) const;
    /// The key index; null when there is none.
    std::shared_ptr<clsDefIndex> GetOIDIndex() const;
    QString GetOIDIndexName() const;
    /// The first unique index that is not a system index, else the key index.
    std::shared_ptr<clsDefIndex> GetFirstUniqueIndex() const;

    /// Comma lists of columns or references, each checked against the table
    /// (a trailing comma is allowed in the presentation order only); a
    /// refused element raises krxrInvalidArgument and keeps the old list.
    QString SelectionSequence() const { return m_selectionSequence; }
    void setSelectionSequence(const QString &value);
    QString PresentationSequence() const { return m_presentationSequence; }
    void setPresentationSequence(const QString &value);
    QString PresentationGroupHeadSequence() const { return m_presentationGroupHeadSequence; }
    void setPresentationGroupHeadSequence(const QString &value);
    /// Numeric columns that get totals; checked like the lists above.
    QString SummaryFieldNames() const { return m_summaryFieldNames; }
    void setSummaryFieldNames(const QString &value);
    QString DefaultDateField() const { return m_defaultDateField; }
    void setDefaultDateField(const QString &value);
    QString DefaultSearchFieldName() const { return m_defaultSearchFieldName; }
    void setDefaultSearchFieldName(const QString &value);
    int16_t UniqueIndexCount() const { return m_uniqueIndexCount; }
    int16_t UniqueIndexFieldsCount() const { return m_uniqueIndexFieldsCount; }
    bool DisableDBIndexesIntegrity() const { return m_disableIntegrity; }
    void setDisableDBIndexesIntegrity(bool value);

private:
    // What the library's other folders may call is in clsDefIndexesLibrary (definitions_p.h),
    // what only this folder's files call in clsDefIndexesInternal (clsDefIndexesInternal_p.h).
    friend class clsDefIndexesInternal;
    friend class clsDefIndexesLibrary;
    void SetTable(const std::shared_ptr<clsTable> &table);
    const kestrel::KeyedCollection<clsDefIndex> &GetCollection() const { return m_items; }
    void SetOIDIndexName(const QString &name);
    void AddUniqueIndexFieldsCount(int step) { m_uniqueIndexFieldsCount = int16_t(m_uniqueIndexFieldsCount + step); }

    /// The list trimmed and checked element by element.
    QString checkedList(const QString &value, const char *property, bool allowTrailingComma, bool numericOnly) const;

    std::weak_ptr<clsTable> m_table;
    kestrel::KeyedCollection<clsDefIndex> m_items;
    mutable QString m_oidIndexName;
    QString m_selectionSequence;
    QString m_presentationSequence;
    QString m_presentationGroupHeadSequence;
    QString m_defaultSearchFieldName;
    int16_t m_uniqueIndexCount = 0;
    int16_t m_uniqueIndexFieldsCount = 0;
    QString m_summaryFieldNames;
    bool m_disableIntegrity = false;
    QString m_defaultDateField;
};
