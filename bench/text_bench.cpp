// Hexadecimal encoding and decoding and stripping, side by side with their limits (memcpy of
// the output, a narrowing copy of the input), a plain scalar table-driven coder, the hex
// coders of Abseil and Boost (with UTF-16 on both sides, so that the work is the same) and the
// erase-remove idiom. Throughput is counted in bytes of the byte array (hex) or of the UTF-16
// text (strip) for every contender; after the run the ratios are printed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <absl/strings/escaping.h>
#include <benchmark/benchmark.h>
#include <boost/algorithm/hex.hpp>

#include "brackenmoor/common/string_utilities.h"

namespace {

using brackenmoor::common::StringUtilities;
using brackenmoor::platform::ByteArray;

constexpr std::size_t kSizes[] = {16, 256, 4096, 65536, 1 << 20};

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

const char* Variant(bool flag, const char* on, const char* off) {
  return flag ? on : off;
}

std::string Name(const char* op, const char* variant, const char* impl, std::size_t size) {
  return std::string(op) + "/" + variant + "/" + impl + "/" + std::to_string(size);
}

template <class Body>
void Register(const std::string& name, std::size_t bytes, Body body) {
  benchmark::RegisterBenchmark(name.c_str(), [bytes, body](benchmark::State& state) {
    for (auto _ : state)
      body();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  });
}

void RegisterHex() {
  for (std::size_t size : kSizes) {
    const ByteArray data = RandomBytes(size);
    for (bool hyphenate : {false, true}) {
      const char* variant = Variant(hyphenate, "hyphenated", "plain");
      const std::u16string text = StringUtilities::ToHex(data, hyphenate);
      // The encoding limit: copying as many bytes as the encoder writes.
      auto source = std::make_shared<std::u16string>(text);
      auto target = std::make_shared<std::u16string>(text.size() + 2048, u'\0');
      // The copy lands half a page from its source, counted modulo 4 KiB: some processors
      // (AMD's among them) run `rep movsb` many times slower when the two lie a short distance
      // apart modulo 4 KiB, as two buffers allocated one after the other may, which would make
      // this limit look far lower than it is.
      const auto from = reinterpret_cast<std::uintptr_t>(source->data());
      const auto base = reinterpret_cast<std::uintptr_t>(target->data());
      char16_t* const to = target->data() + ((from + 2048 - base) % 4096) / sizeof(char16_t);
      Register(Name("encode", variant, "ToHex", size), size, [data, hyphenate] {
        benchmark::DoNotOptimize(StringUtilities::ToHex(data, hyphenate));
      });
      Register(Name("encode", variant, "memcpy", size), size, [source, target, to] {
        std::memcpy(to, source->data(), source->size() * sizeof(char16_t));
        benchmark::ClobberMemory();
      });
      // The limit for a function that gives back a new text: allocating one and copying into it.
      Register(Name("encode", variant, "alloc+memcpy", size), size,
               [source] { benchmark::DoNotOptimize(std::u16string(*source)); });
      Register(Name("encode", variant, "scalar-table", size), size,
               [data, hyphenate] { benchmark::DoNotOptimize(PlainEncode(data, hyphenate)); });
      // The decoding floor: narrowing the same UTF-16 text to bytes.
      auto narrow = std::make_shared<std::string>(text.size(), '\0');
      Register(Name("decode", variant, "FromHex", size), size,
               [text] { benchmark::DoNotOptimize(StringUtilities::FromHex(text)); });
      Register(Name("decode", variant, "narrowing-copy", size), size, [text, narrow] {
        // Through local pointers, so that the compiler vectorises the loop.
        const char16_t* in = text.data();
        char* out = narrow->data();
        const std::size_t units = text.size();
        for (std::size_t i = 0; i < units; ++i)
          out[i] = static_cast<char>(in[i]);
        benchmark::ClobberMemory();
      });
      Register(Name("decode", variant, "scalar-table", size), size,
               [text] { benchmark::DoNotOptimize(PlainDecode(text)); });
      if (hyphenate)
        continue;  // the peers read and write only plain hexadecimal
      const std::string bytes(data.begin(), data.end());
      Register(Name("encode", variant, "absl", size), size,
               [bytes] { benchmark::DoNotOptimize(Widen(absl::BytesToHexString(bytes))); });
      Register(Name("encode", variant, "boost", size), size, [bytes] {
        std::string hex;
        hex.reserve(bytes.size() * 2);
        boost::algorithm::hex(bytes.begin(), bytes.end(), std::back_inserter(hex));
        benchmark::DoNotOptimize(Widen(hex));
      });
      Register(Name("decode", variant, "absl", size), size, [text] {
        const std::string decoded = absl::HexStringToBytes(Narrow(text));
        benchmark::DoNotOptimize(ByteArray(decoded.begin(), decoded.end()));
      });
      Register(Name("decode", variant, "boost", size), size, [text] {
        const std::string narrowText = Narrow(text);
        ByteArray decoded;
        decoded.reserve(narrowText.size() / 2);
        boost::algorithm::unhex(narrowText.begin(), narrowText.end(), std::back_inserter(decoded));
        benchmark::DoNotOptimize(decoded);
      });
    }
  }
}

struct StripSet {
  const char* name;
  std::u16string characters;
};

void RegisterStrip() {
  const StripSet sets[] = {
      {"set1", u"-"},
      {"set3", u"-:/"},
      {"set16", u"!\"#$%&'()*+,-./:"},
      {"non-ascii", u"\u00a0\u2013\u00e9-"},
  };
  const std::u16string kept = u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const StripSet& set : sets) {
    for (int percent : {0, 1, 20}) {
      const std::string variant = std::string(set.name) + "-" + std::to_string(percent) + "%";
      for (std::size_t size : kSizes) {
        std::mt19937 random(static_cast<unsigned>(size + percent));
        std::uniform_int_distribution<std::size_t> keep(0, kept.size() - 1);
        std::uniform_int_distribution<std::size_t> drop(0, set.characters.size() - 1);
        std::uniform_int_distribution<int> hundred(0, 99);
        std::u16string text(size / 2, u'\0');
        for (char16_t& c : text)
          c = hundred(random) < percent ? set.characters[drop(random)] : kept[keep(random)];
        const std::u16string characters = set.characters;
        Register(Name("strip", variant.c_str(), "Strip", size), size, [text, characters] {
          benchmark::DoNotOptimize(StringUtilities::Strip(text, characters));
        });
        Register(Name("strip", variant.c_str(), "erase-remove", size), size, [text, characters] {
          std::u16string copy = text;
          copy.erase(std::remove_if(copy.begin(), copy.end(),
                                    [&characters](char16_t c) {
                                      return characters.find(c) != std::u16string::npos;
                                    }),
                     copy.end());
          benchmark::DoNotOptimize(copy);
        });
      }
    }
  }
}

