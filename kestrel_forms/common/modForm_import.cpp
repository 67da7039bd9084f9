// Rows read into a data source's table from outside: a persisted recordset
// file row by row, or the same table of another archive through the row
// copy, with the user's filters and confirmation.

#include "kestrel_forms/common/modForm.h"

#include "kestrel_forms/common/modGlobal_connect.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfNotifyEvent.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"
#include "transfer/modGlobal_import.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_errors.h"

#include "ui/runtime/Prompts.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

namespace modForm {

namespace {

const QString kCR = QStringLiteral("\r");

// The file extensions of persisted recordsets; anything else names an archive.
bool isPersistedRecordset(const QString &source)
{
    const QString file = ::modGlobal::ExtractFileFromConnectionString(source);
    const int dot = int(file.lastIndexOf(QLatin1Char('.')));
    const QString extension = dot < 0 ? QString() : file.mid(dot + 1).toUpper();
    return extension == QLatin1String("XML") || extension == QLatin1String("ADTG") || extension == QLatin1String("ADT")
        || extension == QLatin1String("DTG");
}

void importFile(const QString &path, clsDataSource &destination, const std::shared_ptr<itfProgress> &progress)
{
    auto rs = ado::Recordset::create();
    rs->Open(com::Variant(path));
    const int32_t count = rs->RecordCount();
    if (progress) progress->OnStart(krxeImportData, count);
    const auto target = destination.shared_from_this();
    const auto fields = rs->Fields();
    for (int32_t i = 1; !rs->EOF_(); ++i) {
        if (progress && !progress->OnProgress(krxeImportData, count, i, nullptr, target)) destination.RaiseCancel();
        clsDataSource::FieldValues values;
        for (int f = 0; f < fields->Count(); ++f) {
            const auto field = fields->Item(com::Variant(int32_t(f)));
            values.emplace_back(field->Name(), field->Value());
        }
        destination.AddRow(values);
        rs->MoveNext();
    }
    if (progress) progress->OnEnd(krxeImportData, rs->RecordCount());
    rs->Close();
}

// The user's filters on the source rows, and his word on the copy: False
// when he declined it.
bool confirmImport(clsDataSource &source, const std::shared_ptr<kforms::clsKestrelForm> &entry)
{
    const QString presentation = source.Table()->PresentationName(false);
    if (entry) {
        const auto answer = ui::MsgBox(QStringLiteral("Selezionare i dati da importare mediante dei filtri ?") + kCR
                                           + kCR + QStringLiteral("([No] per tutti i dati)"),
                                       ui::vbYesNo | ui::vbQuestion);
        if (answer == ui::vbYes) {
            auto search = source.NewSearch();
            if (!entry->EditSearchEx(search, nullptr, true, {}, false,
                                     QStringLiteral("FILTRI PER IMPORTAZIONE DATI DA ") + presentation))
                source.RaiseCancel();
            const QString criteria = search->QueryString(true, true);
            if (!criteria.isEmpty()) source.SelWhereAnd(criteria);
        }
    }
    if (source.DataEmpty()) {
        source.RaiseException(QStringLiteral("L'archivio non contiene dati da importare..."), false);
        return false;
    }
    if (!entry) {
        return source.RaiseConfirmation(oqmtGeneric,
                                        QStringLiteral("Confermi l'importazione dei ")
                                            + QString::number(source.RowCount(false)) + QStringLiteral(" elementi ?"),
                                        false, false);
    }
    if (ui::MsgBox(QStringLiteral("Vuoi visualizzare/filtrare i dati che verranno importati ?"),
                   ui::vbYesNo | ui::vbQuestion)
        == ui::vbYes) {
        const auto shown = source.shared_from_this();
        entry->GetDataForm(shown)->ShowRows(-1, -1, false);
    }
    return ui::MsgBox(QStringLiteral("Confermi l'importazione ?"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

// The rows of the destination's table in the archive of `source`, copied
// into the destination in a transaction of its connection (unless one is
// under way). True once the copy ran; False when the archive lacks the
// table or the user declined.
bool importDatabase(const QString &source, clsDataSource &destination, QObject *inet, com::DispatchPtr webLibrary,
                    std::shared_ptr<itfProgress> progress)
{
    std::shared_ptr<clsDatabase> database = destination.Database();
    const auto table = destination.Table();
    QString folder;
    int32_t noCheck = 0;
    const auto connection = kforms::modGlobal::ConnectDatabase(source, database, folder, noCheck,
                                                                database->AppName().toString(), inet, webLibrary,
                                                                progress);
    // The user declined to make the archive, or the string names none (he was told).
    if (!connection) destination.RaiseCancel();

    bool copied = false;
    std::shared_ptr<clsDatabase> sourceDatabase;
    const auto sourceTable =
        ::modGlobal::LoadArchiveTable(*connection, *table, database->EventNotificationObject(), sourceDatabase);
    if (!sourceTable) {
        ui::MsgBox(QStringLiteral("L'archivio selezionato non contiene dati < ") + table->PresentationName(false)
                       + QStringLiteral(" > da importare!"),
                   ui::vbOKOnly);
    } else {
        const auto rows = sourceTable->GetDataSource(connection, oqoSimple, false, {}, {}, {}, 0, {}, vybDefault,
                                                     vybDefault, {}, true, false, {}, {}, false, false, false);
        if (confirmImport(*rows, kforms::clsKestrelForm::Default())) {
            ::modGlobal::CopyRowsInOneTransaction(*rows, destination, progress);
            rows->CloseData(false);
            copied = true;
        }
    }
    connection->Disconnnect(true);
    return copied;
}

} // namespace

bool LoadDataFromSource(const QString &source, const std::shared_ptr<clsDataSource> &destination, QObject *inet,
                        const std::shared_ptr<com::IDispatchable> &webLibrary,
                        const std::shared_ptr<itfProgress> &progress)
{
    try {
        if (isPersistedRecordset(source)) {
            importFile(::modGlobal::ExtractFileFromConnectionString(source), *destination, progress);
            return false;
        }
        return importDatabase(source, *destination, inet, webLibrary, progress);
    } catch (const com::ComError &e) {
        // A transaction the copy began is rolled back already.
        // The source may hold a login: its passwords stay out of the message.
        throw ::modGlobal::ErrorWithDescription(
            e, QStringLiteral("Caricamento dati da [") + ::modGlobal::ConnectionStringWithoutPasswords(source)
                   + QStringLiteral("] non riuscito (") + e.description() + QLatin1Char(')'));
    }
}

} // namespace modForm
