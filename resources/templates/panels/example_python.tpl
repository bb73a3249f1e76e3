<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
</head>
<body>
<img class="logo" src="{{ZARVO2D:h}}" alt="Zarvo2D">
<h1>{{NAME:h}}</h1>
<h2>{{BASIC_INFORMATION_LABEL:h}}</h2>
<table class="info">
<tr><td class="label">{{NAME_LABEL:h}}</td><td>{{NAME:h}}</td></tr>
</table>
<pre class="python">{{PROBLEM_PYTHON:pre_escape}}</pre>
{{PROBLEM_DETAILS}}
</body>
</html>
