' =======================================================================
' Funzioni comuni ai documenti su foglio A4: i dati dell'attività, il
' cliente, i dati di trasporto, le righe, il riepilogo IVA e i totali.
' Le posizioni sono in millimetri dall'angolo del modulo (190 x 277).

Function Testo(v)
  If IsNull(v) Or IsEmpty(v) Then
    Testo = ""
  Else
    Testo = Trim(CStr(v))
  End If
End Function

Function Euro(v)
  If IsNull(v) Or IsEmpty(v) Then v = 0
  Euro = FormatNumber(CCur(v), 2, True, False, True)
End Function

' Un prezzo con i decimali che conserva (da due a quattro): 4 x 4,0164 fa
' 16,07 sul modulo come nell'archivio.
Function Prezzo(v)
  Dim c, n
  If IsNull(v) Or IsEmpty(v) Then v = 0
  c = CCur(v)
  n = 2
  If CCur(c * 100) <> Fix(CCur(c * 100)) Then n = 3
  If CCur(c * 1000) <> Fix(CCur(c * 1000)) Then n = 4
  Prezzo = FormatNumber(c, n, True, False, True)
End Function

' Un importo al centesimo come lo stampa Euro (la metà lontano dallo zero).
Function Centesimi(v)
  If IsNull(v) Or IsEmpty(v) Then v = 0
  Centesimi = CCur(Fix(CCur(v) * 100 + Sgn(v) * 0.5)) / 100
End Function

Function Parametro(ds, sNome)
  Parametro = Testo(ds.GetSysParamDetails(sNome, ""))
End Function

Function Riga(sPrima, sSeconda)
  If sPrima = "" Then
    Riga = sSeconda
  ElseIf sSeconda = "" Then
    Riga = sPrima
  Else
    Riga = sPrima & "  " & sSeconda
  End If
End Function

Function Riferimento(ds, sReference)
  Set Riferimento = Nothing
  If Not ds.ColExist(sReference) Then Exit Function
  Set Riferimento = ds.GetReference(sReference)
  If Riferimento Is Nothing Then Exit Function
  If Riferimento.DataEmpty Then Set Riferimento = Nothing
End Function

Function Descrizione(ds, sReference)
  Dim dsRef
  Descrizione = ""
  Set dsRef = Riferimento(ds, sReference)
  If dsRef Is Nothing Then Exit Function
  If dsRef.ColExist("Descrizione") Then
    Descrizione = Testo(dsRef.ColValue("Descrizione"))
  ElseIf dsRef.ColExist("RagioneSociale") Then
    Descrizione = Testo(dsRef.ColValue("RagioneSociale"))
  End If
End Function

Function Localita(ds, sReference)
  Dim dsComune
  Localita = ""
  Set dsComune = Riferimento(ds, sReference)
  If dsComune Is Nothing Then Exit Function
  Localita = Trim(Testo(dsComune.ColValue("CAP")) & " " & Testo(dsComune.ColValue("Descrizione")))
  If Testo(dsComune.ColValue("Provincia")) <> "" Then Localita = Localita & " (" & Testo(dsComune.ColValue("Provincia")) & ")"
End Function

Sub Attivita(ds, prn)
  Dim s
  prn.SetFont 14, True, False, "Arial", False
  prn.TxtOut 0, 0, Parametro(ds, "SYS_Name")
  prn.SetFont 9, False, False, "Arial", False
  prn.TxtOut 8, 0, Parametro(ds, "SYS_Address")
  s = Trim(Parametro(ds, "SYS_CAP") & " " & Parametro(ds, "SYS_City"))
  If Parametro(ds, "SYS_Province") <> "" Then s = s & " (" & Parametro(ds, "SYS_Province") & ")"
  prn.TxtOut 12, 0, s
  s = ""
  If Parametro(ds, "SYS_PIVA") <> "" Then s = "P.IVA " & Parametro(ds, "SYS_PIVA")
  If Parametro(ds, "SYS_CodFisc") <> "" Then s = Riga(s, "C.F. " & Parametro(ds, "SYS_CodFisc"))
  prn.TxtOut 16, 0, s
  s = ""
  If Parametro(ds, "SYS_Tel") <> "" Then s = "Tel. " & Parametro(ds, "SYS_Tel")
  prn.TxtOut 20, 0, Riga(s, Parametro(ds, "SYS_Internet"))
