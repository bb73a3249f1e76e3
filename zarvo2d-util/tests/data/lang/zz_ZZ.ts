<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zz_ZZ">
<context>
    <name>Fixture</name>
    <message>
        <source>Hello</source>
        <translation>Hello in zz</translation>
    </message>
</context>
</TS>
