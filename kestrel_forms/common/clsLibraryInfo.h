#pragma once

// Type information of libraries and objects at run time: the interface of a
// live object with its members, a class's identifier, a call of a member by
// name or number, a list or combo box filled with a library's entries, and a
// readable description of classes, interfaces and members.
//
//     kforms::clsLibraryInfo info;
//     auto itf = info.GetObjectTypeInfo(com::Variant(recordset));
//     QString text = info.GetInterfaceDescription(itf, QStringLiteral("Open,Close"));
//     //   _Recordset  //{...}
//     //   {
//     //   	void Open([opt][in] VARIANT , ...)
//     //   }
//
// The objects of this system describe themselves; libraries stored in files
// carry no type information here, so DefineFromFile (and what builds on it)
// raises error 3 with the reason.
//
// Errors: 80040003 hex ("[clsLibraryInfo] , Err.: 3" and the text) when the
// type information of a file or object cannot be read; CallObjectMember's
// argument array that is no array 13, not indexed from 0 9; CompileBoxControl
// without a library 91; the called member's own errors unchanged.

#include "com/TypeInfo.h"
#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace kforms {

class clsLibraryInfo {
public:
    clsLibraryInfo();
    ~clsLibraryInfo();

    /// The type library of a file, kept as the current library.
    com::tli::TypeLibInfoPtr DefineFromFile(const QString &libraryFile);
    /// The interface of a live object.
    com::tli::InterfaceInfoPtr GetObjectTypeInfo(const com::Variant &object);
    /// Calls a member by name or number: `callType` 1 method, 2 property
    /// read, 4 and 8 assignments (anything else reaches no member); `args` an
    /// array indexed from 0 of 1 to 6 values. Another number of arguments
    /// shows "Da implementare questo numero di argomenti" and returns Empty.
    com::Variant CallObjectMember(const com::Variant &object, const com::Variant &member, int32_t callType,
                                  const com::Variant &args);
    /// Empties a list or combo box and fills it with the current library's
    /// classes whose names start with `text` (every class for an empty text),
    /// with their members as "Class.Member" when `withMembers`; the number
    /// of entries added.
    int16_t CompileBoxControl(QWidget *box, const QString &text, bool withMembers);

    /// The identifier, without braces, of the library's class of that name
    /// (case ignored; the last of several); empty when there is none.
    QString GetCLSID(const com::tli::TypeLibInfoPtr &library, const QString &className) const;
    /// The interface's identifier without braces (the class name is not used).
    QString GetCLSID(const com::tli::InterfaceInfoPtr &itf, const QString &className) const;
    QString GetCLSIDFromFile(const QString &libraryFile, const QString &className);
    QString GetCLSIDFromObject(const com::Variant &object, const QString &className);

    /// Filters are lists of names joined by ","; an empty one lets
    /// everything through; names compare ignoring case.
    QString GetLibraryDescription(const com::tli::TypeLibInfoPtr &library, const QString &classFilter,
                                  const QString &interfaceFilter, const QString &memberFilter) const;
    /// `textSoFar` followed by each interface that passes the filter (a line
    /// break before each when the text is not empty) and, after it, the
    /// interfaces it inherits.
    QString GetInterfacesDescription(const std::vector<com::tli::InterfaceInfoPtr> &interfaces,
                                     const QString &interfaceFilter, const QString &memberFilter,
                                     const QString &textSoFar) const;
    /// "Name  //{GUID}", "{", one tabbed line per member, "}".
    QString GetInterfaceDescription(const com::tli::InterfaceInfoPtr &itf, const QString &memberFilter) const;

private:
    com::tli::TLIApplication &application();

    std::unique_ptr<com::tli::TLIApplication> m_application;
    com::tli::TypeLibInfoPtr m_library;
    QString m_libraryFile;
};

} // namespace kforms
