#pragma once

// The record engine of the Next Shop import, shared by the master-data
// records (NextShopImport.cpp) and the document records
// (NextShopDocuments.cpp). One engine lives for one run.

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

namespace quorvik::siblings::nextshop {

/// Fields are cut at backslashes; a record's pairs wait for the next record
/// start to be written.
class Engine {
public:
    /// A line that begins with "=" or "\": its head chooses the record kind.
    void startRecord(const QString &line);
    /// The fields of any line, by the last head's tags.
    void readFields(const QString &line);
    /// The pending record into its table: the row of the same unique key
    /// changed, else a new row added when it passes validation.
    void writePending();

private:
    enum class DocumentKind { None, Receipt, Deposit, OtherSale, Plain };

    void openMain();
    void append(const QString &name, const com::Variant &value);
    /// A recognised field that writes nothing still takes its place.
    void usePlace() { append(QString(), com::Variant()); }
    void masterField(const QString &tag, const QString &value);
    void vatField(const QString &tag, const QString &value);
    void departmentField(const QString &tag, const QString &value);
    void sectorField(const QString &tag, const QString &value);
    void partyField(const QString &tag, const QString &value);
    void articleField(const QString &tag, const QString &value);
    com::Variant townOf(const QString &locality);
    com::Variant correlatedCodeOf(const QString &code);

    // The document records.
    void startDocumentLine(const QString &line);
    void headerField(const QString &tag, const QString &value);
    void lineField(const QString &tag, const QString &value);
    void documentType(const QString &value);
    /// The article of the code without a warehouse; Empty when none.
    com::Variant articleOf(const QString &code);
    void rowPrices(double amount);
    void payment(double amount);
    bool isDocument() const;
    bool isSupply() const;

    QString m_kind;
    QString m_head;
    std::shared_ptr<clsDataSource> m_main;
    std::shared_ptr<clsDataSource> m_secondary;
    clsDataSource::FieldValues m_pairs;
    size_t m_room = 0;
    bool m_skip = false;

    QString m_department;
    /// Descriptions by department code in capitals.
    QHash<QString, QString> m_departments;
    int32_t m_quickCodes = 0;
    bool m_quickCode = false;

    DocumentKind m_documentKind = DocumentKind::None;
    float m_quantity = 0;
    int16_t m_rate = 0;
    bool m_paymentLine = false;
    std::shared_ptr<clsDataSource> m_rows;
};

/// The value of a field in hundredths (2200 is 22), by the locale's rules.
double hundredths(const QString &value);

} // namespace quorvik::siblings::nextshop
