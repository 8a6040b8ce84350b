// brackenmoor-references: the modules that a target of a CMake build tree refers to, or their
// public top-level types, as the design-time helpers list them for a component of that target.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/common/design_time_utilities.h"
#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/ide/service_provider.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/globalization/culture_info.h"

namespace {

namespace fs = std::filesystem;
using brackenmoor::common::DesignTimeUtilities;
using brackenmoor::platform::CultureInfo;
using brackenmoor::platform::FromUtf8;
using brackenmoor::platform::ToUtf8;

constexpr std::string_view kName = "brackenmoor-references";
constexpr std::string_view kUsage =
    "usage: brackenmoor-references <build-dir> <target> [--types] [--culture NAME]\n";
constexpr std::string_view kHelp =
    "\n"
    "Lists the modules that <target> of the CMake build tree <build-dir> refers to, one per\n"
    "line: the core library, the target's own module where it loads, then the shared\n"
    "libraries it links itself and the module libraries it depends on, in that order.\n"
    "\n"
    "  --types         list the public top-level types of those modules instead, sorted by\n"
    "                  full name\n"
    "  --culture NAME  sort by the collation of the culture NAME (a locale name such as\n"
    "                  de_DE) instead of the current one (LC_ALL, LC_COLLATE, LANG)\n"
    "  --help          show this text\n"
    "\n"
    "The tree is read through CMake's File API. The first run on a tree writes the query and\n"
    "asks to run cmake on the tree again, which writes the reply.\n";

struct Arguments {
  fs::path buildDirectory;
  std::u16string target;
  bool types = false;
  std::optional<CultureInfo> culture;
};

// Reads the command line; a text for the user when it is not one the tool takes.
struct UsageError {
  std::string message;
};

Arguments Parse(int argc, char** argv, bool& help) {
  Arguments arguments;
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || !argument.starts_with("-") || argument == "-") {
      positional.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--types") {
      arguments.types = true;
    } else if (argument == "--culture" || argument.starts_with("--culture=")) {
      std::string_view name;
      if (argument == "--culture") {
        if (i + 1 == argc)
          throw UsageError{"--culture needs a culture name"};
        name = argv[++i];
      } else {
        name = argument.substr(std::string_view("--culture=").size());
      }
      try {
        arguments.culture.emplace(FromUtf8(name));
      } catch (const brackenmoor::platform::ArgumentException&) {
        throw UsageError{"--culture: \"" + std::string(name) + "\" is not a locale name"};
      }
    } else {
      throw UsageError{"unknown option " + std::string(argument)};
    }
  }
  if (help)
    return arguments;
  if (positional.size() != 2) {
    throw UsageError{positional.size() < 2 ? "a build tree and a target are needed"
                                           : "too many arguments"};
  }
  if (positional[0].empty())
    throw UsageError{"the build tree is an empty path"};
  arguments.buildDirectory = fs::path(positional[0]);
  arguments.target = FromUtf8(positional[1]);
  return arguments;
}

int Run(const Arguments& arguments) {
  if (arguments.culture)
    CultureInfo::SetCurrentCulture(*arguments.culture);
  const auto tree =
      std::make_shared<const brackenmoor::ide::CMakeBuildTree>(arguments.buildDirectory);
  const auto provider = brackenmoor::ide::ServiceProvider::ForTarget(tree, arguments.target);
  std::string out;
  if (arguments.types) {
    for (const brackenmoor::platform::Type* type :
         DesignTimeUtilities::GetReferencedTypes(&provider)) {
      out += ToUtf8(type->FullName());
      out += '\n';
    }
  } else {
    for (const brackenmoor::platform::Assembly* assembly :
         DesignTimeUtilities::GetReferencedAssemblies(&provider)) {
      out += ToUtf8(assembly->Name());
      out += '\n';
    }
  }
  std::cout << out << std::flush;
  if (!std::cout) {
    std::cerr << kName << ": the list cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool help = false;
  Arguments arguments;
  try {
    arguments = Parse(argc, argv, help);
  } catch (const UsageError& error) {
    std::cerr << kName << ": " << error.message << '\n' << kUsage;
    return 2;
  }
  if (help) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  try {
    return Run(arguments);
  } catch (const std::exception& error) {
    // A platform error's own message, without the parameter name that an ArgumentException's
    // what() adds (the tree has no such target: the message says so).
    std::cerr << kName << ": " << ToUtf8(brackenmoor::platform::GetMessage(error)) << '\n';
  } catch (...) {
    std::cerr << kName << ": failed for a reason that cannot be told\n";
  }
  return 1;
}
