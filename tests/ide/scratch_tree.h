// ScratchTree: a private copy of a build tree that a test may damage; removed afterwards.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace brackenmoor::ide {

class ScratchTree {
 public:
  /// Copies `tree` into a fresh folder of its own.
  explicit ScratchTree(const std::filesystem::path& tree) {
    static std::atomic<int> counter{0};
    _root = std::filesystem::path(testing::TempDir()) /
            ("ide-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
    std::filesystem::copy(
        tree, Tree(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  }
  ~ScratchTree() {
    std::error_code error;
    std::filesystem::remove_all(_root, error);
  }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  /// The copy of the tree.
  std::filesystem::path Tree() const { return _root / "build"; }
  /// The folder that holds the copy and nothing else of other tests.
  const std::filesystem::path& Root() const { return _root; }

 private:
  std::filesystem::path _root;
};

}  // namespace brackenmoor::ide
