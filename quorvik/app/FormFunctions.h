#pragma once

// The program's own commands on the data forms of its tables (printing an
// article's labels, setting a document row's net price, the analysis of a
// multiple reference ...), handed to the forms library at each session
// start. A command is offered only for a table the open archive has, so an
// archive without orders or delivery notes still starts.
//
//     std::shared_ptr<kforms::itfFormFunctions> fns = std::make_shared<FormFunctions>(mainWindow);
//     kforms::clsKestrelForm::Implicit()->SetFunctions(fns);

#include "kestrel_forms/entry/itfFormFunctions.h"

class QWidget;

namespace quorvik {

class FormFunctions final : public kforms::itfFormFunctions {
public:
    explicit FormFunctions(QWidget *mainWindow);

    void DefineFunctions(std::shared_ptr<kforms::clsDefFormFunctions> &p_objFunctions) override;
    void OnRequestFunction(std::shared_ptr<kforms::clsDefFormFunction> &p_objFunction, DataSourcePtr &p_objDS,
                           PanelPtr &p_objDataPanel) override;

private:
    QWidget *m_mainWindow;
};

} // namespace quorvik
