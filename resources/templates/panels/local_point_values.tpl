<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
</head>
<body>
<h1>{{LABEL:h}}</h1>
<table>
<tr><td>{{LABELX}}</td><td class="value">{{POINTX}}</td><td class="unit">{{POINT_UNIT}}</td></tr>
<tr><td>{{LABELY}}</td><td class="value">{{POINTY}}</td><td class="unit">{{POINT_UNIT}}</td></tr>
</table>
{{#ERROR}}<p class="error">{{MESSAGE:h}}</p>
{{/ERROR}}{{#FIELD}}<h2>{{FIELDNAME:h}}</h2>
<table>
{{#ITEM}}<tr><td>{{NAME:h}}</td><td>{{SHORTNAME}}<sub>{{PART:h}}</sub></td><td class="value">{{VALUE}}</td><td class="unit">{{UNIT}}</td></tr>
{{/ITEM}}</table>
{{/FIELD}}</body>
</html>
