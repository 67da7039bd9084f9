// The ASP stub's data members: rows read through "/GetRecordset", written
// through "/SetRecordset" (or a table's own "/Set_" page), deleted through
// "/DelRecordset" (or "/Del_"), and a table's declared structure sent to
// "/TableCheckUpdate"; with the retries of reads and of refused writes.

#include "kestrel_web/clsWebConnectionStub_p.h"

#include "kestrel_web/modWebXml_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/structureTexts_p.h"
#include "kestrel_web/webErrors_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Runtime.h"

#include <QStringList>

namespace kweb {

namespace {

constexpr int kSilentRetries = 2;

bool askRetry(const QString &question, const QString &details, int keep)
{
    const QString prompt = question + QStringLiteral("\r\r") + details.left(keep) + QStringLiteral("...");
    return modLibTools::MsgBox(prompt, modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2,
                               QString())
           == modLibTools::vbYes;
}

// The pages read the body as Windows-1252: a character the code page lacks
// travels as a character reference, which the XML reader turns back into it.
QString ansiSafeXml(const QString &xml)
{
    // Most documents hold nothing to replace: they go as they are, uncopied.
    qsizetype i = 0;
    while (i < xml.size() && (xml[i].unicode() < 0x80 || vb::ansiByte(xml[i]) >= 0)) ++i;
    if (i == xml.size()) return xml;
    QString out = xml.left(i);
    out.reserve(xml.size() + 16);
    for (; i < xml.size(); ++i) {
        const QChar c = xml[i];
        if (vb::ansiByte(c) >= 0) {
            out += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < xml.size() && xml[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, xml[++i]);
        out += QStringLiteral("&#%1;").arg(uint(code));
    }
    return out;
}

bool hasOwnPages(const QString &list, const QString &table)
{
    return (QLatin1Char(',') + list.toUpper() + QLatin1Char(',')).contains(QLatin1Char(',') + table.toUpper() + QLatin1Char(','));
}

// The leading number of a text, 0 when it has none.
double leadingNumber(const QString &text)
{
    qsizetype end = 0;
    const QString t = text.trimmed();
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.'))) ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0;
}

// The current row alone, in a recordset of its own, with the change it
// carries: a row being added as a new row, a changed row as a change of its
// stored values. The data layer's clones show a row's stored values only,
// and a row is handed over while it is being written.
ado::RecordsetPtr currentRowCopy(ado::Recordset &rs)
{
    auto copy = ado::Recordset::create();
    const auto &fields = rs.Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const auto &f = fields->Item(i);
        copy->Fields()->Append(f->Name(), f->Type(), f->DefinedSize(),
                               ado::adFldIsNullable | ado::adFldMayBeNull | ado::adFldUpdatable);
    }
    copy->Open();
    const bool adding = rs.ChangeEditMode() == ado::adEditAdd;
    copy->AddNew();
    for (int i = 0; i < fields->Count(); ++i)
        copy->Fields()->Item(i)->setValue(adding ? fields->Item(i)->Value() : fields->Item(i)->OriginalValue());
    copy->Update();
    if (!adding) {
        copy->UpdateBatch(ado::adAffectAll);
        bool changed = false;
        for (int i = 0; i < fields->Count(); ++i) {
            const com::Variant now = fields->Item(i)->Value();
            if (now == fields->Item(i)->OriginalValue()) continue;
            copy->Fields()->Item(i)->setValue(now);
            changed = true;
        }
        if (changed) copy->Update();
    }
    return copy;
}

} // namespace

// ---------------------------------------------------------------- reading

ado::RecordsetPtr clsWebConnectionStub::OnGetRecordset(const QString &p_srtQuery, const QString &p_strTableName)
{
    return OnGetRecordsetEx(p_srtQuery, p_strTableName, nullptr);
}

ado::RecordsetPtr clsWebConnectionStub::OnGetRecordsetEx(const QString &p_srtQuery, const QString &p_strTableName,
                                                         const std::shared_ptr<clsConnection> &p_objForConnection)
{
    const QString url = d->pageURL(QStringLiteral("/GetRecordset"));
    FormParams params(this);
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("Table"), p_strTableName.isEmpty() ? QStringLiteral("*") : p_strTableName);
    if (d->m_strPagesExtension == QLatin1String(".ASPX") && p_objForConnection && !p_objForConnection->IsCustom())
        params.flag(QStringLiteral("ExcludeXSLInfo"), true);
    if (modWeb::IsADOtoNetAvailable(false, false)) params.flag(QStringLiteral("NETFormat"), true);
    params.add(QStringLiteral("Query"), p_srtQuery);

    int silent = 0;
    for (;;) {
        try {
            const QString reply = d->PostRequest(url, params.text(), false, {}, 0);
            ado::RecordsetPtr rs = modWeb::WEB_GetRecordsetFromADOXML(reply, p_strTableName, p_objForConnection);
            d->m_blnSessionInUse = true;
            return rs;
        } catch (const com::ComError &e) {
            if (e.number() != kCancelledNumber && silent < kSilentRetries) {
                ++silent;
                modWeb::CancelTransfer(d->m_objInetControl);
                continue;
            }
            SaveError(e);
            if (e.number() == kCancelledNumber || e.number() == kUnspecifiedFailure || d->m_blnDisableUserRetry)
                RaiseSavedError();
            if (!askRetry(QStringLiteral("Errore di lettura dati, Riprovare ?"), e.description(), 256)) RaiseSavedError();
            ClearError();
        }
    }
}

// ---------------------------------------------------------------- writing and deleting

namespace {

enum class Verdict { Done, Rejected };

} // namespace

