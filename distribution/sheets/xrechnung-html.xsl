<?xml version="1.0" encoding="UTF-8"?>
<!-- Belegwart: the HTML sheet of the visualisation (kept as xrechnung-html-only.xsl) with one
     template replaced. The attachments' template put the supporting document reference (BT-122)
     unescaped into the JavaScript of an onClick handler and any external document location
     (BT-124) into href, "javascript:" included. Here the reference is escaped for a
     single-quoted JavaScript string, and only http, https and mailto addresses become links;
     any other address is shown as text. Everything else is the original template, so the output
     for ordinary values is the same, byte for byte. The namespaces are those of the original
     sheet: the elements made here then carry exactly the declarations of the original's. -->
<xsl:stylesheet version="2.0"
  xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
  xmlns:xs="http://www.w3.org/2001/XMLSchema"
  xmlns:xr="urn:ce.eu:en16931:2017:xoev-de:kosit:standard:xrechnung-1"
  xmlns:xrv="http://www.example.org/XRechnung-Viewer">

  <xsl:import href="xrechnung-html-only.xsl"/>

  <!-- Backslash, quote and the line terminators are the characters that end or change a
       single-quoted JavaScript string; each becomes its escape sequence. -->
  <xsl:function name="xrv:js-string" as="xs:string">
    <xsl:param name="value"/>
    <xsl:sequence select="replace(replace(replace(replace(replace(replace(string-join($value, ' '),
        '\\', '\\\\'), '''', '\\x27'), '&#10;', '\\n'), '&#13;', '\\r'), '&#x2028;', '\\u2028'),
        '&#x2029;', '\\u2029')"/>
  </xsl:function>

  <!-- An address from the invoice is a link only when it is http, https or mailto (or empty,
       as the original's empty link). -->
  <xsl:function name="xrv:linkable" as="xs:boolean">
    <xsl:param name="value"/>
    <xsl:variable name="address" select="string-join($value, ' ')"/>
    <xsl:sequence select="$address = '' or matches($address, '^(https?|mailto):', 'i')"/>
  </xsl:function>

  <xsl:template match="xr:ADDITIONAL_SUPPORTING_DOCUMENTS">
              <div class="boxtabelle boxinhalt borderSpacing">
                <div class="boxzeile">
                  <div class="boxdaten legende">Kennung:</div>
                  <div title="BT-122" class="boxdaten wert"><xsl:value-of select="xr:Supporting_document_reference"/></div>
                </div>
                <div class="boxzeile">
                  <div class="boxdaten legende">Beschreibung:</div>
                  <div title="BT-123" class="boxdaten wert"><xsl:value-of select="xr:Supporting_document_description"/></div>
                </div>
                <div class="boxzeile">
                  <div class="boxdaten legende">Verweis (z.B. Internetadresse):</div>
                  <div title="BT-124" class="boxdaten wert">
                    <xsl:choose>
                      <xsl:when test="xrv:linkable(xr:External_document_location)"><a href="{xr:External_document_location}"><xsl:value-of select="xr:External_document_location"/></a></xsl:when>
                      <xsl:otherwise><xsl:value-of select="xr:External_document_location"/></xsl:otherwise>
                    </xsl:choose>
                  </div>
                </div>
                <div class="boxzeile">
                  <div class="boxdaten legende">Anhangsdokument:</div>
                  <div title="BT-125" class="boxdaten wert">
                    <a href="#"
                       onClick="downloadData('{xrv:js-string(xr:Supporting_document_reference)}')">Öffnen</a>
                  </div>
                  <div id="{xr:Supporting_document_reference}"
                       mimetype="{xr:Attached_document/@mime_code}"
                       filename="{xr:Attached_document/@filename}"
                       style="display:none;"
                       ><xsl:value-of select="xr:Attached_document"/></div>

                </div>
                <div class="boxzeile">
                  <div class="boxdaten legende">Format des Anhangdokuments:</div>
                  <div title="BT-125" class="boxdaten wert"><xsl:value-of select="xr:Attached_document/@mime_code"/></div>
                </div>
                <div class="boxzeile">
                  <div class="boxdaten legende">Name des Anhangsdokuments:</div>
                  <div title="BT-125" class="boxdaten wert"><xsl:value-of select="xr:Attached_document/@filename"/></div>
                </div>
              </div>
  </xsl:template>

</xsl:stylesheet>
