#pragma once

// Private to the transfer folder: the state one row copy keeps while it
// runs, and its steps, spread over RowCopy*.cpp by concern: the entry and
// the sequence, the destination row and the parent chain, the column values
// and the save, the references.

#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "util/lib/nameList.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <vector>

class clsDefColumn;
class clsDefIndex;
class clsDefReference;
class clsTable;
class clsConnection;
class itfDataConflict;

namespace ado {
class Command;
}

namespace transfer::copy {

using DSPtr = std::shared_ptr<clsDataSource>;

/// Kept by a selection copy for its rows. Once one row's criteria showed
/// exactly the lookup's "column = value" form, the rows after it are looked
/// up without composing theirs: on the same source, destination and index
/// the criteria differ only by the values, and each row's values are still
/// checked to give the literals that form compares.
///
/// A destination table empty when the selection copy (or an earlier one of
/// the same table in the open copy map) began holds only what the copies
/// wrote since: with events off, a row of the selection matches none of
/// them by a unique index (the source's rows are unique by it, and a row
/// copied earlier because another pointed at it is found in the copy map
/// first), so the rows are not looked up.
struct LookupShape {
    const clsDataSource *source = nullptr;
    const clsDataSource *destination = nullptr;
    QString index;
    bool proven = false;
    bool destinationEmpty = false;
    /// The lookup's statement for the rows, made at the first of them.
    std::shared_ptr<ado::Command> command;
};

/// The links of the multiple references of a selection's rows, read from
/// the source a range of container keys at a time while a selection copy
/// into another connection runs (RowCopy_links.cpp): the rows of the
/// selection come in key order as a rule, so one statement answers for many
/// rows instead of one statement per row and reference. Only the latest
/// range of each reference is kept, so a long copy holds no more of them.
class SelectionLinks {
public:
    /// Reads for the rows of `source` while it lives (one selection copy);
    /// a copy nested in it has its own or none.
    explicit SelectionLinks(clsDataSource &source, bool otherConnection);
    ~SelectionLinks();
    SelectionLinks(const SelectionLinks &) = delete;
    SelectionLinks &operator=(const SelectionLinks &) = delete;

    /// The keys of the elements the reference's links of the current row of
    /// `ds` name, in the links' order; none when `ds` is not the selection's
    /// source or the reference is not read so (the caller reads them itself).
    static std::optional<QList<com::Variant>> keysOf(clsDataSource &ds, const clsDefReference &reference);

private:
    struct Range;
    clsDataSource &m_source;
    const bool m_active;
    SelectionLinks *m_outer;
    std::vector<std::unique_ptr<Range>> m_ranges;
};

/// What the caller of a row copy asked for.
struct Options {
    bool overwriteElement = true;
    com::Variant overwriteRelated;  ///< normalised: Empty, "" (all), "@OnlyOwnerReferences@" or a list
    QString useIndexName;
    bool basic = false;
    bool disableEvents = false;
    QString excludeFields;
    bool ignoreParent = false;
    bool useCurrentDestinationRow = false;
    bool disableAllParentIdentify = false;
    std::shared_ptr<itfDataConflict> conflicts;
    bool speedBySignature = false;
    QString onlyFields;
    LookupShape *lookupShape = nullptr;
};

/// The overwrite-related value in one of its four forms: Empty (nothing),
/// the empty text (every related row), "@OnlyOwnerReferences@" or a list.
com::Variant normaliseOverwriteRelated(const com::Variant &given);
bool isEmptyValue(const com::Variant &value);
/// Missing, Null, Empty or blank text.
bool blank(const com::Variant &value);
/// Whether a related row found through the reference is overwritten.
bool referenceOverwrite(const com::Variant &overwriteRelated, const clsDefReference &reference);
/// Whether the index's first column is auto-increment (no key to match by).
bool startsWithAutoincrement(const clsDefIndex &index);
/// The destination index that matches copied rows: `given` when named; else,
/// when the table has indexes, the OID index for a basic copy, the custom
/// provider's key index on a custom connection, or the first unique index
/// when the table has at most two (the OID index and one of its own), for a
/// `wholeSelection` exactly one; never an index starting with an
/// auto-increment column. Empty: all unique indexes match together. On a
/// custom connection the destination's writes are keyed by the index settled.
QString settleMatchingIndex(clsDataSource &destination, const QString &given, bool basic, bool wholeSelection);
/// Begins a transaction on the destination's connection unless the source's
/// connection has one open. True when the begin opened a level of its own.
bool beginOwnTransaction(clsConnection &source, clsConnection &destination);
/// Joins the copy map open on the destination's connection, else opens one.
/// True when opened here, for the copy to close it again.
bool openCopyMap(clsConnection &destination, const std::shared_ptr<clsConnection> &source);
/// The table's long presentation name in its database's language.
QString presentation(const clsTable &table);
/// A data source opened through `destination` on another table of its
/// database (simple information, nothing selected yet), with the
/// destination's integrity, event, multi-user and file options, for rows the
/// copy brings along (parents, referenced rows). With `boundThrough` it is
/// first bound, for selection only, to the destination through that reference.
DSPtr dataSourceOn(clsDataSource &destination, const QString &objectName, bool disableOnSelect,
                   const std::shared_ptr<clsDefReference> &boundThrough = nullptr);

/// The destination row as the references find it, from which a copy
/// decides which of them it runs.
struct ReferencesState {
    bool adding = false;          ///< the row is new
    bool changing = false;        ///< the row is being added or edited
    bool write = false;           ///< the row's columns are written
    bool signatureMatch = false;  ///< the row is spared, copied already
};

/// One call of the row copy; recursive copies have their own.
class RowCopy {
public:
    RowCopy(clsDataSource &source, clsDataSource &destination, Options options);

