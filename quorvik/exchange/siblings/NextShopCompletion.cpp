/*
 * Loads a data file line by line into customers or suppliers, with their bank, town, payment type
 * and fax. Completion holds the state of the open record: a "<" line closes the one before and
 * starts the next, key lines gather the pairs of the bank, and closing writes the bank first and
 * the party after it. The party data source is kept while sections stay on the same table. The
 * last record has no "<" line after it, so closeRecord must be called once more at the end of the
 * file.
 */
#include "quorvik/exchange/siblings/NextShopCompletion.h"
#include "quorvik/exchange/siblings/SiblingFiles_p.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>
#include <QFileInfo>

namespace quorvik::siblings {

using namespace Qt::StringLiterals;

namespace {

const QString kCustomerPrefix = u"<CLIENTE_"_s;
const QString kSupplierPrefix = u"<FORNITORE_"_s;

QString rtrim(const QString &s) { return vb::RTrim(com::Variant(s)).toString(); }

/// One run over the tool's data file: a record is a section header and its
/// key lines, closed at the next "<" line or the end of the file.
class Completion {
public:
    void line(const QString &text)
    {
        if (text.startsWith(u'<')) {
            closeRecord();
            startSection(text);
        }
        // Tested before the prefixes, so a header whose code holds "=" never reaches header() and
        // no party is looked up for it.
        if (text.contains(u'=')) keyLine(text);
        else if (text.startsWith(kCustomerPrefix) || text.startsWith(kSupplierPrefix)) header(text);
    }

    void closeRecord()
    {
        // The bank goes first because writeBank sets the party's reference to it, which the write
        // below then stores. m_skip holds back the bank alone.
        if (m_party && !m_pairs.empty() && !m_skip) writeBank();
        // The party is written with or without its bank: a new code, a usual
        // payment or a fax of a record whose bank is skipped are not lost.
        if (m_party && m_partyChosen && m_party->RowChanging(false, false)) writeIfValid(*m_party);
    }

private:
    void startSection(const QString &text)
    {
        // Forgotten with each section, so dropBank can only delete a town added by the record it
        // belongs to.
        m_addedTown.reset();
        m_bank.reset();
        m_partyChosen = false;
        QString table;
        if (text.startsWith(kCustomerPrefix)) table = u"Clienti"_s;
        else if (text.startsWith(kSupplierPrefix)) table = u"Fornitori"_s;
        else m_skip = true;
        // A section of the same table goes on with the data source already open; any other lets go
        // of it, and without a party closeRecord writes nothing.
        if (m_party && (table.isEmpty() || m_party->Table()->Name().compare(table, Qt::CaseInsensitive) != 0))
            m_party.reset();
        if (table.isEmpty()) return;
        if (!m_party) {
            m_party = tableSource(table);
            m_party->setConfirmAllHierarchyModify(true);
            m_party->setConfirmAllRequestMessage(true);
        }
        m_pairs.clear();
        m_room = 0;
        for (auto t = m_party->Table(); t; t = t->ParentTable()) m_room += size_t(t->Columns()->Count());
        // A header whose code holds "=" names no party: its lines change nobody.
        m_skip = text.contains(u'=');
    }

    void header(const QString &text)
    {
        const qsizetype prefix = text.startsWith(kCustomerPrefix) ? kCustomerPrefix.size() : kSupplierPrefix.size();
        // The last character is cut as the closing bracket: "<CLIENTE_0042>" has 14 characters and
        // a prefix of 9, which leaves the 4 of "0042".
        const QString code = text.mid(prefix, text.size() - prefix - 1);
        const QString where = m_party->ColQueryString(u"Codice"_s, true, code, omcMatchEqual, com::Variant::missing(),
                                                      u"%"_s, false);
        // An unknown code only starts a new row here; it is written when the record closes.
        if (!m_party->FindRow(where, true, false)) m_party->NewRow({{u"Codice"_s, code}});
        m_bank = m_party->GetReferenceSelection(u"BancaDiAppoggio"_s, QString(), vybDefault, QString(), 0, oqoComplete,
                                                false, false);
        m_partyChosen = true;
    }

    /// The party the key line speaks of; none in a section without a party
    /// table, where the line fails.
    clsDataSource &party()
    {
        if (!m_party) com::raiseError(com::vbErrObjectNotSet);
        return *m_party;
    }