End Sub

Sub Cliente(ds, prn)
  Dim dsCli, s
  Set dsCli = Riferimento(ds, "Cliente")
  If dsCli Is Nothing Then Exit Sub
  prn.BoxOut 0, 100, 30, 90, False, False
  prn.SetFont 8, False, True, "Arial", False
  prn.TxtOut 1, 102, "Spett.le"
  prn.SetFont 10, True, False, "Arial", False
  prn.TxtOut 5, 102, Testo(dsCli.ColValue("RagioneSociale")), 86
  prn.SetFont 9, False, False, "Arial", False
  prn.TxtOut 11, 102, Testo(dsCli.ColValue("Indirizzo")), 86
  prn.TxtOut 15, 102, Localita(dsCli, "Città")
  s = ""
  If Testo(dsCli.ColValue("PartitaIva")) <> "" Then s = "P.IVA " & Testo(dsCli.ColValue("PartitaIva"))
  If Testo(dsCli.ColValue("CodiceFiscale")) <> "" Then s = Riga(s, "C.F. " & Testo(dsCli.ColValue("CodiceFiscale")))
  prn.TxtOut 21, 102, s
End Sub

Sub Intestazione(ds, prn, sTitolo)
  prn.SetFont 12, True, False, "Arial", False
  prn.TxtOut 38, 0, sTitolo & " N. " & Testo(ds.ColValue("Numero")) & " del " & FormatDateTime(ds.ColValue("Data"), 2)
  prn.SetFont 9, False, False, "Arial", False
  If Descrizione(ds, "Causale") <> "" Then prn.TxtOut 44, 0, "Causale: " & Descrizione(ds, "Causale")
  If Testo(ds.ColValue("Riferimento")) <> "" Then prn.TxtOut 48, 0, "Riferimento: " & Testo(ds.ColValue("Riferimento"))
  If prn.ReportModuleCount > 0 Then prn.TxtOutR 38, 190, "Pagina " & (prn.ReportModuleCount + 1)
  ' Le intestazioni delle colonne sopra l'area delle righe.
  prn.SetFont 8, True, False, "Arial", False
  prn.BoxOut 76, 0, 6, 190, False, False
  prn.TxtOut 77, 1, "Codice"
  prn.TxtOut 77, 30, "Descrizione"
  prn.TxtOutR 77, 115, "Q.tà"
  prn.TxtOutR 77, 138, "Prezzo"
  prn.TxtOutR 77, 150, "Sc. %"
  prn.TxtOutR 77, 175, "Importo"
  prn.TxtOutR 77, 189, "IVA %"
End Sub

Sub Trasporto(ds, prn)
  Dim s
  prn.BoxOut 150, 0, 18, 190, False, False
  prn.SetFont 8, True, False, "Arial", False
  prn.TxtOut 151, 2, "DATI DI TRASPORTO"
  prn.SetFont 8, False, False, "Arial", False
  s = Riga(Testo(ds.ColValue("Destinazione")), Testo(ds.ColValue("IndirizzoDestinazione")))
  s = Riga(s, Localita(ds, "CittàDestinazione"))
  If s <> "" Then prn.TxtOut 155, 2, "Destinazione: " & s, 186
  prn.TxtOut 159, 2, "Trasporto a cura: " & Descrizione(ds, "AMezzo")
  prn.TxtOut 159, 70, "Vettore: " & Descrizione(ds, "Vettore")
  prn.TxtOut 159, 140, "Porto: " & Descrizione(ds, "TipoPorto")
  prn.TxtOut 163, 2, "Aspetto dei beni: " & Descrizione(ds, "AspettoBeni")
  prn.TxtOut 163, 70, "Colli: " & Testo(ds.ColValue("NumeroColli"))
  prn.TxtOut 163, 100, "Peso (kg): " & Testo(ds.ColValue("PesoComplessivo"))
  If Testo(ds.ColValue("DataSpedizione")) <> "" Then prn.TxtOut 163, 140, "Inizio trasporto: " & FormatDateTime(ds.ColValue("DataSpedizione"), 2)
