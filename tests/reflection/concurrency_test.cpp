// Listings and descriptors asked for from several threads at once, while a module that
// registers types is being loaded.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/component_model/type_descriptor.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/reflection/binding_flags.h"
#include "support/property_types.h"

namespace brackenmoor::platform {
namespace {

TEST(ReflectionConcurrency, ThreadsListAndCopyWhileAModuleLoads) {
  Assembly::AddSearchDirectory(PLUGIN_DIRECTORY);
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      while (!go.load())
        std::this_thread::yield();
      for (int i = 0; i < 300; ++i) {
        const auto listed =
            Type::Of<props::Derived>().GetProperties(BindingFlags::Instance | BindingFlags::Public);
        if (listed.size() != 13)
          ++wrong;
        if (TypeDescriptor::GetProperties(Type::Of<props::Derived>())->Count() != 12)
          ++wrong;
        auto src = std::make_shared<props::Derived>();
        auto dst = std::make_shared<props::Derived>();
        src->SetName(std::u16string(1, u'n'));
        common::ReflectionUtilities::CopyModifiedProperties(src, dst);
        if (dst->_name != u"n")
          ++wrong;
      }
    });
  }
  go = true;
  // Registrations of a freshly loaded module make every listing be made again.
  EXPECT_NE(common::ReflectionUtilities::LoadAssembly(u"brackenmoor-test-plugin"), nullptr);
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace brackenmoor::platform
