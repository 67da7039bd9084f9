#include "quorvik/tables/cashbook/TabServiziInLinea.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

#include <QStringList>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.2,
                                  .Description = "Impostazioni Servizi in Linea",
                                  .TableName = "TabServiziInLinea",
                                  .Edit = krulUserSystem};

const ColumnDesign kColumns[] = {
    {"NomeTabellaOrigine", krxdText, 64},
    {"NomeServizio", krxdText, 64},
    {"Tipo", krxdInteger, 0, {.Choices = "0|ACQUISIZIONE DATI|1|PUBBLICAZIONE DATI"}},
    {"IstruzioniServizio", krxdLargeText},
    {"ScorriDatiOrigine", krxdBoolean, 0, {.Info = "Indica di ripetere l'esecuzione per ogni elemento di dati"}},
};

const IndexDesign kIndexes[] = {{"NomeTabellaOrigine,NomeServizio", true, "Report"}};

// The example site of the sample body, for the user to replace.
const char kSampleSite[] = "http://www.example.com/servizi/";

} // namespace

QString TabServiziInLinea::ScriptTemplate()
{
    const QString site = QString::fromUtf8(kSampleSite);
    const QStringList lines = {
        QStringLiteral("Function ProcessPage( objControl, objWebPage, objDS )"),
        QStringLiteral("'"),
        QStringLiteral("' Questa funzione viene richiamata ogni volta che"),
        QStringLiteral("' la pagina corrente è stata processata."),
        QStringLiteral("'"),
        QStringLiteral("' [ objControl ] Contiene lo stato corrente della pagina"),
        QStringLiteral("' Proprietà:"),
        QStringLiteral("'   .InitService: True se si tratta di inizio servizio, inizializzare i dati e impostare la "
                       "pagina di avvio"),
        QStringLiteral("'   .PageError: True se nella pagina corrente si è verificato un errore"),
        QStringLiteral("'   .PageCount: Contatore progressivo delle pagine processate"),
        QStringLiteral("'   .NextElement: Impostare a True per indicare di proseguire con l'elemento successivo (dati)"),
        QStringLiteral("'   .EndService: Impostare a True per indicare che il processo è completo o per interromperlo"),
        QStringLiteral("'   .Test: True se si tratta della fase di test"),
        QStringLiteral("'   .Repeat/RepeatInfo: Impostare a True per indicare di ripetere la fase ed eventuali "
                       "informazioni in RepeatInfo()"),
        QStringLiteral("'   .Vars([NomeVar]), .Nums([NomeVar]), .Strs([NomeVar]): per leggere / impostare le variabili"),
        QStringLiteral("'   .VarsCount e .ResetVars: per contare e annullare le variabili"),
        QStringLiteral("'   .GetSearchParams([TableName][,OnlyFields]): Per ottenere parametri dall'utente mediante "
                       "l'oggetto <clsSearch>, oppure Nothing"),
        QStringLiteral("'   .FindElementByText([Text]): Per ottenere l'elemento della pagina contente il testo "
                       "specificato (se non trovato riporta Nothing)"),
        QStringLiteral("'   .EnableShowPage: True per attivare la visualizzazione della pagina corrente"),
        QStringLiteral("'   .FileDownload(ServerURL,RemoteFile,DestinationFile): Scarica un file e riporta \"\" se "
                       "non ci sono errori altrimenti la descrizione dell'errore"),
        QString(),
        QStringLiteral("' [ objWebPage ] Oggetto WebBrowser contenente tutte le informazioni relative alla pagina "
                       "corrente"),
        QStringLiteral("' Usare metodi e proprietà per navigare o leggere i dati, es: navigate, document.all, "
                       "objWebPage.document.forms, etc."),
        QStringLiteral("' N.B.: Dopo l'impostazione dell'indirizzo di navigazione (objWebPage.navigate) uscire per "
                       "attendere"),
        QStringLiteral("' la nuova chiamata in modo da processare la pagina quando è stata completamente letta"),
        QString(),
        QStringLiteral("' [ objDS ] Oggetto (DataSource) contente la sorgente dati"),
        QStringLiteral("' Usare metodi e proprietà per accedere ai dati, es.: objDS.GetDataSource(\"[TableName]\")..."),
        QString(),
        QStringLiteral("    ' Se si è verificato un errore esce"),
        QStringLiteral("    If objControl.PageError Then Exit Function"),
        QString(),
        QStringLiteral("    If objControl.InitService Then"),
        QStringLiteral("        ' Inizializza i dati e avvia la navigazione"),
        QStringLiteral("        objDS.SelWhere = \"\""),
        QStringLiteral("        objWebPage.navigate \"") + site + QStringLiteral("Start.asp?\" & objDS.RowOID"),
        QStringLiteral("        objControl.Nums(\"Fase\") = 1"),
        QStringLiteral("        objControl.NextElement = True"),
        QStringLiteral("    ElseIf objControl.Nums(\"Fase\") = 1 Then"),
        QStringLiteral("        objWebPage.navigate \"") + site + QStringLiteral("Next.asp?\""),
        QStringLiteral("        objControl.Nums(\"Fase\") = 2"),
        QStringLiteral("    Else"),
        QStringLiteral("        ' Operazione completata"),
        QStringLiteral("        objControl.EndService = True"),
        QStringLiteral("    End If"),
        QString(),
        QStringLiteral("    ' Riportare True per indicare di proseguire con il controllo delle pagine"),
        QStringLiteral("    ProcessPage = True"),
        QString(),
        QStringLiteral("End Function"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void TabServiziInLinea::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TabServiziInLinea::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void TabServiziInLinea::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("IstruzioniServizio"), ScriptTemplate());
    ds.setColValue(QStringLiteral("ScorriDatiOrigine"), true);
}

} // namespace quorvik
