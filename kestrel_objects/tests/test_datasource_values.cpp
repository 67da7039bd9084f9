// Column values of the current row over a real archive: items by position
// and by name, references and data paths read through the rows they lead to,
// presented and stored forms, values written by their type, and bad input
// reported with its number and column while the row stays as it was.

#include "datasource_values_fixture.h"

#include "database/clsKestrel.h"
#include "definitions/definitions_p.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

#include <QFile>
#include <QTemporaryDir>

using com::Variant;
using kotest::CardArchive;

namespace {

// Adds nothing to the fixture. A class of its own gives these tests their own suite name, which
// the instantiation at the end needs.
class DataSourceValues : public CardArchive {};

using kotest::failureOf;

} // namespace

// Positions of ColValue count from one and those of the recordset from zero: position 1, as a
// number or as the text "1", is Item(0).
TEST_P(DataSourceValues, PositionsAndNamesReadTheCurrentRow)
{
    auto ds = card(QStringLiteral("S1"));
    const auto fields = ds->Recordset()->Fields();
    for (int i = 0; i < 3; ++i) {
        // Read straight from the recordset, so the expected value does not pass through the code
        // under test.
        const Variant expected = fields->Item(i)->Value();
        EXPECT_TRUE(modGlobal::IsSameValue(ds->ColValue(Variant(int32_t(i + 1))), expected)) << i;
        EXPECT_TRUE(modGlobal::IsSameValue(ds->ColValue(Variant(QString::number(i + 1))), expected))
            << i << ": a numeric text is a position";
    }
    EXPECT_EQ(ds->ColValue(QStringLiteral("codice")).toString(), QStringLiteral("S1"));
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Inesistente")).isNull()) << "an undeclared name reads as Null";
}

TEST_P(DataSourceValues, ReferencesAndPathsReadTheRowsTheyLeadTo)
{
    auto s1 = card(QStringLiteral("S1"));
    EXPECT_EQ(s1->ColValue(QStringLiteral("Categoria")).toString(), QStringLiteral("Categoria 2"))
        << "a reference reads as its row's description";
    EXPECT_EQ(s1->ColValue(QStringLiteral("Categoria.Codice")).toString(), QStringLiteral("C2"));

    auto s3 = card(QStringLiteral("S3"));
    EXPECT_TRUE(s3->ColValue(QStringLiteral("Categoria")).isNull()) << "no referenced row";
    // Starts false, so a true afterwards can only come from the call, which reports a Null
    // reference through this argument.
    bool empty = false;
    clsDataSourceInternal::GetColValueNullState(*s3, Variant(QStringLiteral("Categoria")), Variant::missing(), empty);
    EXPECT_TRUE(empty);
    // The two absences differ: the reference itself reads as Null, a path that goes on through it
    // as Empty. Code that tests one with the other's check would miss it.
    EXPECT_TRUE(s3->ColValue(QStringLiteral("Categoria.Codice")).isEmpty()) << "a path through no row";

    // Righe of document 1 refer to articles 11..14; article 11 is in category 1.
    auto lines = source(righe, {}, QStringLiteral("OID"));
    ASSERT_TRUE(lines->RowFirst());
    EXPECT_EQ(lines->ColValue(QStringLiteral("Articolo.Codice")).toString(), QStringLiteral("A011"));
    // Each part of the path moves one row on: the line leads to article 11, the article to
    // category 1, and Codice is read there as C1.
    EXPECT_EQ(lines->ColValue(QStringLiteral("Articolo.Categoria.Codice")).toString(), QStringLiteral("C1"))
        << "two references walked";
    EXPECT_EQ(lines->ColValue(QStringLiteral("Documento.Numero")).toLong(), 1);
}

// Two different failures share one error number, so the message tells them apart: Documenti is
// known as a table but cannot be reached from a card, while Nessuno is not recognised at all.
TEST_P(DataSourceValues, PathsToNoRelatedTableAreRefusedWithTheirMessage)
{
    auto ds = card(QStringLiteral("S1"));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {QStringLiteral("Documenti.Numero"),
         QStringLiteral("Dati della tabella [Documenti] non identificabili nel contesto del percorso specificato "
                        "[Documenti.Numero] all'interno dell'oggetto [Schede]")},
        {QStringLiteral("Nessuno.Campo"), QStringLiteral("Percorso dati [Nessuno.Campo] non riconosciuto")},
    };
    for (const auto &c : cases) {
        // The read itself must raise the error; failureOf catches it and returns its number and
        // description.
        const auto [number, description] = failureOf([&] { ds->ColValue(c.path); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrCustomError) << c.path.toStdString();
        EXPECT_TRUE(description.contains(c.message)) << description.toStdString();
    }
}

