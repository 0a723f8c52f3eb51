<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>WorkflowTexts</name>
    <message>
        <source>Bank saved to %1</source>
        <translation>Bank gespeichert unter %1</translation>
    </message>
</context>
<context>
    <name>MidiTransport</name>
    <message>
        <source>There is no MIDI port at %1.</source>
        <translation>Unter %1 gibt es keinen MIDI-Anschluss.</translation>
    </message>
</context>
</TS>