// Keeps every result's throughput, to print the ratios once the run is over.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || !run.aggregate_name.empty())
        continue;
      const auto counter = run.counters.find("bytes_per_second");
      if (counter != run.counters.end())
        _throughput[run.benchmark_name()] = counter->second.value;
    }
  }

  // For each operation, variant and size: how many times faster ours is than each other
  // contender (below 1 means slower, as against a limit).
  void PrintRatios() const {
    std::map<std::tuple<std::string, std::string, std::size_t>, std::map<std::string, double>>
        groups;
    for (const auto& [name, bps] : _throughput) {
      const auto a = name.find('/'), b = name.find('/', a + 1), c = name.find('/', b + 1);
      groups[{name.substr(0, a), name.substr(a + 1, b - a - 1), std::stoul(name.substr(c + 1))}]
            [name.substr(b + 1, c - b - 1)] = bps;
    }
    std::printf("\nRatios: our throughput / theirs (a limit such as memcpy is ideally near 1)\n");
    for (const auto& [key, impls] : groups) {
      const auto& [op, variant, size] = key;
      const char* ours = op == "encode" ? "ToHex" : op == "decode" ? "FromHex" : "Strip";
      const auto mine = impls.find(ours);
      if (mine == impls.end())
        continue;
      std::printf("%-7s %-16s %8zu B  %s %8.0f MB/s", op.c_str(), variant.c_str(), size, ours,
                  mine->second / 1e6);
      for (const auto& [impl, bps] : impls)
        if (impl != ours)
          std::printf("  vs %s %.2fx", impl.c_str(), mine->second / bps);
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> _throughput;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterHex();
  RegisterStrip();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
