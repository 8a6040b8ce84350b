#include "brackenmoor/platform/core/type.h"

#include <cxxabi.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "brackenmoor/platform/core/assembly.h"
#include "brackenmoor/platform/core/exceptions.h"
#include "brackenmoor/platform/core/text.h"

namespace brackenmoor::platform {
namespace detail {

// A Type's description; immutable once published.
struct TypeRecord {
  std::u16string fullName;
  std::size_t nameOffset = 0;
  const Type* base = nullptr;
  const Type* declaringType = nullptr;
  const Assembly* assembly = nullptr;
  bool isPublic = true;
  // False while the description rests on the C++ name alone. Once true, further registrations of
  // the type are ignored.
  bool registered = false;
  std::vector<EventDescription> events;
  std::vector<const PropertyInfo*> properties;
};

namespace {

// The type information of the types that stand for modules' code ("<Module>").
struct ModuleCode {};

std::atomic<std::uint64_t> registrationGeneration{0};

std::u16string Demangle(const std::type_info& info) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. If it fails, the mangled name
  // is used.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  return FromUtf8(status == 0 && name ? name.get() : info.name());
}

// The start of the last name component: after the last "::" outside template arguments.
std::size_t NameOffset(std::u16string_view fullName) {
  std::size_t offset = 0;
  // In "a::B<c::D>::E" the inner "::" is at depth 1 and is skipped, so the result is 12, the place
  // of "E". Parentheses count as well, as in "(anonymous namespace)".
  int depth = 0;
  for (std::size_t i = 0; i < fullName.size(); ++i) {
    const char16_t c = fullName[i];
    if (c == u'<' || c == u'(') {
      ++depth;
    } else if (c == u'>' || c == u')') {
      --depth;
    } else if (depth == 0 && c == u':' && i + 1 < fullName.size() && fullName[i + 1] == u':') {
      offset = i + 2;
      ++i;
    }
  }
  return offset;
}

// The declaring types outward from `first`: calls `visit` with each until it returns true or the
// chain ends. Gives true when the chain comes round to a type met before (registration refuses
// such a chain, so it only guards the walk): the walk ends there, every type of it visited.
template <class Visit>
bool WalkOutward(const Type* first, Visit visit) {
  // Two walkers, one at twice the pace of the other, meet only on a chain that comes round.
  const Type* slow = first;
  for (const Type* fast = first; fast != nullptr;) {
    for (int step = 0; step < 2 && fast != nullptr; ++step) {
      if (visit(*fast))
        return false;
      fast = fast->DeclaringType();
    }
    slow = slow->DeclaringType();
    if (fast != nullptr && fast == slow)
      return true;
  }
  return false;
}

// The full name that `description` gives its type.
std::u16string FullNameOf(const TypeDescription& description) {
  if (!description.fullName.empty())
    return description.fullName;
  return Demangle(description.nameOf ? *description.nameOf : *description.typeInfo);
}

std::u16string RefusalOf(std::u16string_view fullName) {
  return u"The registration of the type '" + std::u16string(fullName) + u"' is refused.";
}

// `error` as a TypeLoadException about the type `fullName`, with `error` nested in it.
std::exception_ptr AsTypeLoadError(std::u16string_view fullName, const std::exception_ptr& error) {
  std::u16string message;
  try {
    std::rethrow_exception(error);
  } catch (const InvalidOperationException& e) {
    message = e.Message();  // a refusal, which names the type
  } catch (const std::exception& e) {
    message = RefusalOf(fullName) + u" " + GetMessage(e);
  } catch (...) {
    message = RefusalOf(fullName);
  }
  try {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      std::throw_with_nested(TypeLoadException(message, fullName));
    }
  } catch (...) {
    return std::current_exception();
  }
}

}  // namespace

// The program-wide tables of types and assemblies. Never destroyed, so that registrations and
// lookups stay valid during static destruction.
class Registry {
 public:
  static Registry& Instance() {
    static Registry* const instance = new Registry;
    return *instance;
  }