TEST_P(DataSourceValues, BooleansArePresentedAsTrueOrFalseAndReadStoredByTheDBForms)
{
    auto s1 = card(QStringLiteral("S1"));
    auto s2 = card(QStringLiteral("S2"));
    // The kind is checked before the value, because a number would also convert to true or false
    // and hide a column that was not presented as a Boolean.
    ASSERT_EQ(s1->ColValue(QStringLiteral("Attivo")).kind(), Variant::Kind::Boolean);
    EXPECT_TRUE(s1->ColValue(QStringLiteral("Attivo")).toBool());
    EXPECT_FALSE(s2->ColValue(QStringLiteral("Attivo")).toBool());
    // The DB form skips the presentation: it equals what the recordset's field holds, whatever
    // form the engine gives a Boolean.
    EXPECT_TRUE(modGlobal::IsSameValue(s1->ColValueDB(QStringLiteral("Attivo")),
                                       s1->Recordset()->Fields()->Item(QStringLiteral("Attivo"))->Value()));

    // S1 holds 10, so with 12 set the difference is 12 - 10 = 2 while the original stays 10. Pezzi
    // is not touched in this edit, so its difference is 0.
    s1->setColValue(QStringLiteral("Importo"), Variant(12.0));
    EXPECT_EQ(s1->ColValueDifferentialNum(QStringLiteral("Importo")).toDouble(), 2.0);
    EXPECT_EQ(s1->ColValueOriginal(QStringLiteral("Importo")).toDouble(), 10.0);
    EXPECT_EQ(s1->ColValueDifferentialNum(QStringLiteral("Pezzi")).toDouble(), 0.0);
    s1->CancelRow();
}

// The same columns are read without and with the trace. The trace may add lines to its file but
// must not change the kind or the value a caller gets.
TEST_P(DataSourceValues, ATracedReadGivesTheValuesOfTheUntracedOneAndTracesEach)
{
    auto s1 = card(QStringLiteral("S1"));
    const Variant code = s1->ColValue(QStringLiteral("Codice"));
    const Variant active = s1->ColValue(QStringLiteral("Attivo"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trace.log"));
    clsKestrel settings;
    // Set through an object that has nothing to do with s1, yet s1's reads are traced: the setting
    // is shared by the library and does not belong to one data source.
    settings.setLibraryTraceFile(file);
    const Variant tracedCode = s1->ColValue(QStringLiteral("Codice"));
    const Variant tracedActive = s1->ColValue(QStringLiteral("Attivo"));
    const Variant tracedMissing = s1->ColValue(QStringLiteral("Inesistente"));
    // Tracing ends before the first ASSERT. A failing ASSERT leaves the test at once, and the
    // shared setting would otherwise go on pointing into the temporary directory.
    settings.setLibraryTraceFile(QString());
    EXPECT_EQ(tracedCode.kind(), code.kind());
    EXPECT_EQ(tracedCode.toString(), QStringLiteral("S1"));
    ASSERT_EQ(tracedActive.kind(), Variant::Kind::Boolean) << "presented as when untraced";
    EXPECT_EQ(tracedActive.toBool(), active.toBool());
    EXPECT_TRUE(tracedMissing.isNull());
    QFile trace(file);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString lines = QString::fromLatin1(trace.readAll());
    // A traced line has the form ColGet object.column=value, then two spaces and an opening
    // bracket. The text after the bracket is not compared.
    const QString prefix = QStringLiteral("ColGet ") + s1->ObjectName() + QLatin1Char('.');
    EXPECT_TRUE(lines.contains(prefix + QStringLiteral("Codice=S1  ("))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(prefix + QStringLiteral("Attivo=") + tracedActive.toString() + QStringLiteral("  (")))
        << lines.toStdString();
    // Null is written as {Null}, which keeps it apart from a value with no text.
    EXPECT_TRUE(lines.contains(prefix + QStringLiteral("Inesistente={Null}  ("))) << lines.toStdString();
}

TEST_P(DataSourceValues, AStoredRowsOriginalValuesArePresentedAsItsValuesAndFollowAWrite)
{
    // At a row not in change the original of a declared column is its value,
    // in the presented and in the stored form alike, Nulls included (S3).
    const QString names[] = {QStringLiteral("Codice"), QStringLiteral("Attivo"), QStringLiteral("Giorno"),
                             QStringLiteral("Sigla"),  QStringLiteral("Importo"), QStringLiteral("Pezzi"),
                             schede->OIDColumnName()};
    // Stricter than IsSameValue alone: the kinds must agree too, so a Null against an Empty counts
    // as a difference. Two values that are both without content are not compared any further.
    const auto same = [](const Variant &a, const Variant &b) {
        return a.kind() == b.kind() && (a.isNullish() || modGlobal::IsSameValue(a, b));
    };
    // S1 has a value in the columns that S3 leaves Null, so the two rows cover both sides of the
    // comparison.
    for (const QString &code : {QStringLiteral("S1"), QStringLiteral("S3")}) {
        auto ds = card(code);
        for (const QString &name : names) {
            SCOPED_TRACE((code + QLatin1Char('.') + name).toStdString());
            EXPECT_TRUE(same(ds->ColValueOriginal(name), ds->ColValue(name)));
            EXPECT_TRUE(same(ds->ColValueOriginalDB(name), ds->ColValueDB(name)));
        }
        // A Null in a Boolean column stays Null in the original; it must not turn into False on
        // its way through the presentation.
        EXPECT_EQ(ds->ColValueOriginal(QStringLiteral("Attivo")).kind(), code == QStringLiteral("S1")
                                                                             ? Variant::Kind::Boolean
                                                                             : Variant::Kind::Null);
    }
    // Once written, the new value is the row's original; during the edit the
    // original is still the value read.
    auto ds = card(QStringLiteral("S1"));
    ds->setColValue(QStringLiteral("Importo"), Variant(12.5));
    EXPECT_EQ(ds->ColValueOriginal(QStringLiteral("Importo")).toDouble(), 10.0);
    ds->UpdateRow();
    EXPECT_EQ(ds->ColValueOriginal(QStringLiteral("Importo")).toDouble(), 12.5);
    // The numeric form of the original must move on with the write as well, and not keep the 10
    // read at the opening.
    EXPECT_EQ(ds->ColValueOriginalNum(QStringLiteral("Importo")).toDouble(), 12.5);
}

TEST_P(DataSourceValues, OriginalsAfterACancelOrAnotherWriteReadAgainAreTheRowsStoredValues)
{
    // The originals a row presents once an edit is cancelled, and once the
    // row is read again after another data source wrote it, are what the
    // database holds, as a data source opened afresh reads them.
    const QString names[] = {QStringLiteral("Codice"), QStringLiteral("Attivo"), QStringLiteral("Giorno"),
                             QStringLiteral("Importo"), QStringLiteral("Pezzi")};
    // Opens its own data source at each call, so the comparison is with what the database holds at
    // that moment and not with values kept from an earlier check.
    const auto matchesFresh = [&](clsDataSource &ds, const char *when) {
        auto fresh = card(QStringLiteral("S1"));
        for (const QString &name : names) {
            SCOPED_TRACE(std::string(when) + ": " + name.toStdString());
            EXPECT_TRUE(modGlobal::IsSameValue(ds.ColValueOriginal(name), fresh->ColValue(name)));
            EXPECT_TRUE(modGlobal::IsSameValue(ds.ColValueOriginalDB(name), fresh->ColValueDB(name)));
        }
    };
    auto ds = card(QStringLiteral("S1"));
    // Two columns are changed, so the cancel has more than the last written one to put back.
    ds->setColValue(QStringLiteral("Importo"), Variant(12.5));
    ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(9)));
    ds->CancelRow();
    matchesFresh(*ds, "cancelled");
    EXPECT_EQ(ds->ColValueOriginal(QStringLiteral("Importo")).toDouble(), 10.0);

    // A second data source on the same row writes 20 while ds still holds the 10 it read.
    auto other = card(QStringLiteral("S1"));
    other->setColValue(QStringLiteral("Importo"), Variant(20.0));
    other->UpdateRow();
    // Without reading the row again ds could not know of the other write; after it both the value
    // and its original must be 20.
    ds->Refresh(true);
    matchesFresh(*ds, "read again");
    EXPECT_EQ(ds->ColValueOriginal(QStringLiteral("Importo")).toDouble(), 20.0);

    // An edit begun after that keeps the row's new value as its original.
    ds->setColValue(QStringLiteral("Importo"), Variant(30.0));
    EXPECT_EQ(ds->ColValueOriginal(QStringLiteral("Importo")).toDouble(), 20.0);
    // Cancelling goes back to 20, the value last read, and not to the 10 of the first opening. The
    // originals remembered for the first edit must be gone by now.
    ds->CancelRow();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Importo")).toDouble(), 20.0);
}

