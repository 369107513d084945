<?xml version="1.0" encoding="UTF-8"?>
<!--
  The business-term table of the readable places in findings, made at installation from the
  visualisation sheets (run on xsl/l10n/de.xml, written beside the xsl folder as
  business-terms.tsv). UTF-8, one entry per line, fields parted by a tab:

    name  BT-131  Gesamtpreis (netto)          the German label of the rendering
    path  BT-131  /CrossIndustryInvoice/…      an element the rendering reads the term from:
                                               names without prefixes and predicates;
                                               without a leading "/" relative to an invoice line

  Only terms and groups (BT-…, BG-…) are listed; the first label of a term wins.
-->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    exclude-result-prefixes="xs">
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:variable name="term" select="'^B[TG]-[0-9]+$|^B[TG]-DEX-[0-9]+$'"/>
  <!-- The sheets that map the invoice to the terms; the UBL invoice sheet matches the parts
       of an invoice line relative to it. -->
  <xsl:variable name="mappings" select="for $s in ('cii-xr.xsl', 'ubl-invoice-only-xr.xsl', 'ubl-creditnote-xr.xsl')
                                        return doc(resolve-uri('../' || $s, base-uri(/)))"/>
  <xsl:variable name="line-of" select="('/CrossIndustryInvoice/SupplyChainTradeTransaction/IncludedSupplyChainTradeLineItem/',
                                        '/Invoice/InvoiceLine/', '/CreditNote/CreditNoteLine/')"/>

  <xsl:template match="/">
    <xsl:for-each-group select="//entry[matches(@id, $term)]" group-by="string(@id)">
      <xsl:value-of select="'name', current-grouping-key(), normalize-space(current-group()[1])"
          separator="&#9;"/>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each-group>
    <xsl:variable name="paths" as="xs:string*">
      <xsl:for-each select="1 to count($mappings)">
        <xsl:variable name="i" select="."/>
        <xsl:for-each select="$mappings[$i]//xsl:template[matches(@mode, $term)][@match]">
          <xsl:variable name="id" select="string(@mode)"/>
          <xsl:for-each select="tokenize(@match, '\|')">
            <!-- Nested predicates first, then prefixes; a path with a function call is left out. -->
            <xsl:variable name="bare"
                select="replace(replace(replace(normalize-space(.), '\[[^\[\]]*\]', ''), '\[[^\[\]]*\]', ''),
                                '[A-Za-z0-9_.-]+:', '')"/>
            <xsl:if test="$bare != '' and not(contains($bare, '(')) and not(contains($bare, '['))">
              <xsl:sequence select="string-join(('path', $id,
                  if (starts-with($bare, '/')) then $bare else $line-of[$i] || $bare), '&#9;')"/>
            </xsl:if>
          </xsl:for-each>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:variable>
    <xsl:for-each select="distinct-values($paths)">
      <xsl:value-of select="."/>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
