<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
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
        <translation>Reducir el tempo a la mitad</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>Duplicar el tempo</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>Copiar el tempo</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· nivel incierto</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Cualquiera</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>Rango de tempo</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>Los tempos de archivo y en directo se muestran dentro de este rango, reducidos a la mitad o duplicados para que encajen.</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>Nombrar los bailes de salón que encajan con el tempo, en compases por minuto.</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>Bailes</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>Quintrel es gratuito. Apoya su desarrollo.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Donar</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>No se pudo abrir ningún navegador. La página de donaciones está en:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>Dirección de la página de donaciones</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Copiar la dirección</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Entrada de audio</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Cualquiera</translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation>Bailes</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>Vals lento</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>Tango</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>Vals vienés</translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation>Slow foxtrot</translation>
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
        <translation>Chachachá</translation>
    </message>
    <message>
        <source>Rumba</source>
        <translation>Rumba</translation>
    </message>
    <message>
        <source>Paso Doble</source>
        <translation>Pasodoble</translation>
    </message>
    <message>
        <source>Jive</source>
        <translation>Jive</translation>
    </message>
    <message>
        <source>%1 · %2 bars per minute</source>
        <translation>%1 · %2 compases por minuto</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>Encaja con: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>Ningún baile a este tempo: %1 va a %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>Ningún baile a este tempo</translation>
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
        <translation>Este archivo no se puede leer como audio.</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>No se encuentra este archivo.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>No tienes permiso para leer este archivo.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Esto es una carpeta, no un archivo.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>Este archivo está vacío.</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>Esto no parece un archivo de audio.</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>El audio de este archivo está en un formato que Quintrel no puede decodificar.</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>Este archivo está dañado o cortado.</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>La unidad que contiene este archivo informó de un error de lectura.</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>Algo salió mal al leer este archivo.</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>No se puede abrir esta entrada. Comprueba que esté conectada.</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>Permite Quintrel en Ajustes del sistema → Privacidad y seguridad → Micrófono.</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>No hay ningún servidor de sonido en marcha. Inicia PulseAudio o PipeWire.</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>PipeWire se está ejecutando sin su servicio PulseAudio (pipewire-pulse).</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>Este archivo no existe.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>No es un archivo normal.</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>El archivo es de solo lectura. Se ha dejado como estaba.</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>Este archivo pertenece a otro usuario; su tempo no se ha escrito.</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>Este archivo pertenece a un grupo del que este usuario no forma parte; su tempo no se ha escrito.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>No existe la carpeta %1.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>No existe el archivo %1.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>Carpeta superior</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>¿Reemplazar?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 ya existe en %2. ¿Reemplazarlo?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>No se encontró un pulso estable en este archivo.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Escribir etiquetas</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>variable</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>El tempo varía</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>fijado por ti</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>Revisado: se mantiene tal cual</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>Marcar como revisado</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Revisado</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Guardado en %1</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>Llegada</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>Confianza</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Baile</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>Orden: %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Copiar todo</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Marcar o desmarcar como revisado</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>Olvidar este archivo…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>¿Olvidar este archivo?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>Su tempo y lo que fijaste para él se quitan de la biblioteca, y sale de la lista. Se volverá a analizar la próxima vez que se abra.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Olvidar</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>Analizando %1…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>Suelta aquí un archivo de audio</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>Escribir en archivo</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>Evolución del tempo</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV, AIFF, MP3, M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>Lista vaciada</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>Elegir archivo…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>¿Reemplazar el tempo en el archivo?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>Las etiquetas del archivo dicen %1. ¿Reemplazarlo por %2?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>¿Escribirlo igualmente? El archivo pasará a pertenecerte a ti y a tu grupo.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>No se pudieron escribir las etiquetas.</translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>Qué entradas analizar</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>Entrada mono</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Nivel de entrada</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>Volver a buscar entradas de audio</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>Tempo de los últimos cinco minutos</translation>
    </message>
    <message>
        <source>Stereo (1+2)</source>
        <translation>Estéreo (1+2)</translation>
    </message>
    <message>
        <source>Mono: input 1</source>
        <translation>Mono: entrada 1</translation>
    </message>
    <message>
        <source>Mono: input 2</source>
        <translation>Mono: entrada 2</translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation>elegida</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>¿nivel?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>Lectura elegida</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>Nivel incierto</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Nivel de entrada</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>¿Escribir igualmente?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Escribir igualmente</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>Copiar instantes y tempos</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>Sin tempo</translation>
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
        <translation>Tu lectura</translation>
    </message>
    <message>
        <source>or</source>
        <translation>o</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>Contar el pulso a %1 (Ctrl+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Volver a %1</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>El tempo encontrado (Ctrl+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>Más antiguos primero</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Más recientes primero</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>De la A a la Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>De la Z a la A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>Más lentos primero</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>Más rápidos primero</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>Menos seguros primero</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>Más seguros primero</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation>Sentido del orden</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>%1 tiempos por compás</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>Toca una vez por compás</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>Tiempos por compás</translation>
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
        <translation>%1 toques · 3 segundos de pausa para reiniciar</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>Toca el primer tiempo de cada compás o pulsa Espacio</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>Toca al ritmo o pulsa la barra espaciadora</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reiniciar</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>¿Escribir un tempo sin pulso claro?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>Este archivo no tiene un pulso claro, así que %1 puede ser incorrecto. ¿Escribirlo igualmente en el archivo?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Escribir igualmente</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>Escribir etiquetas</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>Escribir también los archivos sin pulso claro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>Mantener los existentes</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Sobrescribir</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Escribir</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>Archivos de audio (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>No se indicó ningún nombre de archivo.</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>No se pudo guardar %1: no se puede escribir en la carpeta %2.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>No se pudo guardar %1: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>Los resultados no se guardan: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Archivo no encontrado</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>Tu tempo no se guarda: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>%1 de %2 analizados</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 archivo pertenece a otro usuario o a un grupo al que no perteneces, así que su tempo no se escribió. ¿Escribirlo igualmente? El archivo pasará a pertenecerte a ti y a tu grupo.</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n archivo pertenece a otro usuario o a un grupo al que no perteneces, así que su tempo no se escribió. ¿Escribirlo igualmente? El archivo pasará a pertenecerte a ti y a tu grupo.</numerusform>
            <numerusform>%n archivos pertenecen a otro usuario o a un grupo al que no perteneces, así que su tempo no se escribió. ¿Escribirlo igualmente? Los archivos pasarán a pertenecerte a ti y a tu grupo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>Analizando…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>Audio cambiado</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Sin pulso estable</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>Tu lectura; se encontró %1. Un clic vuelve a él.</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>El pulso puede contarse a %1. Un clic elige %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 ya no está.</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>El audio del archivo cambió desde que fijaste su tempo: se analizó de nuevo y el tempo que fijaste no se aplica.</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 archivo no tiene un pulso claro: se omite.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n archivo no tiene un pulso claro: se omite.</numerusform>
            <numerusform>%n archivos no tienen un pulso claro: se omiten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>Las etiquetas de cada archivo ya contienen su tempo.</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>¿Escribir el tempo en 1 archivo?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>¿Escribir el tempo en %n archivo?</numerusform>
            <numerusform>¿Escribir el tempo en %n archivos?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>Ya contiene un tempo distinto.</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>1 de ellos ya contiene un tempo distinto.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>%n de ellos ya contiene un tempo distinto.</numerusform>
            <numerusform>%n de ellos ya contienen un tempo distinto.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>1 archivo omitido: sin pulso claro</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>%n archivo omitido: sin pulso claro</numerusform>
            <numerusform>%n archivos omitidos: sin pulso claro</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>Omitido: sin pulso claro</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>Escribiendo etiquetas…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>Las etiquetas dicen %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>Escuchando… el primer tempo aparece tras unos %n segundo</numerusform>
            <numerusform>Escuchando… el primer tempo aparece tras unos %n segundos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Tempo del último %n segundo</numerusform>
            <numerusform>Tempo de los últimos %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>No hay señal en esta entrada</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Sin pulso estable</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>Detenido — último tempo medido</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>Esperando a %1…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>Esperando la entrada…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>No se encontró ninguna entrada de audio.</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (no conectado)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>Estable a %1 BPM</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>Pulso estable</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>Bastante seguro</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>Incierto: sin pulso claro</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>Confianza %1 %</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>Fuera del rango de tempo %1</translation>
    </message>
</context>
</TS>
