<?xml version="1.0" encoding="UTF-8"?>
<!-- Belegwart: the runner renders every UBL document with ubl-invoice-xr.xsl. This sheet takes
     both UBL roots and hands the document to the sheet for its kind: ubl-creditnote-xr.xsl for a
     CreditNote, ubl-invoice-only-xr.xsl (the unchanged ubl-invoice-xr.xsl of the visualisation)
     for everything else. -->
<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:cn="urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"
                exclude-result-prefixes="cn">
   <xsl:output method="xml" indent="yes"/>
   <xsl:template match="/">
      <xsl:variable name="sheet" select="if (cn:CreditNote) then 'ubl-creditnote-xr.xsl' else 'ubl-invoice-only-xr.xsl'"/>
      <xsl:sequence select="transform(map {
            'stylesheet-location': resolve-uri($sheet, static-base-uri()),
            'source-node': .
         })?output"/>
   </xsl:template>
</xsl:stylesheet>
