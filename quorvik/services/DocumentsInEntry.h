#pragma once

// The documents a workstation has in entry. A document form writes its
// document as it goes: the header at once, unconfirmed (`Archiviato`
// False), then each row, and marks it confirmed at the end. While it is
// unconfirmed, the document is noted in this workstation's user settings,
// under the archive it lies in; its confirmation or deletion drops the
// note. A program ended in between (killed, the computer switched off)
// leaves the note, and its next start knows which documents of this
// workstation were left unconfirmed: those of other workstations, which may
// be entering theirs at that moment, are no part of it.
//
//     void Vendite::OnNewRow(clsDataSource &ds) { FollowDocumentInEntry(ds); ... }
//
//     for (const LeftDocument &left : DocumentsLeftUnconfirmed(cn, database)) ...   // at the start

#include "com/Variant.h"

#include <QString>

#include <vector>

class clsConnection;
class clsDataSource;
class clsDatabase;

namespace quorvik {

/// Follows the writes of the document header rows of `header`, when they
/// are made on the program's own connection and the program notes its
/// documents in entry (ProgramState::NotesDocumentsInEntry): a write that
/// leaves the document unconfirmed notes it, a write that confirms it and
/// its deletion drop the note. Called by the document tables' rules on a
/// new row and on each write; following once is enough.
void FollowDocumentInEntry(clsDataSource &header);

/// A document of this workstation left unconfirmed.
struct LeftDocument {
    QString table;      ///< the header's table (Vendite, VenditeAccompagnatorie, Forniture ...)
    com::Variant oid;   ///< its row
};

/// The documents that this workstation's notes name in the archive of
/// `cn` and that are still stored unconfirmed, oldest note first; the notes
/// of documents confirmed or deleted meanwhile (by another workstation) are
/// dropped.
std::vector<LeftDocument> DocumentsLeftUnconfirmed(clsConnection &cn, clsDatabase &database);

/// Drops the note of a document; never throws.
void ForgetDocumentInEntry(clsConnection &cn, const QString &table, const com::Variant &oid);

} // namespace quorvik
