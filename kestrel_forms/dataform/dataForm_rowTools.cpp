// The row's tools that the classic and the extended data form share:
// exports of the row to a file or the clipboard, the print of the window,
// the lock information, and the parent level a related-data number points
// into.

#include "kestrel_forms/dataform/dataForm_support.h"

#include "kestrel_forms/common/frmPrintForm.h"
#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_exportFiles.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>

namespace kforms::dataform {

void exportRowToFile(clsDataSource &ds, const QString &stem, int16_t format)
{
    try {
        const QString file = QDir(::modOSWinUtil::GetTempFolder())
                                 .filePath(stem + (format == 0 ? QStringLiteral("Row.txt") : QStringLiteral("Row.htm")));
        if (QFile::exists(file)) QFile::remove(file);
        ds.ExportRow(Kestrel_ExportRowFormat(format), file, false);
        ::modForm::OpenExportedFile(file);
    } catch (const com::ComError &e) {
        if ((e.number() & 0xFFFF) == 32755) return;
        modForm::ShowError(e, QStringLiteral("Impossibile Salvare / Esportare i dati <") + stem + QLatin1Char('>') + CR + CR
                                  + e.description());
    }
}

void exportRowToClipboard(clsDataSource &ds, int16_t format)
{
    try {
        ds.ExportRow(Kestrel_ExportRowFormat(format), {}, false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void printFormImage(QWidget *form)
{
    try {
        const ui::PrinterInfo printer = ui::Printer();
        if (printer.isNull()) {
            ui::MsgBox(QStringLiteral("Nessuna stampante definita"), ui::vbExclamation);
            return;
        }
        if (ui::MsgBox(QStringLiteral("Stampa della videata in <") + printer.DeviceName + QLatin1Char('>') + CR + CR
                           + QStringLiteral("Confermi ?"),
                       ui::vbYesNo | ui::vbQuestion)
            != ui::vbYes)
            return;
        frmPrintForm print;
        print.PrintFormImage(form);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void showLockInfo(clsDataSource &ds)
{
    try {
        QString text = ds.LockRowInfo();
        if (text.isEmpty()) text = QStringLiteral("Nessuna informazione disponibile.");
        ui::MsgBox(text, ui::vbInformation);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

bool fillAssociationMenus(ui::MenuArray &refItems, ui::MenuArray &contItems, std::shared_ptr<clsTable> table,
                          const std::function<QString(const clsDefReference &)> &referenceCaption,
                          const std::function<QString(const clsTable &)> &childCaption)
{
    const auto reset = [](ui::MenuArray &menu, const char *heading) {
        menu.Item(0)->setCaption(QString::fromUtf8(heading));
        menu.Item(0)->setVisible(true);
        while (menu.Count() > 1) menu.Unload(menu.UBound());
    };
    reset(refItems, "< Riferimenti >");
    reset(contItems, "< Contenitori >");
    // Each level's count, listed or not, comes before the next level's numbers.
    int containerOffset = 0, childOffset = 0;
    while (table) {
        for (int16_t r = 1; r <= table->ContainerCount(); ++r) {
            const auto reference = table->ContainerReferenced(com::Variant(r), false);
            if (reference->SystemReference() || reference->ContainerTable()->TemporaryData()) continue;
            ui::MenuItem *item = refItems.Load(refItems.UBound() + 1);
            item->setCaption(referenceCaption(*reference));
            item->setTag(QString::number(containerOffset + r));
            item->setEnabled(reference->CanUserView());
        }
        for (int16_t c = 1; c <= table->ChildCount(); ++c) {
            const auto child = table->Child(com::Variant(c));
            if (child->SystemTable()) continue;
            ui::MenuItem *item = contItems.Load(contItems.UBound() + 1);
            item->setCaption(childCaption(*child));
            item->setTag(QString::number(childOffset + c));
            item->setEnabled(child->CanUserView());
        }
        if (!table->HaveParent()) break;
        containerOffset += table->ContainerCount();
        childOffset += table->ChildCount();
        table = table->ParentTable();
    }
    const bool any = refItems.Count() > 1 || contItems.Count() > 1;
    if (any) {
        refItems.Item(0)->setVisible(refItems.Count() > 1);
        contItems.Item(0)->setVisible(contItems.Count() > 1);
    }
    return any;
}

namespace {

template <class Count>
std::shared_ptr<clsDataSource> levelOfChainIndex(std::shared_ptr<clsDataSource> ds, int16_t &n, Count count)
{
    while (ds && count(*ds->Table()) < n) {
        n = int16_t(n - count(*ds->Table()));
        ds = ds->GetParent(true, vybDefault, oqoMissingParam, {}, false);
    }
    return ds;
}

} // namespace

std::shared_ptr<clsDataSource> childLevelOf(std::shared_ptr<clsDataSource> ds, int16_t &n)
{
    return levelOfChainIndex(std::move(ds), n, [](const clsTable &t) { return t.ChildCount(); });
}

std::shared_ptr<clsDataSource> containerLevelOf(std::shared_ptr<clsDataSource> ds, int16_t &n)
{
    return levelOfChainIndex(std::move(ds), n, [](const clsTable &t) { return t.ContainerCount(); });
}

} // namespace kforms::dataform