TEST_P(DataSourceValues, ADeclaredColumnOutsideTheSelectedFieldsComesFromTheRowsTemporaryRecordWhenItHasAKey)
{
    // With the key among the selected fields the row is selected again whole
    // (its temporary record); without a key nothing can supply the column.
    const QString oid = schede->OIDColumnName();
    // The field readable is the expected outcome. The second case shows that a key named among the
    // fields is enough, even with system columns excluded; the third has no key at all.
    const struct {
        QString fields;
        bool excludeSystem;
        bool readable;
    } cases[] = {
        {QStringLiteral("Codice, ") + oid, false, true},
        {QStringLiteral("Codice, ") + oid, true, true},
        {QStringLiteral("Codice"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.toStdString() + (c.excludeSystem ? " without system columns" : ""));
        auto ds = source(schede, QStringLiteral("Codice = 'S1'"));
        // Both settings come before RowFirst, which opens the data source with them.
        ds->setSelFields(c.fields);
        ds->setExcludeAllSysField(c.excludeSystem);
        ASSERT_TRUE(ds->RowFirst());
        if (c.readable) {
            EXPECT_DOUBLE_EQ(ds->ColValue(QStringLiteral("Importo")).toDouble(), 10.0);
            // Checked after Importo was read, since that read is what brings the temporary record
            // in. From then on Record and Recordset are two objects.
            EXPECT_NE(ds->Record(), ds->Recordset()) << "read from the row's temporary record";
            // A column that was among the selected fields must still be readable after the change
            // of record.
            EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("S1"));
            if (!c.excludeSystem) {
                // Written through the temporary record, the value reaches the table.
                ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(8)));
                ds->UpdateRow();
                EXPECT_EQ(stored(QStringLiteral("Pezzi"), QStringLiteral("S1")).toLong(), 8);
                // Puts back the 7 the card had, past the data source, so the next case starts from
                // the same row.
                admin->execute(QStringLiteral("UPDATE Schede SET Pezzi = 7 WHERE Codice = 'S1'"));
            }
        } else {
            const auto [number, description] = failureOf([&] { ds->ColValue(QStringLiteral("Importo")); });
            // The error names table and column at the start of its text, and the number is the one
            // for a failed read, not the one for an unknown name: Importo is declared.
            EXPECT_EQ(number, modGlobal::kErrorBase + krxrGetFieldValueError);
            EXPECT_TRUE(description.startsWith(QStringLiteral("[Schede.Importo]"))) << description.toStdString();
        }
    }
}

