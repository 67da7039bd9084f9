#pragma once

// The program's transaction a document form takes a new document in. The
// new document's header, written as soon as the document is made, is
// committed there where the form began the transaction for it, and the
// document goes on in a transaction of its own. Kept pending, the header's
// write would hold locks on the unique index of the document numbers until
// the document is confirmed or cancelled: a header that takes the number of
// one just deleted (a document cancelled on any workstation, whose entry
// the server has not cleared yet) locks the entries after it, and every
// other workstation's next document of the kind waits for it.
//
//     m_transaction.begin(*cn);           // BeginTrans, not forced
//     header->UpdateRow(false);
//     m_transaction.headerWritten(*cn);   // committed where begun here

class clsConnection;

namespace quorvik::documentform {

class NewDocumentTransaction {
public:
    /// Begins the program's transaction, not forced (joining one open).
    void begin(clsConnection &cn);
    /// The new document's header is written: where begin() began the
    /// transaction, it is committed and a new one begun for the document.
    void headerWritten(clsConnection &cn);

private:
    bool m_began = false;
};

} // namespace quorvik::documentform
