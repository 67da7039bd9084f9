#pragma once

// Private to the query translator (queryTranslator*.cpp): the state of one
// translation and the steps that share it. Positions are 0-based indexes
// into the working text.

#include "table/queryTranslator_p.h"

#include "util/lib/sqlDialect.h"

#include <vector>

namespace kestrel::query {

/// The characters that end a word; every other character (".", "[", "]",
/// "#", "@", "_", "!", the double quote, digits) belongs to words.
bool isSeparator(QChar c);

/// The `count` characters at `pos` (fewer near the end) occur in `list`,
/// compared without regard to case.
bool occursIn(const QString &text, qsizetype pos, qsizetype count, QLatin1String list);
/// The text at `pos` begins with `token`, compared without regard to case.
bool isAt(const QString &text, qsizetype pos, QLatin1String token);
/// The translated text with each chain of XORs written in the dialect's
/// forms, where it has them; else the text as it is.
QString writeExclusiveOr(const QString &text, const SqlDialect &dialect);

class Translator {
public:
    Translator(TranslatorHost &host, const TranslateRequest &request);
    QString run();

private:
    /// What an opening parenthesis records about the construct it opens.
    struct Level {
        enum Kind { None = 0, Iif = 1, Decode = 2 } kind = None;
        qsizetype anchor = -1;  ///< the construct's "(" or a later comma; -1 when unset
        int commas = 0;
        QString compare;        ///< DECODE on Jet: the first argument and "="
    };

    // The main scan (queryTranslator.cpp).
    bool keyword();
    void openLevel();
    void closeLevel();
    void iif();
    void decode();
    void comma();
    void dateLiteral();
    Level &record(int level);

    // Words (queryTranslator_words.cpp).
    void word();
    qsizetype wordEnd(qsizetype from) const;
    bool wordStaysAsWritten(const QString &word, qsizetype start, qsizetype end) const;
    bool disableNestedFor(const QString &word, qsizetype end);
    void booleanColumn(qsizetype start, qsizetype end);
    void rewriteBooleanComparisons(qsizetype from);
    void oracleEmptyText(qsizetype start, qsizetype end);

    // SELECTs, FROM lists and the library's functions (queryTranslator_sub.cpp).
    void fromList();
    void whereAfterSelectList();
    void queryValue();
    void groupCount();
    QString translateNested(const QString &text, bool criteria, Kestrel_QueryElements element, int nestingLevel,
                            bool disableNestedQuery) const;
    int pendingFromOpen() const;

    TranslatorHost &m_host;
    const TranslateRequest &m_request;
    const SqlDialect &m_dialect;

    QString m_text;
    qsizetype m_pos = 0;
    int m_level = 0;
    std::vector<Level> m_levels;
    Level::Kind m_pendingKind = Level::None;
    int m_quoteLevel = -1;
    qsizetype m_notPos = -1;
    bool m_selectList = false;
    int m_trimLevel = -1;
    bool m_criteria;
    int m_criteriaLevel = -1;
    bool m_disableNested;
    int m_groupingLevel = -1;
    int m_openSubLevel = -1;
    int m_pendingSubLevel = -1;
    int m_nestingLevel;
    QString m_fromList;
    bool m_booleanRewriteDone = false;
    bool m_afterAs = false;
};

} // namespace kestrel::query
