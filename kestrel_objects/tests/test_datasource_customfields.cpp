// Custom segmented columns of a row: a definition composed from the row's
// values (texts, numbers and dates in their fixed widths, sums), a value
// split back into its segment columns, and a custom column written with its
// field events and the question when it reads otherwise than asked.

#include "datasource_fixture.h"
#include "datasource_recorder.h"

#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumnInternal_p.h"

#include "com/TextValues.h"
#include "com/UserLocale.h"

using com::Variant;
using kotest::RecordingTableClass;

namespace {

class tblCodici final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;

    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Codici"));
        identity.setDescription(QStringLiteral("Codici"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Prefisso"), krxdText, 2);
        col.Add(QStringLiteral("Numero"), krxdText, 3);
        col.Add(QStringLiteral("Nome"), krxdText, 5);
        col.Add(QStringLiteral("Nota"), krxdLargeText);
        col.Add(QStringLiteral("Pezzi"), krxdSmallInt);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        col.Add(QStringLiteral("Data"), krxdDate);
        col.Add(QStringLiteral("Sigla"), krxdText, 0, QStringLiteral("Prefisso & '-' & Numero"));
        col.Add(QStringLiteral("Importo"), krxdDouble, 0, QStringLiteral("Pezzi * Prezzo"));
        col.Add(QStringLiteral("Costo"), krxdDouble, 10, {}, QStringLiteral("DB:/100"));
        col.Add(QStringLiteral("Sconto"), krxdDouble, 0, {}, QStringLiteral("DB:000(00)"));
        col.Add(QStringLiteral("Scadenza"), krxdDate, 0, {}, QStringLiteral("DB:YYYYMMDD"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

class DataSourceCustomFields : public kotest::DataSourceArchive {
protected:
    void addTables() override
    {
        auto definition = std::make_shared<tblCodici>();
        tableClass = std::make_shared<RecordingTableClass>();
        tableClass->log = &log;
        definition->setData = tableClass;
        codici = clsDatabaseInternal::AddTable(*db, definition);
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Codici (Prefisso, Numero, Nome, Nota, Pezzi, Prezzo, Data, Costo, "
                                      "Sconto, Scadenza) VALUES ('AB', '007', 'Caffè', 'lunga', 42, 2.5, ")
                       + dateLiteral() + QStringLiteral(", 250, '00000', '20240131')"));
    }
    QString dateLiteral() const
    {
        return kind == krxtSQLite ? QStringLiteral("'2024-01-31 00:00:00'") : QStringLiteral("'2024-01-31'");
    }

    std::shared_ptr<clsDataSource> onRow()
    {
        auto ds = source(codici);
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
    QString stored(const QString &column)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Codici")).toString().trimmed();
    }

    QStringList log;
    std::shared_ptr<RecordingTableClass> tableClass;
    std::shared_ptr<clsTable> codici;
};

} // namespace

TEST_P(DataSourceCustomFields, ADefinitionIsComposedFromTheRowsValues)
{
    auto ds = onRow();
    struct Case {
        const char *definition;
        bool spaceEmpty;
        const char *expected;
    };
    const Case cases[] = {
        {"Prefisso & '-' & Numero", false, "AB-007"},
        {"Prefisso || Numero", false, "AB007"},
        // SUBSTRING( and substr( are MID(; an accented letter is one character.
        {"MID(Nome,4,2) & MID(Numero,2,2)", false, "fè07"},
        {"SUBSTRING(Nome,4,2) & substr(Numero,2,2)", false, "fè07"},
        {"mid(Prefisso, 1+1, 3-2)", false, "B"},
        // A literal loses its apostrophes, inner ones too.
        {"'l''uno'", false, "luno"},
        // Numbers and dates of columns without size take their type's width.
        {"Pezzi & '/' & Data", false, "00042/2024-01-31"},
        // A long text without size may close the definition.
        {"Prefisso & Nota", false, "ABlunga"},
        // Before a sign the definition is a sum; as text it stays written
        // out, its operands in their type's width.
        {"Pezzi * Prezzo", false, "00042*0000000000002.5"},
        {"2024", false, "2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        EXPECT_EQ(ds->GetValueByDefinition(QString::fromUtf8(c.definition), c.spaceEmpty), QString::fromUtf8(c.expected));
    }

    // An empty field of a given size: blanks with space-empty, else nothing.
    ds->setColValue(QStringLiteral("Nome"), Variant(QString()));
    EXPECT_EQ(ds->GetValueByDefinition(QStringLiteral("Nome & Prefisso"), true), QStringLiteral("     AB"));
    EXPECT_EQ(ds->GetValueByDefinition(QStringLiteral("Nome & Prefisso"), false), QStringLiteral("AB"));
    // The original value is the one read.
    EXPECT_EQ(ds->GetValueByDefinitionEx(QStringLiteral("Nome & Prefisso"), false, true), QStringLiteral("CaffèAB"));
    ds->CancelRow();
}

TEST_P(DataSourceCustomFields, ABadDefinitionIsTheLibrarysInvalidArgument)
{
    auto ds = onRow();
    struct Case {
        const char *definition, *detail;
    };
    const Case cases[] = {
        {"Manca & '-'", "Nome del Campo [Manca] non identificato"},
        {"MID(Numero) & Prefisso", "non valida o parametri mancanti"},
        {"Nota & Prefisso", "specificare una dimensione valida per il campo [Nota]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        const auto [number, description] =
            kotest::failureOf([&] { ds->GetValueByDefinition(QString::fromUtf8(c.definition), false); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.detail))) << description.toStdString();
    }
}

TEST_P(DataSourceCustomFields, ACustomColumnReadsAsItsComposedValue)
{
    auto ds = onRow();  // simple information: the custom columns are not selected
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB-007"));
    const Variant amount = ds->ColValue(QStringLiteral("Importo"));
    EXPECT_TRUE(amount.isNumericType()) << amount.toString().toStdString();
    EXPECT_DOUBLE_EQ(amount.toDouble(), 105.0);

    // In an edit the segments' new values count.
    ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(10)));
    EXPECT_DOUBLE_EQ(ds->ColValue(QStringLiteral("Importo")).toDouble(), 25.0);
    ds->CancelRow();

    bool requiredMissing = false;
    ado::RecordsetPtr record;
    const Variant single = clsDataSourceInternal::ParseCustomFieldDefinition(*ds, QStringLiteral("Pezzi"), false,
                                                                             false, true, requiredMissing, record);
    EXPECT_TRUE(single.isNumericType());
    EXPECT_EQ(single.toLong(), 42);
}

TEST_P(DataSourceCustomFields, AValueIsSplitAlongTheDefinition)
{
    auto ds = onRow();
    const QString definition = QStringLiteral("Prefisso & '-' & Numero");
    const QStringList asked{QStringLiteral("numero"), QStringLiteral("Nota"), QStringLiteral("PREFISSO")};
    struct Case {
        Variant value;
        const char *joined, *prefix, *number;
    };
    const Case cases[] = {
        {Variant(QStringLiteral("CD-123")), "CD-123", "CD", "123"},
        {Variant(QStringLiteral("Èà-òù1")), "Èà-òù1", "Èà", "òù1"},
        {Variant(QStringLiteral("CD")), "CD-", "CD", ""},
        {Variant(QStringLiteral("CD-12345")), "CD-123", "CD", "123"},  // too long: cut to the segments
        {Variant::null(), "-", "", ""},
        {Variant(), "-", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.isString() ? c.value.toString().toStdString() : std::string("Null/Empty"));
        QStringList parts{QStringLiteral("stale")};
        EXPECT_EQ(ds->GetFieldValuesByDefinition(definition, c.value, false, asked, parts), QString::fromUtf8(c.joined));
        EXPECT_EQ(parts, (QStringList{QString::fromUtf8(c.number), QString(), QString::fromUtf8(c.prefix)}));
    }
    // Nothing was written.
    EXPECT_FALSE(ds->RowChanging());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB-007"));
}

TEST_P(DataSourceCustomFields, WritingACustomColumnFillsItsSegmentsAndTellsTheField)
{
    auto ds = onRow();
    log.clear();

    ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("CD-123")));

