#pragma once

// The section cases of the main window's data view: each knows some section
// keys and fills the SectionQuery for them, possibly after its own dialogs
// and queries. A key no case knows is shown as the plain view of its table.
//
//     quorvik::SectionCaseHost host(mainWindow);
//     host.setSelectionDate(selectionDate);          // the view's period day
//     if (!quorvik::FillSectionQuery(node, query, host)) { /* plain table view */ }
//     openingBalance = host.openingBalance();        // 0 unless the subject ledger set it
//
// An error of a case (an unreadable table, a failing query) reaches the
// caller, whose rebuild ends on its error path.

#include "quorvik/ui/shell/SectionQuery.h"

#include "com/Variant.h"

#include <QDate>
#include <QString>

#include <memory>

class QWidget;
class clsConnection;
class clsDataSource;
class clsTable;

namespace quorvik {

/// What the takings dialog answers.
struct TakingsCriteria {
    bool Confirmed = false;
    QString Sel_TipoDoc;   ///< the document type's description, trimmed; empty: every type
    QDate Sel_DaData;
    QDate Sel_AData;
};

/// What the cases need of the window they run in (the parent of their
/// dialogs) and of the session. The dialogs are virtual so that a caller may
/// answer them otherwise; the message and input boxes go through the
/// program's prompts.
class SectionCaseHost {
public:
    explicit SectionCaseHost(QWidget *window);
    virtual ~SectionCaseHost();
    SectionCaseHost(const SectionCaseHost &) = delete;
    SectionCaseHost &operator=(const SectionCaseHost &) = delete;

    QWidget *window() const { return m_window; }

    // ---- the view's state the cases read or set
    /// The view's selected day (the recalculations start from it); today
    /// until the window sets it.
    QDate selectionDate() const { return m_selectionDate; }
    void setSelectionDate(const QDate &day) { m_selectionDate = day; }
    /// The opening balance the subject ledger found; 0 otherwise.
    double openingBalance() const { return m_openingBalance; }
    void setOpeningBalance(double value) { m_openingBalance = value; }

    // ---- the session
    std::shared_ptr<clsConnection> connection() const;
    /// The table of that name in the open database; its lookup errors reach the caller.
    std::shared_ptr<clsTable> table(const QString &name) const;
    /// The setting Use_Ordini.
    bool useOrders() const;
    /// The program's clock.
    QDate today() const;

    // ---- the prompts
    /// An input box at its default place; empty when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText);
    /// A Yes/No question with the question icon and No proposed; True on Yes.
    virtual bool askYesNo(const QString &prompt);

    // ---- the dialogs
    /// The row list of the forms library on `rows` for a choice: modal, at
    /// its default place, no proposal to add a row, the columns given. The
    /// chosen OID (the data source then stands on it), Empty when closed
    /// without a choice.
    virtual com::Variant chooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &descriptionColumn,
                                   const QString &codeColumn, bool readOnly);
    /// The period dialog with its caption (empty: its own), centred; when
    /// confirmed `from` and `to` are replaced. True when both are set afterwards.
    virtual bool askPeriod(const QString &caption, com::Variant &from, com::Variant &to);
    /// The calendar, centred, preset with `preset`: the day chosen, Empty when cancelled.
    virtual com::Variant askDay(const com::Variant &preset);
    /// The takings criteria dialog, modal over the window, centred on it.
    virtual TakingsCriteria askTakingsCriteria();
    /// The first day of the documents that take part in electronic invoicing.
    virtual QDate electronicInvoiceStartDate();

private:
    QWidget *m_window;
    QDate m_selectionDate;
    double m_openingBalance = 0;
};

/// Fills `query` for the node's section; false when no case knows the key
/// (then `query` is left as it was).
bool FillSectionQuery(const SectionNode &node, SectionQuery &query, SectionCaseHost &host);

/// True for the keys of the electronic-invoice views (exact comparison).
bool IsElectronicEnvoiceSection(const QString &section);

} // namespace quorvik
