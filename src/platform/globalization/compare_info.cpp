#include "brackenmoor/platform/globalization/compare_info.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "brackenmoor/platform/core/exceptions.h"
#include "platform/globalization/detail/locale_name.h"

namespace brackenmoor::platform {
namespace {

// The script that a glibc modifier names; ICU writes it into the locale ("sr_Latn_RS").
std::string_view ScriptOfModifier(std::u16string_view modifier) {
  if (modifier == u"latin")
    return "Latn";
  if (modifier == u"cyrillic")
    return "Cyrl";
  if (modifier == u"devanagari")
    return "Deva";
  return {};
}

// The ICU locale of a culture's collation: language, script and territory, canonicalised by
// ICU; the codeset and other modifiers do not change how texts sort. "" (ICU's root) for the
// invariant culture.
std::string IcuLocaleOf(const CultureInfo& culture) {
  if (culture.IsInvariant())
    return {};
  const detail::LocaleParts parts = detail::SplitLocaleName(culture.Name());
  std::string id = ToUtf8(parts.language);
  if (const std::string_view script = ScriptOfModifier(parts.modifier); !script.empty())
    id.append("_").append(script);
  if (!parts.territory.empty())
    id.append("_").append(ToUtf8(parts.territory));
  char canonical[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length = uloc_canonicalize(id.c_str(), canonical, sizeof canonical, &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
    return id;
  return std::string(canonical, static_cast<std::size_t>(length));
}

[[noreturn]] void ThrowIcuFailure(std::u16string_view what, UErrorCode status) {
  throw InvalidOperationException(std::u16string(what) + u": " + FromUtf8(u_errorName(status)));
}

// ICU counts text lengths in int32_t.
std::int32_t IcuLength(std::u16string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw ArgumentException(u"The text is too long to be collated.", u"text");
  return static_cast<std::int32_t>(text.size());
}

// Appends the sort key of `text` to `keys`, its terminating 0 included, and gives its length.
std::size_t AppendSortKey(const UCollator* collator, std::u16string_view text,
                          std::vector<std::uint8_t>& keys) {
  const std::int32_t length = IcuLength(text);
  const std::size_t start = keys.size();
  // Most keys take a little over two bytes per unit; the rare longer one is made again.
  std::int32_t room = std::max<std::int32_t>(32, length > (1 << 28) ? length : length * 3 + 16);
  keys.resize(start + static_cast<std::size_t>(room));
  std::int32_t needed = ucol_getSortKey(collator, text.data(), length, keys.data() + start, room);
  if (needed > room) {
    room = needed;
    keys.resize(start + static_cast<std::size_t>(room));
    needed = ucol_getSortKey(collator, text.data(), length, keys.data() + start, room);
  }
  if (needed <= 0 || needed > room)
    throw InvalidOperationException(u"ICU gave no sort key for a text.");
  keys.resize(start + static_cast<std::size_t>(needed));
  return static_cast<std::size_t>(needed);
}

// The collations made so far, by ICU locale; they live as long as the program.
struct Collations {
  std::mutex mutex;
  std::unordered_map<std::string, const CompareInfo*> byLocale;
};

Collations& TheCollations() {
  static auto* collations = new Collations;
  return *collations;
}

}  // namespace

int SortKey::Compare(const SortKey& a, const SortKey& b) noexcept {
  const auto order = a <=> b;
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

const CompareInfo& CompareInfo::GetCompareInfo(const CultureInfo& culture) {
  std::string locale = IcuLocaleOf(culture);
  Collations& collations = TheCollations();
  std::lock_guard lock(collations.mutex);
  if (const auto found = collations.byLocale.find(locale); found != collations.byLocale.end())
    return *found->second;
  // ICU falls back from a locale it does not know to its parents and at last to the root
  // collation; only a failure to open even that is an error.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, void (*)(UCollator*)> collator(ucol_open(locale.c_str(), &status),
                                                            &ucol_close);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    collator.reset(ucol_open("", &status));
    if (U_FAILURE(status))
      ThrowIcuFailure(u"ICU cannot open the root collation", status);
  }
  std::unique_ptr<const CompareInfo> made(new CompareInfo(locale, collator.get()));
  collations.byLocale.emplace(std::move(locale), made.get());
  collator.release();  // now the CompareInfo's, for the rest of the program
  return *made.release();
}

int CompareInfo::Compare(TextView a, TextView b) const {
  if (!a || !b)
    return a ? 1 : b ? -1 : 0;
  return ucol_strcoll(_collator, a->data(), IcuLength(*a), b->data(), IcuLength(*b));
}

SortKey CompareInfo::GetSortKey(std::u16string_view text) const {
  std::vector<std::uint8_t> key;
  const std::size_t length = AppendSortKey(_collator, text, key);
  key.resize(length - 1);  // without the terminating 0
  return SortKey(std::move(key));
}

std::vector<std::size_t> CompareInfo::GetSortedOrder(
    std::span<const std::u16string_view> texts) const {
  std::vector<std::uint8_t> keys;
  keys.reserve(texts.size() * 48);
  std::vector<std::size_t> ends(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    AppendSortKey(_collator, texts[i], keys);
    ends[i] = keys.size();
  }
  struct Entry {
    const std::uint8_t* key;
    std::size_t length;  // with the terminating 0
    std::size_t position;
  };
  std::vector<Entry> entries(texts.size());
  for (std::size_t i = 0, start = 0; i < texts.size(); start = ends[i++])
    entries[i] = {keys.data() + start, ends[i] - start, i};
  // A key holds no 0 but its terminator, so comparing up to the shorter length decides.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::memcmp(a.key, b.key, std::min(a.length, b.length)) < 0;
  });
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    order[i] = entries[i].position;
  return order;
}

int CompareStrings(TextView a, TextView b) {
  return CultureInfo::CurrentCulture().CompareInfo().Compare(a, b);
}

}  // namespace brackenmoor::platform
