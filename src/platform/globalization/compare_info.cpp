#include "brackenmoor/platform/globalization/compare_info.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstring>
#include <iterator>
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

// The characters that the table of primary weights covers: Basic Latin to Latin Extended-B.
constexpr char16_t kPrimaryTableEnd = 0x250;

// The primary level of ICU's sort key of `c`: the bytes before the first level separator.
std::string PrimaryKeyOf(const UCollator* collator, char16_t c) {
  std::uint8_t key[64];
  const std::int32_t length = ucol_getSortKey(collator, &c, 1, key, sizeof key);
  if (length <= 0 || length > static_cast<std::int32_t>(sizeof key))
    return {};
  const auto* end = std::find(key, key + length, std::uint8_t{1});
  return std::string(reinterpret_cast<const char*>(key), static_cast<std::size_t>(end - key));
}

// The number of primary weights among the collation elements of `c` alone.
int PrimaryWeightCount(const UCollator* collator, char16_t c) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements* elements = ucol_openElements(collator, &c, 1, &status);
  if (U_FAILURE(status))
    return -1;
  int count = 0;
  for (std::int32_t element; (element = ucol_next(elements, &status)) != UCOL_NULLORDER;) {
    if (U_FAILURE(status)) {
      count = -1;
      break;
    }
    // A continuation element carries more bytes of the weight before it.
    const bool continuation = (element & 0xC0) == 0xC0;
    if (!continuation && ucol_primaryOrder(element) != 0)
      ++count;
  }
  ucol_closeElements(elements);
  return count;
}

}  // namespace

namespace detail {

// What a collation's keys of primary weights need: for each character below kPrimaryTableEnd
// the rank of its primary weight among those of the table, where it collates alone (one primary
// weight, no normalisation needed), or 0; and the pairs of characters that begin a contraction
// or a context, in which their characters do not collate alone.
struct PrimaryTable {
  std::vector<std::uint16_t> ranks = std::vector<std::uint16_t>(kPrimaryTableEnd, 0);
  // Whether a character begins a pair at all: most do not, and need no look into `pairs`.
  std::vector<bool> beginsPair = std::vector<bool>(kPrimaryTableEnd, false);
  std::vector<bool> pairs = std::vector<bool>(kPrimaryTableEnd * kPrimaryTableEnd, false);

  void AddPair(char16_t first, char16_t second) {
    beginsPair[first] = true;
    pairs[std::size_t{first} * kPrimaryTableEnd + second] = true;
  }
  // `first` must lie in the table.
  bool IsPair(char16_t first, char16_t second) const {
    return beginsPair[first] && pairs[std::size_t{first} * kPrimaryTableEnd + second];
  }
};

}  // namespace detail

