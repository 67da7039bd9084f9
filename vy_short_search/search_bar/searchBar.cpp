// The search bar's face: its child controls, toolbar and menus, the fonts,
// the layout on resize, the border, the focus, the stored properties and
// the public members that only read or store a member.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "forms_common/itfKestrelForms.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>

namespace vy {

namespace {

QPixmap barPicture(const QString &key)
{
    // A new QPixmap has undefined content, so it is made transparent before the SVG is painted
    // over it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/vy_short_search/icons/") + key + QStringLiteral(".svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// The key is how menuClick and menuEntry recognise an entry; entries with an empty key, the
// separators among them, cannot be told apart by it. Keys are read as Latin-1, texts as UTF-8.
struct MenuDesign {
    const char *key;
    const char *text;
};
// The menus as designed; "-" is a separator.
constexpr MenuDesign kSearchMenu[] = {
    {"SearchField", "Cerca            [Invio]  o  [Ctrl+C]"},
    {"SearchNext", "Successivo    [F3]"},
    {"", "-"},
    {"", "Richiedi selezioni predefinite"},
    {"SetDefaultSelections", "Imposta selezioni predefinite..."},
    {"CancelDefaultSelections", "Elimina selezioni predefinite"},
    {"", "-"},
    {"InteractiveSearch", "Ricerca interattiva"},
    {"SearchOnEnty", "Esito sempre attivo"},
    {"RapidSimpleView", "Esito rapido / semplificato"},
    {"MaxRecords", "Max elementi"},
};
constexpr MenuDesign kFilterMenu[] = {
    {"FilterField", "Filtra campo           [Ctrl+F]"},
    {"", "-"},
    {"ViewFilter", "Filtro Complesso...   [Ctrl+F3]"},
    {"CancelFilter", "Annulla filtro          [Esc]"},
};
constexpr MenuDesign kOrderMenu[] = {
    {"OrderField", "Ordina campo selezionato"},
    {"OrderCurrent", "Corrente: "},
    {"", "-"},
    {"OrderComplex", "Ordinamento complesso..."},
    {"OrderCancel", "Annulla ordinamento"},
    {"", "-"},
    {"OrderDefault", "Imposta Ordinamento Predefinito..."},
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table above
// reaches the menu without a count to maintain. Entries are added in table order.
template <size_t N>
void addMenu(const ui::ButtonPtr &button, const MenuDesign (&entries)[N])
{
    for (const MenuDesign &e : entries)
        button->ButtonMenus().Add({}, QString::fromLatin1(e.key), QString::fromUtf8(e.text));
}

QFont designFont(const char *family, double size, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

} // namespace

QString productName() { return QStringLiteral("VyShortSearch"); }

// Only stores the owner. The child controls wait for createChildren, which the owner's constructor
// calls once its `d` is set, because the event filter and the resize handler work through `d`.
VyShortSearch::Impl::Impl(VyShortSearch *owner) : q(owner) {}

VyShortSearch::Impl::~Impl() = default;

void VyShortSearch::Impl::createChildren()
{
    // Gives a control its name and its design geometry, converted from twips, and routes its
    // events through VyShortSearch::eventFilter. A control that skips this step gets no focus or
    // key handling from the bar.
    auto place = [this](QWidget *w, const char *name, double left, double top, double width, double height) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(ui::twipsToPixelsX(left), ui::twipsToPixelsY(top), ui::twipsToPixelsX(width),
                       ui::twipsToPixelsY(height));
        w->installEventFilter(q);
    };
    q->setFont(designFont("Times New Roman", 8.25));

    cboFieldSelection = new QComboBox(q);
    place(cboFieldSelection, "cboFieldSelection", 150, 90, 3015, 345);
    cboFieldSelection->setEnabled(false);
    cboFieldSelection->setFont(designFont("Times New Roman", 9, true));
    cboFieldSelection->setToolTip(
        QStringLiteral("Campo di Ricerca / Filtro  (Alt+C o Alt+D per Codice o Descrizione)"));

    txtSearch = new QLineEdit(q);
    place(txtSearch, "txtSearch", 3270, 90, 1995, 330);
    txtSearch->setEnabled(false);
    txtSearch->setFont(designFont("Times New Roman", 9.75, true));
    QPalette palette = txtSearch->palette();
    palette.setColor(QPalette::Base, ui::colorFromOle(ui::vbInfoBackground));
    palette.setColor(QPalette::Text, QColor(0, 0, 192));
    txtSearch->setPalette(palette);
    txtSearch->setToolTip(QStringLiteral("Impostare la ricerca e premere [Invio]"));

    cboSelection = new QComboBox(q);
    // The selection list is the alternative to the text box: it starts hidden, and
    // arrangeChildControls later gives it the text box's position and width.
    place(cboSelection, "cboSelection", 4020, 360, 2055, 345);
    cboSelection->setVisible(false);
    cboSelection->setFont(designFont("Times New Roman", 9.75));
    cboSelection->setToolTip(QStringLiteral("Seleziona"));
    palette = cboSelection->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    cboSelection->setPalette(palette);

    cboCompareType = new QComboBox(q);
    place(cboCompareType, "cboCompareType", 5310, 90, 615, 345);
    cboCompareType->setEnabled(false);
    cboCompareType->setFont(designFont("Courier New", 9));
    cboCompareType->setToolTip(QStringLiteral("Tipo di comparazione da usare per la ricerca / filtro"));
    // `palette` still holds what was taken from cboSelection, so the comparison list gets the same
    // dark blue text.
    cboCompareType->setPalette(palette);

    // Must come before the next line, since it creates the tbFunc that is placed there.
    createToolbar();
    place(tbFunc, "tbFunc", 6060, 90, 2430, 330);

    tmInteractive = new ui::TimerControl(q);
    tmInteractive->setObjectName(QStringLiteral("tmInteractive"));
    // The timer starts switched off; the interactive setters below turn it on, and only in user
    // mode.
    tmInteractive->setEnabled(false);
    tmInteractive->setInterval(50);

    auto line = [this](const char *name, ui::OleColor color) {
        auto *l = new ui::Line(q);
        l->setObjectName(QString::fromLatin1(name));
        l->setBorderColor(color);
        l->setVisible(false);
        return l;
    };
    // White on the left and top with black on the right and bottom makes the bar look raised. The
    // lines stay hidden until drawBorder gives them their points and shows them.
    lnLeft = line("lnLeft", ui::RGB(255, 255, 255));
    lnTop = line("lnTop", ui::RGB(255, 255, 255));
    lnRight = line("lnRight", ui::RGB(0, 0, 0));
    lnBottom = line("lnBottom", ui::RGB(0, 0, 0));
    // One row of controls: a host that places the bar gives it its own
    // size; a bar placed in code starts as high as the row browser's.
    q->resize(ui::twipsToPixelsX(8535), ui::twipsToPixelsY(465));
}

void VyShortSearch::Impl::createToolbar()
{
    imgFunc1 = new ui::ImageList(q);
    imgFunc1->setObjectName(QStringLiteral("imgFunc1"));
    // The buttons below refer to their pictures by these keys, and each key is also the name of
    // the SVG resource that barPicture loads. Renaming one means changing all three places.
    for (const char *key : {"Order", "OrderComplex", "OrderDesc", "Clear", "Filter", "Search", "FilterInterattive"})
        imgFunc1->ListImages().Add({}, QString::fromLatin1(key), barPicture(QString::fromLatin1(key)));

    tbFunc = new ui::Toolbar(q);
    tbFunc->setImageList(imgFunc1);
    auto &buttons = tbFunc->Buttons();
    // The first argument of Add is left empty, so buttons follow one another in call order. The
    // button keys are what buttonClick receives and what menuEntry, setButtonValue and buttonValue
    // look up.
    addMenu(buttons.Add({}, QStringLiteral("Search"), {}, ui::tbrDropdown, QStringLiteral("Search")), kSearchMenu);
    buttons.Add({}, {}, {}, ui::tbrSeparator);
    auto filter = buttons.Add({}, QStringLiteral("Filter"), {}, ui::tbrDropdown, QStringLiteral("Filter"));
    filter->setToolTipText(QStringLiteral("Attiva il filtro sui dati"));
    addMenu(filter, kFilterMenu);
    buttons.Add({}, {}, {}, ui::tbrSeparator);
    auto order = buttons.Add({}, QStringLiteral("Order"), {}, ui::tbrDropdown, QStringLiteral("Order"));
    order->setToolTipText(QStringLiteral("Imposta l'ordinamento dei dati"));
    addMenu(order, kOrderMenu);
    buttons.Add({}, {}, {}, ui::tbrSeparator);
    buttons.Add({}, QStringLiteral("Clear"), {}, ui::tbrDefault, QStringLiteral("Clear"))
        ->setToolTipText(QStringLiteral("Annulla i criteri impostati"));

    // Four small picture buttons in the designed width: no captions under
    // the pictures, no margins around them.
    if (auto *bar = tbFunc->findChild<QToolBar *>()) {
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        bar->setContentsMargins(0, 0, 0, 0);
        bar->layout()->setContentsMargins(0, 0, 0, 0);
        bar->layout()->setSpacing(0);
    }
    // Button positions count from 1. The int32_t makes the Variant a number and thus a position,
    // where menuEntry passes a text and thus a key. Buttons whose widget is no QToolButton are
    // skipped by the cast.
    for (int i = 1; i <= buttons.Count(); ++i)
        if (auto *w = qobject_cast<QToolButton *>(tbFunc->buttonWidget(buttons.Item(com::Variant(int32_t(i))))))
            w->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The entries whose text shows a state keep their design text.
    for (const char *key : {"InteractiveSearch", "MaxRecords", "SearchOnEnty", "RapidSimpleView"}) {
        // The tag keeps the text as designed, so that a state can be added to it afresh each time
        // instead of to an already changed text. This has to run after addMenu has filled the
        // Search menu.
        const auto entry = menuEntry(QStringLiteral("Search"), QString::fromLatin1(key));
        entry->setTag(entry->Text());
    }
}

std::shared_ptr<ui::ButtonMenu> VyShortSearch::Impl::menuEntry(const QString &buttonKey, const QString &entryKey) const
{
    return tbFunc->Buttons().Item(com::Variant(buttonKey))->ButtonMenus().Item(com::Variant(entryKey));
}

void VyShortSearch::Impl::setButtonValue(const QString &key, int value)
{
    tbFunc->Buttons().Item(com::Variant(key))->setValue(value);
}

int VyShortSearch::Impl::buttonValue(const QString &key) const
{
    return tbFunc->Buttons().Item(com::Variant(key))->Value();
}

void VyShortSearch::Impl::showHandlerError(const QString &text) const { showFormsError(text); }

void showFormsError(const QString &text) { modForm::ShowFormsError(text); }

void VyShortSearch::Impl::showPlainError(const QString &description) const
{
    // The pointer is reset before the box opens, as MsgBox holds the program up until it is
    // answered and a busy pointer would stay on screen meanwhile.
    ui::Screen::setMousePointer(ui::vbDefault);
    ui::MsgBox(description, ui::vbOKOnly);
}

// ---- display -------------------------------------------------------------------------

void VyShortSearch::Impl::prepareDisplay()
{
    // showEvent calls this only while the flag is False. ReadProperties clears the flag again, so
    // newly read fonts and border are applied at the next show.
    m_blnShown = true;
    applyFonts();
    resizeHandling();
    // The name is worked out once and then kept, even if the bar later moves to another form.
    // Without a parent form it is derived from an empty name.
    if (m_strContextName.isEmpty()) {
        const QWidget *form = parentForm();
        m_strContextName = searchbar::contextNameOf(form ? form->objectName() : QString());
    }
}

// For a top-level widget window() returns the widget itself, so a bar without a host form yields
// null here and callers must check for it.
QWidget *VyShortSearch::Impl::parentForm() const { return q->window() == q ? nullptr : q->window(); }

// One name shared by all bars of the process, handed out by reference so that it can be assigned.
// It holds the font of the bar that ran applyFonts last.
QString &libraryFontName()
{
    static QString name;
    return name;
}

// Takes the first wanted font that is installed. With "Foo,arial" and only Arial present, the
// comma becomes ";", "Foo" finds nothing and "arial" matches without regard to case, so
// m_strCurFontName gets the installed spelling "Arial". Names are compared as written, blanks
// included.
void VyShortSearch::Impl::applyFonts()
{
    m_strCurFontName.clear();
    if (!m_strFontNames.isEmpty()) {
        const QStringList installed = QFontDatabase::families();
        QString names = m_strFontNames;
        names.replace(QLatin1Char(','), QLatin1Char(';'));
        for (const QString &wanted : names.split(QLatin1Char(';'))) {
            for (const QString &family : installed) {
                if (family.compare(wanted, Qt::CaseInsensitive) == 0) {
                    m_strCurFontName = family;
                    break;
                }
            }
            // Leaves the outer loop as well; otherwise a later, less preferred name would replace
            // the one found.
            if (!m_strCurFontName.isEmpty()) break;
        }
    }
    // With no names set, or none of them installed, the bar's own font family is used, so the name
    // is not left empty by a failed search.
    if (m_strCurFontName.isEmpty()) m_strCurFontName = q->font().family();
    for (QWidget *w : {static_cast<QWidget *>(cboFieldSelection), static_cast<QWidget *>(txtSearch),
                       static_cast<QWidget *>(cboSelection), static_cast<QWidget *>(cboCompareType)}) {
        // Only the family is replaced in a copy of the control's font, which keeps the size and
        // weight set in createChildren.
        QFont font = w->font();
        font.setFamily(m_strCurFontName);
        w->setFont(font);
    }
    libraryFontName() = m_strCurFontName;
}

// Enforces a minimum size before laying out. At 96 DPI the design needs a height of 23 + 2 * 3 =
// 29 pixels and a width of 3 * 162 + 2 * 3 = 492.
void VyShortSearch::Impl::resizeHandling()
{
    const int mh = 3, mv = 3;
    const int innerW = q->width(), innerH = q->height();
    // A bar that is too small is enlarged and the method returns at once: the resize brings a
    // resizeEvent, which calls this method again. Height is corrected first, width on the
    // following pass, and the layout is done when both fit.
    if (cboFieldSelection->height() + 2 * mv > innerH) {
        q->resize(q->width(), cboFieldSelection->height() + 2 * mv);
        return;
    }
    if (3 * tbFunc->width() + 2 * mh > innerW) {
        q->resize(2 * mh + 3 * tbFunc->width(), q->height());
        return;
    }
    drawBorder(m_blnBorder);
    arrangeChildControls();
}

// Shares the width left by the toolbar and the comparison list between field list and value box.
// For a bar of 569 by 31 pixels at 96 DPI, available is 569 - 162 - 41 - 25 - 2 = 339; the field
// list gets 339 / 5 * 2 = 134 and the value box the other 205.
void VyShortSearch::Impl::arrangeChildControls()
{
    const int g = 5, p = 1;
    const int W = q->width(), H = q->height();
    const int available = W - tbFunc->width() - cboCompareType->width() - 5 * g - 2 * p;
    // When the space left is no wider than the toolbar, the controls stay where they are rather
    // than being squeezed to useless or negative widths.
    if (tbFunc->width() >= available) return;
    const int fieldWidth = available / 5 * 2;
    cboFieldSelection->resize(fieldWidth, cboFieldSelection->height());
    // Uses the width the field list really has after its resize, which a minimum size may have
    // kept above fieldWidth, so that the two together still fill the available space.
    txtSearch->resize(available - cboFieldSelection->width(), txtSearch->height());
    cboSelection->resize(txtSearch->width(), cboSelection->height());
    const int top = (H - txtSearch->height()) / 2;
    cboFieldSelection->move(g, top);
    txtSearch->move(cboFieldSelection->x() + cboFieldSelection->width(), top);
    cboSelection->move(txtSearch->x(), top);
    cboCompareType->move(txtSearch->x() + txtSearch->width() + g, top);
    tbFunc->move(cboCompareType->x() + cboCompareType->width() + g, top);
}

void VyShortSearch::Impl::drawBorder(bool visible)
{
    // Lines are set in twips. The right and bottom ones sit one pixel inside the size, because the
    // last visible pixel column is width - 1 and the last row is height - 1.
    const double p = ui::pixelsToTwipsX(1), qy = ui::pixelsToTwipsY(1);
    const double W = ui::pixelsToTwipsX(q->width()), H = ui::pixelsToTwipsY(q->height());
    lnLeft->setPoints(0, 0, 0, H - qy);
    lnRight->setPoints(W - p, 0, W - p, H - qy);
    lnTop->setPoints(0, 0, W - p, 0);
    lnBottom->setPoints(0, H - qy, W - p, H - qy);
    for (ui::Line *l : {lnLeft, lnRight, lnTop, lnBottom}) {
        l->setVisible(visible);
        // Raised so that the child controls do not cover the border.
        if (visible) l->raise();
    }
}

// ---- focus -----------------------------------------------------------------------------

void VyShortSearch::Impl::enterFocus()
{
    // The flag marks that the focus is somewhere in the bar. The callers test it first, so moving
    // between the bar's own controls does not enter again until exitFocus has cleared it.
    m_blnHasFocus = true;
    if (!m_strLastText.isEmpty() && txtSearch->hasFocus()) textGotFocus();
}

void VyShortSearch::Impl::exitFocus()
{
    // Leaving without having entered does nothing, so repeated calls are harmless.
    if (!m_blnHasFocus) return;
    m_blnHasFocus = false;
    if (m_strLastText.isEmpty()) textLostFocus();
}

// ---- the control -----------------------------------------------------------------------

VyShortSearch::VyShortSearch(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("VyShortSearch"));
    // The children must exist before the connections below, which use their pointers.
    d->createChildren();
    setFocusPolicy(Qt::StrongFocus);
    connect(d->tbFunc, &ui::Toolbar::ButtonClick, this, [this](const ui::ButtonPtr &b) { d->buttonClick(b->Key()); });
    connect(d->tbFunc, &ui::Toolbar::ButtonMenuClick, this,
            [this](const ui::ButtonMenuPtr &m) { d->menuClick(m->Key()); });
    connect(d->tmInteractive, &ui::TimerControl::Timer, this, [this] { d->timerTick(); });
    connect(d->cboFieldSelection, &QComboBox::currentIndexChanged, this, [this] { d->fieldChosen(); });
    connect(d->cboCompareType, &QComboBox::currentIndexChanged, this, [this] { d->compareChosen(); });
    // activated comes only from a choice made by the user, while currentIndexChanged on the two
    // lists above also fires when code changes the selection. Exchanging the signals would make
    // program changes run selectionClicked.
    connect(d->cboSelection, &QComboBox::activated, this, [this] { d->selectionClicked(); });
    connect(d->txtSearch, &QLineEdit::textChanged, this, [this] { d->textChanged(); });
    d->txtSearch->clear();
}

VyShortSearch::~VyShortSearch()
{
    // Has to happen in the destructor body, while Impl and the child controls still exist: `d` is
    // destroyed right after it, and the children only later, in the QWidget base.
    d->releaseEvents();
}

bool VyShortSearch::Border() const { return d->m_blnBorder; }

void VyShortSearch::setBorder(bool value)
{
    d->m_blnBorder = value;
    PropertyChanged(QStringLiteral("Border"));
    // Reaches drawBorder with the new value, so the lines appear or vanish at once, unless the bar
    // first has to grow, in which case the following resizeEvent does it.
    d->resizeHandling();
}

SearchInteractiveMode VyShortSearch::InteractiveMode() const { return d->m_lngInteractiveMode; }

void VyShortSearch::setInteractiveMode(SearchInteractiveMode value)
{
    d->m_lngInteractiveMode = value;
    PropertyChanged(QStringLiteral("InteractiveMode"));
    // Only ever switches the timer on. Changing to simDisabled leaves the timer as it is, and at
    // design time it is not started.
    if (AmbientUserMode() && value != simDisabled) d->tmInteractive->setEnabled(true);
}

bool VyShortSearch::InteractiveEnabled() const { return d->m_blnInteractiveEnabled; }

void VyShortSearch::setInteractiveEnabled(bool value)
{
    d->m_blnInteractiveEnabled = value;
    // Starting takes all three conditions: user mode, a mode other than simDisabled, and value
    // True. Passing False just stores the flag.
    if (AmbientUserMode() && d->m_lngInteractiveMode != simDisabled && value) d->tmInteractive->setEnabled(true);
}

bool VyShortSearch::InteractiveUseFilter() const { return d->m_blnInteractiveUseFilter; }
bool VyShortSearch::InteractiveUseSeek() const { return d->m_blnInteractiveUseSeek; }
int32_t VyShortSearch::MaxElements() const { return d->m_lngMaxElements; }
void VyShortSearch::setMaxElements(int32_t value) { d->m_lngMaxElements = value; }
QString VyShortSearch::DefaultFieldName() const { return d->m_strDefaultFieldName; }

void VyShortSearch::setDefaultFieldName(const QString &value)
{
    d->m_strDefaultFieldName = value;
    d->chooseDefaultField();
}

bool VyShortSearch::StartSearchOnEntry() const { return d->m_blnStartSearchOnEntry; }

void VyShortSearch::setStartSearchOnEntry(bool value)
{
    d->m_blnStartSearchOnEntry = value;
    PropertyChanged(QStringLiteral("StartSearchOnEntry"));
}

bool VyShortSearch::RapidSimpleView() const { return d->m_blnRapidSimpleView; }

void VyShortSearch::setRapidSimpleView(bool value)
{
    d->m_blnRapidSimpleView = value;
    PropertyChanged(QStringLiteral("RapidSimpleView"));
}

void VyShortSearch::setFontNames(const QString &value)
{
    // Stores the list only; the controls change their font when applyFonts next runs.
    d->m_strFontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
}

QString VyShortSearch::FontNames() const { return d->m_strFontNames; }
QString VyShortSearch::CurFontName() const { return d->m_strCurFontName; }
float VyShortSearch::FontSizeSpin() const { return d->m_sngFontSizeSpin; }

void VyShortSearch::setFontSizeSpin(float value)
{
    d->m_sngFontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
}

std::shared_ptr<kforms::itfKestrelForms> VyShortSearch::KestrelForms() const { return modForm::FormsLibraryObject(); }

void VyShortSearch::setKestrelForms(const std::shared_ptr<kforms::itfKestrelForms> &value)
{
    // FormsLibraryObject() returns a reference to the shared object, so this assignment applies to
    // all bars. Null is stored first, which drops the former object before a new one is created.
    modForm::FormsLibraryObject() = value;
    if (!value) modForm::CreateFormsLibraryObject();
}

std::shared_ptr<clsSearch> VyShortSearch::SearchData() const { return d->m_objSearchData; }
std::shared_ptr<clsSearch> VyShortSearch::FilterData() const { return d->m_objFilterData; }
std::shared_ptr<clsDataSource> VyShortSearch::DataSource() const { return d->m_objDataSource; }
QLineEdit *VyShortSearch::searchEditor() const { return d->txtSearch; }
QString VyShortSearch::ContextName() const { return d->m_strContextName; }

namespace {

/// One stored property: missing, the default; of a type it cannot be read
/// as, the member as it was; the other keys are read all the same.
template <class T, class Convert>
void readKey(const ui::PropertyBag &bag, const char *key, T &member, T defaultValue, Convert convert)
{
    // Asking with a missing default tells an absent key apart from a stored value that happens to
    // equal the default.
    const com::Variant stored = bag.ReadProperty(QString::fromLatin1(key), com::Variant::missing());
    if (stored.isMissing()) {
        member = defaultValue;
        return;
    }
    try {
        // If convert raises, the assignment does not take place and the member keeps its former
        // value.
        member = convert(stored);
    } catch (const com::ComError &) {
        // Kept as it was.
    }
}

bool storedBool(const com::Variant &v)
{
    // Numbers and texts are accepted, the numbers covering the 1 and 0 that WriteProperties
    // stores. Anything else raises a type mismatch, which readKey turns into keeping the old
    // value.
    if (!v.isNumericType() && !v.isString()) com::raiseError(com::vbErrTypeMismatch);
    return v.toBool();
}

} // namespace

void VyShortSearch::ReadProperties(const ui::PropertyBag &bag)
{
    // Members are written directly instead of through the setters, so reading sends no
    // PropertyChanged and does not start the timer.
    readKey(bag, "Border", d->m_blnBorder, true, storedBool);
    readKey(bag, "InteractiveMode", d->m_lngInteractiveMode, simAutomatic, [this](const com::Variant &v) {
        const int32_t mode = v.toLong();
        // A number outside the enumeration, such as 7, keeps the present mode, so no invalid value
        // gets into the member.
        return mode >= simAutomatic && mode <= simDisabled ? SearchInteractiveMode(mode) : d->m_lngInteractiveMode;
    });
    readKey(bag, "MaxSearchRecords", d->m_lngMaxElements, Impl::kDefaultRowLimit,
            [](const com::Variant &v) { return v.toLong(); });
    readKey(bag, "StartSearchOnEntry", d->m_blnStartSearchOnEntry, true, storedBool);
    readKey(bag, "RapidSimpleView", d->m_blnRapidSimpleView, false, storedBool);
    readKey(bag, "FontNames", d->m_strFontNames, QString(), [](const com::Variant &v) {
        // Raised on purpose: readKey catches it and leaves the font names alone instead of storing
        // a text made from an object or Null.
        if (v.isObject() || v.isNull()) com::raiseError(com::vbErrTypeMismatch);
        return v.toString();
    });
    readKey(bag, "FontSizeSpin", d->m_sngFontSizeSpin, 0.0f, [](const com::Variant &v) { return v.toSingle(); });
    // Makes the next showEvent run prepareDisplay again with the values just read.
    d->m_blnShown = false;
}

// The keys must match those in ReadProperties exactly, or a stored value would be ignored and the
// default used. Booleans go out as 1 or 0.
void VyShortSearch::WriteProperties(ui::PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("Border"), com::Variant(int32_t(d->m_blnBorder ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("InteractiveMode"), com::Variant(int32_t(d->m_lngInteractiveMode)));
    bag.WriteProperty(QStringLiteral("MaxSearchRecords"), com::Variant(d->m_lngMaxElements));
    bag.WriteProperty(QStringLiteral("StartSearchOnEntry"), com::Variant(int32_t(d->m_blnStartSearchOnEntry ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("RapidSimpleView"), com::Variant(int32_t(d->m_blnRapidSimpleView ? 1 : 0)));
    bag.WriteProperty(QStringLiteral("FontNames"), com::Variant(d->m_strFontNames));
    bag.WriteProperty(QStringLiteral("FontSizeSpin"), com::Variant(d->m_sngFontSizeSpin));
}

void VyShortSearch::showEvent(QShowEvent *e)
{
    ui::UserControl::showEvent(e);
    // Fonts and layout come before the pending focus request, so the editor is in its final state
    // when it receives the focus.
    if (!d->m_blnShown) d->prepareDisplay();
    if (d->m_blnFocusPending) d->setFocusSearch();
}

void VyShortSearch::resizeEvent(QResizeEvent *e)
{
    ui::UserControl::resizeEvent(e);
    // resizeHandling may itself resize the bar and so re-enter this handler; that ends once the
    // minimum size is reached.
    d->resizeHandling();
}

void VyShortSearch::focusInEvent(QFocusEvent *e)
{
    ui::UserControl::focusInEvent(e);
    // Entering is recorded first, then the focus that landed on the bar itself is passed on to the
    // value editor.
    if (!d->m_blnHasFocus) d->enterFocus();
    d->setFocusSearch();
}

// Sees the events of the controls registered in createChildren before they do. Returning True
// swallows a key; everything else falls through to the base class and then to the control.
bool VyShortSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Qt does not support exceptions passing through its event dispatch, so a ComError from a
    // handler must not leave this function.
    try {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!d->m_blnHasFocus) d->enterFocus();
            if (watched == d->txtSearch) d->textGotFocus();
            break;
        case QEvent::FocusOut: {
            // During FocusOut this is already the widget about to get the focus, or null if there
            // is none. Going from the field list to the value box therefore stays inside the bar
            // and does not call exitFocus.
            const QWidget *now = QApplication::focusWidget();
            if (watched == d->txtSearch) d->textLostFocus();
            if (!now || !isAncestorOf(now)) d->exitFocus();
            break;
        }
        case QEvent::MouseButtonPress:
            if (watched == d->txtSearch) d->resetLastText();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            const int code = ui::keyCodeOf(*key);
            if (watched == d->txtSearch) {
                // Key codes are handled before characters, so a key that textKeyDown consumes
                // never reaches textKeyPress.
                if (d->textKeyDown(code, key->modifiers())) return true;
                int16_t ascii = ui::keyAsciiOf(*key);
                if (ascii != 0) {
                    // textKeyPress takes the character by reference and may change it; the copy
                    // shows whether it did. If "a" (97) comes back as "A" (65), the "A" is
                    // inserted here and True keeps the box from adding the "a" too.
                    const int16_t typed = ascii;
                    if (d->textKeyPress(ascii)) return true;
                    if (ascii != typed) {
                        // The field's own form of the character (upper case).
                        d->txtSearch->insert(QString(QChar(char16_t(ascii))));
                        return true;
                    }
                }
            } else if (watched == d->cboSelection) {
                if (d->selectionKeyDown(code, key->modifiers())) return true;
                const int16_t ascii = ui::keyAsciiOf(*key);
                if (ascii != 0 && d->selectionKeyPress(ascii)) return true;
            } else if (watched == d->cboFieldSelection || watched == d->cboCompareType) {
                auto *list = static_cast<QComboBox *>(watched);
                // Space returns to the first comparison. The key is not consumed, so
                // selectItemByKey and the list itself still get it.
                if (watched == d->cboCompareType && code == ui::vbKeySpace) list->setCurrentIndex(0);
                const int16_t ascii = ui::keyAsciiOf(*key);
                if (ascii != 0) d->selectItemByKey(list, ascii);
            }
            break;
        }
        default:
            break;
        }
    } catch (const com::ComError &) {
        // The handlers of focus and keys have no error of their own to tell.
    }
    // Also reached after a caught error, so the event goes on as if the bar had not handled it.
    return ui::UserControl::eventFilter(watched, event);
}

} // namespace vy
