<?xml version="1.0" encoding="UTF-8"?>
<!--
  Problem file 2.1 -> 3.0.

  Format 2.1 keeps everything in attributes of plain elements. A section is the first element of
  its name below its parent section (geometry, problem and config below the document element;
  nodes, edges and labels below geometry; fields and couplings below problem); a list holds one
  entry per child element; items refer to each other by their place in their lists:
    geometry/nodes/*           x, y
    geometry/edges/*           start, end (node places), angle
    geometry/labels/*          x, y, area
    problem                    coordinate_type, mesh_type, frequency, time_steps, time_total,
                               time_order, time_method, time_method_tolerance,
                               time_initial_time_step, matrix_solver
    problem/fields/*           field_id, analysis_type, initial_condition, polynomial_order,
                               number_of_refinements, time_skip, and the sections
      refinement/edges/*       edge, refinement
      refinement/labels/*      label, refinement
      polynomial_order/*       label, order
      adaptivity               adaptivity_type, adaptivity_steps, adaptivity_tolerance,
                               adaptivity_back_steps, adaptivity_redone_each
      solver                   linearity_type, nonlinear_tolerance, newton_damping_coeff,
                               newton_damping_type, newton_reuse_jacobian,
                               picard_anderson_acceleration, picard_anderson_beta,
                               picard_anderson_vectors
      boundaries/*             name, type, one attribute per quantity; children with edge
      materials/*              name, one attribute per quantity; children with label
    problem/couplings/*        source_fieldid, target_fieldid, type
    config                     one attribute per general setting, named by its key

  Format 3.0 is the tree of 3.1 (see problem_z2d_31_xml.xsl for the two differences). Settings
  that a 2.1 file leaves out are left out here too: the reader then uses the owners' defaults.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:problem="XMLProblem">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/*">
    <xsl:variable name="geometry" select="descendant::geometry[1]"/>
    <xsl:variable name="problem" select="descendant::problem[1]"/>
    <problem:document version="3.0">
      <geometry>
        <nodes>
          <xsl:for-each select="$geometry/descendant::nodes[1]/*">
            <node id="{position() - 1}" x="{@x}" y="{@y}"/>
          </xsl:for-each>
        </nodes>
        <edges>
          <xsl:for-each select="$geometry/descendant::edges[1]/*">
            <edge id="{position() - 1}" start="{@start}" end="{@end}">
              <xsl:attribute name="angle">
                <xsl:call-template name="or-default">
                  <xsl:with-param name="value" select="@angle"/>
                  <xsl:with-param name="default">0</xsl:with-param>
                </xsl:call-template>
              </xsl:attribute>
            </edge>
          </xsl:for-each>
        </edges>
        <labels>
          <xsl:for-each select="$geometry/descendant::labels[1]/*">
            <label id="{position() - 1}" x="{@x}" y="{@y}">
              <xsl:attribute name="area">
                <xsl:call-template name="or-default">
                  <xsl:with-param name="value" select="@area"/>
                  <xsl:with-param name="default">0</xsl:with-param>
                </xsl:call-template>
              </xsl:attribute>
            </label>
          </xsl:for-each>
        </labels>
      </geometry>
      <problem coordinate_type="{$problem/@coordinate_type}">
        <xsl:copy-of select="$problem/@frequency|$problem/@time_steps|
                             $problem/@time_total|$problem/@time_order|$problem/@time_method|
                             $problem/@time_method_tolerance|$problem/@time_initial_time_step|
                             $problem/@matrix_solver"/>
        <xsl:attribute name="mesh_type">
          <xsl:call-template name="or-default">
            <xsl:with-param name="value" select="$problem/@mesh_type"/>
            <xsl:with-param name="default">triangle</xsl:with-param>
          </xsl:call-template>
        </xsl:attribute>
        <fields>
          <xsl:apply-templates select="$problem/descendant::fields[1]/*" mode="field"/>
        </fields>
        <couplings>
          <xsl:for-each select="$problem/descendant::couplings[1]/*">
            <coupling id="{@source_fieldid}-{@target_fieldid}" type="{@type}"
                      source_fieldid="{@source_fieldid}" target_fieldid="{@target_fieldid}"/>
          </xsl:for-each>
        </couplings>
      </problem>
      <config>
        <xsl:for-each select="descendant::config[1]/@*">
          <item key="{name()}" value="{.}"/>
        </xsl:for-each>
      </config>
    </problem:document>
  </xsl:template>

  <xsl:template match="*" mode="field">
    <xsl:variable name="adaptivity" select="descendant::adaptivity[1]"/>
    <xsl:variable name="solver" select="descendant::solver[1]"/>
    <field field_id="{@field_id}">
      <xsl:attribute name="analysis_type">
        <xsl:call-template name="or-default">
          <xsl:with-param name="value" select="@analysis_type"/>
          <xsl:with-param name="default">steadystate</xsl:with-param>
        </xsl:call-template>
      </xsl:attribute>
      <xsl:attribute name="adaptivity_type">
        <xsl:value-of select="$adaptivity/@adaptivity_type"/>
      </xsl:attribute>
      <xsl:attribute name="linearity_type">
        <xsl:call-template name="or-default">
          <xsl:with-param name="value" select="$solver/@linearity_type"/>
          <xsl:with-param name="default">linear</xsl:with-param>
        </xsl:call-template>
      </xsl:attribute>
      <refinement_edges>
        <xsl:for-each select="descendant::refinement[1]/descendant::edges[1]/*">
          <refinement_edge refinement_edge_id="{@edge}" refinement_edge_number="{@refinement}"/>
        </xsl:for-each>
      </refinement_edges>
      <refinement_labels>
        <xsl:for-each select="descendant::refinement[1]/descendant::labels[1]/*">
          <refinement_label refinement_label_id="{@label}"
                            refinement_label_number="{@refinement}"/>
        </xsl:for-each>
      </refinement_labels>
      <polynomial_orders>
        <xsl:for-each select="descendant::polynomial_order[1]/*">
          <polynomial_order polynomial_order_id="{@label}" polynomial_order_number="{@order}"/>
        </xsl:for-each>
      </polynomial_orders>
      <boundaries>
        <xsl:for-each select="descendant::boundaries[1]/*">
          <boundary type="{@type}" id="{position()}" name="{@name}">
            <boundary_edges>
              <xsl:for-each select="*">
                <boundary_edge id="{@edge}"/>
              </xsl:for-each>
            </boundary_edges>
            <boundary_types>
              <xsl:for-each select="@*[name() != 'name' and name() != 'type']">
                <boundary_type key="{name()}" value="{.}"/>
              </xsl:for-each>
            </boundary_types>
          </boundary>
        </xsl:for-each>
      </boundaries>
      <materials>
        <xsl:for-each select="descendant::materials[1]/*">
          <material id="{position()}" name="{@name}">
            <material_labels>
              <xsl:for-each select="*">
                <material_label id="{@label}"/>
              </xsl:for-each>
            </material_labels>
            <material_types>
              <xsl:for-each select="@*[name() != 'name']">
                <material_type key="{name()}" value="{.}"/>
              </xsl:for-each>
            </material_types>
          </material>
        </xsl:for-each>
      </materials>
      <field_config>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">TransientInitialCondition</xsl:with-param>
          <xsl:with-param name="value" select="@initial_condition"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">SpacePolynomialOrder</xsl:with-param>
          <xsl:with-param name="value" select="@polynomial_order"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">SpaceNumberOfRefinements</xsl:with-param>
          <xsl:with-param name="value" select="@number_of_refinements"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">TransientTimeSkip</xsl:with-param>
          <xsl:with-param name="value" select="@time_skip"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">AdaptivitySteps</xsl:with-param>
          <xsl:with-param name="value" select="$adaptivity/@adaptivity_steps"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">AdaptivityTolerance</xsl:with-param>
          <xsl:with-param name="value" select="$adaptivity/@adaptivity_tolerance"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">AdaptivityTransientBackSteps</xsl:with-param>
          <xsl:with-param name="value" select="$adaptivity/@adaptivity_back_steps"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">AdaptivityTransientRedoneEach</xsl:with-param>
          <xsl:with-param name="value" select="$adaptivity/@adaptivity_redone_each"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">NonlinearResidualNorm</xsl:with-param>
          <xsl:with-param name="value" select="$solver/@nonlinear_tolerance"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">NonlinearDampingCoeff</xsl:with-param>
          <xsl:with-param name="value" select="$solver/@newton_damping_coeff"/>
        </xsl:call-template>
        <xsl:if test="$solver/@newton_damping_type">
          <field_item field_key="NonlinearDampingType">
            <xsl:attribute name="field_value">
              <xsl:choose>
                <xsl:when test="$solver/@newton_damping_type = 'fixed'">1</xsl:when>
                <xsl:when test="$solver/@newton_damping_type = 'disabled'">2</xsl:when>
                <xsl:otherwise>0</xsl:otherwise>
              </xsl:choose>
            </xsl:attribute>
          </field_item>
        </xsl:if>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">NewtonReuseJacobian</xsl:with-param>
          <xsl:with-param name="value" select="$solver/@newton_reuse_jacobian"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">PicardAndersonAcceleration</xsl:with-param>
          <xsl:with-param name="value" select="$solver/@picard_anderson_acceleration"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">PicardAndersonBeta</xsl:with-param>
          <xsl:with-param name="value" select="$solver/@picard_anderson_beta"/>
        </xsl:call-template>
        <xsl:call-template name="setting">
          <xsl:with-param name="key">PicardAndersonNumberOfLastVectors</xsl:with-param>
          <xsl:with-param name="value" select="$solver/@picard_anderson_vectors"/>
        </xsl:call-template>
      </field_config>
    </field>
  </xsl:template>

  <!-- One field item for an attribute that is present. -->
  <xsl:template name="setting">
    <xsl:param name="key"/>
    <xsl:param name="value"/>
    <xsl:if test="$value">
      <field_item field_key="{$key}" field_value="{$value}"/>
    </xsl:if>
  </xsl:template>

  <!-- The attribute's text, or the default when the attribute is missing or empty. -->
  <xsl:template name="or-default">
    <xsl:param name="value"/>
    <xsl:param name="default"/>
    <xsl:choose>
      <xsl:when test="string($value) != ''">
        <xsl:value-of select="$value"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$default"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
