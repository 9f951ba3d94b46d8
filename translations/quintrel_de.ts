<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BPMDisplay</name>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>÷2</source>
        <translation>÷2</translation>
    </message>
    <message>
        <source>Half the tempo</source>
        <translation>Halbes Tempo</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>Doppeltes Tempo</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>Tempo kopieren</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· Zählebene unsicher</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Beliebig</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>Tempobereich</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>Tempi aus Dateien und live werden in diesem Bereich angezeigt, halbiert oder verdoppelt, damit sie hineinpassen.</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>Die Standard- und Lateintänze nennen, zu denen das Tempo passt, in Takten pro Minute.</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>Tänze</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>Quintrel ist kostenlos. Unterstützen Sie die Entwicklung.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Spenden</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>Es konnte kein Browser geöffnet werden. Die Spendenseite ist hier:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>Adresse der Spendenseite</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Adresse kopieren</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Audioeingang</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Beliebig</translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation>Tänze</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>Langsamer Walzer</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>Tango</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>Wiener Walzer</translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation>Slowfox</translation>
    </message>
    <message>
        <source>Quickstep</source>
        <translation>Quickstep</translation>
    </message>
    <message>
        <source>Samba</source>
        <translation>Samba</translation>
    </message>
    <message>
        <source>Cha-Cha</source>
        <translation>Cha-Cha-Cha</translation>
    </message>
    <message>
        <source>Rumba</source>
        <translation>Rumba</translation>
    </message>
    <message>
        <source>Paso Doble</source>
        <translation>Paso Doble</translation>
    </message>
    <message>
        <source>Jive</source>
        <translation>Jive</translation>
    </message>
    <message>
        <source>%1 · %2 bars per minute</source>
        <translation>%1 · %2 Takte pro Minute</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>Passt: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>Kein Tanz bei diesem Tempo: %1 ist %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>Kein Tanz bei diesem Tempo</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>This file can&apos;t be read as audio.</source>
        <translation>Diese Datei kann nicht als Audio gelesen werden.</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>Diese Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>Sie haben keine Berechtigung, diese Datei zu lesen.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Das ist ein Ordner, keine Datei.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>Diese Datei ist leer.</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>Das sieht nicht nach einer Audiodatei aus.</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>Das Audio dieser Datei liegt in einem Format vor, das Quintrel nicht dekodieren kann.</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>Diese Datei ist beschädigt oder abgeschnitten.</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>Das Laufwerk mit dieser Datei hat einen Lesefehler gemeldet.</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>Beim Lesen dieser Datei ist etwas schiefgegangen.</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>Dieser Eingang kann nicht geöffnet werden. Prüfen Sie, ob er angeschlossen ist.</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>Erlauben Sie Quintrel unter Systemeinstellungen → Datenschutz &amp; Sicherheit → Mikrofon.</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>Es läuft kein Soundserver. Starten Sie PulseAudio oder PipeWire.</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>PipeWire läuft ohne seinen PulseAudio-Dienst (pipewire-pulse).</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>Diese Datei existiert nicht.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Das ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>Die Datei ist schreibgeschützt. Die Datei blieb unverändert.</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>Diese Datei gehört einem anderen Benutzer; ihr Tempo wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>Diese Datei gehört einer Gruppe, der dieser Benutzer nicht angehört; ihr Tempo wurde nicht geschrieben.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Es gibt keinen Ordner %1.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>Es gibt keine Datei %1.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>Ersetzen?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 existiert bereits in %2. Ersetzen?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>In dieser Datei wurde kein gleichmäßiger Beat gefunden.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Tags schreiben</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>schwankt</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>Tempo schwankt</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>von Ihnen gesetzt</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>Geprüft: bleibt, wie es ist</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>Als geprüft markieren</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Geprüft</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Gespeichert unter %1</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>Reihenfolge</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Tanz</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>Nach %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Alle kopieren</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Prüfen oder Prüfung aufheben</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>Diese Datei vergessen…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>Diese Datei vergessen?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>Ihr Tempo und was Sie dafür festgelegt haben, werden aus der Bibliothek entfernt, und sie verschwindet aus der Liste. Beim nächsten Öffnen wird sie erneut analysiert.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Vergessen</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>%1 wird analysiert…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>Audiodatei hierher ziehen</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>In Datei schreiben</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>Tempo im Verlauf</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV, AIFF, MP3, M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>Liste geleert</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>Datei wählen…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>Das Tempo in der Datei ersetzen?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>Die Tags der Datei sagen %1. Durch %2 ersetzen?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>Trotzdem schreiben? Die Datei gehört dann Ihnen und Ihrer Gruppe.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>Die Tags konnten nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>Welche Eingänge analysiert werden</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>Mono-Eingang</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Eingangspegel</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Zuhören</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>Erneut nach Audioeingängen suchen</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>Tempo der letzten fünf Minuten</translation>
    </message>
    <message>
        <source>Stereo (1+2)</source>
        <translation>Stereo (1+2)</translation>
    </message>
    <message>
        <source>Mono: input 1</source>
        <translation>Mono: Eingang 1</translation>
    </message>
    <message>
        <source>Mono: input 2</source>
        <translation>Mono: Eingang 2</translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation>übernommen</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>Ebene?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>Lesart übernommen</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>Zählebene unsicher</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Eingangspegel</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>Trotzdem schreiben?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Trotzdem schreiben</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>Zeiten und Tempi kopieren</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>Kein Tempo</translation>
    </message>
    <message>
        <source>%1 BPM</source>
        <translation>%1 BPM</translation>
    </message>