namespace {

// The primary table of `collator`. A text of characters of the table without a pair of it is
// in canonical order as it stands and forms no contraction (which would need its first two
// characters side by side, or with only combining marks between, which are not in the table),
// so ICU compares the primary level of two such texts as the sequences of their characters'
// primary weights. Ranks keep the order of the weights, which is the order of the primary bytes
// of the characters' own sort keys. Where ICU cannot say, the table stays empty and every text
// goes to ICU's own sort keys.
std::unique_ptr<const detail::PrimaryTable> MakePrimaryTable(const UCollator* collator) {
  auto table = std::make_unique<detail::PrimaryTable>();
  UErrorCode status = U_ZERO_ERROR;
  const bool numeric = ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) == UCOL_ON;
  std::unique_ptr<USet, void (*)(USet*)> contractions(uset_openEmpty(), &uset_close);
  ucol_getContractionsAndExpansions(collator, contractions.get(), nullptr, true, &status);
  if (U_FAILURE(status))
    return std::make_unique<detail::PrimaryTable>();
  std::vector<bool> excluded(kPrimaryTableEnd, false);
  for (std::int32_t item = 0; item < uset_getItemCount(contractions.get()); ++item) {
    UChar32 start = 0, end = 0;
    char16_t text[64];
    const std::int32_t length =
        uset_getItem(contractions.get(), item, &start, &end, text, 64, &status);
    if (U_FAILURE(status))
      return std::make_unique<detail::PrimaryTable>();
    if (length == 0) {  // a code point with a context of its own: left to ICU
      for (UChar32 c = start; c <= end && c < kPrimaryTableEnd; ++c)
        excluded[static_cast<std::size_t>(c)] = true;
    }
    // A context is written before the character it applies to; either way, every pair side by
    // side is marked.
    for (std::int32_t i = 1; i < length; ++i) {
      if (text[i - 1] < kPrimaryTableEnd && text[i] < kPrimaryTableEnd)
        table->AddPair(text[i - 1], text[i]);
    }
  }
  std::vector<std::pair<std::string, char16_t>> keyed;
  for (char16_t c = 1; c < kPrimaryTableEnd; ++c) {
    if (excluded[c] || (numeric && u_isdigit(c)) || u_getCombiningClass(c) != 0 ||
        u_getIntPropertyValue(c, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0 ||
        PrimaryWeightCount(collator, c) != 1) {
      continue;
    }
    if (std::string primary = PrimaryKeyOf(collator, c); !primary.empty())
      keyed.emplace_back(std::move(primary), c);
  }
  std::sort(keyed.begin(), keyed.end());
  std::uint16_t rank = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i == 0 || keyed[i].first != keyed[i - 1].first)
      ++rank;
    table->ranks[keyed[i].second] = rank;
  }
  return table;
}

// Appends the key of primary ranks of `text` to `keys` and gives true; gives false, and leaves
// `keys` as it was, where a character of `text` does not collate alone. A rank takes one byte
// where it is below 255 and is written as 0xFF bytes and a last byte otherwise; the code keeps
// the ranks' order and no code begins another, so keys compare as their rank sequences. No byte
// is 0, and a 0 ends the key, as it ends ICU's.
bool AppendPrimaryKey(const detail::PrimaryTable& table, std::u16string_view text,
                      std::vector<std::uint8_t>& keys) {
  const std::size_t start = keys.size();
  // A rank below kPrimaryTableEnd takes at most three bytes.
  static_assert(kPrimaryTableEnd <= 3 * 254);
  keys.resize(start + 3 * text.size() + 1);
  std::uint8_t* out = keys.data() + start;
  char16_t previous = 0;
  for (const char16_t c : text) {
    unsigned rank = c < kPrimaryTableEnd ? table.ranks[c] : 0;
    if (rank == 0 || (previous != 0 && table.IsPair(previous, c))) {
      keys.resize(start);
      return false;
    }
    for (; rank > 254; rank -= 254)
      *out++ = 0xFF;
    *out++ = static_cast<std::uint8_t>(rank);
    previous = c;
  }
  *out++ = 0;
  keys.resize(static_cast<std::size_t>(out - keys.data()));
  return true;
}

// One text being sorted: its key, ended by a 0, and its position among the texts.
struct KeyedText {
  const std::uint8_t* key;
  std::size_t position;
};

// Orders the keys of `a` and `b` from byte `depth` on; `Ties` orders texts of identical keys.
template <class Ties>
bool KeyLess(const KeyedText& a, const KeyedText& b, std::size_t depth, const Ties& ties) {
  const std::uint8_t *x = a.key + depth, *y = b.key + depth;
  while (*x == *y && *x != 0) {
    ++x;
    ++y;
  }
  return *x != *y ? *x < *y : ties.Less(a, b);
}

// Texts of equal primary keys differ at most beyond the primary level: ICU orders them.
template <class Collate>
struct PrimaryTies {
  const Collate& collate;
  bool Less(const KeyedText& a, const KeyedText& b) const { return collate(a, b); }
  void Sort(KeyedText* first, KeyedText* last) const { std::sort(first, last, collate); }
};

// Texts of equal ICU keys are equal.
struct FullTies {
  bool Less(const KeyedText&, const KeyedText&) const { return false; }
  void Sort(KeyedText*, KeyedText*) const {}
};

