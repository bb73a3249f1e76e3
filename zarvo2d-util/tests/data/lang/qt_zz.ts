<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zz">
<context>
    <name>FixtureQt</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel in zz</translation>
    </message>
</context>
</TS>
