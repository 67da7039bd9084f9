#pragma once

// The values a reference keeps, shared by the files that implement
// clsDefReference by concern.

#include "definitions/clsDefReference.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class clsDefReference::Impl {
public:
    QString name;
    int16_t groupIndex = 0;
    QString referencedObjectName;
    bool multipleElements = false;
    bool referencedOwner = false;
    QString codeColumnName;
    QString descriptionColumnName;
    QString descriptionMultipleColumnNames;
    bool systemReference = false;
    bool inheritanceReference = false;
    Kestrel_UserAccessLevel levelForEdit = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForView = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForAdd = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForDelete = krulUserMissingParam;
    QString info;
    int16_t minRequired = 0;
    std::shared_ptr<clsItemPresentations> languages;
    int16_t progressiveID = 0;
    /// Not owned: the table collection owns the cross-reference table.
    std::weak_ptr<clsTable> crossReferenceTable;
    bool maintainIndirect = false;
    std::weak_ptr<clsDefReferences> references;
    QString customContainerOIDName;
    QString customReferencedOIDName;
    QString customCrossRefTableName;
    bool disableDBReferentialIntegrity = false;
    /// The column of the query field "N_<name>", asked for by every complete
    /// field list: made again only when what it is made from moved, since
    /// making a column is a declaration change that every kept composition hears.
    struct CountColumnMade {
        std::shared_ptr<clsDefColumn> column;
        QString name;
        std::array<Kestrel_UserAccessLevel, 3> tableLevels{};
    };
    CountColumnMade countColumn;
    /// The relation of a single reference, asked at nearly every read and
    /// test of its link: looked up by name again only when the
    /// declarations' generation moved on or the relation is gone.
    struct RelationKept {
        uint64_t generation = 0;
        std::weak_ptr<clsDefRelation> relation;
    };
    RelationKept relation;
    /// The link column of a single reference, kept the same way: found by
    /// its name among the container's columns and up its chain otherwise.
    struct LinkColumnKept {
        uint64_t generation = 0;
        std::weak_ptr<clsDefColumn> column;
    };
    LinkColumnKept linkColumn;
};
