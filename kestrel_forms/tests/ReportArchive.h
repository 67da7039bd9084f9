/*
 * Declares the tables of the report tests' archive and gathers them in one database definition,
 * which ReportRunFixture hands to openArchive. Each table class names itself in DefineIdentity and
 * lists its columns and references in DefineStructure. Tables refer to one another by name as
 * text, so a renamed table must be renamed wherever a reference or parent mentions it.
 */
#pragma once

// The archive of the report tests: the row browser's categories and
// articles, and a report profile table of the program's columns.

#include "BrowserArchive.h"

namespace kftest {

class tblProspetti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        // ReportRunFixture::addProfile looks the table up by this name.
        identity.setTableName(QStringLiteral("TabProspettiStampa"));
        identity.setDescription(QStringLiteral("Prospetti di Stampa"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // addProfile fills these columns by name, so a column renamed here must be renamed there
        // too.
        for (const char *c : {"NomeTabellaOrigine", "NomeReference", "NomeProspetto", "NomeGruppo", "NomeStampante"})
            tblCategorie::optional(col, c, krxdText, 64);
        tblCategorie::optional(col, "RichiediSelezioneStampante", krxdBoolean);
        tblCategorie::optional(col, "NumeroColonne", krxdInteger);
        // Millimetres. With the fixture's values, a module 140 high with row margins 20 and 70
        // leaves a band of 50, which holds ten detail rows of 5.
        for (const char *c : {"AltezzaModulo", "LarghezzaModulo", "MargineSuperiore", "MargineSinistro",
                              "MargineSuperioreRighe", "MargineInferioreRighe", "AltezzaRigheDettaglio"})
            tblCategorie::optional(col, c, krxdSingle);
        tblCategorie::optional(col, "ImmagineSfondo", krxdText, 255);
        tblCategorie::optional(col, "MargineInferioreSfondo", krxdSingle);
        tblCategorie::optional(col, "OrientamentoOrizzontale", krxdBoolean);
        // Holds the whole text of a print script, which can run past the 255 characters of the
        // longest text column here.
        tblCategorie::optional(col, "IstruzioniStampa", krxdLargeText);
        tblCategorie::optional(col, "NumeroCopie", krxdInteger);
    }
};

/// Price lists: documents whose rows are articles and categories (two
/// multiple references), with notes and a printed flag.
class tblListini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Listini"));
        identity.setDescription(QStringLiteral("Listini di vendita"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        tblCategorie::optional(col, "Codice", krxdText, 10);
        tblCategorie::optional(col, "Note", krxdText, 200);
        tblCategorie::optional(col, "Stampato", krxdBoolean);
        // The two flags make the reference multiple but not owned: a list points at articles that
        // exist without it, unlike a sale's detail rows.
        ref.Add(QStringLiteral("RigheArticoli"), QStringLiteral("Articoli"), true, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
        ref.Add(QStringLiteral("RigheCategorie"), QStringLiteral("Categorie"), true, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
    }
};

/// Spare parts: articles of a kind of their own, whose rows extend an
/// article's (a child table of the articles).
class tblRicambi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Ricambi"));
        identity.setDescription(QStringLiteral("Ricambi"));
        // Makes each spare part a child of an article, so only the column it adds is declared
        // below.
        identity.setParentTableName(QStringLiteral("Articoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        tblCategorie::optional(col, "Pezzo", krxdText, 20);
    }
};

class ReportDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        // Tables come after those they name: Listini needs Articoli and Categorie, Ricambi needs
        // Articoli.
        tables.Add(std::make_shared<tblCategorie>());
        tables.Add(std::make_shared<kftest::tblArticoli>());
        tables.Add(std::make_shared<tblProspetti>());
        tables.Add(std::make_shared<tblListini>());
        tables.Add(std::make_shared<tblRicambi>());
    }
};

} // namespace kftest
