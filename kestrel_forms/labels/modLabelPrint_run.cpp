// The label print run: the profile of the data source's table, the
// printer, the labels already used on the sheet, then for every row, copy
// and label the profile's PrintLabel on the page object the runs share.

#include "kestrel_forms/labels/modLabelPrint.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/common/RowSelection.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/clsLabelPrint.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Runtime.h"
#include "os/modOSWinUtil_ui.h"
#include "script/ScriptControl.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QWidget>

#include <cmath>

namespace modLabelPrint {

namespace {

constexpr auto kExportRow = Kestrel_ActionEvents(1018);
const QString kLabelProfiles = QStringLiteral("TabStampaEtichette");

std::shared_ptr<kforms::clsLabelPrint> &sharedLabel()
{
    static std::shared_ptr<kforms::clsLabelPrint> label;
    return label;
}

// The caption of the table the profile is looked up for, as the refusal names it.
QString tableCaption(clsDataSource &ds, const QString &parentTable)
{
    auto table = ds.Table();
    if (parentTable.isEmpty()) return table->PresentationName(false);
    if (table->HaveParent(parentTable)) {
        if (auto parent = table->ParentTable()) return parent->PresentationName(false);
    }
    return parentTable;
}

// The print dialog: the chosen printer, which the dialog made the default
// for a moment; the default is put back. A file chosen instead of a
// printer leaves `printer` empty and sets `toFile`: the job goes there.
// False: cancelled or no dialog.
bool choosePrinter(QString &printer, bool &toFile)
{
    QString driver, port;
    const QString remembered = modOSWinUtil::GetDefaultPrinterName(driver, port);
    ui::CommonDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Selezione stampante"));
    dialog.setFlags(65);
    dialog.setPrinterDefault(true);
    dialog.setCancelError(true);
    try {
        dialog.ShowPrinter();
    } catch (const com::ComError &) {
        return false;
    }
    QString d, p;
    printer = modOSWinUtil::GetDefaultPrinterName(d, p);
    toFile = ui::printingToFile();
    if (!remembered.isEmpty()) modOSWinUtil::SetDefaultPrinterName(remembered, driver, port);
    return true;
}

// The labels of the sheet already used, asked when the profile lets the
// user place the paper; empty: the run ends.
QString labelsToSkip(int16_t given, clsDataSource &profile)
{
    if (given >= 0) return QString::number(given);
    const bool placing = profile.ColValueBool(com::Variant(QStringLiteral("AbilitaPosizionamento")));
    const float height = profile.ColValue(com::Variant(QStringLiteral("AltezzaEtichetta"))).toSingle();
    const int16_t columns = profile.ColValue(com::Variant(QStringLiteral("NumeroColonne"))).toInteger();
    if (!placing || (height == 0 && columns <= 1)) return QStringLiteral("0");
    const QString answer = ui::InputBox(
        QStringLiteral("POSIZIONARE LA CARTA PER LA STAMPA...\r\rPer saltare alcune etichette gi\u00e0 stampate "
                       "impostare la quantit\u00e0 di quelle gi\u00e0 stampate, altrimenti confermare <0>"),
        QStringLiteral("Conferma Stampa Etichette"), QStringLiteral("0"));
    const com::Variant value(answer);
    if (!vb::IsNumeric(value) || vb::Val(value) > 9999) {
        ui::Beep();
        return QString();
    }
    return answer;
}

} // namespace

std::shared_ptr<kforms::clsLabelPrint> SharedLabelPrint() { return sharedLabel(); }

void EndSharedLabelPrint() { sharedLabel().reset(); }

int16_t PrintLabels(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS, com::Variant *p_colBookmarks,
                    bool p_blnOnlySelected, const QString &p_strPrintParentTable, int16_t p_intSkipPaperLabels,
                    bool p_blnEndDocument, QObject *p_objPreviewForm, int32_t p_blnBaseQuantity,
                    const QString &p_strQuantityFieldName, bool p_blnUserConfirmation,
                    const QString &p_strDescriptionFieldName, QString &p_strUsePrinterName,
                    std::shared_ptr<itfProgress> p_objProgress, const QString &p_strLabelName)
{
    int16_t result = 0;
    bool messageTried = false, messageFailed = false;
    auto messageInUse = [&] { return messageTried && !messageFailed; };
    auto unloadMessage = [&] {
        if (!messageInUse()) return;
        try {
            kforms::frmMessage::Default().Unload();
        } catch (const com::ComError &) {
        }
    };
    std::shared_ptr<clsDataSource> profiles;
    std::shared_ptr<kforms::clsLabelPrint> prn;
    // The end of a run that got as far as the profile: the page object goes
    // when the run ends the document.
    auto finish = [&](int16_t value) {
        prn.reset();
        profiles.reset();
        if (p_blnEndDocument) sharedLabel().reset();
        return value;
    };
    auto quietly = [](auto call, bool otherwise) {
        try {
            return call();
        } catch (const com::ComError &) {
            return otherwise;
        }
    };
    // The progress ends, the window goes, and a run that ends the document beeps.
    auto endRun = [&](int16_t value) {
        if (p_objProgress) {
            p_objProgress->OnEnd(kExportRow, 0);
        } else if (messageInUse()) {
            quietly([&] {
                kforms::frmMessage::Default().EndProgress();
                kforms::frmMessage::Default().Unload();
                return true;
            }, false);
        }
        if (p_blnEndDocument) ui::Beep();
        return finish(value);
    };

    try {
        if (!p_objDS) com::raiseError(com::vbErrObjectNotSet);
        // 1. Nothing to print.
        if (p_intSkipPaperLabels == -1 && p_blnEndDocument && (p_objDS->EOF_() || p_objDS->BOF())) {
            ui::MsgBox(QStringLiteral("Devi selezionare elementi validi per la stampa delle etichette"),
                       ui::vbInformation);
            return 0;
        }
        // 2. The page object the runs share.
        if (!sharedLabel()) sharedLabel() = std::make_shared<kforms::clsLabelPrint>();
        prn = sharedLabel();

        // 3. The profile.
        const QString tableName = p_strPrintParentTable.isEmpty() ? p_objDS->Table()->ObjectName() : p_strPrintParentTable;
        QString where = QStringLiteral("NomeTabellaOrigine=") + clsDatabase::FormatStringForQuery(tableName);
        QString name = p_strLabelName;
        while (name.endsWith(QLatin1Char(' '))) name.chop(1);
        if (!name.isEmpty()) where += QStringLiteral(" AND NomeProspetto=") + clsDatabase::FormatStringForQuery(p_strLabelName);
        profiles = p_objDS->GetDataSource(kLabelProfiles, oqoSimple, false, where);
        if (profiles->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Nessuna Stampa Etichette") +
                           (name.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" [") + p_strLabelName + QStringLiteral("] ")) +
                           QStringLiteral("\u00e8 stata configurata per [") + tableCaption(*p_objDS, p_strPrintParentTable) +
                           QStringLiteral("]"),
                       ui::vbInformation);
            return finish(0);
        }
        if (profiles->RowCount(true) == 1) {
            profiles->RowFirst();
        } else {
            auto list = kforms::clsKestrelForm::Implicit()->GetDataForm(profiles, p_objParentForm);
            const com::Variant chosen = list->ShowRowsEx(true, QStringLiteral("NomeProspetto"), {}, false,
                                                         com::Variant::missing(), true, vybDefault, false, vybTrue);
            if (chosen.isEmpty() || chosen.isMissing()) return finish(0);
        }
        auto col = [&](const char *c) { return profiles->ColValue(com::Variant(QString::fromLatin1(c))); };

