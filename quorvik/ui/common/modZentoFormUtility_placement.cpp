#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/ui/common/modZentoFormUtility_p.h"

#include "quorvik/services/ProgramState.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Screen.h"

#include "os/UserSettings.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QFont>

#include <cmath>
#include <vector>

namespace modZentoFormUtility {

namespace {

const QString kState = QStringLiteral("State");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

QString sectionOf(const ui::Form *form) { return form->objectName() + QStringLiteral("Settings"); }

/// A measure written as the old store wrote a single-precision number: in
/// the user's number format.
QString measureText(double twips) { return com::Variant(float(twips)).toString(); }

class FormSettings {
public:
    explicit FormSettings(const ui::Form *form) : m_section(sectionOf(form)) {}
    void write(const QString &key, const QString &value) const
    {
        vb::SaveSetting(quorvik::kProductName, m_section, key, value);
    }
    QString text(const QString &key, const QString &defaultText) const
    {
        return vb::GetSetting(quorvik::kProductName, m_section, key, defaultText);
    }
    /// The stored measure; a text that is no number raises Type mismatch.
    double measure(const QString &key, double defaultTwips) const
    {
        return com::Variant(text(key, measureText(defaultTwips))).toSingle();
    }

private:
    QString m_section;
};

bool isFixedOrSymbolFont(const QFont &font)
{
    return font.family().contains(QLatin1String("Courier"), Qt::CaseInsensitive)
        || font.family().contains(QLatin1String("Webdings"), Qt::CaseInsensitive);
}

QFont applied(QFont font, const QString &fontName, double sizeStep, bool keepName)
{
    if (!fontName.isEmpty() && !keepName) font.setFamily(fontName);
    if (sizeStep != 0) font.setPointSizeF(font.pointSizeF() + sizeStep);
    return font;
}

/// The component library's grids, panels, trees and searches take a font
/// name through their own property.
bool takesFontNames(const QString &type)
{
    return type.contains(QLatin1String("VyData")) || type.contains(QLatin1String("VyDB"))
        || type.contains(QLatin1String("VyShort"));
}

} // namespace

void SaveFormPosition(ui::Form *form, bool skipSize, bool skipState)
{
    try {
        const FormSettings store(form);
        const int16_t state = form->WindowState();
        if (!skipState) store.write(kState, QString::number(state));
        if (state != ui::vbNormal) return;
        const double left = form->Left(), top = form->Top(), width = form->Width(), height = form->Height();
        // A window partly off the screen's top or left is not a place to
        // come back to.
        if (left < 0 || top < 0 || width < 0 || height < 0) return;
        store.write(kLeft, measureText(left));
        store.write(kTop, measureText(top));
        if (!skipSize) {
            store.write(kWidth, measureText(width));
            store.write(kHeight, measureText(height));
        }
    } catch (const com::ComError &) {
        // Saving a place is a courtesy to the user: a store that cannot be
        // written costs the place, never the unload of the window.
    }
}

void LoadFormPosition(ui::Form *form, bool skipState, bool skipSize, double defaultLeft, double defaultTop)
{
    try {
        if (defaultLeft == 0) defaultLeft = std::floor(ui::Screen::Width() - form->Width()) / 2;
        if (defaultTop == 0) defaultTop = std::floor((ui::Screen::Height() - form->Height()) / 2);
        const FormSettings store(form);
        form->setLeft(store.measure(kLeft, defaultLeft));
        form->setTop(store.measure(kTop, defaultTop));
        if (!skipSize) {
            form->setWidth(store.measure(kWidth, form->Width()));
            form->setHeight(store.measure(kHeight, form->Height()));
        }
        if (!skipState) {
            int16_t state = com::Variant(store.text(kState, QString::number(form->WindowState()))).toInteger();
            // A window closed while minimised comes back where it can be seen.
            if (state == ui::vbMinimized) state = ui::vbNormal;
            form->setWindowState(state);
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        ShowError(QStringLiteral("Posizioni finestra non ripristinate..."), QString());
    }
}

bool ExistFormPosition(const ui::Form *form) { return !FormSettings(form).text(kLeft, QString()).isEmpty(); }

void ApplyFormFont(QWidget *form, const QString &fontName, double sizeStep)
{
    if (!form) return;
    if (fontName.isEmpty() && sizeStep == 0) return;
    // The step is a currency amount: four decimals.
    const double step = com::Variant(sizeStep).toCurrency().toDouble();

    // A control keeps the font it had: the form's new font is the form's
    // own, as it was for the old forms, and each control changes once.
    std::vector<std::pair<QWidget *, QFont>> controls;
    detail::forEachControl(form, [&](QWidget *w) { controls.emplace_back(w, w->font()); });

    form->setFont(applied(form->font(), fontName, step, false));
    for (auto &[w, font] : controls) {
        const QString type = detail::typeName(w);
        if (!fontName.isEmpty() && takesFontNames(type)) w->setProperty("FontNames", fontName);
        if (step != 0 && (type == QLatin1String("ctlVyDataPanel") || type == QLatin1String("VyShortSearch")))
            w->setProperty("FontSizeSpin", w->property("FontSizeSpin").toDouble() + step);
        const bool ownFontName = takesFontNames(type);
        const bool ownFontSize = type == QLatin1String("ctlVyDataPanel") || type == QLatin1String("VyShortSearch");
        if (auto *command = qobject_cast<vy::ctlVyCommand *>(w); command && command->Font()) {
            auto stdFont = command->Font()->clone();
            const QFont changed = applied(stdFont->toQFont(), fontName, step, isFixedOrSymbolFont(stdFont->toQFont()));
            stdFont->assign(changed);
            command->setFont(stdFont);
            continue;
        }
        const QFont changed = applied(font, ownFontName ? QString() : fontName, ownFontSize ? 0 : step,
                                      isFixedOrSymbolFont(font));
        w->setFont(changed);
        if (auto *grid = qobject_cast<ui::DataGrid *>(w); grid && !fontName.isEmpty() && !isFixedOrSymbolFont(font)) {
            QFont head = grid->HeadFont();
            head.setFamily(fontName);
            grid->setHeadFont(head);
        }
    }
}

void ApplyProgramFormFont(QWidget *form)
{
    const quorvik::ProgramState &state = quorvik::program();
    ApplyFormFont(form, state.FormFontName, state.FormFontSizeStep);
}

} // namespace modZentoFormUtility