    EXPECT_EQ(ds->ColValue(QStringLiteral("Prefisso")).toString(), QStringLiteral("CD"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Numero")).toString(), QStringLiteral("123"));
    EXPECT_TRUE(ds->ColStatus(QStringLiteral("Sigla")) & 4);
    EXPECT_TRUE(log.contains(QStringLiteral("table:OnBeforeUpdateField Sigla"))) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(log.indexOf(QStringLiteral("table:OnBeforeUpdateField Sigla")),
              log.indexOf(QStringLiteral("table:OnUpdateField Sigla")));
    EXPECT_TRUE(notifications->questions.isEmpty());

    ds->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Prefisso")), QStringLiteral("CD"));
    EXPECT_EQ(stored(QStringLiteral("Numero")), QStringLiteral("123"));
}

TEST_P(DataSourceCustomFields, WritingASegmentTellsTheColumnItComposesAfterItself)
{
    auto ds = onRow();
    log.clear();

    ds->setColValue(QStringLiteral("Prefisso"), Variant(QStringLiteral("XY")));

    // Each notification of the segment is followed by the custom column's,
    // which reads the segment's new value.
    QStringList fields;
    for (const QString &entry : log)
        if (entry.contains(QStringLiteral("UpdateField "))) fields << entry;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("table:OnBeforeUpdateField Prefisso"),
                                   QStringLiteral("table:OnBeforeUpdateField Sigla"),
                                   QStringLiteral("table:OnUpdateField Prefisso"),
                                   QStringLiteral("table:OnUpdateField Sigla")}))
        << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("XY-007"));
    // The segment named in other letters is the same column.
    log.clear();
    ds->setColValue(QStringLiteral("PREFISSO"), Variant(QStringLiteral("QR")));
    EXPECT_TRUE(log.contains(QStringLiteral("table:OnUpdateField Sigla"))) << log.join(QLatin1Char('|')).toStdString();
    // A column that composes nothing tells no other.
    log.clear();
    ds->setColValue(QStringLiteral("Nome"), Variant(QStringLiteral("Tè")));
    fields.clear();
    for (const QString &entry : log)
        if (entry.contains(QStringLiteral("UpdateField "))) fields << entry;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("table:OnBeforeUpdateField Nome"),
                                   QStringLiteral("table:OnUpdateField Nome")}))
        << log.join(QLatin1Char('|')).toStdString();
}

