// What the classic data form remembers per table: the sizes of editors the
// user resized and the one-line or multi-line choice of text fields (the
// forms library's INI file, section "DataForm_" + table), and the three
// switches of the tools menu (the per-user settings store of the library).

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/FlexGrid.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace kforms {

using namespace dataform;

namespace {

const QString kFieldList = QStringLiteral("_FieldList");
const QString kMultiLine = QStringLiteral("_MultiLine");

QString number(double twips) { return QString::number(qRound64(twips)); }

[[noreturn]] void raiseWriteError(const QString &message)
{
    ::modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), QStringLiteral("frmDataForm"), 1,
                                        message);
}

QString writeFailure(const QString &value, const QString &key, const QString &file)
{
    return QStringLiteral("Errore in scrittura del valore <") + value + QStringLiteral("> nella proprietà <") + key
           + QStringLiteral("> del file <") + file + QStringLiteral(">");
}

} // namespace

QString frmDataForm::Impl::GetControlSizeText(QWidget *editor) const
{
    QString text = number(heightOf(editor)) + QLatin1Char(',') + number(widthOf(editor));
    if (auto *grid = qobject_cast<ui::MSFlexGrid *>(editor)) {
        for (int c = 0; c < grid->Cols(); ++c) {
            if (grid->ColIsVisible(c)) text += QLatin1Char(',') + number(grid->ColWidth(c));
        }
    }
    return text;
}

void frmDataForm::Impl::SaveControlSize(QWidget *editor, const QString &previous)
{
    const QString size = GetControlSizeText(editor);
    if (size == previous) return;
    const QString file = modForm::GetConfigINIFile();
    const QString section = settingsSection();
    const QString field = GetControlFieldName(editor);
    // The settings folder of a user who never saved anything is made here, so
    // that the first size saved is not refused.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!::modOSWinUtil::WriteIniString(file, section, field, size)) raiseWriteError(writeFailure(size, field, file));
    const QString enclosed = QLatin1Char(',') + field + QLatin1Char(',');
    if (!m_strSizedFields.contains(enclosed)) {
        // The layout loads the list before any editor can be resized; a list
        // not read yet is read now, so that saving never forgets stored sizes.
        if (m_strSizedFields.isEmpty())
            m_strSizedFields = ::modOSWinUtil::ReadIniString(file, section, kFieldList, QStringLiteral(","));
        if (m_strSizedFields.isEmpty()) m_strSizedFields = QStringLiteral(",");
        if (!m_strSizedFields.contains(enclosed)) {
            m_strSizedFields += field + QLatin1Char(',');
            if (!::modOSWinUtil::WriteIniString(file, section, kFieldList, m_strSizedFields))
                raiseWriteError(writeFailure(m_strSizedFields, kFieldList, file));
        }
    }
    if (!::modOSWinUtil::WriteIniString(file, section, kMultiLine, m_strMultiLineFields))
        raiseWriteError(writeFailure(m_strMultiLineFields, kMultiLine, file));
}

bool frmDataForm::Impl::LoadControlSize(QWidget *editor)
{
    const QString file = modForm::GetConfigINIFile();
    const QString section = settingsSection();
    if (m_strSizedFields.isEmpty())
        m_strSizedFields = ::modOSWinUtil::ReadIniString(file, section, kFieldList, QStringLiteral(","));
    const QString field = GetControlFieldName(editor);
    if (!m_strSizedFields.contains(QLatin1Char(',') + field + QLatin1Char(','))) return false;
    const QStringList parts = ::modOSWinUtil::ReadIniString(file, section, field, {}).split(QLatin1Char(','));
    if (parts.size() < 2) return false;
    const double height = vb::Val(com::Variant(parts[0]));
    const double width = vb::Val(com::Variant(parts[1]));
    // A stored size of nothing would make the editor vanish: it is ignored.
    if (height > 0 && width > 0) resizeTo(editor, width, height);
    if (auto *grid = qobject_cast<ui::MSFlexGrid *>(editor)) {
        int part = 2;
        for (int c = 0; c < grid->Cols() && part < parts.size(); ++c) {
            if (grid->ColIsVisible(c)) grid->setColWidth(c, vb::Val(com::Variant(parts[part++])));
        }
    }
    return true;
}

void frmDataForm::Impl::GetMultiLineFlag(const QString &field, bool &multiLine) const
{
    const qsizetype at = m_strMultiLineFields.indexOf(field + QLatin1Char(':'));
    if (at < 0) return;
    multiLine = m_strMultiLineFields.mid(at + field.size() + 1, 1) == QLatin1String("1");
}

void frmDataForm::Impl::ClearFormCtrlSettings()
{
    if (!::modOSWinUtil::WriteIniString(modForm::GetConfigINIFile(), settingsSection(), {}, {}))
        raiseWriteError(QStringLiteral("Errore in azzeramento impostazioni delle dimensioni del form"));
    m_strMultiLineFields.clear();
    m_strSizedFields.clear();
    m_strFocusSizeText.clear();
}

// ---- the per-user switches ----------------------------------------------------------------

void frmDataForm::Impl::readUserFlags()
{
    const QString app = QString::fromLatin1(modForm::kProductName);
    const QString section = DataSource->Table()->Name();
    const auto flag = [&](const char *key, const char *defaultValue) {
        const QString text = vb::GetSetting(app, section, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
        return com::Variant(text).toDouble() == 1;
    };
    m_blnAutoInsertOnEntry = flag("DiasableAutoInsertOnEntry", "1");
    m_blnAggregate = flag("AggregrateForm", "1");
    m_blnEssentialOnly = flag("EssentialData", "0");
}

void frmDataForm::Impl::writeUserFlag(const char *key, bool on) const
{
    vb::SaveSetting(QString::fromLatin1(modForm::kProductName), DataSource->Table()->Name(), QString::fromLatin1(key),
                    on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kforms
