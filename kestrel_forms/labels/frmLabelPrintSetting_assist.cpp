// The designer's help in writing the label script: the instruction and
// field menus of "Istruzioni" and "Campi >>", the menus that open by
// themselves after "prn.", "ds.", "Reference(" and "Value(", the font and
// colour choosers after "SetFont " and "Color ", the line indicator and
// the search (F3).

#include "kestrel_forms/labels/frmLabelPrintSetting.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/CommonDialog.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include <QCursor>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>

namespace kforms {

namespace {

// Offers completions from menus and choosers and types the pick at the caret. A text change, or
// one of the buttons, opens a menu through popupHelp; the pick is only noted there, and
// tmFunc_Timer acts on it at a later tick, by its tag and by the operation that names the menu.
// Everything typed goes through TypeIntoScript, whose flag m_blnTyping stops txtVBScript_Change
// from answering the program's own typing with another menu. A chain of references is followed
// through m_strRefTableName, which holds the table reached so far. buildAssistance must run after
// txtVBScript exists, because it connects to its signals.
const QChar kQuote(QLatin1Char('"'));

// The script is VBScript, so truth values are typed as its literals True and False.
QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

void frmLabelPrintSettingForm::buildAssistance()
{
    lblLine = ui::control<QLabel>(this, "lblLine");
    cmdSearch = ui::control<vy::ctlVyCommand>(this, "cmdSearch");
    cmdInstruction = ui::control<vy::ctlVyCommand>(this, "cmdInstruction");
    cmdField = ui::control<vy::ctlVyCommand>(this, "cmdField");
    tmFunc = new ui::TimerControl(this);
    tmFunc->setInterval(1);
    // The timer rests until a menu choice enables it; each run of tmFunc_Timer switches it off
    // again.
    tmFunc->setEnabled(false);
    connect(tmFunc, &ui::TimerControl::Timer, this, &frmLabelPrintSettingForm::tmFunc_Timer);
    connect(txtVBScript, &QPlainTextEdit::textChanged, this, &frmLabelPrintSettingForm::txtVBScript_Change);
    connect(txtVBScript, &QPlainTextEdit::cursorPositionChanged, this, &frmLabelPrintSettingForm::UpdateLineIndicator);
    connect(cmdSearch, &vy::ctlVyCommand::Click, this, &frmLabelPrintSettingForm::cmdSearch_Click);
    connect(cmdInstruction, &vy::ctlVyCommand::Click, this, [this] {
        std::vector<HelpEntry> all = m_outputInstructions;
        all.insert(all.end(), m_dataInstructions.begin(), m_dataInstructions.end());
        popupHelp(QStringLiteral("mnuIntructionHelp"), all, QStringLiteral("instruction"));
    });
    connect(cmdField, &vy::ctlVyCommand::Click, this,
            [this] { popupHelp(QStringLiteral("mnuFields"), tableFields(false), QStringLiteral("mnuFieldItem")); });

    // Puts "prn." in front of each tag, so that the full call can be typed anywhere; tmFunc_Timer
    // cuts the prefix off where the script already has it.
    const auto prn = [this](const char *caption, const char *tag) {
        m_outputInstructions.push_back({QString::fromUtf8(caption), QStringLiteral("prn.") + QString::fromUtf8(tag)});
    };
    prn(" - Stampa Testo", "TxtOut nY, nX, \"testo\", nWrapLen, bMantainOriginalWrap, nMaxWrapHeight, bCenter");
    prn(" - Stampa Testo a Destra", "TxtOutR nY, nEndX, \"testo\"");
    prn(" - Stampa Testo Centrato", "TxtOutC nY, \"testo\", nWrapLen, bMantainOriginalWrap, nMaxWrapHeight");
    prn(" - Stampa Testo Verticale", "TxtOutV nY, nX, \"testo\", bDownToUp, bBaseToLastChar");
    prn(" - Stampa Riquadro", "BoxOut nY, nX, nDimY, nDimX, bFill, bShadow");
    prn(" - Stampa Cerchio", "CircleOut nY, nX, nRadius, bFill");
    prn(" - Stampa Linea", "LineOut nY, nX, nToY, nToX");
    prn(" - Stampa Immagine", "ImageOut sFile, nY, nX, nDimY, nDimX, bStretch");
    prn(" - Stampa Barcode 128b", "Barcode128bOut nY, nX, 10, 0.25, sCode");
    prn(" - Stampa Barcode EAN", "BarcodeEANOut nY, nX, 10, 0.25, sCode");
    prn(" - Imposta Font", "SetFont ");
    prn(" - Imposta Color", "Color ");
    prn(" - Stampa oggetto Esterno", "PrintObject sClassProgrID, \"file=\" & sFile, \"PrintMethod\"");
    prn(" - Stampa Internet Browser", "PrintObject \"Shell.Explorer\", \"navigate \" & sFile, \"ExecWB 6, 1\"");
    // An empty tag stays empty instead of becoming "ds.", because popupHelp turns entries without
    // a tag into disabled headings, as for "Posizionamento record:".
    const auto ds = [this](const char *caption, const char *tag) {
        m_dataInstructions.push_back(
            {QString::fromUtf8(caption), *tag ? QStringLiteral("ds.") + QString::fromUtf8(tag) : QString()});
    };
    ds(" * Contenuto Campo ()", "ColValue(");
    ds(" * Contenuto Campo Formattato ()", "FormattedColValue(");
    ds(" > Dati Referenziati ()", "GetReference(");
    ds("Posizionamento record:", "");
    ds("   Record Successivo", "RowNext");
    ds("   Record Precedente", "RowPrevious");
    ds("   Record Primo", "RowFirst");
    ds("   Record Ultimo", "RowLast");
    ds("Informazioni sui dati:", "");
    ds(" = Test Dati Vuoti", "DataEmpty");
    ds(" = Test Validit\u00e0 Record Corrente", "RowInvalid");
    ds(" = Numero Record", "RowCount(True)");
}

// The fields (or references) of the chosen table and its parents.
std::vector<frmLabelPrintSettingForm::HelpEntry> frmLabelPrintSettingForm::tableFields(bool references) const
{
    // Without a chosen table there is no name to look up, so the list is empty.
    if (cbTableSel->ListIndex() < 0) return {};
    return fieldsOf(m_objDatabase->Tables()->Item(com::Variant(GetSelectedTableName())), references);
}

// Fields marked "* " with their names, references "> " (or "* " in a menu
// of references alone) with "ref:" and their names, over the parent chain.
std::vector<frmLabelPrintSettingForm::HelpEntry> frmLabelPrintSettingForm::fieldsOf(std::shared_ptr<clsTable> table,
                                                                                    bool references) const
{
    std::vector<HelpEntry> out;
    // Walks from the table itself up to its topmost parent, so its own fields and references come
    // before the inherited ones. The loop ends when ParentTable gives null, which also covers a
    // null table passed in.
    for (auto t = std::move(table); t; t = t->ParentTable()) {
        if (!references) {
            const auto cols = t->Columns();
            // These collections count from 1, so the last index is Count itself.
            for (int i = 1; i <= cols->Count(); ++i) {
                const auto c = cols->Item(i);
                if (!c->SystemField()) out.push_back({QStringLiteral("* ") + c->PresentationName(false), c->Name(false)});
            }
        }
        const auto refs = t->References();
        for (int i = 1; i <= refs->Count(); ++i) {
            const auto r = refs->Item(i);
            if (r->SystemReference()) continue;
            // The "ref:" prefix is what tells tmFunc_Timer that the entry is a reference and not a
            // field; it cuts the four characters off again before calling typeReference.
            out.push_back({(references ? QStringLiteral("* ") : QStringLiteral("> ")) + r->PresentationName(false),
                           QStringLiteral("ref:") + r->Name()});
        }
    }
    return out;
}

// A reference typed as GetReference("name"). (a ColValue( or
// FormattedColValue( just typed before it becomes GetReference( when it came
// from a field menu), then the menu of the referenced table's fields.
void frmLabelPrintSettingForm::typeReference(const QString &name, bool fromFieldMenu)
{
    if (fromFieldMenu) {
        const QString upper = textBeforeCaret().toUpper();
        // The longer name must be tested first, since FORMATTEDCOLVALUE( also ends with COLVALUE(.
        // The counts 18 and 9 are the lengths of the two names with their bracket, so
        // "ds.FormattedColValue(" becomes "ds.GetReference(".
        if (upper.endsWith(QLatin1String("FORMATTEDCOLVALUE("))) TypeIntoScript(QStringLiteral("GetReference("), 18);
        else if (upper.endsWith(QLatin1String("COLVALUE("))) TypeIntoScript(QStringLiteral("GetReference("), 9);
    }
    // Read afresh, because the replacement above may have changed the text before the caret.
    const QString before = textBeforeCaret();
    const QChar c = before.isEmpty() ? QChar() : before.back();
    QString lead = QStringLiteral("ds.GetReference(");
    // Only the missing part is typed. After "ds.GetReference(" that is the quoted name, after
    // "ds." it starts at GetReference(, and elsewhere it includes "ds.".
    if (!before.isEmpty() && c == QLatin1Char('(')) lead.clear();
    else if (!before.isEmpty() && c == QLatin1Char('.')) lead = QStringLiteral("GetReference(");
    // The closing dot is ready for the next call. TypeIntoScript keeps the change analysis quiet,
    // so this dot does not open the data menu; the menu of the referenced table follows below
    // instead.
    TypeIntoScript(lead + kQuote + name + kQuote + QStringLiteral(")."));

    // An empty m_strRefTableName means the chain begins at the chosen table; otherwise the
    // reference is searched in the table that the previous link led to.
    const QString holder = m_strRefTableName.isEmpty() ? GetSelectedTableName() : m_strRefTableName;
    QString column, inQuery;
    const auto ref = m_objDatabase->Tables()->Item(com::Variant(holder))->SearchReferenceDefinition(name, column, inQuery);
    if (!ref) return;
    // Remembered for the next link. Choosing reference A and then B in the menu below gives
    // ds.GetReference("A").GetReference("B"). with B looked up in the table of A.
    m_strRefTableName = ref->ReferencedTableName();
    // The first entry has no tag, so it shows as a heading with the reference's name.
    std::vector<HelpEntry> entries{{QStringLiteral("< ") + ref->PresentationName(false) + QStringLiteral(" >"), QString()}};
    const auto fields = fieldsOf(ref->ReferencedTable(), false);
    entries.insert(entries.end(), fields.begin(), fields.end());
    popupHelp(QStringLiteral("mnuRefFieldHelp"), entries, QStringLiteral("mnuRefFieldItem"));
}

// A pop-up of entries (a tag-less entry is a disabled heading); the choice
// runs on the timer's next tick, once the menu and its event are over.
void frmLabelPrintSettingForm::popupHelp(const QString &menuName, const std::vector<HelpEntry> &entries,
                                         const QString &operation)
{
    // The menu lives only as long as this call, so a choice is copied into m_chosenTag and the
    // timer's tag, where it outlasts the menu.
    ui::MenuItem root(menuName, menuName, this);
    for (const HelpEntry &e : entries) {
        ui::MenuItem *item = root.addItem(QStringLiteral("mnuHelpItem"), e.caption);
        item->setTag(e.tag);
        item->setEnabled(!e.tag.isEmpty());
        connect(item, &ui::MenuItem::Click, this, [this, item, operation] {
            m_chosenTag = item->Tag();
            tmFunc->setTag(operation);
            tmFunc->setEnabled(true);
        });
    }
    if (!root.submenu()) return;
    if (ActiveControl() == txtVBScript) {
        // Over the script, which keeps what is typed on while it shows.
        const QPoint centre = txtVBScript->mapTo(this, txtVBScript->rect().center());
        ui::PopupMenuWhileTyping(txtVBScript, this, &root, ui::vbPopupMenuLeftAlign,
                                 QPointF(ui::pixelsToTwipsX(centre.x()), ui::pixelsToTwipsY(centre.y())));
    } else {
        // Under the mouse, at the height of the field button's top.
        const QPoint mouse = mapFromGlobal(QCursor::pos());
        ui::PopupMenu(this, &root, ui::vbPopupMenuLeftAlign,
                      QPointF(ui::pixelsToTwipsX(mouse.x()), ui::pixelsToTwipsY(cmdField->mapTo(this, QPoint()).y())));
    }
}

void frmLabelPrintSettingForm::tmFunc_Timer()
{
    // The work below can open a further menu while this call is still running. A tick that comes
    // meanwhile returns before it switches the timer off or reads the tag, so the new choice waits
    // for a later tick.
    if (m_blnTimerBusy) return;
    m_blnTimerBusy = true;
    const QString operation = tmFunc->Tag();
    // The timer and its tag are reset before the work, not after it: a menu opened by the work may
    // set both for its own choice, and a late reset would wipe that out.
    tmFunc->setEnabled(false);
    tmFunc->setTag(QString());
    try {
        const QString before = textBeforeCaret();
        const QChar c = before.isEmpty() ? QChar() : before.back();
        if (txtVBScript->Text().isEmpty()) {
            // A choice in an empty script types nothing.
        } else if (m_chosenTag.startsWith(QLatin1String("ref:"))) {
            // A menu of the chosen table starts the chain from that table.
            if (operation != QLatin1String("mnuRefFieldItem")) m_strRefTableName.clear();
            typeReference(m_chosenTag.mid(4), operation != QLatin1String("mnuReferenceItem"));
        } else if (operation == QLatin1String("mnuFieldItem") || operation == QLatin1String("mnuRefFieldItem")) {
            InsertFieldExpression(m_chosenTag);
        } else if (operation == QLatin1String("instruction")) {
            // The object's name comes with the entry; after its dot it is left out.
            QString text = m_chosenTag;
            // Cuts up to the first dot: after "prn." the entry "prn.LineOut nY, nX, nToY, nToX" is
            // typed from LineOut on. An entry without a dot would stay whole, since indexOf then
            // gives -1 and mid starts at 0.
            if (before.isEmpty() || c == QLatin1Char('.')) text = text.mid(text.indexOf(QLatin1Char('.')) + 1);
            TypeIntoScript(text);
            // The analysis was muted during the typing, so it is run by hand. This is how choosing
            // "prn.SetFont " leads straight to the font dialog and "ds.ColValue(" to the field
            // menu.
            txtVBScript_Change();
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    m_blnTimerBusy = false;
}

QString frmLabelPrintSettingForm::textBeforeCaret() const
{
    // toPlainText has one character for each line break, as the cursor's position counts them, so
    // the position can be used as an index into this text.
    return txtVBScript->toPlainText().left(txtVBScript->textCursor().position());
}

// Typed at the caret as the keyboard does: the selection replaced, the
// caret behind the text; the change analysis keeps quiet meanwhile.
void frmLabelPrintSettingForm::TypeIntoScript(const QString &text, int backspaces)
{
    // A call made while another is still typing is dropped.
    if (m_blnTyping) return;
    // textChanged is emitted during the typing, so the flag has to be up before it starts and down
    // only when it is over.
    m_blnTyping = true;
    if (!txtVBScript->hasFocus()) txtVBScript->setFocus();
    txtVBScript->typeAtCaret(text, backspaces);
    m_blnTyping = false;
}

void frmLabelPrintSettingForm::InsertFieldExpression(const QString &fieldName)
{
    // The same rule as in tmFunc_Timer: an empty script gets nothing typed.
    if (txtVBScript->Text().isEmpty()) return;
    const QString before = textBeforeCaret();
    const QString call = kQuote + fieldName + kQuote + QLatin1Char(')');
    // Completes what stands before the caret. For a field F, "ds.ColValue(" gets "F") with its
    // quotes, "ds." gets ColValue("F"), and other places get the whole ds.ColValue("F"). The empty
    // case comes first because back() needs at least one character.
    if (before.isEmpty()) TypeIntoScript(QStringLiteral("ds.ColValue(") + call);
    else if (before.back() == QLatin1Char('(')) TypeIntoScript(call);
    else if (before.back() == QLatin1Char('.')) TypeIntoScript(QStringLiteral("ColValue(") + call);
    else TypeIntoScript(QStringLiteral("ds.ColValue(") + call);
}

void frmLabelPrintSettingForm::txtVBScript_Change()
{
    // Stands before the quiet check, so text typed by the menus counts as a change as well.
    // LoadProfile clears the mark again after it has filled the editor.
    markModified();
    if (m_blnTyping || m_loading) return;
    // Compared in upper case, because VBScript does not distinguish case.
    const QString before = textBeforeCaret().toUpper();
    const QString after = txtVBScript->toPlainText().mid(before.size(), 1);
    // True at the end of the text or before a blank, tab or line break. With the caret after
    // "Color " in an existing "Color = &HFF", the next character is "=", so no chooser opens over
    // a value already there.
    const bool freeAfter = after.isEmpty() || after.at(0).unicode() <= 32;
    if (before.endsWith(QLatin1String("PRN."))) {
        popupHelp(QStringLiteral("mnuOutputInstructions"), m_outputInstructions, QStringLiteral("instruction"));
    } else if (before.endsWith(QLatin1String("DS.")) || before.endsWith(QStringLiteral("\").")) ) {
        popupHelp(QStringLiteral("mnuDataInstructions"), m_dataInstructions, QStringLiteral("instruction"));
    } else if (before.endsWith(QLatin1String("REFERENCE("))) {
        popupHelp(QStringLiteral("mnuReferences"), tableFields(true), QStringLiteral("mnuReferenceItem"));
    } else if (before.endsWith(QLatin1String("VALUE("))) {
        popupHelp(QStringLiteral("mnuFields"), tableFields(false), QStringLiteral("mnuFieldItem"));
    } else if (before.endsWith(QLatin1String("SETFONT ")) && freeAfter) {
        chooseFont();
    } else if (before.endsWith(QLatin1String("COLOR ")) && freeAfter) {
        chooseColor();
    }
    // Needed besides the cursor signal: deleting a line below the caret changes the line count
    // without moving the caret.
    UpdateLineIndicator();
    // Typing restarts the wait of the automatic preview.
    if (chkAutoPreview->isChecked()) {
        tmPreviewRefresh->setEnabled(false);
        tmPreviewRefresh->setEnabled(true);
    }
}

void frmLabelPrintSettingForm::chooseFont()
{
    ui::CommonDialog dialog;
    // Makes cancelling arrive as a ComError, which the catch below turns into a plain return.
    dialog.setCancelError(true);
    dialog.setFlags(259);
    try {
        dialog.ShowFont();
    } catch (const com::ComError &) {
        return;   // cancelled: nothing typed
    }
    // Completes the call with size, bold, italic, name and underline, for example 10, True, False,
    // "Arial", False. QString::number writes a decimal point in every locale; a decimal comma
    // would split the size into two arguments.
    TypeIntoScript(QString::number(dialog.FontSize()) + QStringLiteral(", ") + boolText(dialog.FontBold()) +
                   QStringLiteral(", ") + boolText(dialog.FontItalic()) + QStringLiteral(", ") + kQuote +
                   dialog.FontName() + kQuote + QStringLiteral(", ") + boolText(dialog.FontUnderline()));
}

void frmLabelPrintSettingForm::chooseColor()
{
    ui::CommonDialog dialog;
    dialog.setCancelError(true);
    dialog.setFlags(258);
    try {
        dialog.ShowColor();
    } catch (const com::ComError &) {
        return;
    }
    // Color is assigned, not called, so the equals sign is typed too: colour 255 gives "Color =
    // &HFF". The unsigned cast keeps a negative colour value from being written with a minus sign.
    TypeIntoScript(QStringLiteral("= &H") + QString::number(uint32_t(dialog.Color()), 16).toUpper());
}

void frmLabelPrintSettingForm::UpdateLineIndicator()
{
    const QTextCursor cursor = txtVBScript->textCursor();
    // Block numbers count from 0, so the caret in the third of twelve lines shows "3 / 12".
    lblLine->setText(QStringLiteral("%1 / %2").arg(cursor.blockNumber() + 1).arg(txtVBScript->document()->blockCount()));
}

void frmLabelPrintSettingForm::FindInScript(const QString &text, bool fromSelection)
{
    QTextCursor cursor = txtVBScript->textCursor();
    // Going on from the end of the selection skips the match found last. A match of 5 characters
    // at 40 is selected from 40 to 45, and the next F3 searches from 45. The search does not wrap
    // round to the start.
    const int start = fromSelection ? cursor.selectionEnd() : 0;
    const int at = int(txtVBScript->toPlainText().indexOf(text, start, Qt::CaseInsensitive));
    // An empty text would be found at the start position itself, so it is tested separately and
    // ends without a message.
    if (at < 0 || text.isEmpty()) {
        if (!text.isEmpty()) ui::MsgBox(QStringLiteral("non trovato"), ui::vbOKOnly, QStringLiteral("VB SCRIPT"));
    } else {
        cursor.setPosition(at);
        // Keeping the anchor at the start of the match selects it.
        cursor.setPosition(at + int(text.size()), QTextCursor::KeepAnchor);
        txtVBScript->setTextCursor(cursor);
    }
    txtVBScript->setFocus();
}

void frmLabelPrintSettingForm::cmdSearch_Click()
{
    // The last text is offered again. An empty answer empties m_strSearchText, so the next F3 asks
    // anew.
    m_strSearchText = ui::InputBox(QStringLiteral("TESTO DA CERCARE:"), QStringLiteral("VB SCRIPT"), m_strSearchText);
    FindInScript(m_strSearchText, false);
}

void frmLabelPrintSettingForm::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    if (keyCode != 114) return;   // F3
    keyCode = 0;
    // Plain F3 repeats the last search; with a modifier key, or with nothing searched yet, it asks
    // for the text.
    if (!m_strSearchText.isEmpty() && shift == 0) FindInScript(m_strSearchText, true);
    else cmdSearch_Click();
}

} // namespace kforms