    void keyLine(const QString &text)
    {
        // Split at the first "=", so later ones stay in the value. Keys are known by how they
        // begin, in either case, and an unknown key is kept under its own name.
        const qsizetype eq = text.indexOf(u'=');
        const QString key = text.left(eq);
        QString value = text.mid(eq + 1);
        if (key.isEmpty()) return;
        com::Variant stored;
        const auto is = [&](const char16_t *word) { return key.startsWith(QString::fromUtf16(word), Qt::CaseInsensitive); };
        QString name = key;
        if (is(u"BANCA")) {
            name = u"Nome"_s;
            // A blank bank name gives up the bank for the whole record, whatever lines follow.
            if (rtrim(value).isEmpty()) m_skip = true;
        } else if (is(u"SPORTELLO") || is(u"AGENZIA")) {
            name = u"Agenzia"_s;
        } else if (is(u"LOC")) {
            name = u"Città"_s;
            stored = townOf(value);
        } else if (is(u"ABI")) {
            name = u"ABI"_s;
            // Compared before the dots go, and only a lone "0" counts. The town can be taken back
            // only if its line came before this one.
            if (value == u"0") dropBank();
            value.remove(u'.');
        } else if (is(u"CAB")) {
            name = u"CAB"_s;
            value.remove(u'.');
        } else if (is(u"PAGAMENTO")) {
            const QString payment = rtrim(value);
            // A comparison of texts, not of numbers: "" and "0" are refused, "01" and "10"
            // accepted.
            if (payment.compare(u"0"_s) > 0 && applies())
                party().SetReference(u"TipoPagamentoAbituale"_s, com::Variant(payment));
        } else if (is(u"FAX")) {
            const QString fax = rtrim(value);
            if (!fax.isEmpty() && applies()) party().setColValue(u"Fax"_s, fax);
        }
        if (name.isEmpty()) return;
        // The room is the number of columns of the party's table and its parents: with 20 and 10,
        // the 31st pair raises. It is 0 before the first party section, so a key line there raises
        // at once.
        if (m_pairs.size() >= m_room)
            com::raiseError(com::vbErrSubscript, u"Next Shop"_s, u"Riga senza intestazione o troppe righe nel record"_s);
        // A town goes in as the identifier of its row, other values as text.
        m_pairs.emplace_back(name, stored.isEmpty() ? com::Variant(value) : stored);
    }

    /// Whether the party's own values may change: not in a section whose
    /// header named no party (the party data source still stands on the
    /// record before).
    bool applies()
    {
        // Called for its error: in a section of no party table the line has to fail, not merely be
        // passed over.
        party();
        return m_partyChosen;
    }

    com::Variant townOf(const QString &name)
    {
        auto towns = tableSource(u"Comuni"_s);
        const QString where = towns->ColQueryString(u"Descrizione"_s, true, name, omcStrMatchInitial,
                                                    com::Variant::missing(), u"%"_s, false);
        if (!towns->FindRow(where, true, false)) {
            // Added at once, before it is known whether the bank will be kept, and remembered for
            // dropBank. A town that was found is not remembered, so it is never deleted.
            towns->AddRow({{u"Descrizione"_s, name}});
            m_addedTown = towns;
        }
        return towns->RowOID(false);
    }

    void dropBank()
    {
        m_skip = true;
        if (!m_addedTown) return;
        m_addedTown->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        m_addedTown.reset();
    }

    void writeBank()
    {
        // Without a bank data source the pairs go to the party itself.
        clsDataSource &target = m_bank ? *m_bank : *m_party;
        const QString where = target.Table()->GetUniqueIndexesQueryCriteria(true, nullptr, false, omcMatchEqual, true,
                                                                            pairArray(m_pairs));
        // No criterion means the pairs fill no unique index; then the bank the party already has
        // is changed, or a new one is added if it has none.
        const bool found = where.isEmpty() ? !target.DataEmpty() : target.FindRow(where, true, false);
        if (found) {
            target.SetValues(m_pairs);
            if (target.RowEditing(false, false)) target.UpdateRow(false);
        } else {
            target.NewRow(m_pairs);
            writeIfValid(target);
        }
        // The reference is set only when the target really is a bank and its row is valid.
        if (m_bank && target.Table()->Name() == u"Banche" && !target.RowInvalid())
            m_party->SetReference(u"BancaDiAppoggio"_s, target.RowOID(false));
    }

    std::shared_ptr<clsDataSource> m_party;
    std::shared_ptr<clsDataSource> m_bank;
    std::shared_ptr<clsDataSource> m_addedTown;
    clsDataSource::FieldValues m_pairs;
    size_t m_room = 0;
    bool m_skip = false;
    // Set by header() alone; until then the party's own values must not change, as the data source
    // may still stand on the previous party.
    bool m_partyChosen = false;
};

} // namespace

void AcquireNextShopCompletion(BatchHost &host, const QString &path)
{
    // Declared outside the try so that the error report can tell the line reached.
    int32_t lineCount = 0;
    try {
        const QByteArray bytes = readOrCreate(path);
        host.showText(u"Acquisizione in corso..."_s);
        host.startProgress(int32_t(bytes.size()));
        Completion run;
        int32_t characters = 0;
        bool stopped = false;
        AnsiLines lines(bytes);
        while (!lines.atEnd()) {
            const QString text = lines.next();
            ++lineCount;
            // The bar runs over the bytes of the file, so each line counts 2 more for its line
            // end: a header of 14 characters moves it by 16.
            characters += int32_t(text.size()) + 2;
            if (!host.advanceTo(characters)) {
                stopped = true;
                break;
            }
            run.line(text);
        }
        // After a stop the open record is not closed, so its bank and party stay unwritten; a town
        // it added is already in.
        if (!stopped) run.closeRecord();
        host.tell(u"OPERAZIONE COMPLETATA."_s, BatchHost::Information);
        host.closeProgress();
    } catch (const com::ComError &e) {
        reportFileError(host, e, lineCount);
    }
}

} // namespace quorvik::siblings
