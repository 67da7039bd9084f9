// The designer's script editor: pop-up menus that insert calls of the page
// object and of the data objects, menus of the source's columns and
// references opened as soon as the start of a data call is typed, and the
// line counter. The editor reads only the characters before the caret and
// whether the hook heads stand after it; it never parses the script.

#include "kestrel_forms/reports/frmCustomReportSetting.h"

#include "kestrel_forms/common/modForm.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/Menus.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Twips.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>

#include <functional>

namespace kforms {

namespace {

struct Entry {
    const char16_t *caption;
    const char16_t *text;   // nullptr: a disabled sub-heading
};

const Entry kInstructions[] = {
    {u" - Stampa Testo", u"TxtOut nY, nX, \"testo\", nWrapLen, bMantainOriginalWrap, nMaxWrapHeight, bCenter"},
    {u" - Stampa Testo a Destra", u"TxtOutR nY, nEndX, \"testo\"   ', nWrapLen, bMantainOriginalWrap, nMaxWrapHeight"},
    {u" - Stampa Testo Centrato", u"TxtOutC nY, \"testo\", nWrapLen, bMantainOriginalWrap, nMaxWrapHeight"},
    {u" - Stampa Testo Verticale", u"TxtOutV nY, nX, \"testo\", bDownToUp, bBaseToLastChar"},
    {u" - Stampa Riquadro", u"BoxOut nY, nX, nDimY, nDimX, bFill, bShadow"},
    {u" - Stampa Cerchio", u"CircleOut nY, nX, nRadius, bFill"},
    {u" - Stampa Linea", u"LineOut nY, nX, nToY, nToX"},
    {u" - Stampa Immagine", u"ImageOut sFile, nY, nX, nDimY, nDimX, bStretch"},
    {u" - Stampa Barcode 128b", u"Barcode128bOut nY, nX, 10, 0.25, sCode"},
    {u" - Stampa Barcode EAN", u"BarcodeEANOut nY, nX, 10, 0.25, sCode"},
    {u" - Imposta Font", u"SetFont "},
    {u" - Imposta Color", u"Color "},
    {u" - Stampa oggetto Esterno", u"PrintObject sClassProgrID, \"file=\" & sFile, \"PrintMethod\""},
    {u" - Stampa Internet Browser", u"PrintObject \"Shell.Explorer\", \"navigate \" & sFile, \"ExecWB 6, 1\""},
};

const Entry kDataInstructions[] = {
    {u" * Contenuto Campo ()", u"ColValue("},
    {u" * Contenuto Campo Formattato ()", u"FormattedColValue("},
    {u" > Dati &Referenziati ()", u"GetReference("},
    {u"Posizionamento record:", nullptr},
    {u"   Record Successivo", u"RowNext"},
    {u"   Record Precedente", u"RowPrevious"},
    {u"   Record Primo", u"RowFirst"},
    {u"   Record Ultimo", u"RowLast"},
    {u"Informazioni sui dati:", nullptr},
    {u" = Test Dati Vuoti", u"DataEmpty"},
    {u" = Test Validit\u00e0 Record Corrente", u"RowInvalid"},
    {u" = Numero Record", u"RowCount(True)"},
};

QString quotedName(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The table and its parents, in turn.
template <class Visit>
void eachInChain(std::shared_ptr<clsTable> table, Visit visit)
{
    for (; table; table = table->HaveParent() ? table->ParentTable() : nullptr) visit(*table);
}

} // namespace

class frmCustomReportSetting::Editor : public QObject {
public:
    explicit Editor(frmCustomReportSetting &form) : f(form)
    {
        auto *root = new ui::MenuItem(QStringLiteral("mnuIntructionHelp"), QStringLiteral("InstructionHelp"), &f);
        mnuOutputInstructions = root->addItem(QStringLiteral("mnuOutputInstructions"), QStringLiteral("Presentazione"));
        mnuDataInstructions = root->addItem(QStringLiteral("mnuDataInstructions"), QStringLiteral("Dati"));
        mnuRefIfSectionSelection = root->addItem(QStringLiteral("mnuRefIfSectionSelection"), QStringLiteral("Sezione:"));
        mnuIntructionHelp = root;
        fill(mnuOutputInstructions, QStringLiteral("mnuInstructionItem"), QStringLiteral("Istruzioni (prn.):"),
             kInstructions, true);
        fill(mnuDataInstructions, QStringLiteral("mnuFunctionDataItem"), QStringLiteral("Istruzioni (ds.):"),
             kDataInstructions, false);
        auto *fields = new ui::MenuItem(QStringLiteral("mnuFieldHelp"), QStringLiteral("FieldHelp"), &f);
        mnuFieldHelp = fields;
        mnuFields = fields->addItem(QStringLiteral("mnuFields"), QStringLiteral("Campi"));
        mnuReferences = fields->addItem(QStringLiteral("mnuReferences"), QStringLiteral("Riferimenti"));
        mnuRefFieldHelp = new ui::MenuItem(QStringLiteral("mnuRefFieldHelp"), QStringLiteral("RefFieldHelp"), &f);
        mnuRefSelHelp = new ui::MenuItem(QStringLiteral("mnuRefSelHelp"), QStringLiteral("RefSelHelp"), &f);
        tmFunc.setSingleShot(true);
        // Zero rather than the old 1 ms: the operation still waits for the
        // menu to close and the event that asked for it to return.
        tmFunc.setInterval(0);
        connect(&tmFunc, &QTimer::timeout, this, &Editor::tick);
        connect(f.txtVBScript, &ui::MultiLineTextBox::Change, this, &Editor::changed);
        connect(f.txtVBScript, &QPlainTextEdit::cursorPositionChanged, this, &Editor::updateLineLabel);
        connect(ui::control<vy::ctlVyCommand>(&f, "cmdInstruction"), &vy::ctlVyCommand::Click, this,
                [this] { instructionMenu(); });
        connect(ui::control<vy::ctlVyCommand>(&f, "cmdField"), &vy::ctlVyCommand::Click, this,
                [this] { request(QStringLiteral("PopUpTableMenu")); });
    }

