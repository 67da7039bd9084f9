#pragma once

// What the tables keep of the e-invoice format: the tail of the help texts
// of its columns, the tax regime codes and the natures of what is not taxed.

/// The help texts of the e-invoice columns end with it.
#define QV_SDI_CONFORMITY "in conformità con le specifiche di interscambio dati con l'agenzia delle entrate (SDI)"

namespace quorvik::tables {

/// The tax regimes, code and text alternating (the format has no RF03).
inline constexpr const char *kRegimeFiscaleSDIChoices =
    "RF01|Ordinario|"
    "RF02|Contribuenti minimi (art. 1, c.96-117, L. 244/2007)|"
    "RF04|Agricoltura e attività connesse e pesca (artt. 34 e 34-bis, D.P.R. 633/1972)|"
    "RF05|Vendita sali e tabacchi (art. 74, c.1, D.P.R. 633/1972)|"
    "RF06|Commercio dei fiammiferi (art. 74, c.1, D.P.R. 633/1972)|"
    "RF07|Editoria (art. 74, c.1, D.P.R. 633/1972)|"
    "RF08|Gestione di servizi di telefonia pubblica (art. 74, c.1, D.P.R.  633/1972)|"
    "RF09|Rivendita di documenti di trasporto pubblico e di sosta (art. 74, c.1, D.P.R. 633/1972)|"
    "RF10|Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al D.P.R. n. 640/72 (art. 74, c.6, "
    "D.P.R. 633/1972)|"
    "RF11|Agenzie di viaggi e turismo (art. 74-ter, D.P.R. 633/1972)|"
    "RF12|Agriturismo (art. 5, c.2, L. 413/1991)|"
    "RF13|Vendite a domicilio (art. 25-bis, c.6, D.P.R. 600/1973)|"
    "RF14|Rivendita di beni usati, di oggetti d’arte, d’antiquariato o da collezione (art. 36, D.L. 41/1995)|"
    "RF15|Agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione (art. 40-bis, D.L. 41/1995)|"
    "RF16|IVA per cassa P.A. (art. 6, c.5, D.P.R. 633/1972)|"
    "RF17|IVA per cassa (art. 32-bis, D.L. 83/2012)|"
    "RF18|Altro|"
    "RF19|Forfettario (art.1, c. 54-89, L. 190/2014)";

/// The natures of the operations that are not taxed, code and text
/// alternating: the seven of the first codes, then those in force since 2021.
inline constexpr const char *kNaturaSDIChoices =
    "N1|escluse ex art.15|N2|non soggette|N3|non imponibili|N4|esenti|N5|regime del margine / IVA non "
    "esposta in fattura|N6|inversione contabile|N7|IVA assolta in altro stato UE|"
    "N2.1|non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72|"
    "N2.2|non soggette - altri casi|N3.1|non imponibili - esportazioni|"
    "N3.2|non imponibili - cessioni intracomunitarie|N3.3|non imponibili - cessioni verso San Marino|"
    "N3.4|non imponibili - operazioni assimilate alle cessioni all'esportazione|"
    "N3.5|non imponibili - a seguito di dichiarazioni d'intento|"
    "N3.6|non imponibili - altre operazioni che non concorrono alla formazione del plafond|"
    "N6.1|inversione contabile - cessione di rottami e altri materiali di recupero|"
    "N6.2|inversione contabile - cessione di oro e argento puro|"
    "N6.3|inversione contabile - subappalto nel settore edile|"
    "N6.4|inversione contabile - cessione di fabbricati|"
    "N6.5|inversione contabile - cessione di telefoni cellulari|"
    "N6.6|inversione contabile - cessione di prodotti elettronici|"
    "N6.7|inversione contabile - prestazioni comparto edile e settori connessi|"
    "N6.8|inversione contabile - operazioni settore energetico|"
    "N6.9|inversione contabile - altri casi";

} // namespace quorvik::tables
