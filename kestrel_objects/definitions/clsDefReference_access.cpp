// What forms and the row engine ask of a reference before they show it or
// let the user change it: the current user's rights, its caption and help
// text per language, its group; and the custom link definition a table
// class may give it.

#include "definitions/clsDefReference.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/presentation_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/lib/hearing.h"

bool clsDefReference::CanUserAdd() const
{
    if (d->referencedOwner && !container()->CanUserAdd()) return false;
    return UALevel() >= d->levelForAdd;
}

bool clsDefReference::CanUserEdit() const { return container()->CanUserEdit() && UALevel() >= d->levelForEdit; }
bool clsDefReference::CanUserView() const { return container()->CanUserView() && UALevel() >= d->levelForView; }
Kestrel_UserAccessLevel clsDefReference::UALevelForAdd() const { return d->levelForAdd; }
void clsDefReference::setUALevelForAdd(Kestrel_UserAccessLevel level) { kestrel::setDeclared(d->levelForAdd, level); }
Kestrel_UserAccessLevel clsDefReference::UALevel() const { return container()->UALevel(); }
Kestrel_UserAccessLevel clsDefReference::UALevelForDelete() const { return d->levelForDelete; }
Kestrel_UserAccessLevel clsDefReference::UALevelForEdit() const { return d->levelForEdit; }
void clsDefReference::setUALevelForEdit(Kestrel_UserAccessLevel level) { kestrel::setDeclared(d->levelForEdit, level); }
Kestrel_UserAccessLevel clsDefReference::UALevelForView() const { return d->levelForView; }
void clsDefReference::setUALevelForView(Kestrel_UserAccessLevel level) { kestrel::setDeclared(d->levelForView, level); }

bool clsDefReference::validateLevel(Kestrel_UserAccessLevel required,
                                    Kestrel_UserAccessLevel (clsTable::*referencedLevel)() const, bool upperCase,
                                    bool raiseMessage, QString *message) const
{
    bool allowed = UALevel() >= required;
    if (allowed && d->referencedOwner) {
        const auto referenced = ReferencedTable();
        allowed = referenced->UALevel() >= (referenced.get()->*referencedLevel)();
    }
    if (allowed) return true;
    QString text = modGlobal::GetErrorDescription(krxrInhibitedOperation, ollItalian);
    if (upperCase) text = text.toUpper();
    if (message) *message = text;
    if (raiseMessage) {
        if (const auto database = container()->Database()) database->RaiseMessage(text);
    }
    return false;
}

bool clsDefReference::ValidateUALevelForAdd(bool raiseMessage, QString *message) const
{
    return validateLevel(d->levelForAdd, &clsTable::UALevelForAdd, false, raiseMessage, message);
}

bool clsDefReference::ValidateUALevelForEdit(bool raiseMessage, QString *message) const
{
    return validateLevel(d->levelForEdit, &clsTable::UALevelForEdit, true, raiseMessage, message);
}

bool clsDefReference::ValidateUALevelForView(bool raiseMessage, QString *message) const
{
    return validateLevel(d->levelForView, &clsTable::UALevelForView, true, raiseMessage, message);
}

bool clsDefReference::ValidateUALevelForDelete(bool raiseMessage, QString *message) const
{
    return validateLevel(d->levelForDelete, &clsTable::UALevelForDelete, false, raiseMessage, message);
}

QString clsDefReference::PresentationName(bool shortName, const QString &mergePrevious,
                                          const QString &mergeBaseLine) const
{
    return PresentationNameByLanguage(kestrel::columns::databaseLanguage(container().get()), shortName, mergePrevious,
                                      mergeBaseLine);
}

QString clsDefReference::PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName,
                                                    const QString &mergePrevious, const QString &mergeBaseLine) const
{
    const auto table = container();
    QString result = kestrel::columns::itemCaption(d->languages, d->name, d->systemReference, language, shortName);
    result = kestrel::columns::mergeCaption(table.get(), result, language, shortName, mergePrevious, mergeBaseLine);
    if (!shortName) return result;
    std::shared_ptr<clsDefColumn> column;
    try {
        column = DefaultColumn();
    } catch (const com::ComError &) {
        // A reference not completed yet has no default column to take a currency from.
        return result;
    }
    if (!column || column->dataType() != krxdCurrency) return result;
    auto currency = column->CurrencyConverted();
    if (!currency) {
        const auto database = table->Database();
        currency = database ? database->CurrencyDefault() : nullptr;
    }
    if (currency)
        result.replace(QStringLiteral("($)"), QLatin1Char('(') + currency->OnGetSymbol(true) + QLatin1Char(')'),
                       Qt::CaseInsensitive);
    return result;
}

QString clsDefReference::Info() const { return InfoByLanguage(kestrel::columns::databaseLanguage(container().get())); }

QString clsDefReference::InfoByLanguage(Kestrel_LocaleLanguage language) const
{
    return kestrel::columns::infoByLanguage(d->languages, language, d->info);
}