    frmCustomReportSetting &f;
    ui::MenuItem *mnuIntructionHelp, *mnuOutputInstructions, *mnuDataInstructions, *mnuRefIfSectionSelection,
        *mnuFieldHelp, *mnuFields, *mnuReferences, *mnuRefFieldHelp, *mnuRefSelHelp;

    // Every entry the menus hold now, headings included, as the form's
    // controls are enabled or disabled; entries loaded later keep their own.
    void enableMenus(bool enabled)
    {
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            if (!menu) return;
            for (QAction *a : menu->actions()) {
                a->setEnabled(enabled);
                if (auto *item = qobject_cast<ui::MenuItem *>(a)) walk(item->submenu());
            }
        };
        for (ui::MenuItem *root : {mnuIntructionHelp, mnuFieldHelp, mnuRefFieldHelp, mnuRefSelHelp}) {
            root->setEnabled(enabled);
            walk(root->submenu());
        }
    }
    QString selReference;
    QTimer tmFunc;
    QString pending, pendingText, pendingReference, pendingTable;
    bool guard = false, typing = false, replaceValue = true;

    int caret() const { return f.txtVBScript->textCursor().position(); }
    QString text() const { return f.txtVBScript->toPlainText(); }
    QString before(int k) const
    {
        const int s = caret();
        return s >= k ? text().mid(s - k, k).toUpper() : QString();
    }
    QChar previous() const
    {
        const int s = caret();
        return s >= 1 ? text().at(s - 1) : QChar();
    }