    /// The whole sequence; the destination row's OID (Empty when nothing
    /// was copied). `oid` as the caller gave it (written back when missing).
    com::Variant run(com::Variant &oid);
    /// The destination's matching index, as given or as the copy chose it.
    const QString &matchingIndex() const { return m_options.useIndexName; }

private:
    // entry and sequence (RowCopy.cpp)
    void captureState();
    void start();
    void complete();
    [[noreturn]] void fail(const com::ComError &error);
    void restoreCopying();
    bool multiple() const;
    com::Variant cacheGet(clsTable &table, const com::Variant &sourceOID) const;
    void cacheAdd();
    QString keyText() const;
    com::Variant pairArray() const;
    void setPair(const QString &name, const com::Variant &value);
    bool hasPair(const QString &name) const;
    com::Variant pairValue(const QString &name) const;
    clsDataSource::FieldValues newRowPairs(bool disableParentIdentify) const;
    bool excluded(const QString &name) const;

    // destination row and parent chain (RowCopy_destination.cpp)
    void chooseIndex();
    void presetParent();
    void sameDatabaseContainerRule();
    bool earlyLookup();
    void parentChain();
    void findOrCreate();
    void collectKeyReferences();
    void newDestinationRow();
    QString matchCriteria(bool emptyOnInvalid);
    bool search(const QString &criteria);
    bool chooseAmongAlike();
    enum class Lookup { NotAsked, Absent, Present };
    /// Whether the database holds a row with the values the criteria
    /// compare, when the destination may take the new row as it stands
    /// (RowCopy_lookup.cpp); NotAsked when the search must answer. Without
    /// criteria it asks only when the selection's shape is proven.
    Lookup lookupStored(const QString *criteria);
    void linkParent();
    void finalParentIdentification();
    bool parentOverwrite() const;

    // column values, signatures, files and the save (RowCopy_values.cpp)
    void announce();
    void signatureTest();
    void writeColumns();
    void copyFile(const std::shared_ptr<clsDefColumn> &column);
    void initialValues();
    void requiredDefaults();
    bool fullCopy() const;
    void save();

    // references (RowCopy_references.cpp)
    void referencesMainPass();
    /// The references run before the save, but those `ranAlready` names.
    void firstReferences(const clsDefReferences *ranAlready);
    /// The multiple references a basic copy with events off into a stored
    /// row runs after the save, but those `ranAlready` names.
    void deferredReferences(const clsDefReferences *ranAlready = nullptr);
    void selfReferences();
    /// Whether the copy runs a reference, before the save or after it, on
    /// the row as `m_state` tells.
    bool runsReference(const clsDefReference &reference, bool afterSave) const;
    bool skipReference(const clsDefReference &reference, bool single, bool applyOwnerRule) const;
    void copyReference(const QString &name);
    /// The copy map's `copied` row, made under a narrower object over the
    /// same physical table, given the references this object adds.
    void completeNarrowerCopy(const com::Variant &copied);
    /// On the destination's current row, the references a copy under this
    /// object would have run on the row as `state` tells and the narrower
    /// copy lacked (those `ranAlready` does not name).
    void completeOn(const ReferencesState &state, const clsDefReferences &ranAlready);

    clsDataSource &m_source;
    clsDataSource &m_destination;
    Options m_options;
    // The column lists, read once: every column of every row asks them.
    kestrel::NameList m_exclude, m_only;
    bool m_onlyGiven;

    clsDataSource::FieldValues m_pairs;
    com::Variant m_parentDestinationOID;
    DSPtr m_pendingParent;
    bool m_write = false;
    bool m_addingAtEntry = false;
    bool m_signatureMatch = false;
    /// The row found held the source row's signature (looked at with the
    /// signature test, or for a copy under an object not its table's own).
    bool m_signaturesEqual = false;
    ReferencesState m_state;
    bool m_deferred = false;
    bool m_matchByFields = false;
    bool m_settled = false;
    /// The references were copied (not left out for an unchanged row), and
    /// whether onto a row the copy added.
    bool m_referencesRun = false;
    bool m_referencesOnNewRow = false;
    /// The columns writeColumns left holding a value (a plain column
    /// written, or found holding the same): no required default is looked
    /// for in them. The steps after it write reference and parent links
    /// only, which are system columns.
    QVarLengthArray<const clsDefColumn *, 16> m_valued;
    QStringList m_selfReferences;
    QStringList m_keyReferences;

    bool m_sourceCopying = false;
    QString m_selWhere, m_selWhereFixed;
    /// The destination's events, off while the copy runs when asked.
    std::optional<datasource::EventSwitchesScope> m_eventsOff;
    bool m_beganTransaction = false;
    bool m_openedCache = false;
    /// The copy map's claims stood just before the save wrote the row
    /// (clsConnectionLibrary::MultipleOperationCacheWriting); 0 otherwise.
    uint64_t m_claimsStood = 0;
    com::Variant m_result;
};

} // namespace transfer::copy
