// The views' rules in C++: texts, colours and what shows, so that tests can reach them.

#include "ui/view_rules.hpp"

#include "state/dances/dance_texts.hpp"
#include "state/readout/confidence_level.hpp"
#include "live/level_meter.hpp"
#include "state/readout/readout.hpp"
#include "ui/links.hpp"
#include "ui/quintrel_app.hpp"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QVariantMap>

#include <cmath>

namespace quintrel {

namespace {

// Turns loosely typed values from QML into the texts, colours and yes-or-no answers that the views
// show, and carries out their clipboard, file and browser actions. Values that may be absent pass
// through number(), which makes them optionals, and the wording and thresholds come from free
// functions in the state code. The methods are static and keep no state, so they can be called in
// any order.
constexpr auto readoutFace = "Comfortaa";

// Empty means no usable number: an invalid or null variant, or one that does not convert, such as
// the text "abc". Null is tested first because a null variant of a number type can convert to 0
// and report success.
std::optional<double> number(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double converted = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return converted;
}

// The length is passed along, so the view need not end in a zero byte.
QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

QString ViewRules::readoutFontFamily()
{
    if (QFontDatabase::families().contains(readoutFace))
        return readoutFace;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QColor ViewRules::green()
{
    return QColor(0x34, 0xc7, 0x59);
}

QColor ViewRules::orange()
{
    return QColor(0xff, 0x95, 0x00);
}

QColor ViewRules::red()
{
    return QColor(0xff, 0x3b, 0x30);
}

QUrl ViewRules::donateUrl()
{
    return Links::donate();
}

QString ViewRules::danceColumnSample()
{
    QString longest;
    for (const Dance& dance : ballroomDances()) {
        const QString name = danceName(dance);
        if (name.size() > longest.size())
            longest = name;
    }
    return longest + QStringLiteral(" 00.0");
}

QString ViewRules::readoutTempoText(const QVariant& bpm)
{
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    return text(quintrel::readoutTempoText(number(bpm)));
}

bool ViewRules::showsConfidence(const QVariant& bpm, const QVariant& confidence)
{
    // This tests presence, not size, so a confidence of 0 still shows.
    return number(bpm) && number(confidence);
}

QString ViewRules::readoutSpokenValue(const QVariant& bpm, const QVariant& confidence)
{
    const std::optional<double> tempo = number(bpm);
    if (!tempo)
        return QObject::tr("No tempo");
    QString spoken = QObject::tr("%1 BPM").arg(text(quintrel::readoutTempoText(tempo)));
    if (const std::optional<double> sure = number(confidence))
        spoken += QStringLiteral(", ") + confidenceText(*sure);
    return spoken;
}

QString ViewRules::fileRowSpokenName(const QString& name, const QVariant& bpm, const QVariant& confidence,
                                     const QString& stateText, const QString& tagOutcome)
{
    QStringList parts{name};
    if (number(bpm))
        parts << readoutSpokenValue(bpm, confidence);
    for (const QString& part : {stateText, tagOutcome}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QString ViewRules::confidenceText(double confidence)
{
    // A fixed English text, null-terminated, keyed by itself.
    return tr(quintrel::confidenceText(confidenceLevel(confidence)).data());
}

QColor ViewRules::confidenceColour(double confidence)
{
    switch (confidenceLevel(confidence)) {
    case ConfidenceLevel::steady:
        return green();
    case ConfidenceLevel::fairlySure:
        return orange();
    case ConfidenceLevel::uncertain:
        // Uncertain leaves the switch for the red below, which also gives the function a result on
        // every path.
        break;
    }
    return red();
}

QString ViewRules::confidenceTooltip(double confidence)
{
    // The percentage as the command line writes it, with no locale.
    return tr("Confidence %1%").arg(QString::number(confidence * 100.0, 'f', 0));
}

QString ViewRules::confidenceTooltip(double confidence, bool inRange, const QString& rangeName)
{
    if (inRange)
        return confidenceTooltip(confidence);
    return confidenceTooltip(confidence) + QLatin1Char('\n') + tr("Outside the tempo range %1").arg(rangeName);
}

double ViewRules::levelFill(double level)
{
    // The linear level becomes decibels first, by the same conversion as in levelColour(), so bar
    // and colour rest on one scale.
    return quintrel::levelFill(levelDecibels(static_cast<float>(level)));
}

QColor ViewRules::levelColour(double level)
{
    switch (quintrel::levelColour(levelDecibels(static_cast<float>(level)))) {
    case LevelColour::green:
        return green();
    case LevelColour::orange:
        return orange();
    case LevelColour::red:
        break;
    }
    return red();
}

bool ViewRules::showsTapCount(int taps)
{
    return taps >= 2;
}

bool ViewRules::showsChannelPicker(const QVariant& selectedDevice)
{
    const QVariantMap device = selectedDevice.toMap();
    // A null selection gives an empty map, whose missing "channels" reads as 0, so the picker
    // stays hidden.
    return device.value("channels").toInt() > 1;
}

QUrl ViewRules::droppedFile(const QList<QUrl>& urls)
{
    // The empty test must come first, as constFirst() needs an element. Later URLs are not
    // considered: a web link followed by a local file gives an empty URL.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return {};
    return urls.constFirst();
}

void ViewRules::openFiles(TempoStore* store, FileListModel* list, const QList<QUrl>& files)
{
    if (store && list)
        quintrel::openFiles(*store, *list, files);
}

void ViewRules::copyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void ViewRules::copyTempo(const QVariant& bpm)
{
    const auto shown = number(bpm);
    // Returning before the clipboard is touched keeps its contents when there is no tempo to copy.
    if (!shown)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text(quintrel::readoutTempoText(shown)));
}

bool ViewRules::openDonationPage()
{
    return Links::opensInBrowser(Links::donate()) && QDesktopServices::openUrl(Links::donate());
}

} // namespace quintrel
