<?xml version="1.0" encoding="utf-8"?>
<!-- The shipped stylesheet without the search across the run: the yardstick
     for what the search costs. Give it to bench_convert as a second style
     beside examples/xmldoc.xsl, or to farm-bench as the /t of the baseline. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="../../examples/xmldoc.xsl"/>
  <xsl:param name="search" select="'no'"/>
</xsl:stylesheet>
