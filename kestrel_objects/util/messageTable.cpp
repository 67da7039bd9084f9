/*
 * Turns a message number into its text by searching a constant table built into the library. An
 * entry keeps its languages in one text with a bar between them, and the lookup hands that text
 * back whole, so picking a language is left to the caller. A number without an entry ends in a
 * ComError rather than an empty text. The table never changes at run time, so lookups need no
 * set-up and no order of calls.
 */
#include "util/lib/messageTable.h"

#include "util/modGlobal_errors.h"

#include "com/ComError.h"

namespace kestrel {

namespace {

// One row of the table. The text is UTF-8 and the bar separates the languages, so a wording cannot
// hold a bar of its own without looking like a further part.
struct Message {
    // Numbers are unique in the table but have gaps (129 is followed by 150), so a row is found by
    // comparing this field, not by its position.
    int32_t id;
    const char *text;  // Italian|English
};

// Compiled into the library so that every deliverable that links it has the
// texts, whatever folder it runs from. 111 has no text by design; 1026 has
// only its Italian part.
constexpr Message kMessages[] = {
    {0, "Nessun errore|No error"},
    {101, "DBMS non supportato|Unsupported DBMS"},
    {102, "Tabella mancante|Missing table"},
    {103, "<CrossReference> non presente|<CrossReference> missing"},
    {104, "<Inheritance> non presente|<Inheritance> missing"},
    {105, "Argomento non valido|Invalid argument"},
    {106, "La <Reference> non prevede l'uso della tabella aggiuntiva per <CrossReference>"
          "|The <Reference> doesn't support use of the additional table for <CrossReference>"},
    {107, "Proprieta' non valida|Invalid property"},
    {108, "Ridefinizione di reference|Reference redefinition"},
    {109, "Specifiche della tabella non presenti|Table definition already present"},
    {110, "Specifiche della colonna mancanti|Column definition missing"},
    {112, "Record non trovato|Record not found"},
    {113, "Operazione non valida o non consentita|Invalid or not allowed operation"},
    {114, "Errore in impostazione dati|Setting data error"},
    {115, "Creazione o Aggiornamento della tabella fallito|Table creation or upgrade failed"},
    {116, "Errore in impostazione riferimento dati|Setting data reference error"},
    {117, "Versione della tabella non gestita, e' necessario aggiornare il software"
          "|Table version not managed, software upgrade needed"},
    {118, "Errore in eliminazione record dati|Delete record data error"},
    {119, "Errore in aggiornamento dati|Update data error"},
    {120, "Errore durante la copia dei dati|Copy data error"},
    {121, "Tipo di valuta non valida o non riconosciuta|Currency type invalid o unknown"},
    {122, "Dati della tabella Parent mancanti o non inizializzati|Parent table data missing or not initialized"},
    {123, "Operazione non permessa|Operation not permitted"},
    {124, "Operazione annullata|Operation canceled"},
    {125, "Dati insufficienti|Insufficient data"},
    {126, "I dati sono stati modificati dopo l'ultima lettura|Data modified after last reading"},
    {127, "Errore in lettura dati (query)|Read data error (query)"},
    {128, "Errore in lettura valore campo|Read field data error"},
    {129, "Errore di chiavi duplicate in aggiornamento dati|Duplicate data error"},
    {150, "Valore del campo non impostato|Value of the field is empty"},
    {151, "Valore del campo non corrispondente alle selezioni possibili"
          "|Value of the field not correspondent to the possible selections"},
    {200, "Struttura del database Kestrel non valida|Invalid Kestrel database structure"},
    {500, "Errore generico|Generic error"},
    {1001, "Definizione del database|Definition of the database"},
    {1002, "Sviluppo schema della tabella|Developing scheme of the table"},
    {1003, "Aggiunta tabella allo schema database|Adding table to schema of the database"},
    {1004, "Caricamento schema del database|Loading schema of the database"},
    {1005, "Controllo aggiornamento database|Check adjourment of the database"},
    {1006, "Controllo aggiornamento della Tabella|Check adjourment of the table"},
    {1007, "Caricamento schema della tabella|Loading schema of the table"},
    {1008, "Eliminazione della tabella|Deleting table"},
    {1009, "Impostazione dati alla Reference|Setting data in Reference"},
    {1010, "Aggiunta di dati alla Tabella|Adding data in table"},
    {1011, "Database pronto|Database ready"},
    {1012, "Eliminazione del database|Deleting database"},
    {1013, "Modifica tabella|Changing table"},
    {1014, "Eliminazione dati dalla Tabella|Deleting data from the table"},
    {1015, "Modifica dei dati|Updating data"},
    {1016, "Eliminazione di dati dalla Reference|Deleting data from the Reference"},
    {1017, "Copia dei dati della Tabella|Copy data from the table"},
    {1018, "Esportazione dei dati della Tabella|Export data from the table"},
    {1019, "Importazione dei dati|Import data"},
    {1020, "Dati eliminati|Data deleted"},
    {1021, "Dati aggiornati|Data updated"},
    {1022, "Dati aggiunti|Data added"},
    {1023, "Copia di file (embedded)|Copy file (embedded)"},
    {1024, "Validazione dati prima dell'eliminazione|Data validation before delete"},
    {1025, "Conflitto nei dati durante la copia|Copy data conflict"},
    {1026, "Ricerca dati"},
};

} // namespace

// Returns the entry as stored: 112 gives "Record non trovato|Record not found", while 1026 gives a
// text without a bar, which code that splits the result has to accept. 0 is an entry like the
// others and does not throw; 111 has none, so asking for it throws.
QString messageTableEntry(int32_t id)
{
    // A plain walk in table order, so a new row may stand anywhere; if a number were entered
    // twice, the earlier row would win.
    for (const Message &m : kMessages) {
        if (m.id == id) return QString::fromUtf8(m.text);
    }
    // The wording still holds %1 here; arg puts the number in on the throw, so 111 in English
    // reads "Resource with identifier '111' not found".
    const QString text = com::errorLanguageText("Risorsa con identificatore '%1' non trovata",
                                                "Resource with identifier '%1' not found");
    // Reached only after the whole table was walked without a match.
    throw com::ComError(kErrResourceNotFound, QString::fromLatin1(modGlobal::kLibraryProductName), text.arg(id));
}

} // namespace kestrel
