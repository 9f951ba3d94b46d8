// Stores entries into a library one by one, each in its own transaction, as a
// long analysis run does: library_writer DATABASE PREFIX COUNT. Identities are
// PREFIX-0 .. PREFIX-(COUNT-1); each analysis is as large as a real file's.

#include "library/library.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: library_writer DATABASE PREFIX COUNT\n");
        return 2;
    }
    try {
        quintrel::library::Library library(argv[1]);
        const std::string prefix = argv[2];
        const long count = std::stol(argv[3]);
        quintrel::library::Analysis analysis;
        analysis.tempo.emplace();
        analysis.tempo->result = {128.0, 0.9};
        analysis.tempo->autocorrelation.assign(1381, 0.5f);
        for (long i = 0; i < count; ++i) {
            const std::string identity = prefix + "-" + std::to_string(i);
            quintrel::library::FileStamp stamp{"/music/" + identity + ".flac", 1, static_cast<std::uint64_t>(i),
                                               1000 + i, i, i};
            analysis.tempo->result.bpm = 60.0 + static_cast<double>(i % 200);
            library.store(stamp, identity, analysis);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
