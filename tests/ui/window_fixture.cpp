#include "ui/window_fixture.hpp"

#include "ui/quintrel_app.hpp"
#include "ui/translations.hpp"

#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QQmlError>
#include <QQuickStyle>
#include <QStyleHints>
#include <QTest>

#include <filesystem>
#include <set>

// Qt 6.4's software scene graph (the offscreen platform's) never frees the
// texture of a tinted icon (QQuickIconImage -> QQuickPixmap::setImage): a
// cycle of the texture, its pixmap and image is lost with each window. Qt is
// built without frame pointers, so LeakSanitizer's stacks end one frame into
// Qt, and these entries name those frames.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its C name. Each line's pattern is matched against the
    // function or module of the frames in a leak's stack, so the last entry covers a whole
    // library, not one function.
    return "leak:QSGTexture::QSGTexture\n"
           "leak:QPixmap::fromImage\n"
           "leak:QImageData::create\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:libQt6Quick.so\n";
}

namespace quintrel::test {

int runWindowTests(int argc, char** argv, const char* defaultPlatform, bool inSystemLanguage)
{
    // No test may read or write the user's settings, nor share a runtime
    // folder with a session of the user's.
    const TempDir configHome;
    const TempDir runtimeDir;
    // Nor the user's library: each test (a process of its own under ctest)
    // starts with none.
    const TempDir dataHome;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.path().string()));
    // The sound server's socket lives in the runtime folder: it stays in reach.
    const QByteArray pulseSocket = qgetenv("XDG_RUNTIME_DIR") + "/pulse/native";
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") &&
        std::filesystem::exists(pulseSocket.toStdString()))
        qputenv("PULSE_SERVER", "unix:" + pulseSocket);
    std::filesystem::permissions(runtimeDir.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.path().string()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeDir.path().string()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", defaultPlatform);

    QGuiApplication application(argc, argv);
    // As on a desktop with a mouse, whatever the platform plugin says:
    // controls react to hovering and show their tooltips.
    QGuiApplication::styleHints()->setUseHoverEffects(true);
    QQuickStyle::setStyle("Fusion");
    if (inSystemLanguage)
        installTranslations(application);
    loadReadoutFont();
    return RUN_ALL_TESTS();
}

WindowTest::~WindowTest()
{
    // The window goes before the store and list it shows; the list waits
    // for its analyses, which the gate must let through.
    engine_.reset();
    app_.reset();
    windowSettings.reset();
    settle();
    analysis->releaseAll();
    files.reset();
    settle();
}

// Runs before the destructor, with the window still up, so warnings raised while it is taken apart
// do not count.
void WindowTest::TearDown()
{
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join('\n').toStdString();
}

void WindowTest::open()
{
    ASSERT_FALSE(engine_ || app_) << "the window is open already";
    if (!store)
        make();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    watch(*engine_);
    if (!files) {
        FileListPlatform platform = FileListPlatform::system();
        if (!realAnalysis)
            platform.estimateFile = [analysis = analysis](const std::filesystem::path& file, std::stop_token stop,
                                                           TempoMapSearch* map) {
                return analysis->estimate(file, std::move(stop), map);
            };
        platform.maxParallel = std::max(platform.maxParallel, 3u);
        if (!realTags) {
            platform.readTagTempo = [tags = fakeTags](const std::filesystem::path& file) { return tags->read(file); };
            platform.writeTagTempo = [tags = fakeTags](const std::filesystem::path& file, double bpm,
                                                       const tags::WriteOptions& options) {
                return tags->write(file, bpm, options);
            };
        }
        files = std::make_unique<FileListModel>(platform);
    }
    if (!windowSettings)
        windowSettings = std::make_unique<WindowSettings>(std::make_shared<QSettings>(settingsFile(), QSettings::IniFormat));
    // As the application does: the File panel shows the list's selected row.
    store->file().follow(files.get());
    engine_->setInitialProperties({{"store", QVariant::fromValue(store.get())},
                                   {"files", QVariant::fromValue(files.get())},
                                   {"windowSettings", QVariant::fromValue(windowSettings.get())}});
    engine_->load(QUrl("qrc:/qt/qml/Quintrel/Main.qml"));
    ASSERT_FALSE(engine_->rootObjects().isEmpty()) << qmlWarnings.join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(show(engine_->rootObjects().constFirst()));
}

// The window shows appStore() here, so helpers that act on the fixture's store, such as
// showFileResult and clickListen, do not reach it.
void WindowTest::openApplication()
{
    ASSERT_FALSE(engine_ || app_) << "the window is open already";
    app_ = std::make_unique<AppWindow>();
    watch(app_->engine());
    ASSERT_TRUE(app_->load()) << qmlWarnings.join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(show(app_->window()));
}

