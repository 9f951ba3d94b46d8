<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>LivePart</name>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Tempo der letzten %n Sekunde</numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
</TS>
