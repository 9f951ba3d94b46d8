<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>BPMDisplay</name>
    <message>
        <source>Tempo</source>
        <translation>テンポ</translation>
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
        <translation>テンポを半分に</translation>
    </message>
    <message>
        <source>×2</source>
        <translation>×2</translation>
    </message>
    <message>
        <source>Double the tempo</source>
        <translation>テンポを倍に</translation>
    </message>
    <message>
        <source>Copy the tempo</source>
        <translation>テンポをコピー</translation>
    </message>
    <message>
        <source>· level in doubt</source>
        <translation>· 拍の取り方が不確か</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>指定なし</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Source</source>
        <translation>ソース</translation>
    </message>
    <message>
        <source>Tempo range</source>
        <translation>テンポ範囲</translation>
    </message>
    <message>
        <source>File and live tempi are shown within this range, halved or doubled to fit.</source>
        <translation>ファイルとライブのテンポは、この範囲に収まるよう半分または倍にして表示されます。</translation>
    </message>
    <message>
        <source>Name the ballroom dances the tempo fits, in bars per minute.</source>
        <translation>テンポに合う社交ダンスを、1分あたりの小節数で表示します。</translation>
    </message>
    <message>
        <source>Dances</source>
        <translation>ダンス</translation>
    </message>
    <message>
        <source>Quintrel is free. Support its development.</source>
        <translation>Quintrel は無料です。開発を支援してください。</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>寄付する</translation>
    </message>
    <message>
        <source>No browser could be opened. The donation page is at:</source>
        <translation>ブラウザーを開けませんでした。寄付のページはこちらです:</translation>
    </message>
    <message>
        <source>Donation page address</source>
        <translation>寄付ページのアドレス</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>アドレスをコピー</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>タップ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>オーディオ入力</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>指定なし</translation>
    </message>
</context>
<context>
    <name>CopiedNote</name>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
</context>
<context>
    <name>DanceLine</name>
    <message>
        <source>Dances</source>
        <translation>ダンス</translation>
    </message>