TEST_P(DataSourceCustomFields, TheColumnsASegmentTellsFollowItsDeclaration)
{
    auto ds = onRow();
    const auto columns = codici->Columns();
    const auto prefix = columns->Item(QStringLiteral("Prefisso"));
    const QString composed = prefix->CustomLinkedFieldNames();
    ASSERT_FALSE(composed.isEmpty());
    const auto heardAfter = [&] {
        QStringList fields;
        for (const QString &entry : log)
            if (entry.startsWith(QStringLiteral("table:OnUpdateField "))) fields << entry.mid(20);
        return fields;
    };
    // No column keeps another in step: a segment tells only itself.
    QStringList kept;
    for (int i = 1; i <= columns->Count(); ++i) {
        kept << columns->Item(i)->CustomLinkedFieldNames();
        clsDefColumnInternal::SetCustomLinkedFieldNames(*columns->Item(i), QString());
    }
    log.clear();
    ds->setColValue(QStringLiteral("Prefisso"), Variant(QStringLiteral("XY")));
    EXPECT_EQ(heardAfter(), QStringList{QStringLiteral("Prefisso")}) << log.join(QLatin1Char('|')).toStdString();

    // Declared again after notifications were asked without it: told again.
    clsDefColumnInternal::SetCustomLinkedFieldNames(*prefix, composed);
    log.clear();
    ds->setColValue(QStringLiteral("Prefisso"), Variant(QStringLiteral("ZW")));
    EXPECT_EQ(heardAfter(), (QStringList{QStringLiteral("Prefisso"), QStringLiteral("Sigla")}))
        << log.join(QLatin1Char('|')).toStdString();
    for (int i = 1; i <= columns->Count(); ++i)
        clsDefColumnInternal::SetCustomLinkedFieldNames(*columns->Item(i), kept[i - 1]);
}

