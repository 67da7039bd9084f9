#include "quorvik/fiscal/vendor/clsOlivettiELA.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/vendor/HostedControl.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <cmath>

namespace quorvik {

namespace {

const QString kEla = QStringLiteral("OLIVETTI (protocollo ELA)");

std::unique_ptr<HostedControl> optionalControl(const QString &progId, const QString &name)
{
    try {
        return std::make_unique<HostedControl>(progId, name);
    } catch (const com::ComError &) {
        // A register without that device: the driver goes without it.
        return nullptr;
    }
}

} // namespace

QString GetElaResultText(int32_t code)
{
    static const struct {
        int32_t code;
        const char *text;
    } kTexts[] = {
        {-1, "Timeout o connessione non valida, verificare i parametri e/o il cavo di collegamento."},
        {0, "OK"},
        {1, "Periferica connessa"},
        {2, "Comando non gestito"},
        {3, "Stringa non valida"},
        {4, "Paper Jam Slip"},
        {5, "Comando non compatibile"},
        {6, "Cover Open"},
        {7, "Anomalia Carta o Stampante"},
        {8, "Anomalia generica"},
        {9, "Superato limite temperatura"},
        {10, "Receipt paper near end"},
        {11, "Receipt paper empty"},
        {12, "Journal paper near end"},
        {13, "Journal paper empty"},
        {14, "Receipt paper near end + journal paper near end"},
        {15, "Receipt paper near end + journal paper empty"},
        {101, "Giornale elettronico esaurito"},
        {999, "Collegamento non attivo (o assetto locale), impostare l'assetto remoto (o chiave P)"},
    };
    QString text = QStringLiteral("ERRORE");
    for (const auto &t : kTexts)
        if (t.code == code) text = QString::fromUtf8(t.text);
    return QLatin1Char('(') + QString::number(code) + QStringLiteral(") ") + text;
}

clsOlivettiELA::clsOlivettiELA()
    : m_fiscal(std::make_unique<HostedControl>(QStringLiteral("FISCntrl.FISControl"), QStringLiteral("objBoxObjectsCtl1"))),
      m_box(std::make_unique<HostedControl>(QStringLiteral("BOXControl.BoxControl"), QStringLiteral("objBoxObjectsCtl"))),
      m_display(optionalControl(QStringLiteral("DSYControl.DSYControl"), QStringLiteral("objBoxObjectsCtl2"))),
      m_drawer(optionalControl(QStringLiteral("DRWCntrl.DRWControl"), QStringLiteral("objBoxObjectsCtl3")))
{
}

clsOlivettiELA::~clsOlivettiELA() = default;

com::DispatchPtr clsOlivettiELA::ELAComm() const { return m_box->object(); }
com::Variant clsOlivettiELA::box() const { return com::Variant(m_box->object()); }
QString clsOlivettiELA::FiscalPrinterDescription() const { return kEla; }

void clsOlivettiELA::RaiseElaError(int32_t code) const
{
    throw com::ComError(modOSWinUtil::kObjectErrorBase + code, kEla, GetElaResultText(code));
}

void clsOlivettiELA::check(const com::Variant &result)
{
    m_lastResult = result.toLong();
    if (m_lastResult != 0) RaiseElaError(m_lastResult);
}

QString clsOlivettiELA::FormatElaAmount(double amount) const
{
    // A currency value as the language writes it: the locale's separator,
    // no thousands, no trailing zeros.
    return vb::CStr(modOSWinUtil::RoundHalfUp(amount, m_currencyDecimals, 1)).toString();
}

void clsOlivettiELA::SetParameters(std::vector<com::Variant> &p)
{
    if (m_box->get(QStringLiteral("CommOpen")).toBool()) m_box->let(QStringLiteral("CommOpen"), false);
    m_box->let(QStringLiteral("CommPort"), p.at(0));
    m_box->let(QStringLiteral("CommSettings"), p.at(1));
    m_box->let(QStringLiteral("HwHandshaking"), true);
    m_fiscal->let(QStringLiteral("StampaDifferita"), false);
    m_fiscal->let(QStringLiteral("Timeout"), int32_t(3000));
}

void clsOlivettiELA::NewSession(int16_t &p_nCurrencyDecimals)
{
    m_lineCount = 0;
    m_currencyDecimals = p_nCurrencyDecimals;
    m_box->let(QStringLiteral("CommOpen"), true);
    check(m_fiscal->call(QStringLiteral("DevOpen"), {box()}));
    if (!m_display) return;
    try {
        m_display->call(QStringLiteral("DevOpen"), {box()});
    } catch (const com::ComError &) {
        // The display is an extra: a receipt prints without it.
    }
}

void clsOlivettiELA::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t,
                              int16_t p_intDiscountPerc, double p_dblOriginalPrice)
{
    if (m_lineCount == 0) check(m_fiscal->call(QStringLiteral("Fisc_Apertura")));
    ++m_lineCount;

    const QString description = ReceiptLineDescription(p_strDescription);
    const QString prefix = p_dblCount != 1 && p_dblCount > 0 ? vb::CStr(com::Variant(p_dblCount)).toString() + QStringLiteral("x ") : QString();

    QString sale;
    QString discount;
    if (p_intDiscountPerc > 0 && p_dblCount > 0 && p_dblPrice > 0) {
        if (p_dblOriginalPrice > p_dblPrice) {
            sale = FormatElaAmount(p_dblCount * p_dblOriginalPrice);
            discount = FormatElaAmount(p_dblCount * p_dblOriginalPrice - p_dblPrice * p_dblCount);
        } else {
            sale = FormatElaAmount(p_dblPrice * p_dblCount);
            discount = QStringLiteral("0");
        }
    } else if (p_dblPrice < 0 || p_dblCount < 0) {
        sale = QLatin1Char('-') + FormatElaAmount(std::fabs(p_dblPrice) * std::fabs(p_dblCount));
    } else {
        sale = FormatElaAmount(std::fabs(p_dblPrice) * p_dblCount);
    }
    check(m_fiscal->call(QStringLiteral("Vendita"), {com::Variant(sale), com::Variant(prefix + description), com::Variant(QString())}));
    if (discount.isEmpty()) return;
    check(m_fiscal->call(QStringLiteral("sConto"),
                         {com::Variant(discount), com::Variant(QString::number(p_intDiscountPerc) + QLatin1Char('%'))}));
}

