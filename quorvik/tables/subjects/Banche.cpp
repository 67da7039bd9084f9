/*
 * Keeps bank accounts and derives what it can from their coordinates. Entering an IBAN fills in
 * the account number, ABI, CAB and CIN, and a change to ABI, CAB or account number rebuilds the
 * file pattern of the attachments. The flow is one way: coordinates typed by hand do not alter the
 * IBAN. The account with no name and no coordinates is the blank bank, written when the table is
 * created and then protected from change and deletion. Upgrading an older table uses the same IBAN
 * split to supply missing account numbers.
 */
#include "quorvik/tables/subjects/Banche.h"

#include "quorvik/tables/common/TableDesign.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

#include "os/modOSWinUtil.h"

#include <QDir>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 2.5, .Description = "Banche / Conti Bancari"};

const ColumnDesign kColumns[] = {
    {"Nome", krxdText, 127, {.Edit = krulUserAdmin, .Add = krulUserDefault}},
    {"Agenzia", krxdText, 64},
    {"Indirizzo", krxdText, 64},
    {"BancaPropria", krxdBoolean, 0, {.Info = "Selezionare per la propria Banca"}},
    {"CodiceIBAN", krxdUCaseText, 64, {.Info = "Codice standard internazionale (International Bank Account Number)"}},
    {"NumeroConto", krxdUCaseText, 16},
    {"ABI", krxdText, 16},
    {"CAB", krxdText, 16},
    {"CIN", krxdUCaseText, 16},
    {"CodiceSWIFT", krxdUCaseText, 32, {.Info = "Coordinate internazionali (o BIC)"}},
    {"Telefono", krxdText, 255, {.Info = "Numeri di telefono della Banca"}},
    {"Fax", krxdText, 255, {.Info = "Nemero/i di fax"}},
    {"EMail", krxdTextURL, 255, {.Info = "Indirizzo di posta elettronica"}},
    {"SitoInternet", krxdTextURL, 255, {.Info = "Sito della Banca"}},
    {"File", krxdImageFileEmbedded, 0, {.Info = "Files o immagini associate alla banca"}},
    {"Note", krxdText, 128},
};

const ReferenceDesign kReferences[] = {
    {"Città", "Comuni", {.DescriptionColumns = "Descrizione,CAP,Provincia,Nazione"}},
};

const IndexDesign kIndexes[] = {
    // Two accounts share a name only when some coordinate differs.
    {"Nome,Agenzia,ABI,CAB,NumeroConto,CIN,CodiceSwift,CodiceIBAN", true, "InxBanche"},
    {"BancaPropria,Nome,Agenzia", false, "InxBancheProprie"},
    {"CIN,ABI,CAB,NumeroConto", false},
    {"CodiceIBAN", false},
    {"CodiceSwift", false},
};

const char kPresentation[] = "Nome,Agenzia,Indirizzo,Città";

const QString kNome = QStringLiteral("Nome");
const QString kAgenzia = QStringLiteral("Agenzia");
const QString kABI = QStringLiteral("ABI");
const QString kCAB = QStringLiteral("CAB");
const QString kCIN = QStringLiteral("CIN");
const QString kNumeroConto = QStringLiteral("NumeroConto");
const QString kIBAN = QStringLiteral("CodiceIBAN");
const QString kFile = QStringLiteral("File");

// Together with Nome, these are the columns of the unique index InxBanche, so the blank bank is
// the one entry with all of them empty. Address, telephone and notes do not count: a nameless row
// with only a telephone number is still treated as blank.
bool coordinatesEmpty(const clsDataSource &ds)
{
    for (const char *column : {"Agenzia", "NumeroConto", "ABI", "CAB", "CodiceSwift", "CIN", "CodiceIBAN"}) {
        if (!trimmedEnd(ds.ColValueStr(QString::fromLatin1(column))).isEmpty()) return false;
    }
    return true;
}

// Empty text is stored rather than Null, and that matters to SQL conditions such as NumeroConto=''
// in the upgrade below, which do not match Null. Nome is the only column of the unique index left
// without a preset.
void presetNewAccount(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Indirizzo"), QString());
    ds.setColValue(QStringLiteral("BancaPropria"), false);
    for (const char *column : {"ABI", "CAB", "Agenzia", "NumeroConto", "CIN", "CodiceSwift", "CodiceIBAN", "Telefono",
                               "EMail", "Fax", "SitoInternet", "Note", "File"})
        ds.setColValue(QString::fromLatin1(column), QString());
    ds.SetReference(QStringLiteral("Città"), QString());
}

// A name of blanks only still counts as none here.
void keepBlankBank(clsDataSource &ds)
{
    // Runs before a change to any column. The test for a stored row is essential: a new account
    // starts out just as blank, and its first field could not be filled in otherwise.
    if (trimmedEnd(ds.ColValueStr(kNome)).isEmpty() && coordinatesEmpty(ds) && editingStoredRow(ds))
        refuseChange(ds, QStringLiteral("\r\r(si consiglia di creare una nuova banca / conto)"));
}

// Only an account whose name is exactly empty is the blank bank here.
void keepBlankBankInArchive(clsDataSource &ds)
{
    // Stricter than the check on changes: a stored row named "  " without coordinates cannot be
    // edited but can be deleted.
    if (ds.ColValueStr(kNome).isEmpty() && coordinatesEmpty(ds)) refuseDeletion(ds);
}

