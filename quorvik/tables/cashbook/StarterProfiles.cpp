/*
 * Turns the profile files embedded in the program as Qt resources into rows for the table of print
 * profiles. Each file is split into header lines, which become typed column values, and script
 * lines, which are joined with the shared script into one text column. The rows are then added in
 * the order of the file list.
 */
#include "quorvik/tables/cashbook/StarterProfiles.h"

#include <QFile>
#include <QStringList>

#include <utility>

namespace quorvik {

namespace {

// Pairs a header key with the column it fills; the kind says how its text is converted.
struct HeaderKey {
    const char *key;
    const char *column;
    enum Kind { Text, Number, Flag } kind;
};

// The designer's fourteen keys, then the source of the profile, which the
// designer's file leaves to the form (and its import drops).
const HeaderKey kKeys[] = {
    {"ReportName", "NomeProspetto", HeaderKey::Text},
    {"ReportGroup", "NomeGruppo", HeaderKey::Text},
    {"BackImageFile", "ImmagineSfondo", HeaderKey::Text},
    {"BottomImageBorder", "MargineInferioreSfondo", HeaderKey::Number},
    {"Columns", "NumeroColonne", HeaderKey::Number},
    {"ReportHeight", "AltezzaModulo", HeaderKey::Number},
    {"ReportWidth", "LarghezzaModulo", HeaderKey::Number},
    {"ReportTop", "MargineSuperiore", HeaderKey::Number},
    {"ReportLeft", "MargineSinistro", HeaderKey::Number},
    {"ReportRowsDim", "AltezzaRigheDettaglio", HeaderKey::Number},
    {"ReportRowsTop", "MargineSuperioreRighe", HeaderKey::Number},
    {"ReportRowsBottom", "MargineInferioreRighe", HeaderKey::Number},
    {"HorizontalOrientation", "OrientamentoOrizzontale", HeaderKey::Flag},
    {"CopyNumber", "NumeroCopie", HeaderKey::Number},
    {"SourceTable", "NomeTabellaOrigine", HeaderKey::Text},
    {"SourceReference", "NomeReference", HeaderKey::Text},
};

const char *const kProfileFiles[] = {"Vendite.vbs", "TrasportiClienti.vbs"};

QStringList resourceLines(const QString &name)
{
    QFile file(QStringLiteral(":/reportprofiles/") + name);
    // A resource that cannot be opened gives no lines and raises no error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    // Lines are handled without carriage returns here; profileOf puts CR and LF back when it joins
    // the script.
    text.remove(QLatin1Char('\r'));
    // Without this the final line end would give an extra empty line after the split.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

com::Variant headerValue(const HeaderKey &key, const QString &value)
{
    switch (key.kind) {
    // The number is read with a decimal point whatever the user's locale; text that is not a
    // number gives 0.
    case HeaderKey::Number: return value.toDouble();
    case HeaderKey::Flag: return value.trimmed() == QLatin1String("1");
    case HeaderKey::Text: break;
    }
    return value;
}

clsDataSource::FieldValues profileOf(const QStringList &lines, const QStringList &shared)
{
    // The two printer columns have no header key, so their values are given here.
    clsDataSource::FieldValues values{{QStringLiteral("NomeStampante"), QString()},
                                      {QStringLiteral("RichiediSelezioneStampante"), false}};
    QStringList script;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // An ordinary script comment, or a "'#" line without an equals sign, stays in the script.
        if (!line.startsWith(QLatin1String("'#")) || equals < 0) {
            script << line;
            continue;
        }
        // For "'#Columns=2" the equals sign is at 9, so the key is the 7 characters from 2 and the
        // value is "2", stored as a number in NumeroColonne. The first equals sign splits the
        // line, so a value may contain others. A key that is not in kKeys is dropped.
        const QString key = line.mid(2, equals - 2);
        for (const HeaderKey &k : kKeys)
            if (key == QLatin1String(k.key)) values.emplace_back(QString::fromLatin1(k.column), headerValue(k, line.mid(equals + 1)));
    }
    // The shared lines are placed after the profile's own script.
    script << shared;
    values.emplace_back(QStringLiteral("IstruzioniStampa"), script.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return values;
}

} // namespace

std::vector<clsDataSource::FieldValues> StarterProfiles()
{
    // Read once and reused for each profile.
    const QStringList shared = resourceLines(QStringLiteral("Comune.vbs"));
    std::vector<clsDataSource::FieldValues> profiles;
    for (const char *name : kProfileFiles) profiles.push_back(profileOf(resourceLines(QString::fromLatin1(name)), shared));
    return profiles;
}

void AddStarterProfiles(clsDataSource &ds)
{
    for (const clsDataSource::FieldValues &values : StarterProfiles()) ds.AddRow(values);
}

} // namespace quorvik
