/*
 * Declares the table of reminder rules and checks a rule while it is being edited. The value a
 * table name or date column had before a change is kept in the object, and the check that runs
 * after the change compares with it; the two steps must therefore come in that order, for the same
 * field. A wrong table or column name raises an exception, a doubtful marker in the message asks
 * for confirmation, and a notice out of range is corrected with a message. The minimum notice is
 * judged on the whole row, because it depends on three columns together.
 */
#include "quorvik/tables/cashbook/ImpostazioniPromemoria.h"

#include "quorvik/tables/common/TableDesign.h"

#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.6, .Edit = krulUserAdmin};

// DataUltimoControllo has to accept an empty value: checkTable and checkDateColumn set it to null
// when the rule starts looking at something else.
const ColumnDesign kColumns[] = {
    {"NomeTabella", krxdText, 64, {.Info = "Nome della tabella di riferimento per il promemoria"}},
    {"NomeCampoData", krxdText, 64,
     {.Info = "Nome della campo della tabella di riferimento per il promemoria, deve essere di una data"}},
    {"FiltroDati", krxdText, 255,
     {.Required = false, .Info = "Eventuale filtro sui dati per i dati nella tabella di riferimento"}},
    {"GiorniDiPreavviso", krxdInteger, 0, {.Info = "Numero di giorni di preavviso (da sommare a ore e minuti)"}},
    {"OreDiPreavviso", krxdInteger, 0, {.Info = "Numero di ore di preavviso (da sommare a giorni e minuti)"}},
    {"MinutiDiPreavviso", krxdInteger, 0, {.Info = "Numero di minuti di preavviso (da sommare a giorni e ore)"}},
    {"MessaggioDiNotifica", krxdText, 255,
     {.Info = "Se si utilizzano i marcatori <%NomeCampoTabella%> all'interno del testo verrà visualizzato il "
              "contenuto del campo"}},
    {"DataUltimoControllo", krxdDateTime, 0,
     {.Required = false, .Info = "Utilizzata dal sistema come ripartenza per i controlli successivi"}},
    {"Ricorrenza", krxdInteger, 0,
     {.Info = "Tipo di ricorrenza unica/periodica da verificare",
      .Choices = "0|RICORRENZA UNICA|1|RICORRENZA ANNUALE|2|RICORRENZA MENSILE"}},
};

// Not unique, so one table can have several reminder rules.
const IndexDesign kIndexes[] = {{"NomeTabella", false}};

// Compared with the days column by itself; hours and minutes are not added in.
const int kMaxNoticeDays = 30;
// Matters when days and hours are both zero, since any other value there already gives a longer
// notice.
const int kMinNoticeMinutes = 1;

const QString kNoTableYet = QStringLiteral("Inserire prima il nome della tabella");

/// The table a rule names; null when the archive has none of that name.
std::shared_ptr<clsTable> namedTable(const clsDataSource &ds, const QString &name)
{
    // ExistEx tests the name and hands over the table in one call; callers must test the result
    // for null before using it.
    std::shared_ptr<clsTable> table;
    if (!ds.Table()->Tables()->ExistEx(name, &table)) return nullptr;
    return table;
}

/// The first marker of the text: the column it names and the text after it;
/// both empty when there is none. A marker left open, or closed before it
/// opens, asks whether to keep the text (a refusal cancels the change).
struct Marker {
    QString column;
    QString rest;
};
Marker nextMessageMarker(clsDataSource &ds, const QString &text)
{
    // For "Scade <%Data%> ok" the opening is at 6 and the closing at 12, so the column is the 4
    // characters from 8, "Data", and the rest starts at 14, " ok".
    const qsizetype open = text.indexOf(QStringLiteral("<%"));
    if (open < 0) return {};
    const qsizetype close = text.indexOf(QStringLiteral("%>"));
    // Both searches start at the beginning of the text, so a closing that stands before the
    // opening shows up as a smaller position. The + 2 also refuses "<%>", where the two signs
    // would share the percent: the opening is at 0 and the closing at 1.
    if (close < 0 || close < open + 2) {
        ds.RaiseConfirmation(oqmtDataDelete,
                             QStringLiteral("Messaggio non corretto.\rPer inserire il nome di un campo della tabella "
                                            "usare la specifica <%NomeCampo%> "),
                             true);
        // The empty marker ends the caller's loop, so a malformed text raises one question and no
        // more.
        return {};
    }
    return {text.mid(open + 2, close - open - 2), text.mid(close + 2)};
}

/// Each marker names a column of the table; the first that names none asks
/// whether to keep the text, and the markers after it are not looked at.
void validateMessageMarkers(clsDataSource &ds, const QString &text, const QString &tableName)
{
    // Looked up once for all the markers. With an unknown table the first marker is reported as
    // missing, while a text without markers passes.
    const auto table = namedTable(ds, tableName);
    QString rest = text;
    for (;;) {
        const Marker marker = nextMessageMarker(ds, rest);
        if (marker.column.isEmpty()) return;
        if (!table || !table->ColExist(marker.column)) {
            ds.RaiseConfirmation(oqmtDataDelete,
                                 QStringLiteral("Campo '") + marker.column
                                     + QStringLiteral("' inesistente nella tabella ") + tableName,
                                 true);
            return;
        }
        // What is left is at least four characters shorter each time, the two signs of the marker,
        // so the loop comes to an end.
        rest = marker.rest;
    }
}

