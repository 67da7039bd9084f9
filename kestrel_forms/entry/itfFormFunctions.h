#pragma once

// The callbacks through which the program plugs its own behaviour into the
// library's generic forms. The program derives one handler from this class,
// registers it on the entry object (clsKestrelForm::SetFunctions) and
// overrides what it needs; every member here does nothing.
//
//     class ShopFunctions final : public kforms::itfFormFunctions {
//         void DefineFunctions(std::shared_ptr<kforms::clsDefFormFunctions> &fns) override
//         {
//             fns->Add(QStringLiteral("StampaEtichette"), articoli, QStringLiteral("Stampa etichette"));
//         }
//         void OnRequestFunction(...) override { ... }
//     };
//
// Arguments taken by non-const reference may be changed by the handler: the
// caller reads them back (a data source the handler replaced becomes the
// caller's, a cancel flag set to true suppresses the caller's own action).
//
// Errors: what a callback raises reaches the caller of the library member
// that called it, unless that member says otherwise.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace kforms {

class clsCustomizePanel;
class clsDefFormFunction;
class clsDefFormFunctions;

class itfFormFunctions {
public:
    using DataSourcePtr = std::shared_ptr<clsDataSource>;
    using PanelPtr = std::shared_ptr<clsCustomizePanel>;

    virtual ~itfFormFunctions() = default;

    /// Declares the handler's functions (`Add`) into the emptied collection.
    virtual void DefineFunctions(std::shared_ptr<clsDefFormFunctions> &p_objFunctions) {}
    /// Does the work of one declared function.
    virtual void OnRequestFunction(std::shared_ptr<clsDefFormFunction> &p_objFunction, DataSourcePtr &p_objDS,
                                   PanelPtr &p_objDataPanel)
    {
    }
    /// Builds a group of a data panel; the panel then adds the table's other
    /// fields except `p_strExcludeFields`, unless `p_blnCompleted`.
    virtual void OnBuildDataPanel(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                  const QString &p_strGroupName, QString &p_strExcludeFields, bool &p_blnCompleted)
    {
    }
    /// The colours and font styles of one editor of the panel.
    virtual void OnBuildDataPanelField(const PanelPtr &p_objDataPanel, const QString &p_strFieldName,
                                       bool p_bRequired, bool p_bLocked, bool p_bCustom, int32_t &p_clForeGround,
                                       int32_t &p_clBackGround, bool &p_bFontBold, bool &p_bFontItalic,
                                       bool &p_bFontStrikeThrough)
    {
    }
    /// Before a reference grid loads the referenced rows.
    virtual void OnCompileReference(DataSourcePtr &p_objDS, DataSourcePtr &p_objDSReferenced,
                                    const PanelPtr &p_objDataPanel, const QString &p_strGroupName,
                                    QString &p_strReferenceName)
    {
    }

    // The bidimensional grids of a panel.
    virtual void OnBiDimDblClick(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel, const QString &p_strCtrlName,
                                 DataSourcePtr &p_objBaseDS, const com::Variant &p_vntSelY_OID,
                                 const com::Variant &p_vntSelX_OID, DataSourcePtr &p_objY_DS, DataSourcePtr &p_objX_DS,
                                 bool &p_blnCancelDefault)
    {
    }
    virtual void OnBiDimClick(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel, const QString &p_strCtrlName,
                              DataSourcePtr &p_objBaseDS, const com::Variant &p_vntSelY_OID,
                              const com::Variant &p_vntSelX_OID, DataSourcePtr &p_objY_DS, DataSourcePtr &p_objX_DS,
                              bool &p_blnCancelDefault)
    {
    }
    virtual void OnBiDimChangeValue(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                    const QString &p_strCtrlName, DataSourcePtr &p_objBaseDS, com::Variant &p_vntValue,
                                    const com::Variant &p_vntSelY_OID, const com::Variant &p_vntSelX_OID,
                                    DataSourcePtr &p_objDSSelected, com::Variant &p_arrSelectedBaseOIDs,
                                    DataSourcePtr &p_objY_DS, DataSourcePtr &p_objX_DS, bool &p_blnCancelDefault)
    {
    }
    virtual void OnBiDimDeleteValue(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                    const QString &p_strCtrlName, DataSourcePtr &p_objBaseDS, com::Variant &p_vntValue,
                                    const com::Variant &p_vntSelY_OID, const com::Variant &p_vntSelX_OID,
                                    DataSourcePtr &p_objDSSelected, com::Variant &p_arrSelectedBaseOIDs,
                                    DataSourcePtr &p_objY_DS, DataSourcePtr &p_objX_DS, bool &p_blnCancelDefault)
    {
    }
    virtual void OnBiDimAfterChangeValue(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                         const QString &p_strCtrlName, DataSourcePtr &p_objBaseDS, int16_t nColIndex,
                                         int16_t nRowIndex, int16_t nGridColIndex, int16_t nGridRowIndex)
    {
    }
    /// The shown value, colours and font styles of a cell being drawn.
    virtual void OnBiDimCellUpdate(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                   const QString &p_strCtrlName, DataSourcePtr &p_objBaseDS, com::Variant &vntValue,
                                   int32_t &clForeGround, int32_t &clBackGround, bool &bFontBold, bool &bFontItalic,
                                   bool &bFontStrikeThrough, const QString &sXLabel, const QString &sYLabel,
                                   int16_t nColIndex, int16_t nRowIndex)
    {
    }
    /// The same for a cell of a custom fixed column, with its interaction.
    virtual void OnBiDimCustomCellUpdate(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                         const QString &p_strCtrlName, DataSourcePtr &p_objBaseDS,
                                         com::Variant &vntValue, int32_t &clForeGround, int32_t &clBackGround,
                                         bool &bFontBold, bool &bFontItalic, bool &bFontStrikeThrough,
                                         const QString &sXLabel, const QString &sYLabel, int16_t nCustomRowIndex,
                                         int16_t nCustomColIndex, Kestrel_InteractionType &CustomInteractionType,
                                         bool &bCustomChecked)
    {
    }
    virtual void OnBiDimRowColChange(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                     const QString &p_strCtrlName, DataSourcePtr &p_objBaseDS, int16_t nColIndex,
                                     int16_t nRowIndex)
    {
    }

    // The row of an extended data form.
    virtual void OnUpdateValidating(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel) {}
    virtual void OnUpdateField(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel, QString &p_strColumnName) {}
    virtual void OnUpdateReference(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                   QString &p_strReferenceName, DataSourcePtr &p_objReferencedDS, bool p_blnDelete)
    {
    }
    /// A text typed into a reference editor matched no row; a true cancel
    /// flag keeps the panel's not-found message from showing.
    virtual void OnReferenceSearchNotFound(DataSourcePtr &p_objDS, const PanelPtr &p_objDataPanel,
                                           QString &p_strReferenceName, QString &p_strRequestedText,
                                           bool &p_blnCancelDefault)
    {
    }
    /// A free-form command (clsKestrelForm::ExecuteCustomCommand); the data
    /// source may be null.
    virtual void OnRequestCommand(QString &p_strCommandID, DataSourcePtr &p_objDS, bool &p_blnCancelDefault) {}
};

} // namespace kforms
