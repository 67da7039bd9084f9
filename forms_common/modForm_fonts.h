#pragma once

// The fonts of a deliverable's forms: a form's font name and size change
// spread over its controls as the forms library does it, and the font its
// dialogs load with.
//
//     modForm::ApplyFormFont(this, QStringLiteral("Arial"), 1.0f, false);   // Arial, one point larger
//     void frmTimeSetting::Form_Load() { modForm::ApplyDialogFont(this); }
//
// Nothing here raises.

#include <QString>

class QWidget;

namespace modForm {

/// Gives the form and its controls the font name (when not empty) and adds
/// `sizeIncrement` points to their designed sizes (when not 0). Controls in
/// a "Courier" font keep it unless `replaceFixedPitch`; "Webdings" captions
/// always keep theirs. Library controls take the name through their
/// FontNames property and the data panel and short search their size
/// through FontSizeSpin.
void ApplyFormFont(QWidget *form, const QString &fontName, float sizeIncrement, bool replaceFixedPitch);

/// The font name and size increment a deliverable's dialogs apply.
struct DialogFont {
    QString name;
    float size = 0;
};
using DialogFontSource = DialogFont (*)();
/// The deliverable's own source of its dialogs' font (the forms library's
/// default entry object); without one, the forms library object's (made
/// when there is none yet). Null puts that back.
void setDialogFontSource(DialogFontSource source);
QString DialogFontName();
float DialogFontSize();
/// ApplyFormFont with DialogFontName and DialogFontSize, fixed-pitch fonts
/// left alone: what a dialog runs when it loads.
void ApplyDialogFont(QWidget *form);

} // namespace modForm
