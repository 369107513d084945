<?xml version="1.0" encoding="UTF-8"?>
<!--
  Report of the validator for both scenario configurations (and for documents that no scenario
  matches). Input: the validator's createReportInput document; parameter input-document: the
  checked document, when it could be parsed.

  Output (README.md describes it; acceptMatch and Belegwart rely on exactly this):
    rep:report
      rep:scenarioMatched | rep:noScenarioMatched   the scenario and one rep:validationStepResult
                                                    per step, each with its rep:message elements
      rep:assessment/(rep:accept | rep:reject)
        rep:explanation/html:html[@data-report-type = 'report']   the German HTML report
  Every finding is one rep:message with @id, @level (error | warning | information), @code
  (the rule id), @xpathLocation and the message text. @level is the rule's own flag, as the
  KoSIT validator writes it; bw:effectiveLevel (urn:belegwart:report) is the level after the
  scenario's customLevel, and it alone decides acceptance and the counts. @valid is, as in
  KoSIT's report, the schema and Schematron validity by the rules' own flags: a step is valid
  without a message of level warning or error, the report when a scenario matched and every
  step is valid; a customLevel does not change it. A document
  is accepted when a scenario matched and no message has the effective level error. Why a
  document was not checked (no scenario, not well-formed) is said in bw:processingNote, outside
  the messages.