// Goes through the life of one data source in order: read, edit, cancel, moves, end of rows, a new
// row, and a second opening with other fields. Each step would show a remembered field or value
// that was kept too long.
TEST_P(DataSourceValues, NamesReadAgainFollowTheEditTheMovesAndANewOpening)
{
    // The names a data source has read are found again without a lookup:
    // what they read must still follow the row, its edit and the fields of
    // each opening. The key is remembered apart from the other names.
    auto ds = source(schede, {}, QStringLiteral("Codice"));
    // The expected key is looked up in the database by the card's code, so the test does not
    // depend on particular key values.
    const auto storedKey = [&](const char *code) { return stored(schede->OIDColumnName(), QLatin1String(code)).toLong(); };
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->RowOID().toLong(), storedKey("S1"));
    EXPECT_TRUE(ds->ColExistOID());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB"));
    EXPECT_DOUBLE_EQ(ds->ColValue(QStringLiteral("Importo")).toDouble(), 10.0);

    // Sigla takes its text in upper case, so xy reads back as XY even before it is written.
    ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("xy")));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("XY")) << "the edit, not the stored row";
    ds->CancelRow();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB"));

    // The rows come in the order of Codice: S1, S2, S3. The names were resolved on S1 and are now
    // read on the next rows.
    ASSERT_TRUE(ds->RowNext());
    EXPECT_EQ(ds->RowOID().toLong(), storedKey("S2"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("CD"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("sIGLA")).toString(), QStringLiteral("CD")) << "in any case";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Attivo")).kind(), Variant::Kind::Boolean) << "presented as a Boolean";
    ASSERT_TRUE(ds->RowNext());
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Sigla")).isNull());
    EXPECT_FALSE(ds->RowNext());
    // Past the last row even a name that was found before must be refused and must not give S3's
    // value again.
    EXPECT_NE(failureOf([&] { ds->ColValue(QStringLiteral("Sigla")); }).first, 0) << "no row at EOF";

    // A new row has no key until its write gives it one.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("S4"))}});
    EXPECT_TRUE(ds->RowOID().isNullish());
    const Variant written = ds->UpdateRow();
    // Three answers must agree: the key returned by the write, the one in the database, and the
    // one the row then reports.
    EXPECT_EQ(written.toLong(), storedKey("S4"));
    EXPECT_EQ(ds->RowOID().toLong(), storedKey("S4"));
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->RowOID().toLong(), storedKey("S1"));

    // Opened again with other fields in another order, without the key (so
    // no temporary record can bring a missing column in).
    ds->setSelFields(QStringLiteral("Sigla, Codice"));
    ds->setExcludeAllSysField(true);
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("S1"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB"));
    EXPECT_FALSE(ds->ColExistOID()) << "the key of the earlier opening";
    // Without the key field RowOID gives no value. The key remembered from before must not be
    // returned for this row.
    EXPECT_TRUE(ds->RowOID().isNullish());
    EXPECT_EQ(failureOf([&] { ds->ColValue(QStringLiteral("Importo")); }).first, modGlobal::kErrorBase + krxrGetFieldValueError)
        << "a field the new opening lacks";
}