</context>
<context>
    <name>Dances</name>
    <message>
        <source>Slow Waltz</source>
        <translation>スローワルツ</translation>
    </message>
    <message>
        <source>Tango</source>
        <translation>タンゴ</translation>
    </message>
    <message>
        <source>Viennese Waltz</source>
        <translation>ウィンナワルツ</translation>
    </message>
    <message>
        <source>Slow Foxtrot</source>
        <translation>スローフォックストロット</translation>
    </message>
    <message>
        <source>Quickstep</source>
        <translation>クイックステップ</translation>
    </message>
    <message>
        <source>Samba</source>
        <translation>サンバ</translation>
    </message>
    <message>
        <source>Cha-Cha</source>
        <translation>チャチャチャ</translation>
    </message>
    <message>
        <source>Rumba</source>
        <translation>ルンバ</translation>
    </message>
    <message>
        <source>Paso Doble</source>
        <translation>パソドブレ</translation>
    </message>
    <message>
        <source>Jive</source>
        <translation>ジャイブ</translation>
    </message>
    <message>
        <source>%1 · %2 bars per minute</source>
        <translation>%1 · 毎分 %2 小節</translation>
    </message>
    <message>
        <source>Fits: %1</source>
        <translation>合うダンス: %1</translation>
    </message>
    <message>
        <source>No dance at this tempo: %1 is %2–%3</source>
        <translation>このテンポに合うダンスはありません: %1 は %2–%3</translation>
    </message>
    <message>
        <source>No dance at this tempo</source>
        <translation>このテンポに合うダンスはありません</translation>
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
        <translation>このファイルは音声として読み込めません。</translation>
    </message>
    <message>
        <source>This file can&apos;t be found.</source>
        <translation>このファイルが見つかりません。</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read this file.</source>
        <translation>このファイルを読み込む権限がありません。</translation>
    </message>
    <message>
        <source>This is a folder, not a file.</source>
        <translation>これはファイルではなくフォルダーです。</translation>
    </message>
    <message>
        <source>This file is empty.</source>
        <translation>このファイルは空です。</translation>
    </message>
    <message>
        <source>This doesn&apos;t look like an audio file.</source>
        <translation>オーディオファイルではないようです。</translation>
    </message>
    <message>
        <source>This file&apos;s audio is in a format Quintrel can&apos;t decode.</source>
        <translation>このファイルの音声は Quintrel がデコードできない形式です。</translation>
    </message>
    <message>
        <source>This file is damaged or cut off.</source>
        <translation>このファイルは壊れているか、途中で切れています。</translation>
    </message>
    <message>
        <source>The drive holding this file reported a read error.</source>
        <translation>このファイルのあるドライブが読み込みエラーを報告しました。</translation>
    </message>
    <message>
        <source>Something went wrong while reading this file.</source>
        <translation>このファイルの読み込み中に問題が発生しました。</translation>
    </message>
    <message>
        <source>This input can&apos;t be opened. Check that it&apos;s connected.</source>
        <translation>この入力を開けません。接続されているか確認してください。</translation>
    </message>
    <message>
        <source>Allow Quintrel under System Settings → Privacy &amp; Security → Microphone.</source>
        <translation>システム設定 → プライバシーとセキュリティ → マイクで Quintrel を許可してください。</translation>
    </message>
    <message>
        <source>No sound server is running. Start PulseAudio or PipeWire.</source>
        <translation>サウンドサーバーが動いていません。PulseAudio か PipeWire を起動してください。</translation>
    </message>
    <message>
        <source>PipeWire is running without its PulseAudio service (pipewire-pulse).</source>
        <translation>PipeWire が PulseAudio サービス (pipewire-pulse) なしで動いています。</translation>
    </message>
    <message>
        <source>This file doesn&apos;t exist.</source>
        <translation>このファイルは存在しません。</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>これは通常のファイルではありません。</translation>
    </message>
    <message>
        <source>The file is read-only. The file was left as it was.</source>
        <translation>このファイルは読み取り専用です。ファイルは変更していません。</translation>
    </message>
    <message>
        <source>This file belongs to another user; its tempo was not written.</source>
        <translation>このファイルは他のユーザーのものです。テンポは書き込んでいません。</translation>
    </message>
    <message>
        <source>This file belongs to a group this user is not in; its tempo was not written.</source>
        <translation>このファイルはこのユーザーが属していないグループのものです。テンポは書き込んでいません。</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>There is no folder %1.</source>
        <translation>フォルダー %1 はありません。</translation>
    </message>
    <message>
        <source>There is no file %1.</source>
        <translation>ファイル %1 はありません。</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上へ</translation>
    </message>
    <message>
        <source>Parent folder</source>
        <translation>親フォルダー</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前:</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Replace?</source>
        <translation>置き換えますか?</translation>
    </message>
    <message>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 は %2 にすでにあります。置き換えますか?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
</context>
<context>
    <name>FileJobs</name>
    <message>
        <source>No steady beat found in this file.</source>
        <translation>このファイルには安定したビートが見つかりませんでした。</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Write Tags</source>
        <translation>タグを書き込む</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>varies</source>
        <translation>変動</translation>
    </message>
    <message>
        <source>Tempo varies</source>
        <translation>テンポが変動します</translation>
    </message>
    <message>
        <source>set by you</source>
        <translation>ユーザー設定</translation>
    </message>
    <message>
        <source>Checked: kept as it is</source>
        <translation>確認済み: このまま保持</translation>
    </message>
    <message>
        <source>Mark as checked</source>
        <translation>確認済みにする</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>確認済み</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <source>Order added</source>
        <translation>追加順</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>テンポ</translation>
    </message>
    <message>
        <source>Confidence</source>
        <translation>確度</translation>
    </message>
    <message>
        <source>Dance</source>
        <translation>ダンス</translation>
    </message>
    <message>
        <source>Sort: %1</source>
        <translation>並べ替え: %1</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>すべてコピー</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>エクスポート…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Check or Uncheck</source>
        <translation>確認済みにする/解除する</translation>
    </message>
    <message>
        <source>Forget This File…</source>
        <translation>このファイルを忘れる…</translation>
    </message>
    <message>
        <source>Forget This File?</source>
        <translation>このファイルを忘れますか?</translation>
    </message>
    <message>
        <source>Its tempo and what you set for it are removed from the library, and it leaves the list. It is analysed again the next time it is opened.</source>
        <translation>このファイルのテンポとユーザーの設定はライブラリから削除され、一覧からも外れます。次に開いたときに改めて解析されます。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>忘れる</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Analysing %1…</source>
        <translation>%1 を解析中…</translation>
    </message>
    <message>
        <source>Drop an audio file here</source>
        <translation>ここにオーディオファイルをドロップ</translation>
    </message>
    <message>
        <source>Write to File</source>
        <translation>ファイルに書き込む</translation>
    </message>
    <message>
        <source>Tempo over time</source>
        <translation>テンポの推移</translation>
    </message>
    <message>
        <source>WAV, AIFF, MP3, M4A…</source>
        <translation>WAV、AIFF、MP3、M4A…</translation>
    </message>
    <message>
        <source>List cleared</source>
        <translation>一覧をクリアしました</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Choose File…</source>
        <translation>ファイルを選択…</translation>
    </message>
    <message>
        <source>Replace the tempo in the file?</source>
        <translation>ファイルのテンポを置き換えますか?</translation>
    </message>
    <message>
        <source>The file&apos;s tags say %1. Replace it with %2?</source>
        <translation>ファイルのタグは %1 です。%2 に置き換えますか?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Write it anyway? The file then belongs to you and your group.</source>
        <translation>それでも書き込みますか? ファイルはあなたとあなたのグループのものになります。</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>FileTags</name>
    <message>
        <source>The tags couldn&apos;t be written.</source>
        <translation>タグを書き込めませんでした。</translation>
    </message>
