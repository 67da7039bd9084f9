#pragma once

// The object view window ("Anteprima..."): hosts one outside object made
// from its programmatic identifier (com::CreateObject), shows it and prints
// it by calling one of its own methods named in a text such as
// "ExecWB 6, 1". Label and report scripts reach it through their page
// object's PrintObject; with confirmation the user prints or closes, without
// it the window prints at once and closes.
//
//     frmObjectView view;
//     auto browser = view.SetObject(u"Shell.Explorer"_s, u"CustomObject"_s, u"ExecWB 6, 1"_s, true, false);
//     com::callMethod(browser, u"Navigate"_s, {com::Variant(file)});
//     view.ShowModal();

#include "printing/ObjectView.h"

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QPointer>
#include <QString>

#include <vector>

namespace vy {
class ctlVyCommand;
}

namespace kforms {

/// A print method text taken apart: the method's name and its arguments
/// (numbers as Double, the rest as text). `call` is false for more than
/// five arguments, which call nothing.
struct PrintMethodCall {
    QString name;
    std::vector<com::Variant> args;
    bool call = true;
};
PrintMethodCall parsePrintMethod(const QString &text);

class frmObjectView final : public ui::Form, public printing::itfObjectView {
    Q_OBJECT
public:
    explicit frmObjectView(QWidget *owner = nullptr);
    ~frmObjectView() override;

    com::DispatchPtr SetObject(const QString &p_strClassProgrID, const QString &p_strName,
                               const QString &p_strPrintMethod, bool p_blnUserConfirmation,
                               bool p_blnLargeCentered) override;
    void SizeToPage(double widthMm, double heightMm) override;
    void ShowModal() override;
    void Unload() override { ui::Form::Unload(); }

    void AdjustObjectSize();
    /// The object hosted now (nullptr: none).
    com::DispatchPtr hostedObject() const { return m_object; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;

private:
    void cmdExit_Click();
    void cmdPrint_Click();
    void RemoveObject();
    void printObject();

    vy::ctlVyCommand *cmdExit = nullptr;
    vy::ctlVyCommand *cmdPrint = nullptr;
    com::DispatchPtr m_object;
    QPointer<QWidget> m_hosted;
    QString m_name, m_printMethod;
    bool m_confirmation = false;
    bool m_printedOnActivation = false;
};

} // namespace kforms
