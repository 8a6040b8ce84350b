// How much memory reading a reply takes, counted by this program's own operator new: a reply of
// N bytes may take a few times N, however deep its backtraces and however many configurations
// name the same target files.
#include <malloc.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "brackenmoor/ide/cmake_build_tree.h"
#include "ide/detail/reply_reader.h"
#include "ide/memory_reply_files.h"

namespace {

std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

void* Counted(void* block) {
  if (block == nullptr)
    throw std::bad_alloc();
  const std::size_t now = heapInUse += ::malloc_usable_size(block);
  std::size_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void Uncounted(void* block) noexcept {
  if (block == nullptr)
    return;
  heapInUse -= ::malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Counted(std::malloc(std::max<std::size_t>(size, 1)));
}
void* operator new[](std::size_t size) {
  return Counted(std::malloc(std::max<std::size_t>(size, 1)));
}
void* operator new(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  return Counted(std::aligned_alloc(
      alignment, (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void operator delete(void* block) noexcept {
  Uncounted(block);
}
void operator delete[](void* block) noexcept {
  Uncounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Uncounted(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  Uncounted(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  Uncounted(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  Uncounted(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  Uncounted(block);
}

namespace brackenmoor::ide {
namespace {

// The most heap that reading a reply may take, per byte of its files (each file counted once,
// however many configurations name it).
constexpr double kBytesPerReplyByte = 10;

// A target file whose backtrace graph is one chain of `depth` calls in a file named by a long
// path (as an installed package's are), the innermost of which linked each of `links`
// libraries and declared the dependency on `dependency` (if not empty): every backtrace of the
// file reaches back through the whole chain.
std::string DeepTarget(const std::string& name, const std::string& dependency, int depth,
                       int links) {
  std::string text = R"({"name":")" + name + R"(","id":")" + name +
                     R"(::@1","type":"SHARED_LIBRARY","paths":{"source":".","build":"."},)"
                     R"("artifacts":[{"path":"lib)" +
                     name + R"(.so"}],"sources":[{"path":")" + name + R"(.cpp"}],)";
  const std::string innermost = std::to_string(depth - 1);
  if (!dependency.empty())
    text += R"("dependencies":[{"id":")" + dependency + R"(::@1","backtrace":)" + innermost + "}],";
  text += R"("link":{"commandFragments":[)";
  for (int i = 0; i < links; ++i) {
    text += (i ? "," : "") + std::string(R"({"fragment":"lib/lib)") + name + "-" +
            std::to_string(i) + R"(.so","role":"libraries","backtrace":)" + innermost + "}";
  }
  text += R"(]},"backtraceGraph":{"commands":["include","target_link_libraries"],)"
          R"("files":["/opt/vendor/toolchains/2027.1/lib/cmake/)" +
          name + "/" + name + R"(-targets-release.cmake"],"nodes":[{"file":0})";
  for (int i = 1; i < depth; ++i) {
    text += R"(,{"file":0,"line":)" + std::to_string(i) + R"(,"command":)" +
            (i == depth - 1 ? "1" : "0") + R"(,"parent":)" + std::to_string(i - 1) + "}";
  }
  return text + "]}}";
}

// A reply whose `configurations` configurations all name the same two target files: "app",
// which links and depends on "core", and "core"; both with chains of `depth` calls.
MemoryReplyFiles DeepReply(int configurations, int depth, int links) {
  MemoryReplyFiles reply;
  reply.files[kMemoryReply / "index-1.json"] = MemoryIndex();
  std::string codemodel = R"({"kind":"codemodel","version":{"major":2,"minor":4},)"
                          R"("paths":{"source":"/memory/source","build":"/memory/build"},)"
                          R"("configurations":[)";
  for (int i = 0; i < configurations; ++i) {
    codemodel += (i ? "," : "") + std::string(R"({"name":"C)") + std::to_string(i) +
                 R"(","targets":[)"
                 R"({"name":"app","id":"app::@1","jsonFile":"target-app.json"},)"
                 R"({"name":"core","id":"core::@1","jsonFile":"target-core.json"}]})";
  }
  reply.files[kMemoryReply / "codemodel.json"] = codemodel + "]}";
  reply.files[kMemoryReply / "target-app.json"] = DeepTarget("app", "core", depth, links);
  reply.files[kMemoryReply / "target-core.json"] = DeepTarget("core", "", depth, links);
  return reply;
}

TEST(ReplyMemory, StaysWithinAFewTimesTheReplyHoweverDeepItsBacktraces) {
  struct Row {
    int configurations;
    int depth;
  };
  for (const Row row : {Row{1, 20000}, Row{50, 20000}, Row{1, 2000}}) {
    MemoryReplyFiles reply = DeepReply(row.configurations, row.depth, 50);
    std::size_t replyBytes = 0;
    for (const auto& [path, bytes] : reply.files)
      replyBytes += bytes.size();
    const std::size_t before = heapInUse;
    heapPeak = before;
    {
      const CMakeBuildTree tree = detail::ReadBuildTree(kMemoryTree, reply);
      ASSERT_EQ(tree.Configurations().size(), static_cast<std::size_t>(row.configurations));
      for (const CMakeConfiguration& configuration : tree.Configurations()) {
        const CMakeTarget* app = configuration.FindTarget(u"app");
        ASSERT_NE(app, nullptr);
        // Its own 50 libraries; core's are named from core's own file, so not inherited.
        EXPECT_EQ(app->linkItems.size(), 50u);
        EXPECT_THAT(app->dependencies, testing::ElementsAre(1u));
      }
    }
    const double perByte = static_cast<double>(heapPeak - before) / replyBytes;
    std::cout << row.configurations << " configuration(s), chains of " << row.depth
              << " calls: " << replyBytes << " reply bytes, peak heap " << (heapPeak - before)
              << " bytes, " << perByte << " per reply byte\n";
    EXPECT_LE(perByte, kBytesPerReplyByte)
        << row.configurations << " configurations, chains of " << row.depth;
  }
}

}  // namespace
}  // namespace brackenmoor::ide