    template <size_t N>
    void fill(ui::MenuItem *menu, const QString &name, const QString &heading, const Entry (&entries)[N], bool output)
    {
        menu->addItem(name, heading)->setEnabled(false);
        for (const Entry &e : entries) {
            ui::MenuItem *item = menu->addItem(name, QString::fromUtf16(e.caption));
            item->setEnabled(e.text != nullptr);
            if (!e.text) continue;
            const QString insert = QString::fromUtf16(e.text);
            connect(item, &ui::MenuItem::Click, this, [this, insert, output] {
                request(output ? QStringLiteral("mnuInstructionItem") : QStringLiteral("mnuFunctionDataItem"), insert);
            });
        }
    }

    void request(const QString &operation, const QString &value = {})
    {
        pending = operation;
        pendingText = value;
        tmFunc.start();
    }

    void tick()
    {
        if (guard) {
            tmFunc.start();
            return;
        }
        guard = true;
        const QString operation = std::exchange(pending, QString());
        try {
            if (operation == QLatin1String("mnuInstructionItem")) insertInstruction(pendingText, QStringLiteral("prn."));
            else if (operation == QLatin1String("mnuFunctionDataItem"))
                insertInstruction(pendingText, f.GetDataObjectName() + QLatin1Char('.'));
            else if (operation == QLatin1String("mnuFieldItem")) insertColumnValue(pendingText);
            else if (operation == QLatin1String("LoadReferenceMenu")) chainReference(pendingText);
            else if (operation == QLatin1String("PopUpTableMenu")) fieldMenus(mnuFields);
            else if (operation == QLatin1String("PopUpReferenceMenu")) fieldMenus(mnuReferences);
        } catch (const com::ComError &e) {
            modForm::ShowError(e);
        }
        guard = false;
    }

    void insertInstruction(const QString &insert, const QString &prefix)
    {
        if (text().isEmpty()) return;
        const bool alone = caret() <= 0 || previous() == QLatin1Char('.');
        f.TypeScriptText(alone ? insert : prefix + insert);
        changed();
    }

    void insertColumnValue(const QString &column)
    {
        if (text().isEmpty()) return;
        const QString q = quotedName(column) + QLatin1Char(')');
        const QString n = f.GetDataObjectName();
        if (caret() > 0 && previous() == QLatin1Char('(')) f.TypeScriptText(q);
        else if (caret() > 0 && previous() == QLatin1Char('.')) f.TypeScriptText(QStringLiteral("ColValue(") + q);
        else f.TypeScriptText(n + QStringLiteral(".ColValue(") + q);
    }

    // A reference chosen among a menu's references: its GetReference call
    // in place of a ColValue( just typed, then the reference's own menu.
    void chainReference(const QString &reference)
    {
        if (text().isEmpty() || reference.isEmpty() || pendingTable.isEmpty()) return;
        const QString r = quotedName(reference) + QStringLiteral(").");
        const QString n = f.GetDataObjectName();
        if (caret() < 1) {
            f.TypeScriptText(n + QStringLiteral(".GetReference(") + r);
        } else {
            if (replaceValue && before(18) == QLatin1String("FORMATTEDCOLVALUE("))
                f.TypeScriptText(QStringLiteral("GetReference("), 18);
            else if (replaceValue && before(9) == QLatin1String("COLVALUE("))
                f.TypeScriptText(QStringLiteral("GetReference("), 9);
            if (previous() == QLatin1Char('(')) f.TypeScriptText(r);
            else if (previous() == QLatin1Char('.')) f.TypeScriptText(QStringLiteral("GetReference(") + r);
            else f.TypeScriptText(n + QStringLiteral(".GetReference(") + r);
        }
        const auto table = f.m_objDatabase->Tables()->Item(com::Variant(pendingTable));
        std::shared_ptr<clsDefReference> ref;
        eachInChain(table, [&](clsTable &t) {
            if (!ref && t.References()->Exist(reference)) ref = t.References()->Item(reference);
        });
        if (ref) referenceMenu(*ref);
    }

