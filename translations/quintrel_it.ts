<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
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
        <translation>Dimezza il tempo</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>Raddoppia il tempo</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>Copia il tempo</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· livello incerto</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Qualsiasi</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>Sorgente</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>Gamma di tempo</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>I tempi dei file e dal vivo sono mostrati entro questa gamma, dimezzati o raddoppiati per rientrarvi.</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>Indica i balli da sala adatti al tempo, in battute al minuto.</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>Balli</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>Quintrel è gratuito. Sostienine lo sviluppo.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Dona</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>Non è stato possibile aprire un browser. La pagina delle donazioni si trova all&apos;indirizzo:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>Indirizzo della pagina delle donazioni</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Copia l&apos;indirizzo</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Ingresso audio</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Qualsiasi</translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation>Copiato</translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation>Balli</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>Valzer lento</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>Tango</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>Valzer viennese</translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation>Slow fox</translation>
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
        <translation>Cha cha cha</translation>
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
        <translation>%1 · %2 battute al minuto</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>Adatto a: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>Nessun ballo a questo tempo: %1 va a %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>Nessun ballo a questo tempo</translation>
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
        <translation>Questo file non può essere letto come audio.</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>Impossibile trovare questo file.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>Non hai il permesso di leggere questo file.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Questa è una cartella, non un file.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>Questo file è vuoto.</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>Non sembra un file audio.</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>L&apos;audio di questo file è in un formato che Quintrel non sa decodificare.</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>Questo file è danneggiato o troncato.</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>L&apos;unità che contiene questo file ha segnalato un errore di lettura.</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>Qualcosa è andato storto durante la lettura di questo file.</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>Impossibile aprire questo ingresso. Controlla che sia collegato.</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>Consenti Quintrel in Impostazioni di Sistema → Privacy e sicurezza → Microfono.</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>Nessun server audio in esecuzione. Avvia PulseAudio o PipeWire.</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>PipeWire è in esecuzione senza il suo servizio PulseAudio (pipewire-pulse).</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>Questo file non esiste.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Non è un file normale.</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>Il file è di sola lettura. È stato lasciato com&apos;era.</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>Questo file appartiene a un altro utente; il suo tempo non è stato scritto.</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>Questo file appartiene a un gruppo di cui questo utente non fa parte; il suo tempo non è stato scritto.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>La cartella %1 non esiste.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>Il file %1 non esiste.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>Cartella superiore</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome del file</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>Sostituire?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 esiste già in %2. Sostituirlo?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>Nessun battito regolare trovato in questo file.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Scrivi tag</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>variabile</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>Tempo variabile</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>impostato da te</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>Controllato: mantenuto così com&apos;è</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>Segna come controllato</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Controllato</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Salvato in %1</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>Aggiunta</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>Affidabilità</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Ballo</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>Ordine: %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Copia tutto</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Esporta…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Pulisci</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Segna come controllato o no</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>Dimentica questo file…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>Dimenticare questo file?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>Il suo tempo e ciò che hai impostato per esso vengono rimossi dalla libreria, e il file esce dall&apos;elenco. Verrà analizzato di nuovo la prossima volta che viene aperto.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Dimentica</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>File CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>Analisi di %1…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>Trascina qui un file audio</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>Scrivi nel file</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>Andamento del tempo</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV, AIFF, MP3, M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>Elenco svuotato</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>Scegli file…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>Sostituire il tempo nel file?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>I tag del file indicano %1. Sostituirlo con %2?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>Scriverlo comunque? Il file apparterrà poi a te e al tuo gruppo.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tutti i file (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>Non è stato possibile scrivere i tag.</translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>Quali ingressi analizzare</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>Ingresso mono</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Livello di ingresso</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Ascolta</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>Cerca di nuovo gli ingressi audio</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>Tempo degli ultimi cinque minuti</translation>
    </message>
    <message>
        <source>Stereo (1+2)</source>
        <translation>Stereo (1+2)</translation>
    </message>
    <message>
        <source>Mono: input 1</source>
        <translation>Mono: ingresso 1</translation>
    </message>
    <message>
        <source>Mono: input 2</source>
        <translation>Mono: ingresso 2</translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation>scelta</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>livello?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>Lettura scelta</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>Livello incerto</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Livello di ingresso</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>Scrivere comunque?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Scrivi comunque</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>Copia istanti e tempi</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>Nessun tempo</translation>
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
        <translation>La tua lettura</translation>
    </message>
    <message>
        <source>or</source>
        <translation>o</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>Conta il battito a %1 (Ctrl+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Torna a %1</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>Il tempo trovato (Ctrl+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>Prima i più vecchi</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Prima i più recenti</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>Dalla A alla Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>Dalla Z alla A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>Prima i più lenti</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>Prima i più veloci</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>Prima i meno sicuri</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>Prima i più sicuri</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Crescente</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Decrescente</translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation>Senso dell&apos;ordinamento</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>%1 battiti per battuta</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>Batti una volta per battuta</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>Battiti per battuta</translation>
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
        <translation>%1 tap · 3 secondi di pausa per ricominciare</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>Batti il primo tempo di ogni battuta o premi Spazio</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>Batti a tempo o premi la barra spaziatrice</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Azzera</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>Scrivere un tempo senza un battito chiaro?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>Questo file non ha un battito chiaro, quindi %1 potrebbe essere sbagliato. Scriverlo comunque nel file?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Salta</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Scrivi comunque</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>Scrivi tag</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>Scrivi anche i file senza un battito chiaro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>Mantieni esistenti</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Sovrascrivi</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Scrivi</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>File audio (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Non è stato indicato alcun nome di file.</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>Impossibile salvare %1: la cartella %2 non è scrivibile.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Impossibile salvare %1: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>I risultati non vengono conservati: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>File non trovato</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>Il tuo tempo non viene conservato: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>%1 di %2 analizzati</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 file appartiene a un altro utente o a un gruppo di cui non fai parte, quindi il suo tempo non è stato scritto. Scriverlo comunque? Il file apparterrà poi a te e al tuo gruppo.</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n file appartiene a un altro utente o a un gruppo di cui non fai parte, quindi il suo tempo non è stato scritto. Scriverlo comunque? Il file apparterrà poi a te e al tuo gruppo.</numerusform>
            <numerusform>%n file appartengono a un altro utente o a un gruppo di cui non fai parte, quindi il loro tempo non è stato scritto. Scriverlo comunque? I file apparterranno poi a te e al tuo gruppo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>In attesa</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>Analisi…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>Audio cambiato</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Nessun battito regolare</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Fermato</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>La tua lettura; trovato %1. Un clic torna a quello.</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>Il battito può essere contato a %1. Un clic sceglie %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 non c&apos;è più.</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>L&apos;audio del file è cambiato da quando ne hai impostato il tempo: è stato analizzato di nuovo e il tempo impostato non viene applicato.</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 file non ha un battito chiaro: viene saltato.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n file non ha un battito chiaro: viene saltato.</numerusform>
            <numerusform>%n file non hanno un battito chiaro: vengono saltati.</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>I tag di ogni file contengono già il suo tempo.</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>Scrivere il tempo in 1 file?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>Scrivere il tempo in %n file?</numerusform>
            <numerusform>Scrivere il tempo in %n file?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>Contiene già un tempo diverso.</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>1 di essi contiene già un tempo diverso.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>%n di essi contiene già un tempo diverso.</numerusform>
            <numerusform>%n di essi contengono già un tempo diverso.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>1 file saltato: nessun battito chiaro</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>%n file saltato: nessun battito chiaro</numerusform>
            <numerusform>%n file saltati: nessun battito chiaro</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>Saltato: nessun battito chiaro</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>Scrittura dei tag…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>I tag indicano %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>In ascolto… il primo tempo appare dopo circa %n secondo</numerusform>
            <numerusform>In ascolto… il primo tempo appare dopo circa %n secondi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Tempo dell&apos;ultimo %n secondo</numerusform>
            <numerusform>Tempo degli ultimi %n secondi</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>Nessun segnale su questo ingresso</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Nessun battito regolare</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>Fermato — ultimo tempo misurato</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>In attesa di %1…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>In attesa dell&apos;ingresso…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>Nessun ingresso audio trovato.</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (non collegato)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>Stabile a %1 BPM</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>Battito regolare</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>Abbastanza sicuro</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>Incerto: nessun battito chiaro</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>Affidabilità %1%</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>Fuori dalla gamma di tempo %1</translation>
    </message>
</context>
</TS>
