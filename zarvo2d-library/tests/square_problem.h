#pragma once

// A problem file of one installed field on the unit square: four edges that all carry the
// boundary "b", one label (area 0.05) with the material "m". Each value is at its dialog default
// unless the caller gives its text.

#include "util/enums.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"

#include <QString>
#include <functional>

/// The text of a quantity in the file: its id and dialog default give it.
using SquareValue = std::function<QString(const QString& id, double defaultValue)>;

/// What the file of a field holds beyond its geometry.
struct SquareProblem {
    /// The boundary type of "b"; empty for the field's first.
    QString boundaryType;
    /// The text of each boundary and material value; empty for the defaults.
    SquareValue boundaryValue;
    SquareValue materialValue;
    /// The items inside <field_config> and <problem_config>.
    QString fieldConfig;
    QString problemConfig;
};

/// The default of a dialog entry as the problem files write it (all the digits of a double).
inline QString squareDefault(const QString&, double defaultValue)
{
    return QString::number(defaultValue, 'g', 17);
}

/// The problem file of the field (its analysis, its first linearity) with the content given.
inline QString squareProblemFile(const FieldInfo& field, const SquareProblem& content = {})
{
    const QString type =
        content.boundaryType.isEmpty() ? field.boundaryTypes().first().id() : content.boundaryType;
    const SquareValue boundaryValue =
        content.boundaryValue ? content.boundaryValue : SquareValue(squareDefault);
    const SquareValue materialValue =
        content.materialValue ? content.materialValue : SquareValue(squareDefault);
    QString boundaryValues, materialValues;
    for (const Module::BoundaryType& candidate : field.boundaryTypes())
        if (candidate.id() == type)
            for (const Module::BoundaryTypeVariable& variable : candidate.variables())
                boundaryValues +=
                    QString("<boundary_type key=\"%1\" value=\"%2\"/>")
                        .arg(variable.id(),
                             boundaryValue(variable.id(),
                                           field.boundaryUI().entry(variable.id()).defaultValue));
    for (const Module::MaterialTypeVariable& variable : field.materialTypeVariables())
        materialValues +=
            QString("<material_type key=\"%1\" value=\"%2\"/>")
                .arg(variable.id(),
                     materialValue(variable.id(),
                                   field.materialUI().entry(variable.id()).defaultValue));
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<problem:document xmlns:problem="XMLProblem" version="3.1">
  <geometry>
    <nodes>
      <node id="0" x="0" y="0"/><node id="1" x="1" y="0"/>
      <node id="2" x="1" y="1"/><node id="3" x="0" y="1"/>
    </nodes>
    <edges>
      <edge id="0" start="0" end="1" angle="0"/><edge id="1" start="1" end="2" angle="0"/>
      <edge id="2" start="2" end="3" angle="0"/><edge id="3" start="3" end="0" angle="0"/>
    </edges>
    <labels><label id="0" x="0.5" y="0.5" area="0.05"/></labels>
  </geometry>
  <problem coordinate_type="planar" mesh_type="triangle">
    <fields>
      <field field_id="%1" analysis_type="%2" adaptivity_type="disabled" linearity_type="%6">
        <refinement_edges/><refinement_labels/><polynomial_orders/>
        <boundaries>
          <boundary id="1" name="b" type="%3">
            <boundary_edges><boundary_edge id="0"/><boundary_edge id="1"/>
              <boundary_edge id="2"/><boundary_edge id="3"/></boundary_edges>
            <boundary_types>%4</boundary_types>
          </boundary>
        </boundaries>
        <materials>
          <material id="1" name="m">
            <material_labels><material_label id="0"/></material_labels>
            <material_types>%5</material_types>
          </material>
        </materials>
        <field_config>%7</field_config>
      </field>
    </fields>
    <couplings/>
    <problem_config>%8</problem_config>
  </problem>
  <config/>
</problem:document>
)")
        .arg(field.fieldId(), analysisTypeToStringKey(field.analysisType()), type, boundaryValues,
             materialValues,
             linearityTypeToStringKey(field.availableLinearityTypes(field.analysisType()).first()),
             content.fieldConfig, content.problemConfig);
}