End Sub

' L'aliquota della riga: nessuna per le righe esenti, quella del codice IVA
' del documento quando ne ha uno, quella propria della riga quando è
' indicata, altrimenti quella del suo codice IVA.
Function Aliquota(dsRow)
  Dim dsIva, dsDoc
  Aliquota = 0
  If dsRow.ColExist("IVAEsente") Then
    If dsRow.ColValueBool("IVAEsente") Then Exit Function
  End If
  Set dsDoc = dsRow.ContainerDataSource
  If Not dsDoc Is Nothing Then
    Set dsIva = Riferimento(dsDoc, "IVAPredefinita")
    If Not dsIva Is Nothing Then
      Aliquota = CDbl(dsIva.ColValueNum("Percentuale"))
      Exit Function
    End If
  End If
  If dsRow.ColExist("AliquotaIVA") Then
    If CDbl(dsRow.ColValueNum("AliquotaIVA")) <> 0 Then
      Aliquota = CDbl(dsRow.ColValueNum("AliquotaIVA"))
      Exit Function
    End If
  End If
  Set dsIva = Riferimento(dsRow, "IVA")
  If Not dsIva Is Nothing Then Aliquota = CDbl(dsIva.ColValueNum("Percentuale"))
End Function

' Se la riga è venduta al suo prezzo IVA compresa (la riga lo dice): a
' un'aliquota sopra lo 0 che è quella del codice IVA del documento, o del
' suo, col quale il prezzo fu scritto.
Function IvaCompresa(dsRow, dAliquota)
  Dim dsIva, dsDoc
  IvaCompresa = False
  If dAliquota = 0 Or Not dsRow.ColExist("PrezzoUnitarioIvaCompresa") Then Exit Function
  If Not dsRow.ColValueBool("PrezzoUnitarioIvaCompresa") Then Exit Function
  Set dsDoc = dsRow.ContainerDataSource
  If Not dsDoc Is Nothing Then
    If Not Riferimento(dsDoc, "IVAPredefinita") Is Nothing Then
      IvaCompresa = True
      Exit Function
    End If
  End If
  Set dsIva = Riferimento(dsRow, "IVA")
  If Not dsIva Is Nothing Then IvaCompresa = (CDbl(dsIva.ColValueNum("Percentuale")) = dAliquota)
End Function

