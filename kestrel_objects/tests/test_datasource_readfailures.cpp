// What a failed read tells: a name nothing declares, looked for in the rows
// themselves, says where it was looked for; a query the database cannot run
// carries its text, and one naming columns the database lacks lists them.
// The code of a reference is read from one row of its code column.

#include "datasource_values_fixture.h"

#include "util/modGlobal_errors.h"

using com::Variant;

namespace {

class ReadFailures : public kotest::CardArchive {};

} // namespace

TEST_P(ReadFailures, AnUndeclaredNameIsNullInTheRowsAndAnErrorSayingWhereItWasLookedForElsewhere)
{
    auto plain = card(QStringLiteral("S1"));
    EXPECT_TRUE(plain->ColValue(QStringLiteral("Nessuno")).isNull()) << "read from the rows themselves";

    // A column outside the selected fields is read through the row's own
    // record: an unknown name is then looked for in the rows and not found.
    auto narrowed = source(schede, QStringLiteral("Codice = 'S1'"));
    narrowed->setSelFields(QStringLiteral("Codice, ") + schede->OIDColumnName());
    ASSERT_TRUE(narrowed->RowFirst());
    ASSERT_DOUBLE_EQ(narrowed->ColValue(QStringLiteral("Importo")).toDouble(), 10.0);
    ASSERT_NE(narrowed->Record(), narrowed->Recordset());

    const auto [number, description] = kotest::failureOf([&] { narrowed->ColValue(QStringLiteral("Nessuno")); });

    EXPECT_EQ(number, modGlobal::kErrorBase + krxrGetFieldValueError);
    EXPECT_TRUE(description.startsWith(QStringLiteral("[Schede.Nessuno]"))) << description.toStdString();
    EXPECT_TRUE(description.contains(
        QStringLiteral("Campo [Nessuno] non trovato nella tabella [Schede] o nelle tabelle Parent, ")))
        << description.toStdString();
}

TEST_P(ReadFailures, TheCodeOfAReferenceIsReadFromOneRowOfItsCodeColumn)
{
    auto s1 = card(QStringLiteral("S1"));
    s1->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(8)));
    ASSERT_TRUE(s1->RowEditing()) << "in change, the code is read from the referenced row";
    auto counter = std::make_shared<kotest::QueryCounter>();
    cn->Events()->addListener(counter);

    EXPECT_EQ(s1->ColValue(QStringLiteral("Cod_Categoria")).toString(), QStringLiteral("C2"));

    QStringList categories;
    for (const QString &text : counter->texts)
        if (text.contains(QStringLiteral("Categorie"))) categories << text;
    ASSERT_FALSE(categories.isEmpty()) << counter->texts.join(u'\n').toStdString();
    for (const QString &text : categories) {
        EXPECT_FALSE(text.contains(QStringLiteral("Descrizione"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("LIMIT 1"))) << text.toStdString();
    }
    s1->CancelRow();
}

TEST_P(ReadFailures, AFailedOpeningCarriesItsQueryOrTheColumnsTheDatabaseLacks)
{
    // A failure of the rows once read carries the query they came from.
    auto sorted = source(schede);
    sorted->setSortOrder(QStringLiteral("Nessuno"));
    const auto [sortNumber, sort] = kotest::failureOf([&] { sorted->OpenData(); });
    EXPECT_EQ(sortNumber, modGlobal::kErrorBase + krxrReadDataError) << sort.toStdString();
    EXPECT_TRUE(sort.startsWith(QStringLiteral("[Schede]"))) << sort.toStdString();
    EXPECT_TRUE(sort.contains(QStringLiteral("SORT [Nessuno] ERROR: "))) << sort.toStdString();
    ASSERT_FALSE(sorted->LastQuery().isEmpty());
    EXPECT_TRUE(sort.endsWith(QStringLiteral("\r\rQUERY [ ") + sorted->LastQuery() + QStringLiteral(" ]")))
        << sort.toStdString();

    // A failing statement already names itself: it is not told twice.
    admin->execute(QStringLiteral("DROP TABLE Righe"));
    const auto [lostNumber, lost] = kotest::failureOf([&] { source(righe)->OpenData(); });
    EXPECT_EQ(lostNumber, modGlobal::kErrorBase + krxrReadDataError) << lost.toStdString();
    EXPECT_TRUE(lost.contains(QStringLiteral("QUERY ERROR ["))) << lost.toStdString();
    EXPECT_FALSE(lost.contains(QStringLiteral("QUERY [ "))) << lost.toStdString();

    // A column the database lacks: named with the note on the structure.
    admin->execute(QStringLiteral("ALTER TABLE Schede DROP COLUMN Pezzi"));
    const auto [missingNumber, missing] = kotest::failureOf([&] { source(schede, QStringLiteral("Pezzi > 0"))->OpenData(); });
    EXPECT_EQ(missingNumber, modGlobal::kErrorBase + krxrReadDataError) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("\r\rNOTA: \rLa selezione dei dati potrebbe essere non propriamente "
                                                "formulata oppure la struttura del database non è stata aggiornata "
                                                "correttamente.\rSe necessario usare le apposite funzioni di "
                                                "Ripristino del database oppure contattare il supporto.")))
        << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral("\r\rCAMPI MANCANTI IDENTIFICATI: Pezzi, "))) << missing.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadFailures, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
