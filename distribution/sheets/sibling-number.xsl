<?xml version="1.0" encoding="UTF-8"?>
<!-- Belegwart: included by ubl-invoice-only-xr.xsl, ubl-creditnote-xr.xsl and cii-xr.xsl.
     Their xr:src-path numbers an element among its siblings of the same name with
     count(preceding-sibling::*[name(.) = name(current())]) + 1, once per ancestor and per
     rendered value: with N invoice lines that is quadratic in N (a 5,000-line invoice spent
     minutes there). Here the numbers of the document are taken once, grouped by parent and name,
     and the sheets look them up; a node of another document is numbered as before. -->
<xsl:stylesheet version="3.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns:xr="urn:ce.eu:en16931:2017:xoev-de:kosit:standard:xrechnung-1"
                exclude-result-prefixes="#all">
   <!-- Only elements that share their name with a sibling are in the table. -->
   <xsl:variable name="xr:sibling-numbers" as="map(xs:string, xs:integer)">
      <xsl:map>
         <xsl:for-each-group select="root(.)//*" group-by="generate-id(..) || ' ' || name()">
            <xsl:if test="count(current-group()) gt 1">
               <xsl:for-each select="current-group()">
                  <xsl:map-entry key="generate-id()" select="position()"/>
               </xsl:for-each>
            </xsl:if>
         </xsl:for-each-group>
      </xsl:map>
   </xsl:variable>

   <!-- The number of $e among the elements of its name under its parent; () when it is the only one. -->
   <xsl:function name="xr:sibling-number" as="xs:integer?">
      <xsl:param name="e" as="element()"/>
      <xsl:sequence select="if (root($e) is root($xr:global-context)) then $xr:sibling-numbers(generate-id($e))
            else if ($e/preceding-sibling::*[name(.) = name($e)] or $e/following-sibling::*[name(.) = name($e)])
            then count($e/preceding-sibling::*[name(.) = name($e)]) + 1 else ()"/>
   </xsl:function>
   <xsl:variable name="xr:global-context" select="."/>
</xsl:stylesheet>
