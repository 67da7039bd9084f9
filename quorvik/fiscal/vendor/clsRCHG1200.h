#pragma once

// The RCH registers driven through RCH's vendor control "RCHCom.RCHEcr":
// every step of a receipt is a text of four-digit key codes sent with
// RCHSend, whose completion the control tells by its RCHResult event. The
// G1200 (Types 2 and 9) and the G600 (Type 1) are one design with their
// own codes; the G1200 also sends a described sale line as one record.

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include "com/Dispatch.h"

#include <functional>
#include <memory>

namespace quorvik {

class HostedControl;
struct ControlEventInfo;

class clsRCHEcrDriver : public itfFiscalPrinter {
public:
    ~clsRCHEcrDriver() override;

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
    /// Nothing: these registers take no free lines nor display texts.
    void SendMessage(QString &p_strDescription) override;
    void SendDisplay(QString &p_strDescription) override;
    QString FiscalPrinterDescription() const override;
    void SetParameters(std::vector<com::Variant> &p_avntParameters) override;
    /// No device function: false for every code.
    bool ExecuteFunction(int32_t &p_Func) override;

    /// The hosted vendor control.
    com::DispatchPtr RCHComm() const;
    /// The last status: of RCHOpen, of RCHSend or of the last RCHResult.
    int32_t status() const { return m_status; }

    /// A model's constants: its codes and where it differs.
    struct Model {
        int32_t modello;
        int32_t digitBase;
        int32_t separator;
        int32_t departmentBase;
        int32_t negative;
        int32_t startOrCancel;
        bool fullPortParameters;
        /// A described line goes as one record; the negative code goes alone.
        bool describedRecords;
        /// Only 1010 or 1011 within Timout is a completion; else the wait
        /// ends on 1010 or the deadline and counts as done either way.
        bool strictWait;
        const char *description;
    };

protected:
    explicit clsRCHEcrDriver(const Model &model);

private:
    bool SendRCHCommand(const QString &command);
    bool WaitRCHResult();
    void onEvent(const ControlEventInfo &e);
    QString keyText(const QString &amount, int16_t department) const;
    [[noreturn]] void RaiseRCHError() const;

    const Model &m_model;
    std::unique_ptr<HostedControl> m_objRchComm;
    int32_t m_status = 0;
    int16_t m_currencyDecimals = 0;
    /// The wait in progress, woken by the control's event.
    std::function<void()> m_wake;
};

class clsRCHG1200 final : public clsRCHEcrDriver {
public:
    clsRCHG1200();
};

class clsRCHG600 final : public clsRCHEcrDriver {
public:
    clsRCHG600();
};

} // namespace quorvik
