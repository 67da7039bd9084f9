#include "quorvik/services/RoundingRanges.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

namespace quorvik {

std::vector<clsRoundItem> &roundingRanges()
{
    return program().roundingBands;
}

void LoadRoundingRanges()
{
    std::vector<clsRoundItem> &bands = roundingRanges();
    bands.clear();
    const SettingsSection store(kProductName, QStringLiteral("Configuration"));
    const QString zero = QStringLiteral("0");
    for (int n = 1; n <= 10; ++n) {
        const QString number = QString::number(n);
        if (store.text(QStringLiteral("ArrotondaValore") + number).isEmpty()) continue;
        bands.push_back({store.currency(QStringLiteral("ArrotondaDaPrezzo") + number, zero),
                         store.currency(QStringLiteral("ArrotondaAPrezzo") + number, zero),
                         store.currency(QStringLiteral("ArrotondaValore") + number, zero)});
    }
}

} // namespace quorvik
