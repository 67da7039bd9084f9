// Rows imported into the open note: from an order or quote of the
// customer, from an earlier note for a return or a restitution, and from an
// order of the web shop; the on-line service on the note's rows.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

namespace {

void notYet()
{
    ui::MsgBox(QStringLiteral("L'importazione nel documento di trasporto non è ancora disponibile."), ui::vbInformation);
}

} // namespace

void frmTrasportiClienti::LoadFrom_Ordine() { notYet(); }

void frmTrasportiClienti::LoadFrom_Trasporto(bool) { notYet(); }

void frmTrasportiClienti::LoadFromWeb_Ordine() { notYet(); }

void frmTrasportiClienti::mnuOnLIneService_Click()
{
    if (!m_objDettagli) return;
    QString service;
    modGlobal::StartOnLineService(this, *m_objDettagli, service);
}

} // namespace quorvik
