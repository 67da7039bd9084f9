// The engine's catalogue made clickable: the menus and toolbar groups built
// on a host's menu array or on a toolbar, their enabled and pressed state
// kept in step with the command status, and a clicked item read back as its
// command identifier.

#include "vy_data_panel/html_editor/clsHTMLEditor.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"

#include "com/ComError.h"
#include "com/Variant.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/Picture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>

#include <span>

namespace vy {

namespace {

/// One row of a menu or toolbar group: a command, or (id 0) a separator
/// that `afterItems` adds only when the host already holds items.
struct Row {
    // Besides marking separators with 0, the number becomes the item's tag in decimal text, which
    // is what the refresh and lookup methods read back to query the status or report the command.
    // Changing it changes the command a click stands for.
    int id;
    // Both captions are decoded as UTF-8 by addRows, which picks one of the two by the engine's
    // Italian() setting at the moment the group is built; items already built keep their language.
    const char *english;
    const char *italian;
    // A file name led by a backslash, which imageFilePath turns into a path under the images
    // folder. An empty string gives an item with no picture.
    const char *picture;
    bool afterItems = false;
};

// The empty strings keep the pointers non-null, though addRows never reads them for id 0.
constexpr Row sep(bool afterItems = false) { return {0, "", "", "", afterItems}; }

// The menu tables carry pictures too, but AddCommandItem uses them only when the host is a
// toolbar; on a menu array just the caption and tag are applied. Either kind of host can be given
// to any group's loader.
const Row kMenuFile[] = {
    {81, "New...", "Nuovo...", "\\newdoc.gif"},     {82, "Open File...", "Apri File...", "\\open.gif"},
    {84, "Save File", "Salva File", "\\save.gif"},   {85, "Save File As...", "Salva con Nome...", "\\saveas.gif"},
    sep(),
    {83, "Print...", "Stampa...", "\\print.gif"},
    sep(),
    {96, "Edit Mode...", "Modo Modifica...", "\\Newproj.GIF"}, {97, "Style (CSS)...", "Stile (CSS)...", "\\project.GIF"},
};

const Row kMenuEdit[] = {
    {27, "Undo", "Annulla", "\\undo.gif"},  {28, "Redo", "Ripeti", "\\redo.gif"},       sep(),
    {15, "Cut", "Taglia", "\\cut.gif"},     {16, "Copy", "Copia", "\\copy.gif"},        {17, "Paste", "Incolla", "\\paste.gif"},
    {18, "Delete", "Elimina", "\\delete.gif"}, sep(),
    {34, "Select All", "Seleziona Tutto", "\\comments.gif"}, sep(),
    {21, "Find...", "Cerca...", "\\find.gif"},
};

const Row kMenuView[] = {
    {36, "Visible Borders", "Bordi Visibili", "\\borders.gif"},
    {37, "Show Details", "Visualizza Dettagli", "\\details.gif"},
};

// Follows kMenuView on the same host, so its opening unconditional separator comes after commands
// already added. Put first on a fresh menu array, that separator would be loaded as element 1 and
// leave element 0 blank. The five commands share one picture name, so a toolbar's image list gets
// it once, under the key "tasklist".
const Row kMenuViewToggles[] = {
    sep(),
    {22, "Standard", "Predefinito", "\\TaskList.GIF"},
    {23, "Font", "Carattere", "\\TaskList.GIF"},
    {24, "Formatting", "Formattazione", "\\TaskList.GIF"},
    {25, "Absolute Positioning", "Posizione Assoluta", "\\TaskList.GIF"},
    {26, "Table", "Tabella", "\\TaskList.GIF"},
};

const Row kMenuFormat[] = {
    {9, "Font...", "Carattere...", "\\font.gif"}, sep(),
    {1, "Bold", "Grassetto", "\\bold.gif"},      {2, "Italic", "Italico", "\\italic.gif"},
    {3, "Underline", "Sottolineato", "\\under.gif"}, sep(),
    {80, "Set Foreground Color...", "Imposta Colore di Primo Piano...", "\\fgcolor.gif"},
    {79, "Set Background Color...", "Imposta Colore di Sfondo...", "\\bgcolor.gif"}, sep(),
    {31, "Align Left", "Allinea a Sinistra", "\\left.gif"}, {32, "Center", "Allinea al Centro", "\\center.gif"},
    {33, "Align Right", "Allinea a Destra", "\\right.gif"},
};

// The separators here are conditional, but on a fresh menu the first still appears: Link takes
// element 0, Image 1 and Table 2, so the array holds three elements when the separator is reached.
const Row kMenuHTML[] = {
    {58, "Link...", "Collegamento...", "\\link.gif"}, {42, "Image...", "Immagine...", "\\image.gif"},
    {59, "Table...", "Tabella...", "\\instable.gif"}, sep(true),
    {52, "Text Box", "Casella di Testo", "\\textbox.gif"}, {48, "Password", "Password", "\\textpassword.gif"},
    {45, "File Field", "Selezione File", ""},          {57, "Text Area", "Area di Testo", ""}, sep(true),
    {44, "Check Box", "Casella di Spunta", ""},        {49, "Radio Button", "Casella di Selezione", ""}, sep(true),
    {55, "Drop Down", "Selezione a Discesa", ""},      {56, "List Box", "Casella Lista", ""}, sep(true),
    {38, "Button", "Tasto", ""},                       {51, "Submit Button", "Tasto di Invio", ""},
    {50, "Reset Button", "Tasto di Reset", ""},
};

const Row kMenuHelp[] = {
    {86, "Keyboard Accelerators...", "Tasti Rapidi", ""},
    {87, "Glyph Detail Legend...", "Legenda Dettagli (Glyph)", "\\details.gif"},
};

const Row kToolFile[] = {
    {81, "New File", "Nuovo File", "\\newdoc.gif"}, {82, "Open File", "Apri File", "\\open.gif"},
    {84, "Save File", "Salva File", "\\save.gif"},   sep(),
    {96, "Edit Mode...", "Modo Modifica...", "\\Newproj.GIF"}, {97, "Style (CSS)...", "Stile (CSS)...", "\\project.GIF"},
};

// Added by LoadToolBarFont behind the three selectors rather than through buildGroup.
const Row kToolFontButtons[] = {
    {1, "Bold", "Grassetto", "\\bold.gif"},
    {2, "Italic", "Italico", "\\italic.gif"},
    {3, "Underline", "Sottolineato", "\\under.gif"},
};

const Row kToolFormat[] = {
    {80, "Set Foreground Color...", "Imposta Colore di Primo Piano...", "\\fgcolor.gif"},
    {79, "Set Background Color...", "Imposta Colore di Sfondo...", "\\bgcolor.gif"}, sep(),
    {31, "Align Left", "Allinea a Sinistra", "\\left.gif"}, {32, "Center", "Allinea al Centro", "\\center.gif"},
    {33, "Align Right", "Allinea a Destra", "\\right.gif"}, sep(),
    {13, "Super-Script", "Super-Script", "\\superscript.gif"}, {14, "Sub-Script", "Sub-Script", "\\subscript.gif"}, sep(),
    {72, "Numbered List", "Elenco Numerato", "\\numlist.gif"}, {73, "Bulletted List", "Elenco Puntato", "\\bullist.gif"},
    sep(),
    {29, "Decrease Indent", "Diminuisce Rientro", "\\deindent.gif"},
    {30, "Increase Indent", "Aumenta Rientro", "\\inindent.gif"}, sep(),
    {58, "Link", "Collegamento", "\\link.gif"}, {42, "Insert Image", "Inserisci Immagine", "\\image.gif"},
};

const Row kToolStandard[] = {
    {15, "Cut", "Taglia", "\\cut.gif"},  {16, "Copy", "Copia", "\\copy.gif"}, {17, "Paste", "Incolla", "\\paste.gif"},
    sep(true),
    {27, "Undo", "Annulla", "\\undo.gif"}, {28, "Redo", "Ripeti", "\\redo.gif"}, sep(),
    {21, "Find...", "Cerca...", "\\find.gif"}, sep(),
    {83, "Print...", "Stampa...", "\\print.gif"},
};

const Row kToolPositioning[] = {
    {36, "Visible Borders", "Bordi Visibili", "\\borders.gif"},
    {37, "Show Details", "Visualizza Dettagli", "\\details.gif"}, sep(true),
    {76, "Make Absolute", "Posizione Assuluta", "\\abspos.gif"}, {77, "Lock", "Blocca", "\\lock.gif"}, sep(true),
    {78, "Snap to Grid", "Allinea alla Griglia", "\\snapgrid.gif"},
};

const Row kToolTable[] = {
    {59, "Insert Table", "Inserisci Tabella", "\\instable.gif"}, sep(true),
    {60, "Insert Row", "Inserisci Riga", "\\insrow.gif"}, {61, "Delete Rows", "Elimina Riga", "\\delrow.gif"}, sep(true),
    {62, "Insert Column", "Inserisci Colonna", "\\inscol.gif"},
    {63, "Delete Columns", "Elimina Colonne", "\\delcol.gif"}, sep(true),
    {64, "Insert Cell", "Inserisci Cella", "\\inscell.gif"}, {65, "Delete Cells", "Elimina Celle", "\\delcell.gif"},
    {66, "Merge Cells", "Unisci Celle", "\\mrgcell.gif"}, {67, "Split Cells", "Dividi Celle", "\\spltcell.gif"},
};

const Row kToolObjects[] = {
    {88, "Insert Data Panel", "Inserisci Pannello Dati", "\\VyDataPanel.gif"},
    {89, "Insert Data Grid", "Inserisci Griglia Dati", "\\VyDataGrid.bmp"},
    {90, "Insert Bidimensional Data Grid", "Inserisci Griglia Dati Bidimensionale", "\\VyBidimData.bmp"},
    {91, "Insert Data Selection", "Inserisci Selezione Dati", "\\VyDataSelection.bmp"},
    {92, "Insert Data Reference Selection", "Inserisci Selezione Dati Referenziati", "\\VyDataReference.bmp"},
    {93, "Insert Short Search", "Inserisci Ricerca", "\\VyShortSearch.bmp"},
    {94, "Insert Data Tree", "Inserisci Albero Dati", "\\VyDBDataTree.bmp"},
    sep(true),
    {95, "Activate Objects", "Attiva Oggetti", "\\StartCOM.gif"},
};

// Null for a null host or any other class, which is how the methods below choose between their
// toolbar branch and their menu branch.
ui::Toolbar *asToolbar(QObject *host) { return qobject_cast<ui::Toolbar *>(host); }

// Called once the host is known not to be a toolbar, so a null or unsupported host ends here with
// an error instead of being silently ignored.
ui::MenuArray &asMenuArray(QObject *host)
{
    auto *menu = qobject_cast<ui::MenuArray *>(host);
    if (!menu) com::raiseError(com::vbErrNoSuchMember);
    return *menu;
}

/// The picture's key in the image list: its file name, lower case, without
/// the picture extensions.
QString imageKeyOf(const QString &imageFile)
{
    QString name = imageFile;
    // A backslash anywhere in the path decides which separator is searched for. With neither
    // separator lastIndexOf gives -1, and mid(0) keeps the whole name.
    const qsizetype cut = name.contains(QLatin1Char('\\')) ? name.lastIndexOf(QLatin1Char('\\'))
                                                           : name.lastIndexOf(QLatin1Char('/'));
    // Lower case must come before the extensions are removed, since that removal is
    // case-sensitive: "/opt/app/Images/Newproj.GIF" becomes "newproj.gif" and then "newproj".
    name = name.mid(cut + 1).toLower();
    for (const char *ext : {".gif", ".bmp", ".jpg"}) name.remove(QLatin1String(ext));
    return name;
}

/// A picture's file: the folder and the name written after a backslash.
QString imageFilePath(const QString &folder, const char *picture)
{
    QString name = QString::fromLatin1(picture);
    if (name.isEmpty()) return {};
    // Only the leading backslash is replaced, so "\open.gif" under "/opt/app/Images" gives
    // "/opt/app/Images/open.gif". The folder is expected without a trailing slash.
    if (name.startsWith(QLatin1Char('\\'))) name[0] = QLatin1Char('/');
    return folder + name;
}

// Gives the command identifier held in a tag, not a status. Empty tags and the selector entries'
// "name:value" tags set `numeric` to false and return 0; callers must test `numeric`, because the
// 0 alone does not tell them why.
int statusOfTag(const QString &tag, bool &numeric)
{
    const int id = tag.trimmed().toInt(&numeric);
    return numeric ? id : 0;
}

/// The picture's key, its file read into the toolbar's image list when the
/// list has no picture of that key; empty for no picture.
QString addPicture(ui::Toolbar &toolbar, const QString &imageFile)
{
    const QString key = imageKeyOf(imageFile);
    if (imageFile.isEmpty()) return key;
    ui::ImageList *images = toolbar.ImageList();
    if (images->ListImages().find(key)) return key;
    // The first picture of an empty list sets the buttons' size.
    if (images->ListImages().Count() == 0 && (images->ImageWidth() == 0 || images->ImageHeight() == 0))
        images->setImageSize(QSize(images->ImageWidth() ? images->ImageWidth() : 23,
                                   images->ImageHeight() ? images->ImageHeight() : 22));
    const ui::PicturePtr picture = ui::LoadPicture(imageFile);
    images->ListImages().Add({}, key, QPixmap::fromImage(picture->image()));
    return key;
}

/// A tag read as a whole number with the platform's conversion rules: text
/// that is no number, the empty tag of a separator too, raises type mismatch.
int32_t tagToLong(const QString &tag)
{
    // Blank text is refused before the conversion is tried, so a separator can never be read as
    // command 0.
    if (tag.trimmed().isEmpty()) com::raiseError(com::vbErrTypeMismatch);
    return com::Variant(tag).toLong();
}

} // namespace

// ---------------------------------------------------------------- images folder and items

QString clsHTMLEditor::GetImagesPath(const QString &path, bool asAddress)
{
    QString folder;
    if (!path.isEmpty()) {
        folder = path;
        if (DefaultImagesPath().isEmpty()) setDefaultImagesPath(path);
    } else if (!DefaultImagesPath().isEmpty()) {
        folder = DefaultImagesPath();
    } else {
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Images");
    }
    return asAddress ? QStringLiteral("file:///") + folder : folder;
}

// Menu arrays and unsupported hosts pass through without an error; the latter are caught by
// asMenuArray later. The message tells the caller, in Italian, to associate the empty toolbar with
// an empty ImageList control first.
void clsHTMLEditor::CheckImageList(QObject *host)
{
    ui::Toolbar *toolbar = asToolbar(host);
    if (toolbar && !toolbar->ImageList())
        com::raiseError(modOSWinUtil::kObjectErrorBase + 32755, QStringLiteral("clsHTMLEditor"),
                        QStringLiteral("Devi prima associare la ToolBar vuota ad un controllo ImageList vuoto"));
}

// Exactly one of the two pointers in the returned Item is set, according to the kind of host. The
// tag is the link to everything else: refreshing and command lookup work from it and not from the
// caption.
clsHTMLEditor::Item clsHTMLEditor::AddCommandItem(QObject *host, int id, const QString &caption,
                                                  const QString &imageFile)
{
    const QString tag = QString::number(id);
    Item made;
    if (ui::Toolbar *toolbar = asToolbar(host)) {
        const QString key = addPicture(*toolbar, imageFile);
        // The command name serves as the button's key, by which RefreshParagraphStatus finds the
        // drop-down selectors. The check style lets RefreshItem show the button pressed or
        // unpressed.
        made.button = toolbar->Buttons().Add({}, GetCommandName(id), {}, ui::tbrCheck,
                                             key.isEmpty() ? com::Variant() : com::Variant(key));
        made.button->setToolTipText(caption);
        made.button->setTag(tag);
        return made;
    }
    ui::MenuArray &menu = asMenuArray(host);
    ui::MenuItem *element = menu.Item(0);
    // A menu array starts with one untagged element, which the first command takes over; later
    // ones are loaded past the upper bound. On a fresh array New goes to element 0 and Open File
    // to element 1. The empty tag is the sign of an unused element, so a command must always leave
    // a tag behind.
    if (!(menu.Count() == 1 && element->Tag().isEmpty())) element = menu.Load(menu.UBound() + 1);
    element->setCaption(caption);
    element->setTag(tag);
    element->setVisible(true);
    made.menuItem = element;
    return made;
}

// The returned Item has both pointers null when the separator was held back by `onlyAfterItems`.
clsHTMLEditor::Item clsHTMLEditor::AddSeparator(QObject *host, bool onlyAfterItems)
{
    Item made;
    if (ui::Toolbar *toolbar = asToolbar(host)) {
        // Counted before the button is added, so the number in the key grows with the bar: after
        // New, Open and Save on an empty toolbar, the separator's key is "Bar3".
        const int count = toolbar->Buttons().Count();
        if (!onlyAfterItems || count > 0)
            made.button = toolbar->Buttons().Add({}, QStringLiteral("Bar") + QString::number(count), {}, ui::tbrSeparator);
        return made;
    }
    ui::MenuArray &menu = asMenuArray(host);
    // The threshold is one higher than for toolbars because an empty menu array already counts its
    // element 0. The separator is always a newly loaded element and never takes element 0 over.
    if (!onlyAfterItems || menu.Count() > 1) {
        ui::MenuItem *element = menu.Load(menu.UBound() + 1);
        element->setCaption(QStringLiteral("-"));
        element->setVisible(true);
        // The empty tag makes RefreshItem pass the separator by and makes GetItemCommandID raise
        // an error for it.
        element->setTag({});
        made.menuItem = element;
    }
    return made;
}

// ---------------------------------------------------------------- builders

namespace {

/// The rows after the frame's leading separator; true when a command was added.
bool addRows(clsHTMLEditor &engine, QObject *host, const QString &folder, std::span<const Row> rows, bool italian)
{
    bool added = false;
    for (const Row &row : rows) {
        if (row.id == 0) {
            engine.AddSeparator(host, row.afterItems);
            continue;
        }
        const auto item = engine.AddCommandItem(host, row.id,
                                                QString::fromUtf8(italian ? row.italian : row.english),
                                                imageFilePath(folder, row.picture));
        // The item is created in its own statement above, so the short circuit here skips only the
        // test and never a row.
        added = added || item.button || item.menuItem;
    }
    return added;
}

} // namespace

// All groups but the font one are built here. The image list is checked before anything is added,
// so a toolbar without one is left unchanged when the error is raised. The leading separator
// divides the group from earlier ones and is left out on an empty host. An unknown group returns
// false, but that separator may already have been added.
bool clsHTMLEditor::buildGroup(QObject *host, const QString &imagesPath, int group)
{
    const QString folder = GetImagesPath(imagesPath, false);
    CheckImageList(host);
    AddSeparator(host, true);
    const bool italian = Italian();
    switch (group) {
    case kMenuFileGroup: return addRows(*this, host, folder, kMenuFile, italian);
    case kMenuEditGroup: return addRows(*this, host, folder, kMenuEdit, italian);
    case kMenuViewGroup: return addRows(*this, host, folder, kMenuView, italian);
    case kMenuViewTogglesGroup: {
        const bool added = addRows(*this, host, folder, kMenuView, italian);
        // The call stands on the left of the || so that the toggles are added even when the view
        // rows already gave true.
        return addRows(*this, host, folder, kMenuViewToggles, italian) || added;
    }
    case kMenuFormatGroup: return addRows(*this, host, folder, kMenuFormat, italian);
    case kMenuHTMLGroup: return addRows(*this, host, folder, kMenuHTML, italian);
    case kMenuHelpGroup: return addRows(*this, host, folder, kMenuHelp, italian);
    case kToolFileGroup: return addRows(*this, host, folder, kToolFile, italian);
    case kToolFormatGroup: return addRows(*this, host, folder, kToolFormat, italian);
    case kToolStandardGroup: return addRows(*this, host, folder, kToolStandard, italian);
    case kToolPositioningGroup: return addRows(*this, host, folder, kToolPositioning, italian);
    case kToolTableGroup: return addRows(*this, host, folder, kToolTable, italian);
    case kToolObjectsGroup: return addRows(*this, host, folder, kToolObjects, italian);
    default: return false;
    }
}

// This loader and those below differ only in the group they pass. Each call appends to the host,
// so loading a group twice gives its items twice.
bool clsHTMLEditor::LoadMenuBarFile(QObject *host, const QString &path) { return buildGroup(host, path, kMenuFileGroup); }
bool clsHTMLEditor::LoadMenuBarEdit(QObject *host, const QString &path) { return buildGroup(host, path, kMenuEditGroup); }
bool clsHTMLEditor::LoadMenuBarView(QObject *host, const QString &path, bool includeToolBarsToggles)
{
    return buildGroup(host, path, includeToolBarsToggles ? kMenuViewTogglesGroup : kMenuViewGroup);
}
bool clsHTMLEditor::LoadMenuBarFormat(QObject *host, const QString &path) { return buildGroup(host, path, kMenuFormatGroup); }
bool clsHTMLEditor::LoadMenuBarHTML(QObject *host, const QString &path) { return buildGroup(host, path, kMenuHTMLGroup); }
bool clsHTMLEditor::LoadMenuBarHelp(QObject *host, const QString &path) { return buildGroup(host, path, kMenuHelpGroup); }
bool clsHTMLEditor::LoadToolBarFile(QObject *host, const QString &path) { return buildGroup(host, path, kToolFileGroup); }
bool clsHTMLEditor::LoadToolBarFormat(QObject *host, const QString &path) { return buildGroup(host, path, kToolFormatGroup); }
bool clsHTMLEditor::LoadToolBarStandard(QObject *host, const QString &path)
{
    return buildGroup(host, path, kToolStandardGroup);
}
bool clsHTMLEditor::LoadToolBarPositioning(QObject *host, const QString &path)
{
    return buildGroup(host, path, kToolPositioningGroup);
}
bool clsHTMLEditor::LoadToolBarTable(QObject *host, const QString &path) { return buildGroup(host, path, kToolTableGroup); }
bool clsHTMLEditor::LoadToolBarObjects(QObject *host, const QString &path)
{
    return buildGroup(host, path, kToolObjectsGroup);
}

// Takes one of three forms: a combo box filled here, a drop-down button on the toolbar, or one
// menu element per entry. In each pair the first text is the value used in tags and the second is
// the text shown. A selector that is not a combo box is treated as if none were given.
void clsHTMLEditor::addSelector(QObject *host, QWidget *selector, int id, const QString &folder,
                                const QList<QPair<QString, QString>> &entries)
{
    const QString caption = Italian() ? QStringLiteral("Formato Paragrafo") : QStringLiteral("Paragraph Format");
    const QString picture = imageFilePath(folder, "\\paragraph.gif");
    const QString name = GetCommandName(id);
    ui::Toolbar *toolbar = asToolbar(host);
    auto *combo = qobject_cast<QComboBox *>(selector);
    if (combo) {
        combo->clear();
        // The entries must stay in the order given: RefreshParagraphStatus finds a paragraph
        // format by its position in the format list and selects the combo box entry of that same
        // index.
        for (const auto &entry : entries) combo->addItem(entry.second);
    }
    if (toolbar) {
        // The selector's button: the combo box's place on the bar, or a
        // drop-down of the entries when there is no combo box.
        const QString key = addPicture(*toolbar, picture);
        ui::ButtonPtr button =
            toolbar->Buttons().Add({}, name, {}, combo ? ui::tbrPlaceholder : ui::tbrDropdown, key);
        button->setToolTipText(caption);
        // The button itself carries the plain number, so RefreshItems handles it like any command
        // button, while the entries below get "name:value" tags.
        button->setTag(QString::number(id));
        if (combo) {
            toolbar->setPlaceholderWidget(button, combo);
            AddSeparator(host, false);
            return;
        }
        button->ButtonMenus().Clear();
        for (const auto &entry : entries) {
            const QString entryKey = name + QLatin1Char(':') + entry.first;
            button->ButtonMenus().Add({}, entryKey, entry.second)->setTag(entryKey);
        }
        return;
    }
    // With a menu array as host the combo box, already filled above, is the whole selector, and
    // nothing is added to the menu.
    if (combo) return;
    for (const auto &entry : entries) {
        Item made = AddCommandItem(host, id, entry.second, {});
        // Replaces the numeric tag AddCommandItem has just set. RefreshItem then skips these
        // elements, and RefreshParagraphStatus finds them by the command name at the start of the
        // tag. The pointer is set because a toolbar host has already returned.
        made.menuItem->setTag(name + QLatin1Char(':') + entry.first);
    }
}

// Any of the three widgets may be null, and each selector then falls back to the host on its own.
// The steps repeat buildGroup's opening, since the selectors must come between the leading
// separator and the Bold, Italic and Underline buttons. The result tells only whether those
// buttons were added.
bool clsHTMLEditor::LoadToolBarFont(QObject *host, QWidget *paragraph, QWidget *fontName, QWidget *fontSize,
                                    const QString &imagesPath)
{
    const QString folder = GetImagesPath(imagesPath, false);
    CheckImageList(host);
    AddSeparator(host, true);

    QList<QPair<QString, QString>> entries;
    const QStringList formats = BlockFormatList();
    // The list is flat, each value followed by its label, so four strings give two entries. The
    // bound k + 1 drops a last value that has no label.
    for (int k = 0; k + 1 < formats.size(); k += 2) entries.append({formats[k], formats[k + 1]});
    addSelector(host, paragraph, 10, folder, entries);

    entries.clear();
    for (const QString &family : QFontDatabase::families()) entries.append({family, family});
    addSelector(host, fontName, 11, folder, entries);

    entries.clear();
    // These are the seven relative sizes of the HTML font element, not points.
    for (int size = 1; size <= 7; ++size) entries.append({QString::number(size), QString::number(size)});
    addSelector(host, fontSize, 12, folder, entries);

    return addRows(*this, host, folder, kToolFontButtons, Italian());
}

// ---------------------------------------------------------------- refresh and lookup

void clsHTMLEditor::RefreshToolBar(QObject *toolbar)
{
    if (!Busy()) RefreshItems(toolbar);
}

void clsHTMLEditor::RefreshToolMenu(QObject *menu)
{
    if (!Busy()) RefreshItems(menu);
}

void clsHTMLEditor::RefreshItems(QObject *host)
{
    if (ui::Toolbar *toolbar = asToolbar(host)) {
        // Buttons are numbered from 1, unlike the menu array, which is walked between its own
        // bounds and may have gaps.
        for (int i = 1; i <= toolbar->Buttons().Count(); ++i) RefreshItem(toolbar->Buttons().Item(i));
        return;
    }
    ui::MenuArray &menu = asMenuArray(host);
    for (int i = menu.LBound(); i <= menu.UBound(); ++i)
        if (menu.exists(i)) RefreshItem(menu.Item(i));
}

// Returns the queried status, or 0 without touching the button when the tag is no number, as on
// separators.
int clsHTMLEditor::RefreshItem(const ui::ButtonPtr &button)
{
    bool numeric = false;
    const int id = statusOfTag(button->Tag(), numeric);
    if (!numeric) return 0;
    const int status = QueryStatus(id);
    // Statuses 0 and 1 disable the button, 3 and 11 leave it enabled but unpressed, and any other
    // value shows it enabled and pressed; 7, for example, does the latter. The menu version below
    // uses the same mapping for its check mark.
    const bool enabled = !(status == 0 || status == 1);
    const bool pressed = enabled && status != 3 && status != 11;
    // The properties are written only when they differ, so a refresh that finds nothing new leaves
    // the button alone.
    if (button->Enabled() != enabled) button->setEnabled(enabled);
    const int value = pressed ? ui::tbrPressed : ui::tbrUnpressed;
    if (button->Value() != value) button->setValue(value);
    return status;
}

int clsHTMLEditor::RefreshItem(ui::MenuItem *element)
{
    bool numeric = false;
    const int id = statusOfTag(element->Tag(), numeric);
    if (!numeric) return 0;
    const int status = QueryStatus(id);
    // Separators made by AddSeparator have already left through the empty tag. This covers one
    // tagged with a number: its status is returned, but it is neither disabled nor checked.
    if (element->Caption() == QLatin1String("-")) return status;
    const bool enabled = !(status == 0 || status == 1);
    const bool checked = enabled && status != 3 && status != 11;
    if (element->Enabled() != enabled) element->setEnabled(enabled);
    if (element->Checked() != checked) element->setChecked(checked);
    return status;
}

// Takes the tag text itself and changes no control. A result of 0 can mean either text that is no
// number or a command whose status is 0.
int clsHTMLEditor::RefreshItem(const QString &item)
{
    bool numeric = false;
    const int id = statusOfTag(item, numeric);
    return numeric ? QueryStatus(id) : 0;
}

// Unlike RefreshItem, these raise an error for a tag that is no number. That includes the
// "name:value" tags addSelector gives to its drop-down and menu entries, so a click handler has to
// tell those apart before asking for an identifier.
int32_t clsHTMLEditor::GetItemCommandID(const ui::ButtonPtr &button) { return tagToLong(button->Tag()); }
int32_t clsHTMLEditor::GetItemCommandID(const ui::ButtonMenuPtr &entry) { return tagToLong(entry->Tag()); }
int32_t clsHTMLEditor::GetItemCommandID(const ui::MenuItem *element) { return tagToLong(element->Tag()); }
int32_t clsHTMLEditor::GetItemCommandID(const QString &item) { return tagToLong(item); }

} // namespace vy
