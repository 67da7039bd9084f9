'#ReportName=Documento di trasporto A4
'#ReportGroup=
'#BackImageFile=
'#BottomImageBorder=0
'#Columns=1
'#ReportHeight=277
'#ReportWidth=190
'#ReportTop=10
'#ReportLeft=10
'#ReportRowsDim=5
'#ReportRowsTop=84
'#ReportRowsBottom=146
'#HorizontalOrientation=0
'#CopyNumber=1
'#SourceTable=TrasportiClienti
'#SourceReference=[ tutti i riferimenti ]
' =======================================================================
' Documento di trasporto su un foglio A4, con i dati di trasporto e la
' firma del destinatario.

Function PrintReportMask(ds, prn, bTotal)
  Dim sTitolo
  sTitolo = UCase(Descrizione(ds, "TipoTrasporto"))
  If sTitolo = "" Then sTitolo = "DOCUMENTO DI TRASPORTO"
  Attivita ds, prn
  Cliente ds, prn
  Intestazione ds, prn, sTitolo
  Trasporto ds, prn
  If bTotal Then
    Totali ds, prn
    prn.TotalModulePrinted = True
  Else
    Segue prn
  End If
  prn.SetFont 8, False, False, "Arial", False
  prn.TxtOut 222, 0, "Firma del conducente"
  prn.LineOut 232, 0, 232, 70
  prn.TxtOut 222, 110, "Firma del destinatario"
  prn.LineOut 232, 110, 232, 190
  PrintReportMask = True
End Function

Function PrintReportRow(dsRow, prn, nRow)
  StampaRiga dsRow, prn, "QuantitàTrasporto"
  PrintReportRow = True
End Function
