#pragma once

// The status bar: keyed panels in a row at the bottom of a window, each with
// a text or the current date or time, a picture, a tool tip and a width in
// twips; a spring panel takes the room that the others leave.
//
//     auto *sb = new ui::StatusBar(form);
//     sb->Panels().Add({}, "Status")->setAutoSize(ui::sbrSpring);
//     sb->Panels().Add({}, "Semaforo")->setPicture(iml->ListImages().Item("LedVerde")->Picture());
//     sb->Panels().Item(1)->setText("Pronto");
//
// Events: PanelClick and PanelDblClick with the panel under the mouse.

#include "KeyedItems.h"

#include "com/Variant.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>


namespace ui {

class StatusBar;

enum PanelStyleConstants : int16_t {
    sbrText = 0,
    sbrTime = 5,   // the current time, short format
    sbrDate = 6,   // the current date, short format
};

enum PanelAutoSizeConstants : int16_t {
    sbrNoAutoSize = 0,
    sbrSpring = 1,   // shares the width the fixed panels leave
    sbrContents = 2, // as wide as its text and picture
};

enum PanelAlignmentConstants : int16_t {
    sbrLeft = 0,
    sbrCenter = 1,
    sbrRight = 2,
};

class Panel {
public:
    QString Key() const { return m_key; }
    /// The panel's text; a date or time panel shows the clock instead.
    QString Text() const;
    void setText(const QString &text);
    /// What the panel shows now: its text, or the date or the time.
    QString shownText() const;
    QString Tag() const;
    void setTag(const QString &tag);
    QString ToolTipText() const;
    void setToolTipText(const QString &text);
    bool Visible() const;
    void setVisible(bool visible);
    int Style() const;
    /// sbrText, sbrTime or sbrDate; any other value raises 380.
    void setStyle(int style);
    int AutoSize() const;
    void setAutoSize(int autoSize);
    int Alignment() const;
    void setAlignment(int alignment);
    /// Width in twips (1440 at start); a spring panel is never narrower than
    /// its MinWidth.
    double Width() const;
    void setWidth(double twips);
    double MinWidth() const;
    void setMinWidth(double twips);
    QPixmap Picture() const;
    void setPicture(const QPixmap &picture);
    /// Position from 1.
    int Index() const;

private:
    friend class Panels;
    friend class StatusBar;
    friend class KeyedItems<Panel>;
    void check() const;
    void refresh();

    StatusBar *m_bar = nullptr;
    QWidget *m_label = nullptr; // draws the panel
    QString m_key;
    QString m_text;
    int m_style = sbrText;
    int m_autoSize = sbrNoAutoSize;
    int m_alignment = sbrLeft;
    double m_width = 1440;
    double m_minWidth = 0;
    QPixmap m_picture;
};
using PanelPtr = std::shared_ptr<Panel>;

class Panels {
public:
    explicit Panels(StatusBar &bar) : m_bar(bar), m_items(QStringLiteral("StatusBar")) {}
    Panels(const Panels &) = delete;
    Panels &operator=(const Panels &) = delete;

    int Count() const { return m_items.count(); }
    /// Adds a panel before `index` (from 1) or at the end; key rules and
    /// errors as in every keyed collection.
    PanelPtr Add(const com::Variant &index = {}, const QString &key = {}, const QString &text = {},
                 int style = sbrText);
    PanelPtr Item(const com::Variant &indexOrKey) const { return m_items.item(indexOrKey); }
    PanelPtr operator()(const com::Variant &indexOrKey) const { return Item(indexOrKey); }
    void Remove(const com::Variant &indexOrKey);
    void Clear();

private:
    friend class Panel;
    friend class StatusBar;
    StatusBar &m_bar;
    KeyedItems<Panel> m_items;
};

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    ~StatusBar() override;

    ui::Panels &Panels();
    /// Where a panel lies, in the bar's coordinates; empty when hidden.
    QRect panelRect(const PanelPtr &panel) const;

signals:
    void PanelClick(const ui::PanelPtr &panel);
    void PanelDblClick(const ui::PanelPtr &panel);

protected:
    void changeEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    friend class Panel;
    friend class ui::Panels;
    PanelPtr panelAt(QPoint pos) const;
    void relayout();
    void refreshClock();

    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