void WindowTest::closeApplication()
{
    if (window_)
        window_->close();
    settle();
    app_.reset();
    settle();
}

// The lambda holds this, which is sound because the destructor's body ends both engines before
// qmlWarnings goes.
void WindowTest::watch(QQmlApplicationEngine& engine)
{
    QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            qmlWarnings.append(warning.toString());
    });
}

void WindowTest::show(QObject* root)
{
    window_ = qobject_cast<QQuickWindow*>(root);
    ASSERT_TRUE(window_) << "Main.qml is not a window";
    window_->show();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    settle();
}

void WindowTest::settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        // processEvents() alone does not carry out deleteLater() outside a running event loop. A
        // deletion can post further events, hence several rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // There is no window before opening or after closing, and one that is not exposed draws no
    // frame to wait for.
    if (!window_ || !window_->isExposed())
        return;
    // Layouts place their children when the window polishes before a frame:
    // geometry is current once a frame has been drawn.
    bool drawn = false;
    const auto connection = QObject::connect(window_, &QQuickWindow::frameSwapped, [&] { drawn = true; });
    // Asks for a frame even if nothing changed; otherwise the loop could wait out its full second.
    // Reaching the deadline is no failure, settle() just returns.
    window_->update();
    QDeadlineTimer deadline(1000);
    while (!drawn && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The lambda refers to the local drawn, so it must not stay connected after the return.
    QObject::disconnect(connection);
    QCoreApplication::processEvents();
}

namespace {

// Walks both trees: a loaded panel or a popup's content may hang under an
// item without being its QObject child, and the other way round.
void collect(QObject* object, const QString& name, std::set<QObject*>& seen, QList<QObject*>& found)
{
    // An object reached through both trees is visited once, which also keeps the walk from running
    // in circles.
    if (!object || !seen.insert(object).second)
        return;
    if (object->objectName() == name)
        found.append(object);
    for (QObject* child : object->children())
        collect(child, name, seen, found);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            collect(child, name, seen, found);
    }
}

bool visibleItem(QObject* object)
{
    // isVisible() takes hidden ancestors into account, opacity() is the item's own. Null and
    // objects that are no items, the window included, count as not visible.
    auto* item = qobject_cast<QQuickItem*>(object);
    return item && item->isVisible() && item->opacity() > 0 && item->window();
}

} // namespace

QObject* WindowTest::lookup(const QString& name)
{
    if (!window_)
        return nullptr;
    std::set<QObject*> seen;
    QList<QObject*> found;
    collect(window_, name, seen, found);
    for (QObject* object : found) {
        if (visibleItem(object))
            return object;
    }
    // Only hidden objects bear the name: the first one met is returned, which lets need() report
    // that it exists.
    return found.isEmpty() ? nullptr : found.constFirst();
}

bool WindowTest::isShown(const QString& name)
{
    return visibleItem(lookup(name));
}

QQuickItem* WindowTest::need(const QString& name)
{
    if (!isShown(name))
        processEventsUntil([&] { return isShown(name); });
    if (!isShown(name)) {
        ADD_FAILURE() << "no visible item named " << name.toStdString()
                      << (lookup(name) ? " (there is a hidden one)" : "");
        return nullptr;
    }
    // Looked up again because the wait may have replaced the item. The failure above is not fatal,
    // so callers must check for null.
    return qobject_cast<QQuickItem*>(lookup(name));
}

QVariant WindowTest::property(const QString& name, const char* property)
{
    QQuickItem* item = need(name);
    if (!item)
        return {};
    const QVariant value = item->property(property);
    // The invalid value is still returned, and converts to an empty string, false or 0 in the
    // helpers built on this.
    if (!value.isValid())
        ADD_FAILURE() << name.toStdString() << " has no property " << property;
    return value;
}

QQuickItem* WindowTest::shownItemWhere(const std::function<bool(QQuickItem*)>& matches)
{
    std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
        // A hidden or fully transparent item ends its whole branch, so an ancestor's zero opacity
        // counts here, unlike in visibleItem().
        if (!item->isVisible() || item->opacity() <= 0)
            return nullptr;
        if (matches(item))
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = search(child))
                return found;
        }
        return nullptr;
    };
    return window_ ? search(window_->contentItem()) : nullptr;
}

bool WindowTest::showsText(const QString& text)
{
    // An item without a text property compares as an empty string, so searching for empty text
    // would match almost at once.
    return shownItemWhere([&](QQuickItem* item) { return item->property("text").toString() == text; });
}

QPoint WindowTest::centreOf(QQuickItem* item) const
{
    // Scene coordinates are the window's own: a 100 by 30 item at (20, 40) gives (70, 55).
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void WindowTest::click(QQuickItem* item)
{
    ASSERT_TRUE(item);
    // The window delivers the click to whatever lies on top at that point, so a covered item is
    // not clicked.
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centreOf(item));
    settle();
}