TEST_P(DataSourceValues, ANameReadAgainFollowsItsColumnsDeclarationChangedMeanwhile)
{
    // What a name's column needs to be presented is remembered with the
    // name: a declaration changed between two reads shows at the second.
    auto s1 = card(QStringLiteral("S1"));
    // The definition object that s1 reads by, so a change made here reaches a data source that is
    // already open.
    const auto sigla = schede->Columns()->Item(QStringLiteral("Sigla"));
    ASSERT_EQ(s1->ColValue(QStringLiteral("Sigla")).kind(), Variant::Kind::String);
    // With this format the column is presented as a flag: a stored S is true, and the AB of S1 is
    // not S, so it reads as False.
    sigla->setCustomDataFormatDB(QStringLiteral("S|N"));
    const Variant asFlag = s1->ColValue(QStringLiteral("Sigla"));
    ASSERT_EQ(asFlag.kind(), Variant::Kind::Boolean) << "stored \"AB\", which is not \"S\"";
    EXPECT_FALSE(asFlag.toBool());
    // The stored form ignores the declared format, which shows that the change touched the
    // presentation and not the value.
    EXPECT_EQ(s1->ColValueDB(QStringLiteral("Sigla")).toString(), QStringLiteral("AB"));
    sigla->setCustomDataFormatDB(QString());
    EXPECT_EQ(s1->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB"));
}

// Unlike the test before, no data source outlives its read here: each of the three is a new one,
// so an old answer could only come from what they share.
TEST_P(DataSourceValues, ANewDataSourceOfTheTableFollowsADeclarationChangedSinceTheLastOneRead)
{
    // What a name's column needs to be presented is shared by the data
    // sources reading the same fields of the table (one statement: the same
    // card each time): one opened after a declaration changed presents by
    // the new one, and one opened after it was put back by the old one again.
    const auto sigla = schede->Columns()->Item(QStringLiteral("Sigla"));
    ASSERT_EQ(card(QStringLiteral("S2"))->ColValue(QStringLiteral("Sigla")).kind(), Variant::Kind::String);

    // Both reads are taken and the declaration is put back before anything is asserted, so a
    // failing check cannot leave the changed format behind.
    sigla->setCustomDataFormatDB(QStringLiteral("S|N"));
    const Variant asFlag = card(QStringLiteral("S2"))->ColValue(QStringLiteral("Sigla"));
    sigla->setCustomDataFormatDB(QString());
    const Variant asText = card(QStringLiteral("S2"))->ColValue(QStringLiteral("Sigla"));

    ASSERT_EQ(asFlag.kind(), Variant::Kind::Boolean) << "stored \"CD\", which is not \"S\"";
    EXPECT_FALSE(asFlag.toBool());
    EXPECT_EQ(asText.kind(), Variant::Kind::String);
    EXPECT_EQ(asText.toString(), QStringLiteral("CD"));
}

TEST_P(DataSourceValues, TheRowsKeyReadAgainFollowsTheKeyColumnNamedMeanwhile)
{
    // The key's field is remembered for every move: a table whose key is
    // given another column between two reads has the row read there.
    auto s1 = card(QStringLiteral("S1"));
    const Variant oid = s1->RowOID();
    ASSERT_FALSE(oid.isNullish());
    // Read twice on purpose: the second read can use the remembered field, which is the state the
    // change below must undo.
    ASSERT_EQ(s1->RowOID(), oid);
    const QString key = schede->OIDColumnName();
    // From here the key column is Codice, so RowOID has to give the text S1 instead of the former
    // number.
    schede->Columns()->setCustomOIDColumnName(QStringLiteral("Codice"));
    // The former key's field read by its name first, as a walk of every
    // column would.
    ASSERT_EQ(s1->ColValue(key), oid);

    EXPECT_EQ(s1->RowOID(), Variant(QStringLiteral("S1")));
    // Changing back is a change as well: the field remembered for Codice must be dropped in turn.
    schede->Columns()->setCustomOIDColumnName(key);
    EXPECT_EQ(s1->RowOID(), oid);
}

TEST_P(DataSourceValues, ARequiredTextReadsAsStoredWhileAndAfterItsDeclarationChanges)
{
    // A required text is presented only where it is Null: its text and its
    // Null read as the engine holds them, however often its declaration
    // changes between reads.
    const auto sigla = schede->Columns()->Item(QStringLiteral("Sigla"));
    auto s1 = card(QStringLiteral("S1"));
    auto s3 = card(QStringLiteral("S3"));
    // The values go true, false, true, so required is read once as the first state and once after
    // a change from not required.
    for (const bool required : {true, false, true}) {
        // Required is set through the library's helper; the ASSERT that follows makes sure the
        // change took, since the reads alone would look the same either way.
        clsDefColumnLibrary::SetRequired(*sigla, required);
        ASSERT_EQ(sigla->Required(), required);
        EXPECT_EQ(s1->ColValue(QStringLiteral("Sigla")), Variant(QStringLiteral("AB"))) << required;
        EXPECT_EQ(s1->ColValueDB(QStringLiteral("Sigla")), Variant(QStringLiteral("AB"))) << required;
        // S3 has no Sigla. Declaring it required must not turn the Null into an empty text, and
        // the null state below must say the same.
        EXPECT_TRUE(s3->ColValue(QStringLiteral("Sigla")).isNull()) << required;
        // Declared inside the loop so that a true from one round cannot pass for the answer of the
        // next.
        bool empty = false;
        EXPECT_TRUE(clsDataSourceInternal::GetColValueNullState(*s3, Variant(QStringLiteral("Sigla")), Variant::missing(),
                                                                empty)
                        .isNull());
        EXPECT_TRUE(empty) << required;
    }
    clsDefColumnLibrary::SetRequired(*sigla, false);
}

// Four openings are read twice over by one data source that is reopened each time and by a new one
// per opening. They ask for the same names, so a field remembered for one opening or one text must
// not be used for another.
TEST_P(DataSourceValues, NamesReadTheFieldsOfEachOpeningInEveryDataSourceOfTheTable)
{
    // A caller that keeps its names (constants, a column's own name) gives
    // the very same text at every read, and other callers the same name in
    // texts of their own; fresh data sources opened on the same fields ask
    // what their predecessors asked. Each read must find the field the data
    // source's current opening has under that name, or refuse it.
    const QString codice = QStringLiteral("Codice"), sigla = QStringLiteral("Sigla"),
                  importo = QStringLiteral("Importo");
    // Built from characters and length, which makes a buffer of its own. A plain copy of a QString
    // would share the first one's data and so would not be a different text in memory.
    const QString siglaElsewhere = QString(sigla.constData(), sigla.size());
    const QString siglaLower = sigla.toLower();
    const int refused = modGlobal::kErrorBase + krxrGetFieldValueError;

    struct Opening {
        const char *fields;  // null: every field
        const char *codice, *sigla, *importo;  // null: refused
    };
    // Sigla stands second, first and third in the three openings with named fields, so a position
    // kept from one would read a wrong field in the next. Importo is missing from one and Codice
    // from another.
    const Opening openings[] = {
        {nullptr, "S1", "AB", "10"},
        {"Importo, Sigla", nullptr, "AB", "10"},
        {"Sigla, Codice", "S1", "AB", nullptr},
        {"Codice, Importo, Sigla", "S1", "AB", "10"},
    };
    // System columns are excluded whenever fields are named. With the key present, a missing
    // column would come from the row's temporary record instead of being refused.
    const auto open = [&](const std::shared_ptr<clsDataSource> &ds, const Opening &opening) {
        ds->setSelFields(opening.fields ? QLatin1String(opening.fields) : QLatin1String());
        ds->setExcludeAllSysField(opening.fields != nullptr);
        return ds->RowFirst();
    };
    auto kept = source(schede, {}, codice);
    // The second round comes back to openings already seen, with the answers of the others in
    // between.
    for (int round = 0; round < 2; ++round) {
        for (const Opening &opening : openings) {
            const std::string label = std::string(opening.fields ? opening.fields : "every field") + ", round "
                                      + std::to_string(round);
            auto fresh = source(schede, {}, codice);
            for (const auto &ds : {kept, fresh}) {
                const std::string who = label + (ds == kept ? ", kept" : ", fresh");
                ASSERT_TRUE(open(ds, opening)) << who;
                const auto read = [&](const QString &name) { return ds->ColValue(name).toString(); };
                // The names are passed by pointer, so every read gets the caller's own QString, as
                // a caller keeping constants would give it.
                for (const auto &[name, expected] : {std::pair{&codice, opening.codice},
                                                     std::pair{&sigla, opening.sigla},
                                                     std::pair{&importo, opening.importo}}) {
                    if (expected) {
                        EXPECT_EQ(read(*name), QLatin1String(expected)) << who << ": " << name->toStdString();
                    } else {
                        // A column that an earlier opening did have must be refused now, with the
                        // error of a failed read.
                        EXPECT_EQ(failureOf([&] { read(*name); }).first, refused) << who << ": " << name->toStdString();
                    }
                }
                EXPECT_EQ(read(siglaElsewhere), QStringLiteral("AB")) << who << ": the name in a text of its own";
                EXPECT_EQ(read(siglaLower), QStringLiteral("AB")) << who << ": in another case";
                // Sigla was found on the first row; after the move the same name must give CD, so
                // the field may be remembered but not its value.
                ASSERT_TRUE(ds->RowNext()) << who;
                EXPECT_EQ(read(sigla), QStringLiteral("CD")) << who << ": the next row";
            }
        }
    }
}

// Each case writes one value, saves it and compares what the table then holds, so conversions made
// on setting and on writing are both covered.
TEST_P(DataSourceValues, ValuesAreWrittenInTheStoredFormOfTheirType)
{
    // The number 1/3 is cut to eleven decimals, 0.33333333333. The date 46086.75 is 18:00 on day
    // 46086, and since Giorno keeps no time it is stored as 46086.0. An empty text becomes Null in
    // a number column, not 0.
    const struct {
        const char *what;
        QString code, column;
        Variant value;
        Variant expected;
    } cases[] = {
        {"decimal comma", QStringLiteral("S3"), QStringLiteral("Importo"), Variant(QStringLiteral("12,5")), Variant(12.5)},
        {"eleven decimals", QStringLiteral("S1"), QStringLiteral("Importo"), Variant(1.0 / 3.0), Variant(0.33333333333)},
        {"date without time", QStringLiteral("S3"), QStringLiteral("Giorno"),
         Variant(com::Date{46086.75}), Variant(com::Date{46086.0})},
        {"upper case", QStringLiteral("S1"), QStringLiteral("Sigla"), Variant(QStringLiteral("abc")),
         Variant(QStringLiteral("ABC"))},
        {"empty text into a number", QStringLiteral("S1"), QStringLiteral("Pezzi"), Variant(QString()),
         Variant::null()},
        {"integer from text", QStringLiteral("S3"), QStringLiteral("Pezzi"), Variant(QStringLiteral("42")),
         Variant(int32_t(42))},
    };
    for (const auto &c : cases) {
        auto ds = card(c.code);
        ds->setColValue(c.column, c.value);
        EXPECT_TRUE(ds->RowEditing()) << c.what;
        // Bit 4 of the status marks a column that was set. It is tested with a mask because other
        // bits may be set beside it.
        EXPECT_TRUE(ds->ColStatus(c.column) & 4) << c.what << ": the column is changed";
        ds->UpdateRow();
        const Variant now = stored(c.column, c.code);
        if (c.expected.isNull()) {
            EXPECT_TRUE(now.isNull()) << c.what;
        } else if (c.expected.kind() == Variant::Kind::Date) {
            // Dates are read back through a data source, which gives a Date, and compared by
            // serial, so a time of day left in the value would show as a fraction.
            EXPECT_EQ(source(schede, QStringLiteral("Codice = '") + c.code + QLatin1Char('\''))
                          ->ColValue(c.column)
                          .toDate()
                          .serial,
                      c.expected.toDate().serial)
                << c.what;
        } else if (c.expected.isString()) {
            EXPECT_EQ(now.toString(), c.expected.toString()) << c.what;
        } else {
            // Takes the whole numbers too: 42 written as text is compared as 42.0.
            EXPECT_DOUBLE_EQ(now.toDouble(), c.expected.toDouble()) << c.what;
        }
    }
}

// Separates two things a write can do: mark the column as set, which happens even for an equal
// value, and start an edit with its events, which needs a real change.
TEST_P(DataSourceValues, NothingChangedIsNotWrittenYetCountsAsSet)
{
    auto s1 = card(QStringLiteral("S1"));
    // Drops what opening the card may have logged, so the log holds just what the writes below
    // cause.
    cardEvents->log.clear();
    s1->setColValue(QStringLiteral("Importo"), Variant(10.0));
    // The text ab equals the stored AB once it is in upper case, so the comparison with the old
    // value has to come after the conversion.
    s1->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("ab")));
    EXPECT_FALSE(s1->RowEditing()) << "the same values start no edit";
    EXPECT_TRUE(cardEvents->log.isEmpty()) << cardEvents->log.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(s1->ColStatus(QStringLiteral("Importo")) & 4);

    auto s3 = card(QStringLiteral("S3"));
    s3->setColValue(QStringLiteral("Pezzi"), Variant(QString()));
    EXPECT_FALSE(s3->RowEditing()) << "an empty text into a Null number writes nothing";

    // S1 holds 7, so 9 is a real change: the event before the update must come first and the one
    // after it second. The equal writes above have left nothing in the log.
    s1->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(9)));
    EXPECT_EQ(cardEvents->log, QStringList({QStringLiteral("OnBeforeUpdateField Pezzi"),
                                             QStringLiteral("OnUpdateField Pezzi")}));
    s1->CancelRow();
    EXPECT_EQ(s1->ColValue(QStringLiteral("Pezzi")).toLong(), 7);
}