// The rows as the pages read them: ADO.NET XML for ".ASPX" pages while the
// converter is in use, else persisted XML (for ".ASPX" pages without its
// schema and with the columns' own names).
static QString rowDocument(clsWebConnectionStub::Impl &d, ado::RecordsetPtr &rows, const QString &tableName)
{
    const bool aspx = d.m_strPagesExtension == QLatin1String(".ASPX");
    if (aspx && modWeb::IsADOtoNetAvailable(false, false)) {
        std::vector<com::Variant> args{com::Variant(com::DispatchPtr(rows)), com::Variant(tableName), com::Variant(true)};
        const QString text =
            com::invoke(modWeb::GetADOtoNet(), QStringLiteral("GetADONetRecordsetXML"), com::DispKind::Method, args).toString();
        if (auto left = std::dynamic_pointer_cast<ado::Recordset>(args[0].toObject())) rows = left;
        return ansiSafeXml(text);
    }
    com::DispatchPtr doc = modWeb::GetXMLFromRecordset(rows, true);
    if (!doc) return {};
    if (aspx) modWeb::PrepareADOXMLDocument(doc, true, false);
    return ansiSafeXml(modWeb::xmlTextOf(doc));
}

// Posts the rows until the page takes them: two silent repetitions of a
// refusal, then the user's question (or, without questions, the error).
static void postRows(clsWebConnectionStub::Impl &d, clsWebConnectionStub &stub, const QString &url,
                     const QString &params, const QString &document, const QString &question,
                     const std::function<Verdict(const QString &)> &decide)
{
    int silent = 0;
    for (;;) {
        const QString body = stub.ComposeCustomRequest(params, document).toString();
        const QString reply = d.PostRequest(url, body, false, {}, 0);
        if (decide(reply) == Verdict::Done) return;
        if (silent < kSilentRetries) {
            ++silent;
            modWeb::CancelTransfer(d.m_objInetControl);
            continue;
        }
        if (d.m_blnDisableUserRetry || !askRetry(question, reply, 128)) RaiseLibraryError(&stub, krxrCustomError, reply);
    }
}

void clsWebConnectionStub::OnSetRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                                          const QString &p_strTableName, bool p_blnOnlyCurrent)
{
    const QString page = hasOwnPages(d->m_strCustomPageTables, p_strTableName) ? QStringLiteral("/Set_") + p_strTableName
                                                                               : QStringLiteral("/SetRecordset");
    const QString url = d->pageURL(page);
    FormParams params(this);
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("Table"), p_strTableName)
        .add(QStringLiteral("IndexFields"), p_strIndexFields);

    // Only the current row: as it stands, the values being written included.
    ado::RecordsetPtr rows = p_blnOnlyCurrent ? currentRowCopy(*p_rstData) : p_rstData;
    const QString document = rowDocument(*d, rows, p_strTableName);
    const bool singleRow = p_blnOnlyCurrent || p_rstData->RecordCount() == 1;

    postRows(*d, *this, url, params.text(), document, QStringLiteral("Errore di impostazione dati, Riprovare ?"),
             [&](const QString &reply) {
                 if (reply.isEmpty()) return Verdict::Done;
                 if (reply.left(4).toUpper() == QLatin1String("ERR:")) return Verdict::Rejected;
                 if (!singleRow) return reply.contains(QLatin1Char(',')) ? Verdict::Done : Verdict::Rejected;
                 // A single row's answer is its object identifier, given by the server.
                 const auto table = d->m_objDatabase->Tables()->Item(com::Variant(p_strTableName));
                 const ado::FieldPtr &oid = p_rstData->Fields()->Item(table->OIDColumnName());
                 if (oid->Value().isNull()) {
                     oid->setValue(com::Variant(leadingNumber(reply)));
                     if (p_rstData->EditMode() == ado::adEditNone) p_rstData->UpdateBatch(ado::adAffectAll);
                 }
                 return Verdict::Done;
             });
    d->m_blnSessionInUse = true;
}

void clsWebConnectionStub::OnDelRecordset(const ado::RecordsetPtr &p_rstData, const QString &p_strIndexFields,
                                          const QString &p_strTableName)
{
    const QString page = hasOwnPages(d->m_strCustomPageTables, p_strTableName) ? QStringLiteral("/Del_") + p_strTableName
                                                                               : QStringLiteral("/DelRecordset");
    const QString url = d->pageURL(page);
    FormParams params(this);
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("Table"), p_strTableName)
        .add(QStringLiteral("IndexFields"), p_strIndexFields);
    ado::RecordsetPtr rows = p_rstData;
    const QString document = rowDocument(*d, rows, p_strTableName);
    postRows(*d, *this, url, params.text(), document, QStringLiteral("Errore di eliminazione dati, Riprovare ?"),
             [](const QString &reply) { return reply.isEmpty() ? Verdict::Done : Verdict::Rejected; });
    d->m_blnSessionInUse = true;
}

// ---------------------------------------------------------------- structure

void clsWebConnectionStub::OnTableCheckUpdate(const std::shared_ptr<clsTable> &p_objTabel)
{
    const StructureTexts texts = structureTexts(*p_objTabel, StructurePages::Asp);
    FormParams params(this);
    params.add(QStringLiteral("AppName"), d->m_strAppName)
        .add(QStringLiteral("Table"), p_objTabel->Name())
        .add(QStringLiteral("Fields"), texts.fields)
        .add(QStringLiteral("Indexes"), texts.indexes)
        .add(QStringLiteral("Relations"), texts.relations);
    const QString reply = d->PostRequest(d->pageURL(QStringLiteral("/TableCheckUpdate")), params.text(), false, {}, 0);
    if (!reply.isEmpty()) RaiseLibraryError(this, krxrCustomError, reply);
}

} // namespace kweb
