/*
 * Looks up the Italian text of a control status in a fixed table and passes amounts on to the
 * shared minor-unit conversion.
 */
#include "quorvik/fiscal/vendor/modRCH.h"

#include "quorvik/fiscal/FiscalDriverError.h"

namespace quorvik::modRCH {

QString GetStatusText(int32_t status)
{
    static const struct {
        int32_t code;
        const char *text;
    } kTexts[] = {
        {516, "Velocita' errata"},
        {517, "Modalita' impostata non valida (RS232)"},
        {519, "Comunicazione chiusa"},
        {521, "Errore di Timeout durante l'esecuzione del comando"},
        {522, "Porta di comunicazione errata"},
        {1000, "Stato Ok"},
        {1001, "Comando eseguito"},
        {1002, "Nessn dato memorizzato sul registratore di cassa"},
        {1003, "Registratore di cassa occupato"},
        {1004, "Comando non valido"},
        {1005, "Formato dati inviati non valido"},
        {1006, "Scontrino aperto"},
        {1010, "Comando eseguito completamente"},
        {1011, "Fine elaborazione"},
    };
    for (const auto &t : kTexts)
        if (t.code == status) return QString::fromUtf8(t.text);
    // An unlisted status is no failure: callers still print its number in front of the empty text.
    return {};
}

QString AmountToMinorUnits(double amount, int16_t decimals)
{
    // Rounding and scaling happen in MinorUnitAmount, so a change there also reaches these
    // drivers.
    return MinorUnitAmount(amount, decimals, MinorUnitForm::Plain);
}

} // namespace quorvik::modRCH
