/*
 * Declares the cash book, derives the signed amount and the scope of each movement, and converts
 * the rows of older archives. A change of type or amount first tests the amount and then
 * recomputes the signed one; the scope is filled in when the row is updated, if it is still empty.
 * Upgrades run on a table that already existed, each step chosen by the version the archive had
 * before.
 */
#include "quorvik/tables/cashbook/PrimaNota.h"

#include "quorvik/documents/cashbook/modGlobal_cashBook.h"
#include "quorvik/services/Clock.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// The last data conversion is for archives below 3.5, so going from 3.5 to this version changes no
// rows. A new conversion needs a higher version here and its own test in upgradeMovements.
const IdentityDesign kIdentity = {.Version = 3.6, .Edit = krulUserAdmin};

// The movement itself is the program's to write: by hand it is only added.
constexpr ColumnProps kWrittenByProgram = {.Edit = krulUserSystem, .Add = krulUserAdmin};

// In Tipo the sign tells the direction and the size tells the till (1) from outside it (2), which
// is why the rules need to test the sign alone. ImportoDareAvere is derived from Tipo and
// ImportoMovimento by signAmountByType.
const ColumnDesign kColumns[] = {
    {"DataInserimento", krxdDate, 0, kWrittenByProgram},
    {"Tipo", krxdInteger, 0,
     {.Edit = krulUserSystem,
      .Add = krulUserAdmin,
      .Choices = "1|ENTRATA (dare)|-1|USCITA (avere)|2|ENTRATA FUORI CASSA|-2|USCITA FUORI CASSA"}},
    {"ImportoMovimento", krxdCurrency, 0,
     {.Info = "Importo dell'operazione, deve essere positivo", .Edit = krulUserSystem, .Add = krulUserAdmin}},
    {"DataMovimento", krxdDate, 0, kWrittenByProgram},
    {"Descrizione", krxdText, 127,
     {.Info = "Descrizione dell'operazione", .Edit = krulUserSystem, .Add = krulUserAdmin}},
    {"ImportoDareAvere", krxdCurrency, 0,
     {.Info = "Importo positivo o negativo in relazione al tipo operazione", .Edit = krulUserSystem}},
    {"Note", krxdLargeText, 0},
    {"Ambito", krxdInteger, 0,
     {.Edit = krulUserAdmin, .Choices = "0|PREDEFINITO|1|APERTURA PARTITA|2|CHIUSURA/PAGAMENTO|3|INSOLUTO"}},
    {"File", krxdImageFileEmbedded, 0, {.Required = false, .Info = "Files o immagini associate al movimento"}},
};

const ReferenceDesign kReferences[] = {
    {"Soggetto", "Soggetti",
     {.DescriptionColumns = "RagioneSociale",
      .Info = "Eventuale soggetto legato al movimento",
      .Edit = krulUserSystem,
      .AddDelete = krulUserAdmin,
      .MinRequired = 0}},
};

// Two equal movements of one party entered on one day cannot coexist; the
// payments keep their descriptions apart with a "|n" suffix.
const IndexDesign kIndexes[] = {
    {"DataInserimento", false},
    {"DataMovimento", false},
    {"DataInserimento,Soggetto,DataMovimento,Tipo,Descrizione", true, "InxMovimenti"},
};

const QString kTipo = QStringLiteral("Tipo");
const QString kImportoMovimento = QStringLiteral("ImportoMovimento");
const QString kAmbito = QStringLiteral("Ambito");
const QString kNote = QStringLiteral("Note");

// Notes start as an empty string and not as null, so code that looks for movements without notes
// has to test both.
void presetNewMovement(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("DataInserimento"), clock::today());
    ds.setColValue(kNote, QString());
}

void refuseNegativeAmount(clsDataSource &ds)
{
    if (ds.ColValueNum(kImportoMovimento).toDouble() >= 0) return;
    // The amount is named as the field to point at even when the change under way is to the type,
    // since that runs this test too.
    ds.setRemarkableFieldName(kImportoMovimento);
    ds.RaiseException(QStringLiteral("L'importo del movimento in Prima Nota deve essere positivo"));
}

// Money out counts negative, money in positive; without a type the signed
// amount waits.
void signAmountByType(clsDataSource &ds)
{
    // On a new row the amount may be typed before the type; the signed amount is then written when
    // the type arrives, because both columns lead here.
    if (ds.ColValueIsNull(kTipo)) return;
    // The amount stays a Currency through the change of sign; a double serves just to test the
    // type. With 120.50, type -2 gives -120.50 and type 2 gives 120.50.
    const com::Currency amount = ds.ColValueNum(kImportoMovimento).toCurrency();
    ds.setColValue(QStringLiteral("ImportoDareAvere"), ds.ColValueNum(kTipo).toDouble() < 0 ? -amount : amount);
}

void scopeFromOwner(clsDataSource &ds)
{
    // A scope that is already set, by hand or by the program, is kept.
    if (!ds.ColValueIsNull(kAmbito)) return;
    // A movement entered on its own has no container, and an empty name is then passed on to find
    // its scope.
    const std::shared_ptr<clsDataSource> owner = ds.ContainerDataSource();
    ds.setColValue(kAmbito, int32_t(modGlobal::GetAmbitoPrimaNota(owner ? owner->ObjectName() : QString())));
}