void clsDefReference::setInfo(const QString &info) { kestrel::setDeclared(d->info, info); }
bool clsDefReference::MantainIndirectChangesNotification() const { return d->maintainIndirect; }
int16_t clsDefReference::MinRequired() const { return d->minRequired; }

std::shared_ptr<clsItemPresentation> clsDefReference::AddLanguage(Kestrel_LocaleLanguage language,
                                                                  const QString &presentationName, const QString &info)
{
    kestrel::noteDefinitionsChanged();
    return kestrel::columns::addPresentation(d->languages, language, presentationName, info);
}

std::shared_ptr<clsDefReference>
clsDefReference::SetCustomDefinition(const QString &containerOIDName, const QString &referencedOIDName,
                                     const QString &crossRefTableName,
                                     Kestrel_OptionBoolean disableDBReferentialIntegrity)
{
    const auto table = container();
    QString crossTable = crossRefTableName;
    if (d->multipleElements && !crossTable.isEmpty()) {
        if (!table->Tables()->Exist(crossTable)) {
            modGlobal::RaiseLibraryError(CompleteName(), krxrMissingTable,
                                         QStringLiteral("Aggiungere la Tabella di raccordo [") + crossTable
                                             + QStringLiteral("] prima della Tabella [") + table->ObjectName()
                                             + QStringLiteral("] nella definizione del database"));
        }
        if (referencedOIDName.isEmpty() || containerOIDName.isEmpty()) {
            modGlobal::RaiseLibraryError(
                CompleteName(), krxrMissingColumnSpec,
                QStringLiteral("Le specifiche personalizzate (Custom) della Reference non sono "
                               "complete,")
                    + QStringLiteral(" specificare anche i campi OIDs (Container/Referenced) "
                                     "della tabella [")
                    + crossTable + QLatin1Char(']'));
        }
    } else if (d->multipleElements && (!containerOIDName.isEmpty() || !referencedOIDName.isEmpty())) {
        // The referenced table itself holds the pairs.
        crossTable = d->referencedObjectName;
    }
    const QString containerOID = containerOIDName.isEmpty() ? table->OIDColumnName() : containerOIDName;
    const QString referencedOID = referencedOIDName.isEmpty() ? ReferencedTable()->OIDColumnName() : referencedOIDName;
    bool disable = disableDBReferentialIntegrity != vybFalse;
    if (disableDBReferentialIntegrity == vybDefault) disable = d->minRequired == 0 && !d->multipleElements;

    d->customCrossRefTableName = crossTable;
    d->customContainerOIDName = containerOID;
    d->customReferencedOIDName = referencedOID;
    d->disableDBReferentialIntegrity = disable;
    // Once the declaration stands as changed: what was kept of it, even
    // while it was being changed (the referenced table's key read above),
    // is worked out again.
    kestrel::noteDefinitionsChanged();
    return shared_from_this();
}

QString clsDefReference::GroupName() const
{
    return d->groupIndex == 0 ? QString() : container()->GroupNameByIndex(d->groupIndex);
}

int16_t clsDefReference::GroupIndex() const { return d->groupIndex; }
QString clsDefReference::CustomContainerOIDName() const { return d->customContainerOIDName; }
QString clsDefReference::CustomCrossRefTableName() const { return d->customCrossRefTableName; }
QString clsDefReference::CustomReferencedOIDName() const { return d->customReferencedOIDName; }

bool clsDefReference::DisableDBReferentialIntegrity() const
{
    // The child that extends its parent shares the parent's row: no key.
    if (d->inheritanceReference && container()->InheritanceType() == oitExtendParent) return true;
    return d->disableDBReferentialIntegrity;
}

void clsDefReference::setDisableDBReferentialIntegrity(bool value)
{
    kestrel::setDeclared(d->disableDBReferentialIntegrity, value);
}
void clsDefReference::SetMantainIndirectChangesNotification(bool on) { kestrel::setDeclared(d->maintainIndirect, on); }
void clsDefReference::SetMinRequired(int16_t minRequired) { kestrel::setDeclared(d->minRequired, minRequired); }

void clsDefReference::SetGroupName(const QString &name)
{
    kestrel::noteDefinitionsChanged();
    d->groupIndex = 0;
    d->groupIndex = clsTableLibrary::GetGroupIndex(*container(), name);
}

void clsDefReference::SetGroupIndex(int16_t index) { kestrel::setDeclared(d->groupIndex, index); }
void clsDefReference::SetCustomContainerOIDName(const QString &name)
{
    kestrel::setDeclared(d->customContainerOIDName, name);
}
void clsDefReference::SetCustomCrossRefTableName(const QString &name)
{
    kestrel::setDeclared(d->customCrossRefTableName, name);
}
void clsDefReference::SetCustomReferencedOIDName(const QString &name)
{
    kestrel::setDeclared(d->customReferencedOIDName, name);
}
