#pragma once

// The acquisition of Pendrix's completed documents (its supplies or its
// sales) into Quorvik's: the archive opened on a connection of its own and
// only read, the documents of a period (or one of them) selected, and for
// each its party found or made, the document found again or started, its
// rows with their articles, sectors, departments and VAT codes, its payment
// row, and its closing, asking at every doubtful point. The host shows the
// message window and the questions and opens the data forms; the tests
// give a recorder.
//
//     siblings::PendrixRequest request = ...;       // what the dialog returned
//     siblings::AcquireFromPendrix(host, siblings::PendrixKind::Supplies, request);

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace quorvik::siblings {

/// The answers of the host's boxes, as the platform's message box gives them.
enum HostAnswer : int { kOK = 1, kCancel = 2, kYes = 6, kNo = 7 };
/// The buttons and icons of the host's boxes, as the platform's message box takes them.
enum HostButtons : int {
    kOKOnly = 0,
    kOKCancel = 1,
    kYesNoCancel = 3,
    kYesNo = 4,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
};

class AcquisitionHost {
public:
    virtual ~AcquisitionHost();
    /// A message box; the button pressed.
    virtual int ask(const QString &text, int buttons) = 0;
    /// Shows the message window with the text, or changes its text.
    virtual void showMessage(const QString &text) = 0;
    virtual void startProgress(int32_t maximum) = 0;
    /// One step; lets the windows process their events. False once the
    /// user has pressed the stop button.
    virtual bool progress() = 0;
    virtual void closeMessage() = 0;
    /// Opens the current row of `rows` in its data form, on `field`; the
    /// form's answer, Empty when the user left it.
    virtual com::Variant editRow(const std::shared_ptr<clsDataSource> &rows, const QString &field) = 0;
    /// The program's error box for the pending error.
    virtual void showError() = 0;
    /// Shows the main window's data view again.
    virtual void refreshView() = 0;
};

enum class PendrixKind { Supplies, Sales };

/// What the kind's parameter dialog returned.
struct PendrixRequest {
    QString profile;
    com::Variant dateFrom, dateTo;
    /// Supplies: the OIDs of the Pendrix document types that are delivery
    /// notes, invoices and returns. Sales: True for the one target chosen.
    com::Variant noteOrigin, invoiceOrigin, returnOrigin;
    com::Variant noteType, invoiceType, returnType, reason, returnReason;
    /// The party's name filter, and one Pendrix document to take alone.
    QString party;
    com::Variant single;
    bool notifyNews = true, updateParties = false;
    /// The kind's option: the supplies without their rows; only the sales
    /// with a receipt, dated and numbered by it.
    bool option = false;
};

/// True when the run reached the end of the documents; false when it was
/// left, interrupted or ended by an error (shown).
bool AcquireFromPendrix(AcquisitionHost &host, PendrixKind kind, const PendrixRequest &request);

} // namespace quorvik::siblings
