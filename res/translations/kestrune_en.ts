<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CSendPreviewDlg</name>
    <message numerus="yes">
        <source>%n of %1 presets change</source>
        <translation>
            <numerusform>%n of %1 presets changes</numerusform>
            <numerusform>%n of %1 presets change</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 presets differ from the unit&apos;s</source>
        <translation>
            <numerusform>%n of %1 presets differs from the unit&apos;s</numerusform>
            <numerusform>%n of %1 presets differ from the unit&apos;s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Send %n Changed Presets</source>
        <translation>
            <numerusform>Send %n Changed Preset</numerusform>
            <numerusform>Send %n Changed Presets</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceCommands</name>
    <message numerus="yes">
        <source>The unit holds every preset of %1 already (%n presets); nothing was sent.</source>
        <translation>
            <numerusform>The unit holds the preset of %1 already; nothing was sent.</numerusform>
            <numerusform>The unit holds every preset of %1 already (%n presets); nothing was sent.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WorkflowTexts</name>
    <message numerus="yes">
        <source>The folder and its subfolders contain %n presets</source>
        <translation>
            <numerusform>The folder and its subfolders contain %n preset</numerusform>
            <numerusform>The folder and its subfolders contain %n presets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No empty preset is carried for the %1: the bank holds just its %n presets.</source>
        <translation>
            <numerusform>No empty preset is carried for the %1: the bank holds just its %n preset.</numerusform>
            <numerusform>No empty preset is carried for the %1: the bank holds just its %n presets.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Successfully wrote %n presets to %1</source>
        <translation>
            <numerusform>Successfully wrote %n preset to %1</numerusform>
            <numerusform>Successfully wrote %n presets to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n %1 presets, such as %2</source>
        <translation>
            <numerusform>%n %1 preset, such as %2</numerusform>
            <numerusform>%n %1 presets, such as %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it has %n data blocks where %1 belong</source>
        <translation>
            <numerusform>it has %n data block where %1 belong</numerusform>
            <numerusform>it has %n data blocks where %1 belong</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceOutcomeTexts</name>
    <message numerus="yes">
        <source>Sending stopped: %1 of %n presets went to the unit.</source>
        <translation>
            <numerusform>Sending stopped: %1 of %n preset went to the unit.</numerusform>
            <numerusform>Sending stopped: %1 of %n presets went to the unit.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Backup stopped after %n presets; nothing was written.</source>
        <translation>
            <numerusform>Backup stopped after %n preset; nothing was written.</numerusform>
            <numerusform>Backup stopped after %n presets; nothing was written.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CBankReorderDlg</name>
    <message numerus="yes">
        <source>; %n more are not in the bank</source>
        <translation>
            <numerusform>; %n more is not in the bank</numerusform>
            <numerusform>; %n more are not in the bank</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; the other %n get the empty preset</source>
        <translation>
            <numerusform>; the other %n gets the empty preset</numerusform>
            <numerusform>; the other %n get the empty preset</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; the other %n are left as they are on the unit</source>
        <translation>
            <numerusform>; the other %n is left as it is on the unit</numerusform>
            <numerusform>; the other %n are left as they are on the unit</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProbeCommand</name>
    <message numerus="yes">
        <source>%n tempo heartbeats</source>
        <translation>
            <numerusform>%n tempo heartbeat</numerusform>
            <numerusform>%n tempo heartbeats</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n MIDI clock ticks</source>
        <translation>
            <numerusform>%n MIDI clock tick</numerusform>
            <numerusform>%n MIDI clock ticks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>reply time: %1 ms, the median of %n model queries</source>
        <translation>
            <numerusform>reply time: %1 ms, the one model query</numerusform>
            <numerusform>reply time: %1 ms, the median of %n model queries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>bank A dump: %n presets, %1 bytes in %2 s; nothing was written</source>
        <translation>
            <numerusform>bank A dump: %n preset, %1 bytes in %2 s; nothing was written</numerusform>
            <numerusform>bank A dump: %n presets, %1 bytes in %2 s; nothing was written</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>bank A dump: the port&apos;s input overflowed after %n presets</source>
        <translation>
            <numerusform>bank A dump: the port&apos;s input overflowed after %n preset</numerusform>
            <numerusform>bank A dump: the port&apos;s input overflowed after %n presets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>bank A dump: only %n presets came</source>
        <translation>
            <numerusform>bank A dump: only %n preset came</numerusform>
            <numerusform>bank A dump: only %n presets came</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>bank A dump: not whole after %n presets</source>
        <translation>
            <numerusform>bank A dump: not whole after %n preset</numerusform>
            <numerusform>bank A dump: not whole after %n presets</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DeviceWorkflows</name>
    <message numerus="yes">
        <source>The unit holds every preset of the file already (%n presets); nothing was sent.</source>
        <translation>
            <numerusform>The unit holds the file&apos;s preset already; nothing was sent.</numerusform>
            <numerusform>The unit holds every preset of the file already (%n presets); nothing was sent.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The other %n presets of the file were on the unit already and were not sent again.</source>
        <translation>
            <numerusform>The other preset of the file was on the unit already and was not sent again.</numerusform>
            <numerusform>The other %n presets of the file were on the unit already and were not sent again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The file was made on the %1: %n of its messages were rewritten for the %2 (their model byte and check byte).</source>
        <translation>
            <numerusform>The file was made on the %1: %n of its messages was rewritten for the %2 (its model byte and check byte).</numerusform>
            <numerusform>The file was made on the %1: %n of its messages were rewritten for the %2 (their model byte and check byte).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UnitRestore</name>
    <message numerus="yes">
        <source>Restored %1 (%2): %n presets sent.</source>
        <translation>
            <numerusform>Restored %1 (%2): %n preset sent.</numerusform>
            <numerusform>Restored %1 (%2): %n presets sent.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n presets were on the unit already and were not sent again.</source>
        <translation>
            <numerusform>%n preset was on the unit already and was not sent again.</numerusform>
            <numerusform>%n presets were on the unit already and were not sent again.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CompareCommand</name>
    <message numerus="yes">
        <source>%n presets</source>
        <translation>
            <numerusform>%n preset</numerusform>
            <numerusform>%n presets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 differ from the unit&apos;s.</source>
        <translation>
            <numerusform>%n of %1 differs from the unit&apos;s.</numerusform>
            <numerusform>%n of %1 differ from the unit&apos;s.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 differ from those in %2.</source>
        <translation>
            <numerusform>%n of %1 differs from those in %2.</numerusform>
            <numerusform>%n of %1 differ from those in %2.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SendSession</name>
    <message numerus="yes">
        <source>A place can be chosen for a single preset only; the file holds %n presets. Nothing was sent.</source>
        <translation>
            <numerusform>A place can be chosen for a single preset only; the file holds %n preset. Nothing was sent.</numerusform>
            <numerusform>A place can be chosen for a single preset only; the file holds %n presets. Nothing was sent.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n presets of %1 were sent before it stopped.</source>
        <translation>
            <numerusform>%n preset of %1 was sent before it stopped.</numerusform>
            <numerusform>%n presets of %1 were sent before it stopped.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n presets sent; the unit confirmed every message.</source>
        <translation>
            <numerusform>%n preset sent; the unit confirmed every message.</numerusform>
            <numerusform>%n presets sent; the unit confirmed every message.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n presets sent at a pace of %1 ms. Nothing was confirmed: the unit&apos;s replies were not awaited.</source>
        <translation>
            <numerusform>%n preset sent at a pace of %1 ms. Nothing was confirmed: the unit&apos;s replies were not awaited.</numerusform>
            <numerusform>%n presets sent at a pace of %1 ms. Nothing was confirmed: the unit&apos;s replies were not awaited.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReceiveSession</name>
    <message numerus="yes">
        <source>Stopped on request after %n presets had come. Nothing was kept.</source>
        <translation>
            <numerusform>Stopped on request after %n preset had come. Nothing was kept.</numerusform>
            <numerusform>Stopped on request after %n presets had come. Nothing was kept.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The MIDI port went away after %n presets had come. Nothing was kept.</source>
        <translation>
            <numerusform>The MIDI port went away after %n preset had come. Nothing was kept.</numerusform>
            <numerusform>The MIDI port went away after %n presets had come. Nothing was kept.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The MIDI port&apos;s input overflowed after %n presets had come: some of the dump&apos;s bytes were lost. Nothing was kept.</source>
        <translation>
            <numerusform>The MIDI port&apos;s input overflowed after %n preset had come: some of the dump&apos;s bytes were lost. Nothing was kept.</numerusform>
            <numerusform>The MIDI port&apos;s input overflowed after %n presets had come: some of the dump&apos;s bytes were lost. Nothing was kept.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The unit sent %n presets of %1, not 128: %2 and after it are missing. Nothing was kept.</source>
        <translation>
            <numerusform>The unit sent %n preset of %1, not 128: %2 and after it are missing. Nothing was kept.</numerusform>
            <numerusform>The unit sent %n presets of %1, not 128: %2 and after it are missing. Nothing was kept.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The unit sent %n presets of %1, not 128. Nothing was kept.</source>
        <translation>
            <numerusform>The unit sent %n preset of %1, not 128. Nothing was kept.</numerusform>
            <numerusform>The unit sent %n presets of %1, not 128. Nothing was kept.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PresetLayout</name>
    <message numerus="yes">
        <source>Preset %1 has %n data blocks where %2 belong.</source>
        <translation>
            <numerusform>Preset %1 has %n data block where %2 belong.</numerusform>
            <numerusform>Preset %1 has %n data blocks where %2 belong.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SystemDataSession</name>
    <message numerus="yes">
        <source>The system data was sent: the unit confirmed all %n messages.</source>
        <translation>
            <numerusform>The system data was sent: the unit confirmed its %n message.</numerusform>
            <numerusform>The system data was sent: the unit confirmed all %n messages.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The system data was sent at a pace of %1 ms, %n messages. Nothing was confirmed: the unit&apos;s replies were not awaited.</source>
        <translation>
            <numerusform>The system data was sent at a pace of %1 ms, %n message. Nothing was confirmed: the unit&apos;s reply was not awaited.</numerusform>
            <numerusform>The system data was sent at a pace of %1 ms, %n messages. Nothing was confirmed: the unit&apos;s replies were not awaited.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n messages of %1 were sent before it stopped.</source>
        <translation>
            <numerusform>%n message of %1 was sent before it stopped.</numerusform>
            <numerusform>%n messages of %1 were sent before it stopped.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CKestruneDoc</name>
    <message numerus="yes">
        <source>%n presets were converted for the %2 (%1 messages rewritten: their model byte and check byte).</source>
        <translation>
            <numerusform>%n preset was converted for the %2 (%1 messages rewritten: their model byte and check byte).</numerusform>
            <numerusform>%n presets were converted for the %2 (%1 messages rewritten: their model byte and check byte).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UnitBackup</name>
    <message numerus="yes">
        <source>With them, %n user cabs (cabs/cab-001.syx ...).</source>
        <translation>
            <numerusform>With them, %n user cab (cabs/cab-001.syx ...).</numerusform>
            <numerusform>With them, %n user cabs (cabs/cab-001.syx ...).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UnitCabs</name>
    <message numerus="yes">
        <source>%n cabs sent.</source>
        <translation>
            <numerusform>%n cab sent.</numerusform>
            <numerusform>%n cabs sent.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cabs were on the unit already and were not sent again.</source>
        <translation>
            <numerusform>%n cab was on the unit already and was not sent again.</numerusform>
            <numerusform>%n cabs were on the unit already and were not sent again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cabs were restored before it.</source>
        <translation>
            <numerusform>%n cab was restored before it.</numerusform>
            <numerusform>%n cabs were restored before it.</numerusform>
        </translation>
    </message>
</context>
</TS>