    // The multiple, non-system references of the table's chain, each
    // choosing `chosen` with its name at once.
    template <class Chosen>
    void addMultipleReferences(ui::MenuItem *menu, const std::shared_ptr<clsTable> &table, const QString &itemName,
                               Chosen chosen)
    {
        eachInChain(table, [&](clsTable &t) {
            const auto refs = t.References();
            for (int i = 1; i <= refs->Count(); ++i) {
                const auto ref = refs->Item(i);
                if (!ref->MultipleElements() || ref->SystemReference()) continue;
                const QString name = ref->Name();
                ui::MenuItem *item = menu->addItem(itemName, QStringLiteral("> ") + ref->PresentationName());
                item->setTag(name);
                connect(item, &ui::MenuItem::Click, this, [chosen, name] { chosen(name); });
            }
        });
    }

    void instructionMenu()
    {
        const bool all = f.GetSourceReferenceName() == QLatin1String("[ tutti i riferimenti ]");
        mnuRefIfSectionSelection->setVisible(all);
        if (all) {
            clearMenu(mnuRefIfSectionSelection);
            mnuRefIfSectionSelection->addItem(QStringLiteral("mnuRefIfSectionItem"), QStringLiteral("Riferimenti (If)"))
                ->setEnabled(false);
            const auto table = f.m_objDatabase->Tables()->Item(com::Variant(f.GetSourceTableName()));
            addMultipleReferences(mnuRefIfSectionSelection, table, QStringLiteral("mnuRefIfSectionItem"),
                                  [this](const QString &name) {
                                      f.TypeScriptText(QStringLiteral("\nIf prn.DataReferenceName=\"") + name +
                                                       QStringLiteral("\" Then\n  \nEnd If\n"));
                                  });
        }
        showMenu(mnuIntructionHelp);
    }

    std::shared_ptr<clsTable> fieldSourceTable()
    {
        const auto tables = f.m_objDatabase->Tables();
        const auto table = tables->Item(com::Variant(f.GetSourceTableName()));
        const QString reference = f.GetSourceReferenceName();
        if (f.GetDataObjectName() == QLatin1String("ds") || reference.isEmpty()) return table;
        if (reference == QLatin1String("[ tutti i riferimenti ]")) {
            // Rows of all references: the user says which reference's.
            if (selReference.isEmpty()) {
                clearMenu(mnuRefSelHelp);
                mnuRefSelHelp->addItem(QStringLiteral("mnuSelReferenceItem"), QStringLiteral("Riferimenti:"))->setEnabled(false);
                addMultipleReferences(mnuRefSelHelp, table, QStringLiteral("mnuSelReferenceItem"),
                                      [this](const QString &name) { selReference = name; });
                ui::PopupMenu(&f, mnuRefSelHelp);
            }
            if (selReference.isEmpty()) return nullptr;
            std::shared_ptr<clsDefReference> ref;
            eachInChain(table, [&](clsTable &t) {
                if (!ref && t.References()->Exist(selReference)) ref = t.References()->Item(selReference);
            });
            return ref ? tables->Item(com::Variant(ref->ReferencedTableName())) : nullptr;
        }
        const auto ref = table->References()->Item(reference);
        return tables->Item(com::Variant(ref->ReferencedTableName()));
    }

    // A menu's columns, then its references under their heading; a
    // reference chosen there takes the place of a ColValue( typed last
    // (`replace`) and opens its own menu.
    void addColumns(ui::MenuItem *menu, const std::shared_ptr<clsTable> &table)
    {
        eachInChain(table, [&](clsTable &t) {
            const auto cols = t.Columns();
            for (int i = 1; i <= cols->Count(); ++i) {
                const auto col = cols->Item(i);
                if (col->SystemField()) continue;
                const QString name = col->Name();
                ui::MenuItem *item = menu->addItem(QStringLiteral("mnuFieldItem"), QStringLiteral("* ") + col->PresentationName());
                item->setTag(name);
                connect(item, &ui::MenuItem::Click, this, [this, name] { request(QStringLiteral("mnuFieldItem"), name); });
            }
        });
    }
    void addReferences(ui::MenuItem *menu, const std::shared_ptr<clsTable> &table, const QString &mark, bool replace)
    {
        const QString tableName = table->Name();
        eachInChain(table, [&](clsTable &t) {
            const auto refs = t.References();
            for (int i = 1; i <= refs->Count(); ++i) {
                const auto ref = refs->Item(i);
                if (ref->SystemReference()) continue;
                const QString name = ref->Name();
                ui::MenuItem *item = menu->addItem(QStringLiteral("mnuFieldItemRef"), mark + ref->PresentationName());
                item->setTag(name);
                connect(item, &ui::MenuItem::Click, this, [this, name, tableName, replace] {
                    pendingTable = tableName;
                    replaceValue = replace;
                    request(QStringLiteral("LoadReferenceMenu"), name);
                });
            }
        });
    }

