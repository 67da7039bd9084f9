#pragma once

// Private to kestrel_objects/connection: the state behind a clsConnection.

#include "connection/clsConnection.h"

#include "ado/AdoEnums.h"
#include "com/Variant.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class clsDataSource;
class clsTable;

namespace kestrel::connection {

/// A keyed collection in insertion order whose keys compare without regard
/// to case, as the platform's collections compare theirs.
template <class T>
class KeyedList {
public:
    T *find(const QString &key)
    {
        for (auto &item : m_items) {
            if (sameKey(item.first, key)) return &item.second;
        }
        return nullptr;
    }
    const T *find(const QString &key) const { return const_cast<KeyedList *>(this)->find(key); }
    /// False when the key is present already.
    bool add(const QString &key, T value)
    {
        if (find(key)) return false;
        m_items.emplace_back(key, std::move(value));
        return true;
    }
    bool remove(const QString &key)
    {
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (sameKey(it->first, key)) {
                m_items.erase(it);
                return true;
            }
        }
        return false;
    }
    void replace(const QString &key, T value)
    {
        remove(key);
        add(key, std::move(value));
    }
    int size() const { return int(m_items.size()); }
    std::vector<std::pair<QString, T>> &items() { return m_items; }
    const std::vector<std::pair<QString, T>> &items() const { return m_items; }

    /// QString compares without regard to case letter by letter, so two
    /// keys of different lengths differ: most keys go at the length.
    static bool sameKey(const QString &a, const QString &b)
    {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    }

private:
    std::vector<std::pair<QString, T>> m_items;
};

/// Keys without regard to case, looked up by hash: for a collection that
/// grows with the rows of an operation and is asked once per row.
template <class T>
class KeyedMap {
public:
    T *find(const QString &key)
    {
        const auto it = m_items.find(key.toCaseFolded());
        return it == m_items.end() ? nullptr : &it.value();
    }
    /// False when the key is present already.
    bool add(const QString &key, T value)
    {
        const QString folded = key.toCaseFolded();
        if (m_items.contains(folded)) return false;
        m_items.insert(folded, std::move(value));
        return true;
    }

private:
    QHash<QString, T> m_items;
};

/// The copy map's claims that a physical table holds only the copies made
/// under one object since it held no row
/// (clsConnectionLibrary::MultipleOperationOnlyCopies), by the table's name
/// folded. Every claim stood when the connection's write generation was
/// `standingAt`: what the connection wrote since is looked at before a
/// claim is trusted again.
class OnlyCopies {
public:
    struct Claim {
        QString object;
        QString table;  ///< the physical name as the table gives it
    };
    QHash<QString, Claim> claims;
    uint64_t standingAt = 0;

    /// The table's physical name folded; kept for the last name asked, as
    /// a selection asks for the same table at every row. A copy (shared,
    /// not made again): the caller may ask for another name meanwhile.
    QString key(const QString &name)
    {
        if (name != m_name || m_folded.isEmpty()) {
            m_name = name;
            m_folded = name.toCaseFolded();
        }
        return m_folded;
    }

private:
    QString m_name, m_folded;
};

/// The copy map of a multiple operation: the destination's key of each
/// source row copied, by its table (and reference) and the source row's key.
/// Entries compare as the texts "table[.reference]*key" do without regard to
/// case; those whose table and key are whole numbers written plainly, as
/// nearly every one is, are kept by their numbers without making the text.
/// Copies whose keys rise in step with their rows' keys (a table copied in
/// key order into one that numbers its rows) are kept as runs, one entry a
/// run, so that a long copy in key order holds a few entries, not one a row.
class CopyMap {
public:
    /// No reference: `reference` empty.
    std::optional<com::Variant> find(const com::Variant &table, std::optional<int16_t> reference,
                                     const com::Variant &key);
    /// False when the entry is present already.
    bool add(const com::Variant &table, std::optional<int16_t> reference, const com::Variant &key,
             com::Variant value);

    /// The object whose copies alone a physical table holds, if any
    /// (clsConnectionLibrary::MultipleOperationOnlyCopies).
    OnlyCopies &onlyCopies() { return m_onlyCopies; }

    /// The object a row's copy was made under, when it is not the object
    /// named as its physical table, whether the copy added the row and
    /// whether the row it found held the source row's signature before the
    /// copy wrote it (null otherwise); `object` empty forgets it.
    struct CopiedUnder {
        QString object;
        bool added = false;
        bool signaturesEqual = false;
    };
    const CopiedUnder *objectOf(const com::Variant &table, const com::Variant &key) const;
    void setObject(const com::Variant &table, const com::Variant &key, const CopiedUnder &under);
    bool anyObject() const { return !m_objects.isEmpty(); }

