/*
 * Turns one code into up to four queries on the caller's article source, run in turn until one
 * finds a row.
 */
#include "quorvik/ui/documents/ArticleLookup.h"

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

namespace quorvik::documentrows {

bool FindArticleByCode(clsDataSource &articles, const QString &code)
{
    struct Criterion {
        const char *column;
        Kestrel_MatchCriteria match;
    };
    // Order decides: a code typed as "12" settles on articles whose Codice begins with 12, even
    // when another article has exactly 12 as its CodiceRapido.
    static constexpr Criterion kCriteria[] = {{"Codice", omcStrMatchInitial},
                                              {"CodiceRapido", omcMatchEqual},
                                              {"CodiceAggiuntivo", omcMatchEqual},
                                              {"CodiciCorrelati.Codice", omcMatchEqual}};
    for (const Criterion &c : kCriteria) {
        const QString where = articles.ColQueryString(QString::fromUtf8(c.column), true, code, c.match,
                                                      com::Variant::missing(), QStringLiteral("%"), false);
        if (articles.FindRow(where, true)) return true;
    }
    return false;
}

} // namespace quorvik::documentrows