// Sorts [first, last), whose keys agree before byte `depth`, by three-way radix quicksort: the
// texts are split by the byte at `depth` into smaller, equal and greater parts, and the equal
// part goes on with the next byte. Each byte of a shared prefix is read about once per text,
// not once per comparison. `budget` bounds the nesting; past it the range is sorted by
// comparisons. `ties` sorts a run of texts whose keys are identical.
template <class Ties>
void RadixSort(KeyedText* first, KeyedText* last, std::size_t depth, int budget, const Ties& ties) {
  while (last - first > 1) {
    if (last - first < 16 || budget-- == 0) {
      std::sort(first, last,
                [&](const KeyedText& a, const KeyedText& b) { return KeyLess(a, b, depth, ties); });
      return;
    }
    const std::uint8_t x = first->key[depth], y = first[(last - first) / 2].key[depth],
                       z = last[-1].key[depth];
    const std::uint8_t pivot = std::max(std::min(x, y), std::min(std::max(x, y), z));
    KeyedText *less = first, *next = first, *greater = last;
    while (next < greater) {
      const std::uint8_t byte = next->key[depth];
      if (byte < pivot)
        std::swap(*less++, *next++);
      else if (byte > pivot)
        std::swap(*next, *--greater);
      else
        ++next;
    }
    RadixSort(first, less, depth, budget, ties);
    RadixSort(greater, last, depth, budget, ties);
    if (pivot == 0) {  // the keys of [less, greater) are identical
      ties.Sort(less, greater);
      return;
    }
    first = less;
    last = greater;
    ++depth;
  }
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

const detail::PrimaryTable& CompareInfo::Primaries() const {
  // A failure leaves the table to be made on a later call.
  std::call_once(_primariesMade, [this] { _primaries = MakePrimaryTable(_collator).release(); });
  return *_primaries;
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
  // Each text's key: its primary ranks where it has them, else ICU's sort key.
  const detail::PrimaryTable& primaries = Primaries();
  std::vector<std::uint8_t> keys;
  keys.reserve(texts.size() * 40);
  std::vector<std::size_t> starts(texts.size());
  std::vector<bool> hasPrimaryKey(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    IcuLength(texts[i]);  // every text must fit ICU's lengths, for the collations below
    starts[i] = keys.size();
    hasPrimaryKey[i] = AppendPrimaryKey(primaries, texts[i], keys);
    if (!hasPrimaryKey[i])
      AppendSortKey(_collator, texts[i], keys);
  }
  std::vector<KeyedText> primary, full;
  for (std::size_t i = 0; i < texts.size(); ++i)
    (hasPrimaryKey[i] ? primary : full).push_back({keys.data() + starts[i], i});

  const auto collate = [&](const KeyedText& a, const KeyedText& b) {
    const std::u16string_view x = texts[a.position], y = texts[b.position];
    return ucol_strcoll(_collator, x.data(), static_cast<std::int32_t>(x.size()), y.data(),
                        static_cast<std::int32_t>(y.size())) == UCOL_LESS;
  };
  constexpr int kBudget = 96;
  RadixSort(primary.data(), primary.data() + primary.size(), 0, kBudget,
            PrimaryTies<decltype(collate)>{collate});
  RadixSort(full.data(), full.data() + full.size(), 0, kBudget, FullTies{});

  // Keys of the two kinds do not compare with each other; ICU merges the two runs.
  std::vector<KeyedText> merged;
  merged.reserve(texts.size());
  std::merge(primary.begin(), primary.end(), full.begin(), full.end(), std::back_inserter(merged),
             collate);
  std::vector<std::size_t> order(merged.size());
  for (std::size_t i = 0; i < merged.size(); ++i)
    order[i] = merged[i].position;
  return order;
}

int CompareStrings(TextView a, TextView b) {
  return CultureInfo::CurrentCulture().CompareInfo().Compare(a, b);
}

}  // namespace brackenmoor::platform