  const Type& TypeOf(const std::type_info& info) {
    {
      std::shared_lock lock(_mutex);
      if (const auto found = _types.find(info); found != _types.end())
        return *found->second;
    }
    // Described from the C++ name until a registration says more.
    auto* record = new TypeRecord;
    record->fullName = Demangle(info);
    record->nameOffset = NameOffset(record->fullName);
    record->assembly = AssemblyOf(&info);
    std::unique_lock lock(_mutex);
    auto [entry, inserted] = _types.try_emplace(info, nullptr);
    if (inserted) {
      entry->second = new Type(info, record);
    } else {
      delete record;
    }
    return *entry->second;
  }

  // Registers the type that `description` describes for `assembly` (null when no module holds
  // its type information); raises InvalidOperationException for a refused registration.
  void Register(const TypeDescription& description, const Assembly* assembly) {
    const Type& type = TypeOf(*description.typeInfo);
    auto record = std::make_unique<TypeRecord>();
    record->fullName = FullNameOf(description);
    if (!description.refusals.empty()) {
      std::u16string message = RefusalOf(record->fullName);
      for (const auto& refusal : description.refusals)
        message += u" " + refusal;
      throw InvalidOperationException(message);
    }
    record->nameOffset = NameOffset(record->fullName);
    record->base = description.base ? &TypeOf(*description.base) : nullptr;
    record->declaringType =
        description.declaringType ? &TypeOf(*description.declaringType) : nullptr;
    record->assembly = assembly;
    record->isPublic = description.isPublic;
    record->registered = true;
    record->events = description.events;

    std::unique_lock lock(_mutex);
    if (type.Record().registered)
      return;
    // A registration that would nest the type in itself is refused: every cycle is closed by
    // the registration of one of its types, whichever comes last, and is seen there.
    std::u16string chain = record->fullName;
    bool cycle = false;
    WalkOutward(record->declaringType, [&](const Type& outer) {
      chain += u" in " + outer.FullName();
      cycle = &outer == &type;
      return cycle;
    });
    if (cycle) {
      throw InvalidOperationException(RefusalOf(record->fullName) +
                                      u" It would be nested in itself: " + chain + u".");
    }
    // Made only for the registration that takes effect: PropertyInfos are never destroyed.
    record->properties.reserve(description.properties.size());
    for (auto property : description.properties) {
      if (!property.isStatic) {
        property.announceChange = description.announceChange;
        property.announcements = description.announcements;
      }
      record->properties.push_back(MakePropertyInfo(type, property));
    }
    // The superseded record stays allocated: a reader may still hold it.
    _retired.push_back(&type.Record());
    const TypeRecord* published = record.release();
    const_cast<Type&>(type)._record.store(published, std::memory_order_release);
    if (assembly != nullptr)
      const_cast<Assembly*>(assembly)->_types.push_back(&type);
    registrationGeneration.fetch_add(1, std::memory_order_release);
  }

  // Records with `assembly` that the registration of `description` failed with `error`.
  // Raises nothing: a failure to record (for want of memory) is lost.
  void RecordFailure(const Assembly& assembly, const TypeDescription& description,
                     const std::exception_ptr& error) noexcept {
    try {
      auto failure = AsTypeLoadError(FullNameOf(description), error);
      std::unique_lock lock(_mutex);
      const_cast<Assembly&>(assembly)._registrationFailures.push_back(std::move(failure));
    } catch (...) {
    }
  }

