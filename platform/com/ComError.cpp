/*
 * Turns failures into numbered errors with Italian or English text and keeps one pending error per
 * thread. Numbers are looked up in a fixed table, and the text found is stored in the thrown
 * ComError. A handler converts whatever it caught with caughtError, then copies the result into
 * the thread's record through Err().set. From there the error can be inspected, cleared, or thrown
 * again by raise, which rebuilds a ComError from the recorded fields.
 */
#include "ComError.h"
#include "CaughtError.h"

#include <QtGlobal>

#include <atomic>
#include <new>
#include <ostream>

namespace com {

namespace {

// Has no enumerator in VbError. The table below holds an entry for it, so unexpected failures get
// that text and not the application-defined fallback.
constexpr int32_t kInternalError = 51;

// The runtime's own descriptions, in the words users of the original saw.
constexpr ErrorText kErrorTexts[] = {
    {3, "Return senza GoSub", "Return without GoSub"},
    {5, "Chiamata di routine o argomento non validi", "Invalid procedure call or argument"},
    {6, "Overflow", "Overflow"},
    {7, "Memoria esaurita", "Out of memory"},
    {9, "Indice non incluso nell'intervallo", "Subscript out of range"},
    {10, "Matrice fissa o temporaneamente bloccata", "This array is fixed or temporarily locked"},
    {11, "Divisione per zero", "Division by zero"},
    {13, "Tipo non corrispondente", "Type mismatch"},
    {14, "Spazio di stringa esaurito", "Out of string space"},
    {17, "Impossibile eseguire l'operazione richiesta", "Can't perform requested operation"},
    {28, "Spazio dello stack esaurito", "Out of stack space"},
    {35, "Sub o Function non definita", "Sub or Function not defined"},
    {48, "Errore durante il caricamento della DLL", "Error in loading DLL"},
    {51, "Errore interno", "Internal error"},
    {52, "Nome o numero di file non valido", "Bad file name or number"},
    {53, "Impossibile trovare il file", "File not found"},
    {54, "Modalità file non valida", "Bad file mode"},
    {55, "File già aperto", "File already open"},
    {57, "Errore di I/O della periferica", "Device I/O error"},
    {58, "File già esistente", "File already exists"},
    {61, "Disco pieno", "Disk full"},
    {62, "Input oltre la fine del file", "Input past end of file"},
    {67, "Troppi file", "Too many files"},
    {68, "Periferica non disponibile", "Device unavailable"},
    {70, "Autorizzazione negata", "Permission denied"},
    {71, "Disco non pronto", "Disk not ready"},
    {74, "Impossibile rinominare con un'unità differente", "Can't rename with different drive"},
    {75, "Errore di accesso al percorso/file", "Path/File access error"},
    {76, "Impossibile trovare il percorso", "Path not found"},
    {91, "Variabile oggetto o variabile del blocco With non impostata", "Object variable or With block variable not set"},
    {92, "Ciclo For non inizializzato", "For loop not initialized"},
    {94, "Utilizzo non valido di Null", "Invalid use of Null"},
    {322, "Impossibile creare il file temporaneo necessario", "Can't create necessary temporary file"},
    {424, "Necessario oggetto", "Object required"},
    {429, "Il componente ActiveX non può creare l'oggetto", "ActiveX component can't create object"},
    {430, "La classe non supporta l'automazione", "Class doesn't support Automation"},
    {432, "Impossibile trovare il nome di file o di classe durante l'operazione di automazione",
     "File name or class name not found during Automation operation"},
    {438, "L'oggetto non supporta questa proprietà o metodo", "Object doesn't support this property or method"},
    {440, "Errore di automazione", "Automation error"},
    {445, "L'oggetto non supporta questa azione", "Object doesn't support this action"},
    {446, "L'oggetto non supporta gli argomenti predefiniti", "Object doesn't support named arguments"},
    {447, "L'oggetto non supporta le impostazioni locali correnti", "Object doesn't support current locale setting"},
    {448, "Impossibile trovare l'argomento predefinito", "Named argument not found"},
    {449, "Argomento non facoltativo", "Argument not optional"},
    {450, "Numero di argomenti errato o assegnazione di proprietà non valida",
     "Wrong number of arguments or invalid property assignment"},
    {451, "Routine Property Let non definita e routine Property Get non ha restituito un oggetto",
     "Property let procedure not defined and property get procedure did not return an object"},
    {453, "Impossibile trovare la funzione DLL specificata", "Specified DLL function not found"},
    {457, "Questa chiave è già associata a un elemento dell'insieme",
     "This key is already associated with an element of this collection"},
    {458, "La variabile utilizza un tipo di automazione non supportato in Visual Basic",
     "Variable uses an Automation type not supported"},
    {462, "Il server remoto non esiste o non è disponibile", "The remote server machine does not exist or is unavailable"},
    {481, "Immagine non valida", "Invalid picture"},
    {500, "Variabile non definita", "Variable is undefined"},
    {501, "Assegnazione non valida", "Illegal assignment"},
    {502, "Oggetto non sicuro per lo scripting", "Object not safe for scripting"},
    {503, "Oggetto non sicuro per l'inizializzazione", "Object not safe for initializing"},
    {504, "Oggetto non sicuro per la creazione", "Object not safe for creating"},
    {505, "Riferimento non valido o non qualificato", "Invalid or unqualified reference"},
    {506, "Classe non definita", "Class not defined"},
    {507, "Si è verificata un'eccezione", "An exception occurred"},
    {521, "Impossibile aprire gli Appunti", "Can't open Clipboard"},
    {5008, "Assegnazione non valida", "Illegal assignment"},
    {5017, "Errore di sintassi nell'espressione regolare", "Syntax error in regular expression"},
    {5018, "Quantificatore imprevisto", "Unexpected quantifier"},
    {5019, "']' prevista nell'espressione regolare", "Expected ']' in regular expression"},
    {5020, "')' prevista nell'espressione regolare", "Expected ')' in regular expression"},
    {5021, "Intervallo non valido nel set di caratteri", "Invalid range in character set"},
    {32811, "Elemento non trovato", "Element not found"},
};

// One setting for the whole process, atomic because any thread may read it while another changes
// it. It is consulted when a text is looked up, so a ComError already built keeps the language it
// was created in.
std::atomic<int> g_language{int(ErrorLanguage::Italian)};

// Each thread has its own record: an error set on a worker thread is not seen through Err() on
// another one.
thread_local ErrObject t_err;
// The pending error is asked for at every read and write of a value: reached
// through a plain pointer, without the guard and dynamic lookup of t_err.
__attribute__((tls_model("initial-exec"))) thread_local ErrObject *t_errAt = nullptr;

} // namespace

void setErrorLanguage(ErrorLanguage lang) { g_language = int(lang); }
ErrorLanguage errorLanguage() { return ErrorLanguage(g_language.load()); }

// Anything other than English selects the Italian text.
QString errorLanguageText(const char *italian, const char *english)
{
    return QString::fromUtf8(errorLanguage() == ErrorLanguage::English ? english : italian);
}

QString ErrorText::text() const { return errorLanguageText(italian, english); }

// Scans linearly, so a table need not be sorted, and the first entry wins if a number occurs
// twice. The result points into the caller's table and is valid only as long as that table is.
const ErrorText *findErrorText(std::span<const ErrorText> table, int32_t number)
{
    for (const ErrorText &t : table) {
        if (t.number == number) return &t;
    }
    return nullptr;
}

// Tells a number with its own entry from one that errorText answers with the fallback: 13 gives
// true, 1000 gives false, though errorText returns a text for both.
bool hasErrorText(int32_t number) { return findErrorText(kErrorTexts, number) != nullptr; }

QString errorText(int32_t number)
{
    if (const ErrorText *t = findErrorText(kErrorTexts, number)) return t->text();
    return errorLanguageText("Errore definito dall'applicazione o dall'oggetto",
                             "Application-defined or object-defined error");
}

// Native code, SQL and help data start out as zero or empty; the with... methods add them
// afterwards and can be chained.
ComError::ComError(int32_t number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
}

ComError ComError::runtime(int32_t number, const QString &source)
{
    return ComError(number, source, errorText(number));
}

// Builds the text on the first call and keeps it in m_what, because the returned pointer must stay
// valid after the function ends. SQL and native code are left out of it.
const char *ComError::what() const noexcept
{
    if (m_what.empty()) {
        // Numbers outside 0 to 65535 are shown as unsigned hexadecimal, the usual form of an
        // HRESULT: -2147467259 becomes 80004005, while 429 stays 429.
        QString n = (m_number < 0 || m_number > 0xFFFF) ? QString::number(uint32_t(m_number), 16).toUpper()
                                                        : QString::number(m_number);
        // The three values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign followed by a digit in the source or description is not taken for a marker.
        m_what = QStringLiteral("[%1] %2: %3").arg(n, m_source, m_description).toStdString();
    }
    return m_what.c_str();
}

ComError caughtError(const QString &source)
{
    try {
        // Rethrows the exception in flight so that the handlers below can sort it by type. With no
        // exception being handled, this statement ends the program through std::terminate.
        // ComError and bad_alloc both derive from std::exception, so their handlers have to stay
        // ahead of the general one.
        throw;
    } catch (const ComError &e) {
        // The error keeps its own source; the argument is used just for the failures converted
        // below.
        return e;
    } catch (const std::bad_alloc &) {
        return ComError::runtime(vbErrOutOfMemory, source);
    } catch (const std::exception &e) {
        qWarning("%s: %s", qUtf8Printable(source), e.what());
        return ComError::runtime(kInternalError, source);
    } catch (...) {
        // A thrown value that is no std::exception carries no text to log.
        return ComError::runtime(kInternalError, source);
    }
}

// Sorts by dynamic type as caughtError does, but works on the reference it is given, so it can
// also be called outside a catch block. A ComError's description is returned even when it is
// empty.
QString failureText(const std::exception &e)
{
    if (const auto *component = dynamic_cast<const ComError *>(&e)) return component->description();
    if (dynamic_cast<const std::bad_alloc *>(&e)) return errorText(vbErrOutOfMemory);
    qWarning("%s", e.what());
    return errorText(kInternalError);
}

void raiseError(int32_t runtimeNumber) { throw ComError::runtime(runtimeNumber); }

// Takes the description as given, even an empty one; ErrObject::raise is the variant that fills in
// the standard text.
void raiseError(int32_t number, const QString &source, const QString &description)
{
    throw ComError(number, source, description);
}

// The strings are tested for null, not for empty: a field holding an empty but non-null string
// still leads to the full reset.
void ErrObject::clear()
{
    // Cleared at every read of a value: nothing to do is the usual case.
    if (number == 0 && source.isNull() && description.isNull() && helpFile.isNull() && helpContext == 0
        && nativeError == 0 && sql.isNull())
        return;
    *this = ErrObject();
}

// Overwrites every field, so no SQL, help or native code of an earlier error remains beside the
// new number.
void ErrObject::set(const ComError &e)
{
    number = e.number();
    source = e.source();
    description = e.description();
    helpFile = e.helpFile();
    helpContext = e.helpContext();
    nativeError = e.nativeError();
    sql = e.sql();
}

ComError ErrObject::toError() const
{
    ComError e(number, source, description);
    e.withNative(nativeError).withSql(sql).withHelp(helpFile, helpContext);
    return e;
}

void ErrObject::raise() const { throw toError(); }

// An empty description is replaced by the runtime's text, so raise(13) carries the type mismatch
// text. The record itself is not changed, and its SQL, native code and help data do not travel
// with the new error.
void ErrObject::raise(int32_t n, const QString &src, const QString &desc) const
{
    throw ComError(n, src, desc.isEmpty() ? errorText(n) : desc);
}

ErrObject &Err()
{
    if (t_errAt) [[likely]]
        return *t_errAt;
    // First call on this thread: taking the address of t_err constructs the record, and later
    // calls take the short way above.
    t_errAt = &t_err;
    return t_err;
}

void PrintTo(const ComError &e, std::ostream *os)
{
    *os << e.what();
    // Added here because what() does not include the statement.
    if (!e.sql().isEmpty()) *os << " SQL: " << e.sql().toStdString();
}

} // namespace com