    /// The destination rows of a table some copy matched by its columns
    /// alone, or added so (clsConnectionLibrary::MultipleOperationCacheTaken).
    bool taken(const com::Variant &table, const com::Variant &value) const;
    void take(const com::Variant &table, const com::Variant &value);

private:
    struct Numbers {
        int64_t table;
        int32_t reference;  // below every progressive number: none
        int64_t key;
        bool operator==(const Numbers &) const = default;
    };
    struct NumbersHash {
        size_t operator()(const Numbers &n) const noexcept;
    };
    static std::optional<Numbers> numbers(const com::Variant &table, std::optional<int16_t> reference,
                                          const com::Variant &key);
    static QString text(const com::Variant &table, std::optional<int16_t> reference, const com::Variant &key);

    /// Copies numbered in step: the row keys from a run's start on, to
    /// `length` rows, were copied as `value` on, of one whole-number kind.
    struct Run {
        int64_t value;
        int64_t length;
        com::Variant::Kind kind;
    };
    using Runs = std::map<int64_t, Run>;
    Runs *runsOf(const Numbers &n, bool make);
    std::optional<com::Variant> fromRuns(const Numbers &n);
    bool addInStep(const Numbers &n, const com::Variant &value);

    std::unordered_map<Numbers, com::Variant, NumbersHash> m_numbered;
    /// By table and reference.
    std::map<std::pair<int64_t, int32_t>, Runs> m_runs;
    KeyedMap<com::Variant> m_texts;
    OnlyCopies m_onlyCopies;
    /// By the entry's text; only the few copies made under another object.
    QHash<QString, CopiedUnder> m_objects;
    /// The rows taken, by table: spans of whole-number keys (first key,
    /// length), which a copy in key order grows one by one; other keys by
    /// their texts.
    std::map<int64_t, std::map<int64_t, int64_t>> m_takenSpans;
    QSet<QString> m_takenTexts;
};

/// A data source the connection holds (cached, its login row, its lock
/// rows). While held, the data source does not own the connection back, so
/// the two go once the program lets go of both.
class HeldDataSource {
public:
    using Ptr = std::shared_ptr<clsDataSource>;
    HeldDataSource() = default;
    HeldDataSource(std::nullptr_t) {}
    HeldDataSource(Ptr ds) : m_ds(std::move(ds)) { tell(true); }
    HeldDataSource(const HeldDataSource &other) : HeldDataSource(other.m_ds) {}
    HeldDataSource(HeldDataSource &&other) noexcept : m_ds(std::move(other.m_ds)) {}
    HeldDataSource &operator=(HeldDataSource other) noexcept
    {
        std::swap(m_ds, other.m_ds);
        return *this;
    }
    ~HeldDataSource() { tell(false); }
    void reset() { *this = nullptr; }
    const Ptr &ptr() const { return m_ds; }
    operator const Ptr &() const { return m_ds; }
    clsDataSource *get() const { return m_ds.get(); }
    clsDataSource *operator->() const { return m_ds.get(); }
    clsDataSource &operator*() const { return *m_ds; }
    explicit operator bool() const { return bool(m_ds); }
    friend bool operator==(const HeldDataSource &held, const Ptr &ds) { return held.m_ds == ds; }

private:
    void tell(bool held) const;
    Ptr m_ds;
};

/// An entry of the data-source cache: a data source, or the slot that the
/// last add of a name filled. The cache does not own its data sources: each
/// owns its connection, so that it can always be used, and a cache owning
/// them back would keep both alive once the program let them go. A data
/// source is cached while it lives.
struct CacheEntry {
    std::weak_ptr<clsDataSource> dataSource;
    int16_t counter = 0;
    bool counterEntry = false;
    /// A data-source entry whose data source is gone.
    bool gone() const { return !counterEntry && dataSource.expired(); }
};

/// The library's own row writes of a table in the open provider
/// transaction, by table (the object and its name: a few tables a
/// transaction), since the first of them (`since`) up to the table's write
/// mark as the last left it (`mark`): while nothing else has changed the
/// table since, every key added is stored and no row but those written has
/// changed since `since`.
struct WrittenKeys {
    const clsTable *table = nullptr;
    QString name;
    uint64_t since = 0;
    uint64_t mark = 0;
    /// A row written: the generation of its last write (an addition or an
    /// edit that kept its key), and whether one of its writes added it.
    struct Row {
        uint64_t generation = 0;
        bool added = false;
    };
    /// The rows written, by key: one look-up a write.
    class Rows {
    public:
        /// The row of `key`, a new one when none was written.
        Row &operator[](qint64 key);
        /// The row of `key`; null when none was written.
        const Row *find(qint64 key) const;
        qsizetype size() const { return qsizetype(m_rising.size()) + m_other.size(); }
        void clear();

    private:
        // The keys a table gives rows it adds rise: those past every key
        // noted before go at the end of a list in their order, with no hash
        // made and no table grown and spread for them; the others (rows
        // edited, keys given by the program) go to the hash.
        std::vector<std::pair<qint64, Row>> m_rising;
        QHash<qint64, Row> m_other;
    };
    Rows written;
};

} // namespace kestrel::connection

