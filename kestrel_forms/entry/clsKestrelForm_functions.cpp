// The entry object's form functions: registering the program's handler,
// listing the declared functions per table, running them, passing custom
// commands to the handler and letting it shape a data panel.

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/entry/itfFormFunctions.h"

#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace kforms {

namespace {

/// The collection of an entry object; 91 without one.
clsDefFormFunctions &collectionOf(const std::shared_ptr<clsDefFormFunctions> &functions)
{
    if (!functions) com::raiseError(com::vbErrObjectNotSet);
    return *functions;
}

/// Whether a function belongs to the table: its own table by object name
/// (any case), or a table with a direct child of exactly that name.
bool belongsTo(const clsDefFormFunction &function, const QString &tableObjName)
{
    const std::shared_ptr<clsTable> table = function.Table();
    if (!table) com::raiseError(com::vbErrObjectNotSet);
    return table->ObjectName().toUpper() == tableObjName.toUpper() || table->HaveChild(tableObjName, false);
}

} // namespace

void clsKestrelForm::SetFunctions(std::shared_ptr<itfFormFunctions> &p_objFunctions)
{
    ClearFunctions();
    if (p_objFunctions) {
        m_functions->SetHandler(p_objFunctions);
        p_objFunctions->DefineFunctions(m_functions);
    }
    const std::shared_ptr<clsKestrelForm> entry = Default();
    if (entry && entry.get() != this && entry->FormFunctionsInterface() != p_objFunctions)
        entry->SetFunctions(p_objFunctions);
}

std::shared_ptr<itfFormFunctions> clsKestrelForm::FormFunctionsInterface() const
{
    return m_functions ? m_functions->GetHandler() : nullptr;
}

void clsKestrelForm::setFormFunctionsInterface(std::shared_ptr<itfFormFunctions> value) { SetFunctions(value); }

std::shared_ptr<clsDefFormFunction> clsKestrelForm::GetFunction(const com::Variant &p_vntItem) const
{
    return collectionOf(m_functions).Item(p_vntItem);
}

QString clsKestrelForm::GetFunctionNames(const QString &p_strTableObjName) const
{
    const clsDefFormFunctions &functions = collectionOf(m_functions);
    QString names;
    for (int16_t i = 1, count = functions.Count(); i <= count; ++i) {
        const std::shared_ptr<clsDefFormFunction> function = functions.Item(com::Variant(int32_t(i)));
        if (!p_strTableObjName.isEmpty() && !belongsTo(*function, p_strTableObjName)) continue;
        if (!names.isEmpty()) names += QLatin1Char(',');
        names += function->name();
    }
    return names;
}

int16_t clsKestrelForm::GetFunctionsCount() const { return collectionOf(m_functions).Count(); }

void clsKestrelForm::ClearFunctions()
{
    if (!m_functions) m_functions = clsDefFormFunctions::New();
    else m_functions->Clear();
}

void clsKestrelForm::ExecuteFunction(const com::Variant &p_vntItem, std::shared_ptr<clsDataSource> &p_objDS,
                                     std::shared_ptr<clsCustomizePanel> p_objDataPanel,
                                     const std::shared_ptr<itfFormFunctions> &p_objFunctionsClass)
{
    std::shared_ptr<itfFormFunctions> handler = p_objFunctionsClass;
    if (!handler) {
        handler = FormFunctionsInterface();
        if (!handler) return;
    }
    std::shared_ptr<clsDefFormFunction> function = GetFunction(p_vntItem);
    handler->OnRequestFunction(function, p_objDS, p_objDataPanel);
}

bool clsKestrelForm::ExecuteCustomCommand(QString &p_strCommandID, std::shared_ptr<clsDataSource> &p_objDS)
{
    try {
        const std::shared_ptr<itfFormFunctions> handler = FormFunctionsInterface();
        if (!handler) {
            ui::MsgBox(QStringLiteral("Nessun gestore definito per il comando [") + p_strCommandID
                           + QLatin1Char(']'),
                       ui::vbOKOnly);
            return false;
        }
        bool cancel = false;
        handler->OnRequestCommand(p_strCommandID, p_objDS, cancel);
        return !cancel;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        ShowException({});
        return false;
    }
}

bool clsKestrelForm::ExecuteCustomCommand(QString &p_strCommandID)
{
    std::shared_ptr<clsDataSource> none;
    return ExecuteCustomCommand(p_strCommandID, none);
}

void clsKestrelForm::CustomizeDataPanel(std::shared_ptr<clsDataSource> &p_objDS, vy::ctlVyDataPanel *p_objPanel,
                                        const QString &p_strGroupName, QString &p_strExcludeFields,
                                        bool &p_blnIgnoreDefault)
{
    const std::shared_ptr<itfFormFunctions> handler = FormFunctionsInterface();
    if (!handler) return;
    // The wrapper lives as long as the handler keeps it.
    auto panel = std::make_shared<clsCustomizePanel>();
    panel->Define(p_objPanel);
    handler->OnBuildDataPanel(p_objDS, panel, p_strGroupName, p_strExcludeFields, p_blnIgnoreDefault);
}

} // namespace kforms
