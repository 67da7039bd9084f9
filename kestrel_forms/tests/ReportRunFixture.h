#pragma once

// The report runner's tests on each engine: the archive, the test printers
// (PDF files, "Ufficio" the default), profiles of the articles and two
// scripts most tests print with.

#include "ReportArchive.h"

#include "kestrel_forms/reports/modCustomReport.h"

#include "ui/controls/Printing.h"

namespace kftest {

// Ten rows of 5 mm per module of 140 mm: two modules on the first A4 page,
// the third on the second. The mask numbers the module and, at the end,
// writes the total of the prices in cents.
inline const QString kListScript = QStringLiteral(
    "Function PrintReportMask(ds, prn, bTotal)\r\n"
    "  prn.TxtOut 5, 0, \"Modulo\" & prn.ReportModuleCount & \"-C\" & prn.CopyNumber\r\n"
    "  If bTotal Then prn.TxtOut 80, 0, \"Totale \" & CLng(prn.Nums(\"tot\") * 100)\r\n"
    "  PrintReportMask = True\r\n"
    "End Function\r\n"
    "Function PrintReportRow(dsRow, prn, nRow)\r\n"
    "  prn.TxtOut 0, 0, dsRow.ColValue(\"Codice\")\r\n"
    "  prn.TxtOutR 0, 100, \"R\" & nRow\r\n"
    "  prn.Nums(\"tot\") = prn.Nums(\"tot\") + dsRow.ColValue(\"Prezzo\")\r\n"
    "  PrintReportRow = True\r\n"
    "End Function\r\n");

// Each row's number, the reference its rows come from and its code; each
// note line's number and text.
inline const QString kRowsScript = QStringLiteral(
    "Function PrintReportMask(ds, prn, bTotal)\r\n  PrintReportMask = True\r\nEnd Function\r\n"
    "Function PrintReportRow(dsRow, prn, nRow)\r\n"
    "  prn.TxtOut 0, 0, nRow & \":\" & prn.DataReferenceName & \":\" & dsRow.ColValue(\"Codice\")\r\n"
    "  PrintReportRow = True\r\n"
    "End Function\r\n"
    "Function PrintNoteRow(sNoteRow, ds, prn, nRow)\r\n"
    "  prn.TxtOut 0, 0, nRow & \":N:\" & sNoteRow\r\n"
    "  PrintNoteRow = True\r\n"
    "End Function\r\n");

class ReportRunFixture : public BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<ReportDefinition>()));
        printers = std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{"Ufficio", "Magazzino"});
        ui::setPrinterCatalog(printers);
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        BrowserArchive::TearDown();
    }

    void addProfile(const QString &name, const QString &script, int copies = 1, const QString &printer = "Ufficio")
    {
        auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=0"));
        profiles->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant(QStringLiteral("Articoli"))},
                          {QStringLiteral("NomeReference"), com::Variant(QString())},
                          {QStringLiteral("NomeProspetto"), com::Variant(name)},
                          {QStringLiteral("NomeGruppo"), com::Variant(QString())},
                          {QStringLiteral("NomeStampante"), com::Variant(printer)},
                          {QStringLiteral("RichiediSelezioneStampante"), com::Variant(false)},
                          {QStringLiteral("NumeroColonne"), com::Variant(int16_t(1))},
                          {QStringLiteral("AltezzaModulo"), com::Variant(140.0f)},
                          {QStringLiteral("LarghezzaModulo"), com::Variant(190.0f)},
                          {QStringLiteral("MargineSuperiore"), com::Variant(10.0f)},
                          {QStringLiteral("MargineSinistro"), com::Variant(10.0f)},
                          {QStringLiteral("MargineSuperioreRighe"), com::Variant(20.0f)},
                          {QStringLiteral("MargineInferioreRighe"), com::Variant(70.0f)},
                          {QStringLiteral("AltezzaRigheDettaglio"), com::Variant(5.0f)},
                          {QStringLiteral("ImmagineSfondo"), com::Variant(QString())},
                          {QStringLiteral("MargineInferioreSfondo"), com::Variant(0.0f)},
                          {QStringLiteral("OrientamentoOrizzontale"), com::Variant(false)},
                          {QStringLiteral("IstruzioniStampa"), com::Variant(script)},
                          {QStringLiteral("NumeroCopie"), com::Variant(int16_t(copies))}});
    }

    bool print(std::shared_ptr<clsDataSource> ds, QString name = QStringLiteral("Listino"), int32_t maxRow = 0,
               int16_t copies = 0)
    {
        QString printer;
        return modCustomReport::PrintCustomReport(nullptr, ds, nullptr, {}, name, maxRow, false, copies, {}, nullptr,
                                                  {}, {}, nullptr, false, printer, false);
    }

    std::shared_ptr<ui::PdfFilePrinters> printers;
};

} // namespace kftest
