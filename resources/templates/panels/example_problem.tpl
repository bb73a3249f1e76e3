<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
</head>
<body>
<img class="logo" src="{{ZARVO2D:h}}" alt="Zarvo2D">
<h1>{{NAME:h}}</h1>
{{PROBLEM_DETAILS}}
<h2>{{BASIC_INFORMATION_LABEL:h}}</h2>
<table class="info">
<tr><td class="label">{{NAME_LABEL:h}}</td><td>{{NAME:h}}</td></tr>
<tr><td class="label">{{COORDINATE_TYPE_LABEL:h}}</td><td>{{COORDINATE_TYPE:h}}</td></tr>
</table>
<h2>{{GEOMETRY_LABEL:h}}</h2>
<table class="info">
<tr><td>
<table class="info">
<tr><td class="label">{{GEOMETRY_NODES_LABEL:h}}</td><td>{{GEOMETRY_NODES:h}}</td></tr>
<tr><td class="label">{{GEOMETRY_EDGES_LABEL:h}}</td><td>{{GEOMETRY_EDGES:h}}</td></tr>
<tr><td class="label">{{GEOMETRY_LABELS_LABEL:h}}</td><td>{{GEOMETRY_LABELS:h}}</td></tr>
</table>
</td><td><div class="geometry">{{GEOMETRY_SVG}}</div></td></tr>
</table>
{{#FIELD}}<h2>{{PHYSICAL_FIELD_MAIN_LABEL:h}}</h2>
{{/FIELD}}{{#FIELD_SECTION}}<h3>{{PHYSICAL_FIELD_LABEL:h}}</h3>
<table class="info">
<tr><td class="label">{{ANALYSIS_TYPE_LABEL:h}}</td><td>{{ANALYSIS_TYPE:h}}</td></tr>
<tr><td class="label">{{LINEARITY_TYPE_LABEL:h}}</td><td>{{LINEARITY_TYPE:h}}</td></tr>
</table>
{{/FIELD_SECTION}}
</body>
</html>
