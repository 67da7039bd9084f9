// The classic data form's initialisation: the row and the form's own
// transaction, the parent levels in their order, one editor and one label per
// column and reference, and the Tags that tie them together.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_types.h"
#include "util/modGlobal_sql.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Tag.h"
#include "ui/design/FormDesign.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

namespace kforms {

using namespace dataform;

namespace {

const QString kHeader = QStringLiteral("Header:");

bool isTextType(Kestrel_DataType type)
{
    return (type >= krxdText && type <= krxdPassword) || type == krxdGUID || type == krxdUserDefined;
}

// "," + name + "," inside "," + list + ","
bool listed(const QString &list, const QString &name)
{
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + name + QLatin1Char(','));
}

} // namespace

// ---- Tags and lookups ----------------------------------------------------------------

bool frmDataForm::Impl::isFieldEditor(const QWidget *w)
{
    if (!w) return false;
    bool numeric = false;
    ui::Tag(w).toDouble(&numeric);
    if (!numeric) return false;
    return !qobject_cast<const QLabel *>(w);
}

bool frmDataForm::Impl::IsDataControl(const QWidget *w, bool enabledAndVisible) const
{
    if (!isFieldEditor(w)) return false;
    if (enabledAndVisible) return w->isEnabled() && w->isVisibleTo(q);
    return true;
}

bool frmDataForm::Impl::IsHeaderControl(const QWidget *w) { return w && ui::Tag(w).startsWith(kHeader); }

int16_t frmDataForm::Impl::GetHeaderParentLevel(const QWidget *w)
{
    if (!IsHeaderControl(w)) return 0;
    return int16_t(ui::roundHalfEven(ui::Tag(w).mid(kHeader.size()).toDouble()));
}

QLabel *frmDataForm::Impl::labelOf(const QWidget *editor) const
{
    if (!editor) return nullptr;
    bool numeric = false;
    const int index = int(ui::roundHalfEven(ui::Tag(editor).toDouble(&numeric)));
    if (!numeric || !alblCtrl->exists(index)) return nullptr;
    return (*alblCtrl)(index);
}

QString frmDataForm::Impl::GetControlFieldName(const QWidget *editor) const
{
    const QLabel *label = labelOf(editor);
    return label ? ui::Tag(label).section(QLatin1Char('|'), 0, 0) : QString();
}

QString frmDataForm::Impl::GetControlTableName(const QWidget *editor) const
{
    const QLabel *label = labelOf(editor);
    if (!label) return {};
    const QString tag = ui::Tag(label);
    const qsizetype bar = tag.indexOf(QLatin1Char('|'));
    return bar < 0 ? tag : tag.mid(bar + 1);
}

QString frmDataForm::Impl::GetLabelFieldName(const QWidget *label)
{
    const QString tag = ui::Tag(label);
    return tag.isEmpty() ? QString() : tag.section(QLatin1Char('|'), 0, 0);
}

EditorKind frmDataForm::Impl::kindOf(const QWidget *editor) const
{
    const QString name = editor->objectName();
    if (name == QLatin1String("atxtString")) return EditorKind::String;
    if (name == QLatin1String("acboSelection")) return EditorKind::Selection;
    if (name == QLatin1String("achkBoolean")) return EditorKind::Boolean;
    if (name == QLatin1String("atxtDateTime")) return EditorKind::DateTime;
    if (name == QLatin1String("atxtMultiLine")) return EditorKind::MultiLine;
    if (name == QLatin1String("atxtBlobText")) return EditorKind::BlobText;
    if (name == QLatin1String("amskCustom")) return EditorKind::Masked;
    if (name == QLatin1String("atxtReference")) return EditorKind::Reference;
    return EditorKind::MultiRef;
}

QWidget *frmDataForm::Impl::editorOf(const QString &field) const
{
    const auto it = m_colEditors.find(field);
    return it == m_colEditors.end() ? nullptr : it->second.data();
}

std::vector<QWidget *> frmDataForm::Impl::editors() const
{
    std::vector<QWidget *> out;
    for (const auto &w : created) {
        if (isFieldEditor(w)) out.push_back(w);
    }
    return out;
}

