// The classic data form's lookup of a key among the rows stored (the
// uniqueness check of a changed field, and the search of equivalent data
// from the find button), and the resizing of the focused editor by dragging
// its bottom-right corner.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>

namespace kforms {

using namespace dataform;

bool frmDataForm::Impl::CheckUniqueData(const QString &field, bool select, bool noCopy)
{
    const auto fieldSource = GetFieldDataSource(field);
    if (!select && isEmptyValue(fieldSource->ColValue(com::Variant(field)))) return false;
    const auto column = fieldSource->Table()->ColField(field);
    if (!column || !column->IndexedField(!select)) return false;

    PointerKeeper pointer;
    pointer.hourglass();
    const bool unique = column->IndexedField(true);
    const int16_t level = GetParentLevel(*fieldSource);
    const Kestrel_QueryOptions info = select ? oqoComplete : oqoSimple;
    const com::Variant shown = GetFieldValue(field);
    const com::Variant overrides(com::SafeArray::fromList({com::Variant(field), shown}));
    std::shared_ptr<clsDataSource> query;
    const auto indexes = fieldSource->Table()->Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (!index->ExistCol(field) || (unique && !index->Unique())) continue;
        if (level != 0) {
            query = DataSource->GetParentDataSource(int16_t(level - 1))
                        ->GetParentSelection(vybDefault, info, {}, false, {}, {}, 0);
        } else {
            query = fieldSource->Table()->GetDataSource(DataSource->Connection(), info, false, {}, {}, {}, 0, {},
                                                        vybDefault, vybDefault, {}, true);
        }
        const QString base = query->SelWhere();
        const auto select_ = [&](Kestrel_MatchCriteria match) {
            const QString criteria = fieldSource->GetIndexQueryCriteria(index->Name(), true, true, select, match, overrides);
            query->setSelWhere(base.isEmpty() ? criteria : base + QStringLiteral(" AND (") + criteria + QLatin1Char(')'));
        };
        select_(select ? omcStrMatchInitial : omcMatchEqual);
        if (select && query->DataEmpty()) select_(omcStrMatchInternal);
        if (select && query->DataEmpty()) {
            if (ui::MsgBox(QStringLiteral("Nessuna corrispondenza travata,  Selezionare ?"),
                           ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                == ui::vbYes) {
                query->setSelWhere(base);
                if (query->DataEmpty()) ui::MsgBox(QStringLiteral("Nessun dato disponibile per la selezione"));
            }
        }
        if (!query->DataEmpty()) break;
        query.reset();
    }
    if (!query) return false;

    if (select) {
        QString keys = m_strPendingKeys;
        m_strPendingKeys.clear();
        const auto form = clsKestrelForm::Implicit()->GetDataForm(query, q, keys);
        const com::Variant chosen = form->ShowRows(-1, -1, true, {}, field);
        if (chosen.isEmpty()) return false;
        query->MoveToRowOID(chosen);
    }

    const com::Variant found = query->RowOID(false);
    if (IsParentIdentifyDisabled(fieldSource->Table()->Name()) && !noCopy) {
        query->CopyValues(*fieldSource, field, false, true, com::Variant::missing(), false, true);
        RebindDataSourceChain(fieldSource, {});
        m_strPendingUniqueFields += field + QLatin1Char(',');
        return false;
    }
    if (fieldSource->Table() != DataSource->Table()) {
        cmdFind->setVisible(false);
        cmdFind->setEnabled(false);
        ui::setTag(tmListFieldHelp, {});
        if (!modGlobal::IsSameValue(found, fieldSource->RowOID(false))) SetParentLevel(level, found);
        if (chkAuto->isVisibleTo(q) && chkAuto->Value() == 1 && !IsUserNavigating(true)) {
            if (!IsDataControl(activeControl(), false)) {
                MoveToNextValidControl(false);
            } else {
                cmdFunc->setVisible(false);
                ProcessFieldFocus();
            }
        }
        return true;
    }
    if (modGlobal::IsSameValue(found, fieldSource->RowOID(false))) return false;
    const QString text = QStringLiteral("ANALISI VARIAZIONE ") + column->PresentationName(false) + CR + CR
                         + QStringLiteral("Stessi dati della tabella < ") + DataSource->Table()->Description()
                         + QStringLiteral(" >") + QStringLiteral(" risultano già presenti in archivio...") + CR + CR
                         + QStringLiteral("USCIRE ?") + CR + CR + QStringLiteral("Nota:") + CR
                         + QStringLiteral("Premere <No> per effettuare ulteriori verifiche, ")
                         + QStringLiteral("se i dati presentati contengono valori differenti da quelli richiesti "
                                          "effettuare di nuovo le variazioni dove permesso. ")
                         + QStringLiteral("Altrimenti premere <Si> per accettare i dati univoci identificati.");
    if (ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1,
                   QStringLiteral("< CONTROLLO DI UNIVOCITA' DEI DATI >"))
        == ui::vbYes) {
        m_vntResultOID = found;
        return true;
    }
    m_strPendingUniqueFields += field + QLatin1Char(',');
    return false;
}

