// Number formatting and parsing beside the standard library's charconv on the same texts. After
// the run, the ratios of the medians are printed.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "brackenmoor/platform/formatting/number_format.h"
#include "ratio_reporter.h"

namespace {

using namespace brackenmoor::platform;

// Every two-digit hexadecimal chunk, as UTF-16 and as narrowed bytes.
struct Chunks {
  // Both vectors hold the same text at the same index, so the two parsers see equal input in equal
  // order: index 171 is "ab" in each.
  std::vector<std::u16string> wide;
  std::vector<std::string> narrow;
  Chunks() {
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      // The high four bits choose the first digit and the low four the second: 171 is 10 * 16 +
      // 11, hence 'a' and 'b'. Small values keep their leading zero, so each chunk has two
      // characters.
      std::string chunk{digits[i >> 4], digits[i & 15]};
      narrow.push_back(chunk);
      // Copying char by char into char16_t is a correct widening here because hexadecimal digits
      // are ASCII.
      wide.emplace_back(chunk.begin(), chunk.end());
    }
  }
};
const Chunks kChunks;

void ParseHexChunk(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index from 255 back to 0, so it stays inside the table and the parsed
    // text changes with every call.
    benchmark::DoNotOptimize(
        ParseNumber<std::uint8_t>(kChunks.wide[i++ & 255], NumberStyles::HexNumber));
  }
  // One call counts as one item, so items per second are calls per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(ParseHexChunk)->Name("ParseHexChunk/ours");

// The peer: charconv on the narrowed chunk (no white space rules, no errors raised).
void ParseHexChunkCharconv(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& chunk = kChunks.narrow[i++ & 255];
    std::uint8_t value = 0;
    // The returned error code can be ignored because every chunk is valid and at most "ff", which
    // fits the byte.
    std::from_chars(chunk.data(), chunk.data() + chunk.size(), value, 16);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(ParseHexChunkCharconv)->Name("ParseHexChunk/charconv");

void FormatByteX2(benchmark::State& state) {
  // The unsigned byte wraps from 255 to 0, so a long run goes through all byte values evenly.
  std::uint8_t b = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(FormatNumber(b++, u"X2"));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(FormatByteX2)->Name("FormatByteX2/ours");

// The peer: charconv, widened into a UTF-16 string so that the result is the same.
void FormatByteX2Charconv(benchmark::State& state) {
  std::uint8_t b = 0;
  for (auto _ : state) {
    // to_chars writes no leading zero, so the buffer starts as "00" and a value below 16 is
    // written one place to the right: 7 gives "07", while 66 fills both places with "42". Without
    // the shift 7 would come out as "70".
    char buffer[2] = {'0', '0'};
    const std::uint8_t v = b++;
    std::to_chars(v < 16 ? buffer + 1 : buffer, buffer + 2, v, 16);
    benchmark::DoNotOptimize(std::u16string(buffer, buffer + 2));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(FormatByteX2Charconv)->Name("FormatByteX2/charconv");

void ParseInt32(benchmark::State& state) {
  // A sign and ten digits, as many as an int32 can have, and still in range, so neither parser
  // takes an overflow path.
  const std::u16string text = u"-1234567890";
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseNumber<std::int32_t>(text, NumberStyles::Integer));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(ParseInt32)->Name("ParseInt32/ours");

void ParseInt32Charconv(benchmark::State& state) {
  const std::string text = "-1234567890";
  for (auto _ : state) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(ParseInt32Charconv)->Name("ParseInt32/charconv");

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  brackenmoor::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.Ran())
    reporter.PrintGrouped("Number formatting and parsing against charconv", 1, "ours");
  benchmark::Shutdown();
  return 0;
}
