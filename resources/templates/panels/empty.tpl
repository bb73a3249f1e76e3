<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>{{STYLESHEET}}</style>
</head>
<body>
<p class="empty">{{LABEL:h}}</p>
</body>
</html>
