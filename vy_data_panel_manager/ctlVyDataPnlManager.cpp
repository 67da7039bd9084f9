#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "vy_data_panel_manager/KestrelForms.h"

#include "forms_common/itfKestrelForms.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "ui/runtime/PropertyBag.h"

#include "com/ComError.h"

#include <QFontDatabase>

namespace vy {

namespace {

constexpr int kSidePixels = 32;


enum class FieldEditor { None, Imaging, TextEdit, TimeSet };

FieldEditor editorFor(Kestrel_DataType type)
{
    switch (type) {
    case krxdText:
    case krxdTextFilePath:
    case krxdImageFilePath:
    case krxdTextFileEmbedded:
    case krxdImageFileEmbedded:
        return FieldEditor::Imaging;
    case krxdLargeText:
    case krxdBlob:
        return FieldEditor::TextEdit;
    case krxdDate:
    case krxdTime:
    case krxdDateTime:
        return FieldEditor::TimeSet;
    default:
        return FieldEditor::None;
    }
}

} // namespace

QString FirstInstalledFont(const QString &fontNames)
{
    if (fontNames.isEmpty()) return {};
    QString names = fontNames;
    names.replace(QLatin1Char(','), QLatin1Char(';'));
    const QStringList installed = QFontDatabase::families();
    for (const QString &name : names.split(QLatin1Char(';'))) {
        for (const QString &font : installed)
            if (font.compare(name, Qt::CaseInsensitive) == 0) return font;
    }
    return {};
}

class ctlVyDataPnlManager::Impl {
public:
    QString fontNames;
    QString curFontName;
    float fontSize = 0;
    bool initialized = false;
};

ctlVyDataPnlManager::ctlVyDataPnlManager(QWidget *parent) : ui::UserControl(parent), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("ctlVyDataPnlManager"));
    setFixedSize(kSidePixels, kSidePixels);
    hide();
    modForm::CreateFormsLibraryObject();
}

ctlVyDataPnlManager::~ctlVyDataPnlManager() = default;

void ctlVyDataPnlManager::FirstInitialization()
{
    d->initialized = true;
    ResolveFontName();
}

void ctlVyDataPnlManager::ResolveFontName()
{
    d->curFontName = FirstInstalledFont(d->fontNames);
    RequireKestrelForms().setDefaultFontName(d->curFontName);
}

void ctlVyDataPnlManager::RequestDataForm(std::shared_ptr<clsDataSource> &p_objDS, int32_t p_Action,
                                          const QString &p_strSendKeysOnActivate, int32_t, int32_t,
                                          com::Variant &p_vntRowOID, bool &p_blnManaged)
{
    if (!d->initialized) FirstInitialization();
    auto form = RequireKestrelForms().GetDataForm(p_objDS, window(), p_strSendKeysOnActivate);
    com::Variant oid;
    switch (p_Action) {
    case kraRowAdd:
        oid = form->AddRow();
        break;
    case kraRowEdit:
        oid = form->EditRow(p_objDS->RowCount() > 1);
        break;
    case kraRowShow:
        form->ShowRow(p_objDS->RowCount() > 1);
        break;
    default:
        break;
    }
    p_vntRowOID = oid;
    p_blnManaged = true;
}

void ctlVyDataPnlManager::RequestDataRows(std::shared_ptr<clsDataSource> &p_objDS,
                                          const QString &p_strSendKeysOnActivate, int32_t p_nYPos, int32_t p_nXPos,
                                          bool p_bSelectionEnabled, const QString &p_strDescriptionColumnName,
                                          const QString &p_strCodeColumnName, bool p_blnReadOnly,
                                          com::Variant &p_vntSelectedRowOID, bool &p_blnManaged)
{
    if (!d->initialized) FirstInitialization();
    auto form = RequireKestrelForms().GetDataForm(p_objDS, window(), p_strSendKeysOnActivate);
    p_vntSelectedRowOID = form->ShowRows(p_nYPos, p_nXPos, p_bSelectionEnabled, p_strDescriptionColumnName,
                                         p_strCodeColumnName, p_blnReadOnly, p_vntSelectedRowOID);
    p_blnManaged = true;
}

void ctlVyDataPnlManager::RequestDataFieldManager(std::shared_ptr<clsDataSource> &p_objDS,
                                                  const com::Variant &p_vntItem, const com::Variant &p_vntValue,
                                                  int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly,
                                                  bool &p_blnManaged)
{
    if (!d->initialized) FirstInitialization();
    const auto column = p_objDS->ColField(p_vntItem);
    const FieldEditor editor = editorFor(column->dataType());
    if (editor == FieldEditor::None) return;
    const com::Variant name(column->Name());
    auto form = RequireKestrelForms().GetDataForm(p_objDS, window(), {});
    switch (editor) {
    case FieldEditor::Imaging:
        form->ShowFieldImaging(column->Name(), p_blnReadOnly, p_vntValue);
        break;
    case FieldEditor::TextEdit:
        form->ShowTextEdit(name, p_nYPos, p_nXPos, p_blnReadOnly);
        break;
    case FieldEditor::TimeSet:
        form->ShowTimeSet(name, p_nYPos, p_nXPos, p_blnReadOnly);
        break;
    case FieldEditor::None:
        break;
    }
    p_blnManaged = true;
}

void ctlVyDataPnlManager::setFontNames(const QString &value)
{
    d->fontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
    ResolveFontName();
}

QString ctlVyDataPnlManager::FontNames() const { return d->fontNames; }
QString ctlVyDataPnlManager::CurFontName() const { return d->curFontName; }

void ctlVyDataPnlManager::ReadProperties(const ui::PropertyBag &bag)
{
    d->fontSize = float(bag.readDouble(QStringLiteral("FontSizeSpin"), 0));
    d->fontNames = bag.readString(QStringLiteral("FontNames"), {});
    d->initialized = false;
}

void ctlVyDataPnlManager::WriteProperties(ui::PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("FontSizeSpin"), com::Variant(d->fontSize), com::Variant(0.0f));
    bag.WriteProperty(QStringLiteral("FontNames"), com::Variant(d->fontNames), com::Variant(QString()));
}

} // namespace vy
