// The application's parts put together, and files handed in from the command line or the desktop.

#include "ui/quintrel_app.hpp"

#include "platform/system_platform.hpp"
#include "state/file/file_part.hpp"
#include "state/library/library_access.hpp"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quintrel {

namespace {

// Each file analysis allocates and frees buffers of up to tens of megabytes
// on worker threads. glibc keeps what they free in the threads' arenas,
// fragmented, for reuse: the window's memory crept up file after file. Once
// no analysis runs, the free pages go back to the system. (Returning large
// blocks as they are freed instead, with a fixed mmap threshold, costs a
// batch about a tenth more CPU time.)
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

AppWindow::AppWindow()
    : settings_(systemSettings()), store_(systemStorePlatform(settings_)), windowSettings_(settings_)
{
    // The list shows its selected row in the File panel, under the store's range.
    store_.file().follow(&files_);
    // Opened on its own thread: the window does not wait for it. The list
    // and the file shown alone keep their results in the same one.
    const auto library = std::make_shared<LibraryAccess>(library::defaultLibraryFile());
    files_.useLibrary(library);
    store_.file().useLibrary(library);
    const auto whenIdle = [this] {
        if (!store_.analysing() && !files_.working())
            returnFreedMemory();
    };
    QObject::connect(&store_, &TempoStore::analysingChanged, &files_, whenIdle);
    QObject::connect(&files_, &FileListModel::progressChanged, &store_, whenIdle);
}

AppWindow::~AppWindow() = default;

bool AppWindow::load()
{
    engine_.setInitialProperties({{"store", QVariant::fromValue(&store_)},
                                  {"files", QVariant::fromValue(&files_)},
                                  {"windowSettings", QVariant::fromValue(&windowSettings_)},
                                  {"height", windowSettings_.height()}});
    engine_.load(QUrl("qrc:/qt/qml/Quintrel/Main.qml"));
    if (engine_.rootObjects().isEmpty())
        return false;
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().constFirst());
    if (!window_)
        return false;
    QObject::connect(window_, &QWindow::heightChanged, &windowSettings_,
                     [this](int height) { windowSettings_.setHeight(height); });
    return true;
}

QList<QUrl> filesFromArguments(const QStringList& arguments, const QString& workingDirectory)
{
    QList<QUrl> files;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith('-'))
            continue;
        // Only local files are opened; other addresses are left out.
        if (argument.contains("://") || argument.startsWith("file:")) {
            const QUrl url(argument);
            if (url.isLocalFile())
                files.append(url);
            continue;
        }
        files.append(QUrl::fromLocalFile(QDir(workingDirectory).absoluteFilePath(argument)));
    }
    return files;
}

void openFiles(TempoStore& store, FileListModel& list, const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    store.setSource(Source::file);
    // Decided by what the window shows, never by how far anything has got:
    // a hand-over while the first file is still analysing, or just after
    // the window started, ends as one a minute later would.
    if (list.rowCount() > 0) {
        // A list on show takes what arrives, and shows the first of it,
        // listed just now or before.
        const int first = list.addUrls(files);
        if (first >= 0)
            list.setSelectedRow(first);
        return;
    }
    const bool oneFile = files.size() == 1 && !QFileInfo(files.constFirst().toLocalFile()).isDir();
    if (oneFile) {
        // Replaces the file shown alone, or still under way.
        store.analyse(files.constFirst());
        return;
    }
    // The list takes the panel's place: the file shown alone before, or
    // still under way, goes with the drop zone.
    store.file().forget();
    list.addUrls(files);
}

void loadReadoutFont()
{
    // Installed with the system's fonts in the usual case; an application
    // font beside them covers a prefix install.
    for (const char* path : {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                             "/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf"}) {
        if (!QFontDatabase::families().contains("Comfortaa"))
            QFontDatabase::addApplicationFont(path);
    }
}

} // namespace quintrel