// ---- the initialisation ----------------------------------------------------------------

void frmDataForm::Impl::removeCreatedControls()
{
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        QWidget *w = *it;
        if (!w || ui::Tag(w).isEmpty()) continue;
        ui::controlArrayNamed(q, w->objectName().toUtf8().constData()).Unload(ui::controlIndex(w));
    }
    created.clear();
}

void frmDataForm::Impl::InitDataForm(const std::shared_ptr<clsDataSource> &ds, bool add, bool readOnly,
                                     bool showButtons, bool invertParent, const com::Variant &pairArgument)
{
    m_colEditors.clear();
    cmdCancel->hide();
    cmdOk->hide();
    cmdAssociation->hide();
    removeCreatedControls();

    const com::Variant pairs = unwrapPairs(pairArgument);
    const int pairsCount = pairCount(pairs);
    DataSource = ds;
    stopListening();
    m_blnHasFileFields = false;
    m_blnReadOnly = readOnly;

    const auto connection = ds->Connection();
    if (!m_blnLockedByOther && !m_blnReadOnly && !connection->TransStarted() && !ds->RowChanging(false, false)) {
        connection->BeginTrans(false);
        m_blnTransaction = true;
    }

    if (!m_blnReadOnly) {
        if (!ds->RowAdding() && add) ds->NewRow(clsDataSource::FieldValuesFromArray(pairs));
        else if (pairsCount > 1) ds->SetValueArray(pairs);
    }

    const int16_t count = ds->GetParentDataSourceCount();
    bool invert = invertParent;
    if (ds->RowAdding() && ds->InvertParentAddPresentation()) invert = true;
    const auto valueAfter = [&](const char *name, com::Variant &value) {
        const int16_t at = modGlobal::FindFieldValuePair(QString::fromLatin1(name), pairs);
        if (at < 0 || at + 1 > pairs.array().ubound()) return false;
        value = pairs.array().get(at + 1);
        return true;
    };
    if (pairsCount > 0) {
        com::Variant value;
        if (valueAfter("@InvertParent@", value)) invert = value.toBool();
        if (valueAfter("@DisableParentIdentify@", value)) {
            m_vntDisabledParentIdentify = value.toString().split(QLatin1Char(','));
            m_blnDisabledParentIdentifySet = true;
        }
        if (valueAfter("@InitialFocusedFieldName@", value)) {
            m_strInitialFocusedField = value.toString();
            if (!isEmptyValue(ds->ColValue(com::Variant(m_strInitialFocusedField)))) chkAuto->setValue(0);
        }
    }
    if (m_strInitialFocusedField.isEmpty()) {
        m_strInitialFocusedField = ds->RemarkableFieldName();
        ds->setRemarkableFieldName({});
    }

    m_strMultiLineFields = modOSWinUtil::ReadIniString(modForm::GetConfigINIFile(), settingsSection(),
                                                       QStringLiteral("_MultiLine"), {});

    const auto ownTable = ds->Table();
    for (int16_t step = 0; step <= count; ++step) {
        const int16_t level = invert ? step : int16_t(count - step);
        const auto pds = ds->GetParentDataSource(level);
        const auto tbl = pds->Table();
        if (tbl == ownTable) {
            const int index = alblTableDescription->UBound() + 1;
            QLabel *title = alblTableDescription->Load(index);
            ui::setTag(title, kHeader + QString::number(level));
            created.push_back(title);
            UpdateStateCaptions(0);
        } else if (tbl->CanUserView()) {
            QLabel *head = alblParentHead->Load(alblParentHead->UBound() + 1);
            head->setText(QStringLiteral("SEZIONE: ") + tbl->Description());
            head->adjustSize();
            ui::setTag(head, kHeader + QString::number(level));
            const bool adding = pds->RowAdding();
            head->setEnabled(!(m_blnLockedByOther || m_blnReadOnly || (adding && !tbl->CanUserAdd())
                               || (!adding && !tbl->CanUserEdit())));
            created.push_back(head);
            QLabel *state = lblStatusHead->Load(lblStatusHead->UBound() + 1);
            ui::setTag(state, QString::number(level));
            created.push_back(state);
            UpdateStateCaptions(level);
        }
        const QString sequence = tbl->ColPresentationSequence();
        const auto columns = tbl->Columns();
        const auto references = tbl->References();
        QString done;
        for (const QString &name : sequence.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (listed(done, name)) continue;
            done += name + QLatin1Char(',');
            if (columns->Exist(name, false)) CreateFieldEditor(columns->Item(name), pds);
            else if (references->Exist(name)) CreateReferenceEditor(references->Item(name), pds);
        }
        const auto handled = [&](const QString &name) { return listed(sequence, name); };
        for (int pass = 0; pass < 2; ++pass) {
            const bool unique = pass == 0;
            for (int i = 1; i <= columns->Count(); ++i) {
                const auto c = columns->Item(i);
                if (c->IndexedField(true) == unique && !handled(c->Name(false))) CreateFieldEditor(c, pds);
            }
            for (int i = 1; i <= references->Count(); ++i) {
                const auto r = references->Item(i);
                if (r->IndexReference(true) == unique && !handled(r->Name())) CreateReferenceEditor(r, pds);
            }
        }
    }

    ApplyFieldAccess();
    RefreshDataControls();
    readUserFlags();
    ArrangeControls(showButtons, add, m_blnAggregate, m_blnEssentialOnly);
    listen();
    BuildAssociationMenus();
}