// Neither column is in kColumns: these statements work on the older structure, and on every row.
const UpgradeSql kBelow20[] = {
    {"UPDATE PrimaNota SET Imponibile=0"},
    {"UPDATE PrimaNota SET Iva=0"},
};
// Reads three old columns that kColumns does not declare, so they must still be in the archive
// when this runs. An old row with 50 in UscitaCassa and zero elsewhere gets amount 50, signed
// amount -50 and type -1. The order of the type statements decides for rows with several amounts:
// the later one wins, so anything in FuoriCassa ends as 2 or -2.
const UpgradeSql kBelow30[] = {
    {"UPDATE PrimaNota SET ImportoMovimento=Abs(EntrataCassa-UscitaCassa+FuoriCassa), "
     "ImportoDareAvere=EntrataCassa-UscitaCassa+FuoriCassa"},
    {"UPDATE PrimaNota SET Tipo=-1 WHERE UscitaCassa<>0"},
    {"UPDATE PrimaNota SET Tipo=1 WHERE EntrataCassa<>0"},
    {"UPDATE PrimaNota SET Tipo=-2 WHERE FuoriCassa<0"},
    {"UPDATE PrimaNota SET Tipo=2 WHERE FuoriCassa>0"},
};
// The movements of payment headers open an account item.
const UpgradeSql kBelow35[] = {
    {"UPDATE PrimaNota SET Ambito=1 WHERE  ((SELECT COUNT(OID) FROM PagamentiCliente WHERE "
     "OID_Movimento=PrimaNota.OID)>0        OR (SELECT COUNT(OID) FROM AcquistoFornitori WHERE "
     "OID_Movimento=PrimaNota.OID)>0)"},
};
// Movements no payment owns close one.
const UpgradeSql kBelow34[] = {
    {"UPDATE PrimaNota SET Ambito=2 WHERE  Ambito IS NULL AND (SELECT COUNT(OID) FROM PagamentiCliente WHERE "
     "OID_Movimento=PrimaNota.OID)=0 AND (SELECT COUNT(OID) FROM AcquistoFornitori WHERE "
     "OID_Movimento=PrimaNota.OID)=0 AND (SELECT COUNT(OID) FROM DettagliPagamentiCliente WHERE "
     "OID_Movimento=PrimaNota.OID)=0 AND (SELECT COUNT(OID) FROM DettagliAcquistoFornitori WHERE "
     "OID_Movimento=PrimaNota.OID)=0"},
};

// The notes of the customer payment, or else of the supplier payment, that
// owns a movement without notes; what fails is passed over.
void copyOwnersNotes(clsDataSource &ds)
{
    // The outer guard covers opening and selecting the movements; the inner one covers a single
    // row, so a failure there does not stop the rows after it.
    ignoringErrors([&] {
        auto movements = ds.GetDataSource(QString(), oqoMissingParam);
        // Set before any row is read or updated, so that copying the notes raises no events on
        // this data source.
        movements->Events()->setDisableEvents(true);
        // Null and the empty string are asked for separately, since in SQL a comparison with ''
        // does not find nulls.
        movements->SelWhereAnd(movements->ColQueryString(kNote, true, com::Variant::null()) + QStringLiteral(" OR ")
                               + movements->ColQueryString(kNote, true, QString()));
        for (bool more = movements->RowFirst(); more; more = movements->RowNext()) {
            ignoringErrors([&] {
                for (const char *owners : {"PagamentiCliente.Movimento", "AcquistoFornitori.Movimento"}) {
                    // The filter accepts owners that have notes, so an empty result means no such
                    // owner here and the supplier payments are tried next.
                    auto owner = movements->GetContainer(QString::fromUtf8(owners), vybDefault, oqoSimple,
                                                         vylUnlink, 1, false,
                                                         QStringLiteral("NOT Note Is NULL AND Note<>''"));
                    if (!owner || owner->DataEmpty()) continue;
                    movements->setColValue(kNote, owner->ColValue(kNote));
                    movements->UpdateRow();
                    // The first owner with notes wins; going on could overwrite them with the
                    // supplier's.
                    break;
                }
            });
        }
    });
}

void upgradeMovements(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    // The tests are independent, so an old archive passes through several steps: from 1.5 all of
    // them run, from 3.2 the last two tests apply, and from 3.4 just kBelow35.
    if (oldVersion < 2.0) runUpgrade(cn, kBelow20);
    if (oldVersion < 3.0) runUpgrade(cn, kBelow30);
    // Runs before the step for 3.4, which fills scopes that are still null and so leaves the value
    // written here alone.
    if (oldVersion < 3.5) runUpgrade(cn, kBelow35);
    if (oldVersion < 3.4) {
        runUpgrade(cn, kBelow34);
        copyOwnersNotes(ds);
    }
}

} // namespace

void PrimaNota::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void PrimaNota::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(
        QStringLiteral("DataMovimento,Tipo,ImportoMovimento,Descrizione,Soggetto,ImportoDareAvere,DataInserimento"));
    // Summing the signed column sets money out against money in; ImportoMovimento would add the
    // two together.
    inx.setSummaryFieldNames(QStringLiteral("ImportoDareAvere"));
}

void PrimaNota::OnNewRow(clsDataSource &ds) { presetNewMovement(ds); }

void PrimaNota::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The signed amount depends on these two columns and no others, and a change of either runs
    // both rules.
    if (column != kTipo && column != kImportoMovimento) return;
    refuseNegativeAmount(ds);
    signAmountByType(ds);
}

void PrimaNota::OnUpdateRow(clsDataSource &ds) { scopeFromOwner(ds); }

// The entry date comes first, so movements are listed in the order of the days they were entered,
// whatever their own date.
void PrimaNota::OnSelect(clsDataSource &ds)
{
    ds.setSelOrderBy(QStringLiteral("DataInserimento,DataMovimento,Tipo,Descrizione"));
}

void PrimaNota::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no older rows to convert.
    if (!created) upgradeMovements(ds, oldVersion);
}

} // namespace quorvik
