#include "frmDateSetting.h"

#include "com/TextValues.h"
#include "ui/controls/MonthView.h"
#include "ui/runtime/Screen.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vy {

frmDateSetting::frmDateSetting(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDateSetting"));
    setCaption(QStringLiteral("Data"));
    auto *layout = new QVBoxLayout(this);
    m_calendar = new ui::MonthView(this);
    m_calendar->setObjectName(QStringLiteral("calDate"));
    layout->addWidget(m_calendar);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmDateSetting::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { Unload(); });
    connect(m_calendar, &ui::MonthView::DblClick, this, &frmDateSetting::confirm);
}

frmDateSetting::~frmDateSetting() = default;

void frmDateSetting::confirm()
{
    m_confirmed = true;
    Unload();
}

void frmDateSetting::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii == 27) {
        keyAscii = 0;
        Unload();
    }
}

com::Variant frmDateSetting::SetDate(const com::Variant &p_vntDate, int32_t p_nTop, int32_t p_nLeft)
{
    frmDateSetting dialog;
    QDate preset = QDate::currentDate();
    if (!p_vntDate.isNullish()) preset = com::toQDateTime(p_vntDate.toDate()).date();
    dialog.m_calendar->setValue(preset);
    dialog.adjustSize();
    const double x = p_nLeft == -1 ? std::round((ui::Screen::Width() - dialog.Width()) / 2) : double(p_nLeft);
    const double y = p_nTop == -1 ? std::round((ui::Screen::Height() - dialog.Height()) / 2) : double(p_nTop);
    dialog.Move(x, y);
    dialog.Show(ui::vbModal);
    if (!dialog.m_confirmed) return com::Variant();
    return com::Variant(com::fromQDateTime(dialog.m_calendar->Value().startOfDay()));
}

} // namespace vy
