#pragma once

// The PDF output on the program's own generator: the user's folders of a
// test of their own, the PDF printer beside a test printer "Ufficio", a
// recording mail program first on PATH, and the PDF's words read back with
// pdftotext.

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/ui/printing/PdfGenerator.h"
#include "quorvik/ui/printing/frmPDFSaveAs.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "testing/ScopedEnvironment.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Prompts.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

namespace qvtest {

/// The words of a PDF, in reading order ("" when it cannot be read).
inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

/// The pages of a PDF (0 when it cannot be read).
inline int pdfPages(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(20000)) return 0;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return 0;
}

/// A job on the printer: one page per text.
inline void printPages(const QString &printerName, const QStringList &pages)
{
    QPrinter printer(QPrinter::HighResolution);
    ui::printerCatalog().configure(printer, ui::PrinterInfo{printerName, {}, {}}, QStringLiteral("Prova"));
    QPainter painter(&printer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i) printer.newPage();
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        painter.drawText(QPointF(600, 900), pages[i]);
    }
}

/// The sales' only report profile "Vendita" (the new archive's own goes):
/// one module per sale, "VENDITA " and its number.
inline void addSaleProfile(clsTable &profilesTable, const std::shared_ptr<clsConnection> &cn)
{
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM TabProspettiStampa WHERE NomeTabellaOrigine='Vendite'"));
    const QString script = QStringLiteral("Function PrintReportMask(ds, prn, bTotal)\r\n"
                                          "  prn.TxtOut 5, 0, \"VENDITA \" & ds.ColValue(\"Numero\")\r\n"
                                          "  PrintReportMask = True\r\n"
                                          "End Function\r\n"
                                          "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                                          "  PrintReportRow = True\r\n"
                                          "End Function\r\n");
    const auto v = [](auto value) { return com::Variant(value); };
    auto profiles = profilesTable.GetDataSource(cn, QStringLiteral("1=0"));
    profiles->AddRow({{QStringLiteral("NomeTabellaOrigine"), v(QStringLiteral("Vendite"))},
                      {QStringLiteral("NomeReference"), v(QString())},
                      {QStringLiteral("NomeProspetto"), v(QStringLiteral("Vendita"))},
                      {QStringLiteral("NomeGruppo"), v(QString())},
                      {QStringLiteral("NomeStampante"), v(QString())},
                      {QStringLiteral("RichiediSelezioneStampante"), v(false)},
                      {QStringLiteral("NumeroColonne"), v(int16_t(1))},
                      {QStringLiteral("AltezzaModulo"), v(277.0f)},
                      {QStringLiteral("LarghezzaModulo"), v(190.0f)},
                      {QStringLiteral("MargineSuperiore"), v(10.0f)},
                      {QStringLiteral("MargineSinistro"), v(10.0f)},
                      {QStringLiteral("MargineSuperioreRighe"), v(20.0f)},
                      {QStringLiteral("MargineInferioreRighe"), v(20.0f)},
                      {QStringLiteral("AltezzaRigheDettaglio"), v(5.0f)},
                      {QStringLiteral("ImmagineSfondo"), v(QString())},
                      {QStringLiteral("MargineInferioreSfondo"), v(0.0f)},
                      {QStringLiteral("OrientamentoOrizzontale"), v(false)},
                      {QStringLiteral("IstruzioniStampa"), v(script)},
                      {QStringLiteral("NumeroCopie"), v(int16_t(1))}});
}

/// The PDF output's surroundings, for a fixture to set up and tear down.
class PdfBench {
public:
    void setUpPdf()
    {
        ASSERT_TRUE(dir.isValid());
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        base = std::make_shared<ui::PdfFilePrinters>(dir.filePath(QStringLiteral("paper")), QStringList{"Ufficio"});
        QDir().mkpath(dir.filePath(QStringLiteral("paper")));
        quorvik::pdfgen::Install(dir.filePath(QStringLiteral("spool")), base);
        quorvik::modPDFPrint::setWaitForTests([](float) {});
        // The mail program records its arguments, one a line.
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        const QString mailer = dir.filePath(QStringLiteral("bin/xdg-email"));
        QFile script(mailer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '%1'\n")
                         .arg(dir.filePath(QStringLiteral("mail.txt")))
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        path = std::make_unique<quorviktest::ScopedEnv>(
            "PATH", (dir.filePath(QStringLiteral("bin")) + QStringLiteral(":") + qEnvironmentVariable("PATH")).toLocal8Bit());
        quorvik::modPDFPrint::LoadPDFSettings();
        quorvik::modPDFPrint::DocumentFolder() = dir.filePath(QStringLiteral("PDF_Docs"));
        // No test may hang on a save-as window nobody answers.
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (auto *w = qobject_cast<quorvik::frmPDFSaveAs *>(QApplication::activeModalWidget())) {
                ++unanswered;
                w->reject();
            }
        });
        guard.start(5000);
    }
    void tearDownPdf()
    {
        quorvik::modPDFPrint::ClosePDFGenerator();
        quorvik::modPDFPrint::ResetPDFSaveAs();
        quorvik::modPDFPrint::state() = {};
        quorvik::modPDFPrint::setWaitForTests({});
        quorvik::pdfgen::Uninstall();
        path.reset();
    }
    /// The type in force; type 0 on a workstation with the older generator
    /// only, where it is not switched to 1.
    void useType(int16_t type, const QString &printer = QStringLiteral("PDFCreator"))
    {
        if (type == 0) quorvik::pdfgen::Install(dir.filePath(QStringLiteral("spool")), base, false);
        quorvik::modPDFPrint::GeneratorType() = type;
        quorvik::modPDFPrint::PrinterName() = printer;
    }
    /// The mail program's arguments so far.
    QStringList mailed() const
    {
        QFile f(dir.filePath(QStringLiteral("mail.txt")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString out(const QString &name) const { return dir.filePath(QStringLiteral("PDF_Docs/") + name); }

    quorviktest::ScopedUserFolders user;
    QTemporaryDir dir;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::shared_ptr<ui::PdfFilePrinters> base;
    std::unique_ptr<quorviktest::ScopedEnv> path;
    QTimer guard;
    int unanswered = 0;
};

class PdfOutput : public ::testing::Test, public PdfBench {
protected:
    void SetUp() override { setUpPdf(); }
    void TearDown() override { tearDownPdf(); }
};

} // namespace qvtest