// ---- editors ---------------------------------------------------------------------------------

double frmDataForm::Impl::hashWidth(const QWidget *w) const
{
    return ui::pixelsToTwipsX(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#')));
}

QWidget *frmDataForm::Impl::loadEditor(EditorKind kind)
{
    const auto next = [](auto *array) { return array->Load(array->UBound() + 1); };
    switch (kind) {
    case EditorKind::String: return next(atxtString);
    case EditorKind::Selection: return next(acboSelection);
    case EditorKind::Boolean: return next(achkBoolean);
    case EditorKind::DateTime: return next(atxtDateTime);
    case EditorKind::MultiLine: return next(atxtMultiLine);
    case EditorKind::BlobText: return next(atxtBlobText);
    case EditorKind::Masked: return next(amskCustom);
    case EditorKind::Reference: return next(atxtReference);
    case EditorKind::MultiRef: return next(aflxMultiRef);
    }
    return nullptr;
}

QLabel *frmDataForm::Impl::addFieldLabel(QWidget *editor, const QString &field, const clsTable &table,
                                         const QString &caption)
{
    const int index = alblCtrl->Count();
    ui::setTag(editor, QString::number(index));
    QLabel *label = alblCtrl->Load(index);
    ui::setTag(label, field + QLatin1Char('|') + table.Name());
    if (&table == DataSource->Table().get()) {
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() + 1);
        label->setFont(f);
    }
    label->setText(caption);
    label->adjustSize();
    created.push_back(label);
    created.push_back(editor);
    return label;
}

