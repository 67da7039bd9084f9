// The keyboard of the three purchasing forms, each form's traits and design
// on a form that records the commands its keys reach instead of running
// them: the function keys wherever the focus is (the header panel
// included), the keys of the rows entry outside it, and "+" and "-".

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmOrdiniFornitori.h"
#include "quorvik/ui/documents/frmTrasportiFornitori.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

namespace {

using namespace Qt::StringLiterals;

const ui::FormDesign kForm = {.Caption = "Tasti", .Width = 11100, .Height = 8520, .KeyPreview = true};

class RecordingForm final : public quorvik::PurchaseDocumentForm {
public:
    explicit RecordingForm(const quorvik::PurchaseFormSetup &setup) : PurchaseDocumentForm(setup.frame, setup.rows)
    {
        ui::buildForm(this, kForm, quorvik::documentform::PurchaseControls(setup.design));
        bindFrame();
    }
    void keyDown(int16_t key, int16_t shift)
    {
        int16_t code = key;
        Form_KeyDown(code, shift);
    }
    void keyPress(char16_t c)
    {
        int16_t code = int16_t(c);
        Form_KeyPress(code);
    }
    QStringList ran;

    void cmdConfirm_Click() override { ran << u"cmdConfirm"_s; }
    void cmdCancel_Click() override { ran << u"cmdCancel"_s; }
    void cmdAutoAdd_Click() override { ran << u"cmdAutoAdd"_s; }
    void cmdEdit_Quantita_Click() override { ran << u"cmdEdit_Quantita"_s; }
    void cmdEdit_Click() override { ran << u"cmdEdit"_s; }
    void cmdDeleteItem_Click() override { ran << u"cmdDeleteItem"_s; }

protected:
    bool newDocument() override { return true; }
    bool cancelDocument() override { return true; }
    void Refresh_Form() override {}
    void cmdLoadFrom_Click() override { ran << u"cmdLoadFrom"_s; }
    void mnuOnLIneService_Click() override { ran << u"mnuOnLIneService"_s; }
    bool stepQuantity(bool up) override
    {
        ran << (up ? u"+"_s : u"-"_s);
        return true;
    }
};

enum : int16_t { F2 = 113, F3 = 114, F4 = 115, F5 = 116, F8 = 119, F9 = 120, F10 = 121, F12 = 123, W = 87 };
constexpr int16_t Shift = ui::vbShiftMask, Ctrl = ui::vbCtrlMask, Alt = ui::vbAltMask;

struct Key {
    int16_t key, shift;
    bool inPanel;
    /// What the key reaches per form (supply, order, note): a command, a
    /// check box ticked, "free" for the row-kind switch, "" for nothing.
    const char *supply, *order, *note;
};

const Key kKeys[] = {
    {F3, 0, true, "free", "free", "free"},
    {F4, 0, true, "chkPrintDocument", "chkPrintDocument", "chkPrintDocument"},
    {F5, Shift, true, "chkRequest_Quantita", "chkRequest_Quantita", "chkRequest_Quantita"},
    {F5, Ctrl, false, "chkRequest_Quantita", "chkRequest_Quantita", "chkRequest_Quantita"},
    {F5, Alt, false, "chkRequest_Quantita", "chkRequest_Quantita", "chkRequest_Quantita"},
    {F5, 0, true, "cmdEdit_Quantita", "cmdEdit_Quantita", "cmdEdit_Quantita"},
    {F8, Shift, false, "chkFind_Aggiuntivo", "chkFind_Aggiuntivo", "chkSoloArticoliFornitore"},
    {F8, 0, true, "chkSoloArticoliFornitore", "chkSoloArticoliFornitore", "chkSoloArticoliFornitore"},
    {F9, 0, true, "cmdLoadFrom", "", "cmdLoadFrom"},
    {F9, Shift, false, "cmdLoadFrom", "", "cmdLoadFrom"},
    {F10, 0, true, "cmdDeleteItem", "cmdDeleteItem", ""},
    {F10, 0, false, "cmdDeleteItem", "cmdDeleteItem", "cmdDeleteItem"},
    {F12, Ctrl, true, "cmdEdit", "cmdEdit", "cmdEdit"},
    {W, Alt, true, "mnuOnLIneService", "mnuOnLIneService", "mnuOnLIneService"},
    {W, Alt | Shift, false, "", "", ""},
    {F2, 0, true, "", "", ""},
    {F2, 0, false, "cmdAutoAdd", "cmdAutoAdd", "cmdAutoAdd"},
};

class PurchaseFormKeys : public ::testing::Test {
protected:
    /// What one key did on the form: the commands it ran, or the boxes it
    /// ticked, or "free" when it switched the row kind.
    static QString effect(RecordingForm &form, const Key &k)
    {
        form.show();
        ui::testing::settle();
        if (k.inPanel) form.findChild<vy::ctlVyDataPanel *>(u"DataPanel"_s)->setFocus();
        else ui::control<QLineEdit>(&form, "txtCode_Articolo")->setFocus();
        ui::testing::settle();
        form.ran.clear();
        QMap<QString, int16_t> boxes;
        for (ui::CheckBox *box : form.findChildren<ui::CheckBox *>()) boxes[box->objectName()] = box->Value();
        const bool free = form.m_blnLiberoNoMagazzino();
        form.keyDown(k.key, k.shift);
        QStringList out = form.ran;
        for (ui::CheckBox *box : form.findChildren<ui::CheckBox *>())
            if (box->Value() != boxes[box->objectName()]) out << box->objectName();
        if (form.m_blnLiberoNoMagazzino() != free) out << u"free"_s;
        return out.join(u',');
    }
};

TEST_F(PurchaseFormKeys, EachFormsKeysReachTheirCommandsAsItsTableSays)
{
    struct FormCase {
        const char *name;
        quorvik::PurchaseFormSetup setup;
        const char *Key::*expected;
    };
    const FormCase forms[] = {{"supply", quorvik::frmForniture::setup(), &Key::supply},
                              {"order", quorvik::frmOrdiniFornitori::setup(), &Key::order},
                              {"note", quorvik::frmTrasportiFornitori::setup(), &Key::note}};
    for (const FormCase &f : forms) {
        for (const Key &k : kKeys) {
            SCOPED_TRACE(std::string(f.name) + " key " + std::to_string(k.key) + " shift " + std::to_string(k.shift)
                         + (k.inPanel ? " in the panel" : " in the code"));
            RecordingForm form(f.setup);
            // The row-kind switch answers only while its combo shows.
            ui::control<QWidget>(&form, "cboClassType")->setVisible(true);
            EXPECT_EQ(effect(form, k), QString::fromUtf8(k.*f.expected));
        }
    }
}

// "+" and "-" reach the row step from the code field and the rows grid while
// the code is empty; typed after a code they stay text.
TEST_F(PurchaseFormKeys, PlusAndMinusStepTheRowOnlyWhileNoCodeIsTyped)
{
    RecordingForm form(quorvik::frmOrdiniFornitori::setup());
    form.show();
    auto *code = ui::control<QLineEdit>(&form, "txtCode_Articolo");
    code->setFocus();
    ui::testing::settle();
    form.keyPress(u'+');
    form.keyPress(u'-');
    EXPECT_EQ(form.ran, (QStringList{u"+"_s, u"-"_s}));
    code->setText(u"A"_s);
    form.ran.clear();
    form.keyPress(u'+');
    EXPECT_TRUE(form.ran.isEmpty());
}

} // namespace