    void clearMenu(ui::MenuItem *menu)
    {
        if (QMenu *sub = menu->submenu()) {
            for (QAction *a : sub->actions()) {
                sub->removeAction(a);
                a->deleteLater();
            }
        }
    }

    void fieldMenus(ui::MenuItem *which)
    {
        // A source of all references asks for its reference every time.
        selReference.clear();
        const auto table = fieldSourceTable();
        if (!table) return;
        clearMenu(mnuFields);
        clearMenu(mnuReferences);
        mnuFields->addItem(QStringLiteral("mnuFieldItem"), QStringLiteral("Campi:"))->setEnabled(false);
        addColumns(mnuFields, table);
        mnuFields->addItem(QStringLiteral("mnuFieldItemBar"), QStringLiteral("-"));
        mnuFields->addItem(QStringLiteral("mnuFieldItemRef"), QStringLiteral("Campi dei Riferimenti:"))->setEnabled(false);
        addReferences(mnuFields, table, QStringLiteral("> "), true);
        mnuReferences->addItem(QStringLiteral("mnuReferenceItem"), QStringLiteral("Riferimenti:"))->setEnabled(false);
        addReferences(mnuReferences, table, QStringLiteral("* "), false);
        showMenu(which);
    }

    void referenceMenu(clsDefReference &ref)
    {
        clearMenu(mnuRefFieldHelp);
        const QString tableName = ref.ReferencedTableName();
        mnuRefFieldHelp->addItem(QStringLiteral("mnuRefName"), QStringLiteral("< ") + ref.PresentationName() + QStringLiteral(" >"))
            ->setEnabled(false);
        const auto table = f.m_objDatabase->Tables()->Item(com::Variant(tableName));
        mnuRefFieldHelp->addItem(QStringLiteral("mnuRefFieldItem"), QStringLiteral("Campi:"));
        addColumns(mnuRefFieldHelp, table);
        mnuRefFieldHelp->addItem(QStringLiteral("mnuRefBar"), QStringLiteral("-"));
        mnuRefFieldHelp->addItem(QStringLiteral("mnuRefReferenceItem"), QStringLiteral("Campi dei Riferimenti:"));
        addReferences(mnuRefFieldHelp, table, QStringLiteral("> "), true);
        showMenu(mnuRefFieldHelp);
    }

    void showMenu(ui::MenuItem *menu)
    {
        ui::MultiLineTextBox *box = f.txtVBScript;
        if (f.ActiveControl() == box) {
            // Over the script, which keeps what is typed on while it shows.
            const QPoint centre = box->geometry().center();
            ui::PopupMenuWhileTyping(box, &f, menu, ui::vbPopupMenuLeftAlign,
                                     QPointF(ui::pixelsToTwipsX(centre.x()), ui::pixelsToTwipsY(centre.y())));
        } else {
            // Under the mouse, at the height of the field button's top.
            const QPoint mouse = f.mapFromGlobal(QCursor::pos());
            const int top = ui::control<QWidget>(&f, "cmdField")->y();
            ui::PopupMenu(&f, menu, ui::vbPopupMenuLeftAlign,
                          QPointF(ui::pixelsToTwipsX(mouse.x()), ui::pixelsToTwipsY(top)));
        }
    }