TEST_P(DataSourceValues, PositionsReferencesAndCodesNameWhatIsWritten)
{
    auto s3 = card(QStringLiteral("S3"));
    const auto fields = s3->Recordset()->Fields();
    // Looks up the one-based position of Sigla rather than fixing it, since the order of the
    // fields belongs to the table. Zero would mean that it was not found.
    int sigla = 0;
    for (int i = 0; i < fields->Count(); ++i)
        if (fields->Item(i)->Name() == QStringLiteral("Sigla")) sigla = i + 1;
    ASSERT_GT(sigla, 0);
    // A numeric text names a position for writing just as it does for reading.
    s3->setColValue(Variant(QString::number(sigla)), Variant(QStringLiteral("xy")));
    EXPECT_EQ(s3->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("XY"));

    // Cod_ before a reference's name takes the code of the row to refer to. C4 is looked up among
    // the categories and the reference gets that row's key, 4.
    s3->setColValue(QStringLiteral("Cod_Categoria"), Variant(QStringLiteral("C4")));
    EXPECT_EQ(s3->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 4) << "a code sets its reference";
    s3->setColValue(QStringLiteral("Cod_Categoria"), Variant(QStringLiteral("code:C5")));
    EXPECT_EQ(s3->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 5) << "the prefix in any case";
    // The same reference is set three times in one edit, to 4, 5 and then 3; the last one is what
    // UpdateRow stores.
    s3->setColValue(QStringLiteral("Categoria"), Variant(int32_t(3)));
    EXPECT_EQ(s3->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 3) << "a reference name takes the OID";
    s3->UpdateRow();
    EXPECT_EQ(stored(schede->ReferenceOIDColumnName(QStringLiteral("Categoria")), QStringLiteral("S3")).toLong(), 3);
    EXPECT_EQ(stored(QStringLiteral("Sigla"), QStringLiteral("S3")).toString(), QStringLiteral("XY"));
}

