<?xml version="1.0" encoding="UTF-8"?>
<!--
  Problem file 2.0 -> 2.1. The two formats hold the same tree; a 2.0 file (and a file without a
  version, taken for 2.0) only lacks the version 2.1 on its document element.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*[name() != 'version']"/>
      <xsl:attribute name="version">2.1</xsl:attribute>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
