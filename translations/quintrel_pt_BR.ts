<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>BPMDisplay</name>
    <message>
        <source>Tempo</source>
        <translation>Andamento</translation>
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
        <translation>Metade do andamento</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>Dobro do andamento</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>Copiar o andamento</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· nível incerto</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Qualquer</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>Fonte</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>Faixa de andamento</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>Os andamentos de arquivos e da entrada ao vivo são mostrados nesta faixa, divididos ou multiplicados por dois para caber.</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>Mostra as danças de salão que combinam com o andamento, em compassos por minuto.</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>Danças</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>O Quintrel é gratuito. Apoie o seu desenvolvimento.</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Doar</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>Não foi possível abrir um navegador. A página de doação está em:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>Endereço da página de doação</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Copiar endereço</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Toque</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Entrada de áudio</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Qualquer</translation>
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
        <translation>Danças</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>Valsa Lenta</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>Tango</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>Valsa Vienense</translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation>Foxtrote Lento</translation>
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
        <translation>Paso Doble</translation>
    </message>
    <message>
        <source>Jive</source>
        <translation>Jive</translation>
    </message>
    <message>
        <source>%1 · %2 bars per minute</source>
        <translation>%1 · %2 compassos por minuto</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>Combina: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>Nenhuma dança neste andamento: %1 é %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>Nenhuma dança neste andamento</translation>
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
        <translation>Este arquivo não pode ser lido como áudio.</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>Este arquivo não foi encontrado.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>Você não tem permissão para ler este arquivo.</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>Isto é uma pasta, não um arquivo.</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>Este arquivo está vazio.</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>Isto não parece um arquivo de áudio.</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>O áudio deste arquivo está em um formato que o Quintrel não consegue decodificar.</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>Este arquivo está danificado ou cortado.</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>A unidade que contém este arquivo relatou um erro de leitura.</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>Algo deu errado ao ler este arquivo.</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>Não é possível abrir esta entrada. Verifique se ela está conectada.</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>Permita o Quintrel em Ajustes do Sistema → Privacidade e Segurança → Microfone.</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>Nenhum servidor de som está em execução. Inicie o PulseAudio ou o PipeWire.</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>O PipeWire está em execução sem o serviço PulseAudio (pipewire-pulse).</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>Este arquivo não existe.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Não é um arquivo comum.</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>O arquivo é somente leitura. Ele foi deixado como estava.</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>Este arquivo pertence a outro usuário; o andamento não foi gravado.</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>Este arquivo pertence a um grupo do qual este usuário não faz parte; o andamento não foi gravado.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>A pasta %1 não existe.</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>O arquivo %1 não existe.</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>Pasta superior</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>Substituir?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 já existe em %2. Substituir?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>Nenhuma batida constante foi encontrada neste arquivo.</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>Gravar tags</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>varia</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>O andamento varia</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>definido por você</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>Conferido: mantido como está</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>Marcar como conferido</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Conferido</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Salvo em %1</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>Inclusão</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>Confiança</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>Dança</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>Ordem: %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Copiar tudo</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>Marcar ou desmarcar</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>Esquecer este arquivo…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>Esquecer este arquivo?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>O andamento dele e o que você definiu para ele são removidos da biblioteca, e ele sai da lista. Ele será analisado de novo na próxima vez que for aberto.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Esquecer</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>Analisando %1…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>Solte um arquivo de áudio aqui</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>Gravar no arquivo</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>Andamento ao longo do tempo</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV, AIFF, MP3, M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>Lista limpa</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>Escolher arquivo…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>Substituir o andamento no arquivo?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>As tags do arquivo dizem %1. Substituir por %2?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>Gravar mesmo assim? O arquivo passará a pertencer a você e ao seu grupo.</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos os arquivos (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>Não foi possível gravar as tags.</translation>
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
        <translation>Canais</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>Quais entradas analisar</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>Entrada mono</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>Nível de entrada</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Ouvir</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>Procurar entradas de áudio novamente</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>Andamento dos últimos cinco minutos</translation>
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
        <translation>escolhida</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>nível?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>Leitura escolhida</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>Nível incerto</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>Nível de entrada</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>Gravar mesmo assim?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Gravar mesmo assim</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>Copiar instantes e andamentos</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>Sem andamento</translation>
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
        <translation>Sua leitura</translation>
    </message>
    <message>
        <source>or</source>
        <translation>ou</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>Contar a batida em %1 (Ctrl+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>Voltar a %1</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>O andamento encontrado (Ctrl+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>Mais antigos primeiro</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Mais recentes primeiro</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>De A a Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>De Z a A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>Mais lentos primeiro</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>Mais rápidos primeiro</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>Menos certos primeiro</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>Mais certos primeiro</translation>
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
        <translation>Direção da ordenação</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>%1 tempos por compasso</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>Um toque por compasso</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>Tempos por compasso</translation>
    </message>
</context>
<context>
    <name>TapPanel</name>
    <message>
        <source>TAP</source>
        <translation>TOQUE</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>Toque</translation>
    </message>
    <message>
        <source>%1 taps · pause 3 seconds to start over</source>
        <translation>Toques: %1 · pare por 3 segundos para recomeçar</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>Toque no primeiro tempo do compasso ou tecle espaço</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>Toque junto com a batida ou tecle espaço</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zerar</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>Gravar um andamento sem batida clara?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>Este arquivo não tem batida clara, então %1 pode estar errado. Gravar no arquivo mesmo assim?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pular</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>Gravar mesmo assim</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>Gravar tags</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>Gravar também os arquivos sem batida clara</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>Manter atuais</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Sobrescrever</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Gravar</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>Arquivos de áudio (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Nenhum nome de arquivo foi informado.</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>Não foi possível salvar %1: a pasta %2 não permite gravação.</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>Não foi possível salvar %1: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>Os resultados não são guardados: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Arquivo não encontrado</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>Seu andamento não foi guardado: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>%1 de %2 analisados</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 arquivo pertence a outro usuário ou a um grupo do qual você não faz parte, por isso o andamento dele não foi gravado. Gravar mesmo assim? O arquivo passará a pertencer a você e ao seu grupo.</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n arquivo pertence a outro usuário ou a um grupo do qual você não faz parte, por isso o andamento dele não foi gravado. Gravar mesmo assim? O arquivo passará a pertencer a você e ao seu grupo.</numerusform>
            <numerusform>%n arquivos pertencem a outro usuário ou a um grupo do qual você não faz parte, por isso o andamento deles não foi gravado. Gravar mesmo assim? Os arquivos passarão a pertencer a você e ao seu grupo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Aguardando</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>Analisando…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>Áudio alterado</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Sem batida constante</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Parado</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>Sua leitura; encontrado: %1. Um clique volta para ele.</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>A batida pode ser contada em %1. Um clique escolhe %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 não existe mais.</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>O áudio do arquivo mudou desde que você definiu o andamento: ele foi analisado de novo, e o andamento que você definiu não é aplicado.</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 arquivo não tem batida clara: ele será pulado.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n arquivo não tem batida clara: ele será pulado.</numerusform>
            <numerusform>%n arquivos não têm batida clara: eles serão pulados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>As tags de todos os arquivos já contêm o andamento deles.</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>Gravar o andamento em 1 arquivo?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>Gravar o andamento em %n arquivo?</numerusform>
            <numerusform>Gravar o andamento em %n arquivos?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>Ele já contém outro andamento.</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>1 deles já contém outro andamento.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>%n deles já contém outro andamento.</numerusform>
            <numerusform>%n deles já contêm outro andamento.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>1 arquivo pulado: sem batida clara</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>%n arquivo pulado: sem batida clara</numerusform>
            <numerusform>%n arquivos pulados: sem batida clara</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>Pulado: sem batida clara</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>Gravando tags…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>As tags dizem %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>Ouvindo… o primeiro andamento aparece após cerca de %n segundo</numerusform>
            <numerusform>Ouvindo… o primeiro andamento aparece após cerca de %n segundos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>Andamento do último %n segundo</numerusform>
            <numerusform>Andamento dos últimos %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>Sem sinal nesta entrada</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>Sem batida constante</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>Parado — último andamento medido</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>Aguardando %1…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>Aguardando a entrada…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>Nenhuma entrada de áudio encontrada.</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (não conectado)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>Estável em %1 BPM</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>Batida constante</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>Razoavelmente seguro</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>Incerto: sem batida clara</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>Confiança %1%</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>Fora da faixa de andamento %1</translation>
    </message>
</context>
</TS>
