#pragma once

// A shop that writes e-invoices on the program's archive: the activity's
// own data set as the activity data window stores them (caption in Value,
// data in Details), customers of every kind the format tells apart, and
// the invoices' elements read back as lines of text. The correction
// windows are the test's: each correction it is asked for runs the next
// step the test queued.

#include "../tables/sales/SalesFixture.h"
#include "../support/FatturaPA.h"
#include "../support/ShopActivity.h"

#include "quorvik/einvoice/modImportExport.h"

#include "com/ComError.h"
#include "database/clsDatabase.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace qvtest {

/// The answers of a message box.
inline constexpr int kYes = 6, kNo = 7;

/// The test's correction windows: what was asked, and the queued steps.
class ScriptedCorrections final : public quorvik::itfInvoiceCorrection {
public:
    QStringList asked;
    std::deque<std::function<void(const std::shared_ptr<clsDataSource> &)>> steps;

    void EditActivityData(const std::vector<int32_t> &codes) override
    {
        QStringList list;
        for (int32_t c : codes) list << QString::number(c);
        asked << QStringLiteral("activity ") + list.join(u',');
        next(nullptr);
    }
    void EditRow(const std::shared_ptr<clsDataSource> &row) override
    {
        asked << row->Table()->Name() + u' ' + row->RemarkableFieldName();
        next(row);
    }
    void ShowError(const QString &message, const com::ComError &error) override
    {
        asked << QStringLiteral("error ") + message + QStringLiteral(": ") + error.description();
    }

private:
    void next(const std::shared_ptr<clsDataSource> &row)
    {
        if (steps.empty()) {
            if (row) row->CancelRowIfNeeded();
            return;
        }
        auto step = steps.front();
        steps.pop_front();
        step(row);
    }
};

class EInvoiceShop : public SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        corrections = std::make_shared<ScriptedCorrections>();
        quorvik::SetInvoiceCorrection(corrections);
        setShopActivity(*database, *cn);
        setActivity("SYS_Tel", "Tel. 06-5550.1234");
        setActivity("SYS_Internet", "www.bottega.it - info@bottega.it");
        roma = row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QStringLiteral("Roma"))->RowOID();
        customers = {
            // A company with a destination code, its VAT number written with the country.
            add("Clienti", {{"Codice", "ALFA"}, {"RagioneSociale", "ALFA S.P.A."}, {"PartitaIva", "it09876543217"},
                            {"CodiceFiscale", "09876543217"}, {"CodiceSDI", "ABC1234"}, {"Indirizzo", "Via Po 2"},
                            {"Città", roma}}),
            // A company reached by certified mail.
            add("Clienti", {{"Codice", "BETA"}, {"RagioneSociale", "BETA S.R.L."}, {"PartitaIva", "02468135799"},
                            {"PEC", "Beta@PEC.it"}, {"Indirizzo", "Via Tevere 3"}, {"Città", roma}}),
            // A private person: surname, name and tax code, known to have no PEC.
            add("Clienti", {{"Codice", "PRIV"}, {"RagioneSociale", " "}, {"Cognome", "Bianchi"}, {"Nome", "Luca"},
                            {"CodiceFiscale", "BNCLCU85M10H501O"}, {"PEC", "@"}, {"Indirizzo", "Via Arno 4"},
                            {"Città", roma}}),
        };
    }
    void TearDown() override
    {
        quorvik::SetInvoiceCorrection(nullptr);
        SalesShop::TearDown();
    }

    void setActivity(const char *name, const char *value)
    {
        database->DB_SetParam(*cn, QString::fromUtf8(name), QString::fromUtf8(name), com::Variant(QString::fromUtf8(value)));
    }
    QString parameter(const char *name) { return database->DB_GetParam(*cn, QString::fromUtf8(name)); }

    /// The invoice stored with that OID, as the send command reads it.
    std::shared_ptr<clsDataSource> invoice(const com::Variant &oid) { return stored("Vendite", oid); }

    struct Written {
        std::optional<xml::DomDocument> doc;
        QString progressive, fileName;
    };
    Written write(const com::Variant &oid, const QString &attachment = {})
    {
        Written w;
        w.doc = quorvik::modImportExport::ExportElectronicInvoiceXML(invoice(oid), attachment, w.progressive, w.fileName);
        return w;
    }

    // ---- the document read back

    /// The texts of the element's leaves, in document order, joined by "/".
    static QString leaves(const xml::DomNode &node)
    {
        QStringList out;
        const QList<xml::DomNode> children = node.childElements();
        if (children.isEmpty()) return node.text();
        for (const xml::DomNode &child : children) out << leaves(child);
        return out.join(u'/');
    }
    /// One line per element of that name.
    static QStringList each(const xml::DomDocument &doc, const char *name)
    {
        QStringList out;
        for (const xml::DomNode &n : doc.getElementsByTagName(QString::fromUtf8(name))) out << leaves(n);
        return out;
    }
    /// The first element of that name as leaves; "-" when there is none.
    static QString first(const xml::DomDocument &doc, const char *name)
    {
        const QList<xml::DomNode> found = doc.getElementsByTagName(QString::fromUtf8(name));
        return found.isEmpty() ? QStringLiteral("-") : leaves(found.first());
    }


    std::shared_ptr<ScriptedCorrections> corrections;
    com::Variant roma;
    std::vector<com::Variant> customers;
};

} // namespace qvtest