' Una riga di articolo; il riepilogo IVA raccoglie imponibile e imposta di
' ogni aliquota nelle variabili del report (a parte quelli delle righe
' vendute IVA compresa), e gli importi delle righe come stampati, per
' l'arrotondamento dell'aliquota. Le righe riprese da un altro
' documento (un D.d.T., un ordine) lo citano in una riga loro prima della
' prima di esse.
Sub StampaRiga(dsRow, prn, sQuantita)
  Dim dAliquota, sAliquota, sRiferimento
  If dsRow.ColExist("Riferimento") Then
    sRiferimento = Testo(dsRow.ColValue("Riferimento"))
    If sRiferimento <> "" And sRiferimento <> prn.Strs("Riferimento") Then
      prn.SetFont 8, False, True, "Arial", False
      prn.TxtOut 0, 30, sRiferimento, 72, False, 4
      prn.Vars("Riferimento") = sRiferimento
      prn.NewReportRow
    End If
  End If
  prn.SetFont 8, False, False, "Arial", False
  prn.TxtOut 0, 1, Testo(dsRow.ColValue("Codice"))
  prn.TxtOut 0, 30, Testo(dsRow.ColValue("Descrizione")), 72, False, 4
  prn.TxtOutR 0, 115, Testo(dsRow.ColValue(sQuantita))
  prn.TxtOutR 0, 138, Prezzo(dsRow.ColValue("PrezzoUnitario"))
  If CDbl(dsRow.ColValueNum("PercentualeSconto")) <> 0 Then prn.TxtOutR 0, 150, Testo(dsRow.ColValue("PercentualeSconto"))
  prn.TxtOutR 0, 175, Euro(dsRow.ColValue("Importo"))
  dAliquota = Aliquota(dsRow)
  sAliquota = CStr(dAliquota)
  prn.TxtOutR 0, 189, sAliquota
  If InStr(prn.Strs("Aliquote") & "|", "|" & sAliquota & "|") = 0 Then prn.Vars("Aliquote") = prn.Strs("Aliquote") & "|" & sAliquota
  prn.Vars("Imponibile" & sAliquota) = CCur(prn.Nums("Imponibile" & sAliquota)) + CCur(dsRow.ColValueNum("Importo"))
  prn.Vars("Imposta" & sAliquota) = CCur(prn.Nums("Imposta" & sAliquota)) + CCur(dsRow.ColValueNum("ImportoIVA"))
  prn.Vars("Righe" & sAliquota) = CCur(prn.Nums("Righe" & sAliquota)) + Centesimi(dsRow.ColValueNum("Importo"))
  If IvaCompresa(dsRow, dAliquota) Then
    prn.Vars("ImponibileIvaCompresa" & sAliquota) = CCur(prn.Nums("ImponibileIvaCompresa" & sAliquota)) + CCur(dsRow.ColValueNum("Importo"))
    prn.Vars("LordoIvaCompresa" & sAliquota) = CCur(prn.Nums("LordoIvaCompresa" & sAliquota)) + CCur(dsRow.ColValueNum("Importo")) + CCur(dsRow.ColValueNum("ImportoIVA"))
  End If
End Sub

' L'arrotondamento di un'aliquota: quanto il suo imponibile al centesimo
' differisce dalla somma delle sue righe stampate.
Function Arrotondamento(prn, sAliquota)
  Arrotondamento = Centesimi(prn.Nums("Imponibile" & sAliquota)) - CCur(prn.Nums("Righe" & sAliquota))
End Function

' L'imposta di un'aliquota come la registra il documento: le righe vendute
' IVA compresa tengono il loro lordo al centesimo (quanto lascia dopo il loro
' imponibile al centesimo), il resto dell'imponibile al centesimo prende
' l'aliquota, al centesimo.
Function ImpostaAliquota(prn, sAliquota)
  Dim cImponibile, cIvaCompresa
  cImponibile = Centesimi(prn.Nums("Imponibile" & sAliquota))
  cIvaCompresa = Centesimi(prn.Nums("ImponibileIvaCompresa" & sAliquota))
  ImpostaAliquota = Centesimi(prn.Nums("LordoIvaCompresa" & sAliquota)) - cIvaCompresa + Centesimi(CCur((cImponibile - cIvaCompresa) * CDbl(sAliquota) / 100))
End Function

' Le spese del documento (IVA esclusa) vanno nel riepilogo all'aliquota del
' codice IVA del documento, altrimenti a quella del codice IVA predefinito,
' che il programma indica al documento; nessuna per un documento esente.
Sub Spese(ds, prn)
  Dim cSpese, dAliquota, dsIva, sAliquota
  prn.Vars("Spese") = 0
  If Not ds.ColExist("ImportoTotaleOneri") Then Exit Sub
  cSpese = CCur(ds.ColValueNum("ImportoTotaleOneri"))
  If cSpese = 0 Then Exit Sub
  dAliquota = 0
  If Not ds.ColValueBool("IVAEsente") Then
    Set dsIva = Riferimento(ds, "IVAPredefinita")
    If Not dsIva Is Nothing Then
      dAliquota = CDbl(dsIva.ColValueNum("Percentuale"))
    ElseIf Testo(ds.MemoVars("AliquotaIVAPredefinita")) <> "" Then
      dAliquota = CDbl(ds.MemoVars("AliquotaIVAPredefinita"))
    End If
  End If
  sAliquota = CStr(dAliquota)
  If InStr(prn.Strs("Aliquote") & "|", "|" & sAliquota & "|") = 0 Then prn.Vars("Aliquote") = prn.Strs("Aliquote") & "|" & sAliquota
  prn.Vars("Imponibile" & sAliquota) = CCur(prn.Nums("Imponibile" & sAliquota)) + cSpese
  prn.Vars("Imposta" & sAliquota) = CCur(prn.Nums("Imposta" & sAliquota)) + CCur(Fix(cSpese * dAliquota * 10 + 0.5) / 1000)
  prn.Vars("Righe" & sAliquota) = CCur(prn.Nums("Righe" & sAliquota)) + cSpese
  prn.Vars("Spese") = cSpese
