#pragma once

// The articles' label layout (a row of TabStampaEtichette) the tests print
// through: three labels of 70 x 37 mm a line, 10 mm from the sheet's top
// and left, one copy, no labels to skip asked; each label reads
// "ETICHETTA" and the article's code.
//
//     table("TabStampaEtichette")->GetDataSource(cn, "1=0")->AddRow(
//         qvtest::articleLabelLayout("Scaffale", {}, true));
//     // the print dialog chooses the printer; article A1 prints "ETICHETTA A1"

#include "datasource/clsDataSource.h"

#include <QString>

namespace qvtest {

inline const QString kArticleLabelScript = QStringLiteral("Function PrintLabel(ds, prn)\r\n"
                                                          "  prn.TxtOut 2, 2, \"ETICHETTA \" & ds.ColValue(\"Codice\")\r\n"
                                                          "  PrintLabel = True\r\n"
                                                          "End Function\r\n");

/// `printer` empty or `askPrinter`: the print dialog chooses the printer.
inline clsDataSource::FieldValues articleLabelLayout(const QString &name, const QString &printer, bool askPrinter)
{
    return {{QStringLiteral("NomeTabellaOrigine"), QStringLiteral("Articoli")},
            {QStringLiteral("NomeProspetto"), name},
            {QStringLiteral("NomeStampante"), printer},
            {QStringLiteral("RichiediSelezioneStampante"), askPrinter},
            {QStringLiteral("NumeroColonne"), int16_t(3)},
            {QStringLiteral("AltezzaEtichetta"), 37.0f},
            {QStringLiteral("LarghezzaEtichetta"), 70.0f},
            {QStringLiteral("MargineSuperiore"), 10.0f},
            {QStringLiteral("MargineSinistro"), 10.0f},
            {QStringLiteral("AltezzaModulo"), 0.0f},
            {QStringLiteral("IstruzioniStampa"), kArticleLabelScript},
            {QStringLiteral("OrientamentoOrizzontale"), false},
            {QStringLiteral("AbilitaPosizionamento"), false},
            {QStringLiteral("NumeroCopie"), int16_t(1)}};
}

} // namespace qvtest
