<?xml version="1.0" encoding="utf-8"?>
<!--
  A small page for one unit: its name and the names of what it declares,
  class members nested under their class. A light transformation, so the
  bench also shows what parsing and writing cost beside it.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="utf-8" indent="no"/>

  <xsl:template match="/namespace">
    <html>
      <head><title><xsl:value-of select="@name"/></title></head>
      <body>
        <h1><xsl:value-of select="@name"/></h1>
        <ul><xsl:apply-templates select="*[@name]"/></ul>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="*">
    <li>
      <xsl:value-of select="concat(local-name(), ' ', @name)"/>
      <xsl:if test="members/*[@name]">
        <ul><xsl:apply-templates select="members/*[@name]"/></ul>
      </xsl:if>
    </li>
  </xsl:template>

</xsl:stylesheet>
