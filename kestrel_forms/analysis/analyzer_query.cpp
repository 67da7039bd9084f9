// The query analyzer's work: the SELECT the object library composes for the
// chosen table and criteria, the field and search dialogs that fill the
// criteria, the statement around the caret, its run (a command directly, a
// query asynchronously through a data source), the waiting picture and the
// rows found opened or added through the data forms.

#include "kestrel_forms/analysis/analyzer_p.h"

#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_db_data_tree/VyDBTree.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "ui/controls/StatusBar.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QLabel>
#include <QLineEdit>

namespace kforms {

namespace {

// The box's own text, where a line end is one character as its caret counts it.
const QString kBlankLine = QStringLiteral("\n\n");

QString boxText(QWidget *box)
{
    if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(box)) return multi->Text();
    return static_cast<QLineEdit *>(box)->text();
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(box)) multi->setText(text);
    else static_cast<QLineEdit *>(box)->setText(text);
}

/// A statement that changes the database rather than reading it; the
/// keyword with its blank, in any letters.
bool isCommand(const QString &text)
{
    const QString upper = text.toUpper();
    for (const char *word : {"INSERT ", "UPDATE ", "DELETE ", "CREATE "})
        if (upper.left(7) == QLatin1String(word)) return true;
    return upper.left(6) == QLatin1String("ALTER ") || upper.left(5) == QLatin1String("DROP ");
}

/// The normal pointer again on every way out of a run.
class RunScope {
public:
    explicit RunScope(bool &running) : m_running(running)
    {
        m_running = true;
        ui::Screen::setMousePointer(ui::vbHourglass);
    }
    ~RunScope() { end(); }
    void end()
    {
        if (!m_running) return;
        m_running = false;
        ui::Screen::setMousePointer(ui::vbDefault);
    }

private:
    bool &m_running;
};

} // namespace

std::shared_ptr<clsTable> frmDataAnalyzer::Impl::chosenTable() const
{
    const QString name = otrNavigator->TableName();
    if (name.isEmpty() || !database) return nullptr;
    return database->Tables()->Item(com::Variant(name));
}

int32_t frmDataAnalyzer::Impl::maximumRows() const
{
    const QString text = txtMax->Text();
    if (chkMax->Value() != ui::vbChecked || !vb::IsNumeric(com::Variant(text))) return 0;
    return com::Variant(text).toLong();
}

std::shared_ptr<clsDataSource> frmDataAnalyzer::Impl::composedDataSource(const std::shared_ptr<clsTable> &table) const
{
    // The texts go as the user wrote them: the library composes the SQL of
    // the connection's DBMS from them.
    return table->GetDataSource(
        connection, chkCompleteInfo->Value() == ui::vbChecked ? oqoComplete : oqoSimple, false, txtWhere->Text(),
        txtOrder->text(), txtGroup->text(), maximumRows(), txtFields->Text(), vybDefault,
        chkSysFlds->Value() == ui::vbChecked ? vybFalse : vybTrue, {}, chkCountFlds->Value() != ui::vbChecked, false,
        txtHaving->Text(), {}, false, false, false);
}

QString frmDataAnalyzer::Impl::composedText(clsDataSource &ds)
{
    return ds.GetQueryString(com::Variant::missing(), -1, false, false, false, 0, false, false, com::Variant::missing(),
                             nullptr, false, vybDefault);
}

void frmDataAnalyzer::Impl::BuildQueryText()
{
    if (otrNavigator->TableName().isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi selezionare la tabella di riferimento..."), ui::vbOKOnly);
        return;
    }
    const std::shared_ptr<clsDataSource> ds = composedDataSource(chosenTable());
    txtQuery->setText(composedText(*ds));
}

