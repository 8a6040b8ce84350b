#include "ide/detail/reply_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "ide/detail/module_files.h"

namespace brackenmoor::ide::detail {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::FormatException;
using platform::FromUtf8;
using platform::InvalidOperationException;
using platform::IOException;

namespace {

// The target type that the File API's name `name` stands for, by the names ToString gives.
std::optional<CMakeTargetType> TargetTypeNamed(std::string_view name) {
  for (int value = 0; value <= static_cast<int>(CMakeTargetType::Utility); ++value) {
    const auto type = static_cast<CMakeTargetType>(value);
    const std::u16string_view text = ToString(type);
    if (std::equal(text.begin(), text.end(), name.begin(), name.end()))
      return type;
  }
  return std::nullopt;
}

fs::path ReplyDirectory(const fs::path& tree) {
  return tree / ".cmake" / "api" / "v1" / "reply";
}

[[noreturn]] void NoReply(const fs::path& tree) {
  throw InvalidOperationException(
      FromUtf8(tree.string() +
               " holds no CMake File API reply to this program's query yet: run cmake on it again "
               "(cmake " +
               tree.string() + ") so that it writes one."));
}

// Thrown inside the reader when a file that the reply index leads to is gone, which happens
// when cmake writes a new reply while it is being read: the reader then starts again from the
// newest index.
struct ReplyFileMissing {
  fs::path file;
};

// Reads one reply: the newest index, the codemodel it names and the codemodel's target files.
class ReplyReader {
 public:
  ReplyReader(const fs::path& tree, ReplyFiles& files) : _tree(tree), _files(files) {}

  // The name of the newest reply index, or empty when there is none.
  std::string NewestIndex() {
    std::string newest;
    for (std::string& name : _files.List(ReplyDirectory(_tree))) {
      if (name.starts_with("index-") && name.ends_with(".json") && name > newest) {
        newest = std::move(name);
      }
    }
    return newest;
  }

  // Reads the reply whose index is `indexName`: the top-level source directory and the
  // configurations.
  void Read(const std::string& indexName, fs::path& sourceDirectory,
            std::vector<CMakeConfiguration>& configurations) {
    const fs::path indexFile = ReplyDirectory(_tree) / indexName;
    const json index = Load(indexFile);
    const fs::path codemodelFile = Resolve(indexFile, CodemodelReference(index, indexFile));
    const json codemodel = Load(codemodelFile);

    const json& version = Member(codemodel, "version", codemodelFile);
    if (Unsigned(Member(version, "major", codemodelFile), codemodelFile) != 2) {
      Malformed(codemodelFile, "is not a codemodel of version 2");
    }
    const json& paths = Member(codemodel, "paths", codemodelFile);
    sourceDirectory = Path(StringMember(paths, "source", codemodelFile), codemodelFile);
    if (!sourceDirectory.is_absolute()) {
      Malformed(codemodelFile, "names a source directory that is not absolute");
    }
    sourceDirectory = NormalDirectory(sourceDirectory);

    const json& configurationList =
        Array(Member(codemodel, "configurations", codemodelFile), codemodelFile, "configurations");
    if (configurationList.empty())
      Malformed(codemodelFile, "lists no configuration");
    for (const json& entry : configurationList) {
      configurations.push_back(ReadConfiguration(entry, codemodelFile, sourceDirectory));
    }
  }

 private:
  [[noreturn]] static void Malformed(const fs::path& file, std::string_view what) {
    throw FormatException(FromUtf8(file.string() + ": " + std::string(what)));
  }

  static const json& Member(const json& object, const char* name, const fs::path& file) {
    if (!object.is_object())
      Malformed(file, std::string("expected an object holding \"") + name + "\"");
    const auto found = object.find(name);
    if (found == object.end())
      Malformed(file, std::string("has no member \"") + name + "\"");
    return *found;
  }