// ---- resizing the focused editor ------------------------------------------------------------------

namespace {

bool resizable(const QWidget *w)
{
    if (!w || qobject_cast<const ui::CommandButton *>(w)) return false;
    return !QStringLiteral("amskCustom,achkBoolean,acboSelection").contains(w->objectName());
}

// The corner zone: a square of about 75 twips just outside the bottom-right corner.
bool inCorner(const QWidget *w, double x, double y)
{
    const double L = leftOf(w), T = topOf(w), W = widthOf(w), H = heightOf(w);
    return L + W - 1 < x && x < L + W + 75 && T + H - 1 < y && y < T + H + 75;
}

} // namespace

void frmDataForm::Impl::scrollMouseDown(int button, double x, double y)
{
    if (button != 1 || !activeControl()) return;
    if (m_intScrollPointer == ui::vbSizeNWSE) {
        m_sngDragY = y;
        m_sngDragX = x;
    }
}

void frmDataForm::Impl::scrollMouseMove(int, double x, double y)
{
    QWidget *active = activeControl();
    if (!active) return;
    const auto setPointer = [&](int16_t pointer) {
        if (m_intScrollPointer == pointer) return;
        m_intScrollPointer = pointer;
        ui::setMousePointer(frmScroll, pointer);
    };
    if (!resizable(active)) {
        setPointer(ui::vbDefault);
        return;
    }
    const bool dragging = m_sngDragX != 0 || m_sngDragY != 0;
    const bool down = ui::GetAsyncKeyState(ui::vbKeyLButton) < 0;
    if (down && !dragging) scrollMouseDown(1, x, y);
    else if (!down && dragging) {
        scrollMouseUp();
        return;
    }
    if (m_sngDragX != 0 || m_sngDragY != 0) {
        double height = heightOf(active) + std::round(y - m_sngDragY);
        double width = widthOf(active) + std::round(x - m_sngDragX);
        double least = 255; // an editor never shrinks to nothing
        if (auto *grid = qobject_cast<ui::MSFlexGrid *>(active)) least = 3 * grid->RowHeight(0);
        height = std::max(height, least);
        width = std::max(width, least);
        resizeTo(active, width, height);
        m_sngDragY = y;
        m_sngDragX = x;
        return;
    }
    setPointer(inCorner(active, x, y) ? ui::vbSizeNWSE : ui::vbDefault);
}

void frmDataForm::Impl::scrollMouseUp()
{
    if (m_sngDragX == 0 && m_sngDragY == 0) return;
    QWidget *active = activeControl();
    try {
        if (active && QStringLiteral("atxtBlobText,atxtMultiLine,atxtString").contains(active->objectName())) {
            const double bar = ui::pixelsToTwipsY(QFontMetricsF(active->font()).height());
            const bool tall = heightOf(active) >= 2 * bar;
            const bool multi = active->objectName() != QLatin1String("atxtString");
            if (tall != multi) {
                const QString field = GetControlFieldName(active);
                const qsizetype at = m_strMultiLineFields.indexOf(field + QLatin1Char(':'));
                if (at >= 0) m_strMultiLineFields.remove(at, field.size() + 2);
                m_strMultiLineFields += field + QLatin1Char(':') + (tall ? QLatin1Char('1') : QLatin1Char('0'));
                ui::MsgBox(QStringLiteral("La nuova impostazione ")
                               + (tall ? QStringLiteral("multi-linea") : QStringLiteral("a linea-singola"))
                               + QStringLiteral(" per il campo <")
                               + DataSource->ColField(com::Variant(field))->PresentationName(false)
                               + QStringLiteral("> verrà acquisita a partire dalla prossima visualizzazione..."),
                           ui::vbInformation);
            }
        }
        if (IsDataControl(active, true)) SaveControlSize(active, m_strFocusSizeText);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    m_sngDragY = 0;
    m_sngDragX = 0;
    m_intScrollPointer = ui::vbDefault;
    ui::setMousePointer(frmScroll, ui::vbDefault);
    try {
        ArrangeControls(m_blnShowButtons, m_blnAddMode, m_blnAggregate, m_blnEssentialOnly);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
