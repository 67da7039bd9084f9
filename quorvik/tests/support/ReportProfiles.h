#pragma once

// A document's report profile (a row of TabProspettiStampa) as the tests
// print through it: one column on a 190 x 140 mm form, on a printer named
// in the profile, none asked for; on the mask a heading and the document's
// number, on each row its description, "x" and its quantity.
//
//     complete("TabProspettiStampa", "1=0")->AddRow(
//         qvtest::documentProfile("TrasportiClienti", "D.d.T.", "DDT", "QuantitàTrasporto", "Ufficio"));
//     // a note numbered 7 with A1 twice prints "DDT7", "A1x2"

#include "datasource/clsDataSource.h"

#include <QString>

namespace qvtest {

inline clsDataSource::FieldValues documentProfile(const QString &table, const QString &name, const QString &heading,
                                                  const QString &quantity, const QString &printer)
{
    const QString script = QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n"
                                          "  prn.TxtOut 5, 0, \"%1\" & ds.ColValue(\"Numero\")\r\n"
                                          "  PrintReportMask = True\r\n"
                                          "End Function\r\n"
                                          "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                                          "  prn.TxtOut 0, 0, dsRow.ColValue(\"Descrizione\") & \"x\" & dsRow.ColValue(\"%2\")\r\n"
                                          "  PrintReportRow = True\r\n"
                                          "End Function\r\n")
                               .arg(heading, quantity);
    return {{QStringLiteral("NomeTabellaOrigine"), table},
            {QStringLiteral("NomeReference"), QStringLiteral("Dettagli")},
            {QStringLiteral("NomeProspetto"), name},
            {QStringLiteral("NomeGruppo"), QString()},
            {QStringLiteral("NomeStampante"), printer},
            {QStringLiteral("RichiediSelezioneStampante"), false},
            {QStringLiteral("NumeroColonne"), 1},
            {QStringLiteral("AltezzaModulo"), 140.0},
            {QStringLiteral("LarghezzaModulo"), 190.0},
            {QStringLiteral("MargineSuperiore"), 10.0},
            {QStringLiteral("MargineSinistro"), 10.0},
            {QStringLiteral("MargineSuperioreRighe"), 20.0},
            {QStringLiteral("MargineInferioreRighe"), 70.0},
            {QStringLiteral("AltezzaRigheDettaglio"), 5.0},
            {QStringLiteral("IstruzioniStampa"), script},
            {QStringLiteral("NumeroCopie"), 1}};
}

} // namespace qvtest
