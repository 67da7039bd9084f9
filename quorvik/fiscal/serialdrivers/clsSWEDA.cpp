/*
 * Sends command lines and turns the register's answers into success or an Italian error text. The
 * steps go through send, which calls SendCmd to write the line and ReadData to collect the answer;
 * GetErrDescription translates it. The text travels back through the reference argument and send
 * appends it to the driver error. An answer ending in E6 at closing thus gives "Errore in chiusura
 * scontrino, Sequenza Errata".
 */
#include "quorvik/fiscal/serialdrivers/clsSWEDA.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QRegularExpression>

namespace quorvik {

namespace {

constexpr QChar kEOT{4};
constexpr qint64 kGapMs = 100;

struct RegisterError {
    const char *code;
    const char *text;
};
// Codes are compared whole and in upper case, so the order of the entries does not matter and a
// new code must be entered in capitals.
constexpr RegisterError kErrors[] = {
    {"E1", "Chiave Errata"},
    {"E2", "Errore fine carta Scontrino o Giornale o Batteria scarica"},
    {"E3", "Obbligo Subtotale"},
    {"E5", "Subtotale Negativo"},
    {"E6", "Sequenza Errata"},
    {"E7", "M.F. in Esaurimento o Guasta o Init M.F. o Iva IN Rapp.Fisc."},
    {"E8", "Fine Memoria"},
    {"E9", "Errore Stampante"},
    {"E20", "M.F. Esaurita"},
    {"E44", "Sequenza Errata"},
    {"E50", "Disturbi Seriale"},
    {"E51", "Errore Parità"},
    {"E52", "Errore Overrun"},
    {"E53", "Errore Framing"},
    {"E69", "Errore Stringa Dati"},
    {"E84", "Codice Inesistente"},
};

} // namespace

clsSWEDA::clsSWEDA() : clsSerialDriver(QStringLiteral("objMSCommSWEDA"), QStringLiteral("SWEDA ECR (mwcr)"), MSComm::comNone) {}

QString clsSWEDA::GetErrDescription(const QString &p_strEn)
{
    // The closing CRs must go first, because the pattern looks for the code at the very end of the
    // text.
    QString answer = p_strEn;
    while (answer.endsWith(QLatin1Char('\r'))) answer.chop(1);
    // The code closes the answer: "E" and one or two digits, so that the
    // two-digit codes of the table are found too.
    static const QRegularExpression code(QStringLiteral("E[0-9]{1,2}$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = code.match(answer);
    if (match.hasMatch()) {
        const QString found = match.captured().toUpper();
        // The texts are read as UTF-8 for the accented letter in "Errore Parità"; reading them as
        // Latin-1 would garble it. A code absent from the table falls through to the EOT test
        // below.
        for (const RegisterError &e : kErrors)
            if (found == QLatin1String(e.code)) return QString::fromUtf8(e.text);
    }
    if (answer.startsWith(kEOT)) return QStringLiteral("Comando eseguito con successo");
    return {};
}

bool clsSWEDA::ReadData(MSComm &p_objCOMM, QString &p_strRetData)
{
    // Clearing first means that a missing answer or a port error returns false with an empty text,
    // not with one from an earlier call.
    p_strRetData.clear();
    QString answer;
    try {
        if (!collectAnswer(answer, QStringLiteral("\r"), kGapMs)) return false;
    } catch (const com::ComError &) {
        com::Err().clear();
        return false;
    }
    p_strRetData = GetErrDescription(answer);
    // EOT anywhere in the answer decides success, whatever text was found. The text is filled on
    // success as well, so callers must go by the returned value and not by whether the text is
    // empty.
    if (answer.contains(kEOT)) return true;
    if (p_strRetData.isEmpty()) {
        // With neither EOT nor a known code, the raw answer goes into the message, and the
        // remaining input is dropped so that it does not mix with the next answer.
        p_strRetData = QStringLiteral("Esito non riconosciuto [") + answer + QStringLiteral("] ");
        ClearInput(p_objCOMM);
    }
    return false;
}

bool clsSWEDA::SendCmd(const QString &p_strCmd, MSComm &p_objCOMM, QString &p_strErrDescription)
{
    try {
        p_objCOMM.setOutput(p_strCmd + QLatin1Char('\r'));
    } catch (const com::ComError &e) {
        // A failed write reports the port's own description, and no answer is awaited.
        p_strErrDescription = e.description();
        com::Err().clear();
        return false;
    }
    return ReadData(p_objCOMM, p_strErrDescription);
}

void clsSWEDA::send(const QString &command, int32_t code, const QString &message)
{
    QString error;
    if (!SendCmd(command, comm(), error)) RaiseDriverError(code, message + QStringLiteral(", ") + error);
}

void clsSWEDA::NewSession(int16_t &p_nCurrencyDecimals)
{
    commonOpening(p_nCurrencyDecimals);
    send(QStringLiteral("KXCL"), 1, openingErrorMessage());
}

void clsSWEDA::CancelSession() { send(QStringLiteral("KXCL"), 4, QStringLiteral("Errore in annullamento scontrino")); }

void clsSWEDA::EndSession(double, QString) { send(QStringLiteral("KXT1"), 2, QStringLiteral("Errore in chiusura scontrino")); }

void clsSWEDA::SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment, int16_t,
                        double)
{
    QString description = CleanPrinterText(p_strDescription);
    if (p_dblCount > 1) description += com::Variant(p_dblCount).toString() + QStringLiteral("x ");
    description = description.left(std::max<int>(0, fiscalPrinterParam().DescriptionLen));
    // One character replaces one character, so the length limit applied just before still holds.
    description.replace(QLatin1Char('"'), QLatin1Char('\''));
    // The amount is the line total, not the unit price: 2.50 times 2 is passed as 5.00. A negative
    // product goes to MinorUnitAmount with its sign, as no separate return code is chosen here.
    const QString line = QStringLiteral("KX") + MinorUnitAmount(p_dblPrice * p_dblCount, m_currencyDecimals, MinorUnitForm::EightDigits)
        + QLatin1Char('R') + QString::number(p_intDepartment) + description;
    send(line, 3, QStringLiteral("Errore in invio dei dati (reparto ") + QString::number(p_intDepartment) + QLatin1Char(')'));
}

} // namespace quorvik
