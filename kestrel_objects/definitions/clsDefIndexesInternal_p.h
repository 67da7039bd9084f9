#pragma once

// Library-private: the members of clsDefIndex and clsDefIndexes that only
// KestrelObjects calls (the pattern is described in
// connection/clsConnectionInternal_p.h).

#include "definitions/clsDefIndexes.h"

class clsDefIndexInternal final {
public:
    clsDefIndexInternal() = delete;

    static void Define(clsDefIndex &index, const std::shared_ptr<clsDefIndexes> &indexes, const QString &name,
                       bool unique)
    {
        return index.Define(indexes, name, unique);
    }
    static void SetPrimary(clsDefIndex &index, bool on) { return index.SetPrimary(on); }
    /// Storing True also sets DisableOIDFieldLink.
    static void SetSystemIndex(clsDefIndex &index, bool on) { return index.SetSystemIndex(on); }
    static void SetDisableDBValidation(clsDefIndex &index, bool on) { return index.SetDisableDBValidation(on); }
    static void SetDisableOIDFieldLink(clsDefIndex &index, bool on) { return index.SetDisableOIDFieldLink(on); }
    /// The physical columns of the entries in order.
    static QStringList PhysicalColumns(const clsDefIndex &index) { return index.PhysicalColumns(); }
    /// The entries as declared: columns, reference names and the parent marker.
    static QStringList Entries(const clsDefIndex &index) { return index.Entries(); }
};

class clsDefIndexesInternal final {
public:
    clsDefIndexesInternal() = delete;

    static void SetTable(clsDefIndexes &indexes, const std::shared_ptr<clsTable> &table)
    {
        return indexes.SetTable(table);
    }
    static const kestrel::KeyedCollection<clsDefIndex> &GetCollection(const clsDefIndexes &indexes)
    {
        return indexes.GetCollection();
    }
    static void SetOIDIndexName(clsDefIndexes &indexes, const QString &name) { return indexes.SetOIDIndexName(name); }
    static void AddUniqueIndexFieldsCount(clsDefIndexes &indexes, int step)
    {
        return indexes.AddUniqueIndexFieldsCount(step);
    }
};