void WindowTest::click(const QString& name)
{
    QQuickItem* item = need(name);
    ASSERT_TRUE(item);
    click(item);
}

void WindowTest::hover(const QString& name)
{
    QQuickItem* item = need(name);
    ASSERT_TRUE(item);
    // Two moves, from one pixel beside, so that the pointer really moves even if it was at the
    // centre already.
    QTest::mouseMove(window_, centreOf(item) + QPoint(1, 0));
    QTest::mouseMove(window_, centreOf(item));
}

void WindowTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window_, key, modifiers);
    settle();
}

void WindowTest::chooseSource(SourceIndex source)
{
    // In the order of SourceIndex: inputSource is 2, so it clicks sourceSegment2 and waits for
    // inputPanel.
    static const char* panels[] = {"tapPanel", "filePanel", "inputPanel"};
    ASSERT_NO_FATAL_FAILURE(click(QString("sourceSegment%1").arg(static_cast<int>(source))));
    ASSERT_TRUE(need(panels[source]));
}

void WindowTest::chooseEntry(const QString& comboName, int index)
{
    QQuickItem* combo = need(comboName);
    ASSERT_TRUE(combo);
    ASSERT_NO_FATAL_FAILURE(click(combo));
    auto* popup = combo->property("popup").value<QObject*>();
    ASSERT_TRUE(popup) << comboName.toStdString() << " has no popup";
    // A popup counts as opened only once its opening transition has ended; before that its entries
    // may still be moving.
    ASSERT_TRUE(processEventsUntil([&] { return popup->property("opened").toBool(); }))
        << comboName.toStdString() << " did not open its list";
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(list);
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        // The list creates its entries as it lays them out and returns null until then, so the
        // call is repeated between events.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        return entry && entry->isVisible() && entry->width() > 0;
    })) << "no entry " << index << " in " << comboName.toStdString();
    ASSERT_NO_FATAL_FAILURE(click(entry));
    // Waits for the list to go, or it could take the next click.
    ASSERT_TRUE(processEventsUntil([&] { return !popup->property("visible").toBool(); }));
}

QStringList WindowTest::entries(const QString& comboName)
{
    QStringList texts;
    QQuickItem* combo = need(comboName);
    if (!combo)
        return texts;
    const int count = combo->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QString text;
        // Asks the combo box for its texts, so the list need not be opened.
        QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, index));
        texts.append(text);
    }
    return texts;
}

void WindowTest::tapAfter(double seconds)
{
    // The clock moves first, so the new tap lies that far after the last one: steps of 0.5 seconds
    // make 120 BPM.
    advanceClock(seconds);
    click("tapPad");
}

void WindowTest::showFileResult(double bpm, double confidence, const std::string& name, TempoMapSearch map)
{
    analysis->set(name, {TempoEstimator::Result{bpm, confidence}, {}, false, std::nullopt, std::move(map)});
    analysis->release(name);
    store->analyse(folder / name);
    ASSERT_TRUE(processEventsUntil([&] { return !store->analysing(); }));
    ASSERT_TRUE(store->bpm());
    settle();
}

void WindowTest::clickListen()
{
    // If it were listening already, the wait below would pass without the click having done
    // anything.
    ASSERT_FALSE(store->isListening());
    ASSERT_NO_FATAL_FAILURE(click("listenButton"));
    deliverPermission();
    ASSERT_TRUE(processEventsUntil([&] { return store->isListening(); })) << "Listen did not start listening";
    settle();
}

namespace {

constexpr Qt::DropActions dragActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

} // namespace

bool WindowTest::dragEnter(QQuickItem* target, const QMimeData& data)
{
    QDragEnterEvent event(centreOf(target), dragActions, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so a true answer can only come from the window. The event borrows data; the
    // caller keeps ownership.
    event.setAccepted(false);
    QCoreApplication::sendEvent(window_, &event);
    settle();
    return event.isAccepted();
}

bool WindowTest::dragMove(QQuickItem* target, const QMimeData& data)
{
    QDragMoveEvent event(centreOf(target), dragActions, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(window_, &event);
    settle();
    return event.isAccepted();
}

bool WindowTest::drop(QQuickItem* target, const QMimeData& data)
{
    QDropEvent event(centreOf(target), dragActions, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(window_, &event);
    settle();
    return event.isAccepted();
}

void WindowTest::dragLeave()
{
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(window_, &event);
    settle();
}

QImage WindowTest::grab()
{
    // Draws pending changes first. The window must be open.
    settle();
    return window_->grabWindow();
}

} // namespace quintrel::test
