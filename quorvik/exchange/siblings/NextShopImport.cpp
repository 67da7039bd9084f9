/*
 * Reads a Next Shop text file line by line and turns its records into rows of the program's
 * tables. ImportNextShopFile drives the loop: a head line first has the finished record written,
 * then chooses the table of the new one, and every line, heads included, is cut into tagged fields
 * that become column/value pairs. The handler of a field is chosen by the last head, so a field
 * means nothing without it. Department codes, their descriptions and the quick code counter
 * outlive a record, so the order of the file counts: a department must come before its sectors.
 */
#include "quorvik/exchange/siblings/NextShopImport.h"

#include "quorvik/exchange/siblings/NextShopEngine_p.h"
#include "quorvik/exchange/siblings/SiblingFiles_p.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>
#include <QFileInfo>

namespace quorvik::siblings {

namespace nextshop {

using namespace Qt::StringLiterals;

namespace {

/// The pairs the data source is given: the places of fields that write
/// nothing left out.
clsDataSource::FieldValues named(const clsDataSource::FieldValues &pairs)
{
    // The places made by usePlace() have an empty name and no column behind them. They count
    // towards the limit in append() but are dropped before NewRow or SetValues sees the pairs.
    clsDataSource::FieldValues out;
    out.reserve(pairs.size());
    for (const auto &pair : pairs)
        if (!pair.first.isEmpty()) out.push_back(pair);
    return out;
}

// Raises a ComError that only ImportNextShopFile catches, so one refused record ends the whole
// import. Callers rely on it not returning: sectorField() dereferences its lookup right after the
// test.
[[noreturn]] void refuse(const QString &why) { com::raiseError(com::vbErrInvalidCall, u"Next Shop"_s, why); }

} // namespace

// Dividing by 100.0 keeps the decimals: 1050 gives 10.5.
double hundredths(const QString &value) { return vb::CDbl(com::Variant(value)).toDouble() / 100.0; }

void Engine::openMain()
{
    // Records of the same table that follow each other share one data source; only a change of
    // kind opens another.
    if (m_main && m_main->Table()->Name().compare(m_kind, Qt::CaseInsensitive) != 0) m_main.reset();
    // True until a first known head has been met. An unknown head later keeps the previous kind,
    // but its fields match no handler, so no pairs are collected and nothing is written.
    if (m_kind.isEmpty()) return;
    if (!m_main) {
        m_main = tableSource(m_kind);
        m_main->setConfirmAllHierarchyModify(true);
        m_main->setConfirmAllRequestMessage(true);
    }
    // The most pairs a record may hold: the columns of the table and of all its parent tables
    // together. With 12 of its own and 5 in the parent, the 18th append() is refused.
    m_room = 0;
    for (auto table = m_main->Table(); table; table = table->ParentTable()) m_room += size_t(table->Columns()->Count());
    m_pairs.clear();
    m_pairs.reserve(m_room);
    m_skip = false;
}

void Engine::startRecord(const QString &line)
{
    // Only the head is put in capitals. The markers looked for in the rest of the line, such as
    // "\DP ", must already be in capitals.
    m_head = line.left(4).toUpper();
    const QString rest = line.mid(4);
    if (m_head != u"\\CP ") m_rows.reset();
    // One "=REP" head serves two tables: "=REP\CP 01\DP Bar" is a department, while the same line
    // without "\DP " is a sector.
    if (m_head == u"=IVA") m_kind = u"CodiciIva"_s;
    else if (m_head == u"=REP") m_kind = rest.contains(u"\\DP ") ? u"Reparti"_s : u"Settori"_s;
    else if (m_head == u"=CLI") m_kind = u"Clienti"_s;
    else if (m_head == u"=FOR") m_kind = u"Fornitori"_s;
    else if (m_head == u"=PRO") {
        m_kind = u"Articoli"_s;
        m_quickCode = rest.contains(u"\\DA ");
        // Counted once for each article head with a "\DA " field and never set back within a run,
        // so no two articles of a run get the same quick code.
        if (m_quickCode) ++m_quickCodes;
    } else if (m_head == u"=MOV") m_kind = rest.contains(u"\\CU ACQ") ? u"Forniture"_s : u"Vendite"_s;
    if (m_head != u"\\CP ") m_secondary.reset();
    // Must come before startDocumentLine(), because it clears the pairs and the skip mark of the
    // previous record.
    openMain();
    if (m_head == u"\\CP ") startDocumentLine(line);
}

void Engine::append(const QString &name, const com::Variant &value)
{
    if (m_pairs.size() >= m_room) refuse(u"Troppi campi nel record"_s);
    m_pairs.emplace_back(name, value);
}

void Engine::readFields(const QString &line)
{
    // Lines met before the first known head are ignored.
    if (!m_main) return;
    // A line that begins with a backslash needs no cut: the piece before that backslash is empty
    // and fails the length test below.
    const QString text = line.startsWith(u'=') ? line.mid(4) : line;
    for (const QString &piece : text.split(u'\\')) {
        const QString tag = piece.left(3).toUpper();
        // A field is two tag characters, a blank and the value: "=CLI\CP 12\CS Bar" gives CP with
        // "12" and CS with "Bar". Other pieces are passed over without taking a place.
        if (tag.size() < 3 || tag.at(2) != u' ') continue;
        const QString value = piece.mid(3);
        if (m_head == u"=MOV") headerField(tag.left(2), value);
        else if (m_head == u"\\CP ") {
            if (isDocument()) lineField(tag.left(2), value);
        } else masterField(tag.left(2), value);
    }
    if (m_head == u"=PRO") {
        // Next Shop keeps no purchase price and no warehouse: an article
        // read again loses the last purchase price it had.
        append(u"PrezzoAcquisto"_s, 0);
        append(u"Deposito"_s, QString());
    }
}

void Engine::masterField(const QString &tag, const QString &value)
{
    if (m_head == u"=IVA") vatField(tag, value);
    else if (m_head == u"=REP") {
        if (m_kind == u"Reparti") departmentField(tag, value);
        else sectorField(tag, value);
    } else if (m_head == u"=CLI" || m_head == u"=FOR") partyField(tag, value);
    else if (m_head == u"=PRO") articleField(tag, value);
}

void Engine::vatField(const QString &tag, const QString &value)
{
    // The same "IVA" prefix is put before the code in departmentField() and articleField(); the
    // three must stay alike for the references to match. CI 22 becomes "IVA22".
    if (tag == u"CI") append(u"Codice"_s, u"IVA"_s + value);
    else if (tag == u"DE") append(u"Descrizione"_s, value);
    else if (tag == u"AL") append(u"Percentuale"_s, hundredths(value));
}

void Engine::departmentField(const QString &tag, const QString &value)
{
    if (tag == u"CP") {
        // Kept for the DP field, so CP has to come first in the line.
        m_department = value;
        usePlace();
    } else if (tag == u"DP") {
        append(u"Descrizione"_s, value);
        const QString code = m_department.toUpper();
        // Codes are compared in capitals, so "a1" after "A1" counts as repeated and ends the
        // import.
        if (m_departments.contains(code)) refuse(u"Reparto ripetuto: "_s + m_department);
        m_departments.insert(code, value);
    } else if (tag == u"CI") append(u"IVAPredefinita"_s, u"IVA"_s + value);
}

void Engine::sectorField(const QString &tag, const QString &value)
{
    if (tag == u"CP") {
        const auto found = m_departments.constFind(value.toUpper());
        if (found == m_departments.constEnd()) refuse(u"Reparto non trovato: "_s + value);
        // The column is given the department's description, not its code, which is why
        // departmentField() keeps the descriptions.
        append(u"Reparto"_s, *found);
        m_department = value;
    } else if (tag == u"DS") append(u"Descrizione"_s, value);
    else if (tag == u"CS") append(u"Codice"_s, m_department + value);
}

void Engine::partyField(const QString &tag, const QString &value)
{
    static const QHash<QString, QString> plain = {
        {u"CP"_s, u"Codice"_s},     {u"CS"_s, u"RagioneSociale"_s}, {u"IN"_s, u"Indirizzo"_s},
        {u"NO"_s, u"Note"_s},       {u"PI"_s, u"PartitaIva"_s},     {u"CF"_s, u"CodiceFiscale"_s},
        {u"TE"_s, u"Telefono"_s},   {u"FX"_s, u"Fax"_s},            {u"SC"_s, u"PercentualeSconto"_s}};
    if (const auto column = plain.constFind(tag); column != plain.constEnd()) append(*column, value);
    else if (tag == u"LO") append(u"Città"_s, townOf(value));
    else if (tag == u"TC") append(u"TempoConsegna"_s, vb::CLng(com::Variant(value)));
}

void Engine::articleField(const QString &tag, const QString &value)
{
    if (tag == u"CP") {
        append(u"Codice"_s, vb::RTrim(com::Variant(value)));
        // The first article counted gets "101#".
        if (m_quickCode) append(u"CodiceRapido"_s, QString::number(m_quickCodes + 100) + u'#');
    } else if (tag == u"DA") append(u"Descrizione"_s, value);
    else if (tag == u"DE") append(u"DescrizioneBreve"_s, value.left(24));
    else if (tag == u"RE") {
        m_department = value;
        usePlace();
    } else if (tag == u"SR") append(u"Settore"_s, QString(m_department + value).remove(u'#'));
    else if (tag == u"AL") append(u"Percentuale"_s, hundredths(value));
    else if (tag == u"CC") append(u"CodiciCorrelati"_s, correlatedCodeOf(value));
    else if (tag == u"CI") append(u"IVA"_s, u"IVA"_s + value);
    else if (tag == u"P1") append(u"PrezzoVendita"_s, hundredths(value));
}

// Splits a text such as "20121 Milano (MI)" into postal code 20121, town "Milano" and province
// "MI", then finds or adds the town and returns its row's OID.
com::Variant Engine::townOf(const QString &locality)
{
    QString s = locality;
    QString postalCode, province;
    if (const qsizetype blank = s.indexOf(u' '); blank >= 0) {
        const QString candidate = vb::RTrim(com::Variant(s.left(blank + 1))).toString();
        // A first word that is not a number belongs to the name, so "San Remo" stays whole and the
        // postal code stays empty.
        if (vb::IsNumeric(com::Variant(candidate))) {
            postalCode = candidate;
            s = s.mid(blank + 1);
        }
    }
    const qsizetype open = s.lastIndexOf(u'(');
    if (s.endsWith(u')') && open >= 0) {
        province = s.mid(open + 1, s.size() - open - 2);
        // A province written out is cut to its first two letters; up to four characters are kept
        // as they are.
        if (province.size() > 4) province = province.left(2);
        s = s.left(open);
    }
    // The blank before "(" is no part of the town's name.
    s = vb::RTrim(com::Variant(s)).toString();
    auto towns = tableSource(u"Comuni"_s);
    // Name and postal code must both match, so one name under two postal codes makes two towns.
    const QString where = towns->ColQueryString(u"Descrizione"_s, true, s) + u" AND "_s
                          + towns->ColQueryString(u"CAP"_s, true, postalCode);
    if (!towns->FindRow(where, true)) towns->AddRow({{u"Descrizione"_s, s}, {u"CAP"_s, postalCode}, {u"Provincia"_s, province}});
    return towns->RowOID();
}

com::Variant Engine::correlatedCodeOf(const QString &code)
{
    auto codes = tableSource(u"CodiciCorrelati"_s);
    if (!codes->FindRow(codes->ColQueryString(u"Codice"_s, true, code), true)) codes->AddRow({{u"Codice"_s, code}});
    return codes->RowOID();
}

void Engine::writePending()
{
    // A skipped record keeps its pairs here; openMain() clears them at the next head.
    if (!m_main || m_pairs.empty() || m_skip) return;
    // While a secondary source is open, the pairs belong to it and not to the main table.
    clsDataSource &target = m_secondary ? *m_secondary : *m_main;
    const QString criteria = target.Table()->GetUniqueIndexesQueryCriteria(true, nullptr, false, omcMatchEqual, true,
                                                                           pairArray(m_pairs));
    // No criteria means the pairs do not fill a unique key, and the record is then added as new.
    if (criteria.isEmpty() || !target.FindRow(criteria, true, false)) {
        target.NewRow(named(m_pairs));
        writeIfValid(target);
    } else {
        target.SetValues(named(m_pairs));
        if (target.RowEditing(false, true)) target.UpdateRow(false);
    }
    // After a secondary row, the main row is written too if it has changes waiting.
    if (m_secondary && m_main->RowChanging(false, false)) writeIfValid(*m_main);
    m_pairs.clear();
}

} // namespace nextshop

namespace {

/// The flags of an acquisition that writes documents without a person at
/// the form, and of new instalments left out of the books, for one run.
class ImportFlags {
public:
    // The flags are lowered to false at the end, not put back to earlier values, so only one such
    // object may live at a time. Copying is barred because a copy's end would lower them too soon.
    ImportFlags()
    {
        program().ExportFileImportInProgress = true;
        program().AcquisitionInProgress = true;
    }
    ~ImportFlags()
    {
        program().ExportFileImportInProgress = false;
        program().AcquisitionInProgress = false;
    }
    ImportFlags(const ImportFlags &) = delete;
    ImportFlags &operator=(const ImportFlags &) = delete;
};

// Any line that starts with a backslash counts, not just "\CP ", and so closes the pending record.
bool isHead(const QString &line) { return line.startsWith(u'=') || line.startsWith(u'\\'); }

} // namespace

void ImportNextShopFile(BatchHost &host, const QString &path)
{
    using namespace Qt::StringLiterals;
    // Declared outside the try, so the flags are still up while an error is reported.
    const ImportFlags flags;
    int32_t lineCount = 0;
    try {
        AnsiLines lines(readOrCreate(path));
        host.showText(u"Acquisizione in corso..."_s);
        host.startProgress(int32_t(QFileInfo(path).size()));
        nextshop::Engine engine;
        int32_t characters = 0;
        for (;;) {
            if (lines.atEnd()) {
                // No head follows the last record, so it has to be written here.
                engine.writePending();
                break;
            }
            const QString line = lines.next();
            ++lineCount;
            // The 2 stands for the line end, CR LF, as the progress is measured against the file's
            // size in bytes.
            characters += int32_t(line.size()) + 2;
            // A Stop leaves without writePending(), so the record being collected is dropped.
            if (!host.advanceTo(characters)) break;
            if (lineCount == 1 && !isHead(line)) {
                host.tell(u"Formato non riconosciuto (linea "_s + QString::number(lineCount) + u')', BatchHost::NoIcon);
                break;
            }
            if (isHead(line)) {
                // Must come before startRecord(), which changes the table and clears the pairs.
                engine.writePending();
                engine.startRecord(line);
            }
            engine.readFields(line);
        }
        host.tell(u"OPERAZIONE COMPLETATA."_s, BatchHost::Information);
        host.closeProgress();
    } catch (const com::ComError &e) {
        // The number is that of the last line read. A record is written when the next head
        // arrives, so an error in writing it is reported with that head's line.
        reportFileError(host, e, lineCount);
    }
}

} // namespace quorvik::siblings