</context>
<context>
    <name>InputPanel</name>
    <message>
        <source>Input</source>
        <translation>入力</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Which inputs to analyse</source>
        <translation>解析する入力</translation>
    </message>
    <message>
        <source>Mono input</source>
        <translation>モノラル入力</translation>
    </message>
    <message>
        <source>Input level</source>
        <translation>入力レベル</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>聴く</translation>
    </message>
    <message>
        <source>Look for audio inputs again</source>
        <translation>オーディオ入力を再検索</translation>
    </message>
    <message>
        <source>Tempo over the last five minutes</source>
        <translation>直近 5 分間のテンポ</translation>
    </message>
    <message>
        <source>Stereo (1+2)</source>
        <translation>ステレオ (1+2)</translation>
    </message>
    <message>
        <source>Mono: input 1</source>
        <translation>モノラル: 入力 1</translation>
    </message>
    <message>
        <source>Mono: input 2</source>
        <translation>モノラル: 入力 2</translation>
    </message>
</context>
<context>
    <name>LevelMark</name>
    <message>
        <source>taken</source>
        <translation>採用</translation>
    </message>
    <message>
        <source>level?</source>
        <translation>拍?</translation>
    </message>
    <message>
        <source>Reading taken</source>
        <translation>読みを採用しました</translation>
    </message>
    <message>
        <source>Level in doubt</source>
        <translation>拍の取り方が不確か</translation>
    </message>
</context>
<context>
    <name>LevelMeter</name>
    <message>
        <source>Input level</source>
        <translation>入力レベル</translation>
    </message>
</context>
<context>
    <name>OwnerChangeDialog</name>
    <message>
        <source>Write Anyway?</source>
        <translation>それでも書き込みますか?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>それでも書き込む</translation>
    </message>
</context>
<context>
    <name>PlotCopyMenu</name>
    <message>
        <source>Copy Times and Tempi</source>
        <translation>時刻とテンポをコピー</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No tempo</source>
        <translation>テンポなし</translation>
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
        <translation>ユーザーの読み</translation>
    </message>
    <message>
        <source>or</source>
        <translation>または</translation>
    </message>
    <message>
        <source>Count the beat at %1 (Ctrl+%2)</source>
        <translation>ビートを %1 で数える (Ctrl+%2)</translation>
    </message>
    <message>
        <source>Back to %1</source>
        <translation>%1 に戻る</translation>
    </message>
    <message>
        <source>The tempo found (Ctrl+0)</source>
        <translation>検出したテンポ (Ctrl+0)</translation>
    </message>
</context>
<context>
    <name>SortDirectionButton</name>
    <message>
        <source>Oldest first</source>
        <translation>古い順</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>新しい順</translation>
    </message>
    <message>
        <source>A to Z</source>
        <translation>A から Z</translation>
    </message>
    <message>
        <source>Z to A</source>
        <translation>Z から A</translation>
    </message>
    <message>
        <source>Slowest first</source>
        <translation>遅い順</translation>
    </message>
    <message>
        <source>Fastest first</source>
        <translation>速い順</translation>
    </message>
    <message>
        <source>Least sure first</source>
        <translation>確度の低い順</translation>
    </message>
    <message>
        <source>Most sure first</source>
        <translation>確度の高い順</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>Sort direction</source>
        <translation>並べ替えの方向</translation>
    </message>
