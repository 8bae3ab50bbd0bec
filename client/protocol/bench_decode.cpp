// Decoding speed and memory against memcpy of the same bytes.
//   protocol_bench --benchmark_counters_tabular=true
// Counters: bytes/s for each; "peak_x_frame" = the largest heap in use during one decode
// divided by the frame size (the frame's own buffer not included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/text.h"
#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"

namespace {

// Measures the client's receive path on prebuilt frames against plain copying: each benchmark
// builds its frame once through BuildFrame, then times memcpy, in-place unscrambling, or creating
// and decoding the object with CreateReceived and Decode. The replaced global operator new and
// delete keep a size header in front of each block, so while g_tracking is set, g_live follows the
// bytes in use and g_peak records the highest value reached. DecodeFrame resets both counters,
// turns tracking on for one untimed decode, and reports that peak as a multiple of the frame size.
std::atomic<bool> g_tracking{false};
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

}  // namespace

// Replacing the global allocator: free() here pairs with malloc() in operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Allocates 16 extra bytes and stores the requested size at the start, so delete can subtract the
// same amount without being told the size; an offset of 16 keeps any alignment of 16 or less that
// malloc gave.
void* operator new(size_t size) {
  auto* p = static_cast<size_t*>(std::malloc(size + 16));
  if (!p) throw std::bad_alloc();
  *p = size;
  if (g_tracking.load(std::memory_order_relaxed)) {
    // The += returns the new total, and the peak is raised only when that total exceeds it.
    const size_t live = g_live += size;
    if (live > g_peak) g_peak = live;
  }
  return reinterpret_cast<char*>(p) + 16;
}
void operator delete(void* ptr) noexcept {
  if (!ptr) return;
  // Steps back over the header written by operator new to find both the block's size and the
  // pointer malloc returned.
  auto* p = reinterpret_cast<size_t*>(static_cast<char*>(ptr) - 16);
  if (g_tracking.load(std::memory_order_relaxed)) g_live -= *p;
  std::free(p);
}
// The sized form ignores its size argument and uses the header, so both forms of delete subtract
// the same amount.
void operator delete(void* ptr, size_t) noexcept { operator delete(ptr); }

