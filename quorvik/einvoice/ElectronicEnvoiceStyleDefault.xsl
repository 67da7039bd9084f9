<?xml version="1.0" encoding="UTF-8"?>
<!-- The program's page of a FatturaPA invoice: the parties, the document's
     data, the lines, the VAT summary and the payment. Elements are matched by
     their local name, so any namespace prefix of the file is read alike. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Fattura elettronica</title>
        <style>
          body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 2em; color: #222; }
          h1 { font-size: 14pt; border-bottom: 2px solid #446; padding-bottom: 4px; }
          h2 { font-size: 11pt; margin-top: 1.5em; color: #446; }
          table { border-collapse: collapse; width: 100%; }
          th, td { border: 1px solid #bbb; padding: 3px 6px; vertical-align: top; }
          th { background: #e8eaf2; text-align: left; }
          td.n { text-align: right; white-space: nowrap; }
          .parti td { border: none; width: 50%; }
        </style>
      </head>
      <body>
        <xsl:for-each select="//*[local-name()='FatturaElettronicaBody']">
          <xsl:variable name="doc" select="*[local-name()='DatiGenerali']/*[local-name()='DatiGeneraliDocumento']"/>
          <h1>
            <xsl:value-of select="$doc/*[local-name()='TipoDocumento']"/>
            <xsl:text> N. </xsl:text><xsl:value-of select="$doc/*[local-name()='Numero']"/>
            <xsl:text> del </xsl:text><xsl:value-of select="$doc/*[local-name()='Data']"/>
          </h1>
          <table class="parti"><tr>
            <td><h2>Cedente / Prestatore</h2>
              <xsl:apply-templates select="//*[local-name()='CedentePrestatore']"/></td>
            <td><h2>Cessionario / Committente</h2>
              <xsl:apply-templates select="//*[local-name()='CessionarioCommittente']"/></td>
          </tr></table>
          <p>
            <xsl:text>Trasmissione: </xsl:text>
            <xsl:value-of select="//*[local-name()='DatiTrasmissione']/*[local-name()='ProgressivoInvio']"/>
            <xsl:text> - Codice destinatario: </xsl:text>
            <xsl:value-of select="//*[local-name()='DatiTrasmissione']/*[local-name()='CodiceDestinatario']"/>
            <xsl:for-each select="//*[local-name()='DatiTrasmissione']/*[local-name()='PECDestinatario']">
              <xsl:text> - PEC: </xsl:text><xsl:value-of select="."/>
            </xsl:for-each>
          </p>
          <xsl:for-each select="$doc/*[local-name()='Causale']"><p><xsl:value-of select="."/></p></xsl:for-each>

          <h2>Dettaglio</h2>
          <table>
            <tr><th>N.</th><th>Codice</th><th>Descrizione</th><th>Quantità</th><th>UM</th><th>Prezzo</th><th>Sconto</th><th>Importo</th><th>IVA</th></tr>
            <xsl:for-each select=".//*[local-name()='DettaglioLinee']">
              <tr>
                <td class="n"><xsl:value-of select="*[local-name()='NumeroLinea']"/></td>
                <td><xsl:value-of select="*[local-name()='CodiceArticolo'][last()]/*[local-name()='CodiceValore']"/></td>
                <td><xsl:value-of select="*[local-name()='Descrizione']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='Quantita']"/></td>
                <td><xsl:value-of select="*[local-name()='UnitaMisura']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='PrezzoUnitario']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='ScontoMaggiorazione']/*[local-name()='Percentuale']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='PrezzoTotale']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='AliquotaIVA']"/>
                  <xsl:if test="*[local-name()='Natura']"><xsl:text> </xsl:text><xsl:value-of select="*[local-name()='Natura']"/></xsl:if></td>
              </tr>
            </xsl:for-each>
          </table>

          <h2>Riepilogo IVA</h2>
          <table>
            <tr><th>Aliquota</th><th>Natura</th><th>Imponibile</th><th>Imposta</th><th>Riferimento normativo</th></tr>
            <xsl:for-each select=".//*[local-name()='DatiRiepilogo']">
              <tr>
                <td class="n"><xsl:value-of select="*[local-name()='AliquotaIVA']"/></td>
                <td><xsl:value-of select="*[local-name()='Natura']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='ImponibileImporto']"/></td>
                <td class="n"><xsl:value-of select="*[local-name()='Imposta']"/></td>
                <td><xsl:value-of select="*[local-name()='RiferimentoNormativo']"/></td>
              </tr>
            </xsl:for-each>
          </table>
          <p><b><xsl:text>Totale documento: </xsl:text><xsl:value-of select="$doc/*[local-name()='ImportoTotaleDocumento']"/></b></p>

          <xsl:if test=".//*[local-name()='DettaglioPagamento']">
            <h2>Pagamento</h2>
            <table>
              <tr><th>Modalità</th><th>Scadenza</th><th>Importo</th><th>IBAN</th></tr>
              <xsl:for-each select=".//*[local-name()='DettaglioPagamento']">
                <tr>
                  <td><xsl:value-of select="*[local-name()='ModalitaPagamento']"/></td>
                  <td><xsl:value-of select="*[local-name()='DataScadenzaPagamento']"/></td>
                  <td class="n"><xsl:value-of select="*[local-name()='ImportoPagamento']"/></td>
                  <td><xsl:value-of select="*[local-name()='IBAN']"/></td>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:if>
          <xsl:for-each select=".//*[local-name()='Allegati']">
            <p><xsl:text>Allegato: </xsl:text><xsl:value-of select="*[local-name()='NomeAttachment']"/></p>
          </xsl:for-each>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="*[local-name()='CedentePrestatore' or local-name()='CessionarioCommittente']">
    <xsl:variable name="a" select="*[local-name()='DatiAnagrafici']"/>
    <b>
      <xsl:value-of select="$a/*[local-name()='Anagrafica']/*[local-name()='Denominazione']"/>
      <xsl:value-of select="$a/*[local-name()='Anagrafica']/*[local-name()='Nome']"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="$a/*[local-name()='Anagrafica']/*[local-name()='Cognome']"/>
    </b><br/>
    <xsl:for-each select="$a/*[local-name()='IdFiscaleIVA']">
      <xsl:text>P.IVA: </xsl:text><xsl:value-of select="*[local-name()='IdPaese']"/><xsl:value-of select="*[local-name()='IdCodice']"/><br/>
    </xsl:for-each>
    <xsl:for-each select="$a/*[local-name()='CodiceFiscale']"><xsl:text>C.F.: </xsl:text><xsl:value-of select="."/><br/></xsl:for-each>
    <xsl:variable name="s" select="*[local-name()='Sede']"/>
    <xsl:value-of select="$s/*[local-name()='Indirizzo']"/>
    <xsl:if test="$s/*[local-name()='NumeroCivico']"><xsl:text>, </xsl:text><xsl:value-of select="$s/*[local-name()='NumeroCivico']"/></xsl:if><br/>
    <xsl:value-of select="$s/*[local-name()='CAP']"/><xsl:text> </xsl:text><xsl:value-of select="$s/*[local-name()='Comune']"/>
    <xsl:if test="$s/*[local-name()='Provincia']"><xsl:text> (</xsl:text><xsl:value-of select="$s/*[local-name()='Provincia']"/><xsl:text>)</xsl:text></xsl:if>
    <xsl:text> </xsl:text><xsl:value-of select="$s/*[local-name()='Nazione']"/>
  </xsl:template>
</xsl:stylesheet>
