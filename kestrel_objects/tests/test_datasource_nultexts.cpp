// A text holding a NUL character can be neither written into a statement
// nor compared as given on SQLite: every road that would look for it or
// store it refuses it with the library's error, before any SQL is sent,
// and leaves the data as they were.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"

#include <functional>

using com::Variant;

namespace {

class NulTexts : public kotest::DataSourceArchive {
public:
    // The roads of the table below reach the archive through these.
    using DataSourceArchive::articoli;
    using DataSourceArchive::onArticle;
    using DataSourceArchive::source;
};

// The call takes the fixture as an argument, so the table's lambdas need not capture the running
// test; road only labels a failure.
struct NulCase {
    const char *road;
    std::function<void(NulTexts &, const QString &)> call;
};

// Four characters long: a QString keeps its own length, so the x behind the NUL still counts. Code
// that stopped at the NUL would see a plain C1.
const QString kNul = QStringLiteral("C1") + QChar(u'\0') + QStringLiteral("x");

} // namespace

TEST_P(NulTexts, EveryRoadRefusesTheTextAndChangesNothing)
{
    const auto onA001 = [](NulTexts &f) { return f.onArticle(QStringLiteral("A001")); };
    const NulCase cases[] = {
        {"criterion", [](NulTexts &f, const QString &text) {
             f.source(f.articoli)->ColQueryString(Variant(QStringLiteral("Descrizione")), true, Variant(text));
         }},
        {"words criterion", [](NulTexts &f, const QString &text) {
             f.source(f.articoli)->ColQueryString(Variant(QStringLiteral("Descrizione")), true, Variant(text),
                                                  omcStrMatchInternal);
         }},
        {"find by value", [](NulTexts &f, const QString &text) {
             f.source(f.articoli)->FindRowColValue(Variant(QStringLiteral("Descrizione")), Variant(text), true);
         }},
        {"reference by code", [onA001](NulTexts &f, const QString &text) {
             // The NUL sits behind the prefix here, as CODE:C1, NUL, x; the next case hands over
             // the same text without a prefix.
             onA001(f)->SetReference(QStringLiteral("Categoria"), Variant(QStringLiteral("CODE:") + text));
         }},
        {"reference by text", [onA001](NulTexts &f, const QString &text) {
             onA001(f)->SetReference(QStringLiteral("Categoria"), Variant(text));
         }},
        {"new row", [](NulTexts &f, const QString &text) {
             // The condition 1 = 0 matches no row, so the source starts empty. Only Descrizione
             // carries the NUL; the code N1 is an ordinary text.
             f.source(f.articoli, QStringLiteral("1 = 0"))
                 ->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("N1"))},
                           {QStringLiteral("Descrizione"), Variant(text)}});
         }},
        {"changed row", [onA001](NulTexts &f, const QString &text) {
             auto ds = onA001(f);
             // The refusal may come from setting the value or from UpdateRow, as both run inside
             // the one guarded call.
             ds->setColValue(QStringLiteral("Descrizione"), Variant(text));
             ds->UpdateRow();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);

        const auto [number, description] = kotest::failureOf([&] { c.call(*this, kNul); });

        EXPECT_NE(number, 0);
        // A number other than 0 would also come from an unrelated error, so the message must name
        // the NUL character.
        EXPECT_TRUE(description.contains(QStringLiteral("carattere NUL"))) << description.toStdString();
        // These checks follow each road in turn on the same archive: a stored N1 would show in
        // this list, a changed A001 in its description below.
        EXPECT_EQ(articlesWhere({}), kArticles);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A001'")).toString(),
                  QStringLiteral("Articolo 300"));
        // A refused SetReference must not leave the link emptied, so no article may have a null
        // Categoria.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE %1 IS NULL")
                             .arg(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"))))
                      .toLong(),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NulTexts, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
