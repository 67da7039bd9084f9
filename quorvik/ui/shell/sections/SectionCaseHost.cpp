// The window and session services of the section cases, on the program's
// prompts, the forms library's row list and the program's dialogs.

#include "quorvik/ui/shell/sections/SectionCases.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/frmFromDateToDate.h"
#include "quorvik/ui/einvoice/ElectronicInvoiceStartDate.h"
#include "quorvik/ui/printing/frmSetParamStat.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel_manager/frmDateSetting.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

#include "com/TextValues.h"

namespace quorvik {

// Calls today() while the object is still being built, which works because that function is not
// virtual and reads no member. The window is kept as a plain pointer that the host does not own,
// so it must still exist when a dialog opens over it.
SectionCaseHost::SectionCaseHost(QWidget *window) : m_window(window), m_selectionDate(today()) {}

SectionCaseHost::~SectionCaseHost() = default;

std::shared_ptr<clsConnection> SectionCaseHost::connection() const { return program().connection; }

std::shared_ptr<clsTable> SectionCaseHost::table(const QString &name) const
{
    return modZentoFormUtility::GetTable(com::Variant(name));
}

bool SectionCaseHost::useOrders() const { return program().options.Use_Ordini; }

QDate SectionCaseHost::today() const { return com::toQDateTime(clock::today()).date(); }

QString SectionCaseHost::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return ui::InputBox(prompt, title, defaultText);
}

bool SectionCaseHost::askYesNo(const QString &prompt)
{
    // vbDefaultButton2 puts the default on No, so pressing Enter alone does not confirm.
    return ui::MsgBox(prompt, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) == ui::vbYes;
}

com::Variant SectionCaseHost::chooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &descriptionColumn,
                                        const QString &codeColumn, bool readOnly)
{
    QString noKeys;
    return kforms::clsKestrelForm::Implicit()
        ->GetDataForm(rows, nullptr, noKeys)
        ->ShowRows(-1, -1, true, descriptionColumn, codeColumn, false, false, readOnly);
}

bool SectionCaseHost::askPeriod(const QString &caption, com::Variant &from, com::Variant &to)
{
    frmFromDateToDate &dialog = frmFromDateToDate::instance();
    // The one dialog serves several callers: each shows its own caption,
    // and the next caller finds the dialog's caption as it was.
    const QString before = dialog.Caption();
    dialog.setCaption(caption.isEmpty() ? QStringLiteral("Selezione Periodo") : caption);
    // SetDate writes the chosen days back through from and to. The caption must stay in place
    // until it returns, so the restore comes after it.
    dialog.SetDate(from, to, -1, -1);
    dialog.setCaption(before);
    // Judged by the dates, not by the button: when both came in already set, cancelling still
    // gives true. A caller that must notice a cancel passes them Empty.
    return !from.isNullish() && !to.isNullish();
}

com::Variant SectionCaseHost::askDay(const com::Variant &preset)
{
    return vy::frmDateSetting::SetDate(preset, -1, -1);
}

TakingsCriteria SectionCaseHost::askTakingsCriteria()
{
    frmSetParamStat &dialog = frmSetParamStat::instance();
    // Modal, so the getters below run only after the user has closed the dialog. They are read
    // whether or not it was confirmed; the caller must look at Confirmed before using the rest.
    dialog.Show(ui::vbModal, m_window);
    return {dialog.Confirmed(), dialog.Sel_TipoDoc(), dialog.Sel_DaData(), dialog.Sel_AData()};
}

QDate SectionCaseHost::electronicInvoiceStartDate() { return GetElectronicEnvoiceStartDate(); }

} // namespace quorvik
