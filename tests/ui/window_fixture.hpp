#pragma once
// The real window over a TempoStore on fakes: loads Main.qml as the app does,
// finds the views by objectName and drives them with mouse, keys and drags
// sent to the window. Shared by the window's tests and the screenshot tool.

#include "state/list/file_list_model.hpp"
#include "state/store_fixture.hpp"
#include "ui/quintrel_app.hpp"
#include "ui/window_settings.hpp"

#include <QColor>
#include <QMimeData>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace quintrel::test {

// Sets up what every process showing the window needs (its own settings and
// runtime folders, the platform when none is given, the Fusion style, the
// read-out's font), then runs the registered tests. Call after
// testing::InitGoogleTest.
// With `inSystemLanguage`, the window is translated as the application
// translates it (the screenshots); the tests read its English texts.
int runWindowTests(int argc, char** argv, const char* defaultPlatform, bool inSystemLanguage = false);

// The store's source indices, as the picker's segments number them.
enum SourceIndex { tapSource = 0, fileSource = 1, inputSource = 2 };

class WindowTest : public StoreTest {
protected:
    ~WindowTest() override;
    // The window's list of files, on the fixture's analysis; open() makes
    // it unless the test did.
    std::unique_ptr<FileListModel> files;
    // The window's own settings, in the store's settings file; open() makes
    // them unless the test did.
    std::unique_ptr<WindowSettings> windowSettings;

    // A QML warning (a failed binding, a missing property) fails the test.
    void TearDown() override;

    // Makes the store unless the test did, then opens the window on it and
    // waits until it is shown and active.
    void open();
    // Opens the window as the application starts it instead: on its own
    // store, on the real platform and sound system. The fixture's store and
    // fakes are left unused.
    void openApplication();
    TempoStore& appStore() const { return app_->store(); }
    FileListModel& appFiles() const { return app_->files(); }
    // Closes the application's window and lets it go, as quitting does: what
    // it keeps (settings, the library) is kept. openApplication() starts it
    // again, as a new launch would.
    void closeApplication();
    QQuickWindow& window() const { return *window_; }

    // Lets pending events, bindings and deferred deletions through.
    void settle();

    // The object named so anywhere in the window, popups and loaded panels
    // included, as it is now; a visible item is preferred over a hidden one.
    QObject* lookup(const QString& name);
    // Whether an item of that name exists now and is visible.
    bool isShown(const QString& name);
    // The visible item of that name, waiting for it to appear (a panel is
    // loaded after the source changes); a test failure and null when there
    // is none.
    QQuickItem* need(const QString& name);
    QVariant property(const QString& name, const char* property);
    QString text(const QString& name) { return property(name, "text").toString(); }
    bool enabled(const QString& name) { return property(name, "enabled").toBool(); }
    QColor colour(const QString& name, const char* property) { return this->property(name, property).value<QColor>(); }
    // A visible item in the window, popups included, for which `matches`
    // holds; null when there is none.
    QQuickItem* shownItemWhere(const std::function<bool(QQuickItem*)>& matches);
    // Whether some visible item in the window shows exactly this text.
    bool showsText(const QString& text);

    QPoint centreOf(QQuickItem* item) const;
    void click(QQuickItem* item);
    void click(const QString& name);
    void hover(const QString& name);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Clicks the picker's segment and waits for its panel.
    void chooseSource(SourceIndex source);
    // Opens the combo box's list and clicks the entry at `index`.
    void chooseEntry(const QString& comboName, int index);
    // The entries a combo box offers, as shown.
    QStringList entries(const QString& comboName);

    // The taps of the store's series, as the tap panel reads them.
    int tapCount() const { return store->property("tapCount").toInt(); }
    // Advances the fake clock, then clicks the pad.
    void tapAfter(double seconds);
    // Analyses `name` with the gated analysis and lets it end with this result.
    // The file analysed alone, with its tempo over time when `map` has windows.
    void showFileResult(double bpm, double confidence, const std::string& name = "song.wav",
                        TempoMapSearch map = {});
    // Clicks Listen and hands over the permission; expects listening to start.
    void clickListen();

    // Drags: data entering the window at the item's centre, moving there,
    // dropped there, or leaving. Each returns whether the window accepted it.
    bool dragEnter(QQuickItem* target, const QMimeData& data);
    bool dragMove(QQuickItem* target, const QMimeData& data);
    bool drop(QQuickItem* target, const QMimeData& data);
    void dragLeave();

    // The window as drawn now.
    QImage grab();

    // What the QML engine warned about while the window was open.
    QStringList qmlWarnings;

private:
    // Collects the engine's warnings into qmlWarnings.
    void watch(QQmlApplicationEngine& engine);
    // Shows the loaded window and waits until it is active.
    void show(QObject* root);

    std::unique_ptr<AppWindow> app_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
};

} // namespace quintrel::test
