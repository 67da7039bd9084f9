#include "quorvik/fiscal/FiscalPrinterParam.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

namespace quorvik {

FiscalPrinterParam &fiscalPrinterParam()
{
    static FiscalPrinterParam param;
    return param;
}

void LoadFiscalPrinterParam()
{
    const SettingsSection store(kProductName, QStringLiteral("FiscalPrinterParam"));
    FiscalPrinterParam &p = fiscalPrinterParam();
    const QString no = QStringLiteral("False");
    const QString yes = QStringLiteral("True");
    p.Type = store.longInteger(QStringLiteral("Type"), QStringLiteral("0"));
    p.COMPortNumber = store.integer(QStringLiteral("COMPortNumber"), QStringLiteral("1"));
    p.COMPortParam = store.text(QStringLiteral("COMPortParam"), QStringLiteral("9600,n,8,1"));
    p.CommandWait = store.longInteger(QStringLiteral("CommandWait"), QStringLiteral("700"));
    p.Timout = store.longInteger(QStringLiteral("Timout"), QStringLiteral("5000"));
    p.DescriptionLen = store.integer(QStringLiteral("DescriptionLen"), QStringLiteral("20"));
    p.DefaultDepartment = store.longInteger(QStringLiteral("DefaultDepartment"), QStringLiteral("4"));
    p.CurrencyConversion = store.boolean(QStringLiteral("CurrencyConversion"), no);
    p.SendDescription = store.boolean(QStringLiteral("SendDescription"), yes);
    p.SendDisplay = store.boolean(QStringLiteral("SendDisplay"), yes);
    p.SendDiscount = store.boolean(QStringLiteral("SendDiscount"), yes);
    p.DrawerButton = store.boolean(QStringLiteral("DrawerButton"), no);
    p.SendCopy2nd = store.boolean(QStringLiteral("SendCopy2nd"), no);
}

} // namespace quorvik
