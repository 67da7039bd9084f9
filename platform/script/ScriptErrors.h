#pragma once

// VBScript's own error numbers and texts: the compilation errors (1001 ...)
// and the runtime errors that the platform's table does not hold, in the
// language chosen with com::setErrorLanguage.

#include "com/ComError.h"

#include <QString>

namespace script {

enum ScriptErrorNumber : int32_t {
    errSyntax = 1002,
    errExpectedColon = 1003,
    errExpectedLParen = 1005,
    errExpectedRParen = 1006,
    errExpectedIdentifier = 1010,
    errExpectedEqual = 1011,
    errExpectedIf = 1012,
    errExpectedTo = 1013,
    errExpectedEnd = 1014,
    errExpectedFunction = 1015,
    errExpectedSub = 1016,
    errExpectedThen = 1017,
    errExpectedWend = 1018,
    errExpectedLoop = 1019,
    errExpectedNext = 1020,
    errExpectedCase = 1021,
    errExpectedSelect = 1022,
    errExpectedExpression = 1023,
    errExpectedStatement = 1024,
    errExpectedEndOfStatement = 1025,
    errExpectedInteger = 1026,
    errExpectedWhileUntil = 1027,
    errExpectedWhileUntilEos = 1028,
    errExpectedWith = 1029,
    errIdentifierTooLong = 1030,
    errInvalidNumber = 1031,
    errInvalidCharacter = 1032,
    errUnterminatedString = 1033,
    errInvalidMe = 1037,
    errLoopWithoutDo = 1038,
    errInvalidExit = 1039,
    errInvalidForVariable = 1040,
    errNameRedefined = 1041,
    errMustBeFirst = 1042,
    errParensOnSubCall = 1044,
    errExpectedLiteral = 1045,
    errExpectedIn = 1046,
    errExpectedClass = 1047,
    errMustBeInClass = 1048,
    errExpectedLetSetGet = 1049,
    errExpectedProperty = 1050,
    errInconsistentProperty = 1051,
    errMultipleDefault = 1052,
    errInitTerminateArgs = 1053,
    errPropertyNeedsArgument = 1054,
    errUnexpectedNext = 1055,
    errDefaultOnlyOnGet = 1056,
    errDefaultNeedsPublic = 1057,
    errDefaultOnLetOrSet = 1058,

    errVariableUndefined = 500,
    errIllegalAssignment = 501,
    errClassNotDefined = 506,
    errUnknownRuntime = 4096,   // our marker: "Unknown runtime error" for numbers without text
    errRegExpExpected = 5016,
    errRegExpSyntax = 5017,
    errTimeout = -2147467260,   // E_ABORT: the call was stopped at its time limit
};

/// The description of a VBScript error number in the current language.
QString scriptErrorText(int32_t number);
/// Whether the number is a compilation error.
bool isCompileError(int32_t number);
/// "Errore di run-time di Microsoft VBScript" / "Microsoft VBScript runtime error".
QString runtimeErrorSource();
/// "Errore di compilazione di Microsoft VBScript" / "Microsoft VBScript compilation error".
QString compileErrorSource();

/// A runtime error of the engine, optionally naming what failed ("Tipo non corrispondente: 'Foo'").
[[noreturn]] void raiseScript(int32_t number, const QString &name = {});

} // namespace script