  // The member `name` of `object`, or null when the object has none.
  static const json* Optional(const json& object, const char* name, const fs::path& file) {
    if (!object.is_object())
      Malformed(file, std::string("expected an object holding \"") + name + "\"");
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
  }

  // The member `name` of `object`, which must be a string.
  static const std::string& StringMember(const json& object, const char* name,
                                         const fs::path& file) {
    const json& value = Member(object, name, file);
    if (!value.is_string())
      Malformed(file, std::string("\"") + name + "\" is not a string");
    return value.get_ref<const std::string&>();
  }

  static const json& Array(const json& value, const fs::path& file, std::string_view what) {
    if (!value.is_array())
      Malformed(file, "\"" + std::string(what) + "\" is not an array");
    return value;
  }

  static std::uint64_t Unsigned(const json& value, const fs::path& file) {
    if (!value.is_number_unsigned())
      Malformed(file, "expected an unsigned integer");
    return value.get<std::uint64_t>();
  }

  // A path as the reply spells it; a path holding a NUL character is malformed, since the
  // system would read it as a shorter one.
  static fs::path Path(const std::string& text, const fs::path& file) {
    if (text.find('\0') != std::string::npos)
      Malformed(file, "names a path holding NUL");
    return fs::path(text);
  }

  // `text` taken against `base` when it is relative, lexically normal.
  static fs::path Absolute(const fs::path& base, const std::string& text, const fs::path& file) {
    const fs::path path = Path(text, file);
    return (path.is_absolute() ? path : base / path).lexically_normal();
  }
  // The same for a directory, without a trailing separator.
  static fs::path AbsoluteDirectory(const fs::path& base, const std::string& text,
                                    const fs::path& file) {
    return NormalDirectory(Absolute(base, text, file));
  }

  json Load(const fs::path& file) {
    std::optional<std::string> bytes = _files.Read(file);
    if (!bytes)
      throw ReplyFileMissing{file};
    try {
      return json::parse(*bytes);
    } catch (const json::exception& error) {
      Malformed(file, std::string("is not valid JSON (") + error.what() + ")");
    }
  }

  // The reply file that `jsonFile`, found in `from`, names: relative to the folder of `from`,
  // and inside the build tree.
  fs::path Resolve(const fs::path& from, const json& jsonFile) {
    if (!jsonFile.is_string())
      Malformed(from, "\"jsonFile\" is not a string");
    const fs::path path = Path(jsonFile.get_ref<const std::string&>(), from);
    if (path.is_absolute())
      Malformed(from, "names the reply file " + path.string() + " by an absolute path");
    const fs::path resolved = (from.parent_path() / path).lexically_normal();
    const fs::path relative = resolved.lexically_relative(_tree);
    if (relative.empty() || *relative.begin() == ".." || !resolved.has_filename()) {
      Malformed(from, "names the reply file " + path.string() +
                          ", which lies outside the build tree " + _tree.string());
    }
    return resolved;
  }

  // The jsonFile of the codemodel that the index gives this program's query.
  const json& CodemodelReference(const json& index, const fs::path& indexFile) {
    const json* client = Optional(Member(index, "reply", indexFile),
                                  std::string(CMakeBuildTree::kClientName).c_str(), indexFile);
    if (client == nullptr)
      NoReply(_tree);
    const json* query = Optional(*client, "query.json", indexFile);
    if (query == nullptr)
      NoReply(_tree);
    ThrowCMakeError(*query, indexFile);
    const json& responses = Member(*query, "responses", indexFile);
    ThrowCMakeError(responses, indexFile);
    for (const json& response : Array(responses, indexFile, "responses")) {
      ThrowCMakeError(response, indexFile);
      const json* kind = Optional(response, "kind", indexFile);
      if (kind != nullptr && kind->is_string() && *kind == "codemodel") {
        return Member(response, "jsonFile", indexFile);
      }
    }
    Malformed(indexFile, "answers the query with no codemodel");
  }

