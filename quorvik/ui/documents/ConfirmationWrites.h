#pragma once

// What the document forms' confirmations do alike around their writes: the
// documents a confirmation links are held before it writes anything, so
// that one another workstation has fulfilled meanwhile refuses it there
// (modGlobal::HoldForLink); and the writes that follow (the document
// archived, its customer's or supplier's address, the links of the
// documents it was made from) are one: a failure leaves them unwritten and
// the documents in the form as they are stored, to be changed and
// confirmed again or cancelled.
//
//     const auto held = documentform::HoldSources(*header, {{orders, u"TrasportiAssociati"_s}});
//     documentform::ConfirmationWrites writes(*cn, *header, {orders});
//     writes.archive();                  // Archiviato set and the header written
//     ... links ...
//     writes.commit();

#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"

#include <QString>

#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class clsConnection;
class clsDataSource;

namespace quorvik::documentform {

using SourceDocuments = std::map<QString, std::shared_ptr<clsDataSource>>;

/// Every source (of each list, by the association named beside it) held
/// for its link to `document`; raises as HoldForLink does.
[[nodiscard]] std::vector<modGlobal::HeldForLink>
HoldSources(clsDataSource &document, std::initializer_list<std::pair<const SourceDocuments *, QString>> links);

/// The writes of a confirmation, begun on construction. Where the
/// connection keeps its transactions off they are a transaction of their
/// own, committed by commit(); inside the program's transaction they are
/// part of it. Not committed (a failure unwinds them), the transaction of
/// their own is rolled back, the document is no longer archived unless it
/// was before, and the sources are read again as they stand.
class ConfirmationWrites {
public:
    ConfirmationWrites(clsConnection &cn, clsDataSource &document, std::vector<const SourceDocuments *> sources);
    ~ConfirmationWrites();
    ConfirmationWrites(const ConfirmationWrites &) = delete;
    ConfirmationWrites &operator=(const ConfirmationWrites &) = delete;

    /// Archiviato set and the document written.
    void archive();
    void commit();

private:
    clsConnection &m_cn;
    clsDataSource &m_document;
    std::vector<const SourceDocuments *> m_sources;
    bool m_own = false;
    bool m_archived = false;
    bool m_done = false;
};

/// The document as its confirmation begins (confirmed before or not, in
/// the program's transaction or not), so that a confirmation that fails
/// leaves it in the form as the archive holds it.
class ConfirmationStart {
public:
    ConfirmationStart(const clsConnection &cn, const clsDataSource &document);

    /// After a failure anywhere in the confirmation, up to and with its
    /// commit: a document confirmed for the first time whose confirmation
    /// the archive did not take is unconfirmed again (so shown; a cancel
    /// then removes it with what it brought, its rows, their stock and its
    /// links, and "Conferma" confirms it afresh). False when the archive no
    /// longer holds the document at all (the engine undid the whole
    /// transaction it was written in): the form lets it go.
    [[nodiscard]] bool settle(const clsConnection &cn, clsDataSource &document) const;

private:
    bool m_archived = false;
    bool m_inTransaction = false;
};

/// A document chosen by hand after the confirmation's writes is linked to
/// the confirmed one: `open` stands on it, its reference `reference` gets
/// `document`, and it is written with the fulfilment the link brings, as
/// one write. False when that failed: the failure is told ("Associazione
/// non effettuata", with its text), nothing of it is written, and the
/// confirmation goes on.
bool AssociateByHand(clsConnection &cn, clsDataSource &open, const QString &reference, clsDataSource &document);

} // namespace quorvik::documentform
