// The sources' stored names.

#include "state/source.hpp"

namespace quintrel {

// Maps each source to its stored text and back; the reverse lookup compares with the forward
// names, so a renamed source changes both directions together.
std::string_view rawValue(Source source)
{
    switch (source) {
    case Source::tap:
        return "Tap";
    case Source::file:
        return "File";
    case Source::input:
        return "Audio In";
    }
    return {};
}

std::optional<Source> sourceFromRaw(std::string_view text)
{
    for (const Source source : allSources) {
        if (rawValue(source) == text)
            return source;
    }
    return std::nullopt;
}

} // namespace quintrel
