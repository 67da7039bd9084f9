/*
 * Defines the table of documents attached to an owner and keeps its file column in step with the
 * folder the documents lie in. A change of the sub-folder or of the file rebuilds a search pattern
 * from the owner's row and the sub-folder, and the pattern is written back if it differs. Failures
 * raised as ComError on the way become an exception of the data source.
 */
#include "quorvik/tables/cashbook/Documenti.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QDir>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.1};

const ColumnDesign kColumns[] = {
    {"Data", krxdDate, 0, {.Info = "Data di inserimento o data di riferimento"}},
    {"NomeSottoCartella", krxdText, 32, {.Info = "Nome della sotto-cartella contenente il/i file/s da gestire"}},
    {"File", krxdTextFileEmbedded, 0, {.Info = "File o Immagine del documento"}},
    {"Note", krxdText, 127, {.Info = "Note o informazioni aggiuntive"}},
};

const QString kFile = QStringLiteral("File");
const QString kSottoCartella = QStringLiteral("NomeSottoCartella");

void presetNewDocument(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Data"), vb::Date());
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(kSottoCartella, QString());
    ds.setColValue(kFile, QString());
}

// The owner's table, its code and the sub-folder, each a folder, then every
// file in it; without owner and sub-folder, the name of the file given.
QString filePattern(const clsDataSource &ds)
{
    const QChar sep = QDir::separator();
    QString pattern;
    // An owner table T with code 12 and sub-folder foto gives T, 12, foto and *.* joined by the
    // platform's separator. An empty code or sub-folder is left out, so that no empty folder level
    // appears.
    if (const auto owner = ds.ContainerDataSource()) {
        pattern = owner->Table()->Name() + sep;
        const QString code = owner->ColValueStr(QStringLiteral("Codice"));
        if (!code.isEmpty()) pattern += code + sep;
    }
    const QString folder = ds.ColValueStr(kSottoCartella);
    if (!folder.isEmpty()) pattern += folder + sep;
    if (!pattern.isEmpty()) return pattern + QStringLiteral("*.*");
    // Reached when there is neither owner nor sub-folder. A name without a dot is widened, so scan
    // becomes scan*.*, while scan.pdf stays as it is.
    const QString file = ds.ColValueStr(kFile);
    if (file.isEmpty()) return {};
    pattern = modOSWinUtil::ExtractFileName(file);
    if (!pattern.contains(QLatin1Char('.'))) pattern += QStringLiteral("*.*");
    return pattern;
}

void setFilePattern(clsDataSource &ds)
{
    try {
        const QString pattern = filePattern(ds);
        // Comparing first avoids writing a pattern that the field already holds.
        if (pattern != ds.ColValueStr(kFile)) writeFilePattern(ds, kFile, pattern);
    } catch (const com::ComError &e) {
        ds.RaiseException(QStringLiteral("Validazione del file <") + ds.ColValueStr(kFile)
                          + QStringLiteral("> per il campo <File> non riuscita\r") + e.description());
    }
}

} // namespace

void Documenti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Documenti::DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { declare(col, kColumns); }

void Documenti::OnNewRow(clsDataSource &ds) { presetNewDocument(ds); }

void Documenti::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Both columns feed the pattern; changes to the date or the notes leave it alone.
    if (column == kSottoCartella || column == kFile) setFilePattern(ds);
}

} // namespace quorvik
