#include "kestrel_forms/dataform/dataForm_support.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/MaskEdBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace kforms::dataform {

PointerKeeper::PointerKeeper() : m_saved(ui::Screen::MousePointer()) {}

PointerKeeper::~PointerKeeper() { restore(); }

void PointerKeeper::hourglass()
{
    m_restored = false;
    ui::Screen::setMousePointer(ui::vbHourglass);
}

void PointerKeeper::restore()
{
    if (m_restored) return;
    m_restored = true;
    ui::Screen::setMousePointer(m_saved);
}

FormShut::FormShut(QWidget *form) : m_form(form), m_focus(form->focusWidget()) { m_form->setEnabled(false); }

FormShut::~FormShut() { open(); }

void FormShut::open()
{
    if (!m_form || m_form->isEnabled()) return;
    m_form->setEnabled(true);
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled()) m_focus->setFocus(Qt::OtherFocusReason);
}

com::Variant unwrapPairs(const com::Variant &pairs)
{
    if (!pairs.isArray()) return {};
    const com::SafeArray &a = pairs.array();
    if (a.size() > 0 && a.get(a.lbound()).isArray()) return a.get(a.lbound());
    return pairs;
}

void tellRefused(const char *operation, const clsDataSource &ds)
{
    ui::MsgBox(QString::fromLatin1(operation) + QStringLiteral(" dei dati ") + ds.Table()->PresentationName(false)
                   + QStringLiteral(" non consentita"),
               ui::vbExclamation);
}

int pairCount(const com::Variant &pairs) { return pairs.isArray() ? int(pairs.array().size()) : 0; }

QString rtrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

bool isEmptyValue(const com::Variant &value)
{
    if (modOSWinUtil::IsNullOrEmpty(value)) return true;
    if (value.isArray() || value.isObject()) return false;
    if (value.isString()) return rtrim(value.rawString()).isEmpty();
    if (rtrim(value.toString()).isEmpty()) return true;
    return value.isNumericType() && value.toDouble() == 0;
}

double leftOf(const QWidget *w) { return ui::twipsGeometry(w).left; }
double topOf(const QWidget *w) { return ui::twipsGeometry(w).top; }
double widthOf(const QWidget *w) { return ui::twipsGeometry(w).width; }
double heightOf(const QWidget *w) { return ui::twipsGeometry(w).height; }

void moveTo(QWidget *w, double left, double top)
{
    ui::TwipsRect r = ui::twipsGeometry(w);
    r.left = left;
    r.top = top;
    ui::setTwipsGeometry(w, r);
}

void resizeTo(QWidget *w, double width, double height)
{
    ui::TwipsRect r = ui::twipsGeometry(w);
    r.width = width;
    r.height = height;
    ui::setTwipsGeometry(w, r);
}

uint32_t backColorOf(const QWidget *w) { return ui::oleFromColor(w->palette().color(QPalette::Base)); }

void setBackColor(QWidget *w, uint32_t color)
{
    QPalette pal = w->palette();
    const QColor c = ui::colorFromOle(color);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
}

void setForeColor(QWidget *w, uint32_t color)
{
    QPalette pal = w->palette();
    const QColor c = ui::colorFromOle(color);
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

QString textOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) return line->text();
    if (auto *box = qobject_cast<ui::MaskEdBox *>(editor)) return box->Text();
    if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor)) return multi->Text();
    return {};
}

void setTextOf(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(text);
    else if (auto *box = qobject_cast<ui::MaskEdBox *>(editor)) box->setText(text);
    else if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor)) multi->setText(text);
}

} // namespace kforms::dataform