void clsOlivettiELA::EndSession(double p_nTotalAmount, QString p_sDescription)
{
    if (p_nTotalAmount != 0 || m_lineCount != 0 || !p_sDescription.isEmpty()) {
        m_lastResult = 0;
        if (m_lineCount == 0) m_lastResult = m_fiscal->call(QStringLiteral("Fisc_Apertura")).toLong();
        if (m_lastResult == 0) {
            const QString amount = p_nTotalAmount != 0 ? FormatElaAmount(p_nTotalAmount) : QString();
            m_lastResult = m_fiscal->call(QStringLiteral("Pagamento"), {com::Variant(amount), com::Variant(p_sDescription)}).toLong();
        }
        if (m_lastResult != 0) RaiseElaError(m_lastResult);
        m_fiscal->call(QStringLiteral("Fisc_Chiusura"));
    }
    // With a display or a drawer, what follows is housekeeping whose
    // failures no longer concern the printed receipt.
    const bool ignoreErrors = m_display || m_drawer;
    const auto step = [ignoreErrors](const std::function<void()> &run) {
        try {
            run();
        } catch (const com::ComError &) {
            if (!ignoreErrors) throw;
        }
    };
    if (m_display) step([this] { m_display->call(QStringLiteral("DevClose")); });
    if (m_drawer) {
        step([this] {
            if (m_drawer->call(QStringLiteral("DevOpen"), {box()}).toLong() != 0) return;
            m_drawer->call(QStringLiteral("OpenDrawer"), {com::Variant(int32_t(1))});
            m_drawer->call(QStringLiteral("DevClose"));
        });
    }
    step([this] { m_fiscal->call(QStringLiteral("DevClose")); });
}

void clsOlivettiELA::CancelSession()
{
    check(m_fiscal->call(QStringLiteral("Fisc_Annullamento")));
    m_box->call(QStringLiteral("DevClose"));
    if (!m_display) return;
    try {
        m_display->call(QStringLiteral("DevClose"));
    } catch (const com::ComError &) {
        // The display is an extra: its failure changes nothing.
    }
}

void clsOlivettiELA::SendDisplay(QString &p_strDescription)
{
    if (!m_display) return;
    try {
        m_display->call(QStringLiteral("WriteText"), {com::Variant(p_strDescription), com::Variant(int32_t(1))});
    } catch (const com::ComError &) {
        // The display is an extra: its failure changes nothing.
    }
}

void clsOlivettiELA::SendMessage(QString &) {}
bool clsOlivettiELA::ExecuteFunction(int32_t &) { return false; }

} // namespace quorvik
