#pragma once
// What the views show, decided in C++ so that every rule can be tested:
// texts of the read-out, confidence and level colours, when the tap count and
// the channel picker appear, which dropped item is a file. The views bind to
// these and add only layout.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>

#include "state/dances/dance_setting.hpp"
#include "state/list/file_list_model.hpp"
#include "state/file/file_part.hpp"
#include "state/live/live_part.hpp"
#include "state/range/range_setting.hpp"
#include "state/readout/readout_part.hpp"
#include "state/tempo_store.hpp"

namespace quintrel {

// The store, as QML knows it. The sources are the indices of sourceNames.
struct TempoStoreForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::TempoStore)
    QML_NAMED_ELEMENT(TempoStore)
    QML_UNCREATABLE("The application makes the one store.")
};

// The store's parts, which the panels read as store.file, store.live,
// store.range, store.readout and store.dances.
struct FilePartForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::FilePart)
    QML_NAMED_ELEMENT(FilePart)
    QML_UNCREATABLE("The store makes its parts.")
};

struct LivePartForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::LivePart)
    QML_NAMED_ELEMENT(LivePart)
    QML_UNCREATABLE("The store makes its parts.")
};

struct RangeSettingForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::RangeSetting)
    QML_NAMED_ELEMENT(RangeSetting)
    QML_UNCREATABLE("The store makes its parts.")
};

struct ReadoutPartForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::ReadoutPart)
    QML_NAMED_ELEMENT(ReadoutPart)
    QML_UNCREATABLE("The store makes its parts.")
};

struct DanceSettingForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::DanceSetting)
    QML_NAMED_ELEMENT(DanceSetting)
    QML_UNCREATABLE("The store makes its parts.")
};

// The window's list of files, made by the application beside the store.
struct FileListModelForeign {
    Q_GADGET
    QML_FOREIGN(quintrel::FileListModel)
    QML_NAMED_ELEMENT(FileListModel)
    QML_UNCREATABLE("The application makes the one list.")
};

class ViewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The face of the big number: a rounded bold one when it is installed,
    // else the default sans.
    Q_PROPERTY(QString readoutFontFamily READ readoutFontFamily CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QUrl donateUrl READ donateUrl CONSTANT)

public:
    using QObject::QObject;

    static QString readoutFontFamily();
    static QColor green();
    static QColor orange();
    static QColor red();
    static QUrl donateUrl();

    // "120.0", or "– – –" when bpm is null (not a number).
    Q_INVOKABLE static QString readoutTempoText(const QVariant& bpm);
    // Both bpm and confidence are present.
    Q_INVOKABLE static bool showsConfidence(const QVariant& bpm, const QVariant& confidence);
    // What screen readers say of the read-out: "120.0 BPM, Steady beat", the
    // tempo alone without a confidence, "No tempo" without a tempo.
    Q_INVOKABLE static QString readoutSpokenValue(const QVariant& bpm, const QVariant& confidence);
    // What screen readers say of a row of the list: its name, then its tempo
    // and confidence or where its analysis stands, then what writing tags
    // did; the parts a row lacks are left out.
    Q_INVOKABLE static QString fileRowSpokenName(const QString& name, const QVariant& bpm,
                                                 const QVariant& confidence, const QString& stateText,
                                                 const QString& tagOutcome);
    Q_INVOKABLE static QString confidenceText(double confidence);
    Q_INVOKABLE static QColor confidenceColour(double confidence);
    Q_INVOKABLE static QString confidenceTooltip(double confidence);
    // The confidence tooltip, with a note when the tempo lies outside the
    // tempo range named `rangeName`.
    Q_INVOKABLE static QString confidenceTooltip(double confidence, bool inRange, const QString& rangeName);

    // The longest dance name in the window's language with room for its bars
    // per minute, "Viennese Waltz 00.0": the list's Dance column is as wide.
    Q_INVOKABLE static QString danceColumnSample();

    // The level meter, from the linear peak level.
    Q_INVOKABLE static double levelFill(double level);
    Q_INVOKABLE static QColor levelColour(double level);

    // Files dropped on the file panel or chosen in its dialog: as openFiles().
    Q_INVOKABLE static void openFiles(quintrel::TempoStore* store, quintrel::FileListModel* list,
                                      const QList<QUrl>& files);
    // Puts the text on the clipboard.
    Q_INVOKABLE static void copyText(const QString& text);

    // Two taps or more show the count; fewer show the hint.
    Q_INVOKABLE static bool showsTapCount(int taps);
    // A selected device with two channels or more offers the channel modes.
    Q_INVOKABLE static bool showsChannelPicker(const QVariant& selectedDevice);

    // The first of a drop's URLs, when it is a local file; else an empty URL.
    Q_INVOKABLE static QUrl droppedFile(const QList<QUrl>& urls);

    // Puts exactly the shown tempo text on the clipboard; nothing without a tempo.
    Q_INVOKABLE static void copyTempo(const QVariant& bpm);
    // Opens the donation page in the browser, when the built-in address is
    // usable; false when nothing could open it.
    Q_INVOKABLE static bool openDonationPage();
};

} // namespace quintrel
