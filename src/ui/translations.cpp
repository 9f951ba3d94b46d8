#include "ui/translations.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quintrel {

namespace {

// Where the built-in .qm files are (qt_add_translations' resource prefix).
const QString catalogueFolder = QStringLiteral(":/i18n");
const QString cataloguePrefix = QStringLiteral("quintrel_");

bool isEnglish(const QString& language)
{
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_"));
}

void installCatalogue(QCoreApplication& application, const QString& name, const QString& folder)
{
    auto translator = new QTranslator(&application);
    if (translator->load(name, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString chooseLanguage(const QStringList& uiLanguages, const QStringList& available)
{
    for (QString language : uiLanguages) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (isEnglish(language))
            return {};
        if (available.contains(language))
            return language;
        const QString withoutRegion = language.section(QLatin1Char('_'), 0, 0);
        if (available.contains(withoutRegion))
            return withoutRegion;
    }
    return {};
}

QStringList builtInLanguages()
{
    QStringList languages;
    const QStringList files = QDir(catalogueFolder).entryList({cataloguePrefix + "*.qm"}, QDir::Files);
    for (const QString& file : files)
        languages.append(file.mid(cataloguePrefix.size()).chopped(3));
    return languages;
}

QString installTranslations(QCoreApplication& application)
{
    const QString language = chooseLanguage(QLocale::system().uiLanguages(), builtInLanguages());
    if (language.isEmpty())
        return {};
    installCatalogue(application, cataloguePrefix + language, catalogueFolder);
    // Qt's own texts (the standard buttons, the text fields' menus); Debian
    // ships them for most languages, some modules for fewer. Qt names them
    // by language alone where no region needs its own ("qtbase_de").
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* module : {"qtbase_", "qtdeclarative_"}) {
        const QString name = QString::fromLatin1(module);
        if (QFile::exists(qtFolder + "/" + name + language + ".qm"))
            installCatalogue(application, name + language, qtFolder);
        else
            installCatalogue(application, name + language.section(QLatin1Char('_'), 0, 0), qtFolder);
    }
    return language;
}

} // namespace quintrel
