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
<context>
    <name>SendSession</name>
    <message>
        <source>The file is no preset or bank the unit takes: %1 Nothing was sent.</source>
        <translation>Die Datei ist kein Preset und keine Bank für das Gerät: %1 Es wurde nichts gesendet.</translation>
    </message>
</context>
<context>
    <name>PresetLayout</name>
    <message>
        <source>Byte %1 stands outside any message.</source>
        <translation>Byte %1 steht außerhalb jeder Nachricht.</translation>
    </message>
</context>
</TS>
