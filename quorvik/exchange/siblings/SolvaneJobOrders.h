#pragma once

// The documents made from Solvane's closed customer job orders: for every
// Solvane customer whose job orders closed in a period, one delivery note
// (or, in invoices mode, one sale with its payment) dated on the issue
// date, with a row for each equipment and machine line tied to the article
// that matches the line's part or machine. Names that match nothing, and
// prices that differ, are settled by the user through the correspondence
// windows, which may write the chosen name and price back into Solvane. No
// transaction: the documents finished before a stop or an error stay.
//
//     class Windows : public quorvik::siblings::JobOrderDialogs { ... };
//     quorvik::BatchHostWindow host(mainWindow);
//     if (quorvik::siblings::GenerateJobOrderDocuments(host, windows)) refresh();

#include "com/Variant.h"

#include <QString>

#include <memory>

class itfNotifyEvent;

namespace quorvik {
class BatchHost;
}

namespace quorvik::siblings {

/// What the parameter window returns.
struct JobOrderParameters {
    QString workDir;
    com::Variant issueDate, closedFrom, closedTo;
    /// A `TipiTrasporto` row (delivery notes) or a `TipiDocumento` row (invoices).
    com::Variant typeOID;
    com::Variant reasonOID;
    com::Variant equipmentSectorOID, machineSectorOID;
    /// Empty for every customer.
    QString customer;
    bool ignoreExisting = false;
    bool invoices = false;
};

/// The windows the run asks through; every argument in and out, set only
/// when the answer is true.
class JobOrderDialogs {
public:
    virtual ~JobOrderDialogs();
    virtual bool parameters(JobOrderParameters &parameters) = 0;
    /// The customer of the program that Solvane's customer stands for; with
    /// `change` Solvane's customer takes its name.
    virtual bool customerMatch(QString &solvaneName, com::Variant &customerOID, bool &change) = 0;
    /// The article (chosen, or made with the code and sector) of a part or
    /// machine; with `change` Solvane's item takes its description and price.
    virtual bool articleMatch(QString &description, com::Currency &price, com::Variant &articleOID, QString &code,
                              com::Variant &sectorOID, bool &change) = 0;
    /// Who hears the notices of Solvane's archive while it loads.
    virtual std::shared_ptr<itfNotifyEvent> notifications() = 0;
};

/// Asks the parameters and generates; true when the generation ran to its
/// end (also with no document made), false when cancelled, refused or
/// failed (the error box told why). The generation flags are down on return.
bool GenerateJobOrderDocuments(BatchHost &host, JobOrderDialogs &dialogs);

} // namespace quorvik::siblings
