<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>WorkflowTexts</name>
    <message numerus="yes">
        <source>The folder and its subfolders contain %n presets</source>
        <translation>
            <numerusform>The folder and its subfolders contain %n preset</numerusform>
            <numerusform>The folder and its subfolders contain %n presets</numerusform>
        </translation>
    </message>
</context>
</TS>
