/*
 * Translates a register error code into two Italian texts: the line the register displays and
 * advice for the operator. The key is the code that GetErrorCode extracts from an answer, and
 * RaisePrintfError appends both texts to the driver's error message. The table is constant and the
 * lookup keeps no state, so it can run at any time, with no port or driver present. A code without
 * a row is an ordinary outcome and gives empty texts.
 */
#include "quorvik/fiscal/printf/modRCHPrintf.h"

#include <QString>

namespace quorvik::modRCHPrintf {

namespace {

// Holds plain pointers to string literals, which live as long as the program, so nothing is owned
// or freed and the table can be constexpr. A row written with fewer than three values still
// compiles, its remaining pointers null.
struct RegisterError {
    // "E" and two digits in every row, because GetErrorCode pads a numeric code to two digits: a
    // register code of 7 arrives as "E07". A row keyed "E7" would never be found.
    const char *code;
    // Decoded as UTF-8, since E97 holds a dash outside ASCII; the literals must be stored and
    // compiled in that encoding.
    const char *text;
    // Also UTF-8, for its accented letters. RaisePrintfError puts it on a line of its own below
    // the display text, and leaves out that line when it is empty.
    const char *explanation;
};

// The register's own display texts, with what the operator should do.
constexpr RegisterError kErrors[] = {
    {"E01", "VALORE NON VALIDO [CL]", "Il valore inviato non è accettato dalla cassa; controllare l'importo o il dato e ripetere l'operazione"},
    {"E02", "FUNZIONE ERR Premere [CL]", "La funzione richiesta non è disponibile nello stato attuale della cassa; premere [CL] e ripetere"},
    {"E03", "DATA ERRATA Premere [CL]", "La data impostata non è valida; premere [CL] e impostare la data corretta"},
    {"E04", "ORA ERRATA Premere [CL]", "L'ora impostata non è valida; premere [CL] e impostare l'ora corretta"},
    {"E05", "Voce TOTALE non ammessa [CL]", "Il totale non può essere usato in questo punto dello scontrino; premere [CL] e proseguire la vendita"},
    {"E06", "CODICE ARTICOLO ERRATO [CL]", "Il codice articolo non è programmato nella cassa; controllare il codice inviato"},
    {"E07", "COD. FISCALE ERRATO [CL]", "Il codice fiscale inserito non è corretto; verificarlo e inserirlo di nuovo"},
    {"E10", "FORMATO MMC NON VALIDO! [CL]", "La memoria MMC non ha un formato valido; sostituirla o farla inizializzare dall'assistenza"},
    {"E11", "MMC GIA' UTILIZZATA [CL]", "La memoria MMC inserita è già stata usata da un'altra cassa; inserire una memoria nuova"},
    {"E12", "DGFE ASSENTE O ERRATO [CL]", "Il giornale elettronico non è inserito o non è riconosciuto; verificarne l'inserimento"},
    {"E14", "ERR IN SCRITTURA MMC", "La scrittura sulla memoria MMC non è riuscita; chiamare l'assistenza tecnica"},
    {"E15", "ERR. RTC", "L'orologio interno della cassa non funziona correttamente; chiamare l'assistenza tecnica"},
    {"E17", "FORMATO MMC NON CORRETTO! [CL]", "La memoria MMC ha un formato non corretto; sostituirla o farla inizializzare dall'assistenza"},
    {"E20", "SEQUENZA ERR Premere [CL]", "La sequenza dei comandi non è corretta; premere [CL] e ripetere l'operazione dall'inizio"},
    {"E21", "OPERAZIONE NON AMMESSA![CL]", "L'operazione non è consentita nello stato attuale della cassa; chiudere lo scontrino aperto e riprovare"},
    {"E23", "MANCA TASTO DI CONTROLLO[CL]", "Manca il tasto di controllo richiesto dall'operazione; premere [CL] e completare la sequenza"},
    {"E24", "IMPORTO OBBLIGATORIO [CL]", "L'operazione richiede un importo; inviare di nuovo il comando con l'importo"},
    {"E25", "SUBTOTALE OBBLIGATORIO ! [CL]", "Prima di questa operazione occorre il subtotale; premere [CL] e richiedere il subtotale"},
    {"E26", "CLIENTE NON TROVATO [CL]", "Il cliente indicato non è presente nella cassa; verificare il codice del cliente"},
    {"E27", "CLIENTE MOVIMENTATO [CL]", "Il cliente ha movimenti registrati e non può essere modificato o cancellato"},
    {"E30", "DGFE ESAURITO Premere [CL]", "Il giornale elettronico è pieno; sostituirlo prima di emettere altri scontrini"},
    {"E31", "DGFE IN ESAURIMENTO![CL]", "Il giornale elettronico è quasi pieno; predisporne la sostituzione al più presto"},
    {"E40", "SCONTRINO NEGATIVO [CL]", "La cassa accetta che il subtotale possa essere negativo, ma impedisce la chiusura dello scontrino; vendere altri articoli per chiudere lo scontrino a zero o in positivo"},
    {"E41", "SUPER.LIMITE SCONTRINO [CL]", "L'importo dello scontrino supera il limite programmato; dividere la vendita su più scontrini"},
    {"E42", "SUPER. LIMITE NETTO GIORNO[CL]", "È stato superato il limite del totale netto giornaliero; eseguire la chiusura giornaliera"},
    {"E43", "SUPER. LIMITE NETTO PROGR.[CL]", "È stato superato il limite del totale progressivo; chiamare l'assistenza tecnica"},
    {"E44", "RAGG. LIMITE VOCI SCONTR.[CL]", "Lo scontrino ha raggiunto il numero massimo di righe; chiuderlo e proseguire su uno nuovo"},
    {"E45", "RESTO NON AMMESSO [CL]", "Il pagamento scelto non consente di dare il resto; indicare l'importo esatto"},
    {"E47", "LIMITE NUM. CLIENTI [CL]", "È stato raggiunto il numero massimo di clienti memorizzabili nella cassa"},
    {"E51", "MEM. FISCALE GIA' SERIAL.[CL]", "La memoria fiscale è già stata serializzata; l'operazione non può essere ripetuta"},
    {"E52", "DATI NON AZZERATI [CL]", "I totali non sono stati azzerati; eseguire prima la chiusura giornaliera"},
    {"E53", "DATA PRECED. ULTIMA CHIUS[CL]", "La data della cassa è precedente a quella dell'ultima chiusura; correggere la data"},
    {"E55", "ERRORE DATA! Chiama assistenza", "La data della cassa non è coerente con la memoria fiscale; chiamare l'assistenza tecnica"},
    {"E56", "DICHIARAZ. DA ESEGUIRE [CL]", "La cassa attende una dichiarazione prima di proseguire; eseguirla dal menu della cassa"},
    {"E60", "FINE CARTA Premere [CL]", "Indica che il rotolo di carta è terminato; sostituire il rotolo di carta come spiegato nel cap. 2.1 del manuale operativo"},
    {"E61", "ERR. TESTINA Premere [CL]", "La testina di stampa non funziona correttamente; spegnere e riaccendere la cassa o chiamare l'assistenza"},
    {"E62", "ERR. ALIMENT. Premere [CL]", "L'alimentazione della stampante non è corretta; controllare l'alimentatore e i cavi"},
    {"E63", "ERR. STAMPANTE Premere [CL]", "La stampante della cassa segnala un guasto; spegnere e riaccendere la cassa o chiamare l'assistenza"},
    {"E64", "TESTINA SOLLEVATA [CL]", "La testina di stampa è sollevata; chiudere il coperchio della stampante"},
    {"E65", "TAGLIERINA INCEPPATA [CL]", "La taglierina della carta è bloccata; aprire il coperchio e liberarla"},
    {"E80", "MEM. FISCALE NON CONNESSA", "La memoria fiscale non risulta collegata; chiamare l'assistenza tecnica"},
    {"E81", "ERR. LETTURA MEMORIA FISCALE", "La lettura della memoria fiscale non è riuscita; chiamare l'assistenza tecnica"},
    {"E82", "ERR. SCRITT. MEMORIA FISCALE", "La scrittura della memoria fiscale non è riuscita; chiamare l'assistenza tecnica"},
    {"E83", "MEM. FISCALE ESAURITA", "La memoria fiscale è piena; chiamare l'assistenza tecnica per la sostituzione"},
    {"E84", "MEM. FISCALE NON SERIALIZZATA", "La memoria fiscale non è stata serializzata; chiamare l'assistenza tecnica"},
    {"E85", "DISPLAY LCD NON CONNESSO", "Il display della cassa non risulta collegato; controllare il collegamento del display"},
    {"E86", "ERRORE MEMORIA RAM (- RAM2 e - RAM3)", "La memoria di lavoro della cassa segnala un errore; chiamare l'assistenza tecnica"},
    {"E87", "ERRORE RAM / MEM. FISC", "La memoria di lavoro e la memoria fiscale non concordano; chiamare l'assistenza tecnica"},
    {"E88", "ERR. DATA/ORA", "La data o l'ora della cassa non sono valide; impostarle di nuovo"},
    {"E90", "ERRORE COMUNICAZIONE [CL]", "Indica la mancata comunicazione tra la stampante fiscale e il PC. Controllare i cavi di collegamento"},
    {"E91", "ERRORE ETHERNET [CL]", "Indica la mancata comunicazione LAN tra la stampante fiscale e il PC. Controllare il collegamento e la rete (router, ecc.)"},
    {"E92", "ERRORE BLUETOOTH [CL]", "La comunicazione Bluetooth con la stampante fiscale non è riuscita; controllare l'abbinamento dei dispositivi"},
    {"E97", "M.F. ASSENTE – Chiamare assistenza", "Indica che la memoria fiscale non è collegata; verificare il collegamento dei connettori e tentare il ripristino del sistema"},
};
// Adding or removing a row stops the build until this number is changed too. It checks the count
// alone: a mistyped code or two rows with the same code would still compile.
static_assert(std::size(kErrors) == 53);

} // namespace

// An answer whose code field reads "60" followed by blanks reaches this as "E60" and returns "FINE
// CARTA Premere [CL]", with the advice to replace the paper roll in `explanation`. That argument
// is written on every path, so a text left from an earlier call does not survive.
QString GetErrorText(const QString &code, QString &explanation)
{
    // Rows are tried in order and the first match wins. With distinct codes the order has no
    // effect on the result; they are sorted only for the reader. A linear search is enough for 53
    // rows consulted when a command has failed.
    for (const RegisterError &e : kErrors) {
        // The match is exact, including case: "60", "e60" or "E60" with a trailing blank finds
        // nothing. GetErrorCode already strips trailing blanks and adds the "E". The keys are pure
        // ASCII, so comparing them as Latin-1 is correct, unlike for the two texts.
        if (code == QLatin1String(e.code)) {
            explanation = QString::fromUtf8(e.explanation);
            return QString::fromUtf8(e.text);
        }
    }
    // Reached for numbers the table skips, such as E08 or E13, and for codes that are not numeric,
    // which GetErrorCode passes on unpadded. Clearing matters because RaisePrintfError appends
    // whatever explanation it finds.
    explanation.clear();
    // The empty text does not hide the error: RaisePrintfError has already tested the code, not
    // this text, and still writes "Codice cassa" with the code itself.
    return {};
}

} // namespace quorvik::modRCHPrintf
