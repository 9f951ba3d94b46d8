#pragma once
// The application: the one store, the window, and files handed over by the
// desktop or by a later launch.

#include "input/pulse/pulse_backend.hpp"
#include "state/list/file_list_model.hpp"
#include "state/tempo_store.hpp"
#include "ui/window_settings.hpp"

#include <QList>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QSettings;

namespace quintrel {

// What the application runs on, made in this order and released in reverse:
// the sound system (before the store lists the inputs), the settings file,
// the one store on the real platform, the window's own settings beside the
// store's, and the window over them. Needs the QGuiApplication.
class AppWindow {
public:
    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Loads the window at the height it had last time; false when it can't
    // be, with the reasons in the engine's warnings. From then on the
    // window's height is kept.
    bool load();

    TempoStore& store() { return store_; }
    // The window's list of files, several at once.
    FileListModel& files() { return files_; }
    WindowSettings& windowSettings() { return windowSettings_; }
    QQmlApplicationEngine& engine() { return engine_; }
    // Null until loaded.
    QQuickWindow* window() const { return window_; }

private:
    InstalledPulseBackend soundSystem_;
    std::shared_ptr<QSettings> settings_;
    TempoStore store_;
    FileListModel files_;
    WindowSettings windowSettings_;
    QQmlApplicationEngine engine_;
    QPointer<QQuickWindow> window_;
};

// The files named on a command line, as absolute file URLs (relative paths
// against `workingDirectory`; file: URLs kept). Options are left out.
QList<QUrl> filesFromArguments(const QStringList& arguments, const QString& workingDirectory);

// Files in, from the desktop's "open with", a later launch, a drop or the
// open dialog: the File source is chosen (saved, listening stops). While a
// list is shown, what arrives joins it and its first file is selected, so
// the read-out shows it; otherwise one file is analysed alone, replacing the
// one shown or under way, while several or a folder start a list.
void openFiles(TempoStore& store, FileListModel& list, const QList<QUrl>& files);

// Makes the rounded face of the read-out available when it is installed.
void loadReadoutFont();

} // namespace quintrel
