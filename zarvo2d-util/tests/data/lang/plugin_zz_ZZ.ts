<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zz_ZZ">
<context>
    <name>FixturePlugin</name>
    <message>
        <source>Field</source>
        <translation>Field in zz</translation>
    </message>
</context>
</TS>
