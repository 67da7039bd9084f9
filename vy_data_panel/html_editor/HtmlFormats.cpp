/*
 * Keeps the page's block formats in three parallel arrays and translates between a format's name
 * and the properties of a paragraph in the text document. Reading turns list membership, a
 * recorded tag, the heading level or unbreakable lines into a tag; applying resolves a name to an
 * array index and writes the matching properties as one undo step. Formats for which Qt has no
 * property are recorded under blockTagProperty(), which the page's writer reads too.
 */
#include "vy_data_panel/html_editor/HtmlFormats.h"

#include "vy_data_panel/html_editor/HtmlPage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <vector>

namespace vy::html {

namespace {
// The three arrays share one index, so an entry added or moved in one must be added or moved in
// the others, and the size 16 kept in step.
const char *const kTags[16] = {"BODY", "P", "PRE", "ADDRESS", "H1", "H2", "H3", "H4",
                               "H5", "H6", "OL", "UL", "DIR", "MENU", "DT", "DD"};
const char *const kEnglish[16] = {"Normal", "Normal", "Formatted", "Address", "Heading 1", "Heading 2",
                                  "Heading 3", "Heading 4", "Heading 5", "Heading 6", "Numbered List",
                                  "Bulleted List", "Directory List", "Menu List", "Definition Term",
                                  "Definition"};
const char *const kItalian[16] = {"Normale", "Normale", "Formattato", "Indirizzo", "Titolo 1", "Titolo 2",
                                  "Titolo 3", "Titolo 4", "Titolo 5", "Titolo 6", "Elenco Numerato",
                                  "Elenco puntato", "Elenco ad albero", "Elenco a menu",
                                  "Termine di definizione", "Definizione"};

QStringList pairs(const char *const names[16])
{
    QStringList out;
    for (int i = 0; i < 16; ++i) out << QLatin1String(kTags[i]) << QString::fromUtf8(names[i]);
    return out;
}

// Entries are tried in array order and the first match wins: "<h1>" loses its brackets and gives
// 4, while "Normal" stands at both 0 and 1 and so gives 0, the BODY entry.
int indexOfFormat(const QString &format)
{
    QString f = format.trimmed();
    if (f.startsWith(QLatin1Char('<')) && f.endsWith(QLatin1Char('>'))) f = f.mid(1, f.size() - 2);
    for (int i = 0; i < 16; ++i)
        if (f.compare(QLatin1String(kTags[i]), Qt::CaseInsensitive) == 0 ||
            f.compare(QLatin1String(kEnglish[i]), Qt::CaseInsensitive) == 0 ||
            f.compare(QString::fromUtf8(kItalian[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
// Level 1 gives a size adjustment of 3, level 4 gives 0 and level 6 gives -2; the page's writer
// compares against the same 4 - level. Level 0 clears both properties instead of setting normal
// values, so that the text follows the document's defaults again.
QTextCharFormat headingLook(QTextCharFormat f, int level)
{
    if (level > 0) {
        f.setFontWeight(QFont::Bold);
        f.setProperty(QTextFormat::FontSizeAdjustment, 4 - level);
    } else {
        f.clearProperty(QTextFormat::FontWeight);
        f.clearProperty(QTextFormat::FontSizeAdjustment);
    }
    return f;
}

void restyleHeading(const QTextBlock &b, int level)
{
    QTextCursor(b).setBlockCharFormat(headingLook(b.charFormat(), level));
    // The spans are noted before any format changes, because setCharFormat can split or join
    // fragments under an iterator still walking them.
    std::vector<std::pair<int, int>> spans;
    for (auto it = b.begin(); !it.atEnd(); ++it) spans.emplace_back(it.fragment().position(), it.fragment().length());
    for (const auto &[pos, len] : spans) {
        QTextCursor c(b);
        c.setPosition(pos);
        c.setPosition(pos + len, QTextCursor::KeepAnchor);
        c.setCharFormat(headingLook(c.charFormat(), level));
    }
}
} // namespace

QStringList blockFormatListEN() { return pairs(kEnglish); }
QStringList blockFormatListIT() { return pairs(kItalian); }

QString blockTagOf(const QTextBlock &block)
{
    if (QTextList *list = block.textList())
        return list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("OL") : QStringLiteral("UL");
    const QTextBlockFormat f = block.blockFormat();
    const QString own = f.property(blockTagProperty()).toString();
    if (!own.isEmpty()) return own.toUpper();
    if (f.headingLevel() >= 1 && f.headingLevel() <= 6) return QStringLiteral("H%1").arg(f.headingLevel());
    if (f.nonBreakableLines()) return QStringLiteral("PRE");
    return QStringLiteral("BODY");
}

QString englishBlockName(const QString &tag)
{
    for (int i = 0; i < 16; ++i)
        if (tag.compare(QLatin1String(kTags[i]), Qt::CaseInsensitive) == 0) return QLatin1String(kEnglish[i]);
    return QLatin1String(kEnglish[0]);
}

bool applyBlockFormat(QTextCursor cursor, const QString &format)
{
    const int k = indexOfFormat(format);
    if (k < 0) return false;
    const QString tag = QLatin1String(kTags[k]);
    QTextDocument *doc = cursor.document();
    cursor.beginEditBlock();
    if (tag == QLatin1String("OL") || tag == QLatin1String("UL")) {
        const auto style = tag == QLatin1String("OL") ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
        if (QTextList *l = cursor.currentList()) {
            QTextListFormat lf = l->format();
            lf.setStyle(style);
            l->setFormat(lf);
        } else {
            cursor.createList(style);
        }
        cursor.endEditBlock();
        return true;
    }
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    // "H3" gives 3; no other tag in the array starts with H, so the rest give 0, which also takes
    // an old heading level away.
    const int level = tag.startsWith(QLatin1Char('H')) ? tag.mid(1).toInt() : 0;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        // Leaving the list comes before the format is read, or writing that format back would tie
        // the paragraph to the list again.
        if (QTextList *l = b.textList()) l->remove(b);
        QTextCursor bc(b);
        QTextBlockFormat bf = b.blockFormat();
        const int oldLevel = bf.headingLevel();
        bf.setHeadingLevel(level);
        bf.setIndent(0);
        bf.setNonBreakableLines(tag == QLatin1String("PRE"));
        const bool own = tag == QLatin1String("ADDRESS") || tag == QLatin1String("DIR") ||
                         tag == QLatin1String("MENU") || tag == QLatin1String("DT") || tag == QLatin1String("DD");
        // These five have no Qt property to show them, so the tag itself is stored; for the others
        // a stored tag must go, as blockTagOf looks at it before the heading level.
        if (own) bf.setProperty(blockTagProperty(), tag);
        else bf.clearProperty(blockTagProperty());
        bc.setBlockFormat(bf);
        // A heading shows big and bold; leaving one gives the text back its
        // plain look.
        if (level > 0 || oldLevel > 0) restyleHeading(b, level);
        if (b == last) break;
    }
    cursor.endEditBlock();
    return true;
}

} // namespace vy::html
