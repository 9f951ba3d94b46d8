// The window's languages: which catalogue the desktop's languages choose,
// that each built-in catalogue translates the texts the Qt-free parts give
// the window, and that a translation leaves the tempo's full stop alone.

#include "analysis/errors.hpp"
#include "input/audio_input_error.hpp"
#include "input/channel_mode.hpp"
#include "state/readout/confidence_level.hpp"
#include "state/source.hpp"
#include "ui/translations.hpp"
#include "ui/view_rules.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintrel {
namespace {

TEST(Translations, TheFirstLanguageWeHaveIsChosenAndEnglishOtherwise)
{
    const QStringList available{"de", "ja", "pt_BR", "fr"};
    struct Case {
        QStringList uiLanguages;
        QString chosen;
    };
    const std::vector<Case> cases{
        {{"de-DE", "de", "en-US"}, "de"},
        {{"de-AT"}, "de"},
        {{"pt-BR", "pt"}, "pt_BR"},
        {{"pt-PT", "pt"}, ""}, // Portugal's Portuguese is not Brazil's
        {{"ja-JP"}, "ja"},
        {{"nl-NL", "fr-BE"}, "fr"}, // the next language the user reads
        {{"en-GB", "de-DE"}, ""},   // English first: the texts as written
        {{"en"}, ""},
        {{"sv-SE"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseLanguage(c.uiLanguages, available), c.chosen) << c.uiLanguages.join(",").toStdString();
}

TEST(Translations, GermanAndJapaneseAreBuiltIn)
{
    const QStringList languages = builtInLanguages();
    EXPECT_TRUE(languages.contains("de")) << languages.join(",").toStdString();
    EXPECT_TRUE(languages.contains("ja")) << languages.join(",").toStdString();
}

// The English texts of the Qt-free parts, with the context that translates
// them where the window shows them.
std::vector<std::pair<const char*, std::string>> shownEnglishTexts()
{
    std::vector<std::pair<const char*, std::string>> texts;
    for (const Source source : allSources)
        texts.emplace_back("ContentView", std::string(rawValue(source)));
    for (const ChannelMode mode : allChannelModes)
        texts.emplace_back("InputPanel", std::string(rawValue(mode)));
    for (const auto level : {ConfidenceLevel::steady, ConfidenceLevel::fairlySure, ConfidenceLevel::uncertain})
        texts.emplace_back("quintrel::ViewRules", std::string(confidenceText(level)));
    for (const AudioInputError& error : {AudioInputError::deviceUnavailable(), AudioInputError::permissionDenied(),
                                         AudioInputError::noSoundServer(), AudioInputError::pipeWireWithoutPulse()})
        texts.emplace_back("Errors", error.what());
    using Code = DecodeError::Code;
    for (const Code code : {Code::missing, Code::noPermission, Code::folder, Code::empty, Code::notAudio,
                            Code::unsupportedFormat, Code::damaged, Code::readFailure, Code::other})
        texts.emplace_back("Errors", DecodeError(code, 0, "detail").what());
    texts.emplace_back("Errors", TempoError::unreadable().what());
    return texts;
}

TEST(Translations, EveryLanguageTranslatesTheTextsOfTheQtFreeParts)
{
    for (const QString& language : builtInLanguages()) {
        QTranslator translator;
        ASSERT_TRUE(translator.load("quintrel_" + language, ":/i18n")) << language.toStdString();
        for (const auto& [context, english] : shownEnglishTexts())
            EXPECT_FALSE(translator.translate(context, english.c_str()).isEmpty())
                << language.toStdString() << ": " << context << " \"" << english << "\"";
    }
}

TEST(Translations, TheTempoKeepsItsFullStopInGerman)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load("quintrel_de", ":/i18n"));
    QCoreApplication::installTranslator(&translator);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ViewRules::readoutTempoText(120.46), "120.5");
    EXPECT_EQ(ViewRules::readoutSpokenValue(120.46, 0.9), QString::fromUtf8("120.5 BPM, Gleichmäßiger Beat"));
    EXPECT_EQ(ViewRules::confidenceTooltip(0.874), "Sicherheit 87 %");
    EXPECT_EQ(ViewRules::confidenceText(0.1), "Unsicher: kein klarer Beat");
    QLocale::setDefault(previous);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(ViewRules::confidenceText(0.1), "Uncertain: no clear beat");
}

} // namespace
} // namespace quintrel
