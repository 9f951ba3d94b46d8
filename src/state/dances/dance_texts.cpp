// The dances' names and the read-out's line, in words.

#include "state/dances/dance_texts.hpp"

#include "state/qt_values.hpp"
#include "state/readout/readout.hpp"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cmath>

namespace quintrel {

namespace {

// The table's names, marked for translation; dances.cpp holds the table.
constexpr std::array danceNames{
    QT_TRANSLATE_NOOP("Dances", "Slow Waltz"),   QT_TRANSLATE_NOOP("Dances", "Tango"),
    QT_TRANSLATE_NOOP("Dances", "Viennese Waltz"), QT_TRANSLATE_NOOP("Dances", "Slow Foxtrot"),
    QT_TRANSLATE_NOOP("Dances", "Quickstep"),    QT_TRANSLATE_NOOP("Dances", "Samba"),
    QT_TRANSLATE_NOOP("Dances", "Cha-Cha"),      QT_TRANSLATE_NOOP("Dances", "Rumba"),
    QT_TRANSLATE_NOOP("Dances", "Paso Doble"),   QT_TRANSLATE_NOOP("Dances", "Jive"),
};

QString translated(const char* text)
{
    return QCoreApplication::translate("Dances", text);
}

QString mpmText(double mpm)
{
    return toQString(tempoText(mpm));
}

// A range's ends as whole numbers where they are: "25", "50.5".
QString boundText(double mpm)
{
    return mpm == std::floor(mpm) ? QString::number(static_cast<long long>(mpm)) : mpmText(mpm);
}

} // namespace

QString danceName(const Dance& dance)
{
    for (const char* name : danceNames) {
        if (dance.name == name)
            return translated(name);
    }
    return toQString(dance.name);
}

QString danceLineText(const DanceLine& line)
{
    switch (line.form) {
    case DanceLine::Form::oneFit: {
        const DanceFit& fit = line.dances.front();
        return QCoreApplication::translate("Dances", "%1 · %2 bars per minute")
            .arg(danceName(*fit.dance), mpmText(fit.mpm));
    }
    case DanceLine::Form::severalFit: {
        QStringList dances;
        for (const DanceFit& fit : line.dances)
            dances << danceCellText(fit);
        return QCoreApplication::translate("Dances", "Fits: %1").arg(dances.join(QStringLiteral(", ")));
    }
    case DanceLine::Form::closeOnly: {
        const Dance& dance = *line.dances.front().dance;
        return QCoreApplication::translate("Dances", "No dance at this tempo: %1 is %2–%3")
            .arg(danceName(dance), boundText(dance.slowestMpm), boundText(dance.fastestMpm));
    }
    case DanceLine::Form::none:
        break;
    }
    return QCoreApplication::translate("Dances", "No dance at this tempo");
}

QString danceCellText(const DanceFit& fit)
{
    return QCoreApplication::translate("Dances", "%1 %2").arg(danceName(*fit.dance), mpmText(fit.mpm));
}

QString danceTableText(const DanceFit& fit)
{
    return toQString(fit.dance->name) + QLatin1Char(' ') + mpmText(fit.mpm);
}

} // namespace quintrel
