#pragma once

// The program's own commands on the data forms of its tables (printing an
// article's labels, setting a document row's net price, the analysis of a
// multiple reference ...), handed to the forms library at each session
// start, and the stock lock of the article form. A command is offered only
// for a table the open archive has, so an archive without orders or
// delivery notes still starts. Every command is open to operators of level
// 0 and above. What a command raises reaches the forms library's caller.
//
//     auto fns = std::make_shared<FormFunctions>(main, main->frame().imlToolbarIcons(),
//                                                main->frame().imlTreeView());
//     kforms::clsKestrelForm::Implicit()->SetFunctions(fns);

#include "kestrel_forms/entry/itfFormFunctions.h"

class QWidget;

namespace ui {
class ImageList;
}

namespace quorvik {

class FormFunctions final : public kforms::itfFormFunctions {
public:
    /// The icons come from the two image lists (the toolbar's, and the
    /// tree's for the article pictures); a list not given gives no icons.
    FormFunctions(QWidget *mainWindow, const ui::ImageList *toolbarIcons, const ui::ImageList *treeIcons);

    void DefineFunctions(std::shared_ptr<kforms::clsDefFormFunctions> &p_objFunctions) override;
    void OnRequestFunction(std::shared_ptr<kforms::clsDefFormFunction> &p_objFunction, DataSourcePtr &p_objDS,
                           PanelPtr &p_objDataPanel) override;
    /// The operator's stock lock on the quantity of an article.
    void OnBuildDataPanel(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel, const QString &p_strGroupName,
                          QString &p_strExcludeFields, bool &p_blnCompleted) override;

private:
    QWidget *m_mainWindow;
    const ui::ImageList *m_toolbarIcons;
    const ui::ImageList *m_treeIcons;
};

} // namespace quorvik
