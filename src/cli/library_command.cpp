// quintrel-cli library export | import FILE.

#include "cli/library_command.hpp"

#include "cli/command_line.hpp"
#include "cli/output.hpp"
#include "library/library.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace quintrel::cli {

namespace {

constexpr std::string_view usageLine = "Usage: quintrel-cli library export\n"
                                       "       quintrel-cli library import FILE\n";

std::string helpText()
{
    std::string text(usageLine);
    text += R"(The library keeps what analyse, tag and the window found in each audio file
and the tempo you set for it: $XDG_DATA_HOME/quintrel/library.sqlite3
(~/.local/share/quintrel/library.sqlite3 without XDG_DATA_HOME).

Commands:
  export          print the library on standard output, one JSON object a
                  line and file: its audio identity, where it was last seen,
                  its analysis and what you set
  import FILE     merge the lines of FILE (- for standard input), as export
                  wrote them in this or another library, into this one: a
                  choice you made there replaces the one held here, an
                  analysis only fills in where none is held, and where a file
                  was seen stays this library's unless it has none. Prints
                  "N added, N merged, N rejected": files new to the library,
                  files it held already, and lines that are not a library's
                  (each also named on standard error as "FILE:LINE: not a
                  library line")

Options:
  -h, --help      show this help and exit

Exit status:
  0  done
  1  the library can't be opened or written, FILE can't be read, a line was
     rejected, or the output could not be written
  2  the command line is wrong
)";
    return text;
}

struct LibraryOptions {
    std::vector<std::string> operands;
    bool help = false;
};

LibraryOptions parseOptions(Arguments arguments)
{
    LibraryOptions options;
    CommandLine line;
    line.flag("-h,--help", options.help);
    line.operands(options.operands);
    line.parse(arguments);
    if (options.help)
        return options;
    if (options.operands.empty())
        throw UsageError("no command given: export or import FILE");
    const std::string& command = options.operands.front();
    if (command == "export" && options.operands.size() != 1)
        throw UsageError("export takes no file");
    else if (command == "import" && options.operands.size() != 2)
        throw UsageError("import takes one file");
    else if (command != "export" && command != "import")
        throw UsageError("unknown command '" + command + "'");
    return options;
}

int exportLibrary(library::Library& library)
{
    // Streamed: a library of a million files is gigabytes of lines.
    std::ios::sync_with_stdio(false);
    library.exportLines(std::cout);
    std::cout.flush();
    if (!std::cout) {
        writeNow(stderr, "quintrel-cli library: can't write the library's lines.\n");
        return commandFailed;
    }
    return success;
}

int importLines(library::Library& library, const std::string& file)
{
    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) {
            writeNow(stderr, "quintrel-cli library: can't read " + file + ".\n");
            return commandFailed;
        }
    }
    const library::ImportReport report = library.importLines(file == "-" ? std::cin : opened);
    for (const std::size_t line : report.rejectedLines)
        writeNow(stderr, file + ":" + std::to_string(line) + ": not a library line\n");
    writeNow(stdout, std::to_string(report.added) + " added, " + std::to_string(report.merged) + " merged, " +
                         std::to_string(report.rejectedLines.size()) + " rejected\n");
    return report.rejectedLines.empty() ? success : commandFailed;
}

int runLibraryCommand(const LibraryOptions& options)
{
    try {
        library::Library library(library::defaultLibraryFile());
        if (library.notice())
            writeNow(stderr, "quintrel-cli library: " + *library.notice() + "\n");
        if (options.operands.front() == "export")
            return exportLibrary(library);
        return importLines(library, options.operands[1]);
    } catch (const library::LibraryError& error) {
        writeNow(stderr, "quintrel-cli library: " + std::string(error.what()) +
                             (error.detail().empty() ? "" : " (" + error.detail() + ")") + "\n");
        return commandFailed;
    }
}

} // namespace

int runLibrary(Arguments arguments)
{
    return runCommand("library", usageLine, arguments, parseOptions, helpText, runLibraryCommand);
}

} // namespace quintrel::cli
