#pragma once

// Private to the files of definitions/: the members of clsDefIndex and clsDefIndexes that only
// they call. What the library's other folders call is in definitions/definitions_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "definitions/clsDefIndexes.h"
#include "definitions/definitions_p.h"

class clsDefIndexInternal final : public clsDefIndexLibrary {
public:
    clsDefIndexInternal() = delete;

    static void Define(clsDefIndex &index, const std::shared_ptr<clsDefIndexes> &indexes, const QString &name,
                       bool unique)
    {
        return index.Define(indexes, name, unique);
    }
    static void SetDisableDBValidation(clsDefIndex &index, bool on) { return index.SetDisableDBValidation(on); }
    static void SetDisableOIDFieldLink(clsDefIndex &index, bool on) { return index.SetDisableOIDFieldLink(on); }
};

class clsDefIndexesInternal final : public clsDefIndexesLibrary {
public:
    clsDefIndexesInternal() = delete;

    static const kestrel::KeyedCollection<clsDefIndex> &GetCollection(const clsDefIndexes &indexes)
    {
        return indexes.GetCollection();
    }
    static void AddUniqueIndexFieldsCount(clsDefIndexes &indexes, int step)
    {
        return indexes.AddUniqueIndexFieldsCount(step);
    }
};