  // CMake answers a query it cannot serve with an object holding only "error".
  void ThrowCMakeError(const json& value, const fs::path& indexFile) {
    if (!value.is_object())
      return;
    const auto error = value.find("error");
    if (error == value.end())
      return;
    throw InvalidOperationException(
        FromUtf8(indexFile.string() + ": CMake could not answer the query of " + _tree.string() +
                 ": " + (error->is_string() ? error->get<std::string>() : error->dump())));
  }

  // Where a backtrace node of a target's reply points, with the calls that led there:
  // "file:line:command" for the node, then "<" and the same for each caller outward.
  static std::string Location(const json& object, const json& backtrace, const fs::path& file) {
    const json& graph = Member(object, "backtraceGraph", file);
    const json& nodes = Array(Member(graph, "nodes", file), file, "nodes");
    std::string location;
    std::uint64_t node = Unsigned(backtrace, file);
    // A well-formed graph is a tree; a loop of parents ends after as many steps as it has nodes.
    for (std::size_t step = 0; step < nodes.size(); ++step) {
      if (node >= nodes.size())
        Malformed(file, "names a backtrace node it does not have");
      const json& entry = nodes[node];
      const auto at = [&](const char* list, const char* member) -> std::string {
        const json* index = Optional(entry, member, file);
        if (index == nullptr)
          return {};
        const json& items = Array(Member(graph, list, file), file, list);
        const std::uint64_t i = Unsigned(*index, file);
        if (i >= items.size() || !items[i].is_string())
          Malformed(file, std::string("names a backtrace ") + member + " it does not have");
        return items[i].get<std::string>();
      };
      const json* line = Optional(entry, "line", file);
      if (step > 0)
        location += '<';
      location += at("files", "file") + ":" +
                  (line ? std::to_string(Unsigned(*line, file)) : std::string()) + ":" +
                  at("commands", "command");
      const json* parent = Optional(entry, "parent", file);
      if (parent == nullptr)
        break;
      node = Unsigned(*parent, file);
    }
    return location;
  }

  // Whether the innermost command of a Location is `command`.
  static bool IsCommand(std::string_view location, std::string_view command) {
    const std::string_view innermost = location.substr(0, location.find('<'));
    return innermost.size() > command.size() && innermost.ends_with(command) &&
           innermost[innermost.size() - command.size() - 1] == ':';
  }

  // The libraries of the link step of `object`, each with where it came from (empty when the
  // reply does not say).
  static std::vector<std::pair<std::string, std::string>> LinkLibraries(const json& object,
                                                                        const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> libraries;
    const json* link = Optional(object, "link", file);
    const json* fragments = link ? Optional(*link, "commandFragments", file) : nullptr;
    if (fragments == nullptr)
      return libraries;
    for (const json& fragment : Array(*fragments, file, "commandFragments")) {
      const json* role = Optional(fragment, "role", file);
      if (role == nullptr || !role->is_string() || *role != "libraries")
        continue;
      const std::string text = Unquote(StringMember(fragment, "fragment", file));
      if (text.empty() || text.starts_with('-'))
        continue;
      const json* backtrace = Optional(fragment, "backtrace", file);
      libraries.emplace_back(text, backtrace ? Location(object, *backtrace, file) : std::string());
    }
    return libraries;
  }

  // Where the target's dependencies were declared.
  static std::set<std::string> DependencyLocations(const json& object, const fs::path& file) {
    std::set<std::string> locations;
    const json* dependencies = Optional(object, "dependencies", file);
    if (dependencies == nullptr)
      return locations;
    for (const json& dependency : Array(*dependencies, file, "dependencies")) {
      if (const json* backtrace = Optional(dependency, "backtrace", file))
        locations.insert(Location(object, *backtrace, file));
    }
    return locations;
  }

