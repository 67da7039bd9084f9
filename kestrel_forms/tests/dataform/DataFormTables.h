#pragma once

// The tables of the data forms' and data panel's tests, on each engine:
// articles under families, with a category, taxes (a multiple reference)
// and columns of every editor kind; and sales with their detail rows (an
// owned multiple reference) whose total follows the rows; record cards
// with a picture by path. The rows are a family, two categories, three
// taxes and two articles.

#include "../BrowserArchive.h"

#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"

namespace dftest {

using kftest::EngineCase;
using kftest::kEngines;

inline void column(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size = 0,
                   bool required = false, const char *selections = nullptr)
{
    constexpr auto level = krulUserMissingParam;
    col.Add(QString::fromUtf8(name), type, size, {}, {}, level, level, level, required, {},
            selections ? QString::fromUtf8(selections) : QString());
}

/// Families, categories and taxes: a unique code and a description (the
/// families' columns named apart, as the articles below them have a code
/// and a description of their own).
class tblCodes final : public itfDefTable {
public:
    tblCodes(const char *name, const char *description, const char *code = "Codice",
             const char *text = "Descrizione")
        : m_name(name), m_description(description), m_code(code), m_text(text)
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QString::fromUtf8(m_name));
        identity.setDescription(QString::fromUtf8(m_description));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        column(col, m_code, krxdText, 10, true);
        column(col, m_text, krxdText, 40);
        if (QByteArray(m_name) == "Aliquote") column(col, "Percentuale", krxdDouble);
        inx.Add(QString::fromUtf8(m_code), true);
    }

private:
    const char *m_name;
    const char *m_description;
    const char *m_code;
    const char *m_text;
};

