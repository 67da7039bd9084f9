// The property grid: the definition of the selected column or reference, or
// of the table that owns it, one property a row, rebuilt from the
// definition objects at every refresh.

#include "vy_db_data_tree/db_tree/dbTree_p.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTable.h"

#include "ui/data/FlexGrid.h"
#include "ui/plain/Buttons.h"

#include "com/Variant.h"

#include <QStringList>

namespace vy {

namespace {

// Code and description pairs, in this order.
constexpr char kDataTypeDescriptions[] =
    "0|Testo (fino a 255 car.)|4|File o Documento|5|Immagine|6|Indirizzo Web o collegamento rete (URL)|"
    "7|Testo solo lettere maiuscole|8|Testo di grandi dimensioni (oltre 255 car.)|"
    "21|Contenuto binario di grandi dimensioni|9|Password|11|Numero intero|14|Vero / Falso|16|Numero con virtola|"
    "20|Importo|17|Data|18|Ora|19|Data e Ora|";

// Fixed English words, whatever the locale, unlike the Italian data type descriptions above.
QString truth(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString number(int64_t value) { return QString::number(value); }

// The languages a definition may be presented in: English (1) is the last
// the library knows.
constexpr Kestrel_LocaleLanguage kLastLanguage = ollEnglish;

} // namespace

QString GetDataTypeDescription(int32_t code)
{
    // Even positions hold codes and odd ones their texts. The bar that closes the table leaves an
    // empty last part, which the bound i + 1 < size keeps from being read as a code. Code 14 gives
    // "Vero / Falso"; a code not listed, such as 3, gives "(3)".
    const QStringList parts = QString::fromUtf8(kDataTypeDescriptions).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i].toInt() == code && !parts[i].isEmpty()) return parts[i + 1];
    return QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
}

void VyDBTree::Impl::AddPropertyRow(const QString &label, const QString &value)
{
    // The row count before growing is the index of the new row: with only the header there, Rows()
    // is 1 and the first property lands in row 1. Labels are not checked for duplicates, so the
    // same one may appear twice.
    const int row = grdProperties->Rows();
    grdProperties->setRows(row + 1);
    grdProperties->setTextMatrix(row, 0, label);
    grdProperties->setTextMatrix(row, 1, value);
}

