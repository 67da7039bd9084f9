/*
 * Holds the toolbar as one table of buttons and turns button clicks and previewed keys into
 * actions. FillMainToolbar creates the buttons from the table, and ToolbarButtonClick finds the
 * row again by its key, so the key ties a button to its work. A row either opens a menu at the
 * mouse or hands its command to the frame. MainKeyFor only decides what a key means and touches no
 * window, which leaves carrying it out to the caller.
 */
#include "quorvik/ui/shell/MainToolbar.h"

#include "forms_common/modForm_exportFiles.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/HelpFile.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil_ui.h"

#include <QCursor>
#include <QMenu>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

struct ToolButton {
    const char *caption;
    const char *key;
    const char *toolTip;
    const char *picture;
    const char *command;  // a menu item or a named command; empty: a menu pops up
    const char *popUp;    // the menu that pops up at the mouse
    bool hidden = false;  // shown by its owner when it applies
};

// The order of the rows is the order of the buttons. A row with a menu in popUp leaves command
// empty.
const ToolButton kButtons[] = {
    {"Nuovo", "New", "Nuovo", "New", "mnuFileNew", ""},
    {"Vis. / Mod.", "Properties", "Modifica", "Edit", "mnuFileProperties", ""},
    {"Elimina", "Delete", "Elimina", "Delete", "mnuFileDelete", ""},
    {"Filtra", "Filter", "Filtra per selezionare una parte di dati", "Filter", "mnuFilterComplex", ""},
    {"Cerca", "Find", "Cerca (F3 per successivo)", "Find", "mnuSearch", ""},
    {"Stampa", "Print", "Stampa", "Print", "", "mnuPrintFunc"},
    {"Img./Doc.", "Image", "Visualizza l'immagine o documenti associati", "Images", "mnuImaging", ""},
    {"Analisi", "Graph", "Analsi dei dati / Grafico", "Graph", "mnuBiDimGridAndGraph", ""},
    {"Schedula", "ActiveSchedule", "Attiva la schedulazione delle operazioni pianificate", "Adjourn",
     "ToggleActiveSchedule", "", true},
    {"Fornitori", "Operation", "Nuova operazione a Fornitore", "Operation", "", "mnuOperation_Acquisti"},
    {"Clienti", "Sale", "Nuova operazione a Cliente", "Sale", "", "mnuOperation_Vendite"},
    {"Esci", "Exit", "Chiude l'applicazione", "Exit", "mnuFileClose", ""},
    {"Fatture", "EnvoiceAlert", "Fatture Elettroniche Rimanenti", "Exclamation", "RunElectronicEnvoiceCycle", "",
     true},
};

} // namespace

void FillMainToolbar(ui::Toolbar &toolbar)
{
    for (const ToolButton &b : kButtons) {
        const ui::ButtonPtr button = toolbar.Buttons().Add({}, QString::fromUtf8(b.key), QString::fromUtf8(b.caption),
                                                           ui::tbrDefault, QString::fromUtf8(b.picture));
        button->setToolTipText(QString::fromUtf8(b.toolTip));
        // Hidden buttons are created all the same, so they keep their place between the others
        // when they are shown later.
        if (b.hidden) button->setVisible(false);
    }
}

void ToolbarButtonClick(MainFrame &frame, const QString &key)
{
    for (const ToolButton &b : kButtons) {
        if (key != QString::fromUtf8(b.key)) continue;
        try {
            // A menu takes precedence over a command; if the frame has no menu of that name, the
            // click does nothing.
            if (*b.popUp) {
                if (QMenu *menu = frame.menus().menu(QString::fromUtf8(b.popUp))) menu->popup(QCursor::pos());
            } else {
                frame.runCommand(QString::fromUtf8(b.command));
            }
        } catch (const com::ComError &) {
            // The command reported its own failure.
        }
        return;
    }
}

MainKeyAction MainKeyFor(int16_t keyCode, int16_t shift, bool typed, bool focusInPanel, bool focusInSearch,
                         bool searchVisible)
{
    constexpr int16_t kAllShifts = 7;
    if (shift == kAllShifts && keyCode == 'R') return MainKeyAction::None;  // the data panel's maintenance mode
    // A single modifier is enough to stop here: code 46 with shift 2 gives None, while with shift
    // 0 and the focus outside the panel it gives DeleteRow.
    if (shift != 0 || focusInPanel) return MainKeyAction::None;
    // These codes are decided before `typed` is looked at, so a key that also stands for a
    // character cannot start a search instead.
    if (keyCode == 45 || keyCode == 107) return MainKeyAction::NewRow;
    if (keyCode == 46) return MainKeyAction::DeleteRow;
    // A typed key ends here either way: with the search bar hidden or already focused the answer
    // is None, and the row test below is not reached.
    if (typed) return !focusInSearch && searchVisible ? MainKeyAction::StartSearch : MainKeyAction::None;
    if (keyCode == 13 && !focusInSearch) return MainKeyAction::OpenRow;
    return MainKeyAction::None;
}

void ShowHelpContents(const QString &title, const QString &folder)
{
    const QString file = FindHelpFile(folder);
    if (file.isEmpty()) {
        ui::MsgBox(u"Help non disponibile."_s, ui::vbInformation, title);
        return;
    }
    modForm::OpenDocument(file);
}

QString SupportMailText(const QString &address, const QString &appTitle)
{
    return u"mailto:"_s + address + u"?"_s + u"subject="_s + appTitle + u" - Richiesta di supporto"_s
           + u"&body=DATI DELLA RICHIESTA:"_s;
}

void RequestSupport(const QString &appTitle)
{
    // The text is a mailto address, so opening it like a document lets the desktop choose the mail
    // program.
    modOSWinUtil::ShellExecuteFile(SupportMailText(SupportMailAddress(), appTitle), u"open"_s);
}

} // namespace quorvik
