<?xml version="1.0" encoding="UTF-8"?>
<!--
  Turns an ISO Schematron schema (query binding xslt2) into an XSLT 2.0 stylesheet whose output is
  SVRL: one svrl:failed-assert per assertion that does not hold, with its id, flag, location
  and message. It covers what the Croatian e-invoice rules use: namespaces, XSLT functions in
  the schema, included patterns, rules with their variables, asserts and reports with
  value-of and name. Within a pattern a node is taken by the first rule whose context matches.
-->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:axsl="urn:zorvu:tests:generated-xslt"
    xmlns:sch="http://purl.oclc.org/dsdl/schematron"
    xmlns:svrl="http://purl.oclc.org/dsdl/svrl"
    exclude-result-prefixes="sch">

  <xsl:namespace-alias stylesheet-prefix="axsl" result-prefix="xsl"/>
  <xsl:output method="xml" indent="yes"/>

  <!-- The patterns in document order, with included ones in place of their include. -->
  <xsl:function name="sch:patterns" as="element(sch:pattern)*">
    <xsl:param name="schema" as="element(sch:schema)"/>
    <xsl:for-each select="$schema/(sch:pattern | sch:include)">
      <xsl:sequence select="if (self::sch:include) then document(@href, .)/sch:pattern else ."/>
    </xsl:for-each>
  </xsl:function>

  <xsl:template match="/sch:schema">
    <xsl:variable name="patterns" select="sch:patterns(.)"/>
    <axsl:stylesheet version="2.0">
      <xsl:for-each select="sch:ns">
        <xsl:namespace name="{@prefix}" select="@uri"/>
      </xsl:for-each>
      <xsl:copy-of select="xsl:function | xsl:key"/>
      <xsl:for-each select="sch:let">
        <axsl:variable name="{@name}" select="{@value}"/>
      </xsl:for-each>
      <axsl:template match="/">
        <svrl:schematron-output title="{normalize-space(sch:title)}">
          <xsl:for-each select="$patterns">
            <svrl:active-pattern id="{(@id, concat('pattern', position()))[1]}"/>
            <axsl:apply-templates select="/" mode="pattern{position()}"/>
          </xsl:for-each>
        </svrl:schematron-output>
      </axsl:template>
      <xsl:for-each select="$patterns">
        <xsl:variable name="mode" select="concat('pattern', position())"/>
        <xsl:variable name="rules" select="sch:rule"/>
        <xsl:for-each select="$rules">
          <!-- An earlier rule of the pattern wins over a later one. -->
          <axsl:template match="{@context}" mode="{$mode}" priority="{1000 + count($rules) - position()}">
            <xsl:apply-templates select="sch:let | sch:assert | sch:report"/>
            <axsl:apply-templates select="@*|*" mode="{$mode}"/>
          </axsl:template>
        </xsl:for-each>
        <axsl:template match="*" mode="{$mode}" priority="-1">
          <axsl:apply-templates select="@*|*" mode="{$mode}"/>
        </axsl:template>
        <axsl:template match="@*" mode="{$mode}" priority="-1"/>
      </xsl:for-each>
    </axsl:stylesheet>
  </xsl:template>

  <xsl:template match="sch:let">
    <axsl:variable name="{@name}" select="{@value}"/>
  </xsl:template>

  <xsl:template match="sch:assert">
    <axsl:if test="not({@test})">
      <xsl:call-template name="outcome">
        <xsl:with-param name="element" select="'failed-assert'"/>
      </xsl:call-template>
    </axsl:if>
  </xsl:template>

  <xsl:template match="sch:report">
    <axsl:if test="{@test}">
      <xsl:call-template name="outcome">
        <xsl:with-param name="element" select="'successful-report'"/>
      </xsl:call-template>
    </axsl:if>
  </xsl:template>

  <xsl:template name="outcome">
    <xsl:param name="element"/>
    <axsl:element name="svrl:{$element}" namespace="http://purl.oclc.org/dsdl/svrl">
      <axsl:attribute name="id" select="'{@id}'"/>
      <axsl:attribute name="flag" select="'{(@flag, ../@flag, 'error')[1]}'"/>
      <axsl:attribute name="location" select="path()"/>
      <axsl:element name="svrl:text" namespace="http://purl.oclc.org/dsdl/svrl">
        <xsl:apply-templates select="node()" mode="text"/>
      </axsl:element>
    </axsl:element>
  </xsl:template>

  <xsl:template match="text()" mode="text">
    <axsl:text><xsl:value-of select="."/></axsl:text>
  </xsl:template>
  <xsl:template match="sch:value-of" mode="text">
    <axsl:value-of select="{@select}"/>
  </xsl:template>
  <xsl:template match="sch:name" mode="text">
    <axsl:value-of select="name({(@path, '.')[1]})"/>
  </xsl:template>
  <xsl:template match="*" mode="text">
    <xsl:apply-templates select="node()" mode="text"/>
  </xsl:template>
</xsl:stylesheet>
