/*
 * Moves the price rounding bands between the settings store and the program state, where they live
 * as one shared vector. Loading replaces the vector; saving writes it back with fresh numbers, so
 * gaps in the stored numbering close. Changes to the vector stay in memory until they are saved.
 */
#include "quorvik/services/RoundingRanges.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "os/UserSettings.h"

#include "com/ComError.h"

namespace quorvik {

namespace {

const QString kConfiguration = QStringLiteral("Configuration");
const QString kFrom = QStringLiteral("ArrotondaDaPrezzo");
const QString kTo = QStringLiteral("ArrotondaAPrezzo");
const QString kStep = QStringLiteral("ArrotondaValore");
constexpr int kStoredBands = 10;

} // namespace

// The live vector, not a copy: a change is in force at once, and a reload invalidates references
// to its elements.
std::vector<clsRoundItem> &roundingRanges()
{
    return program().roundingBands;
}

void LoadRoundingRanges()
{
    std::vector<clsRoundItem> &bands = roundingRanges();
    bands.clear();
    const SettingsSection store(kProductName, kConfiguration);
    const QString zero = QStringLiteral("0");
    for (int n = 1; n <= kStoredBands; ++n) {
        const QString number = QString::number(n);
        const QString step = store.text(kStep + number);
        // A gap is passed over: stored numbers 1 and 3 become the first and second band.
        if (step.isEmpty()) continue;
        clsRoundItem band;
        try {
            band.RoundValue = com::Variant(step).toCurrency();
        } catch (const com::ComError &) {
            // Only an imported configuration file can put a text here: a band
            // without a step would round its amounts to nothing sensible.
            continue;
        }
        band.FromValue = store.currency(kFrom + number, zero);
        band.ToValue = store.currency(kTo + number, zero);
        bands.push_back(band);
    }
}

void SaveRoundingRanges()
{
    if (program().BackupMode) return;
    // The old numbers go first. With three bands stored and two left, number 3 would otherwise
    // come back at the next load.
    for (int n = 1; n <= kStoredBands; ++n) {
        const QString number = QString::number(n);
        for (const QString &key : {kFrom, kTo, kStep}) {
            // A store that cannot drop an old band still gets the new ones.
            try {
                vb::DeleteSetting(kProductName, kConfiguration, key + number);
            } catch (const com::ComError &) {
            }
        }
    }
    const SettingsSection store(kProductName, kConfiguration);
    int n = 0;
    for (const clsRoundItem &band : roundingRanges()) {
        const QString number = QString::number(++n);
        store.write(kFrom + number, com::Variant(band.FromValue).toString());
        store.write(kTo + number, com::Variant(band.ToValue).toString());
        store.write(kStep + number, com::Variant(band.RoundValue).toString());
    }
}

} // namespace quorvik
