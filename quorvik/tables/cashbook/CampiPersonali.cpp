/*
 * Declares the table in which users describe their own fields, links and indexes, and checks a
 * description before it is stored. The number in Tipo steers the check: OnUpdateRow reads it and
 * calls one of three refusal helpers, which all report through refuse. Rows are listed by
 * IndiceSequenza unless the caller asks for another order.
 */
#include "quorvik/tables/cashbook/CampiPersonali.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.3};

// Value and caption alternate. The sign carries meaning: kinds from 0 up are plain fields,
// negative ones are links or an index, and OnUpdateRow relies on it. A new plain kind therefore
// needs a number that is not negative.
const char kKinds[] = "0|Testo (fino a 255 car.)|4|File o Documento|5|Immagine|6|Indirizzo Web o collegamento rete "
                      "(URL)|7|Testo solo lettere maiuscole|8|Testo di grandi dimensioni (oltri 255 car.)|9|Password|"
                      "11|Numero intero|14|Vero / Falso|16|Numero con virgola|20|Importo|17|Data|18|Ora|19|Data e Ora|"
                      "-1|COLLEGAMENTO DATI SINGOLI|-2|COLLEGAMENTO DATI MULTIPLI|-9|DEFINIZIONE INDICE";

const ColumnDesign kColumns[] = {
    {"Nome", krxdText, 24, {.Info = "Nome del campo"}},
    {"Descrizione", krxdText, 127, {.Info = "Descrizione del campo"}},
    {"Tipo", krxdInteger, 0, {.Choices = kKinds}},
    {"Dimensione", krxdInteger, 0, {.Info = "Dimensioni del campo se si tratta di testo"}},
    {"Obbligatorio", krxdBoolean},
    {"TabellaCollegata", krxdText, 64,
     {.Required = false,
      .Info = "Nome della tabella collegata (oggetto dati univoco), solo per i tipi con collegamento dati"}},
    {"TipoTabellaCollegata", krxdInteger, 0,
     {.Info = "Indica il tipo di tabella da collegare", .Choices = "0|PERSONALE (MY)|9|DATABASE"}},
    {"TabellaIncorporata", krxdBoolean, 0,
     {.Info = "Indica se la tabella collegata è incorporata in quella corrente (proprietario) con logica "
              "master/detals"}},
    {"CampoCodiceCollegato", krxdText, 127,
     {.Required = false,
      .Info = "Nome del campo che identifica il codice nella tabella collegata, solo per i tipi con collegamento "
              "dati"}},
    {"CampoDescrizioneCollegato", krxdText, 127,
     {.Required = false,
      .Info = "Nome del campo che identifica la descrizione nella tabella collegata, solo per i tipi con "
              "collegamento dati"}},
    {"NomeGruppo", krxdText, 127,
     {.Required = false,
      .Info = "Eventuale gruppo di appartenenza per rappresentazione dei campi organizzata in pannelli"}},
    {"IndiceSequenza", krxdInteger, 0, {.Info = "Sequenza di visualizzazione dei campi"}},
};

// No index is unique, so the same name or sequence number may occur more than once.
const IndexDesign kIndexes[] = {{"IndiceSequenza", false}, {"Nome", false}, {"Descrizione", false}};

/// The caption of the field's kind, as the user chose it.
QString kindText(clsDataSource &ds) { return ds.ColConstMatchValue(com::Variant(QStringLiteral("Tipo"))); }

// The column is marked before the exception is raised, so that it is already set when the message
// is handled.
void refuse(clsDataSource &ds, const char *focus, const QString &message)
{
    ds.setRemarkableFieldName(QString::fromLatin1(focus));
    ds.RaiseException(message);
}

/// A plain field carries no link data.
void refuseLinkDataOnAField(clsDataSource &ds)
{
    // The first filled column ends the check, so a row with several of them gets one message. The
    // mark goes to Tipo, not to the filled column, because the user may either empty the link data
    // or choose a link kind.
    for (const char *column : {"TabellaCollegata", "CampoCodiceCollegato", "CampoDescrizioneCollegato"})
        if (!ds.ColValueStr(QString::fromLatin1(column)).isEmpty()) {
            refuse(ds, "Tipo",
                   QStringLiteral("Eliminare i dati relativi alla tabella correlata per il tipo di campo '")
                       + kindText(ds) + QStringLiteral("', oppure selezionare il tipo corretto"));
            return;
        }
}

/// An index lists its columns in the description.
void refuseIndexWithoutColumns(clsDataSource &ds)
{
    // Trailing blanks are cut first, so a description made of spaces counts as empty.
    if (trimmedEnd(ds.ColValueStr(QStringLiteral("Descrizione"))).isEmpty())
        refuse(ds, "Descrizione", QStringLiteral("Specificare almeno un campo dell'indice nella Descrizione"));
}

/// A link names the table it leads to.
void refuseLinkWithoutTable(clsDataSource &ds)
{
    if (ds.ColValueStr(QStringLiteral("TabellaCollegata")).isEmpty())
        refuse(ds, "TabellaCollegata",
               QStringLiteral("Specificare almeno il nome della tabella correlata per il tipo di campo '")
                   + kindText(ds) + QStringLiteral("', oppure selezionare il tipo corretto"));
}

} // namespace

void CampiPersonali::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void CampiPersonali::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// A new field comes after every stored field of every user table.
void CampiPersonali::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Obbligatorio"), true);
    // The number is worked out over the whole column, with no filter by table, and gives the new
    // row its place in the default order of OnSelect.
    ds.setColValue(QStringLiteral("IndiceSequenza"),
                   ds.CalculateColNextProgressive(QStringLiteral("IndiceSequenza"), 0));
    ds.setColValue(QStringLiteral("Dimensione"), 0);
    ds.setColValue(QStringLiteral("TabellaIncorporata"), false);
    ds.setColValue(QStringLiteral("TipoTabellaCollegata"), kUserTableLink);
}

void CampiPersonali::OnUpdateRow(clsDataSource &ds)
{
    // Kind 0 with a TabellaCollegata filled in is refused, and so is kind -1 with it empty.
    const int kind = int(ds.ColValueNum(QStringLiteral("Tipo")).toLong());
    if (kind >= 0) refuseLinkDataOnAField(ds);
    else if (kind == kIndex) refuseIndexWithoutColumns(ds);
    else refuseLinkWithoutTable(ds);
}

void CampiPersonali::OnSelect(clsDataSource &ds)
{
    // An order set by the caller is kept; only an empty one is filled in.
    if (ds.SelOrderBy().isEmpty()) ds.setSelOrderBy(QStringLiteral("IndiceSequenza"));
}

} // namespace quorvik