        // 4. The printer.
        bool toFile = false;
        if (p_strUsePrinterName.isEmpty()) {
            p_strUsePrinterName = col("NomeStampante").toString();
            if (!p_objPreviewForm && (p_strUsePrinterName.isEmpty() || col("RichiediSelezioneStampante").toBool())) {
                if (!choosePrinter(p_strUsePrinterName, toFile)) return 0;
                // A file names no printer, yet it is the dialog's choice:
                // only a dialog that chose nothing at all is told.
                if (p_strUsePrinterName.isEmpty() && !toFile)
                    ui::MsgBox(QStringLiteral("Impossibile attivare la selezione della stampante senza un Control di "
                                              "tipo CommonDialog nel Form attivo"));
            }
        }

        // 5. The sheet.
        LabelProfile profile;
        profile.height = col("AltezzaEtichetta").toSingle();
        profile.width = col("LarghezzaEtichetta").toSingle();
        profile.topMargin = col("MargineSuperiore").toSingle();
        profile.leftMargin = col("MargineSinistro").toSingle();
        profile.columns = col("NumeroColonne").toInteger();
        profile.landscape = col("OrientamentoOrizzontale").toBool();
        profile.script = col("IstruzioniStampa").toString();
        profile.moduleHeight = profiles->ColExist(QStringLiteral("AltezzaModulo")) ? col("AltezzaModulo").toSingle() : 0;