/// Articles under their family: one column of each editor kind, a category
/// and the taxes that apply. A table class without rules of its own, as the
/// program's tables are, so that the references' completion events come.
class tblArticoli final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblArticoli> {
public:
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
        identity.setParentTableName(QStringLiteral("Famiglie"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        column(col, "Codice", krxdText, 20, true);
        column(col, "Descrizione", krxdText, 60, true);
        column(col, "Prezzo", krxdCurrency);
        column(col, "Costo", krxdDouble);
        column(col, "Tipo", krxdInteger, 0, false, "0|Merce|1|Servizio|2|Confezione");
        column(col, "Attivo", krxdBoolean);
        column(col, "DataInizio", krxdDate);
        column(col, "Note", krxdLargeText);
        inx.Add(QStringLiteral("Codice"), true);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
        ref.Add(QStringLiteral("Aliquote"), QStringLiteral("Aliquote"), true, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
    }
};

/// The detail rows of a sale: an article, a quantity and a price; the
/// amount follows both.
class tblDettagliVendite final : public itfDefTable, public itfSetData,
                                 public std::enable_shared_from_this<tblDettagliVendite> {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("DettagliVendite"));
        identity.setDescription(QStringLiteral("Dettagli vendite"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        column(col, "Descrizione", krxdText, 60);
        column(col, "Quantita", krxdDouble);
        column(col, "Prezzo", krxdCurrency);
        column(col, "Importo", krxdCurrency);
        ref.Add(QStringLiteral("Articolo"), QStringLiteral("Articoli"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    void OnUpdateField(clsDataSource &ds, QString &column) override
    {
        if (column != QLatin1String("Quantita") && column != QLatin1String("Prezzo")) return;
        ds.setColValue(com::Variant(QStringLiteral("Importo")),
                       com::Variant(ds.ColValueNum(com::Variant(QStringLiteral("Quantita"))).toDouble()
                                    * ds.ColValueNum(com::Variant(QStringLiteral("Prezzo"))).toDouble()));
    }
};

/// Sales: a number, a date, the rows (owned by the sale), the payment and
/// the total, which follows the rows.
class tblVendite final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblVendite> {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Vendite"));
        identity.setDescription(QStringLiteral("Vendite"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        column(col, "Numero", krxdInteger, 0, true);
        column(col, "Data", krxdDate);
        column(col, "Pagamento", krxdInteger, 0, false, "0|Contanti|1|Carta|2|Bonifico");
        column(col, "Pagato", krxdCurrency);
        column(col, "Totale", krxdCurrency);
        inx.Add(QStringLiteral("Numero"), true);
        ref.Add(QStringLiteral("Dettagli"), QStringLiteral("DettagliVendite"), true, true, {},
                QStringLiteral("Descrizione,Quantita,Importo"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &name, bool &,
                           bool &) override
    {
        if (name != QLatin1String("Dettagli")) return;
        double total = 0;
        auto rows = ds.GetReference(QStringLiteral("Dettagli"));
        for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext())
            total += rows->ColValueNum(com::Variant(QStringLiteral("Importo"))).toDouble();
        ds.setColValue(com::Variant(QStringLiteral("Totale")), com::Variant(total));
    }
};

/// Record cards of the shop: a code and a picture named by its path under
/// the archive's base folder, the one kind of field that needs that folder.
class tblSchede final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Schede"));
        identity.setDescription(QStringLiteral("Schede"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        column(col, "Codice", krxdText, 10);
        column(col, "Foto", krxdImageFilePath, 200);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class DataFormDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCodes>("Famiglie", "Famiglie di articoli", "Famiglia", "DescrizioneFamiglia"));
        tables.Add(std::make_shared<tblCodes>("Categorie", "Categorie merceologiche"));
        tables.Add(std::make_shared<tblCodes>("Aliquote", "Aliquote IVA"));
        tables.Add(std::make_shared<tblArticoli>());
        tables.Add(std::make_shared<tblDettagliVendite>());
        tables.Add(std::make_shared<tblVendite>());
        tables.Add(std::make_shared<tblSchede>());
    }
};

/// The archive of one engine with a family, two categories, three taxes and
/// two articles, and the tests' prompts, keyboard and pop-ups.
class DataFormRows : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<DataFormDefinition>()));
        family = add("Famiglie", {{"Famiglia", "FERR"}, {"DescrizioneFamiglia", "Ferramenta"}});
        add("Famiglie", {{"Famiglia", "COLO"}, {"DescrizioneFamiglia", "Colori"}});
        category = add("Categorie", {{"Codice", "VITI"}, {"Descrizione", "Viti e bulloni"}});
        add("Categorie", {{"Codice", "CHIO"}, {"Descrizione", "Chiodi"}});
        taxes[0] = add("Aliquote", {{"Codice", "22"}, {"Descrizione", "Ordinaria"}});
        taxes[1] = add("Aliquote", {{"Codice", "10"}, {"Descrizione", "Ridotta"}});
        taxes[2] = add("Aliquote", {{"Codice", "4"}, {"Descrizione", "Minima"}});
        article = addArticle("A001", "Vite da legno 4x40", 0.12);
        addArticle("A002", "Vite da ferro 5x50", 0.15);
    }
    com::Variant add(const char *tableName, std::initializer_list<std::pair<const char *, const char *>> values) const
    {
        clsDataSource::FieldValues pairs;
        for (const auto &[name, value] : values) pairs.emplace_back(QString::fromUtf8(name), com::Variant(QString::fromUtf8(value)));
        return table(tableName)->GetDataSource(cn, QStringLiteral("1=0"))->AddRow(pairs);
    }
    com::Variant addArticle(const char *code, const char *description, double price) const
    {
        auto ds = table("Articoli")->GetDataSource(cn, QStringLiteral("1=0"));
        ds->NewRow({{QStringLiteral("Codice"), com::Variant(QString::fromUtf8(code))},
                    {QStringLiteral("Descrizione"), com::Variant(QString::fromUtf8(description))},
                    {QStringLiteral("Prezzo"), com::Variant(price)},
                    {QStringLiteral("Tipo"), com::Variant(int32_t(0))}});
        ds->SetParent(family, {});
        ds->SetReference(QStringLiteral("Categoria"), category);
        return ds->UpdateRow();
    }
    /// The articles in code order, read, standing on the first.
    std::shared_ptr<clsDataSource> articles() const
    {
        auto ds = table("Articoli")->GetDataSource(cn, QStringLiteral("1=1"), QStringLiteral("Codice"));
        ds->RowFirst();
        return ds;
    }
    std::shared_ptr<clsDataSource> rows(const char *tableName, const QString &where = QStringLiteral("1=1")) const
    {
        return table(tableName)->GetDataSource(cn, where);
    }
    /// A column of the stored article of that code; Empty when there is none.
    com::Variant stored(const char *column, const char *code = "A001") const
    {
        auto ds = rows("Articoli", QStringLiteral("Codice = '") + QString::fromUtf8(code) + QLatin1Char('\''));
        return ds->DataEmpty() ? com::Variant() : ds->ColValue(com::Variant(QString::fromUtf8(column)));
    }

    com::Variant family, category, article;
    com::Variant taxes[3];
};

} // namespace dftest
