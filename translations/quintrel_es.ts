<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>BPMDisplay</name>
    <message>
        <source>Tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>÷2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Half the tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>×2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dances</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tango</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quickstep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Samba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cha-Cha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rumba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paso Doble</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 · %2 bars per minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>varies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set by you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Order added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 BPM</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadingsLine</name>
    <message>
        <source>Your reading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>or</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TapPanel</name>
    <message>
        <source>TAP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 taps · pause 3 seconds to start over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
