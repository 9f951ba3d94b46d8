<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
        <translation>Diviser le tempo par deux</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>Doubler le tempo</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>Copier le tempo</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· niveau incertain</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Toutes</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>Plage de tempo</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>Les tempos des fichiers et de l&apos;écoute en direct sont affichés dans cette plage, divisés ou multipliés par deux pour y entrer.</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>Nommer les danses de salon qui correspondent au tempo, en mesures par minute.</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>Danses</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>Quintrel est gratuit. Soutenez son développement.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Faire un don</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>Aucun navigateur n&apos;a pu être ouvert. La page des dons se trouve à l&apos;adresse&#xa0;:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>Adresse de la page des dons</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Copier l&apos;adresse</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Entrée audio</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Toutes</translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation>Danses</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>Valse lente</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>Tango</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>Valse viennoise</translation>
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
        <translation>Cha-cha-cha</translation>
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
        <translation>%1 · %2 mesures par minute</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>Convient&#xa0;: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>Aucune danse à ce tempo&#xa0;: %1 se danse à %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>Aucune danse à ce tempo</translation>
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
        <translation>Ce fichier ne peut pas être lu comme de l&apos;audio.</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>Ce fichier est introuvable.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>Vous n&apos;avez pas le droit de lire ce fichier.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Ceci est un dossier, pas un fichier.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>Ce fichier est vide.</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>Cela ne ressemble pas à un fichier audio.</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>L&apos;audio de ce fichier est dans un format que Quintrel ne sait pas décoder.</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>Ce fichier est endommagé ou tronqué.</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>Le disque qui contient ce fichier a signalé une erreur de lecture.</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>Un problème est survenu pendant la lecture de ce fichier.</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>Cette entrée ne peut pas être ouverte. Vérifiez qu&apos;elle est branchée.</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>Autorisez Quintrel dans Réglages du système → Confidentialité et sécurité → Microphone.</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>Aucun serveur de son n&apos;est lancé. Démarrez PulseAudio ou PipeWire.</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>PipeWire tourne sans son service PulseAudio (pipewire-pulse).</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>Ce fichier n&apos;existe pas.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>Le fichier est en lecture seule. Il a été laissé tel quel.</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>Ce fichier appartient à un autre utilisateur ; son tempo n&apos;a pas été écrit.</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>Ce fichier appartient à un groupe dont cet utilisateur ne fait pas partie ; son tempo n&apos;a pas été écrit.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>Le dossier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>Le fichier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Remonter</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom&#xa0;:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>Remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 existe déjà dans %2. Le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>Aucune pulsation régulière trouvée dans ce fichier.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Écrire les tags</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>variable</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>Tempo variable</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>défini par vous</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>Vérifié&#xa0;: conservé tel quel</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>Marquer comme vérifié</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Vérifié</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Enregistré dans %1</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>Ajout</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>Confiance</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Danse</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>Tri&#xa0;: %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Tout copier</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exporter…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Marquer ou non comme vérifié</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>Oublier ce fichier…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>Oublier ce fichier&#xa0;?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>Son tempo et ce que vous avez défini pour lui sont retirés de la bibliothèque, et il quitte la liste. Il sera de nouveau analysé la prochaine fois qu&apos;il sera ouvert.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Oublier</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>Analyse de %1…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>Déposez un fichier audio ici</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>Écrire dans le fichier</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>Évolution du tempo</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV, AIFF, MP3, M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>Liste effacée</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>Choisir un fichier…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>Remplacer le tempo dans le fichier&#xa0;?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>Les tags du fichier indiquent %1. Le remplacer par %2&#xa0;?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>L&apos;écrire quand même&#xa0;? Le fichier vous appartiendra alors, à vous et à votre groupe.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>Les tags n&apos;ont pas pu être écrits.</translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canaux</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>Entrées à analyser</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>Entrée mono</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Niveau d&apos;entrée</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>Rechercher à nouveau les entrées audio</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>Tempo des cinq dernières minutes</translation>
    </message>
    <message>
        <source>Stereo (1+2)</source>
        <translation>Stéréo (1+2)</translation>
    </message>
    <message>
        <source>Mono: input 1</source>
        <translation>Mono : entrée 1</translation>
    </message>
    <message>
        <source>Mono: input 2</source>
        <translation>Mono : entrée 2</translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation>choisi</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>niveau&#xa0;?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>Lecture choisie</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>Niveau incertain</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Niveau d&apos;entrée</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>Écrire quand même&#xa0;?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Écrire quand même</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>Copier les minutages et les tempos</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>Aucun tempo</translation>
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
        <translation>Votre lecture</translation>
    </message>
    <message>
        <source>or</source>
        <translation>ou</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>Compter la pulsation à %1 (Ctrl+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Revenir à %1</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>Le tempo trouvé (Ctrl+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>Plus anciens d&apos;abord</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Plus récents d&apos;abord</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>De A à Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>De Z à A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>Plus lents d&apos;abord</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>Plus rapides d&apos;abord</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>Moins sûrs d&apos;abord</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>Plus sûrs d&apos;abord</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation>Sens du tri</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>%1 temps par mesure</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>Taper une fois par mesure</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>Temps par mesure</translation>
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
        <translation>%1 taps · 3&#xa0;s de pause pour recommencer</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>Tapez le 1er temps de chaque mesure, ou Espace</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>Tapez en rythme, ou appuyez sur Espace</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>Écrire un tempo sans pulsation nette&#xa0;?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>Ce fichier n&apos;a pas de pulsation nette&#xa0;: %1 est donc peut-être faux. L&apos;écrire quand même dans le fichier&#xa0;?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Écrire quand même</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>Écrire les tags</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>Écrire aussi les fichiers sans pulsation nette</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>Garder l&apos;existant</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Écraser</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Écrire</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>Fichiers audio (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Aucun nom de fichier n&apos;a été indiqué.</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>Impossible d&apos;enregistrer %1&#xa0;: le dossier %2 n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Impossible d&apos;enregistrer %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>Les résultats ne sont pas conservés&#xa0;: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>Votre tempo n&apos;est pas conservé&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>%1 sur %2 analysés</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 fichier appartient à un autre utilisateur ou à un groupe dont vous ne faites pas partie&#xa0;: son tempo n&apos;a donc pas été écrit. L&apos;écrire quand même&#xa0;? Le fichier vous appartiendra alors, à vous et à votre groupe.</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n fichier appartient à un autre utilisateur ou à un groupe dont vous ne faites pas partie&#xa0;: son tempo n&apos;a donc pas été écrit. L&apos;écrire quand même&#xa0;? Le fichier vous appartiendra alors, à vous et à votre groupe.</numerusform>
            <numerusform>%n fichiers appartiennent à un autre utilisateur ou à un groupe dont vous ne faites pas partie&#xa0;: leur tempo n&apos;a donc pas été écrit. L&apos;écrire quand même&#xa0;? Les fichiers vous appartiendront alors, à vous et à votre groupe.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>Analyse…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>Audio modifié</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Pas de pulsation régulière</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>Votre lecture&#xa0;; tempo trouvé&#xa0;: %1. Un clic y revient.</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>La pulsation peut se compter à %1. Un clic choisit %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 n&apos;est plus là.</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>L&apos;audio du fichier a changé depuis que vous avez défini son tempo&#xa0;: il a été analysé de nouveau, et le tempo que vous aviez défini n&apos;est pas appliqué.</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 fichier n&apos;a pas de pulsation nette&#xa0;: il est ignoré.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n fichier n&apos;a pas de pulsation nette&#xa0;: il est ignoré.</numerusform>
            <numerusform>%n fichiers n&apos;ont pas de pulsation nette&#xa0;: ils sont ignorés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>Les tags de chaque fichier contiennent déjà son tempo.</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>Écrire le tempo dans 1 fichier&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>Écrire le tempo dans %n fichier&#xa0;?</numerusform>
            <numerusform>Écrire le tempo dans %n fichiers&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>Il contient déjà un autre tempo.</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>1 d&apos;entre eux contient déjà un autre tempo.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>%n d&apos;entre eux contient déjà un autre tempo.</numerusform>
            <numerusform>%n d&apos;entre eux contiennent déjà un autre tempo.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>1 fichier ignoré&#xa0;: pas de pulsation nette</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>%n fichier ignoré&#xa0;: pas de pulsation nette</numerusform>
            <numerusform>%n fichiers ignorés&#xa0;: pas de pulsation nette</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>Ignoré&#xa0;: pas de pulsation nette</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>Écriture des tags…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>Les tags indiquent %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>Écoute… le premier tempo apparaît après environ %n seconde</numerusform>
            <numerusform>Écoute… le premier tempo apparaît après environ %n secondes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Tempo de la dernière seconde (%n)</numerusform>
            <numerusform>Tempo des %n dernières secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>Aucun signal sur cette entrée</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Pas de pulsation régulière</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>Arrêté — dernier tempo mesuré</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>En attente de %1…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>En attente de l&apos;entrée…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>Aucune entrée audio trouvée.</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (non connecté)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>Stable à %1 BPM</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>Pulsation régulière</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>Assez sûr</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>Incertain : pas de pulsation nette</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>Confiance %1 %</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>Hors de la plage de tempo %1</translation>
    </message>
</context>
</TS>
