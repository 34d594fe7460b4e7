// ansconv: the ANSI art converter. `generate` turns the edition's art files into the C++ data the
// program is built with; `show` prints one file as the converter reads it, for the art's writers.
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ans/AnsiArt.h"
#include "ans/Bytes.h"
#include "ans/Edition.h"
#include "ans/Generate.h"
#include "ans/Preview.h"

namespace {

// Runs the command named by the first argument and turns its outcome into an exit code. One
// command loads and checks the whole edition before handing it to the writer of the sources; the
// other reads, decodes and prints a single file. The preview and requested help go to standard
// output and complaints to standard error, so a redirected preview holds no error text. Bad usage
// has an exit code of its own, which lets a build script tell a wrong call from bad art.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: ansconv generate --layout FILE --index FILE --out DIR\n"
    "       ansconv show FILE [--plain]\n"
    "       ansconv --help\n"
    "\n"
    "generate  reads the layout file and every art file it names (paths relative to the\n"
    "          layout's folder), checks them against the layout and the index file, and writes\n"
    "          DIR/Pictures.cpp and DIR/Banks.cpp; on any problem it writes nothing and exits 1.\n"
    "show      prints the file's cells as UTF-8 with 24-bit colours (--plain: characters only),\n"
    "          then its SAUCE fields; a file that does not decode is an error.\n";

// Reports bad usage; always the usage exit code.
int UsageError(const std::string& problem) {
  std::cerr << "ansconv: " << problem << "\n" << Usage;
  return ExitUsage;
}

// Whether any argument asks for help.
bool AsksForHelp(const std::vector<std::string>& arguments) {
  // The search covers the command word and option values too, so "generate --out -h" prints the
  // help and generates nothing.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

// Reads "--name value" pairs; nothing (with the problem) for an unknown, repeated or valueless
// option.
std::optional<std::map<std::string, std::string>> ReadOptions(
    const std::vector<std::string>& arguments, const std::vector<std::string>& known,
    std::string& problem) {
  std::map<std::string, std::string> options;
  // Names stand at even positions and values at odd ones. With "--layout a --out", the name at 2
  // finds 2 + 1 >= 3 and is reported as needing a value.
  for (std::size_t at = 0; at < arguments.size(); at += 2) {
    const std::string& name = arguments[at];
    // Tested before the missing value, so a stray last word is called unknown rather than said to
    // lack a value.
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      problem = "unknown argument \"" + name + "\"";
      return std::nullopt;
    }
    if (options.count(name) != 0) {
      problem = name + " given twice";
      return std::nullopt;
    }
    if (at + 1 >= arguments.size()) {
      problem = name + " needs a value";
      return std::nullopt;
    }
    options[name] = arguments[at + 1];
  }
  // Each known option is required, which is what lets Generate call at() on the result without a
  // throw. The first one missing in the order of known is reported.
  for (const std::string& name : known) {
    if (options.count(name) == 0) {
      problem = "missing " + name;
      return std::nullopt;
    }
  }
  return options;
}

// ansconv generate --layout FILE --index FILE --out DIR
int Generate(const std::vector<std::string>& arguments) {
  std::string problem;
  const auto options = ReadOptions(arguments, {"--layout", "--index", "--out"}, problem);
  if (!options) return UsageError(problem);
  Ans::Edition edition;
  std::vector<Ans::Diagnostic> problems;
  if (!Ans::LoadEdition(options->at("--layout"), options->at("--index"), edition, problems)) {
    // Prints the problems in the order they were gathered; returning here keeps the writer from
    // running on a rejected edition.
    for (const Ans::Diagnostic& diagnostic : problems) std::cerr << diagnostic.Text() << "\n";
    return ExitFailure;
  }
  std::string error;
  if (!Ans::WriteGeneratedSources(edition, options->at("--out"), error)) {
    std::cerr << error << "\n";
    return ExitFailure;
  }
  return ExitSuccess;
}

// ansconv show FILE [--plain]
int Show(const std::vector<std::string>& arguments) {
  std::optional<std::string> file;
  Ans::PreviewStyle style = Ans::PreviewStyle::Coloured;
  for (const std::string& argument : arguments) {
    if (argument == "--plain") {
      style = Ans::PreviewStyle::Plain;
    } else if (!argument.empty() && argument[0] == '-') {
      // A lone dash ends here as well, and a file whose name starts with a dash must be given as
      // "./-name".
      return UsageError("unknown option \"" + argument + "\"");
    } else if (file) {
      return UsageError("show takes one file");
    } else {
      file = argument;
    }
  }
  if (!file) return UsageError("show needs a file");
  Ans::Bytes bytes;
  if (!Ans::ReadFileBytes(*file, bytes)) {
    std::cerr << *file << ": cannot read the file\n";
    return ExitFailure;
  }
  const Ans::DecodeResult decoded = Ans::DecodeAnsi(bytes);
  if (!decoded.Ok()) {
    std::cerr << Ans::DiagnosticAt(*file, bytes, *decoded.Error).Text() << "\n";
    return ExitFailure;
  }
  std::cout << Ans::Preview(decoded.Art, style);
  // A write failure the stream has noticed by now becomes exit code 1.
  return std::cout.good() ? ExitSuccess : ExitFailure;
}

}  // namespace

// Dispatches to the command named by the first argument.
int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) return UsageError("no command");
  // Comes before the dispatch, so help needs no valid command.
  if (AsksForHelp(all)) {
    std::cout << Usage;
    return ExitSuccess;
  }
  const std::vector<std::string> arguments(all.begin() + 1, all.end());
  if (all[0] == "generate") return Generate(arguments);
  if (all[0] == "show") return Show(arguments);
  return UsageError("unknown command \"" + all[0] + "\"");
}
