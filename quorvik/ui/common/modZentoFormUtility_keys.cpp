#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/modZentoFormUtility.h"

#include "os/modOSWinUtil_ui.h"
#include "ui/data/DecimalKey.h"

#include <QLineEdit>

namespace modZentoFormUtility {

namespace {

constexpr int16_t kTime = 18;  // the library's time type; 17 date and 19 date and time

/// The text the last AutoFormatDateText saw, whichever box it was.
QString &previousDateText()
{
    static QString text;
    return text;
}

void replaceText(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(int(text.size()));
}

} // namespace

void FilterNumericKey(QLineEdit *box, int16_t &keyAscii, bool enabled)
{
    if (!enabled) return;
    if (keyAscii == ',' || keyAscii == '.') {
        ui::typeDecimalKey(box, keyAscii);
        return;
    }
    // Backspace counts as printable, but a number box that refused it could
    // not be corrected: it passes.
    if (keyAscii == 8 || !IsPrintableKeyAscii(keyAscii)) return;
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '-') return;
    keyAscii = 0;
}

bool TranslateKeyCode(int keyCode, QString &text) { return modOSWinUtil::KeyCodeToSendKeys(keyCode, text); }

void AutoFormatDateText(QLineEdit *box, int16_t dataType)
{
    const QString text = box->text();
    // Only characters added after what was there are completed: a user who
    // deletes or edits inside the text is left alone.
    if (text.startsWith(previousDateText())) {
        const bool atEnd = box->cursorPosition() == text.size();
        const qsizetype length = text.size();
        const QChar last = text.isEmpty() ? QChar() : text.back();
        QString timePart;
        bool hasTime = false;
        if (dataType == kTime) {
            timePart = text;
            hasTime = true;
        } else if ((length == 2 || length == 5) && atEnd) {
            replaceText(box, text + QLatin1Char('/'));  // day or month done
        } else if ((length == 4 || length == 7) && atEnd && (last == QLatin1Char('/') || last == QLatin1Char('-'))) {
            replaceText(box, text.chopped(1));  // a separator typed twice
        } else if (length == 10 && atEnd && !text.contains(QLatin1Char(' '))) {
            replaceText(box, text + QLatin1Char(' '));
        } else if (length == 9 || length > 10) {
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
            if (blank >= 0) {
                timePart = text.mid(blank + 1);
                hasTime = true;
            }
        }
        if (hasTime) {
            const qsizetype timeLength = timePart.size();
            if ((timeLength == 2 || timeLength == 5) && atEnd) {
                replaceText(box, text + QLatin1Char('.'));
            } else if ((timeLength == 4 || timeLength == 7) && atEnd
                       && (last == QLatin1Char('.') || last == QLatin1Char(':'))) {
                replaceText(box, text.chopped(1));
            }
        }
    }
    previousDateText() = box->text();
}

} // namespace modZentoFormUtility
