<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
<script type="text/javascript" src="{{PANELS_DIRECTORY:h}}/jquery.min.js"></script>
<script type="text/javascript" src="{{PANELS_DIRECTORY:h}}/jquery.flot.pack.js"></script>
</head>
<body>
<img class="logo" src="{{ZARVO2D:h}}" alt="Zarvo2D">
<h1>{{NAME:h}}</h1>
<h2>{{BASIC_INFORMATION_LABEL:h}}</h2>
<table class="info">
<tr><td class="label">{{NAME_LABEL:h}}</td><td>{{NAME:h}}</td></tr>
<tr><td class="label">{{COORDINATE_TYPE_LABEL:h}}</td><td>{{COORDINATE_TYPE:h}}</td></tr>
<tr><td class="label">{{MESH_TYPE_LABEL:h}}</td><td>{{MESH_TYPE:h}}</td></tr>
</table>
{{#HARMONIC}}<h3>{{HARMONIC_LABEL:h}}</h3>
<table class="info">
<tr><td class="label">{{HARMONIC_FREQUENCY_LABEL:h}}</td><td>{{HARMONIC_FREQUENCY:h}}</td></tr>
</table>
{{/HARMONIC}}{{#TRANSIENT}}<h3>{{TRANSIENT_LABEL:h}}</h3>
<table class="info">
<tr><td class="label">{{TRANSIENT_STEP_METHOD_LABEL:h}}</td><td>{{TRANSIENT_STEP_METHOD:h}}</td></tr>
<tr><td class="label">{{TRANSIENT_STEP_ORDER_LABEL:h}}</td><td>{{TRANSIENT_STEP_ORDER:h}}</td></tr>
{{#TRANSIENT_ADAPTIVE}}<tr><td class="label">{{TRANSIENT_TOLERANCE_LABEL:h}}</td><td>{{TRANSIENT_TOLERANCE:h}}</td></tr>
<tr><td class="label">{{TRANSIENT_INITIALTIMESTEP_LABEL:h}}</td><td>{{TRANSIENT_INITIALTIMESTEP:h}}</td></tr>
{{/TRANSIENT_ADAPTIVE}}<tr><td class="label">{{TRANSIENT_CONSTANT_STEP_LABEL:h}}</td><td>{{TRANSIENT_CONSTANT_STEP:h}}</td></tr>
<tr><td class="label">{{TRANSIENT_CONSTANT_NUM_STEPS_LABEL:h}}</td><td>{{TRANSIENT_CONSTANT_NUM_STEPS:h}}</td></tr>
<tr><td class="label">{{TRANSIENT_TOTAL_LABEL:h}}</td><td>{{TRANSIENT_TOTAL:h}}</td></tr>
</table>
{{#TRANSIENT_ADAPTIVE}}<div id="chart_time_step_length" class="chart"></div>
{{TIME_STEPS_CHART}}
{{/TRANSIENT_ADAPTIVE}}{{/TRANSIENT}}
<h2>{{GEOMETRY_LABEL:h}}</h2>
<table class="info">
<tr><td>
<table class="info">
<tr><td class="label">{{GEOMETRY_NODES_LABEL:h}}</td><td>{{GEOMETRY_NODES:h}}</td></tr>
<tr><td class="label">{{GEOMETRY_EDGES_LABEL:h}}</td><td>{{GEOMETRY_EDGES:h}}</td></tr>
<tr><td class="label">{{GEOMETRY_LABELS_LABEL:h}}</td><td>{{GEOMETRY_LABELS:h}}</td></tr>
<tr><td class="label">{{GEOMETRY_MATERIALS_LABEL:h}}</td><td>{{GEOMETRY_MATERIALS:h}}</td></tr>
<tr><td class="label">{{GEOMETRY_BOUNDARIES_LABEL:h}}</td><td>{{GEOMETRY_BOUNDARIES:h}}</td></tr>
</table>
</td><td><div class="geometry">{{GEOMETRY_SVG}}</div></td></tr>
</table>
{{#FIELD}}<h2>{{PHYSICAL_FIELD_MAIN_LABEL:h}}</h2>
{{/FIELD}}{{#FIELD_SECTION}}<h3>{{PHYSICAL_FIELD_LABEL:h}}</h3>
<table class="info">
<tr><td class="label">{{ANALYSIS_TYPE_LABEL:h}}</td><td>{{ANALYSIS_TYPE:h}}</td></tr>
{{#INITIAL_CONDITION_SECTION}}<tr><td class="label">{{INITIAL_CONDITION_LABEL:h}}</td><td>{{INITIAL_CONDITION:h}}</td></tr>
{{/INITIAL_CONDITION_SECTION}}<tr><td class="label">{{REFINEMENS_NUMBER_LABEL:h}}</td><td>{{REFINEMENS_NUMBER:h}}</td></tr>
<tr><td class="label">{{POLYNOMIAL_ORDER_LABEL:h}}</td><td>{{POLYNOMIAL_ORDER:h}}</td></tr>
<tr><td class="label">{{ADAPTIVITY_TYPE_LABEL:h}}</td><td>{{ADAPTIVITY_TYPE:h}}</td></tr>
{{#ADAPTIVITY_PARAMETERS_SECTION}}<tr><td class="label">{{ADAPTIVITY_STEPS_LABEL:h}}</td><td>{{ADAPTIVITY_STEPS:h}}</td></tr>
<tr><td class="label">{{ADAPTIVITY_TOLERANCE_LABEL:h}}</td><td>{{ADAPTIVITY_TOLERANCE:h}}</td></tr>
{{/ADAPTIVITY_PARAMETERS_SECTION}}<tr><td class="label">{{LINEARITY_TYPE_LABEL:h}}</td><td>{{LINEARITY_TYPE:h}}</td></tr>
{{#SOLVER_PARAMETERS_SECTION}}<tr><td class="label">{{NONLINEAR_RELATIVE_CHANGE_OF_SOLUTIONS_LABEL:h}}</td><td>{{NONLINEAR_RELATIVE_CHANGE_OF_SOLUTIONS:h}}</td></tr>
<tr><td class="label">{{NONLINEAR_RESIDUAL_LABEL:h}}</td><td>{{NONLINEAR_RESIDUAL:h}}</td></tr>
<tr><td class="label">{{NONLINEAR_NEWTON_DAMPING_FACTOR_LABEL:h}}</td><td>{{NONLINEAR_NEWTON_DAMPING_FACTOR:h}}</td></tr>
<tr><td class="label">{{NONLINEAR_NEWTON_REUSE_JACOBIAN_LABEL:h}}</td><td>{{NONLINEAR_NEWTON_REUSE_JACOBIAN:h}}</td></tr>
{{/SOLVER_PARAMETERS_SECTION}}<tr><td class="label">{{LINEARSOLVER_TYPE_LABEL:h}}</td><td>{{LINEARSOLVER_TYPE:h}}</td></tr>
</table>
{{#MESH_PARAMETERS_SECTION}}<h3>{{MESH_LABEL:h}}</h3>
<table class="info">
<tr><td class="label">{{INITIAL_MESH_LABEL:h}}</td><td>{{INITIAL_MESH_NODES:h}}, {{INITIAL_MESH_ELEMENTS:h}}</td></tr>
{{#MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION}}<tr><td class="label">{{SOLUTION_MESH_LABEL:h}}</td><td>{{SOLUTION_MESH_NODES:h}}; {{SOLUTION_MESH_ELEMENTS:h}}</td></tr>
{{/MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION}}{{#MESH_SOLUTION_DOFS_PARAMETERS_SECTION}}<tr><td class="label">{{DOFS_LABEL:h}}</td><td>{{DOFS:h}}</td></tr>
<tr><td class="label">{{ERROR_LABEL:h}}</td><td>{{ERROR:h}}</td></tr>
{{/MESH_SOLUTION_DOFS_PARAMETERS_SECTION}}</table>
{{#MESH_SOLUTION_NEWTON_SECTION}}<div id="chart_newton_residuals_{{PHYSICAL_FIELD_ID:h}}" class="chart"></div>
{{NEWTON_RESIDUAL_CHART}}
{{/MESH_SOLUTION_NEWTON_SECTION}}{{#MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION}}<div id="chart_error_steps_{{PHYSICAL_FIELD_ID:h}}" class="chart"></div>
{{ERROR_STEPS_CHART}}
<div id="chart_dofs_steps_{{PHYSICAL_FIELD_ID:h}}" class="chart"></div>
{{DOFS_STEPS_CHART}}
{{/MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION}}{{/MESH_PARAMETERS_SECTION}}{{/FIELD_SECTION}}
{{#COUPLING}}<h2>{{COUPLING_MAIN_LABEL:h}}</h2>
{{/COUPLING}}{{#COUPLING_SECTION}}<h3>{{COUPLING_LABEL:h}}</h3>
<table class="info">
<tr><td class="label">{{COUPLING_SOURCE_LABEL:h}}</td><td>{{COUPLING_SOURCE:h}}</td></tr>
<tr><td class="label">{{COUPLING_TARGET_LABEL:h}}</td><td>{{COUPLING_TARGET:h}}</td></tr>
<tr><td class="label">{{COUPLING_TYPE_LABEL:h}}</td><td>{{COUPLING_TYPE:h}}</td></tr>
</table>
{{/COUPLING_SECTION}}
{{#SOLUTION_PARAMETERS_SECTION}}<h2>{{SOLUTION_LABEL:h}}</h2>
<table class="info">
<tr><td class="label">{{SOLUTION_ELAPSED_TIME_LABEL:h}}</td><td>{{SOLUTION_ELAPSED_TIME:h}}</td></tr>
</table>
{{/SOLUTION_PARAMETERS_SECTION}}
{{PROBLEM_DETAILS}}
</body>
</html>
