#pragma once

// One Pendrix acquisition: the steps every kind shares, and what a kind
// (supplies, sales) gives them. Internal to the acquisition.

#include "quorvik/exchange/siblings/PendrixAcquisition.h"

#include "datasource/clsDataSource.h"

#include <initializer_list>
#include <memory>
#include <utility>

class clsConnection;
class clsDatabase;

namespace quorvik::siblings {

/// What names a kind's documents, in Pendrix and in Quorvik.
struct PendrixKindNames {
    const char *documentTable, *partyReference, *dateColumn;
    /// The Quorvik party's name, in the new-party question.
    const char *partyNameColumn;
    /// The tables loaded from Pendrix's archive.
    const char *loadList;
    const char *noteTarget, *documentTarget;
};

class PendrixRun {
public:
    PendrixRun(AcquisitionHost &host, const PendrixRequest &request, const PendrixKindNames &names);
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
    const char *documentTable() const { return names.documentTable; }
    const char *partyReference() const { return names.partyReference; }
    const char *dateColumn() const { return names.dateColumn; }
    const char *partyNameColumn() const { return names.partyNameColumn; }
    const char *loadList() const { return names.loadList; }
    const char *noteTarget() const { return names.noteTarget; }
    const char *documentTarget() const { return names.documentTarget; }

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
    /// The article of a Pendrix row, with its sector (and department) and
    /// then its VAT code found or made on the way.
    com::Variant articleStep(clsDataSource &row);
    com::Variant vatStep(clsDataSource &row);
    /// The target's row at the Pendrix row's position, found or started on `article`.
    std::shared_ptr<clsDataSource> placeRow(clsDataSource &row, const com::Variant &article);
    void followArticle(clsDataSource &row);
    void removeStaleRows(clsDataSource &pendrixRows);
    void paymentRow();
    Closed closeDocument();
    QString documentTitle();

    /// The party's columns both kinds write: the code, the kind's names
    /// (Quorvik's column, Pendrix's), the address, town, phones and mail,
    /// and the note cut to 127.
    static clsDataSource::FieldValues partyColumns(clsDataSource &pendrixParty, const QString &code, const com::Variant &town,
                                                   std::initializer_list<std::pair<const char *, const char *>> names);
    /// The presentation text of a Pendrix reference.
    static QString text(clsDataSource &ds, const QString &reference);
    /// The criterion "column = value" on the data source's table.
    static QString equal(clsDataSource &ds, const QString &column, const com::Variant &value);

    AcquisitionHost &host;
    const PendrixRequest &request;
    const PendrixKindNames &names;
    std::shared_ptr<clsConnection> pendrixConnection;
    std::shared_ptr<clsDatabase> pendrixDatabase;
    std::shared_ptr<clsDataSource> source, noteDocuments, documents, articles;
    Target target;
    int counted = 0;
};

std::unique_ptr<PendrixRun> makeSuppliesRun(AcquisitionHost &host, const PendrixRequest &request);
std::unique_ptr<PendrixRun> makeSalesRun(AcquisitionHost &host, const PendrixRequest &request);

/// A value the dialog returned: not missing, Null or Empty.
bool given(const com::Variant &v);

} // namespace quorvik::siblings
