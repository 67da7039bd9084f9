#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include <cmath>

namespace quorvik::modGlobal {

namespace {

const QString kMovimentaTotali = QStringLiteral("MovimentaTotali");

constexpr int32_t kMovesNothing = 2;

} // namespace

bool IsExcludedFromTotals(const clsDataSource &row)
{
    if (!row.ColExist(kMovimentaTotali)) return false;
    const com::Variant value = row.ColValue(kMovimentaTotali);
    return !value.isNullish() && value.toLong() == kMovesNothing;
}

clsDataSource &FilterMovimentaTotali(clsDataSource &rows, bool moving)
{
    if (!rows.Table()->ColExist(kMovimentaTotali)) return rows;
    const QString criterion = moving ? QStringLiteral("MovimentaTotali=1 OR (Tipologia<>3")
                                     : QStringLiteral("MovimentaTotali=2 OR (Tipologia=3");
    rows.SelWhereAnd(criterion + QStringLiteral(" AND (MovimentaTotali IS NULL OR MovimentaTotali=0))"));
    return rows;
}

void AddToTotal(clsDataSource &ds, const QString &column, com::Currency amount)
{
    // Through the adding setter: a total kept in another row (an article's, a
    // customer's) is added to as it is stored now, not as it was read.
    ds.setColValueAdd(column, amount.toDouble());
}

QString PadText(const QString &text, int16_t width)
{
    if (width <= 0) return {};
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

double GetResidualQty(double quantity, double taken, bool allowOpposite)
{
    if (taken == 0) return quantity;
    double residual;
    if ((quantity >= 0) == (taken >= 0)) residual = quantity - taken;
    else if (allowOpposite) residual = quantity + taken;
    else return quantity;
    return std::fabs(taken) >= std::fabs(quantity) ? 0 : residual;
}

double GetResidualQty(const clsDataSource &row, const QString &quantityColumn, const QString &takenColumn,
                      bool allowOpposite)
{
    return GetResidualQty(row.ColValueNum(quantityColumn).toDouble(), row.ColValueNum(takenColumn).toDouble(), allowOpposite);
}

QString BuildResidualQtyExpr(const QString &quantity, const QString &taken, bool allowOpposite)
{
    const QString &a = quantity;
    const QString &b = taken;
    const QString opposite = allowOpposite ? QStringLiteral("IIF(") + a + QStringLiteral(">0,IIF(") + b
                                                 + QStringLiteral(">=") + a + QStringLiteral(",0,") + a
                                                 + QLatin1Char('+') + b + QStringLiteral("),IIF(") + b
                                                 + QStringLiteral("<=") + a + QStringLiteral(",0,") + a
                                                 + QLatin1Char('+') + b + QStringLiteral("))")
                                           : a;
    return QStringLiteral("IIF(") + a + QStringLiteral("<0 XOR ") + b + QStringLiteral("<0,") + opposite
           + QStringLiteral(",IIF(") + a + QStringLiteral(">=0,IIF(") + b + QStringLiteral(">=") + a
           + QStringLiteral(",0,") + a + QLatin1Char('-') + b + QStringLiteral("),IIF(") + b + QStringLiteral("<=")
           + a + QStringLiteral(",0,") + a + QLatin1Char('-') + b + QStringLiteral(")))");
}

void AddContainerDateField(clsDataSource &rows)
{
    const QString fields = rows.SelFields();
    if (!fields.isEmpty() && !fields.startsWith(QLatin1Char('*'))) return;
    const auto table = rows.Table();
    if (table->ContainerCount() < 1) return;
    std::shared_ptr<clsDefReference> reference = rows.ContainerReference();
    if (reference) {
        const auto container = rows.ContainerDataSource();
        if (container && container->RowAdding()) return;
    } else {
        reference = table->ContainerReferenced(com::Variant(int32_t(1)));
    }
    if (!reference) return;
    const auto document = reference->ContainerTable();
    if (!document || !document->IsColumnName(QStringLiteral("Data"))) return;
    const QString date = reference->ContainerObjectName() + QStringLiteral(".Data");
    rows.setSelFields(fields.isEmpty() ? QStringLiteral("*,") + date : fields + QLatin1Char(',') + date);
}

bool AddReportTranslationField(clsDataSource &rows)
{
    const auto document = rows.ContainerDataSource();
    if (!document || !document->ColExist(QStringLiteral("LinguaReport"))) return false;
    std::shared_ptr<clsDefReference> translations;
    if (!rows.Table()->RefExist(QStringLiteral("Traduzioni"), translations)) return false;
    const com::Variant language = document->ColValue(QStringLiteral("LinguaReport"));
    if (language.isNullish()) return false;
    const QString expression = rows.GetQueryValue(QStringLiteral("Traduzioni.Descrizione"),
                                                  QStringLiteral("Lingua=") + language.toString(), true)
                               + QStringLiteral(" AS DescrizioneReport");
    const QString fields = rows.SelFields();
    rows.setSelFields(fields.isEmpty() ? QStringLiteral("*,") + expression : fields + QLatin1Char(',') + expression);
    return true;
}

} // namespace quorvik::modGlobal
