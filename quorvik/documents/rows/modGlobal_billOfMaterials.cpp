#include "quorvik/documents/rows/modGlobal_billOfMaterials.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QString>

#include <vector>

namespace quorvik::modGlobal {

namespace {

const QString kMovimentaTotali = QStringLiteral("MovimentaTotali");

// One line of a bill of materials, read before any row is added: adding
// rows moves the data sources the lines were read through.
struct Component {
    com::Variant movesTotals;
    com::Variant article;
    double quantity;
};

std::vector<Component> componentsOf(clsDataSource &row, const QString &reference)
{
    std::vector<Component> components;
    const auto lines = row.GetReference(reference, QStringLiteral("Posizione"));
    if (!lines || lines->DataEmpty()) return components;
    for (bool more = lines->RowFirst(); more; more = lines->RowNext())
        components.push_back({lines->ColValue(kMovimentaTotali), lines->ParentRowOID(),
                              lines->ColValueNum(QStringLiteral("Quantita")).toDouble()});
    return components;
}

QString quantityColumn(const clsDataSource &rows)
{
    for (const char *name : {"QuantitàCarico", "QuantitàScarico", "QuantitàOrdine"})
        if (rows.Table()->ColExist(QString::fromUtf8(name))) return QString::fromUtf8(name);
    return QStringLiteral("QuantitàOrdine");
}

void addRow(clsDataSource &rows, const QString &parentTable, const Component &component, double discount,
            const QString &assemblyCode, const QString &quantityName, double quantity)
{
    rows.AddRow({{kMovimentaTotali, component.movesTotals},
                 {rows.Table()->ParentOIDColumnName(parentTable), component.article},
                 {QStringLiteral("PercentualeSconto"), discount},
                 {QStringLiteral("CodiceCorrelato"), assemblyCode},
                 {quantityName, component.quantity * quantity}});
}

class Expansion {
public:
    Expansion(clsDataSource &warehouseRows, clsDataSource &freeRows)
        : m_rows(warehouseRows), m_freeRows(freeRows), m_quantityName(quantityColumn(warehouseRows))
    {
    }

    bool expand(clsDataSource &assembly, double quantity, double discount)
    {
        if (assembly.RowInvalid()) return false;
        const auto components = componentsOf(m_rows, QStringLiteral("Componenti"));
        const auto freeComponents = componentsOf(m_rows, QStringLiteral("ComponentiLib"));
        if (components.empty() && freeComponents.empty()) return true;

        const QString code = assembly.ColValueStr(QStringLiteral("Codice"));
        const QString title = code + QStringLiteral(" - ") + assembly.ColValueStr(QStringLiteral("Descrizione"));
        const com::Variant oid = assembly.RowOID();
        for (const auto &onPath : m_path) {
            if (!clsKestrel::IsSameValue(onPath, oid)) continue;
            modLibTools::MsgBox(QStringLiteral("La distinta base contiene l'articolo stesso tra i suoi componenti:\r\r")
                                    + title + QStringLiteral("\r\rI suoi componenti non vengono aggiunti di nuovo."),
                                modLibTools::vbExclamation, QString());
            return true;
        }
        if (!m_rows.RaiseConfirmation(oqmtDataUpdate,
                                      QStringLiteral("Aggiungere gli elementi della distinta base ?\r\r") + title
                                          + QStringLiteral("\r\rN.Componenti: ")
                                          + QString::number(components.size() + freeComponents.size()),
                                      false, true))
            return true;

        m_path.push_back(oid);
        m_rows.setConfirmAllHierarchyModify(true);
        for (const auto &component : components) {
            addRow(m_rows, QStringLiteral("Articoli"), component, discount, code, m_quantityName, quantity);
            const auto article = m_rows.GetParent();
            expand(*article, m_rows.ColValueNum(m_quantityName).toDouble(), 0);
        }
        m_freeRows.setConfirmAllHierarchyModify(true);
        for (const auto &component : freeComponents)
            addRow(m_freeRows, QStringLiteral("ArticoliLiberi"), component, discount, code, m_quantityName,
                   quantity);
        m_path.pop_back();
        return true;
    }

private:
    clsDataSource &m_rows;
    clsDataSource &m_freeRows;
    const QString m_quantityName;
    // The articles being expanded, outermost first: a bill of materials
    // that holds one of them again would never end.
    std::vector<com::Variant> m_path;
};

} // namespace

bool AddDistintaBaseRows(clsDataSource &assembly, double quantity, clsDataSource &warehouseRows,
                         clsDataSource &freeRows, double discount)
{
    try {
        return Expansion(warehouseRows, freeRows).expand(assembly, quantity, discount);
    } catch (const com::ComError &e) {
        modLibTools::MsgBox(e.description(), modLibTools::vbCritical, QString());
        return false;
    }
}

} // namespace quorvik::modGlobal
