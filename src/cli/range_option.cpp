// The --range option: its help, its parsing, and the range in JSON.

#include "cli/range_option.hpp"

#include <iterator>

namespace quintrel::cli {

// Builds the help text by hand-aligned padding, so the caller's column decides where each
// description line starts; the option's name shares a line with the first of them.
std::string rangeOptionHelp(std::size_t column)
{
    static constexpr std::string_view lines[] = {
        "the tempo range the music is expected in, e.g. 80-160",
        "(from 20 to 400 BPM; common: 60-120, 70-140, 80-160,",
        "90-180, 100-200). A tempo in another octave is folded",
        "into it, and a clave or bossa pattern read at two-thirds",
        "of its tempo is corrected. A tempo that no octave brings",
        "into the range stays as it is (\"inRange\": false in",
        "--json). Default: no range, the search's own answer",
    };
    constexpr std::string_view name = "  --range LO-HI";
    std::string text(name);
    // At column 18 the 15-character name gets 3 spaces. At column 15 or less the subtraction would
    // give 0 or wrap around, as the type is unsigned, so one space is used instead.
    text += std::string(column > name.size() ? column - name.size() : 1, ' ');
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0)
            text += std::string(column, ' ');
        text += lines[i];
        text += '\n';
    }
    return text;
}

// The callback keeps a reference to `target`, which must therefore still exist when `line` is
// parsed. Without the option it stays untouched.
void addRangeOption(CommandLine& line, std::optional<TempoRange>& target)
{
    line.option("--range", "a tempo range LO-HI, e.g. 80-160", [&target](const std::string& value) {
        try {
            target = TempoRange::parse(value);
        } catch (const TempoRangeError& error) {
            throw UsageError(error.what());
        }
    });
}

void addRangeFields(JsonObject& object, const std::optional<TempoRange>& range, std::optional<bool> inRange)
{
    object["range"] = range ? JsonObject::array({range->lo(), range->hi()}) : JsonObject(nullptr);
    // Tests whether there is an answer, not the answer itself: an `inRange` holding false is
    // written as false, and only an empty one as null.
    object["inRange"] = inRange ? JsonObject(*inRange) : JsonObject(nullptr);
}

} // namespace quintrel::cli
