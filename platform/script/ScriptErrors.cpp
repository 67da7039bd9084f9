/*
 * Turns error numbers into localized descriptions and throws them as com::ComError. A description
 * is looked up first in the table here, then in the platform's, and a number found in neither gets
 * the text for an unknown runtime error. raiseScript() joins that description, an optional name
 * and the runtime source into the exception, while the compilation source and the range test are
 * there for callers that have to tell the two kinds of error apart.
 */
#include "ScriptErrors.h"

namespace script {

namespace {

// VBScript's compilation errors and the runtime texts the platform's table
// lacks, in the words of the Italian and English editions of the language.
constexpr com::ErrorText kTexts[] = {
    {1001, "Memoria esaurita", "Out of memory"},
    {1002, "Errore di sintassi", "Syntax error"},
    {1003, "Previsto ':'", "Expected ':'"},
    {1005, "Previsto '('", "Expected '('"},
    {1006, "Previsto ')'", "Expected ')'"},
    {1007, "Previsto ']'", "Expected ']'"},
    {1010, "Previsto identificatore", "Expected identifier"},
    {1011, "Previsto '='", "Expected '='"},
    {1012, "Previsto 'If'", "Expected 'If'"},
    {1013, "Previsto 'To'", "Expected 'To'"},
    {1014, "Previsto 'End'", "Expected 'End'"},
    {1015, "Previsto 'Function'", "Expected 'Function'"},
    {1016, "Previsto 'Sub'", "Expected 'Sub'"},
    {1017, "Previsto 'Then'", "Expected 'Then'"},
    {1018, "Previsto 'Wend'", "Expected 'Wend'"},
    {1019, "Previsto 'Loop'", "Expected 'Loop'"},
    {1020, "Previsto 'Next'", "Expected 'Next'"},
    {1021, "Previsto 'Case'", "Expected 'Case'"},
    {1022, "Previsto 'Select'", "Expected 'Select'"},
    {1023, "Prevista espressione", "Expected expression"},
    {1024, "Prevista istruzione", "Expected statement"},
    {1025, "Prevista fine dell'istruzione", "Expected end of statement"},
    {1026, "Prevista costante intera", "Expected integer constant"},
    {1027, "Previsto 'While' o 'Until'", "Expected 'While' or 'Until'"},
    {1028, "Previsto 'While', 'Until' o fine dell'istruzione", "Expected 'While', 'Until' or end of statement"},
    {1029, "Previsto 'With'", "Expected 'With'"},
    {1030, "Identificatore troppo lungo", "Identifier too long"},
    {1031, "Numero non valido", "Invalid number"},
    {1032, "Carattere non valido", "Invalid character"},
    {1033, "Costante stringa non terminata", "Unterminated string constant"},
    {1034, "Commento non terminato", "Unterminated comment"},
    {1037, "Utilizzo non valido della parola chiave 'Me'", "Invalid use of 'Me' keyword"},
    {1038, "'loop' senza 'do'", "'loop' without 'do'"},
    {1039, "Istruzione 'exit' non valida", "Invalid 'exit' statement"},
    {1040, "Variabile di controllo del ciclo 'for' non valida", "Invalid 'for' loop control variable"},
    {1041, "Nome ridefinito", "Name redefined"},
    {1042, "Deve essere la prima istruzione della riga", "Must be first statement on the line"},
    {1043, "Impossibile assegnare a un argomento non ByVal", "Cannot assign to non-ByVal argument"},
    {1044, "Impossibile utilizzare le parentesi quando si chiama una Sub", "Cannot use parentheses when calling a Sub"},
    {1045, "Prevista costante letterale", "Expected literal constant"},
    {1046, "Previsto 'In'", "Expected 'In'"},
    {1047, "Previsto 'Class'", "Expected 'Class'"},
    {1048, "Deve essere definito all'interno di una classe", "Must be defined inside a Class"},
    {1049, "Previsto Let, Set o Get nella dichiarazione della proprietà",
     "Expected Let or Set or Get in property declaration"},
    {1050, "Previsto 'Property'", "Expected 'Property'"},
    {1051, "Il numero di argomenti deve essere coerente tra le specifiche della proprietà",
     "Number of arguments must be consistent across properties specification"},
    {1052, "Impossibile avere più proprietà o metodi predefiniti in una classe",
     "Cannot have multiple default property/method in a Class"},
    {1053, "Le routine Initialize e Terminate della classe non possono avere argomenti",
     "Class initialize or terminate do not have arguments"},
    {1054, "Le proprietà Set o Let devono avere almeno un argomento",
     "Property set or let must have at least one argument"},
    {1055, "'Next' imprevisto", "Unexpected 'Next'"},
    {1056, "'Default' può essere specificato solo per 'Property Get'",
     "'Default' can be specified only on 'Property Get'"},
    {1057, "La specifica 'Default' deve specificare anche 'Public'",
     "'Default' specification must also specify 'Public'"},
    {1058, "La specifica 'Default' può essere utilizzata solo in 'Property Get'",
     "'Default' specification can only be on Property Get"},
    {4096, "Errore di run-time sconosciuto", "Unknown runtime error"},
    {5016, "Previsto oggetto espressione regolare", "Regular Expression object expected"},
    {errTimeout, "Esecuzione dello script interrotta: tempo limite superato", "Script execution stopped: time limit exceeded"},
};

} // namespace

// Never returns the platform's fallback text. 1002 is found in kTexts and gives "Syntax error"; a
// number in neither table is looked up again as errUnknownRuntime and gives "Unknown runtime
// error".
QString scriptErrorText(int32_t number)
{
    // The script's own table is asked first, so its wording wins for a number that both tables
    // describe. The row for errUnknownRuntime must stay in kTexts: it is what ends the recursion
    // below.
    if (const com::ErrorText *t = com::findErrorText(kTexts, number)) return t->text();
    // Numbers that neither table describes are unknown runtime errors to
    // VBScript, not the platform's application-defined errors.
    return com::hasErrorText(number) ? com::errorText(number) : scriptErrorText(errUnknownRuntime);
}

// Tests the range, not the table, so a number without a row, such as 1004 or 1099, counts as a
// compilation error too. Both ends are included; 1000, 4096 and 5016 are outside, and so are 500
// to 506 in the enum.
bool isCompileError(int32_t number) { return number >= 1001 && number <= 1099; }

QString runtimeErrorSource()
{
    // The language is chosen at each call, so the result shouldn't be cached across a change of
    // the error language.
    return com::errorLanguageText("Errore di run-time di Microsoft VBScript", "Microsoft VBScript runtime error");
}

// raiseScript() doesn't use this one. Code that reports a number for which isCompileError() is
// true has to set this source itself.
QString compileErrorSource()
{
    return com::errorLanguageText("Errore di compilazione di Microsoft VBScript",
                                  "Microsoft VBScript compilation error");
}

// Declared [[noreturn]], so every path through it must throw: RegExp::regex(), for one, goes
// straight on to return its expression after the check that calls this. The source is the runtime
// one whatever the number, so even 1002 raised here is reported as a runtime error.
void raiseScript(int32_t number, const QString &name)
{
    // The text is fixed at the moment of the throw; an exception already on its way keeps its
    // language.
    QString text = scriptErrorText(number);
    // An empty name, the default, adds nothing, not even the colon. With 5016 and the name x the
    // English text becomes "Regular Expression object expected: 'x'". The name is inserted as
    // given, without translating or escaping it.
    if (!name.isEmpty()) text += QStringLiteral(": '") + name + QLatin1Char('\'');
    throw com::ComError(number, runtimeErrorSource(), text);
}

} // namespace script