TEST_P(DataSourceCustomFields, AFailedSegmentWriteStillEndsTheCustomColumnsWrite)
{
    auto ds = onRow();
    tableClass->failIn = QStringLiteral("OnBeforeUpdateField Numero");
    log.clear();

    const auto [number, description] =
        kotest::failureOf([&] { ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("CD-123"))); });

    EXPECT_NE(number, 0);
    EXPECT_TRUE(description.contains(QStringLiteral("regola violata"))) << description.toStdString();
    // Every start of the column's write has its end, the failed one told
    // before the row's changes are undone; its writing mark is gone.
    const QString trail = log.join(QLatin1Char('|'));
    const QString before = QStringLiteral("table:OnBeforeUpdateField Sigla"), after = QStringLiteral("table:OnUpdateField Sigla");
    EXPECT_EQ(log.count(after), log.count(before)) << trail.toStdString();
    EXPECT_LT(log.indexOf(after), log.indexOf(QStringLiteral("table:OnMove"))) << trail.toStdString();
    EXPECT_EQ(ds->ColStatus(QStringLiteral("Sigla")) & 1, 0);

    // So the next write of the column runs as a write of its own.
    tableClass->failIn.clear();
    log.clear();
    ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("CD-123")));
    EXPECT_TRUE(log.contains(QStringLiteral("table:OnBeforeUpdateField Sigla"))) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Numero")).toString(), QStringLiteral("123"));
    EXPECT_EQ(ds->ColStatus(QStringLiteral("Sigla")) & 1, 0);
}

TEST_P(DataSourceCustomFields, AValueTheColumnCannotHoldIsQuestioned)
{
    // The same text in another case and with trailing blanks asks nothing.
    auto ds = onRow();
    ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("cd-123  ")));
    EXPECT_TRUE(notifications->questions.isEmpty());
    ds->CancelRow();

    // Too long: the question names what the column holds now; a No cancels.
    notifications->answers = {true};
    const auto [number, description] =
        kotest::failureOf([&] { ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("EF-98765"))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInternalCancelException);
    ASSERT_EQ(notifications->questions.size(), 1);
    EXPECT_TRUE(notifications->questions.first().startsWith(
        QStringLiteral("ATTENZIONE: L'impostazione del valore [EF-987] nel campo personalizzato [")))
        << notifications->questions.first().toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("non corrisponde a quello richiesto [EF-98765]")));
    ds->CancelRow();
    EXPECT_EQ(stored(QStringLiteral("Numero")), QStringLiteral("007"));

    // A Yes keeps what the segments took.
    notifications->answers = {false};
    ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("EF-98765")));
    ds->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Prefisso")) + stored(QStringLiteral("Numero")), QStringLiteral("EF987"));
}

struct FormatCase {
    const char *column;
    const char *formatted;  // as an Italian user types it
    Variant logical;        // what the column reads afterwards
    const char *stored;     // what the database holds
};

TEST_P(DataSourceCustomFields, AFormattedValueIsWrittenInItsStoredForm)
{
    const com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    const FormatCase cases[] = {
        {"Costo", "12,34", Variant(12.34), "1234"},
        {"Sconto", "12,5", Variant(12.5), "01250"},
        {"Scadenza", "07/03/2024", Variant(com::makeDate(2024, 3, 7)), "20240307"},
        // A column without a storage format takes the text as it is.
        {"Numero", "042", Variant(QStringLiteral("042")), "042"},
    };
    auto ds = onRow();

    for (const auto &c : cases) {
        const QString column = QString::fromUtf8(c.column);
        EXPECT_EQ(ds->SetValueByFormat(Variant(column), QString::fromUtf8(c.formatted)), QString()) << c.column;
        EXPECT_EQ(ds->ColValue(Variant(column)), c.logical) << c.column;
    }
    ds->UpdateRow();

    for (const auto &c : cases) EXPECT_EQ(stored(QString::fromUtf8(c.column)), QString::fromUtf8(c.stored)) << c.column;
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceCustomFields, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