void requireNameOfAgency(clsDataSource &ds)
{
    // The check waits until a changed row is being validated, so an agency may be typed before the
    // name.
    if (!ds.RowChanging() || !ds.RowValidating()) return;
    // Only a filled agency calls for a name; the blank bank has neither and passes.
    if (trimmedEnd(ds.ColValueStr(kNome)).isEmpty() && !trimmedEnd(ds.ColValueStr(kAgenzia)).isEmpty()) {
        // The field to point out is set first, since raising the error ends the normal flow.
        ds.setRemarkableFieldName(kNome);
        ds.RaiseException(QStringLiteral("Nome della banca obbligatorio"));
    }
}

// The attached files of an account: a folder named after ABI and CAB, and
// in it the files whose names begin with the account number.
void updateFileFolder(clsDataSource &ds)
{
    const QString abi = ds.ColValueStr(kABI);
    if (abi.isEmpty() || ds.RowCanceling()) return;
    // ABI "12345", CAB "67890" and account "1234" give the folder 1234567890 and, inside it, the
    // pattern 1234_*.*. The underscore ends the number, so the files of account 12345 are not
    // matched.
    const QString pattern = abi + ds.ColValueStr(kCAB) + QDir::separator()
                            + modOSWinUtil::RemoveInvalidFileChars(ds.ColValueStr(kNumeroConto))
                            + QStringLiteral("_*.*");
    // File is itself one of the columns that lead here. Writing only on a difference means that a
    // File already holding the pattern ends the matter instead of being written again.
    if (!clsKestrel::IsSameValue(com::Variant(pattern), ds.ColValue(kFile))) writeFilePattern(ds, kFile, pattern);
}

void fillCoordinatesFromIBAN(clsDataSource &ds)
{
    QString abi, cab, cin;
    const QString account = Banche::SplitIBAN(ds.ColValueStr(kIBAN), abi, cab, cin);
    const std::pair<const QString &, const QString &> parts[] = {
        {kNumeroConto, account}, {kABI, abi}, {kCAB, cab}, {kCIN, cin}};
    for (const auto &[column, value] : parts) {
        // An IBAN that cannot be split yields empty parts, which are skipped, so coordinates
        // already entered are not wiped out.
        if (!value.isEmpty()) ds.setColValue(column, value);
    }
}

// Accounts of earlier versions that have an IBAN but no account number.
void fillAccountNumbersFromIBAN(clsDataSource &ds)
{
    // The filter leaves out accounts that already have a number, so nothing entered by the user is
    // overwritten.
    const auto accounts = ds.GetDataSource(QString(), oqoComplete, false, QStringLiteral("CodiceIBAN<>'' AND NumeroConto=''"));
    for (bool more = accounts->RowFirst(); more; more = accounts->RowNext()) {
        QString abi, cab, cin;
        const QString account = Banche::SplitIBAN(accounts->ColValueStr(kIBAN), abi, cab, cin);
        // Only the account number is stored here; an IBAN that gives none leaves its row
        // untouched.
        if (account.isEmpty()) continue;
        accounts->setColValue(kNumeroConto, account);
        accounts->UpdateRow();
    }
}

} // namespace

// Returns the account number, or empty text when the IBAN cannot be split.
// IT00A1234567890000000001234 has 27 characters, so the offset is 0: CIN "A" at position 4, ABI
// "12345" from 5, CAB "67890" from 10 and account "1234" from 15, without its leading zeros.
// Without the check digits it has 25, position 2 holds a letter, and every position moves back by
// 2.
QString Banche::SplitIBAN(const QString &iban, QString &abi, QString &cab, QString &cin)
{
    QString text = iban;
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    text = text.toUpper();
    // Without its two check digits the CIN letter comes third.
    const int offset = text.size() >= 14 && text.size() <= 26 && !text[2].isDigit() ? 2 : 0;
    // Shorter text is given up before any output is written, so callers should pass in empty
    // strings. From 18 characters on, at least three are left for the account.
    if (text.size() < 18) return {};
    QString account = trimmedEnd(text.mid(15 - offset));
    while (account.startsWith(QLatin1Char('0'))) account.remove(0, 1);
    // An account part that is not numeric also returns early, with abi, cab and cin still as the
    // caller passed them.
    if (!modOSWinUtil::IsNumericValue(com::Variant(account))) return {};
    const QString letter = text.mid(4 - offset, 1);
    // A digit where the CIN letter belongs means the layout is not the expected one: cin is
    // cleared, and abi and cab are not written.
    if (letter.isEmpty() || letter[0].isDigit()) {
        cin.clear();
        return {};
    }
    cin = letter;
    abi = trimmedEnd(text.mid(5 - offset, 5));
    cab = trimmedEnd(text.mid(10 - offset, 5));
    return account;
}

void Banche::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Banche::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(QString::fromUtf8(kPresentation));
}

void Banche::OnNewRow(clsDataSource &ds) { presetNewAccount(ds); }

void Banche::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankBank(ds); }

void Banche::OnUpdateField(clsDataSource &ds, QString &column)
{
    // File is included so that a value put there directly is compared with the pattern again.
    if (column == kFile || column == kABI || column == kCAB || column == kNumeroConto) updateFileFolder(ds);
    else if (column == kIBAN) fillCoordinatesFromIBAN(ds);
}

void Banche::OnUpdateRow(clsDataSource &ds) { requireNameOfAgency(ds); }

void Banche::OnDeleteRow(clsDataSource &ds) { keepBlankBankInArchive(ds); }

void Banche::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A new table receives the blank bank, which other tables can point at for "no bank". An
    // existing one below 2.5 gets its account numbers filled in; from 2.5 on nothing is done.
    if (created) addRow(ds, {{"Nome", ""}, {"Agenzia", ""}, {"ABI", ""}, {"CAB", ""}, {"Città", ""}});
    else if (oldVersion < 2.5) fillAccountNumbersFromIBAN(ds);
}

} // namespace quorvik
