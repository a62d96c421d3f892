<?xml version="1.0" encoding="UTF-8"?>
<!--
  Runs both rule sets of an e-invoice exchange over every .xml file under the folder
  `documents`, in one process: the EN 16931 rules for UBL (compiled XSLT) and the Croatian
  rules (Schematron, compiled here by schematron.xsl). Writes one line per document checked
  ("checked", file) and one per assertion that does not hold ("failed", file, rule set, id,
  flag, location, message), fields separated by tabs.
-->
<xsl:stylesheet version="3.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:svrl="http://purl.oclc.org/dsdl/svrl"
    xmlns:map="http://www.w3.org/2005/xpath-functions/map">

  <xsl:param name="documents" required="yes"/>
  <xsl:param name="en-rules" required="yes"/>
  <xsl:param name="hr-rules" required="yes"/>
  <xsl:param name="compiler" required="yes"/>

  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:template name="xsl:initial-template">
    <xsl:variable name="hr" select="transform(map{
        'stylesheet-location': $compiler,
        'source-node': doc($hr-rules)})?output"/>
    <xsl:for-each select="uri-collection($documents || '?select=*.xml;recurse=yes')">
      <xsl:sort select="."/>
      <xsl:variable name="file" select="."/>
      <xsl:variable name="document" select="doc($file)"/>
      <xsl:value-of select="'checked', $file" separator="&#9;"/>
      <xsl:text>&#10;</xsl:text>
      <xsl:variable name="en" select="transform(map{
          'stylesheet-location': $en-rules, 'source-node': $document})?output"/>
      <xsl:variable name="hrOut" select="transform(map{
          'stylesheet-node': $hr, 'source-node': $document})?output"/>
      <xsl:for-each select="$en//svrl:failed-assert, $hrOut//svrl:failed-assert">
        <xsl:value-of select="'failed', $file, if (root(.) is root($en)) then 'EN' else 'HR',
            @id, @flag, replace(replace(@location, 'Q\{[^}]*\}', ''),
                '\*:([\w-]+)\[namespace-uri\(\)=''[^'']*''\]', '$1'),
            normalize-space(svrl:text)" separator="&#9;"/>
        <xsl:text>&#10;</xsl:text>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
