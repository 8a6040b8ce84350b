// Assembly::Load never hands the loader a path: whatever the name, what reaches dlopen is
// "lib<name>.so", alone or under the program's folder, for a name of the documented characters,
// and a refused name reaches nothing. The target stands in for dlopen while Load runs, so no
// fuzzed name loads anything.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"
#include "fuzz_text.h"

namespace {

thread_local const std::u16string* loading = nullptr;  // the name that Load is given now
thread_local int opened = 0;

// The rule for names, written out again from its documentation.
bool Documented(std::u16string_view name) {
  if (name.empty() || name.size() > 200)
    return false;
  const auto plain = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
  };
  if (!plain(name[0]))
    return false;
  for (const char16_t c : name) {
    if (!plain(c) && c != u'-' && c != u'+' && c != u'.')
      return false;
  }
  return name.find(u"..") == std::u16string_view::npos;
}

[[noreturn]] void Fail(const char* what, const char* file) {
  std::fprintf(stderr, "assembly_name_fuzz: %s: %s\n", what, file != nullptr ? file : "(null)");
  std::abort();
}

}  // namespace

// Stands in for the loader's dlopen: checks what Load hands it and loads nothing; any other
// caller gets the real one.
extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (loading == nullptr)
    return real(file, mode);
  ++opened;
  if (file == nullptr)
    Fail("a null file", file);
  if (!Documented(*loading))
    Fail("a refused name reached the loader", file);
  const std::string expected = "lib" + brackenmoor::platform::ToUtf8(*loading) + ".so";
  const std::string_view given(file);
  if (given != expected) {
    // Only the program's own folder can lie before it: no folder was added.
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (given != (folder / expected).string())
      Fail("a path reached the loader", file);
  }
  return nullptr;
}

// Whether Load calls the stand-in: once, with a name that no module answers.
bool StandInInUse() {
  static const std::u16string sentinel = u"brackenmoor-fuzz-sentinel";
  loading = &sentinel;
  opened = 0;
  try {
    brackenmoor::platform::Assembly::Load(sentinel);
  } catch (const std::exception&) {
  }
  loading = nullptr;
  return opened > 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brackenmoor::platform::Assembly;
  static const bool standIn = StandInInUse();
  if (!standIn)
    Fail("the loader's stand-in is not called", "");
  using namespace std::string_view_literals;
  const std::u16string_view alphabet = u"abcXYZ019_-+./\\~$* \0\u00e9"sv;  // a NUL among them
  const std::u16string name = fuzz_text::Units(data, size, alphabet);
  const bool documented = Documented(name);
  if (Assembly::IsValidName(name) != documented)
    Fail("IsValidName disagrees with the documented rule",
         brackenmoor::platform::ToUtf8(name).c_str());
  loading = &name;
  opened = 0;
  bool refused = false;
  try {
    Assembly::Load(name);
  } catch (const brackenmoor::platform::ArgumentException&) {
    refused = true;
  } catch (const std::exception&) {
  }
  // Never raises (it is noexcept: a failure would end the run).
  brackenmoor::common::ReflectionUtilities::LoadAssembly(name);
  loading = nullptr;
  if (refused == documented)
    Fail("a name was refused or accepted against the rule",
         brackenmoor::platform::ToUtf8(name).c_str());
  if (refused && opened != 0)
    Fail("a refused name was looked for", brackenmoor::platform::ToUtf8(name).c_str());
  return 0;
}
