/*
 * Makes captions for people out of column names and shortens them, and serves a few fixed texts by
 * name or number. A name is first split into words where its letter case changes; on request a
 * known leading word is then taken off and its sign added at the end. ShortenCaption works
 * separately, dropping what a caption shares with the one before it. The lookups read constant
 * tables, so no state passes between calls.
 */
#include "util/modGlobal_captions.h"

#include "util/lib/blankTrim.h"

#include <QStringList>

#include <iterator>

namespace modGlobal {

namespace {

// A leading word and the sign that replaces it. Case is ignored in the comparison but accents are
// not, hence the Italian word listed both with and without its accent.
struct Abbreviation {
    const char16_t *word;
    const char16_t *letters;
};

// Tried in this order: the first leading word that matches wins.
constexpr Abbreviation kItalianAbbreviations[] = {
    {u"Percentuale", u"%"}, {u"Quantita", u"Q"}, {u"Quantità", u"Q"}, {u"Numero", u"N"},
    {u"Importo", u"$"},     {u"Costo", u"$"},    {u"Posizione", u"P"}, {u"Chilometri", u"Km"},
};
// Serves every language other than Italian, not English alone.
constexpr Abbreviation kOtherAbbreviations[] = {
    {u"Percent", u"%"}, {u"Quantity", u"Q"}, {u"Number", u"N"},    {u"Price", u"$"},
    {u"Cost", u"$"},    {u"Position", u"P"}, {u"Kilometer", u"Km"},
};

// A named list: values and their texts in turn, separated by bars. DAY and YEAR hold two numbers
// with a dash between them instead.
struct ValueList {
    // Must be written in capitals, as the lookup raises the requested name to capitals before
    // comparing.
    const char *name;
    const char16_t *list;
};

constexpr ValueList kPredefinedLists[] = {
    {"DAY", u"1|-|31"},
    {"WEEKDAY", u"1|Lunedì|2|Martedì|3|Mercoledì|4|Giovedì|5|Venerdì|6|Sabato|7|Domenica"},
    {"MONTH", u"1|Gennaio|2|Febbraio|3|Marzo|4|Aprile|5|Maggio|6|Giugno|7|Luglio|8|Agosto|9|Settembre|10|Ottobre|"
              u"11|Novembre|12|Dicembre"},
    {"YEAR", u"1900|-|2200"},
    {"RATING", u"0|Unico / Non specificato|1|Annuale|2|Semestrale|3|Quadrimestrale|4|Trimestrale|6|Bimestrale|12|"
               u"Mensile"},
    {"ACCESS", u"0|Utente|1|Amministratore|-10|Anonimo/Ospite|-1|Sotto-Livello 1|-2|Sotto-Livello 2|-3|Sotto-Livello 3|"
               u"-4|Sotto-Livello 4|-5|Sotto-Livello 5|-6|Sotto-Livello 6|-7|Sotto-Livello 7|-8|Sotto-Livello 8|"
               u"-9|Sotto-Livello 9|-100|Non specificato|15|Accesso Sistema|255|Accesso Negato"},
    {"SIMPLE_ACCESS", u"0|Utente|1|Amministratore|-10|Anonimo/Ospite|255|Accesso Negato"},
    {"LANGUAGE", u"0|Italiano|1|Inglese|2|Spagnolo|3|Franese|4|Tedesco"},
    {"DATA_TYPE", u"0|Testo (fino a 255 car.)|4|File o Documento|5|Immagine|6|Indirizzo Web o collegamento rete (URL)|"
                  u"7|Testo solo lettere maiuscole|8|Testo di grandi dimensioni (oltre 255 car.)|21|Contenuto binario di "
                  u"grandi dimensioni|9|Password|11|Numero intero|14|Vero / Falso|16|Numero con virtola|20|Importo|17|"
                  u"Data|18|Ora|19|Data e Ora|"},
};

// Guards the cuts of ShortenCaption: one is taken only where some text is left for the caption.
bool hasMoreThanBlanks(const QString &s) { return !kestrel::trimBlanks(s).isEmpty(); }

QStringList wordsOf(const QString &text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

// Underscores become blanks, then a blank goes in where a new word starts: "CustomerName" gives
// "Customer Name", while "ORDER_DATE" only becomes "ORDER DATE". A text of three characters or
// fewer is not split.
QString ConvertNameToCaption(const QString &name, bool abbreviate, Kestrel_LocaleLanguage language)
{
    QString text = kestrel::trimBlanks(QString(name).replace(QLatin1Char('_'), QLatin1Char(' ')));
    if (text.size() > 3) {
        bool afterLower = false;
        const qsizetype n = text.size();
        // Positions are visited as the text stood before any insertion; after
        // an insertion the index skips one place to stay on the same character.
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = text.at(i);
            // A digit equals both its lower and its upper case, so it would pass for either;
            // skipped, it leaves the state alone and "Line2Text" gives "Line2 Text".
            if (ch.isDigit()) continue;
            if (!afterLower) {
                if (ch != QLatin1Char(' ') && ch.toLower() == ch) {
                    // A run of capitals keeps its last capital for the next word.
                    if (i >= 2 && text.at(i - 2) != QLatin1Char(' ')) {
                        // In "SQLText" the first small letter is at 4 and the character at 2 is no
                        // blank, so the blank goes in at 3: "SQL Text".
                        text.insert(i - 1, QLatin1Char(' '));
                        ++i;
                    }
                    afterLower = true;
                }
            } else if (ch == QLatin1Char(' ')) {
                // Has to be tested before the capitals: a blank is its own upper case and would
                // get another blank in front.
                afterLower = false;
            } else if (ch.toUpper() == ch) {
                text.insert(i, QLatin1Char(' '));
                ++i;
                afterLower = false;
            }
        }
    }
    // Changes the text in place, so the returned copy is not needed: "QuantityOrdered", split
    // first, ends as "Ordered (Q)".
    if (abbreviate) AbbreviateCaption(text, language);
    return text;
}

// Changes the caption itself and also returns a copy of it; without a matching word both are the
// caption as it came.
QString AbbreviateCaption(QString &caption, Kestrel_LocaleLanguage language)
{
    // Asked of every column's caption: the words are tried in place, and the
    // texts of the replacement made only for the one that leads the caption.
    const auto tryTable = [&caption](const auto &table) {
        for (const Abbreviation &a : table) {
            const QStringView word(a.word);
            // A caption that is nothing but the word is passed over, so "Price" stays "Price" and
            // is not reduced to its sign.
            if (word.size() >= caption.size() || !caption.startsWith(word, Qt::CaseInsensitive)) continue;
            const QString letters = QStringLiteral("(") + QString::fromUtf16(a.letters) + QStringLiteral(")");
            ReplaceCaptionPrefix(caption, word.toString(), letters);
            return;
        }
    };
    if (language == ollItalian) tryTable(kItalianAbbreviations);
    else tryTable(kOtherAbbreviations);
    return caption;
}

// False, with the caption untouched, when the prefix does not lead it or is as long as all of it.
// An empty prefix matches any caption that has text, so only leading blanks go and the suffix is
// added.
bool ReplaceCaptionPrefix(QString &caption, const QString &prefix, const QString &suffix)
{
    if (prefix.size() >= caption.size() || !caption.startsWith(prefix, Qt::CaseInsensitive)) return false;
    caption = kestrel::trimLeftBlanks(caption.mid(prefix.size()));
    if (!suffix.isEmpty()) caption += QLatin1Char(' ') + suffix;
    return true;
}

// Next to "Delivery address", "Delivery date" becomes "date", or "D. date" when abbreviating, and
// removedPart is "Delivery". The comparison minds case. A shared beginning is preferred; the
// ending is looked at only when no cut was found there. With no cut at all the caption comes back
// unchanged and removedPart is empty.
QString ShortenCaption(const QString &caption, const QString &previousCaption, QString &removedPart, bool abbreviate)
{
    removedPart.clear();

    // Common beginning: cut at its last blank, or where the previous caption ends.
    qsizetype i = 0;
    qsizetype cut = -1;
    while (i < caption.size() && i < previousCaption.size() && caption.at(i) == previousCaption.at(i)) {
        if (caption.at(i) == QLatin1Char(' ') && hasMoreThanBlanks(caption.mid(i + 1))) cut = i;
        ++i;
    }
    // The previous caption is the whole beginning of this one, so the cut may fall inside a word.
    // Requiring i >= 1 keeps an empty previous caption out.
    if (i == previousCaption.size() && i >= 1 && i < caption.size() && hasMoreThanBlanks(caption.mid(i))) cut = i;
    if (cut >= 0) {
        const QString tail = caption.mid(cut);
        removedPart = kestrel::trimRightBlanks(caption.left(cut));
        if (!abbreviate) return kestrel::trimLeftBlanks(tail);
        QString result = tail;
        const QStringList words = wordsOf(removedPart);
        // Walked backwards because each piece is put in front: "Customer delivery" before " date"
        // gives "C.d. date".
        for (auto it = words.crbegin(); it != words.crend(); ++it) {
            if (it->size() > 3) result.prepend(it->left(1) + QLatin1Char('.'));
            else result.prepend(*it + QLatin1Char(' '));
        }
        return kestrel::trimLeftBlanks(result);
    }

    // Common ending: cut at its leftmost blank, or where the previous caption begins.
    qsizetype k = 0;
    cut = -1;
    while (k < caption.size() && k < previousCaption.size()
           && caption.at(caption.size() - 1 - k) == previousCaption.at(previousCaption.size() - 1 - k)) {
        const qsizetype at = caption.size() - 1 - k;
        // The walk goes right to left, so each further blank moves the cut left: "Shipping unit
        // price" after "Billing unit price" leaves "Shipping", or "Shipping u.p." abbreviated.
        if (caption.at(at) == QLatin1Char(' ') && hasMoreThanBlanks(caption.left(at))) cut = at;
        ++k;
    }
    // With an empty previous caption k is 0 and the cut falls at the caption's end: nothing is
    // removed but trailing blanks.
    if (k == previousCaption.size() && hasMoreThanBlanks(caption.left(caption.size() - k))) cut = caption.size() - k;
    if (cut < 0) return caption;

    QString result = kestrel::trimRightBlanks(caption.left(cut));
    removedPart = kestrel::trimLeftBlanks(caption.mid(cut));
    // The empty test must come before at(0), as removedPart can be empty here. An ending such as
    // "(Q)" starts with no letter and is dropped without initials.
    if (abbreviate && !removedPart.isEmpty() && removedPart.at(0).isLetter()) {
        result += QLatin1Char(' ');
        for (const QString &word : wordsOf(removedPart)) result += word.left(1) + QLatin1Char('.');
        result = kestrel::trimRightBlanks(result);
    }
    return result;
}

// Case does not matter: "day" gives "1|-|31". An unknown name comes back as given, so a text that
// is itself a list passes through.
QString GetPredefinedValueList(const QString &listName)
{
    const QString key = listName.toUpper();
    for (const ValueList &list : kPredefinedLists) {
        if (key == QLatin1String(list.name)) return QString::fromUtf16(list.list);
    }
    return listName;
}

// For a phase other than 1, details keeps what the caller had in it. The texts are Italian
// whatever the language, with lines parted by a carriage return alone.
QString GetBuildSQLPhaseDescription(int16_t phase, QString &details)
{
    if (phase != 1) return QStringLiteral("<UNDEFINED>");
    const QString cr = QStringLiteral("\r");
    details = QStringLiteral("Il criterio di selezione del numero massimo di elementi ")
        + QStringLiteral("può variare in relazione al tipo di database, ")
        + QStringLiteral("impostare il segmento di selezione (p_strSel..) corrispondente ")
        + QStringLiteral("alla clausola che deve includere il criterio, il parametro [p_vntDefault] ")
        + QStringLiteral("contiene il numero massimo di elementi richiesti.") + cr + QStringLiteral("Per esempio: ") + cr
        + QStringLiteral("- MS Access, SELECT TOP NN * FROM ...., IMPOSTARE [p_strSelFields] = \"TOP NN\"") + cr
        + QStringLiteral("- Oracle, SELECT * FROM Table WHERE ROWNUM <= NN ..., IMPOSTARE [p_strSelWhere] = \"ROWNUM <= NN\"")
        + cr + QStringLiteral("- etc.");
    return QStringLiteral("Criterio di selezione per numero massimo di elementi");
}

// Has to agree with the phase tested in GetBuildSQLPhaseDescription; a new phase changes both.
int16_t GetBuildSQLPhases() { return 1; }

} // namespace modGlobal