// The time of the last check is cleared when the new name exists and differs from the old one;
// typing the same name again keeps it, and an unknown name leaves it untouched.
void checkTable(clsDataSource &ds, const QString &previous)
{
    const QString name = ds.ColValueStr(QStringLiteral("NomeTabella"));
    if (!namedTable(ds, name)) ds.RaiseException(QStringLiteral("Tabella '") + name + QStringLiteral("' inesistente"));
    else if (name != previous) ds.setColValue(QStringLiteral("DataUltimoControllo"), com::Variant::null());
}

void checkDateColumn(clsDataSource &ds, const QString &previous)
{
    const QString tableName = ds.ColValueStr(QStringLiteral("NomeTabella"));
    const QString column = ds.ColValueStr(QStringLiteral("NomeCampoData"));
    // A column can be looked up in a table and nowhere else, so a missing table name is reported
    // before anything is said about the column.
    if (tableName.isEmpty()) {
        ds.RaiseException(kNoTableYet);
        return;
    }
    const auto table = namedTable(ds, tableName);
    std::shared_ptr<clsDefColumn> field;
    // The null test must come first, as it guards the call on the table. Past this block the field
    // definition has been filled in and its type can be read.
    if (!table || !table->ColExistEx(column, field)) {
        ds.RaiseException(QStringLiteral("Campo '") + column + QStringLiteral("' inesistente nella tabella ")
                          + tableName);
        return;
    }
    if (field->dataType() != krxdDate && field->dataType() != krxdDateTime) {
        ds.RaiseException(QStringLiteral("Il campo '") + column + QStringLiteral("' non è di tipo Data o Data/ora"));
        return;
    }
    // Reached after every test has passed, so a refused column does not make the checks start
    // afresh.
    if (column != previous) ds.setColValue(QStringLiteral("DataUltimoControllo"), com::Variant::null());
}

void checkMessage(clsDataSource &ds)
{
    const QString tableName = ds.ColValueStr(QStringLiteral("NomeTabella"));
    if (tableName.isEmpty()) {
        ds.RaiseException(kNoTableYet);
        return;
    }
    // The table name is passed along because the markers are tested against its columns and the
    // question to the user quotes it.
    validateMessageMarkers(ds, ds.ColValueStr(QStringLiteral("MessaggioDiNotifica")), tableName);
}

double number(const clsDataSource &ds, const char *column)
{
    return ds.ColValueNum(QString::fromLatin1(column)).toDouble();
}

void boundNoticeDays(clsDataSource &ds)
{
    // Thirty itself is accepted; 45 gives the message and is then replaced by 30.
    if (number(ds, "GiorniDiPreavviso") <= kMaxNoticeDays) return;
    ds.RaiseMessage(QStringLiteral("I giorni di preavviso non possono essere maggiori di ")
                    + QString::number(kMaxNoticeDays));
    ds.setColValue(QStringLiteral("GiorniDiPreavviso"), kMaxNoticeDays);
}

void keepMinimumNotice(clsDataSource &ds)
{
    // Minutes are looked at when days and hours are both zero: 0, 2 and 0 stay as they are, while
    // 0, 0 and 0 become 0, 0 and 1.
    if (number(ds, "GiorniDiPreavviso") != 0 || number(ds, "OreDiPreavviso") != 0
        || number(ds, "MinutiDiPreavviso") >= kMinNoticeMinutes)
        return;
    ds.RaiseMessage(QStringLiteral("I minuti di preavviso TOTALI non possono essere inferiori a ")
                    + QString::number(kMinNoticeMinutes));
    ds.setColValue(QStringLiteral("MinutiDiPreavviso"), kMinNoticeMinutes);
}

} // namespace

void ImpostazioniPromemoria::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void ImpostazioniPromemoria::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// The zero in Ricorrenza is the choice RICORRENZA UNICA. The three zeros of the notice are a
// starting point that OnUpdateRow raises to one minute if nobody changes them.
void ImpostazioniPromemoria::OnNewRow(clsDataSource &ds)
{
    for (const char *column : {"GiorniDiPreavviso", "OreDiPreavviso", "MinutiDiPreavviso", "Ricorrenza"})
        ds.setColValue(QString::fromLatin1(column), 0);
}

// Remembers the two columns whose change restarts the checks; the other columns need no old value.
void ImpostazioniPromemoria::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == QStringLiteral("NomeTabella")) m_previousTable = ds.ColValueStr(column);
    else if (column == QStringLiteral("NomeCampoData")) m_previousDateColumn = ds.ColValueStr(column);
}

// Hours and minutes have no check here: a zero in one of them is acceptable until the other notice
// columns are known.
void ImpostazioniPromemoria::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == QStringLiteral("NomeTabella")) checkTable(ds, m_previousTable);
    else if (column == QStringLiteral("NomeCampoData")) checkDateColumn(ds, m_previousDateColumn);
    else if (column == QStringLiteral("MessaggioDiNotifica")) checkMessage(ds);
    else if (column == QStringLiteral("GiorniDiPreavviso")) boundNoticeDays(ds);
}

void ImpostazioniPromemoria::OnUpdateRow(clsDataSource &ds) { keepMinimumNotice(ds); }

} // namespace quorvik