</context>
<context>
    <name>TapBarChoice</name>
    <message>
        <source>%1 beats per bar</source>
        <translation>1 小節 %1 拍</translation>
    </message>
    <message>
        <source>Tap once per bar</source>
        <translation>1 小節に 1 回タップ</translation>
    </message>
    <message>
        <source>Beats per bar</source>
        <translation>1 小節の拍数</translation>
    </message>
</context>
<context>
    <name>TapPanel</name>
    <message>
        <source>TAP</source>
        <translation>タップ</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>タップ</translation>
    </message>
    <message>
        <source>%1 taps · pause 3 seconds to start over</source>
        <translation>%1 回タップ · 3 秒止めるとやり直し</translation>
    </message>
    <message>
        <source>Tap on the first beat of each bar, or press the space bar</source>
        <translation>各小節の 1 拍目でタップするか、スペースキーを押します</translation>
    </message>
    <message>
        <source>Tap along with the beat, or press the space bar</source>
        <translation>ビートに合わせてタップするか、スペースキーを押します</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
</context>
<context>
    <name>UncertainWriteDialog</name>
    <message>
        <source>Write a tempo without a clear beat?</source>
        <translation>はっきりしたビートのないテンポを書き込みますか?</translation>
    </message>
    <message>
        <source>This file has no clear beat, so %1 may be wrong. Write it to the file anyway?</source>
        <translation>このファイルにははっきりしたビートがないため、%1 は誤っているかもしれません。それでもファイルに書き込みますか?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Write Anyway</source>
        <translation>それでも書き込む</translation>
    </message>
</context>
<context>
    <name>WriteTagsDialog</name>
    <message>
        <source>Write Tags</source>
        <translation>タグを書き込む</translation>
    </message>
    <message>
        <source>Write the files with no clear beat too</source>
        <translation>はっきりしたビートのないファイルにも書き込む</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep Existing</source>
        <translation>既存の値を保持</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>書き込む</translation>
    </message>
</context>
<context>
    <name>quintrel::DialogRules</name>
    <message>
        <source>Audio files (%1)</source>
        <translation>オーディオファイル (%1)</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>ファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>Could not save %1: the folder %2 can&apos;t be written to.</source>
        <translation>%1 を保存できませんでした: フォルダー %2 に書き込めません。</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 を保存できませんでした: %2</translation>
    </message>
