// Speed of the cipher core: the transform on full blocks, the same with a many-block key,
// and key preparation of long keys.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cipher/CipherTransform.h"
#include "cipher/KeyPreparation.h"
#include "support/TransformBody.h"

namespace {

using namespace kelmora;

std::u16string CyrillicKey(std::size_t characters) {
    std::u16string key;
    key.reserve(characters);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < characters; ++i) {
        x = x * 1103515245u + 12345u;
        key.push_back(static_cast<char16_t>(0x0410 + (x >> 16) % 64));
    }
    return key;
}

const KeyMaterial& Key(std::size_t characters) {
    static std::vector<std::pair<std::size_t, KeyMaterial>> cache;
    for (auto& [n, m] : cache)
        if (n == characters) return m;
    cache.emplace_back(characters, *PrepareKeyMaterial(CyrillicKey(characters)));
    return cache.back().second;
}

// Full 12288-byte blocks at a strength, streamed as a file body would be.
void BM_TransformBlock(benchmark::State& state) {
    const KeyMaterial& key = Key(static_cast<std::size_t>(state.range(1)));
    const int strength = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> block(kDataBlockSize, 0x5A);
    std::int32_t keyIndex = 0;
    BodyTransform body(key, keyIndex, strength, std::int64_t{1} << 40);
    for (auto _ : state) {
        body.Block(block.data(), kDataBlockSize);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kDataBlockSize);
    state.counters["key_blocks"] = key.KeyBlockCount;
}
BENCHMARK(BM_TransformBlock)
    ->ArgNames({"strength", "key_chars"})
    ->Args({5, 40})
    ->Args({0, 40})
    ->Args({3, 40})
    ->Args({5, 1200000});

// A 256 MiB body through the calling order, one-block key against a 1,200,000-char key.
void BM_Body256MiB(benchmark::State& state) {
    const KeyMaterial& key = Key(static_cast<std::size_t>(state.range(0)));
    const std::int64_t length = std::int64_t{256} << 20;
    std::vector<std::uint8_t> block(kDataBlockSize, 0x33);
    for (auto _ : state) {
        std::int32_t keyIndex = 0;
        BodyTransform body(key, keyIndex, 5, length);
        for (std::int64_t at = 0; at < length; at += kDataBlockSize)
            body.Block(block.data(), kDataBlockSize);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
    state.counters["key_blocks"] = key.KeyBlockCount;
}
BENCHMARK(BM_Body256MiB)->Arg(40)->Arg(1200000)->Unit(benchmark::kMillisecond);

// A whole short body, as every small file of a tree has: its passes cover a key block, and
// the walk goes over every key block.
void BM_ShortBody(benchmark::State& state) {
    const KeyMaterial& key = Key(static_cast<std::size_t>(state.range(1)));
    const std::int64_t length = state.range(0);
    std::vector<std::uint8_t> body(static_cast<std::size_t>(length), 0x77);
    for (auto _ : state) {
        std::int32_t keyIndex = 0;
        TransformBody(key, keyIndex, 5, body.data(), length);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["key_blocks"] = key.KeyBlockCount;
}
BENCHMARK(BM_ShortBody)
    ->ArgNames({"bytes", "key_chars"})
    ->ArgsProduct({{1, 100, 5000, 12287, 20000}, {40, 1200000}})
    ->Unit(benchmark::kMicrosecond);

void BM_PrepareKey(benchmark::State& state) {
    const std::u16string text = CyrillicKey(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PrepareKeyMaterial(text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrepareKey)
    ->Arg(40)
    ->Arg(120000)
    ->Arg(1200000)
    ->Arg(12000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
