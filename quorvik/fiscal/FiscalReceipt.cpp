#include "quorvik/fiscal/FiscalReceipt.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/fiscal/FiscalNetwork.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace quorvik {

namespace {

constexpr int32_t kInformation = 64;
constexpr int32_t kWarning = 48;
constexpr int32_t kCritical = 16;
constexpr int32_t kOKCancel = 1;
constexpr int32_t kOK = 1;

// Where a receipt refused for a department without a register code sends
// the user.
const QString kWhereToSetDepartments =
    QStringLiteral("\r\rImpostare il Codice Cassa del reparto (ARTICOLI / MAGAZZINO > Reparti) oppure il Reparto "
                   "predefinito del registratore di cassa (CONFIGURA > Registratore di Cassa...).");

bool isWhole(double q) { return q == std::floor(q); }

QString quantityText(double q)
{
    QString text = QString::number(std::nearbyint(std::fabs(q) * 1000.0) / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

int16_t asInteger(const com::Variant &v) { return v.toInteger(); }

void readSale(const SaleAccess &access, const std::function<void()> &read)
{
    if (access.reads) access.reads(read);
    else read();
}

// One attempt at the receipt: the article rows, then the free rows; false
// at the first row that fails or when nothing was sent.
//
// Every line is worked out from the tables before the first goes to the
// register, and the lines then go one after the other: the reads of a row
// between one line's answer and the next would keep each wait's start
// behind work that the register does not need. What the register, the
// window and the prompts see keeps its order: the progress, a refusal, a
// read's error take their place among the lines, and nothing after a line
// the register refuses shows.
class ReceiptAttempt {
public:
    /// `linesSent` becomes true once a line went to the register.
    ReceiptAttempt(clsDataSource &sale, itfFiscalPrinter &printer, bool showMessage, const ReceiptWindow &window,
                   const SaleAccess &access, bool &linesSent)
        : m_sale(sale), m_printer(printer), m_show(showMessage), m_window(window),
          m_settings(fiscalPrinterParam()), m_database(sale.Database()), m_access(access), m_linesSent(linesSent)
    {
    }

    bool run(int16_t decimals)
    {
        m_printer.NewSession(decimals);
        plan();
        int sent = 0;
        for (const Step &step : m_steps) {
            if (step.asksStop && stopped()) return false;
            switch (step.kind) {
            case Step::Progress: m_window.startProgress(step.count); break;
            case Step::Line:
                m_linesSent = true;
                m_printer.SendData(step.line.price, step.line.count, step.line.description, step.line.department,
                                   step.line.discount, step.line.originalPrice);
                ++sent;
                break;
            case Step::Refusal:
                FiscalMsgBox(step.message, kWarning);
                return false;
            case Step::Error:
                std::rethrow_exception(step.error);
            }
        }
        return sent > 0;
    }

private:
    // What the attempt does in its turn: start a progress of `count` rows,
    // send `line`, refuse with `message`, or raise the `error` a read met
    // there. `asksStop`: the user's stop is asked for first, as before
    // each row.
    struct Step {
        enum Kind { Progress, Line, Refusal, Error } kind;
        bool asksStop = false;
        int32_t count = 0;
        ReceiptLine line;
        QString message;
        std::exception_ptr error;
    };

    void plan()
    {
        m_steps.clear();
        m_inRow = false;
        try {
            // A refusal is the plan's last step.
            if (articleRows() && program().options.Use_NoMagazzino) freeRows();
        } catch (...) {
            // Raised where a row's reads stand: after the stop's question
            // when inside a row, else before the next row's.
            m_steps.push_back({.kind = Step::Error, .asksStop = m_inRow, .error = std::current_exception()});
        }
    }
    void startRow() { m_inRow = true; }
    // A line whose department or VAT code names no register department
    // goes to the register's own default department, when it has one: a
    // new archive's departments and VAT codes name none.
    int16_t orDefault(int16_t department) const
    {
        return department > 0 ? department : DefaultRegisterDepartment(m_settings);
    }
    void addLine(ReceiptLine line)
    {
        m_steps.push_back({.kind = Step::Line, .asksStop = true, .line = std::move(line)});
        m_inRow = false;
    }
    void refuse(QString message) { m_steps.push_back({.kind = Step::Refusal, .asksStop = true, .message = std::move(message)}); }

    // A line's amounts are converted values when the register takes the
    // conversion currency.
    double round(double amount) const
    {
        return m_database->RoundCurrencyValue(com::Currency::fromDouble(amount), m_settings.CurrencyConversion, 1)
            .toDouble();
    }
    double amountOf(clsDataSource &row, const QString &column) const
    {
        return (m_settings.CurrencyConversion ? row.ConvertedColValue(column, true) : row.ColValueNum(column))
            .toDouble();
    }
    QString descriptionOf(clsDataSource &row) const
    {
        return m_settings.SendDescription ? row.ColValueStr(QStringLiteral("Descrizione")) : QString();
    }
    bool stopped()
    {
        if (!m_show || !m_window.progress) return false;
        return !m_window.progress();
    }
    void startProgress(clsDataSource &rows)
    {
        if (m_show && m_window.startProgress)
            m_steps.push_back({.kind = Step::Progress, .count = rows.RowCount(true)});
    }

    // Where a row's register department is read: the row's reference to
    // a row of `table`, and there the code, or (`nextReference` set) the
    // code of the row of `nextTable` that one refers to.
    struct DepartmentRoad {
        QString reference, table, nextReference, nextTable, code;
    };

    // The register department of the row's sector (or VAT code), read
    // once per attempt for each of them: rows of one sector share it.
    // The code alone: the description is read only for the warning of a
    // code that is not valid. Each reference tells the referenced row's
    // OID, and the next step is read from that row of its table (its own
    // columns and references): going through the row would read the row's
    // parent article whole first, and a path of two steps would open the
    // first step's references to read the second.
    int16_t departmentOf(clsDataSource &row, const DepartmentRoad &road)
    {
        const com::Variant oid = row.ColReferenceOID(road.reference);
        // Rows of one sector come one after the other as often as not.
        if (m_lastDepartment && m_lastDepartment->reference == road.reference && m_lastDepartment->oid == oid)
            return m_lastDepartment->department;
        const QString key = road.reference + QLatin1Char(':') + oid.toString();
        auto found = m_departments.find(key);
        if (found == m_departments.end()) {
            // No row referred to (or none found): whatever the road through
            // the row gives.
            const std::shared_ptr<clsDataSource> referenced = rowByOID(row, road.table, oid);
            const int16_t department =
                referenced ? codeOf(*referenced, road)
                           : asInteger(row.ColValueNum(road.reference + QLatin1Char('.') + pathFrom(road)));
            found = m_departments.emplace(key, department).first;
        }
        m_lastDepartment = LastDepartment{road.reference, oid, found->second};
        return found->second;
    }
    static QString pathFrom(const DepartmentRoad &road)
    {
        return road.nextReference.isEmpty() ? road.code : road.nextReference + QLatin1Char('.') + road.code;
    }
    // The row of `table` whose OID is `oid`, read at once (asking first
    // whether it is empty reads the row twice); none for a blank OID or a
    // row not found.
    static std::shared_ptr<clsDataSource> rowByOID(clsDataSource &from, const QString &table, const com::Variant &oid)
    {
        if (::modGlobal::IsBlankValue(oid)) return {};
        auto referenced = from.GetDataSource(table, oqoSimple, false, QStringLiteral("OID=") + oid.toString());
        return referenced->RowFirst() ? referenced : nullptr;
    }
    // The code on the referenced row, or on the row it refers to next.
    static int16_t codeOf(clsDataSource &referenced, const DepartmentRoad &road)
    {
        if (road.nextReference.isEmpty()) return asInteger(referenced.ColValueNum(road.code));
        const std::shared_ptr<clsDataSource> next =
            rowByOID(referenced, road.nextTable, referenced.ColReferenceOID(road.nextReference));
        return next ? asInteger(next->ColValueNum(road.code))
                    : asInteger(referenced.ColValueNum(road.nextReference + QLatin1Char('.') + road.code));
    }

    /// The sale's rows of a reference, read whole through the caller's reads
    /// and standing on the first row, where the lines start.
    std::shared_ptr<clsDataSource> read(const QString &reference, const QString &fields = {})
    {
        std::shared_ptr<clsDataSource> rows;
        const QString largestFirst = QStringLiteral("Importo DESC");
        readSale(m_access, [&] {
            rows = m_sale.GetReference(reference, largestFirst, com::Variant::missing(), vybDefault, fields);
            // The rows' table orders a reference's rows by their place as it
            // selects them; the receipt's lines go largest amount first.
            rows->setSelOrderBy(largestFirst);
            rows->RowFirst();
        });
        return rows;
    }

    bool articleRows()
    {
        const auto rows = read(QStringLiteral("Dettagli"), QStringLiteral("ImportoFinale,QuantitàScarico,PercentualeSconto,PrezzoVendita,Descrizione"));
        startProgress(*rows);
        const ReceiptRounding rounding = [this](double a) { return round(a); };
        const DepartmentRoad sectorDepartment{QStringLiteral("Settore"), QStringLiteral("Settori"),
                                              QStringLiteral("Reparto"), QStringLiteral("Reparti"),
                                              QStringLiteral("CodiceCassa")};
        for (bool more = !rows->EOF_(); more; more = rows->RowNext()) {
            startRow();
            const int16_t department = orDefault(departmentOf(*rows, sectorDepartment));
            if (department <= 0) {
                refuse(QStringLiteral("Il Codice Cassa per il Reparto <")
                       + rows->ColValueStr(QStringLiteral("Settore.Reparto.Descrizione"))
                       + QStringLiteral("> non e' valido") + kWhereToSetDepartments);
                return false;
            }
            ArticleRowValues values;
            values.amount = amountOf(*rows, QStringLiteral("ImportoFinale"));
            values.quantity = rows->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble();
            values.description = descriptionOf(*rows);
            // The discount and the price before it go only into a line that
            // shows the discount.
            if (m_settings.SendDiscount) {
                values.discount = rows->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble();
                if (values.discount > 0)
                    values.priceBeforeDiscount = rows->ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
            }
            values.department = department;
            addLine(ArticleReceiptLine(values, m_settings, rounding));
        }
        return true;
    }

    bool freeRows()
    {
        const auto rows = read(QStringLiteral("DettagliLiberi"), QStringLiteral("Importo,ImportoIVA,QuantitàScarico,Descrizione"));
        if (rows->DataEmpty()) return true;
        startProgress(*rows);
        const ReceiptRounding rounding = [this](double a) { return round(a); };
        const DepartmentRoad vatDepartment{QStringLiteral("Iva"), QStringLiteral("CodiciIva"), {}, {},
                                           QStringLiteral("CodiceCassaPredefinito")};
        for (bool more = !rows->EOF_(); more; more = rows->RowNext()) {
            startRow();
            const int16_t department = orDefault(departmentOf(*rows, vatDepartment));
            if (department <= 0) {
                refuse(QStringLiteral("Il Codice Cassa Predefinito per l'Iva <")
                       + rows->ColValueStr(QStringLiteral("Iva.Descrizione")) + QStringLiteral("> non e' valido")
                       + kWhereToSetDepartments);
                return false;
            }
            FreeRowValues values;
            values.amount = amountOf(*rows, QStringLiteral("Importo")) + amountOf(*rows, QStringLiteral("ImportoIVA"));
            values.quantity = rows->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble();
            values.description = descriptionOf(*rows);
            values.department = department;
            addLine(FreeReceiptLine(values, m_settings, rounding));
        }
        return true;
    }

    clsDataSource &m_sale;
    itfFiscalPrinter &m_printer;
    bool m_show;
    const ReceiptWindow &m_window;
    const FiscalPrinterParam &m_settings;
    std::shared_ptr<clsDatabase> m_database;
    const SaleAccess &m_access;
    bool &m_linesSent;
    std::map<QString, int16_t> m_departments;
    struct LastDepartment {
        QString reference;
        com::Variant oid;
        int16_t department;
    };
    std::optional<LastDepartment> m_lastDepartment;
    std::vector<Step> m_steps;
    bool m_inRow = false;
};

} // namespace

namespace {

const QString kReceiptMayBeOpen =
    QStringLiteral("\r\rATTENZIONE: il registratore di cassa potrebbe avere ancora aperto questo scontrino; "
                   "annullarlo dal registratore (tasto di annullo dello scontrino) prima della vendita successiva.");

/// The driver's cancel of the open receipt: false when it failed too.
bool cancelled(itfFiscalPrinter &printer)
{
    try {
        printer.CancelSession();
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

} // namespace

int16_t DefaultRegisterDepartment(const FiscalPrinterParam &settings)
{
    return settings.DefaultDepartment > 0 && settings.DefaultDepartment <= INT16_MAX ? int16_t(settings.DefaultDepartment)
                                                                                     : int16_t(0);
}

ReceiptLine ArticleReceiptLine(const ArticleRowValues &row, const FiscalPrinterParam &settings,
                               const ReceiptRounding &round)
{
    const bool conv = settings.CurrencyConversion;
    const double a = round(row.amount);
    const double q = row.quantity;
    const double unit = q != 0 ? round(a / q) : a;
    ReceiptLine line;
    line.description = row.description;
    line.department = row.department;
    line.discount = settings.SendDiscount ? int16_t(std::nearbyint(row.discount)) : int16_t(0);
    line.originalPrice = settings.SendDiscount && row.discount > 0 ? row.priceBeforeDiscount : 0;
    if (!conv && q != 0 && isWhole(q) && q < 99 && unit * q == a) {
        line.price = unit;
        line.count = q;
        return line;
    }
    if (isWhole(q) && std::fabs(q) > 1) line.description = quantityText(q) + QStringLiteral("x ") + line.description;
    line.price = a;
    line.count = 1;
    return line;
}

ReceiptLine FreeReceiptLine(const FreeRowValues &row, const FiscalPrinterParam &settings, const ReceiptRounding &round)
{
    // The amount and its VAT are divided as they are stored, and rounded
    // once: rounding the sum first can move the unit price by a cent.
    const double a = row.amount;
    const double q = row.quantity;
    ReceiptLine line;
    line.description = row.description;
    line.department = row.department;
    if (!settings.CurrencyConversion && q != 0 && q < 99) {
        line.price = round(a / q);
        line.count = q;
    } else {
        line.price = round(a);
        line.count = 1;
    }
    return line;
}

std::shared_ptr<clsDataSource> StampedPayment(clsDataSource &sale)
{
    // The stamp is one of the payment's own columns: the row is read with
    // those alone, in one statement (the write's checks read nothing else).
    return sale.GetReference(QStringLiteral("Pagamento"), {}, com::Variant::missing(), vybDefault, {}, oqoSimple);
}

bool SendSaleReceipt(const std::shared_ptr<clsDataSource> &sale, bool showMessage, const ReceiptWindow &window,
                     const SaleAccess &access)
{
    if (sale->ColValueNum(QStringLiteral("ImportoTotale")).toDouble() < 0) {
        FiscalMsgBox(QStringLiteral("N.B.: Lo scontrino non può essere emesso perchè il totale risulta negativo"),
                     kInformation);
        return false;
    }
    if (ReceiptInProgress()) {
        FiscalMsgBox(QStringLiteral("Uno scontrino precedente è ancora in corso di emissione, attendere il "
                                    "completament e riprovare..."),
                     kInformation);
        return false;
    }
    ReceiptInProgress() = true;
    const auto closeWindow = [&] {
        if (showMessage && window.close) window.close();
        ReceiptInProgress() = false;
    };
    bool printed = false;
    // The driver of the receipt being sent, and whether a line went to it.
    std::shared_ptr<itfFiscalPrinter> sending;
    bool linesSent = false;
    try {
        if (showMessage) window.showText(QStringLiteral("Emissione scontrino in corso..."));
        if (fiscalPrinterParam().Type == 99) {
            window.tellStatus(QStringLiteral("Emissione scontrino in Rete..."));
            printed = QueueNetworkReceiptRequest(program().profile.RootDir, program().CurrentOperatorName, *sale,
                                                 sale->RowOID(), window);
        } else {
            // Held here: a window message let run by a wait may release
            // the program's driver.
            const std::shared_ptr<itfFiscalPrinter> printer = CurrentFiscalPrinterRef();
            if (!printer) {
                closeWindow();
                return false;
            }
            window.tellStatus(QStringLiteral("Emissione scontrino in ") + printer->FiscalPrinterDescription()
                                    + QStringLiteral("..."));
            const int16_t decimals = modGlobal::GetCurrencyDecimals();
            sending = printer;
            for (;;) {
                linesSent = false;
                ReceiptAttempt attempt(*sale, *printer, showMessage, window, access, linesSent);
                if (attempt.run(decimals)) {
                    printer->EndSession(0, QString());
                    printed = true;
                    break;
                }
                linesSent = false;
                printer->CancelSession();
                if (FiscalMsgBox(QStringLiteral("Lo scontrino non e' stato stampato correttamente...\r\rVuoi riprovare ?"),
                                 kWarning + kOKCancel)
                    != kOK)
                    break;
            }
        }
        if (printed) {
            // A sale without a payment has no row to stamp: its receipt was
            // printed all the same.
            const auto payment = access.committedPayment ? access.committedPayment() : StampedPayment(*sale);
            if (payment && payment->RowFirst()) {
                payment->setColValue(QStringLiteral("DataStampa"), clock::now());
                payment->UpdateRow(false);
            }
        }
    } catch (const com::ComError &e) {
        // Lines already on the register would make the next sale's receipt
        // part of this one: the open receipt is cancelled, or the user told
        // that it may still be open.
        const bool leftOpen = linesSent && sending && !cancelled(*sending);
        FiscalMsgBox(QStringLiteral("Si e' verificato un errore durante l'emissione dello scontrino:\r\r")
                         + e.description() + (leftOpen ? kReceiptMayBeOpen : QString()),
                     kCritical);
        window.tellStatus(QString());
        closeWindow();
        return false;
    }
    // A receipt that did not print leaves no word in the status bar that it
    // is still being issued.
    if (!printed) window.tellStatus(QString());
    closeWindow();
    return printed;
}

} // namespace quorvik

