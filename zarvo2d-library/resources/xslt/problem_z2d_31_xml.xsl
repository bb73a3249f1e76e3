<?xml version="1.0" encoding="UTF-8"?>
<!--
  Problem file 3.0 -> 3.1. Format 3.0 has the tree of 3.1 except in two places:
  - `problem` carries the problem configuration as the attributes frequency, time_method (a key),
    time_method_tolerance, time_order, time_steps, time_total and time_initial_time_step, and
    has no `problem_config` list; 3.1 keeps them as `problem_item`s ("Frequency", "TimeMethod"
    as a number, ...).
  - the matrix solver is the attribute matrix_solver of `problem`, the same for every field; 3.1
    gives each `field` its own.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/*">
    <xsl:copy>
      <xsl:apply-templates select="@*[name() != 'version']"/>
      <xsl:attribute name="version">3.1</xsl:attribute>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="/*/problem">
    <xsl:copy>
      <xsl:apply-templates select="@coordinate_type|@mesh_type"/>
      <xsl:apply-templates select="fields"/>
      <xsl:apply-templates select="couplings"/>
      <problem_config>
        <xsl:call-template name="item">
          <xsl:with-param name="key">Frequency</xsl:with-param>
          <xsl:with-param name="value" select="@frequency"/>
        </xsl:call-template>
        <xsl:if test="@time_method">
          <problem_item problem_key="TimeMethod">
            <xsl:attribute name="problem_value">
              <xsl:choose>
                <xsl:when test="@time_method = 'adaptive'">1</xsl:when>
                <xsl:when test="@time_method = 'adaptive_numsteps'">2</xsl:when>
                <xsl:otherwise>0</xsl:otherwise>
              </xsl:choose>
            </xsl:attribute>
          </problem_item>
        </xsl:if>
        <xsl:call-template name="item">
          <xsl:with-param name="key">TimeMethodTolerance</xsl:with-param>
          <xsl:with-param name="value" select="@time_method_tolerance"/>
        </xsl:call-template>
        <xsl:call-template name="item">
          <xsl:with-param name="key">TimeInitialStepSize</xsl:with-param>
          <xsl:with-param name="value" select="@time_initial_time_step"/>
        </xsl:call-template>
        <xsl:call-template name="item">
          <xsl:with-param name="key">TimeOrder</xsl:with-param>
          <xsl:with-param name="value" select="@time_order"/>
        </xsl:call-template>
        <xsl:call-template name="item">
          <xsl:with-param name="key">TimeSteps</xsl:with-param>
          <xsl:with-param name="value" select="@time_steps"/>
        </xsl:call-template>
        <xsl:call-template name="item">
          <xsl:with-param name="key">TimeTotal</xsl:with-param>
          <xsl:with-param name="value" select="@time_total"/>
        </xsl:call-template>
      </problem_config>
    </xsl:copy>
  </xsl:template>

  <!-- One problem item for an attribute that is present. -->
  <xsl:template name="item">
    <xsl:param name="key"/>
    <xsl:param name="value"/>
    <xsl:if test="$value">
      <problem_item problem_key="{$key}" problem_value="{$value}"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/*/problem/fields/field">
    <xsl:copy>
      <xsl:apply-templates select="@*[name() != 'matrix_solver']"/>
      <xsl:if test="../../@matrix_solver">
        <xsl:attribute name="matrix_solver">
          <xsl:value-of select="../../@matrix_solver"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
