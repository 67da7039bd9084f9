/*
 * Defines the table of VAT exemptions, presets and seeds its rows, and protects the one with an
 * empty Causale, which means "no exemption". The protection is spread over three events: before a
 * field changes, when the row is saved and when it is deleted. All three recognise the row by its
 * empty text alone, so that text must stay its mark.
 */
#include "quorvik/tables/cashbook/EsenzioniIva.h"

#include "quorvik/tables/common/EInvoiceCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include <QStringList>

namespace quorvik {

namespace {

using namespace tables;

// 1.8: NaturaSDI holds the codes in force since 2021 (N2.1 to N6.9); the
// structure check widens the stored column, its values kept.
const IdentityDesign kIdentity = {.Version = 1.8, .Description = "Esenzioni Iva"};

const ColumnDesign kColumns[] = {
    {"Causale", krxdText, 127, {.Info = "Descrizione della causale di esenzione da IVA"}},
    {"Dettagli", krxdText, 255, {.Required = false, .Info = "Eventuali dettagli relativi all'esenzione"}},
    {"ImportoMinimoBolli", krxdCurrency, 0,
     {.Info = "Importo (minimo) della vendita per attivare l'applicazione dei bolli di esenzione (vedi Importo Spese "
              "Bolli, impostare 0 per nessuno)",
      .Group = "Applica Bolli"}},
    {"ImportoSpeseBolli", krxdCurrency, 0,
     {.Info = "Importo spese bolli da applicare automaticamente se la vendita raggiunge il minimo impostato (Importo "
              "Minimo Bolli)",
      .Group = "Applica Bolli"}},
    {"NaturaSDI", krxdUCaseText, 4,
     {.Required = false,
      .Info = "Natura delle operazioni che non rientrano tra quelle imponibili " QV_SDI_CONFORMITY,
      .Edit = krulUserAdmin,
      .Choices = kNaturaSDIChoices}},
    {"Esenzione", krxdBoolean, 0,
     {.Info = "Indica che l'esenzione IVA è attiva",
      .Edit = krulUserSystem,
      .Add = krulUserDefault,
      .ItalianName = "Abilitata"}},
};

// The unique index on Causale allows a single row with the empty text, hence one "no exemption".
const IndexDesign kIndexes[] = {{"Causale", true}};

const QString kCausale = QStringLiteral("Causale");

bool isNoExemption(const clsDataSource &ds) { return textIs(ds, kCausale, QString()); }

// A new exemption is active and adds no stamp duty.
void presetNewExemption(clsDataSource &ds)
{
    // Zero in ImportoMinimoBolli means that no stamp duty is applied, as the column's own
    // description says.
    ds.setColValue(QStringLiteral("Esenzione"), true);
    ds.setColValue(QStringLiteral("ImportoMinimoBolli"), 0);
    ds.setColValue(QStringLiteral("ImportoSpeseBolli"), 0);
}

void keepNoExemption(clsDataSource &ds)
{
    // Limited to stored rows, because a row being added also has an empty text until its Causale
    // is entered.
    if (isNoExemption(ds) && editingStoredRow(ds)) refuseChange(ds);
}

void refuseStoringNoExemption(clsDataSource &ds)
{
    // Catches what the check before the change cannot: when the text of a stored ESENTE is
    // cleared, that check still sees ESENTE, and the empty text shows up only on saving. Rows
    // being added pass, which lets the seed store its empty one.
    if (isNoExemption(ds) && !ds.RowAdding()) refuseChange(ds);
}

void keepNoExemptionInArchive(clsDataSource &ds)
{
    if (isNoExemption(ds)) refuseDeletion(ds);
}

// The inactive row for "no exemption", then one active row per nature code.
void seedExemptions(clsDataSource &ds)
{
    addRow(ds, {{"Causale", ""}, {"Esenzione", false}});
    QStringList natures, labels;
    // Natures and labels are parallel lists: the same position gives a code and its text. If the
    // column offers no list, a single generic exemption is added instead. Otherwise codes with a
    // dot are passed over, so N2 gets a row and N2.1 does not.
    if (!ds.ColField(QStringLiteral("NaturaSDI"))->GetConstSelectionList(natures, labels)) {
        addRow(ds, {{"Causale", "ESENTE"}, {"NaturaSDI", "N2"}});
        return;
    }
    // The seven natures of the first codes; the detailed ones are chosen on
    // the rows that need them.
    for (qsizetype i = 0; i < natures.size(); ++i)
        if (!natures[i].contains(u'.')) addRow(ds, {{"Causale", labels[i].toUpper()}, {"NaturaSDI", natures[i]}});
}

} // namespace

void EsenzioniIva::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void EsenzioniIva::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void EsenzioniIva::OnNewRow(clsDataSource &ds) { presetNewExemption(ds); }

void EsenzioniIva::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepNoExemption(ds); }

void EsenzioniIva::OnUpdateRow(clsDataSource &ds) { refuseStoringNoExemption(ds); }

void EsenzioniIva::OnDeleteRow(clsDataSource &ds) { keepNoExemptionInArchive(ds); }

void EsenzioniIva::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) seedExemptions(ds);
}

} // namespace quorvik
