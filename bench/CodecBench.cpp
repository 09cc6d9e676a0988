// Speed of the letter and digit codecs at each instruction-set level, on a stream batch of
// 85 blocks: encoding it at once, decoding it block by block as a decryption does, and
// decoding a text whose lines an editor broke. Figures are plain bytes per second. A level
// this processor does not run is reported as skipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/KeyMaterial.h"
#include "fileforms/DigitEncoding.h"
#include "fileforms/LetterEncoding.h"

namespace {

using namespace kelmora;

constexpr std::size_t kBatchBytes = std::size_t{85} * kDataBlockSize;

const std::vector<std::uint8_t>& Batch() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(kBatchBytes);
        std::uint32_t x = 2463534242u;
        for (auto& v : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            v = static_cast<std::uint8_t>(x >> 24);
        }
        return b;
    }();
    return bytes;
}

bool Runnable(benchmark::State& state, CodecLevel level) {
    state.SetLabel(CodecLevelName(level));
    if (RunnableLevel(level) == level) return true;
    state.SkipWithError("this processor does not run the level");
    return false;
}

CodecLevel LevelOf(const benchmark::State& state) {
    return static_cast<CodecLevel>(state.range(0));
}

template <int UnitsPerByte>
void Encode(CodecLevel level, const std::uint8_t* bytes, std::size_t n, char* units) {
    if constexpr (UnitsPerByte == 2)
        EncodeLetters(level, bytes, n, units);
    else
        EncodeDigits(level, bytes, n, units);
}

template <int UnitsPerByte>
void BM_Encode(benchmark::State& state) {
    const CodecLevel level = LevelOf(state);
    if (!Runnable(state, level)) return;
    std::string units(kBatchBytes * UnitsPerByte, '\0');
    for (auto _ : state) {
        Encode<UnitsPerByte>(level, Batch().data(), kBatchBytes, units.data());
        benchmark::DoNotOptimize(units.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBatchBytes));
}

// The batch's units, with a line break after every `line` characters when `line` > 0.
template <int UnitsPerByte>
std::string Units(CodecLevel level, std::size_t line) {
    std::string units(kBatchBytes * UnitsPerByte, '\0');
    Encode<UnitsPerByte>(level, Batch().data(), kBatchBytes, units.data());
    if (line == 0) return units;
    std::string broken;
    for (std::size_t at = 0; at < units.size(); at += line)
        broken += units.substr(at, line) + "\r\n";
    return broken;
}

template <typename Decoder, int UnitsPerByte>
void BM_Decode(benchmark::State& state) {
    const CodecLevel level = LevelOf(state);
    if (!Runnable(state, level)) return;
    const std::size_t line = static_cast<std::size_t>(state.range(1));
    const std::string units = Units<UnitsPerByte>(CodecLevel::Portable, line);
    // Chunks of one block's units as the writer cut them; broken lines make them longer.
    const std::size_t chunk = units.size() / 85 + 1;
    std::vector<std::uint8_t> bytes(kBatchBytes);
    for (auto _ : state) {
        Decoder decoder(level);
        std::size_t out = 0;
        for (std::size_t at = 0; at < units.size(); at += chunk) {
            out += decoder.Decode(units.data() + at, std::min(chunk, units.size() - at),
                                  bytes.data() + out, bytes.size() - out);
        }
        if (out != kBatchBytes) state.SkipWithError("decoded the wrong number of bytes");
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBatchBytes));
}

void Levels(benchmark::internal::Benchmark* b) {
    b->ArgName("level");
    for (CodecLevel level : {CodecLevel::Portable, CodecLevel::Ssse3, CodecLevel::Avx2}) {
        b->Arg(static_cast<int>(level));
    }
}

// Lines of 0 (none) or 76 characters.
void LevelsAndLines(benchmark::internal::Benchmark* b) {
    b->ArgNames({"level", "line"});
    for (int line : {0, 76}) {
        for (CodecLevel level : {CodecLevel::Portable, CodecLevel::Ssse3, CodecLevel::Avx2}) {
            b->Args({static_cast<int>(level), line});
        }
    }
}

BENCHMARK(BM_Encode<2>)->Name("EncodeLetters")->Apply(Levels);
BENCHMARK(BM_Decode<LetterDecoder, 2>)->Name("DecodeLetters")->Apply(LevelsAndLines);
BENCHMARK(BM_Encode<4>)->Name("EncodeDigits")->Apply(Levels);
BENCHMARK(BM_Decode<DigitDecoder, 4>)->Name("DecodeDigits")->Apply(LevelsAndLines);

}  // namespace

BENCHMARK_MAIN();