    void changed()
    {
        f.m_blnChanged = true;
        if (typing) return;
        const QString n = f.GetDataObjectName();
        if (before(4) == QLatin1String("PRN.")) {
            showMenu(mnuOutputInstructions);
        } else if (caret() >= n.size() + 1 &&
                   (before(3) == QLatin1String("\").") || before(int(n.size()) + 1) == n.toUpper() + QLatin1Char('.'))) {
            showMenu(mnuDataInstructions);
        } else if (before(10) == QLatin1String("REFERENCE(")) {
            request(QStringLiteral("PopUpReferenceMenu"));
        } else if (before(6) == QLatin1String("VALUE(")) {
            request(QStringLiteral("PopUpTableMenu"));
        } else if (before(8) == QLatin1String("SETFONT ") && lineEndsAtCaret()) {
            fontDialog();
        } else if (before(6) == QLatin1String("COLOR ") && lineEndsAtCaret()) {
            colorDialog();
        }
        updateLineLabel();
    }

    // Nothing but blanks and line ends after the caret on its line's end.
    bool lineEndsAtCaret() const
    {
        const QString t = text();
        const int s = caret();
        return s >= t.size() || t.at(s) <= QLatin1Char(' ');
    }

    static QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

    // The dialogs type their choice after the instruction; cancelled, nothing.
    void fontDialog()
    {
        f.cdlg->setCancelError(true);
        f.cdlg->setFlags(258);
        try {
            f.cdlg->ShowFont();
        } catch (const com::ComError &) {
            return;
        }
        f.TypeScriptText(QStringLiteral("%1, %2, %3, \"%4\", %5")
                             .arg(f.cdlg->FontSize())
                             .arg(boolText(f.cdlg->FontBold()), boolText(f.cdlg->FontItalic()), f.cdlg->FontName(),
                                  boolText(f.cdlg->FontUnderline())));
    }

    void colorDialog()
    {
        f.cdlg->setCancelError(true);
        f.cdlg->setFlags(258);
        try {
            f.cdlg->ShowColor();
        } catch (const com::ComError &) {
            return;
        }
        f.TypeScriptText(QStringLiteral("= &H") + QString::number(uint32_t(f.cdlg->Color()), 16).toUpper());
    }

    void updateLineLabel()
    {
        const QTextCursor c = f.txtVBScript->textCursor();
        ui::control<QLabel>(&f, "lblLine")->setText(QStringLiteral("%1 / %2").arg(c.blockNumber() + 1).arg(f.txtVBScript->blockCount()));
    }
};

void frmCustomReportSetting::EditorDeleter::operator()(Editor *editor) const { delete editor; }

void frmCustomReportSetting::makeEditor() { m_editor.reset(new Editor(*this)); }

void frmCustomReportSetting::enableMenus(bool enabled) { m_editor->enableMenus(enabled); }

frmCustomReportSetting::~frmCustomReportSetting() = default;

QString frmCustomReportSetting::GetDataObjectName() const
{
    const QString t = txtVBScript->toPlainText();
    const int s = txtVBScript->textCursor().position();
    if (s < 0 || s >= t.size()) return {};
    if (t.indexOf(QLatin1String("Function PrintReportRow"), s) >= 0) return QStringLiteral("ds");
    if (t.indexOf(QLatin1String("Function PrintNoteRow"), s) < 0 && m_blnRequiredNote) return QStringLiteral("ds");
    return QStringLiteral("dsRow");
}

void frmCustomReportSetting::TypeScriptText(const QString &text, int backspaces)
{
    if (m_editor->typing) return;
    m_editor->typing = true;
    if (ActiveControl() != txtVBScript) txtVBScript->setFocus();
    txtVBScript->typeAtCaret(text, backspaces);
    m_blnChanged = true;
    m_editor->typing = false;
}

} // namespace kforms
