#include "ui/runtime/Appearance.h"

#include "ui/runtime/controls_p.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <algorithm>
#include <array>

namespace ui {

namespace {

struct Substitution {
    const char *oldName;
    const char *family;
};

constexpr const char *kSymbolFont = "Webdings";

// Liberation Sans, Serif and Mono were drawn to the widths of Arial, Times
// New Roman and Courier New, so a caption takes the room it took on the old
// platform. "MS Sans Serif", a bitmap font with no free twin, is narrower
// than DejaVu Sans (the desktop's fallback), which cut the last characters of
// labels sized to their caption; Liberation Sans is the closest of the
// installed faces. The symbol font's captions are shown as Unicode symbols,
// which DejaVu Sans holds.
constexpr std::array kSubstitutions = {
    Substitution{"MS Sans Serif", "Liberation Sans"},
    Substitution{"Arial", "Liberation Sans"},
    Substitution{"Times New Roman", "Liberation Serif"},
    Substitution{"Courier New", "Liberation Mono"},
    Substitution{"Courier", "Liberation Mono"},
    Substitution{kSymbolFont, "DejaVu Sans"},
};

struct Symbol {
    char16_t webdings;
    const char16_t *shown;
};

constexpr std::array kSymbols = {
    Symbol{u'1', u"\u25A1"},       // a window: enlarge
    Symbol{u'2', u"\u2630"},       // menu
    Symbol{u'3', u"\u25C0"},       // left triangle
    Symbol{u'4', u"\u25B6"},       // right triangle
    Symbol{u'5', u"\u25B2"},       // up
    Symbol{u'6', u"\u25BC"},       // down
    Symbol{u'7', u"\u25C0\u25C0"}, // to the start
    Symbol{u'8', u"\u25B6\u25B6"}, // to the end
    Symbol{u'9', u"\u2190"},       // back: one level up
    Symbol{u'q', u"\u27F3"},       // circular arrow: refresh
    Symbol{u'r', u"\u2715"},       // cross: stop
};

// Qt's own texts (a text box's context menu, the print and file dialogs,
// the standard buttons) in the program's language, whatever the desktop's:
// every text of the system is Italian. Without Debian's translations the
// texts stay English and nothing else changes.
void installQtTranslations()
{
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void startUp()
{
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    for (const Substitution &s : kSubstitutions)
        QFont::insertSubstitution(QLatin1String(s.oldName), QLatin1String(s.family));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8);
    QApplication::setFont(font);
    installQtTranslations();
    detail::ensureInputRouter();
    detail::ensureToolTipWrapping();
}

QString substituteFamily(const QString &family)
{
    for (const Substitution &s : kSubstitutions) {
        if (family.compare(QLatin1String(s.oldName), Qt::CaseInsensitive) == 0) return QLatin1String(s.family);
    }
    return family;
}

bool isSymbolFont(const QString &family) { return family.compare(QLatin1String(kSymbolFont), Qt::CaseInsensitive) == 0; }

QString symbolCaption(const QString &caption, const QString &family)
{
    if (!isSymbolFont(family)) return caption;
    QString shown;
    for (const QChar c : caption) {
        const auto symbol = std::find_if(kSymbols.begin(), kSymbols.end(),
                                         [c](const Symbol &s) { return s.webdings == c.unicode(); });
        if (symbol != kSymbols.end()) shown += QString::fromUtf16(symbol->shown);
        else shown += c;
    }
    return shown;
}

} // namespace ui
