// SHA-256 speed: each compression on 64 KiB, and hashing in the short pieces 7z key derivation
// feeds it (72 bytes at a time).
#include <benchmark/benchmark.h>

#include <string>

#include "base/sha256.h"

namespace {

// Each iteration hashes 64 KiB with a new Sha256 on the given compression; a null one, when there
// is no accelerated version, skips the benchmark.
void HashBuffer(benchmark::State& state, yy::sha256_internal::CompressFn compress) {
  if (!compress) {
    state.SkipWithError("no SHA instructions on this processor");
    return;
  }
  const std::string data(65536, 'x');
  for (auto _ : state) {
    yy::Sha256 h(compress);
    h.Update(data.data(), data.size());
    benchmark::DoNotOptimize(h.Finish());
  }
  // Throughput counts only message bytes, not padding.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_Sha256Portable(benchmark::State& state) { HashBuffer(state, yy::sha256_internal::CompressPortable); }
void BM_Sha256Accelerated(benchmark::State& state) { HashBuffer(state, yy::sha256_internal::AcceleratedCompress()); }

void BM_Sha256ShortPieces(benchmark::State& state) {
  // 72 is not a multiple of 64, so each Update goes through the partial-buffer path as well as
  // compressing a block.
  const std::string piece(72, 'k');
  for (auto _ : state) {
    yy::Sha256 h;
    // 1024 pieces make 73,728 bytes per iteration, matching the bytes reported below.
    for (int i = 0; i < 1024; ++i) h.Update(piece.data(), piece.size());
    benchmark::DoNotOptimize(h.Finish());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * int64_t(piece.size()));
}

BENCHMARK(BM_Sha256Portable);
BENCHMARK(BM_Sha256Accelerated);
BENCHMARK(BM_Sha256ShortPieces);

}  // namespace

BENCHMARK_MAIN();
