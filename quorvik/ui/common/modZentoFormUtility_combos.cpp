/*
 * Stores code and description in one item text, "code | description", and reads the code back from
 * what stands before the first bar.
 */
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "com/ComError.h"

#include <QComboBox>
#include <QStringList>

namespace modZentoFormUtility {

namespace {

QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

/// The code of an item's text; a null text when it holds no "|".
QString codeOf(const QString &text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : rightTrimmed(text.left(bar));
}

} // namespace

void FillCodeCombo(QComboBox *combo, const QString &codeList, bool descriptionsOnly)
{
    combo->clear();
    if (codeList.isEmpty()) return;  // no pairs at all
    const QStringList parts = codeList.split(QLatin1Char('|'));
    // "A1|Red|B2|Blue" gives "A1 | Red" and "B2 | Blue"; an odd count raises an error after the
    // complete pairs are added.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        if (i + 1 >= parts.size()) com::raiseError(com::vbErrSubscript);
        // Descriptions alone hold no bar, so neither function below finds a code in them.
        combo->addItem(descriptionsOnly ? parts.at(i + 1) : parts.at(i) + QStringLiteral(" | ") + parts.at(i + 1));
    }
}

QString GetComboCode(const QComboBox *combo)
{
    const QString text = combo->currentText();
    const QString code = codeOf(text);
    return code.isNull() ? QString() : code;
}

int16_t SelectComboCode(QComboBox *combo, const QString &code)
{
    combo->setCurrentIndex(-1);
    int selected = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QString itemCode = codeOf(combo->itemText(i));
        // The loop runs to the end: of several items with the same code the last is selected, and
        // without a match -1 stays and nothing is selected.
        if (!itemCode.isNull() && itemCode == code) selected = i;
    }
    combo->setCurrentIndex(selected);
    return int16_t(selected);
}

} // namespace modZentoFormUtility
