#pragma once

// The event tables on the program's archive of each engine, with the
// advanced migration and export switched on (the tables exist only then),
// the clock fixed, and the log in the test's own data folder.

#include "../../tables/sales/SalesFixture.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/modLogManager.h"

#include "testing/ScopedEnvironment.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QFile>

namespace qvtest {

/// A date and time counted in days from 1 December 2026: Monday 28 December
/// is day 28, Saturday 2 January day 33.
inline com::Variant at(int day, int hour, int minute = 0)
{
    return com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 12, 1).addDays(day - 1), QTime(hour, minute))));
}
inline com::Variant timeOfDay(int hour, int minute = 0)
{
    return com::Variant(com::fromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(hour, minute))));
}
inline QString shownAt(const com::Variant &v)
{
    return com::toQDateTime(v.toDate()).toString(QStringLiteral("dd/MM hh:mm"));
}

template <class Base>
class WithEvents : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        this->options().Use_AdvancedMigrationExport = true;
        this->open();
        fixClock(at(28, 9));
    }
    void TearDown() override
    {
        quorvik::clock::release();
        Base::TearDown();
    }
    void fixClock(const com::Variant &when) { quorvik::clock::fix(com::toQDateTime(when.toDate())); }

    com::Variant group(const QString &name, bool active)
    {
        return this->add("TabellaGruppiEventi", {{"Descrizione", name}, {"Attivo", active}});
    }
    /// An event of kind `kind`, its next run and window given, in the group.
    com::Variant event(const QString &name, int kind, const com::Variant &next, int index,
                       const com::Variant &groupOid = com::Variant(), const QString &script = QString())
    {
        auto ds = this->table(QStringLiteral("TabellaEventi"))->GetDataSource(this->cn, QStringLiteral("1=0"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Descrizione"), name);
        ds->setColValue(QStringLiteral("TipoEvento"), kind);
        ds->setColValue(QStringLiteral("TipoIntervallo"), 2);
        ds->setColValue(QStringLiteral("OraInizioEsecuzione"), timeOfDay(8));
        ds->setColValue(QStringLiteral("DataProssimaEsecuzione"), next);
        ds->setColValue(QStringLiteral("IndiceSequenza"), index);
        ds->setColValue(QStringLiteral("EscludiGiorniSettimana"), QString());
        if (!script.isEmpty()) ds->setColValue(QStringLiteral("ScriptVB"), script);
        if (kind == 2 || kind == 4) ds->setColValue(QStringLiteral("FiltroProfilo"), 1);
        if (!groupOid.isEmpty()) ds->SetReference(QStringLiteral("GruppoSequenza"), groupOid);
        return ds->UpdateRow();
    }
    std::shared_ptr<clsDataSource> eventRow(const com::Variant &oid)
    {
        auto ds = this->table(QStringLiteral("TabellaEventi"))->GetDataSource(this->cn, QStringLiteral("1=1"));
        EXPECT_TRUE(ds->FindRowOID(oid));
        return ds;
    }
    /// The log's lines without their time stamps.
    QStringList logLines() const
    {
        QFile f(quorvik::modLogManager::GetLogFilePath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QString &line : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.section(QStringLiteral(" - "), 1);
        return out;
    }

    quorviktest::ScopedUserFolders userFolders;
};

} // namespace qvtest
