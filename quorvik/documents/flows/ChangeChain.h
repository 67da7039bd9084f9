#pragma once

// Values the document rules read again and again while one change of a row
// runs: a VAT code's rate, the list price of the row's article, the supplier
// row of a purchase row's article. A rule of
// the row opens a ChangeChain for the length of its call; the values kept
// serve every rule called inside it, and nothing outside it.
//
// One chain is either the creation of a row (the whole NewRow, whose parent
// identification raises many events of its own, each answered on its own),
// or one outermost rule call on a row that is not being created, with the
// changes it sets off. A chain of another row, another creation or another
// outermost call drops what the last one kept. A value is kept under all
// the inputs the rules read it by (article, price list, VAT code, sector,
// costs...), so a changed input is a new entry, never the old value.
//
//     ChangeChain chain(row);            // at the top of a row's rule
//     ...modGlobal::GetPrezzoListino(row, "Vendite")...

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class clsConnection;
class clsDataSource;
class clsTable;

namespace quorvik::modGlobal {

class ChangeChain final {
public:
    explicit ChangeChain(clsDataSource &row);
    ~ChangeChain();
    ChangeChain(const ChangeChain &) = delete;
    ChangeChain &operator=(const ChangeChain &) = delete;

    /// Whether a chain is open on this thread: outside one nothing is kept.
    static bool open();

    /// The rate kept for the VAT code the row's reference points at (on
    /// the row's connection), else `read()`, kept when a chain is open.
    /// A rate read in an earlier chain serves too, while the connection
    /// shows that reading it again could give nothing else (inside the same
    /// transaction of a snapshot engine, nothing written since to the codes'
    /// table).
    static double vatRate(clsDataSource &row, const QString &reference, const std::function<double()> &read);

    /// What `read()` gives from rows of `table` under `key` (the connection
    /// and what is read, in one text): taken from an earlier read, of this
    /// chain or another, while `cn` shows that reading again could give
    /// nothing else (inside the same transaction of a snapshot engine,
    /// nothing written since to that table or its ancestors); else read, and
    /// kept so. Chain or no chain.
    static std::optional<double> lastingRead(const clsConnection &cn, const clsTable &table, const QString &key,
                                             const std::function<std::optional<double>()> &read);
    /// The same for a read that joins two tables: kept while neither changed.
    static std::optional<double> lastingRead(const clsConnection &cn, const clsTable &table, const clsTable &joined,
                                             const QString &key, const std::function<std::optional<double>()> &read);

    /// The value kept under `key` (the inputs it is made of, in one text),
    /// else `compute()`, kept when a chain is open.
    static double value(const QString &key, const std::function<double()> &compute);

    /// A data source kept under `key` for one outermost call on a row that
    /// is not being created (never across a creation's events, nor past the
    /// call); null when none is kept.
    static std::shared_ptr<clsDataSource> dataSource(const QString &key);
    /// Keeps `ds` under `key` when such a call is open; null forgets the key.
    /// Kept for the row the call is on (see nextRow), or for the whole call
    /// with `wholeCall` (what every row of the call reads, its document).
    static void keepDataSource(const QString &key, std::shared_ptr<clsDataSource> ds, bool wholeCall = false);
    /// A call that walks several rows (a pass over a document's rows) moves
    /// on to the next: the data sources kept for the rows before are let go,
    /// as a call of each row on its own would have; the values and what is
    /// kept for the whole call stay. A row's data sources hold its article,
    /// which every write of an article would otherwise ask again, once per
    /// row of the pass. Only the outermost call lets go: a pass run inside
    /// another call's row leaves what that row kept.
    void nextRow() const;

    /// The data source `read()` gave under `key` earlier in such a call,
    /// while `cn` shows that nothing may have written since just before it
    /// was read and no row of it waits to be written; else `read()`, kept
    /// so. A null answer (nothing to read) is kept the same way. Outside
    /// such a call, `read()` every time.
    static std::shared_ptr<clsDataSource> readDataSource(clsConnection &cn, const QString &key,
                                                         const std::function<std::shared_ptr<clsDataSource>()> &read);

private:
    bool m_outermost;
};

} // namespace quorvik::modGlobal