</context>
<context>
    <name>quintrel::FileListModel</name>
    <message>
        <source>Results are not kept: %1</source>
        <translation>結果は保存されません: %1</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>Your tempo is not kept: %1</source>
        <translation>ユーザーのテンポは保存されません: %1</translation>
    </message>
    <message>
        <source>%1 of %2 analysed</source>
        <translation>%2 件中 %1 件を解析済み</translation>
    </message>
    <message>
        <source>1 file belongs to another user or to a group you are not in, so its tempo was not written. Write it anyway? The file then belongs to you and your group.</source>
        <translation>1 個のファイルは他のユーザーか、あなたが属していないグループのものなので、テンポを書き込みませんでした。それでも書き込みますか? ファイルはあなたとあなたのグループのものになります。</translation>
    </message>
    <message numerus="yes">
        <source>%n files belong to another user or to a group you are not in, so their tempo was not written. Write it anyway? The files then belong to you and your group.</source>
        <translation>
            <numerusform>%n 個のファイルは他のユーザーか、あなたが属していないグループのものなので、テンポを書き込みませんでした。それでも書き込みますか? ファイルはあなたとあなたのグループのものになります。</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Analysing…</source>
        <translation>解析中…</translation>
    </message>
    <message>
        <source>Audio changed</source>
        <translation>音声が変更されました</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>安定したビートなし</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>停止しました</translation>
    </message>
    <message>
        <source>Your reading; found %1. A click goes back to it.</source>
        <translation>ユーザーの読み。検出値は %1。クリックで戻ります。</translation>
    </message>
    <message>
        <source>The beat may be counted at %1. A click takes %2.</source>
        <translation>ビートは %1 とも数えられます。クリックで %2 にします。</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 はもうありません。</translation>
    </message>
    <message>
        <source>The file&apos;s audio changed since you set its tempo: it was analysed again, and the tempo you set is not applied.</source>
        <translation>テンポを設定した後にファイルの音声が変更されました。改めて解析したため、設定したテンポは適用されません。</translation>
    </message>
    <message>
        <source>1 file has no clear beat: it is skipped.</source>
        <translation>1 個のファイルにははっきりしたビートがありません: スキップします。</translation>
    </message>
    <message numerus="yes">
        <source>%n files have no clear beat: they are skipped.</source>
        <translation>
            <numerusform>%n 個のファイルにははっきりしたビートがありません: スキップします。</numerusform>
        </translation>
    </message>
    <message>
        <source>Every file&apos;s tags already hold its tempo.</source>
        <translation>すべてのファイルのタグにすでにテンポが入っています。</translation>
    </message>
    <message>
        <source>Write the tempo to 1 file?</source>
        <translation>1 個のファイルにテンポを書き込みますか?</translation>
    </message>
    <message numerus="yes">
        <source>Write the tempo to %n files?</source>
        <translation>
            <numerusform>%n 個のファイルにテンポを書き込みますか?</numerusform>
        </translation>
    </message>
    <message>
        <source>It already holds a different tempo.</source>
        <translation>すでに別のテンポが入っています。</translation>
    </message>
    <message>
        <source>1 of them already holds a different tempo.</source>
        <translation>そのうち 1 個にはすでに別のテンポが入っています。</translation>
    </message>
    <message numerus="yes">
        <source>%n of them already hold a different tempo.</source>
        <translation>
            <numerusform>そのうち %n 個にはすでに別のテンポが入っています。</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file skipped: no clear beat</source>
        <translation>1 個のファイルをスキップ: はっきりしたビートなし</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: no clear beat</source>
        <translation>
            <numerusform>%n 個のファイルをスキップ: はっきりしたビートなし</numerusform>
        </translation>
    </message>
    <message>
        <source>Skipped: no clear beat</source>
        <translation>スキップ: はっきりしたビートなし</translation>
    </message>
    <message>
        <source>Writing tags…</source>
        <translation>タグを書き込み中…</translation>
    </message>
</context>
<context>
    <name>quintrel::FilePart</name>
    <message>
        <source>Tags say %1</source>
        <translation>タグの値: %1</translation>
    </message>
</context>
<context>
    <name>quintrel::LivePart</name>
    <message numerus="yes">
        <source>Listening… the first tempo appears after about %n seconds</source>
        <translation>
            <numerusform>聴いています… 最初のテンポは約 %n 秒後に表示されます</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tempo of the last %n seconds</source>
        <translation>
            <numerusform>直近 %n 秒間のテンポ</numerusform>
        </translation>
    </message>
    <message>
        <source>No signal on this input</source>
        <translation>この入力に信号がありません</translation>
    </message>
    <message>
        <source>No steady beat</source>
        <translation>安定したビートなし</translation>
    </message>
    <message>
        <source>Stopped — last measured tempo</source>
        <translation>停止 — 最後に測定したテンポ</translation>
    </message>
    <message>
        <source>Waiting for %1…</source>
        <translation>%1 を待っています…</translation>
    </message>
    <message>
        <source>Waiting for the input…</source>
        <translation>入力を待っています…</translation>
    </message>
    <message>
        <source>No audio input found.</source>
        <translation>オーディオ入力が見つかりません。</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (未接続)</translation>
    </message>
</context>
<context>
    <name>quintrel::LiveTempoPlot</name>
    <message>
        <source>Steady at %1 BPM</source>
        <translation>%1 BPM で安定</translation>
    </message>
</context>
<context>
    <name>quintrel::ViewRules</name>
    <message>
        <source>Steady beat</source>
        <translation>安定したビート</translation>
    </message>
    <message>
        <source>Fairly sure</source>
        <translation>ほぼ確実</translation>
    </message>
    <message>
        <source>Uncertain: no clear beat</source>
        <translation>不確か: はっきりしたビートなし</translation>
    </message>
    <message>
        <source>Confidence %1%</source>
        <translation>確度 %1%</translation>
    </message>
    <message>
        <source>Outside the tempo range %1</source>
        <translation>テンポ範囲 %1 の外です</translation>
    </message>
</context>
</TS>
