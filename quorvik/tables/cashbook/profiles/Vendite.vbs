'#ReportName=Documento di vendita A4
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
'#SourceTable=Vendite
'#SourceReference=[ tutti i riferimenti ]
' =======================================================================
' Documento di vendita (scontrino, ricevuta, fattura, fattura
' accompagnatoria) su un foglio A4; i dati di trasporto per le fatture
' accompagnatorie.

' Il pagamento del documento: il suo tipo, quando ne ha uno, e il suo importo.
Sub Pagamento(ds, prn)
  Dim dsPag
  Set dsPag = Riferimento(ds, "Pagamento")
  If dsPag Is Nothing Then Exit Sub
  prn.SetFont 8, False, False, "Arial", False
  prn.TxtOut 212, 0, "Pagamento: " & Riga(Descrizione(dsPag, "TipoPagamento"), "Importo " & Euro(dsPag.ColValue("Importo")))
End Sub

' Il titolo del documento: il suo tipo, o la nota di credito o di debito
' che la causale ne fa, come la fattura elettronica la dice (il codice
' sostitutivo della causale prende il posto di quello del tipo).
Function Titolo(ds)
  Dim dsCausale, sCodice
  Titolo = UCase(Descrizione(ds, "TipoDocumento"))
  sCodice = ""
  Set dsCausale = Riferimento(ds, "Causale")
  If Not dsCausale Is Nothing Then
    If dsCausale.ColExist("CodiceSostitutivoSDI") Then sCodice = UCase(Testo(dsCausale.ColValue("CodiceSostitutivoSDI")))
  End If
  If sCodice = "TD04" Then Titolo = "NOTA DI CREDITO"
  If sCodice = "TD05" Then Titolo = "NOTA DI DEBITO"
  If Titolo = "" Then Titolo = "DOCUMENTO"
End Function

Function PrintReportMask(ds, prn, bTotal)
  Dim sTitolo
  sTitolo = Titolo(ds)
  Attivita ds, prn
  Cliente ds, prn
  Intestazione ds, prn, sTitolo
  If ds.ColExist("NumeroColli") Then Trasporto ds, prn
  If bTotal Then
    Totali ds, prn
    Pagamento ds, prn
    prn.TotalModulePrinted = True
  Else
    Segue prn
  End If
  PrintReportMask = True
End Function

Function PrintReportRow(dsRow, prn, nRow)
  StampaRiga dsRow, prn, "QuantitàScarico"
  PrintReportRow = True
End Function
