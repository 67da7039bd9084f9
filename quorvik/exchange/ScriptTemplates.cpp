#include "quorvik/exchange/ScriptTemplates.h"

#include <QStringList>

#include <initializer_list>

namespace quorvik::exchange {

namespace {

QString joined(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines) out << QString::fromUtf8(line);
    return out.join(QStringLiteral("\r\n"));
}

} // namespace

QString FilterTemplate()
{
    return joined({
        "' <dsDest> Dati di destinazione (DataSource)",
        "' <rstOrigin> Recordset origine (ADO)",
        "' Eventuali <dsOrigin> e <frmOrigin> se supportati (Kestrel)",
        "' <bIgnore> Ignorare il Record / Rimuove eventuali dati già importati",
        "ImportRow = True      ' Impostare False per interrompere l'importazione",
    });
}

QString RestartTemplate()
{
    return joined({
        "' <dtRipartenza> contiene la data di ripartenza migrazione.",
        "RestartDate = dtRipartenza      ' Impostare eventuale variazioni in <RestartDate>",
    });
}

QString ValueTemplate()
{
    return joined({
        "' <dsDest> Oggetto destinazione (DataSource)",
        "' <rstOrigin> Recordset origine (ADO)",
        "' Eventuali <dsOrigin> e <frmOrigin> se supportati (Kestrel)",
        "' <vntValue> Valore Campo di origine, <vntRetValue> Valore Campo destinazione",
        "vntRetValue = vntValue",
    });
}

QString ExportTemplate()
{
    return joined({
        "' <dsRow> Elemento dati da esportare (DataSource)",
        "' <dsRow.MemoVars(\"AccodamentoDati\")> Riporta True se esiste un file precedente (solo file/s di testo)",
        "' <dsRow.MemoVars(\"Indirizzario\")> Riporta l'indirizzario del/i file/s",
        "' <objOut.WriteLine> Per accodare il testo nel file principale (FileSystemObject.File)",
        "' <objOutFile([NomeFile]).WriteLine> Per accodare il testo nel file specificato (FileSystemObject.File)",
        "'    N.B. Per utilizzare gli altri metodi di 'objOut..' consultare le specifiche pubbliche",
        "'         degli oggetti 'Scripting.FileSystemObject.File'",
        "' <objXML> Per gestire il file XML principale (MSXML.DOMDocument)",
        "' <objXMLFile([NomeFile])> Per gestire il file XML specificato (MSXML.DOMDocument)",
        "'    N.B. Per utilizzare gli oggetti XML consultare le specifiche pubbliche",
        "'         degli oggetti 'MSXML.DOMDocument'",
        "' <cnADODest> Connessione (ADO) al DB di destinazione per eventuale accesso alle informazioni mancanti "
        "nell'origine",
        "'    N.B. Accedere mediante un recordset ADO nel seguente modo:",
        "'             Set rstData = CreateObject(\"ADODB.Recordset\")",
        "'             rstData.Open \"[query]\", cnADODest, 3, 3",
        "'         Per ulteriori informazioni consultare le specifiche pubbliche",
        "'         di 'ADODB' e l'utilizzo via scripting",
        "' <objFSO> Per gestire operazioni sui files (FileSystemObject)",
        "'    N.B. Per utilizzare i metodi di 'objFSO..' consultare le specifiche pubbliche",
        "'         dell'oggetto 'Scripting.FileSystemObject'",
        "' <objFileName([NomeFile])> e <objFilePath([NomeFile])> Contengono i nomi dei files gestiti e rispettivi "
        "indirizzari completi",
        "",
        "Function ExportRow()",
        "",
        "ExportRow = True      ' Impostare False per interrompere l'esportazione",
        "End Function",
        "",
        "Function ExportStart()",
        "",
        "ExportStart = True      ' Impostare False per interrompere l'esportazione",
        "End Function",
        "",
        "Function ExportEnd()",
        "",
        "ExportEnd = True      ' Impostare False per interrompere l'esportazione",
        "End Function",
    });
}

} // namespace quorvik::exchange
