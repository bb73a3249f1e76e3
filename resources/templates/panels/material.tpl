<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
<script type="text/javascript" src="{{PANELS_DIRECTORY:h}}/jquery.min.js"></script>
<script type="text/javascript" src="{{PANELS_DIRECTORY:h}}/jquery.flot.pack.js"></script>
</head>
<body>
<h1>{{NAME:h}}</h1>
<p>{{DESCRIPTION:h}}</p>
{{#PROPERTIES_SECTION}}<div class="property">
<h2>{{PROPERTY_LABEL:h}}</h2>
<table class="info">
<tr><td class="label">{{PROPERTY_SHORTNAME_LABEL:h}}</td><td>{{PROPERTY_SHORTNAME}}</td></tr>
<tr><td class="label">{{PROPERTY_UNIT_LABEL:h}}</td><td>{{PROPERTY_UNIT}}</td></tr>
<tr><td class="label">{{PROPERTY_INDEPENDENT_SHORTNAME_LABEL:h}}</td><td>{{PROPERTY_INDEPENDENT_SHORTNAME}}</td></tr>
<tr><td class="label">{{PROPERTY_INDEPENDENT_UNIT_LABEL:h}}</td><td>{{PROPERTY_INDEPENDENT_UNIT}}</td></tr>
<tr><td class="label">{{PROPERTY_CONSTANT_LABEL:h}}</td><td>{{PROPERTY_CONSTANT:h}}</td></tr>
</table>
<p><i>{{PROPERTY_SOURCE:h}}</i></p>
{{#PROPERTY_SELECTABLE}}<p class="select"><a href="/property?x={{PROPERTY_X:x-query}}&amp;y={{PROPERTY_Y:x-query}}&amp;constant={{PROPERTY_CONSTANT:x-query}}">{{PROPERTY_LABEL:h}}</a></p>
{{/PROPERTY_SELECTABLE}}{{#PROPERTY_NONLINEAR}}<div id="{{PROPERTY_CHART:h}}" class="chart"></div>
{{PROPERTY_CHART_SCRIPT}}
{{/PROPERTY_NONLINEAR}}</div>
{{/PROPERTIES_SECTION}}
</body>
</html>
