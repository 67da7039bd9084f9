#pragma once

// The parameter form: a window built at run time from a list of fields for
// the values a script or a report asks for. Each AddField makes a caption
// and an editor (a heading, texts, numbers, amounts, dates, times, single
// and multiple selections and their items, multi-line texts, attachments);
// ShowModuleForm lays them out, shows the window modally or modelessly and
// answers whether the user confirmed; GetValues hands back the names and
// values in pairs.
//
//     kforms::frmModuleForm form;
//     form.AddField(u"Periodo"_s, 0, false, {});
//     form.AddField(u"Dal"_s, 8, true, com::Variant(u"01-01-2025"_s));
//     QObject *none = nullptr;
//     if (form.ShowModuleForm({}, u"Stampa"_s, true, none, false, true))
//         com::Variant pairs = form.GetValues();   // {"Dal", "01-01-2025"}
//
// A caption ending in " *" marks a required field; Confirm refuses an empty
// one with "Il campo [ name ] è obbligatorio...". An attachment field takes
// a file from the file dialog, or an image from the image manager, by its
// button, F2 or a double click. Grid fields (types 19 to 21) are not
// available yet (error 113 of the forms library).

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class QLabel;
class QScrollBar;

namespace ui {
class ComboBox;
class CommandButton;
class TimerControl;
}

namespace kforms {

class frmModuleForm final : public ui::Form {
    Q_OBJECT
public:
    explicit frmModuleForm(QWidget *owner = nullptr);
    ~frmModuleForm() override;

    /// The attachment fields made (types 13 and 17), and the text one shows
    /// (index from 1; 0 is the template's "acboFiles").
    int16_t AttachCount() const;
    QString AttachItem(int16_t intIndex) const;
    /// Adds a field of the type (a code of the parameter types); the
    /// control made or changed for it (nothing for type 22).
    QObject *AddField(const QString &p_strFieldName, int16_t p_nType, bool p_blnRequired,
                      const com::Variant &p_vntDefaultValue);
    /// Removes the fields shown.
    void ClearFields();
    /// The names and values entered: a zero-based array of pairs, or Empty
    /// when no field has a value to give.
    com::Variant GetValues();
    /// Shows the form; True when confirmed.
    bool ShowModuleForm(const QString &p_strModuleID, const QString &p_strTitle, bool p_blnShowKeys,
                        QObject *&p_objParentForm, bool p_blnModeless, bool p_blnAutoPosition);
    /// True when every required field has a value; else the first empty one
    /// is named in a message and has the focus.
    bool ValidateFormData();
    /// The fields and their values as one text, lines separated by
    /// `sLineFeed`: headings in brackets, names padded to one width, and the
    /// fields left empty at the end under "[-- NON INSERITI --]".
    QString GetFormData(const QString &sLineFeed) const;

    /// A caption or grid column caption without " *" and one leading blank.
    static QString FieldNameFromCaption(const QString &caption);

    /// The editor kinds, each a control array whose element 0 is the hidden template.
    enum Kind { Heading, Label, Mask, Combo, CheckList, MultiLine, Files, KindCount };

protected:
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;

private:
    struct Field {
        int type;
        QLabel *label;
        QWidget *editor;   // nullptr for a heading
        Kind kind;
        int index;         // in its kind's array, from 1
    };

    QWidget *newControl(Kind kind, int labelKind);
    QWidget *lastOf(Kind kind) const;
    QWidget *editorOf(const Field &f) const { return f.editor; }
    const Field *fieldOfControl(const QWidget *control) const;
    void applyDefault(const Field &f, const com::Variant &value, const QString &text);
    void addItem(const QString &text, bool selected);
    void ArrangeFields(bool showKeys);
    void ProcessFieldFocus(QWidget *editor);
    void pageFocus(int step);
    void cmdOK_Click();
    void cmdCancel_Click();
    void vsScroll_Change(int value);
    void cmdFileSel_Click();
    void tmFunc_Timer();
    void SelectAttachment();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::vector<Field> m_fields;
    std::vector<QWidget *> m_created;          // every control AddField made, in order
    std::vector<int> m_counts = std::vector<int>(KindCount, 0);
    std::vector<QWidget *> m_templates = std::vector<QWidget *>(KindCount, nullptr);
    QWidget *m_lastControl = nullptr;
    int m_nLastSelType = 0;
    QWidget *frmClip = nullptr;
    QWidget *frmScroll = nullptr;
    QScrollBar *vsScroll = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    ui::CommandButton *cmdCancel = nullptr;
    ui::CommandButton *cmdFileSel = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    QPointer<ui::ComboBox> m_fileTarget;
    bool m_timerBusy = false;
    bool m_confirmed = false;
    bool m_waiting = false;
    int16_t m_editorCount = 0;
    QString m_moduleId;
};

} // namespace kforms
