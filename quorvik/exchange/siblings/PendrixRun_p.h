#pragma once

// One Pendrix acquisition: the steps every kind shares, and what a kind
// (supplies, sales) gives them. Internal to the acquisition.

#include "quorvik/exchange/siblings/PendrixAcquisition.h"

#include "datasource/clsDataSource.h"

#include <memory>

class clsConnection;
class clsDatabase;

namespace quorvik::siblings {

class PendrixRun {
public:
    PendrixRun(AcquisitionHost &host, const PendrixRequest &request);
    virtual ~PendrixRun();
    bool run();

protected:
    /// The Quorvik document a Pendrix document becomes.
    struct Target {
        std::shared_ptr<clsDataSource> rows;
        QString typeColumn, quantityColumn;
        com::Variant typeOID, reasonOID;
        bool document = false;  // the document target, with its payment row
    };
    enum class Found { New, Overwrite, Skip, Interrupt };
    enum class Closed { Counted, Left, Interrupt };

    // ---- the kind's constants
    virtual const char *documentTable() const = 0;
    virtual const char *partyReference() const = 0;
    virtual const char *dateColumn() const = 0;
    virtual const char *partyNameColumn() const = 0;
    virtual const char *loadList() const = 0;
    virtual const char *noteTarget() const = 0;
    virtual const char *documentTarget() const = 0;

    // ---- what the kind decides
    /// The selection after "Completato": the date, single document, party
    /// and kind fragments.
    virtual QString selection();
    /// The kind's restriction, without " AND (" and ")"; empty for none.
    virtual QString kindRestriction() { return {}; }
    virtual QString progressLine() = 0;
    virtual Target chooseTarget() = 0;
    /// Positions the Quorvik parties on the document's party; false when none.
    virtual bool findParty(clsDataSource &parties) = 0;
    virtual clsDataSource::FieldValues partyValues(clsDataSource &pendrixParty, const QString &code,
                                                   const com::Variant &town) = 0;
    virtual QString acquiredCriterion(const com::Variant &party) = 0;
    virtual clsDataSource::FieldValues newDocumentValues(const com::Variant &party) = 0;
    virtual QString headText() = 0;
    virtual clsDataSource::FieldValues headerValues() = 0;
    virtual void buildRows() = 0;
    virtual QString paymentNotice() = 0;
    virtual void checkVatPercentage(clsDataSource &, clsDataSource &) {}
    virtual void lockNewArticle(bool) {}

    // ---- the shared steps a kind calls
    com::Variant partyStep();
    Found acquiredBefore(const com::Variant &party);
    /// The VAT code of a Pendrix row, then its article.
    com::Variant vatStep(clsDataSource &row);
    com::Variant articleStep(clsDataSource &row, const com::Variant &vatCode);
    /// The target's row at the Pendrix row's position, found or started on `article`.
    std::shared_ptr<clsDataSource> placeRow(clsDataSource &row, const com::Variant &article);
    void followArticle(clsDataSource &row);
    void removeStaleRows(clsDataSource &pendrixRows);
    void paymentRow();
    Closed closeDocument();
    QString documentTitle();

    /// The presentation text of a Pendrix reference.
    static QString text(clsDataSource &ds, const QString &reference);
    /// The criterion "column = value" on the data source's table.
    static QString equal(clsDataSource &ds, const QString &column, const com::Variant &value);

    AcquisitionHost &host;
    const PendrixRequest &request;
    std::shared_ptr<clsConnection> pendrixConnection;
    std::shared_ptr<clsDatabase> pendrixDatabase;
    std::shared_ptr<clsDataSource> source, noteDocuments, documents, articles;
    Target target;
    int counted = 0;
};

std::unique_ptr<PendrixRun> makeRun(AcquisitionHost &host, PendrixKind kind, const PendrixRequest &request);

} // namespace quorvik::siblings
