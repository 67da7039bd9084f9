/*
 * Helps with typing and showing values in the data controls: filters numeric keys, turns twip
 * positions into screen positions, puts separators into dates and times as they are typed, and
 * builds the one-line text of a data row. The functions keep no state; several answer by changing
 * the arguments passed by reference. The line-edit form of AutoFormatDateTimeInput only carries
 * text and caret to the plain form and back.
 */
#include "vy_data_panel_manager/support/controlSupport.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "ui/runtime/Twips.h"

#include "com/Runtime.h"
#include "com/Variant.h"

#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace vy::modOSWinUtil {

// Point and comma both come out as a comma, changed in the caller's variable. Codes below 32 pass
// so that Backspace and Enter keep working. Only the single key is judged, not the text already in
// the box.
bool IsNumericKeyAscii(int16_t &KeyAscii, bool p_blnDecimals)
{
    if (KeyAscii == ',' || KeyAscii == '.') {
        if (!p_blnDecimals) return false;
        KeyAscii = ',';
        return true;
    }
    return KeyAscii == '-' || KeyAscii < 32 || (KeyAscii >= '0' && KeyAscii <= '9');
}

void ClientToScreenPoint(const QWidget *window, int32_t &x, int32_t &y)
{
    // Rounded to whole pixels before mapping: at 15 twips a pixel, 310 becomes 21, and a parent at
    // screen pixel 100 gives 121, or 1815 twips. Without a parent x and y stay unchanged.
    const int px = int(std::nearbyint(ui::twipsToPixelsX(x)));
    const int py = int(std::nearbyint(ui::twipsToPixelsY(y)));
    const QWidget *parent = window ? window->parentWidget() : nullptr;
    if (!parent) return;
    const QPoint screen = parent->mapToGlobal(QPoint(px, py));
    x = int32_t(std::nearbyint(ui::pixelsToTwipsX(screen.x())));
    y = int32_t(std::nearbyint(ui::pixelsToTwipsY(screen.y())));
}

} // namespace vy::modOSWinUtil

namespace vy::modForm {

namespace {

QString trimmedRight(const QString &text) { return vb::RTrim(com::Variant(text)).toString(); }

// What the language reads as the number zero ("0", "0,00").
bool readsAsZero(const QString &text)
{
    const com::Variant v(text);
    // The numeric test comes first, so ordinary text is never converted to a number.
    return vb::IsNumeric(v) && v.toDouble() == 0;
}

bool endsWithOneOf(const QString &text, const char *chars)
{
    return !text.isEmpty() && QByteArray(chars).contains(char(text.back().unicode()));
}

} // namespace

// Works by length, and only with the caret at the end, so corrections inside the text are left
// alone. "12" becomes "12/", "12/05" becomes "12/05/", and a full date of ten characters gets a
// blank. After it "14" becomes "14." in the same way.
void AutoFormatDateTimeInput(QString &text, int &selStart, bool p_blnTimeOnly)
{
    const auto atEnd = [&] { return selStart == text.size(); };
    const auto append = [&](QChar c) {
        text += c;
        selStart = int(text.size());
    };
    const auto dropLast = [&] {
        text.chop(1);
        selStart = int(text.size());
    };
    QString timePart;
    bool hasTime = false;
    if (p_blnTimeOnly) {
        timePart = text;
        hasTime = true;
    } else {
        switch (text.size()) {
        case 2:
        case 5:
            if (atEnd()) append(QLatin1Char('/'));
            break;
        case 4:
        case 7:
            // Drops a separator typed by hand after the automatic one: "12//" goes back to "12/".
            if (atEnd() && endsWithOneOf(text, "/-")) dropLast();
            break;
        case 10:
            if (atEnd() && !text.contains(QLatin1Char(' '))) append(QLatin1Char(' '));
            break;
        default:
            if (text.size() > 8 && text.contains(QLatin1Char(' '))) {
                timePart = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
                hasTime = true;
            }
            break;
        }
    }
    if (!hasTime) return;
    switch (timePart.size()) {
    case 2:
    case 5:
        if (atEnd()) append(QLatin1Char('.'));
        break;
    case 4:
    case 7:
        if (atEnd() && endsWithOneOf(text, ".:")) dropLast();
        break;
    default:
        break;
    }
}

void AutoFormatDateTimeInput(QLineEdit *textBox, bool p_blnTimeOnly)
{
    QString text = textBox->text();
    int caret = textBox->cursorPosition();
    AutoFormatDateTimeInput(text, caret, p_blnTimeOnly);
    // Setting the text clears the undo history and moves the caret to the end, so it is done only
    // on a change, and the caret is placed afterwards.
    if (text != textBox->text()) textBox->setText(text);
    textBox->setCursorPosition(caret);
}

QString GetRowReferenceText(clsDataSource &ds, const QString &p_strCodeFieldName,
                            const QString &p_strDescriptionFieldNames)
{
    const auto shown = [&ds](const QString &name) { return ds.FormattedColValue(com::Variant(name)); };
    QString t;
    if (!p_strCodeFieldName.isEmpty()) t = shown(p_strCodeFieldName);
    if (!p_strDescriptionFieldNames.isEmpty()) {
        if (!trimmedRight(t).isEmpty()) t += QStringLiteral(" | ");
        if (p_strDescriptionFieldNames.contains(QLatin1Char(','))) {
            // Names are used exactly as split, blanks included. Each column of a list must be
            // visible to the user and neither blank nor zero; a single name takes the other branch
            // and has no such tests.
            const QStringList names = p_strDescriptionFieldNames.split(QLatin1Char(','));
            for (int i = 0; i < names.size(); ++i) {
                const QString &name = names[i];
                if (name.isEmpty()) continue;
                const auto column = ds.ColField(com::Variant(name));
                if (!column->CanUserView()) continue;
                if (trimmedRight(ds.ColValueStr(com::Variant(name))).isEmpty()) continue;
                const QString text = shown(name);
                if (text.isEmpty() || readsAsZero(text)) continue;
                // The first name of the list gets no label. Code "A1" with values "Bolt" and
                // "Rome", the second column presented as City, gives "A1 | Bolt | City=Rome".
                if (i > 0) t += QStringLiteral(" | ") + column->PresentationName(true) + QLatin1Char('=');
                t += text;
            }
        } else {
            t += shown(p_strDescriptionFieldNames);
        }
    }
    // Tested before the padding goes on, so a row with nothing to show gives an empty text and not
    // a run of blanks.
    if (t.isEmpty()) return {};
    return QLatin1Char(' ') + t + QStringLiteral("      ");
}

} // namespace vy::modForm
