// The documents this workstation left unconfirmed, offered at the start:
// each is completed in its own document form (which takes control of it and
// gives its totals again, as "Vis./Mod." does), deleted with what it moved,
// or left for the next start.

#include "quorvik/app/frmMain.h"

#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

/// The stored header of a document left unconfirmed; none when it was
/// confirmed or deleted meanwhile (by another workstation).
std::shared_ptr<clsDataSource> headerOf(const LeftDocument &left)
{
    const ProgramState &state = program();
    const auto table = state.database->Tables()->Item(com::Variant(left.table));
    auto ds = table->GetDataSource(state.connection, oqoComplete, false,
                                   table->OIDColumnName() + u'=' + left.oid.toString());
    if (ds->DataEmpty() || ds->ColValueBool(u"Archiviato"_s)) return nullptr;
    return ds;
}

/// A referenced row's description: the party's name, the document's type.
QString referenced(clsDataSource &ds, const QString &reference, const QString &column)
{
    std::shared_ptr<clsDefReference> definition;
    if (!ds.Table()->RefExist(reference, definition) || ds.ReferenceEmpty(reference)) return {};
    return ds.GetReference(reference)->ColValueStr(column).trimmed();
}

QString question(clsDataSource &ds, size_t position, size_t count)
{
    QString kind = ds.Table()->PresentationName(false);
    for (const char *type : {"TipoDocumento", "TipoTrasporto"})
        if (const QString t = referenced(ds, QString::fromUtf8(type), u"Descrizione"_s); !t.isEmpty()) kind += u" - "_s + t;
    QString text = u"<OPERAZIONE DA COMPLETARE>\r\r"_s
                   + u"Questo documento non è stato confermato correttamente a causa di una interruzione anomala "
                     u"della procedura...\r\r"_s
                   + kind + u"\rN. "_s
                   // A supply goes by the supplier's own document number.
                   + ds.FormattedColValue(ds.ColExist(u"Numero"_s) ? u"Numero"_s : u"Documento"_s) + u" del "_s
                   + ds.FormattedColValue(u"Data"_s);
    for (const char *party : {"Cliente", "Fornitore"})
        if (const QString name = referenced(ds, QString::fromUtf8(party), u"RagioneSociale"_s); !name.isEmpty())
            text += u'\r' + QString::fromUtf8(party) + u": "_s + name;
    const com::Currency total = ds.ColValueNum(u"ImportoTotale"_s).toCurrency()
                                + ds.ColValueNum(u"ImportoTotaleIVA"_s).toCurrency();
    text += u"\rTotale: "_s + ds.FormattedColValue(u"ImportoTotale"_s, false, false, com::Variant(total));
    text += u"\r\rPremere [Si] per completarlo adesso, [No] per eliminarlo, [Annulla] per decidere al prossimo "
            u"avvio."_s;
    if (count > 1) text += u"\r(documento "_s + QString::number(position) + u" di "_s + QString::number(count) + u')';
    return text;
}

/// Deleted with its rows and what it owns, as its form deletes a document
/// never confirmed; the rules of its rows give back what they moved.
bool deleteDocument(const std::shared_ptr<clsDataSource> &ds)
{
    if (ui::MsgBox(u"Confermi l'eliminazione dei dati selezionati ?"_s,
                   ui::vbOKCancel | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbOK)
        return false;
    try {
        ds->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(u"Eliminazione non completata..."_s, {});
        return false;
    }
}

/// The questions from the `next` document on; a document opened in its
/// form holds the rest until the form lets it go.
void offerFrom(QPointer<frmMain> window, std::shared_ptr<std::vector<LeftDocument>> left, size_t next, bool changed)
{
    for (; window && next < left->size(); ++next) {
        std::shared_ptr<clsDataSource> ds;
        QString text;
        try {
            ds = headerOf((*left)[next]);
            if (ds) text = question(*ds, next + 1, left->size());
        } catch (const com::ComError &e) {
            com::Err().set(e);
            modZentoFormUtility::ShowError({}, {});
            return;
        }
        if (!ds) continue;
        const int answer = ui::MsgBox(text, ui::vbYesNoCancel | ui::vbExclamation | ui::vbDefaultButton1,
                                      u"DOCUMENTI NON CONFERMATI"_s);
        if (answer == ui::vbNo) {
            changed = deleteDocument(ds) || changed;
            continue;
        }
        if (answer != ui::vbYes) continue;  // asked again at the next start
        ui::Form *form = nullptr;
        try {
            form = ViewRowCommands::EditInDocumentForm(ds, window);
        } catch (const com::ComError &e) {
            com::Err().set(e);
            modZentoFormUtility::ShowError({}, {});
        }
        changed = true;
        if (form && form->isLoaded()) {
            QObject::connect(
                form, &ui::Form::unloaded, window, [window, left, next] { offerFrom(window, left, next + 1, true); },
                Qt::SingleShotConnection);
            return;
        }
    }
    if (window && changed) window->RefreshDetailView();
}

} // namespace

void frmMain::OfferDocumentsLeftUnconfirmed()
{
    const ProgramState &state = program();
    if (!state.connection || !state.database) return;
    auto left = std::make_shared<std::vector<LeftDocument>>();
    try {
        *left = DocumentsLeftUnconfirmed(*state.connection, *state.database);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        return;
    }
    offerFrom(this, std::move(left), 0, false);
}

} // namespace quorvik