void frmDataAnalyzer::Impl::criteriaDialog(QWidget *box, const char *title, bool fields, bool descending)
{
    try {
        if (const std::shared_ptr<clsTable> table = chosenTable()) {
            const std::shared_ptr<clsKestrelForm> forms = clsKestrelForm::Implicit();
            if (fields) {
                QString list = boxText(box);
                if (forms->EditFieldsSelection(q, table, list, QString::fromUtf8(title), descending))
                    setBoxText(box, list);
            } else {
                // A new search at every press: the box's text is not loaded into it.
                std::shared_ptr<clsSearch> search = table->NewSearch(false, nullptr);
                if (forms->EditSearch(search, q, true, {}, false, QString::fromUtf8(title)))
                    setBoxText(box, search->QueryStringEx(true, true, connection->ProviderType()));
            }
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    box->setFocus();
}

QString frmDataAnalyzer::Impl::GetQueryToRun() const
{
    if (txtQuery->SelLength() > 0) return txtQuery->SelText();
    // The statement around the caret, between blank lines.
    QString text = txtQuery->toPlainText();
    const int caret = txtQuery->SelStart();
    if (caret > 1) {
        const qsizetype before = caret - kBlankLine.size() >= 0 ? text.lastIndexOf(kBlankLine, caret - kBlankLine.size())
                                                                 : -1;
        if (before >= 0) text = text.mid(before + kBlankLine.size());
    }
    const qsizetype after = text.indexOf(kBlankLine);
    if (after >= 0) text = text.left(after);
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void frmDataAnalyzer::Impl::cmdQuery_Click()
{
    const QString text = GetQueryToRun();
    RunScope run(running);
    std::shared_ptr<clsDataSource> none;
    odgView->ManageDataSource(none);
    setPanel("Records", QString());
    setPanel("Infos", QStringLiteral("Esecuzione in corso..."));
    setPanel("Time", QString());
    try {
        if (isCommand(text)) {
            startTime = QTime::currentTime();
            connection->ExecuteQueryDirect(text);
            setPanel("Infos", QStringLiteral("Comando eseguito."));
            setPanel("Time", elapsed());
            run.end();
            ui::Beep();
            return;
        }
        std::shared_ptr<clsTable> table = chosenTable();
        if (!table) {
            const QString first = database->Tables()->Item(com::Variant(int32_t(1)))->ObjectName();
            table = database->Tables()->Item(com::Variant(first));
        }
        std::shared_ptr<clsDataSource> ds = composedDataSource(table);
        // The composed text runs as the data source's own query; any other
        // text, even by one blank, runs as written.
        if (text != composedText(*ds)) ds->setSelPassThroughQuery(text);
        startTime = QTime::currentTime();
        ds->OpenData();
        setPanel("Infos", QStringLiteral("Comando eseguito."));
        setPanel("Time", elapsed());
        setPanel("Records", QString::number(ds->RowCount(false)));
        std::shared_ptr<clsDataSource> shown = ds->ThisDS();
        odgView->ManageDataSource(shown);
        odgView->setShowSystemFields(chkSysFlds->Value() == ui::vbChecked);
        odgView->setShowInhibitedFields(chkInhibitedFlds->Value() == ui::vbChecked);
        ui::Beep();
        run.end();
        lastQuery = text;
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        setPanel("Infos", QStringLiteral("Comando non eseguito..."));
    }
}

void frmDataAnalyzer::Impl::odgView_DblClick()
{
    const std::shared_ptr<clsDataSource> ds = odgView->DataSource();
    if (!ds) return;
    try {
        QString keys;
        const std::shared_ptr<clsDataForm> form = clsKestrelForm::New()->GetDataForm(ds, q, keys);
        // Rows without their key (a grouped query) can only be looked at.
        if (ds->ColExistOID()) form->EditRow(true, {}, true);
        else form->ShowRow(true, true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataAnalyzer::Impl::cmdIns_Click()
{
    const std::shared_ptr<clsDataSource> ds = odgView->DataSource();
    if (!ds) {
        ui::MsgBox(QStringLiteral("Devi eseguire prima l'accesso ai dati mediante query..."), ui::vbOKOnly);
        otrNavigator->setFocus();
        return;
    }
    try {
        QString keys;
        clsKestrelForm::New()->GetDataForm(ds, q, keys)->AddRow({});
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataAnalyzer::Impl::editQuery()
{
    QString text = txtQuery->Text();
    frmTextEdit editor;
    if (editor.Edit(text, QStringLiteral("Query"), krxdLargeText, nullptr, -1, -1, false)) txtQuery->setText(text);
}

void frmDataAnalyzer::Impl::OnQuerying(bool &p_blnCancel)
{
    if (!frmWaiting->isVisible()) {
        frmWaiting->move(odgView->x() + (odgView->width() - frmWaiting->width()) / 2,
                         odgView->y() + (odgView->height() - frmWaiting->height()) / 2);
        frmWaiting->show();
        frmWaiting->raise();
        frmWaiting->repaint();
        tmHourglass->setEnabled(true);
    }
    // The key's state at this notification, not a key message in a queue.
    if (frmDataGrid::IsKeyPressed(ui::vbKeyEscape)
        && ui::MsgBox(QStringLiteral("Vuoi interrompere l'operazione corrente ?"),
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               == ui::vbYes)
        p_blnCancel = true;
    setPanel("Time", elapsed());
}

void frmDataAnalyzer::Impl::OnQueryEnd(bool)
{
    if (!frmWaiting->isVisible()) return;
    tmHourglass->setEnabled(false);
    frmWaiting->hide();
}

} // namespace kforms
