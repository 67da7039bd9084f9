#pragma once

// The cross table's test archive, on each engine: zones and products, and
// sales that name a product and a zone (references), a department code and
// a year (plain fields), with a quantity and an amount. A test form holds
// the control; the events it raises are written down.
//
// The sales, worked out by hand for the tests (year, department, product,
// zone, quantity, amount):
//   1  2025 V Viti    Nord     10   12.50
//   2  2025 V Viti    Nord      5    7.25
//   3  2025 A Dadi    Sud       4    3.10
//   4  2025 V Bulloni Centro   -2   -1.40
//   5  2024 A Viti    Sud       7    8.00
// Chiodi and the zone Est have no sales.

#include "kestrel_forms/tests/BrowserArchive.h"
#include "RecordingFormsLibrary.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/modForm_config.h"

#include "ui/data/FlexGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QWidget>

#include <map>

namespace vytest {

using namespace Qt::StringLiterals;

/// Zones and products alike: a unique code and a description.
class tblCodedItems final : public itfDefTable {
public:
    explicit tblCodedItems(QString name) : m_name(std::move(name)) {}
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(m_name); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Codice", krxdText, 10);
        kftest::tblCategorie::optional(col, "Descrizione", krxdText, 40);
        inx.Add(u"Codice"_s, true);
    }

private:
    QString m_name;
};

class tblMovimenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Movimenti"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        constexpr auto level = krulUserMissingParam;
        kftest::tblCategorie::optional(col, "Anno", krxdInteger);
        kftest::tblCategorie::optional(col, "Reparto", krxdText, 10);
        kftest::tblCategorie::optional(col, "Qta", krxdDouble);
        kftest::tblCategorie::optional(col, "Importo", krxdCurrency);
        ref.Add(u"Prodotto"_s, u"Prodotti"_s, false, false, u"Codice"_s, u"Descrizione"_s, level, level, level, {},
                vybDefault, 0);
        ref.Add(u"Zona"_s, u"Zone"_s, false, false, u"Codice"_s, u"Descrizione"_s, level, level, level, {},
                vybDefault, 0);
    }
};

class BidimDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCodedItems>(u"Zone"_s));
        tables.Add(std::make_shared<tblCodedItems>(u"Prodotti"_s));
        tables.Add(std::make_shared<tblMovimenti>());
    }
};

/// The grid's texts, a row a line, cells separated by "|".
inline std::string gridTexts(const ui::MSFlexGrid &g)
{
    QStringList lines;
    for (int r = 0; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

/// The events of a control, one text each.
struct BidimEvents {
    QStringList log;
    int starts = 0, ends = 0;
};

class BidimArchive : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<BidimDefinition>()));
        QFile::remove(modForm::GetConfigINIFile());
        vy::setKestrelForms(forms);
        const auto add = [this](const char *tableName, const char *code, const char *description) {
            auto ds = table(tableName)->GetDataSource(cn, u"1=0"_s);
            return ds->AddRow({{u"Codice"_s, com::Variant(QString::fromUtf8(code))},
                               {u"Descrizione"_s, com::Variant(QString::fromUtf8(description))}});
        };
        for (const auto &[code, name] : {std::pair{"N", "Nord"}, {"C", "Centro"}, {"S", "Sud"}, {"E", "Est"}})
            zones[QString::fromUtf8(name)] = add("Zone", code, name);
        for (const auto &[code, name] :
             {std::pair{"B", "Bulloni"}, {"D", "Dadi"}, {"V", "Viti"}, {"C", "Chiodi"}})
            products[QString::fromUtf8(name)] = add("Prodotti", code, name);
        struct Sale {
            int year;
            const char *department, *product, *zone;
            double qty;
            double amount;
        };
        const Sale sales[] = {{2025, "V", "Viti", "Nord", 10, 12.50},   {2025, "V", "Viti", "Nord", 5, 7.25},
                              {2025, "A", "Dadi", "Sud", 4, 3.10},      {2025, "V", "Bulloni", "Centro", -2, -1.40},
                              {2024, "A", "Viti", "Sud", 7, 8.00}};
        auto ds = table("Movimenti")->GetDataSource(cn, u"1=0"_s);
        for (const Sale &s : sales)
            saleOIDs.push_back(ds->AddRow({{u"Anno"_s, com::Variant(int16_t(s.year))},
                                           {u"Reparto"_s, com::Variant(QString::fromUtf8(s.department))},
                                           {u"Qta"_s, com::Variant(s.qty)},
                                           {u"Importo"_s, com::Variant(com::Currency::fromDouble(s.amount))},
                                           {u"OID_Prodotto"_s, products[QString::fromUtf8(s.product)]},
                                           {u"OID_Zona"_s, zones[QString::fromUtf8(s.zone)]}}));
        form.setObjectName(u"frmVendite"_s);
        form.resize(700, 400);
        grid = makeGrid(events);
    }
    void TearDown() override
    {
        delete grid;
        vy::setKestrelForms(nullptr);
        FormsArchive::TearDown();
    }

    /// A control on the test form whose events are written into `into`.
    vy::ctlVyBidimData *makeGrid(BidimEvents &into)
    {
        auto *g = new vy::ctlVyBidimData(&form);
        g->setGeometry(0, 0, 680, 380);
        QObject::connect(g, &vy::ctlVyBidimData::OnRebuildStart, g, [&into] {
            ++into.starts;
            into.log << u"start"_s;
        });
        QObject::connect(g, &vy::ctlVyBidimData::OnRebuildEnd, g, [&into] {
            ++into.ends;
            into.log << u"end"_s;
        });
        return g;
    }

    /// Every sale, in OID order.
    std::shared_ptr<clsDataSource> sales(const QString &where = u"1=1"_s) const
    {
        return table("Movimenti")->GetDataSource(cn, where, u"OID"_s);
    }

    /// Binds the control with no items given, no settings, totals and empty
    /// elements as asked.
    void bind(std::shared_ptr<clsDataSource> base, const QString &values, const QString &x, const QString &y,
              Kestrel_XYSelection totals = oxyAll, Kestrel_XYSelection hide = oxyNone, const QString &baseField = {},
              const com::Variant &baseValue = com::Variant::missing(), int16_t customCols = 0)
    {
        this->base = std::move(base);
        std::shared_ptr<clsDataSource> none;
        std::shared_ptr<kforms::clsGridSetting> noSetting;
        grid->ManageDataEx(this->base, values, x, y, baseField, baseValue, none, none, noSetting, false, false, totals,
                           hide, customCols, false);
    }

    std::string texts() const { return gridTexts(*grid->InternalGrid()); }
    /// The messages shown, one a line.
    std::string messages() const
    {
        QStringList out;
        for (const auto &m : prompts->msgBoxes()) out << m.prompt;
        return out.join(QLatin1Char('\n')).toStdString();
    }

    std::shared_ptr<vytest::RecordingFormsLibrary> forms = std::make_shared<vytest::RecordingFormsLibrary>();
    QWidget form;
    BidimEvents events;
    vy::ctlVyBidimData *grid = nullptr;
    std::shared_ptr<clsDataSource> base;
    std::map<QString, com::Variant> zones, products;
    std::vector<com::Variant> saleOIDs;
};

} // namespace vytest
