<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
{{#TEST_CHART_JS}}<script type="text/javascript" src="{{PANELS_DIRECTORY}}/jquery.min.js"></script>
<script type="text/javascript" src="{{PANELS_DIRECTORY}}/jquery.flot.pack.js"></script>{{/TEST_CHART_JS}}
</head>
<body>
<table class="heading">
<tr><td>{{LABEL_DATE}}:</td><td>{{DATE}}</td></tr>
<tr><td>{{LABEL_TOTAL_TIME}}:</td><td>{{TOTAL_TIME}}</td></tr>
<tr><td>{{LABEL_TEST_PASSED}}:</td><td>{{TEST_PASSED}} / {{TEST_ALL}}</td></tr>
</table>
{{#TEST_CHART_SECTION}}<h2>{{TEST_CHART_LABEL}}</h2>
<div id="chart_test" style="width: 95%; height: 200px;"></div>
{{TEST_CHART}}
{{/TEST_CHART_SECTION}}
<table class="tests">
{{#ITEM}}<tr><td>{{MODULE}}</td><td>{{CLS}}</td><td>{{NAME}}</td><td class="value">{{TIME}}</td><td>{{STATUS}}</td></tr>
{{#ITEM_ERROR}}<tr><td colspan="5"><pre class="error">{{ERROR}}</pre></td></tr>
{{/ITEM_ERROR}}{{/ITEM}}
</table>
</body>
</html>
