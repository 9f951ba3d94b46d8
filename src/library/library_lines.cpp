// The library as JSON lines, and the merge of such lines into it.

#include "library/library.hpp"

#include "analysis/analysis_version.hpp"
#include "library/analysis_codec.hpp"
#include "library/sighting.hpp"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>

namespace quintrel::library {

void Library::exportLines(std::ostream& out)
{
    sqlite::Statement rows(connection_,
                           "SELECT identity, path, device, inode, size, modified_ns, changed_ns, "
                           "analysis_version, tempo, map, user_bpm, checked, meter, meter_confidence FROM files ORDER BY id");
    while (rows.step()) {
        nlohmann::json line = {{"identity", rows.text(0)}};
        if (!rows.isNull(1))
            line["seen"] = {{"path", rows.text(1)},
                            {"device", rows.integer(2)},
                            {"inode", rows.integer(3)},
                            {"size", rows.integer(4)},
                            {"modified_ns", rows.integer(5)},
                            {"changed_ns", rows.integer(6)}};
        if (!rows.isNull(7)) {
            nlohmann::json analysis = {{"version", rows.integer(7)}, {"tempo", nullptr}};
            if (!rows.isNull(8))
                if (auto tempo = codec::decodeTempo(rows.blob(8))) {
                    const bool meterMeasured = !rows.isNull(12);
                    if (meterMeasured)
                        tempo->meter = codec::meterOf(rows.text(12), rows.isNull(13) ? 0.0 : rows.real(13));
                    analysis["tempo"] = codec::tempoJson(*tempo, meterMeasured);
                }
            if (!rows.isNull(9))
                if (const auto map = codec::decodeMap(rows.blob(9)))
                    analysis["map"] = codec::mapJson(*map);
            line["analysis"] = std::move(analysis);
        }
        line["user"] = {{"bpm", rows.isNull(10) ? nlohmann::json() : nlohmann::json(rows.real(10))},
                        {"checked", rows.integer(11) != 0}};
        out << line.dump() << '\n';
    }
}

ImportReport Library::importLines(std::istream& in)
{
    ImportReport report;
    sqlite::WriteTransaction transaction(connection_);
    sqlite::Statement add(connection_, "INSERT OR IGNORE INTO files (identity) VALUES (?1)");
    sqlite::Statement seen(connection_,
                           "UPDATE files SET path = ?2, device = ?3, inode = ?4, size = ?5, modified_ns = ?6, "
                           "changed_ns = ?7 WHERE identity = ?1 AND path IS NULL "
                           "AND NOT EXISTS (SELECT 1 FROM files WHERE path = ?2)");
    sqlite::Statement analysed(connection_,
                               "UPDATE files SET analysis_version = ?2, tempo = ?3, map = ?4, meter = ?5, "
                               "meter_confidence = ?6 WHERE identity = ?1 AND analysis_version IS NOT ?2");
    // An analysis of this version kept before its meter was measured takes
    // the imported one's meter, which is of the same analysis.
    sqlite::Statement metered(connection_,
                              "UPDATE files SET meter = ?2, meter_confidence = ?3 WHERE identity = ?1 "
                              "AND analysis_version = ?4 AND tempo IS NOT NULL AND meter IS NULL");
    sqlite::Statement chosen(connection_, "UPDATE files SET user_bpm = ?2, checked = ?3 WHERE identity = ?1");
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        try {
            const nlohmann::json line = nlohmann::json::parse(text);
            const std::string identity = line.at("identity").get<std::string>();
            if (identity.empty())
                throw std::invalid_argument("no identity");
            // Everything is read before anything is written, so that a bad
            // line leaves no part of itself behind.
            std::optional<Analysis> analysis;
            if (line.contains("analysis") && line.at("analysis").at("version").get<int>() == analysisVersion) {
                const nlohmann::json& kept = line.at("analysis");
                analysis.emplace();
                if (!kept.at("tempo").is_null()) {
                    analysis->tempo = codec::tempoFromJson(kept.at("tempo"));
                    analysis->meterMeasured = codec::holdsMeter(kept.at("tempo"));
                }
                if (kept.contains("map"))
                    analysis->map = codec::mapFromJson(kept.at("map"));
            }
            UserChoice choice;
            if (line.contains("user")) {
                const nlohmann::json& user = line.at("user");
                if (!user.at("bpm").is_null())
                    choice.bpm = user.at("bpm").get<double>();
                choice.checked = user.at("checked").get<bool>();
            }
            std::optional<FileStamp> stamp;
            if (line.contains("seen")) {
                const nlohmann::json& where = line.at("seen");
                stamp = FileStamp{where.at("path").get<std::string>(),     where.at("device").get<std::uint64_t>(),
                                  where.at("inode").get<std::uint64_t>(),  where.at("size").get<std::int64_t>(),
                                  where.at("modified_ns").get<std::int64_t>(),
                                  where.at("changed_ns").get<std::int64_t>()};
            }

            add.bind(1, identity);
            add.step();
            const bool isNew = connection_.changes() > 0;
            add.reset();
            (isNew ? report.added : report.merged) += 1;
            if (stamp)
                bindSighting(seen, identity, *stamp).run();
            if (analysis) {
                analysed.bind(1, identity).bind(2, std::int64_t{analysisVersion});
                if (analysis->tempo)
                    analysed.bind(3, codec::encodeTempo(*analysis->tempo));
                if (analysis->map)
                    analysed.bind(4, codec::encodeMap(*analysis->map));
                const bool withMeter = analysis->tempo && analysis->meterMeasured;
                if (withMeter)
                    analysed.bind(5, codec::meterText(analysis->tempo->meter))
                        .bind(6, analysis->tempo->meter.confidence);
                analysed.run();
                if (withMeter && connection_.changes() == 0)
                    metered.bind(1, identity)
                        .bind(2, codec::meterText(analysis->tempo->meter))
                        .bind(3, analysis->tempo->meter.confidence)
                        .bind(4, std::int64_t{analysisVersion})
                        .run();
            }
            if (choice.isSet())
                chosen.bind(1, identity).bind(2, choice.bpm).bind(3, std::int64_t{choice.checked}).run();
        } catch (const nlohmann::json::exception&) {
            report.rejectedLines.push_back(number);
        } catch (const std::invalid_argument&) {
            report.rejectedLines.push_back(number);
        }
    }
    transaction.commit();
    return report;
}

} // namespace quintrel::library
