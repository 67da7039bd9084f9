#pragma once

// The send state of a document's electronic invoice: its columns and
// indexes in a document table, the dates its changes stamp, and the
// question before the data of an invoice sent with a positive outcome
// change.

#include <QString>

class clsDataSource;
class clsDefColumns;
class clsDefIndexes;

namespace quorvik::modXMLSDIUtility {

/// Declares ProgressivoInvio, (StatoInvio), DataInvio, (DataEsitoInvio,
/// DettagliEsitoInvio, SuggerimentoEsitoInvio), FileXML and
/// IdentificativoSDI at the current group; the bracketed ones `withState`.
void DefineSendStateColumns(clsDefColumns &columns, bool withState);
/// Indexes on ProgressivoInvio, DataInvio and, `withState`, StatoInvio.
void DefineSendStateIndexes(clsDefIndexes &indexes, bool withState);
/// A changing StatoInvio stamps the send date (1) or the outcome's date
/// (2, 3); the state 3 without its details is refused.
void UpdateSendStateDates(clsDataSource &document);
/// Before NumeroFattura, StatoInvio or DataFattura of an invoice sent with
/// a positive outcome change, the user confirms; a refusal aborts.
void ConfirmSentEnvoiceChange(clsDataSource &document, const QString &column);

} // namespace quorvik::modXMLSDIUtility
