<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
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
        <translation>Połowa tempa</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>Podwójne tempo</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>Skopiuj tempo</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· poziom niepewny</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Dowolny</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>Źródło</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>Zakres tempa</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>Tempa plików i wejścia na żywo są pokazywane w tym zakresie, w razie potrzeby dzielone lub mnożone przez dwa.</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>Pokazuje tańce towarzyskie pasujące do tempa, w taktach na minutę.</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>Tańce</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>Quintrel jest darmowy. Wesprzyj jego rozwój.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Wesprzyj</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>Nie udało się otworzyć przeglądarki. Strona darowizn jest pod adresem:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>Adres strony darowizn</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Skopiuj</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Skopiuj adres</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Stukanie</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Wejście dźwięku</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Dowolny</translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation>Skopiowano</translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation>Tańce</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>Walc angielski</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>Tango</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>Walc wiedeński</translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation>Foxtrot</translation>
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
        <translation>Cha-cha</translation>
    </message>
    <message>
        <source>Rumba</source>
        <translation>Rumba</translation>
    </message>
    <message>
        <source>Paso Doble</source>
        <translation>Paso doble</translation>
    </message>
    <message>
        <source>Jive</source>
        <translation>Jive</translation>
    </message>
    <message>
        <source>%1 · %2 bars per minute</source>
        <translation>%1 · takty na minutę: %2</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>Pasuje: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>Żaden taniec nie pasuje: %1 to %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>Żaden taniec nie pasuje do tego tempa</translation>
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
        <translation>Tego pliku nie da się odczytać jako dźwięku.</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>Nie można znaleźć tego pliku.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>Nie masz uprawnień do odczytu tego pliku.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>To jest katalog, a nie plik.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>Ten plik jest pusty.</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>To nie wygląda na plik dźwiękowy.</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>Dźwięk w tym pliku jest w formacie, którego Quintrel nie umie zdekodować.</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>Ten plik jest uszkodzony lub ucięty.</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>Dysk z tym plikiem zgłosił błąd odczytu.</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>Podczas odczytu tego pliku coś poszło nie tak.</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>Nie można otworzyć tego wejścia. Sprawdź, czy jest podłączone.</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>Zezwól aplikacji Quintrel w Ustawieniach systemowych → Prywatność i ochrona → Mikrofon.</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>Nie działa żaden serwer dźwięku. Uruchom PulseAudio lub PipeWire.</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>PipeWire działa bez swojej usługi PulseAudio (pipewire-pulse).</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>Ten plik nie istnieje.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>To nie jest zwykły plik.</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>Plik jest tylko do odczytu. Pozostawiono go bez zmian.</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>Ten plik należy do innego użytkownika; jego tempo nie zostało zapisane.</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>Ten plik należy do grupy, do której ten użytkownik nie należy; jego tempo nie zostało zapisane.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>Zachowaj</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Nie ma katalogu %1.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>Nie ma pliku %1.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>W górę</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>Katalog wyżej</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Katalog</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Pliki</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nazwa:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nazwa pliku</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>Zastąpić?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 już istnieje w %2. Zastąpić?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Zastąp</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>W tym pliku nie znaleziono równego rytmu.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>Zatrzymaj</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Zapisz tagi</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Pliki</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>zmienne</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>Tempo jest zmienne</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>ustawione ręcznie</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>Sprawdzone: pozostaje bez zmian</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>Oznacz jako sprawdzone</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Sprawdzone</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Zapisano w %1</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>Kolejność</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>Pewność</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Taniec</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>Sortuj: %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Skopiuj listę</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Eksportuj…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Wyczyść</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Zaznacz lub odznacz</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>Zapomnij o tym pliku…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>Zapomnieć o tym pliku?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>Jego tempo i to, co dla niego ustawiono, zostaną usunięte z biblioteki, a plik zniknie z listy. Przy następnym otwarciu zostanie przeanalizowany ponownie.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Zapomnij</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Pliki CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>Analizowanie %1…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>Upuść tutaj plik dźwiękowy</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>Zapisz w pliku</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>Tempo w czasie</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV, AIFF, MP3, M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>Wyczyszczono listę</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Cofnij</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>Wybierz plik…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>Zastąpić tempo w pliku?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>Według tagów pliku tempo to %1. Zastąpić je wartością %2?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Zastąp</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>Zapisać mimo to? Plik będzie wtedy należał do ciebie i twojej grupy.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Wszystkie pliki (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>Nie udało się zapisać tagów.</translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation>Wejście</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanały</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>Które wejścia analizować</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>Wejście mono</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Poziom wejścia</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zatrzymaj</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Słuchaj</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>Wyszukaj ponownie wejścia dźwięku</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>Tempo z ostatnich pięciu minut</translation>
    </message>
    <message>
        <source>Stereo (1+2)</source>
        <translation>Stereo (1+2)</translation>
    </message>
    <message>
        <source>Mono: input 1</source>
        <translation>Mono: wejście 1</translation>
    </message>
    <message>
        <source>Mono: input 2</source>
        <translation>Mono: wejście 2</translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation>wybrany</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>poziom?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>Odczyt wybrany</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>Poziom niepewny</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Poziom wejścia</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>Zapisać mimo to?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Zapisz mimo to</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>Skopiuj czasy i tempa</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>Brak tempa</translation>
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
        <translation>Twój odczyt</translation>
    </message>
    <message>
        <source>or</source>
        <translation>lub</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>Licz rytm jako %1 (Ctrl+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Wróć do %1</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>Znalezione tempo (Ctrl+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>Od najstarszych</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Od najnowszych</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>Od A do Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>Od Z do A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>Od najwolniejszych</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>Od najszybszych</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>Od najmniej pewnych</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>Od najpewniejszych</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Rosnąco</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Malejąco</translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation>Kierunek sortowania</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>Miar w takcie: %1</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>Stukaj raz na takt</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>Miary w takcie</translation>
    </message>
</context>
<context>
    <name>TapPanel</name>
    <message>
        <source>TAP</source>
        <translation>STUKNIJ</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Stuknij</translation>
    </message>
    <message>
        <source>%1 taps · pause 3 seconds to start over</source>
        <translation>Stuknięcia: %1 · odczekaj 3 s, by zacząć od nowa</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>Stukaj na pierwszą miarę taktu albo naciskaj spację</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>Stukaj w rytm albo naciskaj spację</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zresetuj</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>Zapisać tempo bez wyraźnego rytmu?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>Ten plik nie ma wyraźnego rytmu, więc %1 może być błędne. Zapisać mimo to w pliku?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pomiń</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Zapisz mimo to</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>Zapisz tagi</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>Zapisz też pliki bez wyraźnego rytmu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>Zostaw obecne</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Nadpisz</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Zapisz</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>Pliki dźwiękowe (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Nie podano nazwy pliku.</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>Nie można zapisać %1: brak prawa zapisu w katalogu %2.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Nie można zapisać %1: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>Wyniki nie są zachowywane: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Nie znaleziono pliku</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>Twoje tempo nie zostało zachowane: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>Przeanalizowano %1 z %2</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 plik należy do innego użytkownika lub do grupy, do której nie należysz, więc jego tempo nie zostało zapisane. Zapisać mimo to? Plik będzie wtedy należał do ciebie i twojej grupy.</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n plik należy do innego użytkownika lub do grupy, do której nie należysz, więc jego tempo nie zostało zapisane. Zapisać mimo to? Plik będzie wtedy należał do ciebie i twojej grupy.</numerusform>
            <numerusform>%n pliki należą do innego użytkownika lub do grupy, do której nie należysz, więc ich tempo nie zostało zapisane. Zapisać mimo to? Pliki będą wtedy należeć do ciebie i twojej grupy.</numerusform>
            <numerusform>%n plików należy do innego użytkownika lub do grupy, do której nie należysz, więc ich tempo nie zostało zapisane. Zapisać mimo to? Pliki będą wtedy należeć do ciebie i twojej grupy.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Oczekuje</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>Analizowanie…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>Zmieniony dźwięk</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Brak równego rytmu</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Zatrzymano</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>Twój odczyt; znaleziono %1. Kliknięcie przywraca tę wartość.</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>Rytm można liczyć także jako %1. Kliknięcie wybiera %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 już nie istnieje.</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>Dźwięk w pliku zmienił się, odkąd ustawiono jego tempo: plik przeanalizowano ponownie, a ustawione tempo nie jest stosowane.</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 plik nie ma wyraźnego rytmu: zostanie pominięty.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n plik nie ma wyraźnego rytmu: zostanie pominięty.</numerusform>
            <numerusform>%n pliki nie mają wyraźnego rytmu: zostaną pominięte.</numerusform>
            <numerusform>%n plików nie ma wyraźnego rytmu: zostaną pominięte.</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>Tagi każdego pliku zawierają już jego tempo.</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>Zapisać tempo w 1 pliku?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>Zapisać tempo w %n pliku?</numerusform>
            <numerusform>Zapisać tempo w %n plikach?</numerusform>
            <numerusform>Zapisać tempo w %n plikach?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>Plik zawiera już inne tempo.</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>1 z nich zawiera już inne tempo.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>%n z nich zawiera już inne tempo.</numerusform>
            <numerusform>%n z nich zawierają już inne tempo.</numerusform>
            <numerusform>%n z nich zawiera już inne tempo.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>Pominięto 1 plik: brak wyraźnego rytmu</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>Pominięto %n plik: brak wyraźnego rytmu</numerusform>
            <numerusform>Pominięto %n pliki: brak wyraźnego rytmu</numerusform>
            <numerusform>Pominięto %n plików: brak wyraźnego rytmu</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>Pominięto: brak wyraźnego rytmu</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>Zapisywanie tagów…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>Według tagów: %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>Nasłuchiwanie… pierwsze tempo pojawi się za około %n sekundę</numerusform>
            <numerusform>Nasłuchiwanie… pierwsze tempo pojawi się za około %n sekundy</numerusform>
            <numerusform>Nasłuchiwanie… pierwsze tempo pojawi się za około %n sekund</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Tempo z ostatniej %n sekundy</numerusform>
            <numerusform>Tempo z ostatnich %n sekund</numerusform>
            <numerusform>Tempo z ostatnich %n sekund</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>Brak sygnału na tym wejściu</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Brak równego rytmu</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>Zatrzymano — ostatnio zmierzone tempo</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>Oczekiwanie na %1…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>Oczekiwanie na wejście…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>Nie znaleziono wejścia dźwięku.</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (niepodłączone)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>Stałe: %1 BPM</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>Równy rytm</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>Dość pewne</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>Niepewne: brak wyraźnego rytmu</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>Pewność %1%</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>Poza zakresem tempa %1</translation>
    </message>
</context>
</TS>