class clsConnection::Impl {
public:
    // Data-layer connections: the system one is the main object itself unless
    // it was opened separately.
    ado::ConnectionPtr adoMain;
    ado::ConnectionPtr adoSys;
    std::shared_ptr<clsConnectionEvents> events;

    // Options.
    int32_t cursorType = ado::adOpenStatic;
    int32_t lockType = ado::adLockOptimistic;
    int32_t cursorLocation = ado::adUseClient;
    bool enableShape = false;
    QString connectionString;
    int32_t commandTimeout = 60;
    QString dbUserID;
    QString password;   // of DBUserID; without a login, the database password
    Kestrel_AccessType accessType = kratSingleUser;
    Kestrel_LockMode multiUserDataLock = oloLockNone;
    Kestrel_MultiuserDataLockMethod multiUserDataLockMethod = mlmInfrastructure;
    bool multiUserDataAutoResync = true;
    bool multiUserPessimisticAccess = false;
    float multiUserPessimisticTime = 0;
    int16_t lockTimeout = 3;
    QString userName;
    bool temporaryUser = false;
    Kestrel_ConnectionState state = krcsClosed;
    QString userSchema;
    bool useDirectSqlForDDL = false;
    bool autoIncFieldSupported = false;
    bool useTransaction = true;
    Kestrel_DatabaseType providerType = krxtUnknown;
    int16_t tableCacheSize = 0;
    int32_t cacheReleaseTime = 0;
    std::shared_ptr<itfCustomConnection> customConnection;
    bool reduceRelationsIndexing = false;

    // Queries.
    bool queryModeAsync = false;
    float queryNotificationTime = 0.2f;
    bool progressStop = false;
    bool queryingForSelect = false;
    bool queryingForUpdate = false;
    bool queryingForDelete = false;
    QString queryingTableName;
    QString queryingCommand;
    ado::RecordsetPtr queryingRecordset;
    std::shared_ptr<itfProgress> defaultProgress;
    bool missingStructTableInfo = false;
    int32_t maxRecordsForCachedRecordset = 0;
    bool useSimpleInfoDataSource = false;

    // Transactions.
    int16_t transCount = 0;
    com::Date transStartedDate;
    int32_t transUpdates = 0;
    double transID = 0;
    /// A named lock that keeps other workstations from taking the same
    /// progressive numbers: by its schema (empty: the connection's) and
    /// table.column, held until the transaction ends or, where only rows in
    /// edit took it, until the last of them is written or cancelled.
    struct NumberLock {
        QString schema;
        QString name;
        int rows = 0;
        bool toTransactionEnd = false;
    };
    QList<NumberLock> numberLocks;
    /// A row write is all or nothing in a provider transaction of its own,
    /// begun where none was open: no transaction of the program's (none
    /// counted), so its locks and signatures behave as outside one. A
    /// transaction the program begins inside it is a savepoint of it.
    bool ownWrite = false;
    bool transactionIsSavepoint = false;
    /// Keys of the rows the library itself added in the open provider
    /// transaction (clsConnectionLibrary::RowWrittenHere).
    std::vector<kestrel::connection::WrittenKeys> writtenKeys;

    // Logged user and locks.
    kestrel::connection::HeldDataSource loginRow;
    kestrel::connection::HeldDataSource ownLocks;        // vy_LockedRows
    kestrel::connection::HeldDataSource ownCustomLocks;  // vy_LockedCustomRows
    kestrel::connection::HeldDataSource lockLookup;
    com::DispatchPtr daoEngine;
    /// Lock key (table OID "*" row OID) -> when the lock was taken.
    std::optional<kestrel::connection::KeyedList<com::Variant>> heldLocks;

    // Data changes and table OIDs.
    std::optional<kestrel::connection::KeyedList<double>> dataChanges;
    kestrel::connection::HeldDataSource dataChangesSource;
    kestrel::connection::KeyedList<com::Variant> tableOIDs;

    /// Alive while the connection stands: the data sources it lets go as it
    /// ends can still reach it until then.
    std::shared_ptr<const void> lifeToken = std::make_shared<char>();

    // Caches.
    std::optional<kestrel::connection::KeyedList<kestrel::connection::CacheEntry>> dataSourceCache;
    std::optional<kestrel::connection::CopyMap> multipleOperationCache;
    // The other side of a copy between connections; not owned, so two
    // partners never keep each other alive.
    std::weak_ptr<clsConnection> multipleOperationPartner;

    // Named values, paths and messages.
    std::optional<kestrel::connection::KeyedList<com::Variant>> namedValues;
    QString forcedBaseFolder;
    QString servicesWorkPath;
    bool ignoreEmbeddedFilesCopy = false;
};

namespace kestrel::connection {

/// The message of a busy connection: an earlier operation still runs while
/// an event handler starts another one.
QString busyText();

/// Opens a data-layer connection with the connection's login (none when
/// `userID` is empty).
void openWithLogin(const ado::ConnectionPtr &cn, const QString &connectionString, const QString &userID,
                   const QString &password);

} // namespace kestrel::connection