  CMakeConfiguration ReadConfiguration(const json& entry, const fs::path& codemodelFile,
                                       const fs::path& sourceDirectory) {
    CMakeConfiguration configuration;
    configuration.name = FromUtf8(StringMember(entry, "name", codemodelFile));
    const json& targetList =
        Array(Member(entry, "targets", codemodelFile), codemodelFile, "targets");

    // The link step and the dependencies name other targets; they are matched once every
    // target is read.
    struct Pending {
      fs::path file;
      json object;
      std::vector<std::pair<std::string, std::string>> libraries;
      std::set<std::string> declared;  // where its link items and dependencies were declared
    };
    std::vector<Pending> pending;
    std::map<std::string, std::size_t, std::less<>> byId;
    for (const json& reference : targetList) {
      Pending item;
      item.file = Resolve(codemodelFile, Member(reference, "jsonFile", codemodelFile));
      item.object = Load(item.file);
      configuration.targets.push_back(ReadTarget(item.object, item.file, sourceDirectory));
      const std::string& id = StringMember(item.object, "id", item.file);
      if (!byId.emplace(id, configuration.targets.size() - 1).second) {
        Malformed(item.file, "repeats the target id " + id);
      }
      item.libraries = LinkLibraries(item.object, item.file);
      item.declared = DependencyLocations(item.object, item.file);
      for (const auto& library : item.libraries)
        item.declared.insert(library.second);
      pending.push_back(std::move(item));
    }

    std::map<fs::path, std::size_t> byArtifact;
    for (std::size_t i = 0; i < configuration.targets.size(); ++i) {
      for (const fs::path& artifact : configuration.targets[i].artifacts) {
        byArtifact.emplace(artifact, i);
      }
    }

    for (std::size_t i = 0; i < pending.size(); ++i) {
      CMakeTarget& target = configuration.targets[i];
      const Pending& item = pending[i];
      if (const json* dependencies = Optional(item.object, "dependencies", item.file)) {
        for (const json& dependency : Array(*dependencies, item.file, "dependencies")) {
          const std::string& id = StringMember(dependency, "id", item.file);
          const auto found = byId.find(id);
          if (found == byId.end())
            Malformed(item.file, "depends on the unknown target " + id);
          target.dependencies.push_back(found->second);
          // A module library cannot be linked: only add_dependencies makes one a dependency.
          const json* backtrace = Optional(dependency, "backtrace", item.file);
          if (configuration.targets[found->second].type == CMakeTargetType::ModuleLibrary ||
              (backtrace != nullptr &&
               IsCommand(Location(item.object, *backtrace, item.file), "add_dependencies"))) {
            target.orderDependencies.push_back(found->second);
          }
        }
      }
      std::sort(target.orderDependencies.begin(), target.orderDependencies.end());
      target.orderDependencies.erase(
          std::unique(target.orderDependencies.begin(), target.orderDependencies.end()),
          target.orderDependencies.end());
      // A library that another target of the tree brought along (its public link interface)
      // is named from a command of that target, one an imported target brought along from the
      // command that set its properties; the target's own items come from a link command of
      // its own. A library without a backtrace counts as its own.
      std::set<std::string> inherited;
      for (std::size_t dependency : target.dependencies) {
        if (dependency != i)
          inherited.insert(pending[dependency].declared.begin(),
                           pending[dependency].declared.end());
      }
      for (const auto& [text, location] : item.libraries) {
        const bool own = location.empty() || ((IsCommand(location, "target_link_libraries") ||
                                               IsCommand(location, "link_libraries")) &&
                                              !inherited.contains(location));
        if (!own)
          continue;
        // Ninja links from the top of the build tree, Makefiles from the target's folder. A
        // versioned library is linked by its file (libx.so.1.2), its artifact is its link name
        // (libx.so).
        std::optional<std::size_t> linked;
        for (const std::string& name : {text, WithoutVersion(text)}) {
          for (const fs::path* base :
               {&_tree, static_cast<const fs::path*>(&target.buildDirectory)}) {
            const auto found = byArtifact.find(Absolute(*base, name, item.file));
            if (!linked && found != byArtifact.end())
              linked = found->second;
          }
        }
        if (linked && *linked == i)
          continue;
        const fs::path file = linked ? configuration.targets[*linked].artifacts.front()
                                     : Absolute(_tree, text, item.file);
        const auto same = [&](const CMakeLinkItem& other) { return other.file == file; };
        if (std::find_if(target.linkItems.begin(), target.linkItems.end(), same) !=
            target.linkItems.end())
          continue;
        target.linkItems.push_back({file, linked});
        if (linked)
          target.linkDependencies.push_back(*linked);
      }
    }
    return configuration;
  }