-->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:in="http://www.xoev.de/de/validator/framework/1/createreportinput"
    xmlns:s="http://www.xoev.de/de/validator/framework/1/scenarios"
    xmlns:rep="http://www.xoev.de/de/validator/varl/1"
    xmlns:svrl="http://purl.oclc.org/dsdl/svrl"
    xmlns:html="http://www.w3.org/1999/xhtml"
    xmlns:bw="urn:belegwart:report"
    exclude-result-prefixes="xs in s rep svrl html bw">

  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>

  <!-- The checked document; absent (or an error note) when it was not well-formed. -->
  <xsl:param name="input-document" select="()"/>

  <xsl:variable name="input" select="/in:createReportInput"/>
  <xsl:variable name="scenario" select="$input/s:scenario"/>
  <xsl:variable name="custom-levels" select="$scenario/s:createReport/s:customLevel"/>

  <!-- The validation steps with their levelled findings; built once for the report and the HTML. -->
  <xsl:variable name="steps" as="element(rep:validationStepResult)*">
    <xsl:for-each select="$input/in:validationResultsWellformedness">
      <rep:validationStepResult id="val-xml" valid="{if (in:xmlSyntaxError) then 'false' else 'true'}">
        <xsl:for-each select="in:xmlSyntaxError">
          <xsl:sequence select="bw:syntax-message(., concat('val-xml.', position()), 'generic-error')"/>
        </xsl:for-each>
      </rep:validationStepResult>
    </xsl:for-each>
    <xsl:for-each select="$input/in:validationResultsXmlSchema">
      <rep:validationStepResult id="val-xsd" valid="{if (in:xmlSyntaxError) then 'false' else 'true'}">
        <xsl:copy-of select="s:resource"/>
        <xsl:for-each select="in:xmlSyntaxError">
          <xsl:sequence select="bw:syntax-message(., concat('val-xsd.', position()), 'XML-Schema')"/>
        </xsl:for-each>
      </rep:validationStepResult>
    </xsl:for-each>
    <xsl:for-each select="$input/in:validationResultsSchematron">
      <xsl:variable name="step" select="concat('val-sch.', position())"/>
      <xsl:variable name="messages" as="element(rep:message)*">
        <xsl:for-each select="in:results/svrl:schematron-output/(svrl:failed-assert | svrl:successful-report)">
          <xsl:variable name="code" select="string(@id)"/>
          <xsl:variable name="custom" select="$custom-levels[tokenize(normalize-space(.), ' ') = $code][1]/@level"/>
          <rep:message id="{$step}.{position()}" level="{bw:flag-level(@flag)}"
              bw:effectiveLevel="{if ($custom) then string($custom) else bw:flag-level(@flag)}"
              code="{$code}" xpathLocation="{@location}">
            <xsl:value-of select="normalize-space(svrl:text)"/>
          </rep:message>
        </xsl:for-each>
      </xsl:variable>
      <rep:validationStepResult id="{$step}" valid="{if ($messages[@level = ('warning', 'error')]) then 'false' else 'true'}">
        <xsl:copy-of select="s:resource"/>
        <xsl:sequence select="$messages"/>
      </rep:validationStepResult>
    </xsl:for-each>
  </xsl:variable>

  <!-- Our explanation why nothing was checked; not a rep:message, so that counts stay those of
       the KoSIT validator (no message when no scenario matched, one for a parse failure). -->
  <xsl:variable name="processing-notes" as="element(bw:processingNote)*">
    <xsl:for-each select="$input/in:processingError/in:error">
      <bw:processingNote><xsl:value-of select="normalize-space(.)"/></bw:processingNote>
    </xsl:for-each>
  </xsl:variable>

  <xsl:variable name="messages" select="$steps/rep:message"/>
  <xsl:variable name="accepted" as="xs:boolean"
      select="exists($scenario) and exists($input/in:validationResultsXmlSchema) and empty($messages[@bw:effectiveLevel = 'error'])"/>

  <xsl:function name="bw:flag-level" as="xs:string">
    <xsl:param name="flag"/>
    <xsl:variable name="f" select="lower-case(normalize-space($flag))"/>
    <xsl:sequence select="if ($f = 'warning') then 'warning'
                          else if ($f = ('information', 'info')) then 'information'
                          else 'error'"/>
  </xsl:function>

  <xsl:function name="bw:syntax-level" as="xs:string">
    <xsl:param name="error" as="element(in:xmlSyntaxError)"/>
    <xsl:sequence select="if (normalize-space($error/in:severityCode) = 'SEVERITY_WARNING') then 'warning' else 'error'"/>
  </xsl:function>

  <xsl:function name="bw:syntax-message" as="element(rep:message)">
    <xsl:param name="error" as="element(in:xmlSyntaxError)"/>
    <xsl:param name="id" as="xs:string"/>
    <xsl:param name="code" as="xs:string"/>
    <!-- A schema error names its constraint (cvc-...) at the start of the message: that is its rule id. -->
    <xsl:variable name="text" select="normalize-space($error/in:message)"/>
    <xsl:variable name="constraint" select="if (matches($text, '^cvc-[A-Za-z0-9.-]+:')) then substring-before($text, ':') else ''"/>
    <rep:message id="{$id}" level="{bw:syntax-level($error)}" bw:effectiveLevel="{bw:syntax-level($error)}"
        code="{if ($constraint != '') then $constraint else $code}" xpathLocation="">
      <xsl:if test="$error/in:rowNumber">
        <xsl:attribute name="lineNumber" select="$error/in:rowNumber"/>
      </xsl:if>
      <xsl:if test="$error/in:columnNumber">
        <xsl:attribute name="columnNumber" select="$error/in:columnNumber"/>
      </xsl:if>
      <xsl:value-of select="$text"/>
    </rep:message>
  </xsl:function>

  <xsl:function name="bw:level-de" as="xs:string">
    <xsl:param name="level" as="xs:string"/>
    <xsl:sequence select="if ($level = 'error') then 'Fehler' else if ($level = 'warning') then 'Warnung' else 'Information'"/>
  </xsl:function>

  <xsl:template match="/">
    <rep:report varlVersion="1.0.0" valid="{if ($steps[@valid = 'false'] or empty($scenario)) then 'false' else 'true'}">
      <rep:engine>
        <rep:name><xsl:value-of select="$input/in:engine/in:name"/></rep:name>
      </rep:engine>
      <rep:timestamp><xsl:value-of select="$input/in:timestamp"/></rep:timestamp>
      <rep:documentIdentification>
        <rep:documentHash>
          <rep:hashAlgorithm><xsl:value-of select="$input/in:documentIdentification/in:documentHash/in:hashAlgorithm"/></rep:hashAlgorithm>
          <rep:hashValue><xsl:value-of select="$input/in:documentIdentification/in:documentHash/in:hashValue"/></rep:hashValue>
        </rep:documentHash>
        <rep:documentReference><xsl:value-of select="$input/in:documentIdentification/in:documentReference"/></rep:documentReference>
      </rep:documentIdentification>
      <xsl:choose>
        <xsl:when test="$scenario">
          <rep:scenarioMatched>
            <xsl:copy-of select="$scenario"/>
            <xsl:sequence select="$steps"/>
          </rep:scenarioMatched>
        </xsl:when>
        <xsl:otherwise>
          <rep:noScenarioMatched>
            <xsl:sequence select="$processing-notes"/>
            <xsl:sequence select="$steps"/>
          </rep:noScenarioMatched>
        </xsl:otherwise>
      </xsl:choose>
      <rep:assessment>
        <xsl:element name="{if ($accepted) then 'rep:accept' else 'rep:reject'}">
          <rep:explanation xsl:inherit-namespaces="no">
            <xsl:call-template name="html"/>
          </rep:explanation>
        </xsl:element>
      </rep:assessment>
    </rep:report>
  </xsl:template>

  <!-- The readable report; the validator writes it to NAME-report.html (from data-report-type). -->
  <xsl:template name="html">
    <xsl:variable name="reference" select="string($input/in:documentIdentification/in:documentReference)"/>
    <xsl:variable name="invoice-number" select="bw:invoice-number()"/>
    <html xmlns="http://www.w3.org/1999/xhtml" lang="de" data-report-type="report">
      <head>
        <meta charset="UTF-8"/>
        <title>Prüfbericht <xsl:value-of select="$reference"/></title>
        <style>
          body { font-family: sans-serif; margin: 1.5em; color: #222; }
          h1 { font-size: 1.5em; margin-bottom: 0.3em; }
          table { border-collapse: collapse; margin-top: 1em; }
          th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
          th { background: #eee; }
          .verdict { font-size: 1.2em; font-weight: bold; padding: 0.5em 0.8em; display: inline-block; }
          .accept { background: #d8f0d8; color: #1b5e20; }
          .reject { background: #f8d7d7; color: #8b0000; }
          td.level-error { color: #8b0000; font-weight: bold; }
          td.level-warning { color: #8a5a00; }
          td.location { font-family: monospace; font-size: 0.85em; word-break: break-all; }
        </style>
      </head>
      <body>
        <h1>Prüfbericht</h1>
        <p class="verdict {if ($accepted) then 'accept' else 'reject'}">
          <xsl:value-of select="if ($accepted) then 'Ergebnis: Annehmen – das Dokument ist gültig.'
                                else 'Ergebnis: Ablehnen – das Dokument ist nicht gültig.'"/>
        </p>
        <table>
          <tr><th>Dokument</th><td><xsl:value-of select="$reference"/></td></tr>
          <xsl:if test="$invoice-number != ''">
            <tr><th>Rechnungsnummer</th><td><xsl:value-of select="$invoice-number"/></td></tr>
          </xsl:if>
          <tr>
            <th>Prüfszenario</th>
            <td><xsl:value-of select="if ($scenario) then normalize-space($scenario/s:name)
                                      else 'Kein Prüfszenario passt zu diesem Dokument.'"/></td>
          </tr>
          <tr><th>Prüfzeitpunkt</th><td><xsl:value-of select="$input/in:timestamp"/></td></tr>
          <tr>
            <th>Befunde (nach Prüfszenario)</th>
            <td>
              <xsl:value-of select="concat(count($messages[@bw:effectiveLevel = 'error']), ' Fehler, ',
                                           count($messages[@bw:effectiveLevel = 'warning']), ' Warnungen, ',
                                           count($messages[@bw:effectiveLevel = 'information']), ' Informationen')"/>
            </td>
          </tr>
        </table>
        <xsl:for-each select="$processing-notes">
          <p class="note"><xsl:value-of select="."/></p>
        </xsl:for-each>
        <xsl:if test="$scenario">
          <h2>Angewandte Prüfungen</h2>
          <ul>
            <xsl:for-each select="$input/(in:validationResultsXmlSchema | in:validationResultsSchematron)/s:resource">
              <li><xsl:value-of select="normalize-space(s:name)"/></li>
            </xsl:for-each>
          </ul>
        </xsl:if>
        <h2>Befunde</h2>
        <xsl:choose>
          <xsl:when test="empty($messages)">
            <p>Keine Befunde.</p>
          </xsl:when>
          <xsl:otherwise>
            <table>
              <tr><th>Regel</th><th>Schweregrad (nach Prüfszenario)</th><th>Ort</th><th>Meldung</th></tr>
              <xsl:for-each select="$messages">
                <tr>
                  <td><xsl:value-of select="@code"/></td>
                  <td class="level-{@bw:effectiveLevel}">
                    <xsl:value-of select="bw:level-de(@bw:effectiveLevel)"/>
                    <xsl:if test="@bw:effectiveLevel != @level">
                      <xsl:value-of select="concat(' (Regel: ', bw:level-de(@level), ')')"/>
                    </xsl:if>
                  </td>
                  <td class="location">
                    <xsl:value-of select="if (string(@xpathLocation) != '') then @xpathLocation
                                          else if (@lineNumber) then concat('Zeile ', @lineNumber, ', Spalte ', @columnNumber)
                                          else ''"/>
                  </td>
                  <td><xsl:value-of select="."/></td>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <!-- BT-1 of a UBL or CII invoice, when the document could be read. -->
  <xsl:function name="bw:invoice-number" as="xs:string">
    <xsl:variable name="root" select="$input-document/*[1]"/>
    <xsl:variable name="number"
        select="($root[local-name() = ('Invoice', 'CreditNote')]/*[local-name() = 'ID']
                 | $root[local-name() = 'CrossIndustryInvoice']/*[local-name() = 'ExchangedDocument']/*[local-name() = 'ID'])[1]"/>
    <xsl:sequence select="normalize-space(string($number))"/>
  </xsl:function>
</xsl:stylesheet>