        // 6. A preview draws the current row instead.
        if (p_objPreviewForm) {
            int32_t line = 0;
            QString text;
            LabelProfile shown = profile;
            shown.moduleHeight = 0;
            PreviewLabel(qobject_cast<QWidget *>(p_objPreviewForm), p_objDS, shown, line, text);
            return finish(0);
        }
        if (profile.columns <= 1) p_intSkipPaperLabels = 0;

        // 7. The message window, over the caller's window only.
        QWidget *active = ui::Screen::ActiveForm();
        if (!p_objProgress && !kforms::frmMessage::Default().isVisible() && (!active || active == p_objParentForm)) {
            messageTried = true;
            try {
                kforms::frmMessage::Default().ShowMsg(QStringLiteral("Stampa etichette in corso..."), p_objParentForm);
            } catch (const com::ComError &) {
                messageFailed = true;
            }
        }

        // 8. The labels of the sheet already used.
        const QString skipText = labelsToSkip(p_intSkipPaperLabels, *profiles);
        if (skipText.isEmpty()) {
            // The file chosen in the dialog waits for this print's job: it
            // must not catch the next print's.
            if (toFile) ui::setPrintToFile({});
            return endRun(0);
        }
        int16_t skip = int16_t(std::nearbyint(vb::Val(com::Variant(skipText))));
        // The sheet is given its printer only once the person has placed the
        // paper: a print given up at the question leaves no job behind.
        prn->SetParameter(com::Variant(p_strUsePrinterName), profile.height, profile.width, profile.topMargin,
                          profile.leftMargin, profile.columns, p_blnEndDocument, profile.landscape,
                          profile.moduleHeight, {});

        // 9. The script, compiled once for the run.
        auto engine = CreateLabelScript(profile.script);
        if (!engine) {
            unloadMessage();
            return 0;
        }

        // 10. The rows.
        int32_t rows = 0;
        const bool bookmarks = !kforms::selection::isNothing(p_colBookmarks);
        // One bookmark value, as the program's label function hands its
        // current row, is a selection of that row.
        const bool oneBookmark = bookmarks && !p_colBookmarks->isObject();
        if (p_blnOnlySelected) {
            rows = bookmarks && !oneBookmark ? kforms::selection::count(*p_colBookmarks) : 1;
        } else {
            rows = p_objDS->RowCount(true);
            p_objDS->RowFirst();
        }
        if (p_objProgress)
            quietly([&] { p_objProgress->OnStart(kExportRow, rows); return true; }, false);
        else if (messageInUse())
            quietly([&] { kforms::frmMessage::Default().StartProgress(rows, true); return true; }, false);