void frmDataForm::Impl::CreateFieldEditor(const std::shared_ptr<clsDefColumn> &column,
                                          const std::shared_ptr<clsDataSource> &pds)
{
    if (column->SystemField() || !column->CanUserView()) return;
    if (column->ReadOnly() && pds->RowAdding()) return;
    const QString name = column->Name(false);
    if (!pds->ColExist(name))
        pds->RaiseException(QStringLiteral("Impossibile Aggiungere/Modificare i dati correnti, uno un piu' campi "
                                           "non sono compresi nella selezione"),
                            false);

    const Kestrel_DataType type = column->dataType();
    QWidget *editor = nullptr;
    QStringList values, descriptions;
    if (column->GetConstSelectionList(values, descriptions)) {
        auto *combo = static_cast<ui::ComboBox *>(loadEditor(EditorKind::Selection));
        {
            // Filling the list chooses nothing: the stored value is shown after.
            const QSignalBlocker quiet(combo);
            modForm::FillSelectionCombo(combo, values, descriptions, q, false);
            combo->setListIndex(-1);
        }
        editor = combo;
    } else if (isTextType(type)) {
        bool multiLine = type == krxdLargeText || (!column->FilePathFieldType() && column->DataSize() > 127);
        GetMultiLineFlag(name, multiLine);
        if (multiLine) {
            auto *box = static_cast<ui::MultiLineTextBox *>(loadEditor(EditorKind::MultiLine));
            resizeTo(box, 127 * hashWidth(box), type == krxdLargeText ? heightOf(box) * 2 : heightOf(box));
            modForm::BindFieldControl(box, pds.get(), name, false);
            bool ignored = false;
            box->setProperty("MaxLength", modForm::GetColumnDisplayLength(*column, ignored));
            editor = box;
        } else {
            auto *box = static_cast<QLineEdit *>(loadEditor(EditorKind::String));
            QFont f = box->font();
            f.setBold(false);
            box->setFont(f);
            modForm::SetupFieldControl(box, *pds, *column, q, {}, 2, false);
            if (column->DataSize() < 33 && column->StringFieldType(false))
                resizeTo(box, widthOf(box) + widthOf(cmdFind), heightOf(box));
            if (type == krxdPassword) box->setEchoMode(QLineEdit::Password);
            editor = box;
        }
        if (column->FilePathFieldType() && type != krxdTextURL) {
            QFont f = editor->font();
            f.setBold(true);
            f.setItalic(true);
            editor->setFont(f);
            setForeColor(editor, 0xC00000);
            setBackColor(editor, backColorOf((*atxtReference)(0)));
            m_blnHasFileFields = true;
        }
    } else if (type == krxdBoolean) {
        editor = loadEditor(EditorKind::Boolean);
        // The desktop's box is drawn wider than the old one.
        resizeTo(editor, std::max(widthOf(editor), ui::pixelsToTwipsX(editor->sizeHint().width())), heightOf(editor));
        modForm::BindFieldControl(editor, pds.get(), name, false);
    } else if (modGlobal::IsNumberType(type)) {
        editor = loadEditor(EditorKind::Masked);
        modForm::SetupFieldControl(editor, *pds, *column, q, {}, 2, false);
    } else if (type == krxdDate || type == krxdTime || type == krxdDateTime) {
        editor = loadEditor(EditorKind::DateTime);
        modForm::SetupFieldControl(editor, *pds, *column, q, {}, 2, false);
    } else if (type == krxdBlob) {
        editor = loadEditor(EditorKind::BlobText);
        resizeTo(editor, 254 * hashWidth(editor), heightOf(editor) * 3);
        modForm::BindFieldControl(editor, pds.get(), name, false);
    }
    if (!editor) return;

    addFieldLabel(editor, name, *pds->Table(), column->PresentationName(false));
    m_colEditors[name] = editor;
    if (pds->RowChanging(false, false) && column->IndexedField(true) && pds->ColValueChanging(com::Variant(name)))
        QueueChangedField(name, false);
}

void frmDataForm::Impl::CreateReferenceEditor(const std::shared_ptr<clsDefReference> &reference,
                                              const std::shared_ptr<clsDataSource> &pds)
{
    if (reference->SystemReference() || !reference->CanUserView()) return;
    QWidget *editor = nullptr;
    if (reference->MultipleElements()) {
        auto *grid = static_cast<ui::MSFlexGrid *>(loadEditor(EditorKind::MultiRef));
        SetupMultiRefGrid(*reference, grid);
        editor = grid;
    } else {
        editor = loadEditor(EditorKind::Reference);
    }
    addFieldLabel(editor, reference->Name(), *pds->Table(), reference->PresentationName(false));
    resizeTo(editor, (modForm::GetReferenceTextLength(*reference) + 4) * hashWidth(editor), heightOf(editor));
    m_colEditors[reference->Name()] = editor;
    if (!reference->MultipleElements() && pds->RowChanging(false, false) && reference->IndexReference(true))
        QueueChangedField(reference->UniqueContainerRefOIDColName(false), false);
}

// ---- per-table settings -------------------------------------------------------------------

QString frmDataForm::Impl::settingsSection() const
{
    return QStringLiteral("DataForm_") + DataSource->Table()->Name();
}

} // namespace kforms