  const Assembly* AssemblyOf(const void* address) {
    // The module is found, and its start and file read, during the loader's walk of its
    // modules: a module that another thread unloads cannot be freed under the reading, as the
    // loader's record of it could be once dladdr has returned it.
    struct Module {
      std::uintptr_t address;
      const void* start = nullptr;
      std::string file;
      bool found = false;
    } module{reinterpret_cast<std::uintptr_t>(address), nullptr, {}, false};
    if (address == nullptr)
      return nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
          auto& sought = *static_cast<Module*>(data);
          std::uintptr_t start = UINTPTR_MAX;
          bool holds = false;
          for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
            const auto& header = info->dlpi_phdr[i];
            if (header.p_type != PT_LOAD)
              continue;
            const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            start = std::min(start, begin);
            holds = holds || (sought.address >= begin && sought.address - begin < header.p_memsz);
          }
          if (!holds)
            return 0;
          sought.start = reinterpret_cast<const void*>(start);
          sought.file = info->dlpi_name != nullptr ? info->dlpi_name : "";
          sought.found = true;
          return 1;
        },
        &module);
    if (!module.found)
      return nullptr;
    // The program itself is the one module that the loader names with an empty text.
    std::filesystem::path location = module.file;
    if (location.empty()) {
      std::error_code error;
      location = std::filesystem::read_symlink("/proc/self/exe", error);
      if (error)
        location = program_invocation_name;
    }
    const auto key = std::make_pair(module.start, location.string());
    {
      std::shared_lock lock(_mutex);
      if (const auto found = _assemblies.find(key); found != _assemblies.end()) {
        return found->second;
      }
    }
    std::unique_lock lock(_mutex);
    auto [entry, inserted] = _assemblies.try_emplace(key, nullptr);
    if (inserted) {
      auto* assembly = new Assembly(location);
      auto* record = new TypeRecord;
      record->fullName = u"<Module>";
      record->assembly = assembly;
      record->isPublic = false;
      record->registered = true;
      assembly->_moduleType = new Type(typeid(ModuleCode), record);
      entry->second = assembly;
    }
    return entry->second;
  }

  // The types that `assembly` registered, and the failures of its registrations.
  std::pair<std::vector<const Type*>, std::vector<std::exception_ptr>> TypesOf(
      const Assembly& assembly) {
    std::shared_lock lock(_mutex);
    return {assembly._types, assembly._registrationFailures};
  }

 private:
  Registry() = default;

  std::shared_mutex _mutex;
  // type_index compares types and not addresses, so copies of a type's information in several
  // modules lead to one Type.
  std::unordered_map<std::type_index, Type*> _types;
  std::vector<const TypeRecord*> _retired;
  // Keyed by load address and file, so a module loaded again at another place is another
  // assembly, and a different module reusing an address is not mistaken for the first.
  std::map<std::pair<const void*, std::string>, Assembly*> _assemblies;
};

void RegisterType(const TypeDescription& description, const void* registrationAddress) {
  auto& registry = Registry::Instance();
  const Assembly* module = nullptr;
  try {
    module = registry.AssemblyOf(registrationAddress);
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // Finding the module failed (for want of memory): a static object's registration is lost
    // rather than raised where nothing can catch it.
    if (Dl_info info{}; dladdr(registrationAddress, &info) != 0)
      return;
    throw;
  }
  if (module == nullptr) {
    // Made at run time: the type lies in the module of its type information, and a refusal
    // reaches the caller.
    registry.Register(description, registry.AssemblyOf(description.typeInfo));
    return;
  }
  try {
    registry.Register(description, module);
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (...) {
    registry.RecordFailure(*module, description, std::current_exception());
  }
}

std::uint64_t RegistrationGeneration() noexcept {
  return registrationGeneration.load(std::memory_order_acquire);
}

namespace {

// Why `type` cannot be described, or nothing: a base type (direct or further out) or a
// declaring type that no module registered.
std::optional<std::u16string> WhyNotDescribed(const Type& type) {
  const auto because = [&type](std::u16string_view role, const Type& other) {
    return u"The " + std::u16string(role) + u" '" + other.FullName() + u"' of the type '" +
           type.FullName() + u"' is not registered by any module.";
  };
  for (const Type* base = type.BaseType(); base != nullptr; base = base->BaseType()) {
    if (!base->IsRegistered())
      return because(u"base type", *base);
  }
  std::optional<std::u16string> why;
  const bool cameRound = WalkOutward(type.DeclaringType(), [&](const Type& outer) {
    if (!outer.IsRegistered())
      why = because(u"declaring type", outer);
    return why.has_value();
  });
  if (!why && cameRound)
    why = u"The type '" + type.FullName() + u"' is nested in itself.";
  return why;
}

}  // namespace

}  // namespace detail

Type::Type(const std::type_info& info, const detail::TypeRecord* record)
    : _typeInfo(&info), _record(record) {}