End Sub

Sub Totali(ds, prn)
  Dim aAliquote, i, y, sAliquota, bArrotondamento
  Spese ds, prn
  aAliquote = Split(prn.Strs("Aliquote"), "|")
  bArrotondamento = False
  For i = 0 To UBound(aAliquote)
    If aAliquote(i) <> "" Then
      If Arrotondamento(prn, aAliquote(i)) <> 0 Then bArrotondamento = True
    End If
  Next
  prn.LineOut 184, 0, 184, 190
  prn.SetFont 8, True, False, "Arial", False
  prn.TxtOut 186, 0, "RIEPILOGO IVA"
  prn.TxtOutR 186, 40, "Aliquota"
  If bArrotondamento Then prn.TxtOutR 186, 57, "Arrotond."
  prn.TxtOutR 186, 75, "Imponibile"
  prn.TxtOutR 186, 105, "Imposta"
  prn.SetFont 8, False, False, "Arial", False
  y = 190
  For i = 0 To UBound(aAliquote)
    sAliquota = aAliquote(i)
    If sAliquota <> "" Then
      prn.TxtOutR y, 40, sAliquota & " %"
      If bArrotondamento Then prn.TxtOutR y, 57, Euro(Arrotondamento(prn, sAliquota))
      prn.TxtOutR y, 75, Euro(Centesimi(prn.Nums("Imponibile" & sAliquota)))
      prn.TxtOutR y, 105, Euro(ImpostaAliquota(prn, sAliquota))
      y = y + 4
    End If
  Next
  If CCur(prn.Nums("Spese")) <> 0 Then prn.TxtOut y, 0, "di cui spese (IVA esclusa) " & Euro(prn.Nums("Spese"))
  prn.SetFont 9, False, False, "Arial", False
  prn.TxtOut 190, 125, "Imponibile"
  prn.TxtOutR 190, 190, Euro(ds.ColValue("ImportoTotale"))
  prn.TxtOut 195, 125, "IVA"
  prn.TxtOutR 195, 190, Euro(ds.ColValue("ImportoTotaleIVA"))
  prn.SetFont 11, True, False, "Arial", False
  prn.TxtOut 202, 125, "TOTALE EURO"
  prn.TxtOutR 202, 190, Euro(CCur(ds.ColValueNum("ImportoTotale")) + CCur(ds.ColValueNum("ImportoTotaleIVA")))
End Sub

Sub Segue(prn)
  prn.SetFont 8, False, True, "Arial", False
  prn.TxtOutR 186, 190, "segue ..."
End Sub

' =======================================================================
' Solo le righe degli articoli e degli articoli liberi.
Function IgnoreReportRow(dsRow, prn)
  IgnoreReportRow = Not (prn.DataReferenceName = "Dettagli" Or prn.DataReferenceName = "DettagliLiberi")
End Function

' =======================================================================
' Le note del documento dopo le righe.
Function PrintNoteRow(sNoteRow, ds, prn, nRow)
  prn.SetFont 8, False, True, "Arial", False
  prn.TxtOut 0, 30, sNoteRow
  PrintNoteRow = True
End Function
