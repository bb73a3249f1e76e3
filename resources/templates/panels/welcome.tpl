<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
</head>
<body>
<img class="logo" src="{{ZARVO2D:h}}" alt="Zarvo2D">
<h1>Zarvo2D</h1>
<h2>{{GETTING_STARTED_LABEL:h}}</h2>
<div class="group"><a href="{{HELP_DIRECTORY:h}}/getting_started/first_problem.html">{{FIRST_PROBLEM_LABEL:h}}</a></div>
<div class="group"><a href="{{HELP_DIRECTORY:h}}/getting_started/shortcut_keys.html">{{SHORTCUT_KEYS_LABEL:h}}</a></div>
<div class="group"><a href="{{HELP_DIRECTORY:h}}/index.html">{{HELP_LABEL:h}}</a></div>
<h3>{{EXAMPLES_LABEL:h}}</h3>
{{#EXAMPLE_SECTION}}<div class="group"><a href="/example?group={{EXAMPLE_GROUP:x-query}}">{{EXAMPLE_GROUP_LABEL:h}}</a></div>
{{/EXAMPLE_SECTION}}<div class="group"><a href="/example?group=">{{EXAMPLES_BROWSER_LABEL:h}}</a></div>
<h2>{{RECENT_PROBLEMS_LABEL:h}}</h2>
{{#RECENT_PROBLEM_SECTION}}<div class="recent"><a href="/open?filename={{PROBLEM_FILENAME:x-query}}">{{PROBLEM_BASE:h}}</a><br><span class="folder">{{PROBLEM_FILENAME_LABEL}}</span></div>
{{/RECENT_PROBLEM_SECTION}}
<h2>{{RECENT_SCRIPTS_LABEL:h}}</h2>
{{#RECENT_SCRIPT_SECTION}}<div class="recent"><a href="/open?filename={{SCRIPT_FILENAME:x-query}}">{{SCRIPT_BASE:h}}</a><br><span class="folder">{{SCRIPT_FILENAME_LABEL}}</span></div>
{{/RECENT_SCRIPT_SECTION}}
<h2>{{LINKS_LABEL:h}}</h2>
<div class="group"><a href="/example?group=">resources/examples</a></div>
</body>
</html>