</context>
<context>
    <name>ReadingsLine</name>
    <message>
        <source>Your reading</source>
        <translation>Ihre Lesart</translation>
    </message>
    <message>
        <source>or</source>
        <translation>oder</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>Beat mit %1 zählen (Strg+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Zurück zu %1</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>Das gefundene Tempo (Strg+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>Älteste zuerst</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Neueste zuerst</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>A bis Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>Z bis A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>Langsamste zuerst</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>Schnellste zuerst</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>Unsicherste zuerst</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>Sicherste zuerst</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation>Sortierrichtung</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>%1 Schläge pro Takt</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>Einmal pro Takt tippen</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>Schläge pro Takt</translation>
    </message>
</context>
<context>
    <name>TapPanel</name>
    <message>
        <source>TAP</source>
        <translation>TAP</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>%1 taps · pause 3 seconds to start over</source>
        <translation>%1 Tipps · 3 Sekunden Pause für einen Neuanfang</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>Auf den ersten Schlag jedes Takts tippen oder die Leertaste drücken</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>Im Takt mittippen oder die Leertaste drücken</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>Ein Tempo ohne klaren Beat schreiben?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>Diese Datei hat keinen klaren Beat, daher kann %1 falsch sein. Trotzdem in die Datei schreiben?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Trotzdem schreiben</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>Tags schreiben</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>Auch die Dateien ohne klaren Beat schreiben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>Audiodateien (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Es wurde kein Dateiname angegeben.</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>%1 konnte nicht gespeichert werden: In den Ordner %2 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>Ergebnisse werden nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>Ihr Tempo wird nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>%1 von %2 analysiert</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 Datei gehört einem anderen Benutzer oder einer Gruppe, der Sie nicht angehören, daher wurde ihr Tempo nicht geschrieben. Trotzdem schreiben? Die Datei gehört dann Ihnen und Ihrer Gruppe.</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n Datei gehört einem anderen Benutzer oder einer Gruppe, der Sie nicht angehören, daher wurde ihr Tempo nicht geschrieben. Trotzdem schreiben? Die Datei gehört dann Ihnen und Ihrer Gruppe.</numerusform>
            <numerusform>%n Dateien gehören einem anderen Benutzer oder einer Gruppe, der Sie nicht angehören, daher wurde ihr Tempo nicht geschrieben. Trotzdem schreiben? Die Dateien gehören dann Ihnen und Ihrer Gruppe.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>Wird analysiert…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>Audio geändert</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Kein gleichmäßiger Beat</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>Ihre Lesart; gefunden: %1. Ein Klick kehrt dorthin zurück.</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>Der Beat lässt sich auch mit %1 zählen. Ein Klick übernimmt %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>Das Audio der Datei hat sich geändert, seit Sie ihr Tempo festgelegt haben: Sie wurde erneut analysiert, und Ihr Tempo wird nicht übernommen.</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 Datei hat keinen klaren Beat: Sie wird übersprungen.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n Datei hat keinen klaren Beat: Sie wird übersprungen.</numerusform>
            <numerusform>%n Dateien haben keinen klaren Beat: Sie werden übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>Die Tags aller Dateien enthalten bereits ihr Tempo.</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>Das Tempo in 1 Datei schreiben?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>Das Tempo in %n Datei schreiben?</numerusform>
            <numerusform>Das Tempo in %n Dateien schreiben?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>Sie enthält bereits ein anderes Tempo.</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>1 davon enthält bereits ein anderes Tempo.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>%n davon enthält bereits ein anderes Tempo.</numerusform>
            <numerusform>%n davon enthalten bereits ein anderes Tempo.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>1 Datei übersprungen: kein klarer Beat</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>%n Datei übersprungen: kein klarer Beat</numerusform>
            <numerusform>%n Dateien übersprungen: kein klarer Beat</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>Übersprungen: kein klarer Beat</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>Tags werden geschrieben…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>Tags sagen %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>Hört zu… das erste Tempo erscheint nach etwa %n Sekunde</numerusform>
            <numerusform>Hört zu… das erste Tempo erscheint nach etwa %n Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Tempo der letzten %n Sekunde</numerusform>
            <numerusform>Tempo der letzten %n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>Kein Signal an diesem Eingang</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Kein gleichmäßiger Beat</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>Gestoppt — zuletzt gemessenes Tempo</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>Warten auf %1…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>Warten auf den Eingang…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>Kein Audioeingang gefunden.</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (nicht verbunden)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>Gleichmäßig bei %1 BPM</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>Gleichmäßiger Beat</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>Ziemlich sicher</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>Unsicher: kein klarer Beat</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>Sicherheit %1 %</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>Außerhalb des Tempobereichs %1</translation>
    </message>
</context>
</TS>
