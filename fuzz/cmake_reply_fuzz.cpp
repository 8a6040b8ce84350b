// Feeds arbitrary reply files to the File API reader, from memory: the input holds the reply
// index, the codemodel and the target file, separated by \x01 (which JSON text never holds
// raw). Reading must either give a tree whose indexes all lie inside its targets, or raise
// FormatException, IOException or InvalidOperationException. Deep backtrace graphs need large
// inputs: fuzz/cmake_reply_fuzz.options raises the input limit, and a seed holds a chain of
// 1,500 calls named by 50 link items and configurations that share the target file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brackenmoor/ide/cmake_build_tree.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "ide/detail/reply_files.h"
#include "ide/detail/reply_reader.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTree = "/fuzz/build";

// Serves the parts in the order the reader asks for files: index, codemodel, then every target
// file from the last part.
class FuzzReplyFiles final : public brackenmoor::ide::detail::ReplyFiles {
 public:
  explicit FuzzReplyFiles(std::string_view input) {
    for (int i = 0; i < 2; ++i) {
      const auto end = input.find('\x01');
      _parts.emplace_back(input.substr(0, end));
      input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    _parts.emplace_back(input);
  }

  std::vector<std::string> List(const fs::path&) override { return {"index-fuzz.json"}; }
  std::optional<std::string> Read(const fs::path& file) override {
    if (file.filename() == "missing.json")
      return std::nullopt;
    const std::size_t part = _reads < 2 ? _reads : 2;
    ++_reads;
    return _parts[part];
  }

 private:
  std::vector<std::string> _parts;
  std::size_t _reads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brackenmoor;
  FuzzReplyFiles files(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const ide::CMakeBuildTree tree = ide::detail::ReadBuildTree(kTree, files);
    for (const ide::CMakeConfiguration& configuration : tree.Configurations()) {
      for (const ide::CMakeTarget& target : configuration.targets) {
        for (const auto* indexes :
             {&target.linkDependencies, &target.dependencies, &target.orderDependencies}) {
          for (std::size_t i : *indexes) {
            if (i >= configuration.targets.size())
              std::abort();
          }
        }
        for (const ide::CMakeLinkItem& item : target.linkItems) {
          if (item.target && *item.target >= configuration.targets.size())
            std::abort();
        }
      }
    }
  } catch (const platform::FormatException&) {
  } catch (const platform::IOException&) {
  } catch (const platform::InvalidOperationException&) {
  }
  return 0;
}
