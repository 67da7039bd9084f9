/*
 * Builds a fresh archive and a set of PDF printers around each label test, and fills them on
 * request. The definition lists the tables, the fixture opens an archive from it and installs the
 * printers, and the helpers then add articles and label profiles over the one connection `cn`. A
 * profile finds its articles by table name and its printer by printer name, so both texts must
 * match what the fixture set up.
 */
#pragma once

// The label tests' archive on each engine: the row browser's categories
// and articles and the forms library's label profile table, the test
// printers (PDF files, "Ufficio" the default) and a profile maker.

#include "BrowserArchive.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "ui/controls/Printing.h"

namespace kftest {

class LabelDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCategorie>());
        tables.Add(std::make_shared<tblArticoli>());
        tables.Add(std::make_shared<kforms::TabStampaEtichette>());
    }
};

/// One label profile of the articles, in the profile table's columns.
struct LabelSheet {
    QString name = QStringLiteral("Scaffale");
    float height = 37, width = 70, top = 10, left = 10;
    int16_t columns = 3, copies = 1;
    float module = 0;
    bool askSkip = false, askPrinter = false, landscape = false;
    // Must be one of the names given to the printers in SetUp; the default is the first of them.
    QString printer = QStringLiteral("Ufficio");
};

class LabelArchive : public FormsArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in openArchive returns from SetUp here, leaving `printers` null;
        // googletest still runs TearDown, which therefore doesn't touch that pointer.
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<LabelDefinition>()));
        printers = std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{"Ufficio", "Magazzino"});
        ui::setPrinterCatalog(printers);
    }
    void TearDown() override
    {
        // The shared print is ended while the printer catalog and the archive are both still in
        // place; the base class closes down last, the reverse of SetUp.
        modLabelPrint::EndSharedLabelPrint();
        ui::setPrinterCatalog(nullptr);
        FormsArchive::TearDown();
    }

    void addProfile(const QString &script, const LabelSheet &s = {}, const QString &table = QStringLiteral("Articoli"))
    {
        // The parameter `table` hides the method of that name, hence `this->`. The condition 1=0
        // matches no row: this data source serves only to add.
        auto profiles = this->table("TabStampaEtichette")->GetDataSource(cn, QStringLiteral("1=0"));
        profiles->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant(table)},
                          {QStringLiteral("NomeProspetto"), com::Variant(s.name)},
                          {QStringLiteral("NomeStampante"), com::Variant(s.printer)},
                          {QStringLiteral("RichiediSelezioneStampante"), com::Variant(s.askPrinter)},
                          {QStringLiteral("NumeroColonne"), com::Variant(s.columns)},
                          {QStringLiteral("AltezzaEtichetta"), com::Variant(s.height)},
                          {QStringLiteral("LarghezzaEtichetta"), com::Variant(s.width)},
                          {QStringLiteral("MargineSuperiore"), com::Variant(s.top)},
                          {QStringLiteral("MargineSinistro"), com::Variant(s.left)},
                          {QStringLiteral("AltezzaModulo"), com::Variant(s.module)},
                          {QStringLiteral("IstruzioniStampa"), com::Variant(script)},
                          {QStringLiteral("OrientamentoOrizzontale"), com::Variant(s.landscape)},
                          {QStringLiteral("AbilitaPosizionamento"), com::Variant(s.askSkip)},
                          {QStringLiteral("NumeroCopie"), com::Variant(s.copies)}});
    }

    /// `count` articles ART000001 ... whose Scaffale is their number.
    void fillArticles(int count)
    {
        auto rows = table("Articoli")->GetDataSource(cn, QStringLiteral("1=0"));
        // Numbering restarts at 1 on each call, so a second call repeats the codes. Zero padding
        // keeps text order equal to number order: 2 gives ART000002, before ART000010. Quantita
        // cycles 1, 2, 0.
        for (int n = 1; n <= count; ++n)
            rows->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("ART%1").arg(n, 6, 10, QLatin1Char('0')))},
                          {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Articolo %1").arg(n))},
                          {QStringLiteral("Quantita"), com::Variant(int32_t(n % 3))},
                          {QStringLiteral("Scaffale"), com::Variant(int16_t(n))}});
    }
    std::shared_ptr<clsDataSource> articles(const QString &where = QStringLiteral("1=1")) const
    {
        return table("Articoli")->GetDataSource(cn, where, QStringLiteral("Codice"));
    }

    // Initialised with the fixture, so the entry object is obtained before SetUp opens the
    // archive.
    std::shared_ptr<kforms::clsKestrelForm> forms = kforms::clsKestrelForm::Implicit();
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

} // namespace kftest
