// Hexadecimal encoding and decoding and stripping, beside the floors the machine can reach and
// the peers in their best mode:
//  - floors: memcpy of the output and a write-only memset of it (encoding); a narrowing copy of
//    the text to bytes in the widest vectors the processor has, AVX2 where there, as the
//    decoder uses (decoding);
//  - peers: Abseil's coder on 8-bit text as it is meant to be used, and on UTF-16 with the
//    narrowing or widening pass that gives the same result as ours; Boost's coder writing
//    through a pointer into output of the right size, on UTF-16 directly and on 8-bit text; a
//    plain scalar table-driven coder; for stripping, the erase-remove idiom looking each unit up
//    in a table of 64 K bits made beforehand.
// Every contender of one operation, variant and size is registered right after ours, so that
// they run one after the other in the same state of the machine. Throughput is counted in bytes
// of the byte array (hex) or of the UTF-16 text (strip) for every contender; after the run the
// ratios of the medians are printed, with the goals.
//
//   taskset -c 3 build/bench/bin/text_bench --benchmark_repetitions=5
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <absl/strings/escaping.h>
#include <benchmark/benchmark.h>
#include <boost/algorithm/hex.hpp>

#include "brackenmoor/common/string_utilities.h"
#include "ratio_reporter.h"

namespace {

using brackenmoor::common::StringUtilities;
using brackenmoor::platform::ByteArray;

constexpr std::size_t kSizes[] = {256, 1024, 4096, 65536, 1 << 20};
constexpr std::size_t kGoalSizes[] = {1024, 4096, 65536, 1 << 20};

ByteArray RandomBytes(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::uniform_int_distribution<int> byte(0, 255);
  ByteArray data(size);
  for (auto& b : data)
    b = static_cast<std::uint8_t>(byte(random));
  return data;
}

std::u16string Widen(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::string Narrow(std::u16string_view text) {
  std::string narrow(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    narrow[i] = static_cast<char>(text[i]);
  return narrow;
}

// The narrowing copy in vectors: 32 units a step with AVX2, 16 with SSE2, the rest one by one.
__attribute__((target("avx2"))) void NarrowAvx2(const char16_t* in, std::size_t units, char* out) {
  std::size_t i = 0;
  for (; i + 32 <= units; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
  }
  for (; i < units; ++i)
    out[i] = static_cast<char>(in[i]);
  _mm256_zeroupper();
}

void NarrowSse2(const char16_t* in, std::size_t units, char* out) {
  std::size_t i = 0;
  for (; i + 16 <= units; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
  for (; i < units; ++i)
    out[i] = static_cast<char>(in[i]);
}

const auto kNarrow = __builtin_cpu_supports("avx2") ? &NarrowAvx2 : &NarrowSse2;

// The plain scalar coders: a 256-entry table of digit pairs, a 128-entry table of digit values.
struct PlainTables {
  char16_t pairs[256][2];
  std::int8_t values[128];
  PlainTables() {
    const char16_t* digits = u"0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
      pairs[b][0] = digits[b >> 4];
      pairs[b][1] = digits[b & 15];
    }
    std::fill(std::begin(values), std::end(values), std::int8_t{-1});
    for (int v = 0; v < 16; ++v) {
      values[digits[v]] = static_cast<std::int8_t>(v);
      values[u"0123456789abcdef"[v]] = static_cast<std::int8_t>(v);
    }
  }
};
const PlainTables kPlain;

std::u16string PlainEncode(const ByteArray& data, bool hyphenate) {
  std::u16string text;
  text.reserve(data.size() * 5 / 2);
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (hyphenate && i > 0 && i % 2 == 0)
      text += u'-';
    text += kPlain.pairs[data[i]][0];
    text += kPlain.pairs[data[i]][1];
  }
  return text;
}

ByteArray PlainDecode(std::u16string_view text) {
  ByteArray bytes;
  bytes.reserve(text.size() / 2);
  int high = -1;
  for (char16_t c : text) {
    if (c == u'-')
      continue;
    const int v = c < 128 ? kPlain.values[c] : -1;
    if (v < 0)
      throw std::invalid_argument("not a digit");
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0)
    throw std::invalid_argument("odd");
  return bytes;
}

std::string Name(const std::string& op, const std::string& variant, const char* impl,
                 std::size_t size) {
  return op + "/" + variant + "/" + impl + "/" + std::to_string(size);
}

template <class Body>
void Register(const std::string& name, std::size_t bytes, Body body) {
  benchmark::RegisterBenchmark(name.c_str(), [bytes, body](benchmark::State& state) {
    for (auto _ : state)
      body();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  });
}

// A buffer of `units` units that starts half a page from `source`, counted modulo 4 KiB: some
// processors (AMD's among them) run `rep movsb`, and loops that load from one buffer and store
// to the other, many times slower when source and target lie a short distance apart modulo
// 4 KiB, as two buffers allocated one after the other may, which would make a floor look far
// lower than it is.
template <class Char>
struct Target {
  std::basic_string<Char> buffer;
  Char* to;
  Target(const void* source, std::size_t units) : buffer(units + 4096 / sizeof(Char), Char('0')) {
    const auto from = reinterpret_cast<std::uintptr_t>(source);
    const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
    to = buffer.data() + ((from + 2048 - base) % 4096) / sizeof(Char);
  }
};

void RegisterEncode(std::size_t size, bool hyphenate) {
  const std::string op = "encode", variant = hyphenate ? "hyphenated" : "plain";
  const ByteArray data = RandomBytes(size);
  const std::string bytes(data.begin(), data.end());
  auto text = std::make_shared<const std::u16string>(StringUtilities::ToHex(data, hyphenate));
  auto target = std::make_shared<Target<char16_t>>(text->data(), text->size());
  Register(Name(op, variant, "ToHex", size), size, [data, hyphenate] {
    benchmark::DoNotOptimize(StringUtilities::ToHex(data, hyphenate));
  });
  // The buffer forms: a text kept between calls, and a span of the right size.
  auto reused = std::make_shared<std::u16string>();
  Register(Name(op, variant, "ToHex-buffer", size), size, [data, hyphenate, reused] {
    StringUtilities::ToHex(data, *reused, hyphenate);
    benchmark::DoNotOptimize(reused->data());
    benchmark::ClobberMemory();
  });
  Register(Name(op, variant, "ToHex-span", size), size, [data, hyphenate, text, target] {
    benchmark::DoNotOptimize(
        StringUtilities::ToHex(data, std::span<char16_t>(target->to, text->size()), hyphenate));
    benchmark::ClobberMemory();
  });
  // The floors: copying the output into a warm buffer, and only writing it.
  Register(Name(op, variant, "memcpy", size), size, [text, target] {
    std::memcpy(target->to, text->data(), text->size() * sizeof(char16_t));
    benchmark::ClobberMemory();
  });
  Register(Name(op, variant, "memset", size), size, [text, target] {
    std::memset(target->to, '0', text->size() * sizeof(char16_t));
    benchmark::ClobberMemory();
  });
  // The floor for a function that gives back a new text: allocating one and copying into it.
  Register(Name(op, variant, "alloc+memcpy", size), size,
           [text] { benchmark::DoNotOptimize(std::u16string(*text)); });
  Register(Name(op, variant, "scalar-table", size), size,
           [data, hyphenate] { benchmark::DoNotOptimize(PlainEncode(data, hyphenate)); });
  if (hyphenate)
    return;  // the peers write only plain hexadecimal
  Register(Name(op, variant, "absl-8bit", size), size,
           [bytes] { benchmark::DoNotOptimize(absl::BytesToHexString(bytes)); });
  Register(Name(op, variant, "absl-utf16", size), size,
           [bytes] { benchmark::DoNotOptimize(Widen(absl::BytesToHexString(bytes))); });
  Register(Name(op, variant, "boost-8bit", size), size, [bytes] {
    std::string hex(2 * bytes.size(), '\0');
    boost::algorithm::hex(bytes.begin(), bytes.end(), hex.data());
    benchmark::DoNotOptimize(hex);
  });
  Register(Name(op, variant, "boost-utf16", size), size, [bytes] {
    std::u16string hex(2 * bytes.size(), u'\0');
    boost::algorithm::hex(bytes.begin(), bytes.end(), hex.data());
    benchmark::DoNotOptimize(hex);
  });
}

void RegisterDecode(std::size_t size, bool hyphenate) {
  const std::string op = "decode", variant = hyphenate ? "hyphenated" : "plain";
  const std::u16string text = StringUtilities::ToHex(RandomBytes(size), hyphenate);
  const std::string narrowText = Narrow(text);
  Register(Name(op, variant, "FromHex", size), size,
           [text] { benchmark::DoNotOptimize(StringUtilities::FromHex(text)); });
  auto reused = std::make_shared<ByteArray>();
  Register(Name(op, variant, "FromHex-buffer", size), size, [text, reused] {
    StringUtilities::FromHex(text, *reused);
    benchmark::DoNotOptimize(reused->data());
    benchmark::ClobberMemory();
  });
  auto room = std::make_shared<ByteArray>(text.size() / 2);
  Register(Name(op, variant, "FromHex-span", size), size, [text, room] {
    benchmark::DoNotOptimize(StringUtilities::FromHex(text, std::span<std::uint8_t>(*room)));
    benchmark::ClobberMemory();
  });
  // The floor: narrowing the same UTF-16 text to bytes into a warm buffer.
  auto source = std::make_shared<const std::u16string>(text);
  auto narrow = std::make_shared<Target<char>>(source->data(), source->size());
  Register(Name(op, variant, "narrowing-copy", size), size, [source, narrow] {
    kNarrow(source->data(), source->size(), narrow->to);
    benchmark::ClobberMemory();
  });
  Register(Name(op, variant, "scalar-table", size), size,
           [text] { benchmark::DoNotOptimize(PlainDecode(text)); });
  if (hyphenate)
    return;  // the peers read only plain hexadecimal
  Register(Name(op, variant, "absl-8bit", size), size,
           [narrowText] { benchmark::DoNotOptimize(absl::HexStringToBytes(narrowText)); });
  Register(Name(op, variant, "absl-utf16", size), size, [text] {
    const std::string decoded = absl::HexStringToBytes(Narrow(text));
    benchmark::DoNotOptimize(ByteArray(decoded.begin(), decoded.end()));
  });
  Register(Name(op, variant, "boost-8bit", size), size, [narrowText] {
    std::string decoded(narrowText.size() / 2, '\0');
    boost::algorithm::unhex(narrowText.begin(), narrowText.end(), decoded.data());
    benchmark::DoNotOptimize(decoded);
  });
  Register(Name(op, variant, "boost-utf16", size), size, [text] {
    ByteArray decoded(text.size() / 2);
    boost::algorithm::unhex(text.begin(), text.end(), decoded.data());
    benchmark::DoNotOptimize(decoded);
  });
}

struct StripSet {
  const char* name;
  std::u16string characters;
};

const StripSet kStripSets[] = {
    {"set1", u"-"},
    {"set3", u"-:/"},
    {"set16", u"!\"#$%&'()*+,-./:"},
    {"set40", u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t\n\r\v\f"},
    {"non-ascii", u"\u00a0\u2013\u00e9-"},
};
constexpr int kStripPercents[] = {0, 1, 20};

// A set of UTF-16 units as a table of 64 K bits.
struct BitTable {
  std::vector<std::uint64_t> words = std::vector<std::uint64_t>(65536 / 64);
  explicit BitTable(std::u16string_view characters) {
    for (char16_t c : characters)
      words[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
  bool Contains(char16_t c) const { return (words[c >> 6] >> (c & 63)) & 1; }
};

void RegisterStrip(const StripSet& set, int percent, std::size_t size) {
  const std::string variant = std::string(set.name) + "-" + std::to_string(percent) + "%";
  const std::u16string kept = u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 random(static_cast<unsigned>(size + percent));
  std::uniform_int_distribution<std::size_t> keep(0, kept.size() - 1);
  std::uniform_int_distribution<std::size_t> drop(0, set.characters.size() - 1);
  std::uniform_int_distribution<int> hundred(0, 99);
  std::u16string text(size / 2, u'\0');
  for (char16_t& c : text)
    c = hundred(random) < percent ? set.characters[drop(random)] : kept[keep(random)];
  const std::u16string characters = set.characters;
  Register(Name("strip", variant, "Strip", size), size, [text, characters] {
    benchmark::DoNotOptimize(StringUtilities::Strip(text, characters));
  });
  // The table is made once, outside the timed part; ours makes its set on every call.
  auto table = std::make_shared<const BitTable>(characters);
  Register(Name("strip", variant, "erase-remove", size), size, [text, table] {
    std::u16string copy = text;
    copy.erase(std::remove_if(copy.begin(), copy.end(),
                              [&table](char16_t c) { return table->Contains(c); }),
               copy.end());
    benchmark::DoNotOptimize(copy);
  });
}

void RegisterAll() {
  for (std::size_t size : kSizes) {
    for (bool hyphenate : {false, true}) {
      RegisterEncode(size, hyphenate);
      RegisterDecode(size, hyphenate);
    }
  }
  for (const StripSet& set : kStripSets)
    for (int percent : kStripPercents)
      for (std::size_t size : kSizes)
        RegisterStrip(set, percent, size);
}

std::string SizeText(std::size_t size) {
  return size >= (1 << 20)   ? std::to_string(size >> 20) + " MiB"
         : size >= (1 << 10) ? std::to_string(size >> 10) + " KiB"
                             : std::to_string(size) + " B";
}

void PrintGoals(const brackenmoor::bench::RatioReporter& reporter) {
  using brackenmoor::bench::Comparison;
  std::vector<Comparison> goals;
  for (const char* variant : {"plain", "hyphenated"})
    for (std::size_t size : kGoalSizes)
      goals.push_back({"ToHex " + std::string(variant) + " " + SizeText(size) + " / memset",
                       Name("encode", variant, "ToHex", size),
                       Name("encode", variant, "memset", size), 0.7});
  for (const char* impl : {"ToHex-buffer", "ToHex-span"})
    for (const char* variant : {"plain", "hyphenated"})
      for (std::size_t size : kGoalSizes)
        goals.push_back({std::string(impl) + " " + variant + " " + SizeText(size) + " / memset",
                         Name("encode", variant, impl, size),
                         Name("encode", variant, "memset", size),
                         std::string_view(impl) == "ToHex-buffer" ? 0.85 : NAN});
  for (std::size_t size : kGoalSizes)
    goals.push_back({"ToHex " + SizeText(size) + " / absl-8bit",
                     Name("encode", "plain", "ToHex", size),
                     Name("encode", "plain", "absl-8bit", size), size == 1024 ? 3.0 : NAN});
  for (const char* variant : {"plain", "hyphenated"})
    for (std::size_t size : kGoalSizes)
      goals.push_back({"FromHex " + std::string(variant) + " " + SizeText(size) + " / narrowing",
                       Name("decode", variant, "FromHex", size),
                       Name("decode", variant, "narrowing-copy", size),
                       size <= 4096                                                 ? 0.3
                       : std::string_view(variant) == "hyphenated" && size == 65536 ? 0.5
                                                                                    : NAN});
  for (const char* impl : {"FromHex-buffer", "FromHex-span"})
    for (const char* variant : {"plain", "hyphenated"})
      for (std::size_t size : kGoalSizes)
        goals.push_back({std::string(impl) + " " + variant + " " + SizeText(size) + " / narrowing",
                         Name("decode", variant, impl, size),
                         Name("decode", variant, "narrowing-copy", size),
                         std::string_view(impl) == "FromHex-buffer" ? 0.4 : NAN});
  for (const StripSet& set : kStripSets)
    for (int percent : kStripPercents)
      for (std::size_t size : kGoalSizes) {
        const std::string variant = std::string(set.name) + "-" + std::to_string(percent) + "%";
        goals.push_back({"Strip " + variant + " " + SizeText(size) + " / erase-remove",
                         Name("strip", variant, "Strip", size),
                         Name("strip", variant, "erase-remove", size), 3.0});
      }
  reporter.PrintComparisons("Goals", goals);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!reporter.Ran()) {
    benchmark::Shutdown();
    return 0;
  }
  reporter.PrintGrouped("ToHex against each contender", 2, "ToHex");
  reporter.PrintGrouped("FromHex against each contender", 2, "FromHex");
  reporter.PrintGrouped("Strip against each contender", 2, "Strip");
  PrintGoals(reporter);
  benchmark::Shutdown();
  return 0;
}
