// The list as text: tab-separated for the clipboard, CSV for a file.

#include "state/dances/dance_texts.hpp"
#include "state/readout/confidence_level.hpp"
#include "state/readout/readout.hpp"
#include "state/list/file_list_model.hpp"

namespace quintrel {

namespace {

// Quotes a field that holds the separator, a quote or a line break, with
// its quotes doubled, so that spreadsheets read it back as it was.
QString field(const QString& text, QChar separator)
{
    const bool quote = text.contains(separator) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString FileListModel::table(QChar separator) const
{
    QString text;
    // A data format: the same columns in every language.
    QStringList header{QStringLiteral("File"), QStringLiteral("Tempo"), QStringLiteral("Confidence"),
                       QStringLiteral("Steady"), QStringLiteral("Path"),
                       QStringLiteral("Alternatives"), QStringLiteral("Set by you")};
    if (dancesShown_)
        header << QStringLiteral("Dance");
    for (qsizetype i = 0; i < header.size(); ++i)
        text += (i ? QString(separator) : QString()) + field(header[i], separator);
    text += QLatin1Char('\n');
    for (const Row& row : rows_) {
        const auto shown = shownTempo(row);
        const QString tempo = shown ? QString::fromStdString(tempoText(*shown)) : QString();
        const QString label = row.result ? QString::fromUtf8(confidenceText(confidenceLevel(row.result->confidence)).data())
                                         : row.error;
        const SectionShape* shape = shapeOf(row);
        const QString steady = !shape || shape->sections.empty() ? QString()
                               : shape->steady                   ? QStringLiteral("yes")
                                                                 : QStringLiteral("no");
        const QString alternatives =
            row.readings ? QString::fromStdString(alternativesText(row.readings->alternatives)) : QString();
        text += field(row.name, separator) + separator + tempo + separator + field(label, separator) + separator +
                steady + separator + field(fromPath(row.path), separator) + separator +
                field(alternatives, separator) + separator +
                (setByUser(row) ? QStringLiteral("yes") : QString());
        if (dancesShown_) {
            const auto dance = danceOf(row);
            text += separator + (dance ? field(danceTableText(*dance), separator) : QString());
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString FileListModel::tsvText() const
{
    return table(QLatin1Char('\t'));
}

QString FileListModel::csvText() const
{
    return table(QLatin1Char(','));
}

} // namespace quintrel
