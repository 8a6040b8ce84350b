// CompareInfo: the collation of a culture, by ICU, its sort keys, and the default comparison of
// texts that String.Compare stands for.
//
//   CompareStrings(u"apple", u"Apple");        // < 0 in every culture: case counts, after letters
//   const CompareInfo& swedish = CultureInfo(u"sv_SE").CompareInfo();
//   swedish.Compare(u"\u00e4pple", u"zebra");  // > 0: in Swedish, a-umlaut follows z
//   swedish.Sort(std::span(names));           // one sort key per name, then byte comparisons
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "brackenmoor/platform/core/export.h"
#include "brackenmoor/platform/core/text.h"
#include "brackenmoor/platform/globalization/culture_info.h"

struct UCollator;

namespace brackenmoor::platform {

namespace detail {
struct PrimaryTable;
}

/// The sort key of a text under one collation: comparing two keys of one collation byte by byte
/// orders them as CompareInfo::Compare orders their texts.
class BRACKENMOOR_PLATFORM_API SortKey final {
 public:
  /// The key's bytes (none of them 0).
  std::span<const std::uint8_t> KeyData() const noexcept { return _data; }
  /// Negative, zero or positive as `a` sorts before, with or after `b`.
  static int Compare(const SortKey& a, const SortKey& b) noexcept;

  /// Keys compare by their bytes, as Compare does.
  /// @{
  friend bool operator==(const SortKey& a, const SortKey& b) = default;
  friend std::strong_ordering operator<=>(const SortKey& a, const SortKey& b) noexcept {
    return a._data <=> b._data;
  }
  /// @}

 private:
  friend class CompareInfo;
  explicit SortKey(std::vector<std::uint8_t> data) noexcept : _data(std::move(data)) {}

  std::vector<std::uint8_t> _data;
};

/// The collation of a culture: ICU's collator for the culture's language, territory and script,
/// at its default strength, so that case and accents count ("a" < "A" < "b"). A culture that
/// ICU does not know falls back as ICU falls back, to the root collation, which the invariant
/// culture uses too. One CompareInfo is made per collation and never destroyed; every member is
/// safe to call from any number of threads at once.
class BRACKENMOOR_PLATFORM_API CompareInfo final {
 public:
  CompareInfo(const CompareInfo&) = delete;
  CompareInfo& operator=(const CompareInfo&) = delete;

  /// The collation of `culture`, made on first use and shared: cultures whose names differ only
  /// in codeset ("de_AT", "de_AT.UTF-8") give the same object.
  static const CompareInfo& GetCompareInfo(const CultureInfo& culture);

  /// The ICU locale that the collation was made for ("de_AT", "sr_Latn_RS"; "" for the root
  /// collation of the invariant culture).
  const std::string& Name() const noexcept { return _name; }

  /// Negative, zero or positive as `a` sorts before, with or after `b`. Null sorts before every
  /// text, and two nulls are equal. The texts may be UTF-8 (see TextView): ill-formed UTF-8
  /// raises ArgumentException.
  int Compare(TextView a, TextView b) const;

  /// The sort key of `text`.
  SortKey GetSortKey(std::u16string_view text) const;

  /// The positions of `texts` in ascending order under Compare; texts that compare equal keep
  /// no particular order. Computes one sort key per text, then sorts by comparing key bytes:
  /// n sort keys and O(n log n) byte comparisons, in place of O(n log n) collations. A text of
  /// characters that each collate alone (most Latin letters, digits and punctuation) gets a
  /// key of their primary weights from a table of the collation's own, much faster to make than
  /// ICU's full key; ICU settles the rare pairs whose primary weights are all equal.
  std::vector<std::size_t> GetSortedOrder(std::span<const std::u16string_view> texts) const;

  /// Sorts `texts` in place, ascending under Compare (see GetSortedOrder).
  void Sort(std::span<std::u16string> texts) const {
    Sort(texts, [](const std::u16string& text) -> const std::u16string& { return text; });
  }

  /// Sorts `items` in place, ascending under Compare by the text `textOf(item)` of each (see
  /// GetSortedOrder). `textOf` must give a text that lives as long as its item: a reference or a
  /// view, not a new string.
  template <class T, class TextOf>
  void Sort(std::span<T> items, TextOf textOf) const {
    using Result = std::invoke_result_t<TextOf&, const T&>;
    static_assert(std::is_reference_v<Result> ||
                      std::is_same_v<std::remove_cv_t<Result>, std::u16string_view>,
                  "textOf must give a reference or a view, which the sort may keep");
    std::vector<std::u16string_view> texts;
    texts.reserve(items.size());
    for (const T& item : items)
      texts.emplace_back(textOf(item));
    const std::vector<std::size_t> order = GetSortedOrder(texts);
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::size_t position : order)
      sorted.push_back(std::move(items[position]));
    std::move(sorted.begin(), sorted.end(), items.begin());
  }

 private:
  CompareInfo(std::string name, UCollator* collator) noexcept
      : _name(std::move(name)), _collator(collator) {}

  // The primary weights of single characters, for GetSortedOrder: made on its first call, since
  // asking ICU for the collation's contractions takes milliseconds.
  const detail::PrimaryTable& Primaries() const;

  std::string _name;
  UCollator* _collator;
  mutable std::once_flag _primariesMade;
  mutable const detail::PrimaryTable* _primaries = nullptr;
};

/// The default comparison of texts, as String.Compare and String.CompareTo make it:
/// culture-sensitive under CultureInfo::CurrentCulture() and case-sensitive, by
/// CultureInfo::CurrentCulture().CompareInfo().Compare(a, b). The texts may be UTF-8 (see
/// TextView): ill-formed UTF-8 raises ArgumentException.
BRACKENMOOR_PLATFORM_API int CompareStrings(TextView a, TextView b);

}  // namespace brackenmoor::platform