namespace {

using namespace yy::protocol;

// Message string fields hold GBK text, so sample text written as UTF-8 is converted first.
std::string Gbk(const std::string& utf8) { return *yy::Utf8ToGbk(utf8); }

// Numbers, status and optional text vary with the index, so records differ in content and length;
// for example, records 0, 7 and 14 get a non-empty cancelledBy.
TaskRecord SampleTask(int i) {
  TaskRecord t;
  t.taskId = 100000 + i;
  t.unused2 = "2024061812" + std::to_string(34560000 + i);
  t.buyer = "1380013" + std::to_string(8000 + i % 1000);
  t.orderKind = 1 + (i % 3);
  t.status = i % 5;
  t.createdAt = "2024-06-18 12:34:56";
  t.endedAt = "2024-06-19 08:00:00";
  t.unused8 = i;
  t.workerAccount = Gbk("买家小号") + std::to_string(i % 97);
  t.sellerId = Gbk("鹬鹬旗舰店");
  t.unused11 = (i & 1) != 0;
  t.cancelledBy = i % 7 == 0 ? Gbk("商家") : "";
  t.remark = Gbk("请按要求好评");
  return t;
}

std::vector<uint8_t> Frame(const NetMsgBase& message) {
  std::vector<uint8_t> frame;
  if (BuildFrame(message, &frame) != FrameError::kNone) std::abort();
  return frame;
}

std::vector<uint8_t> TaskListFrame(size_t records) {
  QueryTaskRcv reply;
  for (size_t i = 0; i < records; ++i) reply.tasks.push_back(SampleTask(static_cast<int>(i)));
  return Frame(reply);
}

std::vector<uint8_t> FullTaskListFrame() {  // as many records as fit in the largest frame
  QueryTaskRcv reply;
  reply.tasks.push_back(SampleTask(0));
  // per is the one-record reply's encoded size less 9; the integer division below rounds the count
  // down, so a per of 300 with a numerator of 9000 gives 30 records.
  const size_t per = static_cast<size_t>(reply.Encode(nullptr, 0) - 9);
  const size_t count = (kMaxFrameLength - 4 - 9) / per;
  return TaskListFrame(count);
}

std::vector<uint8_t> FullPictureFrame() {
  DownloadPicRcv pic;
  pic.pictureName = "20240618123456_100001.jpg";
  // fixed is the encoded size with an empty picture plus 4; the picture then takes the remaining
  // kMaxFrameLength - fixed bytes.
  const size_t fixed = static_cast<size_t>(pic.Encode(nullptr, 0)) + 4;
  pic.picture.resize(kMaxFrameLength - fixed);
  // i * 7 truncated to a byte gives varied content; for example, i = 40 stores 280 - 256 = 24.
  for (size_t i = 0; i < pic.picture.size(); ++i) pic.picture[i] = static_cast<uint8_t>(i * 7);
  return Frame(pic);
}

// The receive side's work on one frame already in the buffer: unscramble, type, decode.
void DecodeFrame(benchmark::State& state, std::vector<uint8_t> (*make)()) {
  const std::vector<uint8_t> frame = make();
  // The copy drops the 4-byte length prefix and is unscrambled once here, so the timed loop
  // decodes plain bytes; Decode starts 4 bytes further in, after the message type that ReadMsgType
  // reads.
  std::vector<uint8_t> body(frame.begin() + 4, frame.end());
  UnscrambleBody(body.data(), body.size());
  int32_t type = 0;
  ReadMsgType(body.data(), body.size(), &type);
  auto decode = [&] {
    auto message = CreateReceived(type);
    size_t consumed = 0;
    if (!message->Decode(body.data() + 4, body.size() - 4, &consumed)) std::abort();
    benchmark::DoNotOptimize(message.get());
  };
  // Peak heap of one decode (object built and then freed), measured once outside the timing.
  g_live = 0, g_peak = 0, g_tracking = true;
  decode();
  g_tracking = false;
  const size_t peak = g_peak;
  // Timed: creating and decoding the object. Freeing it is timed apart (DecodeAndFree).
  for (auto _ : state) {
    auto message = CreateReceived(type);
    size_t consumed = 0;
    if (!message->Decode(body.data() + 4, body.size() - 4, &consumed)) std::abort();
    benchmark::DoNotOptimize(message.get());
    // Pausing keeps freeing out of the measured time, while the object is still dropped on every
    // iteration so memory does not pile up.
    state.PauseTiming();
    message.reset();
    state.ResumeTiming();
  }
  // Every benchmark counts the whole frame, prefix included, so their bytes/s figures compare
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
  state.counters["peak_x_frame"] = static_cast<double>(peak) / static_cast<double>(frame.size());
}

// Does the same work as DecodeFrame's loop, but the object's destruction at the end of each
// iteration is timed too, and no heap tracking is done.
void DecodeAndFree(benchmark::State& state, std::vector<uint8_t> (*make)()) {
  const std::vector<uint8_t> frame = make();
  std::vector<uint8_t> body(frame.begin() + 4, frame.end());
  UnscrambleBody(body.data(), body.size());
  int32_t type = 0;
  ReadMsgType(body.data(), body.size(), &type);
  for (auto _ : state) {
    auto message = CreateReceived(type);
    size_t consumed = 0;
    if (!message->Decode(body.data() + 4, body.size() - 4, &consumed)) std::abort();
    benchmark::DoNotOptimize(message.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

// Unscrambles the same buffer in place on every iteration and leaves the prefix alone;
// ClobberMemory keeps those writes from being optimized away.
void Unscramble(benchmark::State& state, std::vector<uint8_t> (*make)()) {
  std::vector<uint8_t> frame = make();
  for (auto _ : state) {
    UnscrambleBody(frame.data() + 4, frame.size() - 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

// Copies the whole frame once per iteration into a buffer allocated outside the loop, so no
// allocation is timed.
void Memcpy(benchmark::State& state, std::vector<uint8_t> (*make)()) {
  const std::vector<uint8_t> frame = make();
  std::vector<uint8_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

std::vector<uint8_t> TenThousandTasks() { return TaskListFrame(10000); }

// Only tasks_10000 runs DecodeAndFree; max_frame_tasks also skips Unscramble.
BENCHMARK_CAPTURE(Memcpy, tasks_10000, &TenThousandTasks);
BENCHMARK_CAPTURE(Unscramble, tasks_10000, &TenThousandTasks);
BENCHMARK_CAPTURE(DecodeFrame, tasks_10000, &TenThousandTasks);
BENCHMARK_CAPTURE(DecodeAndFree, tasks_10000, &TenThousandTasks);
BENCHMARK_CAPTURE(Memcpy, max_frame_tasks, &FullTaskListFrame);
BENCHMARK_CAPTURE(DecodeFrame, max_frame_tasks, &FullTaskListFrame);
BENCHMARK_CAPTURE(Memcpy, max_frame_picture, &FullPictureFrame);
BENCHMARK_CAPTURE(Unscramble, max_frame_picture, &FullPictureFrame);
BENCHMARK_CAPTURE(DecodeFrame, max_frame_picture, &FullPictureFrame);

}  // namespace

BENCHMARK_MAIN();