const Type& Type::Of(const std::type_info& info) {
  // Each thread remembers the types it looked up last by the address of their type information,
  // which saves hashing the type's name under the registry's lock. A hit is checked against the
  // Type's own information, so an address that came to mean another type is looked up again.
  struct Remembered {
    const std::type_info* info;
    const Type* type;
  };
  thread_local std::array<Remembered, 64> remembered{};
  auto& slot = remembered[(reinterpret_cast<std::uintptr_t>(&info) >> 4) % remembered.size()];
  // An empty slot holds a null info, which cannot equal the address of a reference, so its null
  // type is not dereferenced. Types that share a slot simply displace each other.
  if (slot.info == &info && (&slot.type->TypeInfo() == &info || slot.type->TypeInfo() == info))
    return *slot.type;
  const Type& type = detail::Registry::Instance().TypeOf(info);
  slot = {&info, &type};
  return type;
}

// The reference stays valid after a later registration, since replaced records are kept, but it
// then shows the earlier name.
const std::u16string& Type::FullName() const noexcept {
  return Record().fullName;
}

std::u16string_view Type::Name() const noexcept {
  // The record is fetched once so that the name and its offset belong together; a registration
  // could replace it between two calls.
  const auto& record = Record();
  return std::u16string_view(record.fullName).substr(record.nameOffset);
}

const Type* Type::BaseType() const noexcept {
  return Record().base;
}

const Type* Type::DeclaringType() const noexcept {
  return Record().declaringType;
}

const Assembly& Type::Assembly() const noexcept {
  return *Record().assembly;
}

// A public nested type gives false here and true from IsNestedPublic.
bool Type::IsPublic() const noexcept {
  const auto& record = Record();
  return record.isPublic && record.declaringType == nullptr;
}

bool Type::IsNested() const noexcept {
  return Record().declaringType != nullptr;
}

bool Type::IsNestedPublic() const noexcept {
  const auto& record = Record();
  return record.isPublic && record.declaringType != nullptr;
}

bool Type::IsRegistered() const noexcept {
  return Record().registered;
}

// The search starts at this type and goes outward, so an event here hides one of the same name in
// a base type. Null means that none was found.
const EventDescription* Type::GetEvent(std::u16string_view name) const noexcept {
  for (const Type* type = this; type != nullptr; type = type->BaseType()) {
    for (const auto& event : type->Record().events) {
      if (event.name == name)
        return &event;
    }
  }
  return nullptr;
}

// This type's own events come first, then those of each base in turn. A name declared at several
// levels appears more than once.
std::vector<const EventDescription*> Type::GetEvents() const {
  std::vector<const EventDescription*> events;
  for (const Type* type = this; type != nullptr; type = type->BaseType()) {
    for (const auto& event : type->Record().events)
      events.push_back(&event);
  }
  return events;
}

// Comparing addresses is enough because the registry keeps one Type for each C++ type it looks up.
// A type is assignable from itself; an unregistered one has no known base, so it matches only
// itself.
bool Type::IsAssignableFrom(const Type& other) const noexcept {
  for (const Type* type = &other; type != nullptr; type = type->BaseType()) {
    if (type == this)
      return true;
  }
  return false;
}

bool Type::IsSubclassOf(const Type& other) const noexcept {
  return this != &other && other.IsAssignableFrom(*this);
}

Assembly::Assembly(std::filesystem::path location)
    : _location(std::move(location)), _name(NameOfModuleFile(_location)) {}

const Assembly* Assembly::Of(const void* address) {
  return detail::Registry::Instance().AssemblyOf(address);
}

std::vector<const Type*> Assembly::GetTypes() const {
  auto listing = detail::Registry::Instance().TypesOf(*this);
  auto& types = listing.first;
  // The registrations refused first, in the order refused; then the types not described.
  auto& errors = listing.second;
  std::erase_if(types, [&errors](const Type* type) {
    auto why = detail::WhyNotDescribed(*type);
    if (why)
      errors.push_back(std::make_exception_ptr(TypeLoadException(*why, type->FullName())));
    return why.has_value();
  });
  if (!errors.empty())
    throw ReflectionTypeLoadException(std::move(types), std::move(errors));
  return types;
}

const Type& Assembly::ModuleType() const {
  return *_moduleType;
}

// The span points into the current record, which is never freed. One taken before the type was
// registered stays empty.
std::span<const PropertyInfo* const> Type::DeclaredProperties() const noexcept {
  return Record().properties;
}

}  // namespace brackenmoor::platform