        // 11. Row by row.
        // The progress object counts from the row index, the window from the
        // row's number; a skipped label only keeps the window's Stop button.
        auto goOn = [&](int32_t progressCount, int32_t windowCount, bool noCount) {
            if (messageFailed) return true;
            return quietly([&] {
                if (p_objProgress) return p_objProgress->OnProgress(kExportRow, rows, progressCount, p_objDS, nullptr);
                if (messageTried) return kforms::frmMessage::Default().Progress(windowCount, noCount);
                return true;
            }, false);
        };
        const bool fromParent = !p_strPrintParentTable.isEmpty() && p_strPrintParentTable != p_objDS->Table()->Name();
        const int16_t copiesWanted = col("NumeroCopie").toInteger();
        int32_t row = 0;
        bool stop = false;
        while (row < rows) {
            if (skip > 0) {
                --skip;
                prn->NextLabel();
                if (!goOn(row + 1, 0, true)) break;
                continue;
            }
            const int16_t copies = copiesWanted < 1 ? int16_t(1) : copiesWanted;
            prn->setCopyCount(1);
            for (;;) {
                if (prn->CopyCount() == 1) {
                    if (!bookmarks) {
                        if (row > 0) p_objDS->RowNext();
                    } else if (oneBookmark) {
                        p_objDS->setBookmark(*p_colBookmarks);
                    } else {
                        kforms::selection::positionOn(*p_objDS, *p_colBookmarks, row);
                    }
                }
                std::shared_ptr<clsDataSource> source =
                    fromParent ? p_objDS->GetParent(true, vybDefault, oqoMissingParam, p_strPrintParentTable, false)
                               : p_objDS;
                double quantity = p_blnBaseQuantity;
                if (!p_strQuantityFieldName.isEmpty()) {
                    quantity = vb::CDbl(p_objDS->ColValue(com::Variant(p_strQuantityFieldName))).toDouble();
                    if (!(quantity > 0)) quantity = p_blnBaseQuantity;
                }
                if (p_blnUserConfirmation) {
                    QString prompt;
                    if (!p_strDescriptionFieldName.isEmpty())
                        prompt = source->ColValue(com::Variant(p_strDescriptionFieldName)).toString() +
                                 QStringLiteral("\r\r");
                    for (;;) {
                        const QString answer = ui::InputBox(prompt + QStringLiteral("Imposta il numero di etichette:"),
                                                            QString(), vb::CStr(com::Variant(quantity)).toString());
                        const com::Variant value(answer);
                        if (vb::IsNumeric(value)) {
                            quantity = vb::Val(value);
                            break;
                        }
                        if (rows > 1) {
                            const auto a = ui::MsgBox(QStringLiteral("Vuoi interrompere la stampa ?\r\rPremi <No> per "
                                                                     "etichetta successiva."),
                                                      ui::vbYesNoCancel | ui::vbQuestion);
                            if (a == ui::vbYes) {
                                stop = true;
                                break;
                            }
                            if (a == ui::vbNo) break;
                        } else if (ui::MsgBox(QStringLiteral("Vuoi interrompere la stampa ?"),
                                              ui::vbYesNo | ui::vbQuestion) == ui::vbYes) {
                            stop = true;
                            break;
                        }
                    }
                }
                if (!stop) {
                    for (int32_t labels = int32_t(std::nearbyint(quantity)); labels > 0; --labels) {
                        if (!goOn(row, row + 1, false)) {
                            stop = true;
                            break;
                        }
                        if (!RunPrintLabel(source, prn, *engine)) {
                            stop = true;
                            break;
                        }
                        prn->NextLabel();
                    }
                }
                if (stop || prn->CopyCount() >= copies) break;
                prn->NextCopy();
            }
            ++row;
            if (stop) break;
        }

        // 12. The end.
        if (row > 32767) com::raiseError(com::vbErrOverflow);
        result = int16_t(row);
        engine.reset();
        return endRun(result);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        unloadMessage();
        return result;
    }
}

} // namespace modLabelPrint
