#include "ide/detail/reply_reader.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    _backtraces = Backtraces();
    _targetFiles.clear();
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

 public:
  // Whether the index `indexName` answers this program's query at all.
  bool Answers(const std::string& indexName) {
    const fs::path indexFile = ReplyDirectory(_tree) / indexName;
    const json index = Load(indexFile);
    const json* client = Optional(Member(index, "reply", indexFile),
                                  std::string(CMakeBuildTree::kClientName).c_str(), indexFile);
    return client != nullptr && Optional(*client, "query.json", indexFile) != nullptr;
  }

 private:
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

  // A backtrace, by its id among the Backtraces of the reply.
  using Backtrace = std::uint32_t;
  static constexpr Backtrace kNoCaller = std::numeric_limits<Backtrace>::max();

  // The backtraces of a reply. A chain of calls (file, line and command of a call, then the
  // chain of its caller) has one id, the same in every target file that holds it, so that
  // backtraces compare by id across files, however long their chains, and none is spelt out.
  class Backtraces {
   public:
    struct Call {
      std::uint32_t file = 0;     // a Text id; the empty text when the reply gives none
      std::uint32_t command = 0;  // the same
      std::uint64_t line = 0;
      bool hasLine = false;
      Backtrace caller = kNoCaller;
      auto operator<=>(const Call&) const = default;
    };

    // The id of `text`, a file or command name.
    std::uint32_t Text(const std::string& text) {
      return _texts.try_emplace(text, static_cast<std::uint32_t>(_texts.size())).first->second;
    }

    // The id of the backtrace whose innermost call is `call`; `file` is the reply file that
    // holds it.
    Backtrace Of(const Call& call, const fs::path& file) {
      // The two largest ids mark the nodes of a graph not yet read and those being read.
      if (_commands.size() >= kNoCaller - 1)
        Malformed(file, "has more backtrace nodes than a reply can hold");
      const auto [at, added] = _calls.try_emplace(call, static_cast<Backtrace>(_commands.size()));
      if (added)
        _commands.push_back(call.command);
      return at->second;
    }

    // Whether the innermost command of `backtrace` is `command`.
    bool Is(Backtrace backtrace, std::string_view command) const {
      const auto found = _texts.find(command);
      return found != _texts.end() && _commands[backtrace] == found->second;
    }

   private:
    std::map<std::string, std::uint32_t, std::less<>> _texts;
    // An ordered map, not a hashed one: no reply, however made, turns its look-ups linear.
    std::map<Call, Backtrace> _calls;
    std::vector<std::uint32_t> _commands;  // by backtrace: the Text id of its innermost command
  };

  // The backtrace graph of one target file as the reply gives it, nodes naming their files,
  // commands and callers by index; read only as far as the file's backtraces reach, each node
  // once.
  class BacktraceGraph {
   public:
    BacktraceGraph(const json& object, const fs::path& file, Backtraces& backtraces)
        : _object(object), _file(file), _backtraces(backtraces) {}

    // The backtrace whose innermost node is the reply's node index `node`.
    Backtrace Of(const json& node) {
      if (_nodes == nullptr) {
        _graph = &Member(_object, "backtraceGraph", _file);
        _nodes = &Array(Member(*_graph, "nodes", _file), _file, "nodes");
        _ids.assign(_nodes->size(), kUnread);
      }
      // Outward to the first node whose backtrace is known or that has no caller, then inward
      // again, giving each node on the way its backtrace.
      _path.clear();
      Backtrace caller = kNoCaller;
      for (std::uint64_t at = Unsigned(node, _file);;) {
        if (at >= _ids.size())
          Malformed(_file, "names a backtrace node it does not have");
        if (_ids[at] == kWalking)
          Malformed(_file, "has a backtrace node that is among its own callers");
        if (_ids[at] != kUnread) {
          caller = _ids[at];
          break;
        }
        _ids[at] = kWalking;
        _path.push_back(static_cast<std::size_t>(at));
        const json* parent = Optional((*_nodes)[at], "parent", _file);
        if (parent == nullptr)
          break;
        at = Unsigned(*parent, _file);
      }
      for (auto at = _path.rbegin(); at != _path.rend(); ++at) {
        caller = _backtraces.Of(CallAt(*at, caller), _file);
        _ids[*at] = caller;
      }
      return caller;
    }

   private:
    static constexpr Backtrace kUnread = kNoCaller;
    static constexpr Backtrace kWalking = kNoCaller - 1;

    Backtraces::Call CallAt(std::size_t at, Backtrace caller) {
      const json& entry = (*_nodes)[at];
      Backtraces::Call call;
      call.file = Text(entry, "files", "file");
      call.command = Text(entry, "commands", "command");
      if (const json* line = Optional(entry, "line", _file)) {
        call.line = Unsigned(*line, _file);
        call.hasLine = true;
      }
      call.caller = caller;
      return call;
    }

    // The Text id of the name that node `entry` gives by index into the graph's `list`.
    std::uint32_t Text(const json& entry, const char* list, const char* member) {
      const json* index = Optional(entry, member, _file);
      if (index == nullptr)
        return _backtraces.Text({});
      const json& items = Array(Member(*_graph, list, _file), _file, list);
      const std::uint64_t i = Unsigned(*index, _file);
      if (i >= items.size() || !items[i].is_string())
        Malformed(_file, std::string("names a backtrace ") + member + " it does not have");
      return _backtraces.Text(items[i].get_ref<const std::string&>());
    }

    const json& _object;
    const fs::path& _file;
    Backtraces& _backtraces;
    const json* _graph = nullptr;
    const json* _nodes = nullptr;
    std::vector<Backtrace> _ids;     // by node: its backtrace, kUnread or kWalking
    std::vector<std::size_t> _path;  // the nodes of the walk under way
  };

  // What the reader keeps of a target file once it is read: the target, and what its
  // dependencies and link step say, each backtrace by its Backtraces id.
  struct TargetFile {
    CMakeTarget target;
    std::string id;
    struct Dependency {
      std::string id;
      bool byAddDependencies = false;  // declared by add_dependencies
    };
    std::vector<Dependency> dependencies;
    struct Library {
      std::string text;
      std::optional<Backtrace> from;  // where it was named, when the reply says
      bool byLinkCommand = false;     // named by target_link_libraries or link_libraries
    };
    std::vector<Library> libraries;
    // Where its link items and dependencies were declared, sorted.
    std::vector<Backtrace> declared;
  };

  // Reads the target file `file`, once for the whole reply however many configurations name it.
  const TargetFile& LoadTarget(const fs::path& file, const fs::path& sourceDirectory) {
    auto& cached = _targetFiles[file];
    if (cached)
      return *cached;
    const json object = Load(file);
    auto read = std::make_unique<TargetFile>();
    read->target = ReadTarget(object, file, sourceDirectory);
    read->id = StringMember(object, "id", file);
    BacktraceGraph graph(object, file, _backtraces);
    if (const json* link = Optional(object, "link", file)) {
      if (const json* fragments = Optional(*link, "commandFragments", file)) {
        for (const json& fragment : Array(*fragments, file, "commandFragments")) {
          const json* role = Optional(fragment, "role", file);
          if (role == nullptr || !role->is_string() || *role != "libraries")
            continue;
          std::string text = Unquote(StringMember(fragment, "fragment", file));
          if (text.empty() || text.starts_with('-'))
            continue;
          TargetFile::Library library{std::move(text), std::nullopt, false};
          if (const json* backtrace = Optional(fragment, "backtrace", file)) {
            library.from = graph.Of(*backtrace);
            library.byLinkCommand = _backtraces.Is(*library.from, "target_link_libraries") ||
                                    _backtraces.Is(*library.from, "link_libraries");
            read->declared.push_back(*library.from);
          }
          read->libraries.push_back(std::move(library));
        }
      }
    }
    if (const json* dependencies = Optional(object, "dependencies", file)) {
      for (const json& dependency : Array(*dependencies, file, "dependencies")) {
        TargetFile::Dependency item{StringMember(dependency, "id", file), false};
        if (const json* backtrace = Optional(dependency, "backtrace", file)) {
          const Backtrace from = graph.Of(*backtrace);
          item.byAddDependencies = _backtraces.Is(from, "add_dependencies");
          read->declared.push_back(from);
        }
        read->dependencies.push_back(std::move(item));
      }
    }
    std::sort(read->declared.begin(), read->declared.end());
    read->declared.erase(std::unique(read->declared.begin(), read->declared.end()),
                         read->declared.end());
    cached = std::move(read);
    return *cached;
  }

  CMakeConfiguration ReadConfiguration(const json& entry, const fs::path& codemodelFile,
                                       const fs::path& sourceDirectory) {
    CMakeConfiguration configuration;
    configuration.name = FromUtf8(StringMember(entry, "name", codemodelFile));
    const json& targetList =
        Array(Member(entry, "targets", codemodelFile), codemodelFile, "targets");

    // The link step and the dependencies name other targets; they are matched once every
    // target is read.
    std::vector<std::pair<const TargetFile*, fs::path>> files;
    std::map<std::string_view, std::size_t, std::less<>> byId;
    for (const json& reference : targetList) {
      fs::path file = Resolve(codemodelFile, Member(reference, "jsonFile", codemodelFile));
      const TargetFile& read = LoadTarget(file, sourceDirectory);
      configuration.targets.push_back(read.target);
      if (!byId.emplace(read.id, configuration.targets.size() - 1).second) {
        Malformed(file, "repeats the target id " + read.id);
      }
      files.emplace_back(&read, std::move(file));
    }

    std::map<fs::path, std::size_t> byArtifact;
    for (std::size_t i = 0; i < configuration.targets.size(); ++i) {
      for (const fs::path& artifact : configuration.targets[i].artifacts) {
        byArtifact.emplace(artifact, i);
      }
    }

    for (std::size_t i = 0; i < files.size(); ++i) {
      CMakeTarget& target = configuration.targets[i];
      const TargetFile& item = *files[i].first;
      const fs::path& file = files[i].second;
      for (const TargetFile::Dependency& dependency : item.dependencies) {
        const auto found = byId.find(dependency.id);
        if (found == byId.end())
          Malformed(file, "depends on the unknown target " + dependency.id);
        target.dependencies.push_back(found->second);
        // A module library cannot be linked: only add_dependencies makes one a dependency.
        if (configuration.targets[found->second].type == CMakeTargetType::ModuleLibrary ||
            dependency.byAddDependencies) {
          target.orderDependencies.push_back(found->second);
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
      const auto inherited = [&](Backtrace from) {
        return std::any_of(
            target.dependencies.begin(), target.dependencies.end(), [&](std::size_t dependency) {
              const std::vector<Backtrace>& declared = files[dependency].first->declared;
              return dependency != i && std::binary_search(declared.begin(), declared.end(), from);
            });
      };
      for (const TargetFile::Library& library : item.libraries) {
        const bool own = !library.from || (library.byLinkCommand && !inherited(*library.from));
        const std::string& text = library.text;
        // Ninja links from the top of the build tree, Makefiles from the target's folder. A
        // versioned library is linked by its file (libx.so.1.2), its artifact is its link name
        // (libx.so).
        std::optional<std::size_t> linked;
        for (const std::string& name : {text, WithoutVersion(text)}) {
          for (const fs::path* base :
               {&_tree, static_cast<const fs::path*>(&target.buildDirectory)}) {
            const auto found = byArtifact.find(Absolute(*base, name, file));
            if (!linked && found != byArtifact.end())
              linked = found->second;
          }
        }
        if (linked && *linked == i)
          continue;
        const fs::path linkedFile =
            linked ? configuration.targets[*linked].artifacts.front() : Absolute(_tree, text, file);
        const auto same = [&](const CMakeLinkItem& other) { return other.file == linkedFile; };
        if (std::find_if(target.linkLine.begin(), target.linkLine.end(), same) ==
            target.linkLine.end())
          target.linkLine.push_back({linkedFile, linked});
        if (!own || std::find_if(target.linkItems.begin(), target.linkItems.end(), same) !=
                        target.linkItems.end())
          continue;
        target.linkItems.push_back({linkedFile, linked});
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
  Backtraces _backtraces;
  // The target files read so far, by path.
  std::map<fs::path, std::unique_ptr<const TargetFile>> _targetFiles;
};

}  // namespace

fs::path NormalDirectory(const fs::path& directory) {
  fs::path normal = fs::absolute(directory).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path())
    normal = normal.parent_path();
  return normal;
}

bool HasReply(const fs::path& tree, ReplyFiles& files) {
  ReplyReader reader(tree, files);
  const std::string index = reader.NewestIndex();
  return !index.empty() && reader.Answers(index);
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
