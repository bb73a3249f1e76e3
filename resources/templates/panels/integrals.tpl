<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
</head>
<body>
<h1>{{LABEL:h}}</h1>
{{#ERROR}}<p class="error">{{MESSAGE:h}}</p>
{{/ERROR}}{{#FIELD}}<h2>{{FIELDNAME:h}}</h2>
<table>
{{#ITEM}}<tr><td>{{NAME:h}}</td><td>{{SHORTNAME}}</td><td class="value">{{VALUE}}</td><td class="unit">{{UNIT}}</td></tr>
{{/ITEM}}</table>
{{#NOTE}}<p class="note">{{TEXT:h}}</p>
{{/NOTE}}{{/FIELD}}</body>
</html>