// A write that fails on a row not yet in edit must undo the edit it began. The number tells a
// refused value from an unknown name, and the text starts with the column and an equals sign in
// all four cases.
TEST_P(DataSourceValues, BadWritesAreReportedWithTheColumnAndLeaveTheRowAsItWas)
{
    const struct {
        const char *what;
        bool readOnly;
        QString refuse;
        QString column;
        Variant value;
        int32_t number;
        QString text;
    } cases[] = {
        {"read-only data", true, {}, QStringLiteral("Sigla"), Variant(QStringLiteral("zz")), modGlobal::kErrorBase + krxrSetDataError,
         QStringLiteral("La modifica dei dati non è ammessa (dati di sola lettura)")},
        {"refused by the table class", false, QStringLiteral("Sigla"), QStringLiteral("Sigla"),
         Variant(QStringLiteral("zz")), modGlobal::kErrorBase + krxrSetDataError, QStringLiteral("valore rifiutato")},
        {"too long", false, {}, QStringLiteral("Codice"), Variant(QStringLiteral("TROPPOLUNGO")),
         modGlobal::kErrorBase + krxrSetDataError, QStringLiteral("La dimensione del campo (5) non è sufficiente")},
        {"no such column", false, {}, QStringLiteral("Inesistente"), Variant(int32_t(1)), modGlobal::kErrorBase + krxrInvalidArgument,
         QStringLiteral("Campo [Inesistente] non definito nella tabella [Schede] o nelle tabelle Parent")},
    };
    for (const auto &c : cases) {
        // Set anew in each case and before the card is opened, so the refusal of one case does not
        // reach the next.
        cardEvents->refuse = c.refuse;
        auto ds = card(QStringLiteral("S1"), c.readOnly);
        const auto [number, description] = failureOf([&] { ds->setColValue(c.column, c.value); });
        EXPECT_EQ(number, c.number) << c.what;
        EXPECT_TRUE(description.contains(c.text)) << c.what << ": " << description.toStdString();
        EXPECT_TRUE(description.startsWith(c.column + QLatin1Char('='))) << c.what << ": " << description.toStdString();
        // The unknown name has another number and belongs to no column of Schede, so the table and
        // column in brackets are expected just for the refused values.
        if (c.number == modGlobal::kErrorBase + krxrSetDataError) {
            EXPECT_TRUE(description.contains(QStringLiteral("[Schede.") + c.column + QLatin1Char(']'))) << c.what;
        }
        EXPECT_FALSE(ds->RowEditing()) << c.what << ": the edit the write started is cancelled";
        // Read from the same data source after the failure: the old values must be back without a
        // CancelRow by the caller.
        EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB")) << c.what;
        EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("S1")) << c.what;
    }
    cardEvents->refuse.clear();
    EXPECT_EQ(stored(QStringLiteral("Sigla"), QStringLiteral("S1")).toString(), QStringLiteral("AB"));
}