  CMakeTarget ReadTarget(const json& object, const fs::path& file,
                         const fs::path& sourceDirectory) {
    CMakeTarget target;
    target.name = FromUtf8(StringMember(object, "name", file));
    target.id = FromUtf8(StringMember(object, "id", file));
    const std::string& type = StringMember(object, "type", file);
    const std::optional<CMakeTargetType> kind = TargetTypeNamed(type);
    if (!kind)
      Malformed(file, "names the unknown target type " + type);
    target.type = *kind;
    const json& paths = Member(object, "paths", file);
    target.sourceDirectory =
        AbsoluteDirectory(sourceDirectory, StringMember(paths, "source", file), file);
    target.buildDirectory = AbsoluteDirectory(_tree, StringMember(paths, "build", file), file);
    if (const json* artifacts = Optional(object, "artifacts", file)) {
      for (const json& artifact : Array(*artifacts, file, "artifacts")) {
        target.artifacts.push_back(Absolute(_tree, StringMember(artifact, "path", file), file));
      }
    }
    if (const json* sources = Optional(object, "sources", file)) {
      for (const json& source : Array(*sources, file, "sources")) {
        target.sources.push_back(
            Absolute(sourceDirectory, StringMember(source, "path", file), file));
      }
    }
    return target;
  }

  // A fragment of the link command without the shell quoting that CMake puts around a path
  // with special characters.
  static std::string Unquote(const std::string& fragment) {
    if (fragment.size() < 2 || fragment.front() != fragment.back())
      return fragment;
    if (fragment.front() == '\'')
      return fragment.substr(1, fragment.size() - 2);
    if (fragment.front() != '"')
      return fragment;
    std::string text;
    for (std::size_t i = 1; i + 1 < fragment.size(); ++i) {
      if (fragment[i] == '\\' && i + 2 < fragment.size())
        ++i;
      text.push_back(fragment[i]);
    }
    return text;
  }

  const fs::path& _tree;
  ReplyFiles& _files;
};

}  // namespace

fs::path NormalDirectory(const fs::path& directory) {
  fs::path normal = fs::absolute(directory).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path())
    normal = normal.parent_path();
  return normal;
}

Reply ReadReply(const fs::path& tree, ReplyFiles& files) {
  ReplyReader reader(tree, files);
  // A file that the index leads to can vanish when cmake writes a newer reply meanwhile; the
  // reader then starts again from the newer index, as the File API asks of its clients, a few
  // times at most.
  std::string used;
  for (int attempt = 0;; ++attempt) {
    const std::string index = reader.NewestIndex();
    if (index.empty())
      NoReply(tree);
    try {
      Reply reply;
      reader.Read(index, reply.sourceDirectory, reply.configurations);
      reply.index = ReplyDirectory(tree) / index;
      return reply;
    } catch (const ReplyFileMissing& missing) {
      if (index == used || attempt == 4) {
        throw IOException(FromUtf8(missing.file.string() +
                                   " is missing, though the reply index names it: run cmake on " +
                                   tree.string() + " again"));
      }
      used = index;
    }
  }
}

}  // namespace brackenmoor::ide::detail