// Shows one of three things: with the field option on, the selected column or else the selected
// reference; with it off, the table that owns the selection. Each branch reads its definition
// afresh and ends with the rows for the languages.
void VyDBTree::Impl::FillPropertyGrid()
{
    // Drops all but the header before anything is looked up, so that a refresh with nothing
    // selected leaves an empty grid and not the rows of the previous selection.
    grdProperties->setRows(1);
    const auto add = [this](const char *label, const QString &value) { AddPropertyRow(QLatin1String(label), value); };
    // The value is an argument and so is worked out before the test, even if no row follows. A
    // getter that must not be called when the condition fails needs a plain if around add, as the
    // cross reference table name has.
    const auto addIf = [&](bool when, const char *label, const QString &value) {
        if (when) add(label, value);
    };
    // The last rows: the presentation in each language the library knows.
    const auto languages = [&](const auto &presentation, const char *infoLabel, const auto &info) {
        add("SupportedLanguages: ", number(kLastLanguage));
        // First and last language are both English at present, so the loop runs once and labels
        // end in _1. Raising kLastLanguage adds passes and also changes the number in the row
        // above.
        for (int n = ollEnglish; n <= kLastLanguage; ++n) {
            const QString name = presentation(Kestrel_LocaleLanguage(n));
            // A language without a presentation name is left out whole, its info text included.
            if (name.isEmpty()) continue;
            add("Language", number(n));
            AddPropertyRow(QStringLiteral("PresentationName_") + number(n), name);
            AddPropertyRow(QLatin1String(infoLabel) + number(n), info(Kestrel_LocaleLanguage(n)));
        }
    };

    if (optFieldProperties->Value()) {
        // The column is tried first because a reference may be set along with it; the order
        // matches IsReferenceSelected, which also lets the column win.
        if (column) {
            const clsDefColumn &c = *column;
            add("Name", c.Name(false));
            add("CompleteName", c.CompleteObjectName());
            add("PresentationName", c.PresentationName(false));
            add("Info", c.Info());
            add("Type", GetDataTypeDescription(c.dataType()));
            addIf(c.DataSize() > 0, "Size", number(c.DataSize()));
            // The database's own type and size appear only where they differ from the
            // definition's. With a size of 50, a database size of 50 adds no row, one of 60 adds
            // DBSize, and 0 adds none.
            addIf(c.DataTypeDB() != c.dataType(), "DBType", GetDataTypeDescription(c.DataTypeDB()));
            addIf(c.DataSizeDB() > 0 && c.DataSizeDB() != c.DataSize(), "DBSize", number(c.DataSizeDB()));
            addIf(c.Autoincrement(), "Autoincrement", truth(true));
            addIf(c.SystemField(), "System", truth(true));
            addIf(!c.CustomDataFormat().isEmpty(), "CustomFormat", c.CustomDataFormat());
            addIf(!c.CustomDefinition().isEmpty(), "CustomDefinition", c.CustomDefinition());
            addIf(!c.ConstSelections().isEmpty(), "ConstSelections", c.ConstSelections());
            addIf(!c.GroupName().isEmpty(), "GroupName", c.GroupName());
            add("UALevelForView", number(c.UALevelForView()));
            add("UALevelForEdit", number(c.UALevelForEdit()));
            add("UALevelForAdd", number(c.UALevelForAdd()));
            add("Required", truth(c.Required()));
            // A range list is given again, so that it stands beside the
            // other rows of the selection's kind.
            addIf(c.RangeConstSelections(), "ConstSelections", c.ConstSelections());
            languages([&](Kestrel_LocaleLanguage n) { return c.PresentationNameByLanguage(n, false); }, "Info_",
                      [&](Kestrel_LocaleLanguage n) { return c.InfoByLanguage(n); });
            return;
        }
        // Neither a column nor a reference is selected: the grid keeps just its header.
        if (!reference) return;
        const clsDefReference &r = *reference;
        add("Name", r.Name());
        add("CompleteName", r.CompleteObjectName());
        add("PresentationName", r.PresentationName(false));
        add("Info", r.Info());
        add("ReferencedTableName", r.ReferencedTableName());
        // Asked only of a multiple reference: a single one has no such table.
        if (r.MultipleElements()) add("CrossReferenceTableName", r.CrossReferenceTableName());
        addIf(!r.CodeColumnName().isEmpty(), "CodeColumnName", r.CodeColumnName());
        addIf(!r.DescriptionColumnName().isEmpty(), "DescriptionColumnName", r.DescriptionColumnName());
        addIf(!r.DescriptionMultipleColumnNames().isEmpty(), "DescriptionMultipleColumnNames",
              r.DescriptionMultipleColumnNames());
        add("MultipleReferences", truth(r.MultipleReferences()));
        // A minimum of 0 asks for nothing and gets no row; the same habit of leaving out zero,
        // empty and false values runs through the optional rows here.
        addIf(r.MinRequired() > 0, "MinRequired", number(r.MinRequired()));
        addIf(r.ReferencedOwner(), "ReferencedOwner", truth(true));
        addIf(r.MantainIndirectChangesNotification(), "MantainIndirectChangesNotification", truth(true));
        addIf(r.SystemReference(), "System", truth(true));
        addIf(!r.GroupName().isEmpty(), "GroupName", r.GroupName());
        add("UALevelForView", number(r.UALevelForView()));
        add("UALevelForEdit", number(r.UALevelForEdit()));
        add("UALevelForAdd", number(r.UALevelForAdd()));
        addIf(!r.CustomCrossRefTableName().isEmpty(), "CustomCrossRefTableName", r.CustomCrossRefTableName());
        addIf(!r.CustomContainerOIDName().isEmpty(), "CustomContainerOIDName", r.CustomContainerOIDName());
        addIf(!r.CustomReferencedOIDName().isEmpty(), "CustomReferencedOIDName", r.CustomReferencedOIDName());
        languages([&](Kestrel_LocaleLanguage n) { return r.PresentationNameByLanguage(n, false); }, "Info_",
                  [&](Kestrel_LocaleLanguage n) { return r.InfoByLanguage(n); });
        return;
    }

    // The table shown is the one owning the selected item, which need not be the root table picked
    // in the list. Without one the grid stays at its header.
    if (!fieldTable) return;
    const clsTable &t = *fieldTable;
    // Name is always shown, so ObjectName gets a row only where it says something different.
    addIf(t.ObjectName() != t.Name(), "ObjectName", t.ObjectName());
    add("Name", t.Name());
    add("NameForQuery", t.NameForQuery({}, krxtMSJet, {}));
    add("PresentationName", t.PresentationName(false));
    add("Description", t.Description());
    add("Version", com::Variant(t.Version()).toString());
    add("Columns", number(t.Columns()->Count()));
    add("References", number(t.References()->Count()));
    add("Relations", number(t.Relations()->Count()));
    add("Indexes", number(t.Indexes()->Count()));
    add("UniqueIndexes", number(t.Indexes()->UniqueIndexCount()));
    addIf(t.HaveParent(), "ParentTableNames", t.GetParentObjectNames());
    addIf(t.HaveChild({}, false), "ChildTableNames", t.GetChildObjectNames());
    addIf(!t.InheritanceDescription().isEmpty(), "InheritanceDescription", t.InheritanceDescription());
    addIf(t.MantainIndirectChangesNotification(), "MantainIndirectChangesNotification", truth(true));
    addIf(t.TemporaryData(), "TemporaryData", truth(true));
    addIf(t.SystemTable(), "System", truth(true));
    addIf(t.VirtualTable(), "Virtual", truth(true));
    addIf(t.CrossReferenceTable(), "CrossReferenceTable", truth(true));
    addIf(t.GroupNamesCount() > 0, "GroupNames", t.GetGroupNames(true));
    add("UALevelForView", number(t.UALevelForView()));
    add("UALevelForEdit", number(t.UALevelForEdit()));
    add("UALevelForAdd", number(t.UALevelForAdd()));
    add("UALevelForDelete", number(t.UALevelForDelete()));
    const std::shared_ptr<clsDefIndexes> indexes = t.Indexes();
    const int indexCount = indexes->Count();
    // The collection counts from 1, and the row labels use the same number: the first index gives
    // Index_1 and IndexName_1.
    for (int i = 1; i <= indexCount; ++i) {
        const std::shared_ptr<clsDefIndex> index = indexes->Item(i);
        const QString n = number(i);
        AddPropertyRow(QStringLiteral("Index_") + n, index->GetFields(false));
        AddPropertyRow(QStringLiteral("IndexName_") + n, index->Name());
        // The flags get a row only when set. A plain index therefore takes two rows, and one that
        // is both unique and primary takes four.
        if (index->Unique()) AddPropertyRow(QStringLiteral("UniqueIndex_") + n, truth(true));
        if (index->Primary()) AddPropertyRow(QStringLiteral("PrimaryIndex_") + n, truth(true));
        if (index->SystemIndex()) AddPropertyRow(QStringLiteral("SystemIndex_") + n, truth(true));
    }
    // Tables carry a description where columns and references carry an info text, hence the other
    // label and getter passed to the shared helper.
    languages([&](Kestrel_LocaleLanguage n) { return t.PresentationNameByLanguage(n, false); }, "Description_",
              [&](Kestrel_LocaleLanguage n) { return t.DescriptionByLanguage(n); });
}

} // namespace vy