TEST_P(DataSourceValues, ANameWrittenWithoutAColumnIsTheColumnsOnceItIsDeclared)
{
    // Each row's data source writes the names the one before wrote, whose
    // answers (a column, or none) hold while the declarations stand: twice
    // refused, then written once the column is declared and stored.
    const QString name = QStringLiteral("Nota");
    // The second card asks for a name already answered with no column, so the remembered refusal
    // is tested as well as the first one.
    for (const char *code : {"S1", "S2"}) {
        auto ds = card(QString::fromLatin1(code));
        const auto [number, description] = failureOf([&] { ds->setColValue(name, Variant(QStringLiteral("via"))); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument) << code;
        EXPECT_TRUE(description.contains(QStringLiteral("Campo [Nota] non definito"))) << description.toStdString();
    }
    // Both steps are needed, the definition so that the name is found and the table so that there
    // is a field to write. They come before the next card is opened, so its record has the new
    // field.
    schede->Columns()->Add(name, krxdText, 20);
    admin->execute(QStringLiteral("ALTER TABLE Schede ADD Nota VARCHAR(20)"));
    // S2 was refused this name a moment ago; a remembered answer that outlived the new declaration
    // would refuse it again.
    auto ds = card(QStringLiteral("S2"));
    ds->setColValue(name, Variant(QStringLiteral("tiene")));
    ds->UpdateRow();
    EXPECT_EQ(stored(name, QStringLiteral("S2")).toString(), QStringLiteral("tiene"));
}

// The counterpart of a failed write on a row at rest: here the edit is the caller's, so just the
// refused column goes back, and Pezzi keeps its 8.
TEST_P(DataSourceValues, AFailedWriteInARowAlreadyEditedKeepsTheEditAndPutsTheOldValueBack)
{
    auto ds = card(QStringLiteral("S1"));
    ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(8)));
    // Makes the table class refuse Sigla from now on. It is set after the write to Pezzi, which
    // has to succeed and open the edit.
    cardEvents->refuse = QStringLiteral("Sigla");
    const auto [number, description] = failureOf([&] { ds->setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("zz"))); });
    cardEvents->refuse.clear();
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError);
    EXPECT_TRUE(ds->RowEditing()) << "the edit began before this write";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("AB"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), 8);
    // After the failure the data source can still say which column was at fault, so a caller can
    // point to it.
    EXPECT_EQ(ds->RemarkableFieldName(), QStringLiteral("Sigla"));
    // The edit is still open, since the failed write did not end it, and is given up here
    // unwritten.
    ds->CancelRow();
}

// Runs these tests once for each engine in kEngines, so the expectations above have to hold for
// all of them alike.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceValues, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
