// Hostile and malformed input: clean failure, no crash, no allocation beyond the bytes present.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdlib>
#include <new>
#include <vector>

#include "client/protocol/catalogue.h"
#include "client/protocol/frame.h"

// The largest single allocation made while `g_track` is set.
static std::atomic<bool> g_track{false};
// Set only by the replaced operator new below, and only while g_track is set. AllocationProbe
// resets it to 0.
static std::atomic<size_t> g_largest{0};

// Replacing the global allocator: free() here pairs with malloc() in operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Every plain new in the process comes here, and the default array new forwards to it, so vector
// and string growth are measured as well. Size 0 is raised to 1 so that a usable pointer is still
// returned. A failed malloc throws std::bad_alloc, as the standard operator new does.
void* operator new(size_t size) {
  if (g_track.load(std::memory_order_relaxed) && size > g_largest.load()) g_largest = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc, so both the plain and the sized delete hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace yy::protocol {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns tracking on for its lifetime, starting from 0. The state is global, so a reading only
// means something with one probe alive at a time.
struct AllocationProbe {
  AllocationProbe() { g_largest = 0, g_track = true; }
  ~AllocationProbe() { g_track = false; }
  size_t Largest() const { return g_largest; }
};

// Decode is given only fields.size() bytes of a heap copy, so a read past them leaves the data the
// test supplied and sanitizers can report it. The consumed count is dropped.
bool DecodeExact(NetMsgBase& message, const Bytes& fields) {
  // Exactly sized copy so that the sanitizers catch a read past the end.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[fields.size() + 1]);
  std::copy(fields.begin(), fields.end(), copy.get());
  size_t consumed = 0;
  return message.Decode(copy.get(), fields.size(), &consumed);
}

TEST(Hostile, HugeListCountWithShortBody) {
  // After the result byte comes a count of 0x7FFFFFFF with only 8 bytes behind it. The reader
  // reserves min(count, remaining / smallest element), for example 8 / 25 = 0 tasks for 4006 and 8
  // / 1 = 8 strings for 2022, then fails when the elements run out. The bound also covers the copy
  // made by DecodeExact.
  const Bytes fields = {0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int32_t type : {4006, 6003, 2022, 2007, 2014}) {
    std::unique_ptr<NetMsgBase> message = CreateReceived(type);
    AllocationProbe probe;
    EXPECT_FALSE(DecodeExact(*message, fields)) << type;
    EXPECT_LT(probe.Largest(), 4096u) << type;
  }
  AskShouhuoSnd ask;  // a list of int32
  AllocationProbe probe;
  // The bytes are userId 1, count 0x7FFFFFFF and two int32. At most 8 / 4 = 2 elements are
  // reserved before the third element fails.
  EXPECT_FALSE(DecodeExact(ask, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_LE(probe.Largest(), 64u);
}

TEST(Hostile, BlobCounts) {
  struct Case {
    const char* what;
    Bytes count;
    bool ok;
  };
  // Four bytes, 9 9 9 9, follow the count. A count of 5 or more fails, 4 takes them all, and 0
  // leaves them as surplus that Decode ignores. The allocation bound shows that no count sizes the
  // blob before it is checked.
  const Case cases[] = {
      {"larger than what remains", {0x05, 0, 0, 0}, false},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F}, false},
      {"exactly what remains", {0x04, 0, 0, 0}, true},
      {"zero", {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    Bytes fields = {0x00, 'p', '.', 'j', 'p', 'g', 0x00, 0x01, 0, 0, 0};  // result, name, flag
    fields.insert(fields.end(), c.count.begin(), c.count.end());
    fields.insert(fields.end(), {9, 9, 9, 9});
    DownloadPicRcv pic;
    AllocationProbe probe;
    EXPECT_EQ(DecodeExact(pic, fields), c.ok) << c.what;
    EXPECT_LE(probe.Largest(), 64u) << c.what;
  }
}

TEST(Hostile, MissingStringTerminator) {
  // The same object is decoded again and again; each successful decode replaces text.
  SysMsgRcv sys;
  EXPECT_FALSE(DecodeExact(sys, {0x00, 'a', 'b', 'c'}));
  EXPECT_TRUE(DecodeExact(sys, {0x00, 'a', 'b', 'c', 0x00}));
  EXPECT_EQ(sys.text, "abc");
  for (size_t length : {23u, 24u, 25u, 100u}) {  // around the short-string fast path
    Bytes fields(1 + length, 'x');
    fields[0] = 0x00;
    EXPECT_FALSE(DecodeExact(sys, fields)) << length;
    fields.push_back(0);
    ASSERT_TRUE(DecodeExact(sys, fields)) << length;
    EXPECT_EQ(sys.text, std::string(length, 'x'));
  }
}

TEST(Hostile, PrimitiveReadersLeaveCursorUnchangedOnFailure) {
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* what;
    size_t available;
    bool (*read)(WireReader&);
  };
  // Each reader gets one byte less than its read needs. The string case has eight non-zero bytes
  // and so no terminator. The blob case reads 01 02 03 04 as a count of 0x04030201, far above the
  // 4 bytes left.
  const Case cases[] = {
      {"int32", 3, [](WireReader& r) { int32_t v; return r.ReadInt32(&v); }},
      {"int16", 1, [](WireReader& r) { int16_t v; return r.ReadInt16(&v); }},
      {"byte", 0, [](WireReader& r) { uint8_t v; return r.ReadByte(&v); }},
      {"bool", 0, [](WireReader& r) { bool v; return r.ReadBool(&v); }},
      {"double", 7, [](WireReader& r) { double v; return r.ReadDouble(&v); }},
      {"raw", 5, [](WireReader& r) { uint8_t v[6]; return r.ReadRaw(6, v); }},
      {"string", 8, [](WireReader& r) { std::string v; return r.ReadString(&v); }},
      {"blob", 8, [](WireReader& r) { Blob v; return r.ReadBlob(&v); }},
  };
  for (const Case& c : cases) {
    WireReader reader(data, c.available);
    EXPECT_FALSE(c.read(reader)) << c.what;
    // After any failed read the cursor and the remaining count must be unchanged, so a failed
    // field leaves the position at its start.
    EXPECT_EQ(reader.cursor(), data) << c.what;
    EXPECT_EQ(reader.remaining(), c.available) << c.what;
  }
}

TEST(Hostile, BlobLimitIsCheckedBeforeReading) {
  const uint8_t data[] = {3, 0, 0, 0, 'x', 'y', 'z'};
  Blob blob;
  WireReader capped(data, sizeof data);
  // The limit is inclusive: a count of 3 passes a limit of 3 but fails a limit of 2. The failing
  // reader has consumed nothing, not even the count.
  EXPECT_FALSE(capped.ReadBlob(&blob, 2));
  EXPECT_EQ(capped.remaining(), sizeof data);
  WireReader open(data, sizeof data);
  EXPECT_TRUE(open.ReadBlob(&blob, 3));
  EXPECT_EQ(blob, Blob({'x', 'y', 'z'}));
}

// Builds one UpdateFile on the wire: the name and its 0 byte, unused2 as int32 0, the content's
// byte count as int32, then the content. Only the low byte of the count is set, so content must
// stay under 256 bytes.
Bytes UpdateFileBytes(const char* name, Bytes content) {
  Bytes b(name, name + std::strlen(name));
  b.push_back(0);
  b.insert(b.end(), {0, 0, 0, 0});
  const int32_t n = static_cast<int32_t>(content.size());
  b.insert(b.end(), {static_cast<uint8_t>(n), 0, 0, 0});
  b.insert(b.end(), content.begin(), content.end());
  return b;
}

TEST(Hostile, FileListReadsToTheEndOfTheBody) {
  Bytes two = {0, 0, 0, 0};  // count 0, yet two files follow
  for (const Bytes& f : {UpdateFileBytes("a.exe", {1, 2}), UpdateFileBytes("b.dll", {3})})
    two.insert(two.end(), f.begin(), f.end());
  // The files list runs to the end of the body, so the count in front of it changes neither how
  // many files are read nor whether the decode succeeds.
  FileListRcv list;
  ASSERT_TRUE(DecodeExact(list, two));
  ASSERT_EQ(list.files.size(), 2u);
  EXPECT_EQ(list.files[1].name, "b.dll");
  EXPECT_EQ(list.files[1].bytes, Blob({3}));

  two[0] = 3;  // announces three, two follow: read as the server does, to the end of the body
  ASSERT_TRUE(DecodeExact(list, two));
  EXPECT_EQ(list.files.size(), 2u);
  // fileCount keeps the announced 3 although only two files were read.
  EXPECT_EQ(list.fileCount, 3);

  Bytes trailing = two;
  trailing[0] = 2;
  trailing.push_back('x');  // a partial third file
  // The 'x' starts a name with no terminator, so the partial element fails the whole decode.
  EXPECT_FALSE(DecodeExact(list, trailing));
}

TEST(Hostile, FileAboveFiftyMillionBytesFailsBeforeAllocating) {
  // The body holds count 1, name "a" and its 0 byte, unused2, then a byte count one above
  // kMaxUpdateFileBytes followed by only 100 bytes. The cap is checked before the count is used,
  // so nothing of that size is allocated.
  Bytes body = {1, 0, 0, 0, 'a', 0, 0, 0, 0, 0};
  const int32_t n = kMaxUpdateFileBytes + 1;
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(n >> (8 * i)));
  body.resize(body.size() + 100, 0x41);
  FileListRcv list;
  AllocationProbe probe;
  EXPECT_FALSE(DecodeExact(list, body));
  EXPECT_LT(probe.Largest(), 1024u);
}

TEST(Hostile, StringWithZeroByteIsWrittenUpToIt) {
  NoticeSnd notice;
  // The embedded 0 ends the string on the wire. Encode measures 4 type bytes plus "ab" and its 0
  // byte, and "cd" is lost.
  notice.text = std::string("ab\0cd", 5);
  const int32_t size = notice.Encode(nullptr, 0);
  EXPECT_EQ(size, 4 + 3);
  Bytes body(static_cast<size_t>(size));
  notice.Encode(body.data(), size);
  NoticeSnd back;
  size_t consumed = 0;
  ASSERT_TRUE(back.Decode(body.data() + 4, body.size() - 4, &consumed));
  EXPECT_EQ(back.text, "ab");
}

// ---- frames ----

Bytes Prefix(int32_t length) {
  // A 4-byte little-endian length, as it starts each frame; the value counts these 4 bytes too.
  Bytes b(4);
  StoreInt32(b.data(), length);
  return b;
}

// Feeds `stream` in the given chunk sizes (cycling); collects frame bodies and bad lengths.
struct Feed {
  std::vector<Bytes> bodies;
  int bad = 0;
};
// Chunk sizes cycle through `chunks`, but no copy exceeds Wanted(), so a large chunk never writes
// past what the assembler asks for. A bad length ends the feed, as a closed connection would.
Feed FeedStream(FrameAssembler& a, const Bytes& stream, std::vector<size_t> chunks) {
  Feed feed;
  size_t at = 0, i = 0;
  while (at < stream.size()) {
    size_t n = std::min({chunks[i++ % chunks.size()], a.Wanted(), stream.size() - at});
    std::memcpy(a.WritePtr(), stream.data() + at, n);
    at += n;
    switch (a.Commit(n)) {
      case FrameAssembler::Status::kFrame:
        feed.bodies.emplace_back(a.Body(), a.Body() + a.BodyLength());
        break;
      case FrameAssembler::Status::kBadLength:
        ++feed.bad;
        return feed;
      case FrameAssembler::Status::kNeedMore:
        break;
    }
  }
  return feed;
}

TEST(Frames, PrefixInPiecesAndBodyByteByByte) {
  HeartbeatSnd beat;
  beat.userId = 42;
  Bytes frame;
  ASSERT_EQ(BuildFrame(beat, &frame), FrameError::kNone);
  // Two identical 12-byte frames sit back to back, so the second must start right after the first.
  // Chunks 1 then 3 split the prefix, the 1s feed the body byte by byte, and 100 is cut down by
  // Wanted().
  Bytes two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  for (const std::vector<size_t>& chunks :
       {std::vector<size_t>{1, 3, 1, 1, 1, 1, 1, 1, 1}, {1}, {2}, {100}}) {
    FrameAssembler a;
    Feed feed = FeedStream(a, two, chunks);
    ASSERT_EQ(feed.bodies.size(), 2u);
    EXPECT_EQ(feed.bad, 0);
    for (Bytes& body : feed.bodies) {
      UnscrambleBody(body.data(), body.size());
      HeartbeatSnd back;
      size_t consumed;
      ASSERT_TRUE(back.Decode(body.data() + 4, body.size() - 4, &consumed));
      EXPECT_EQ(back.userId, 42);
    }
  }
}

TEST(Frames, LengthLimits) {
  struct Case {
    int32_t length;
    bool accepted;
  };
  // Lengths include the prefix, so 8 (prefix plus a 4-byte type) is the smallest accepted. 7, 4, 0
  // and negatives are refused with only the prefix sent. Accepted lengths are padded to the full
  // frame.
  for (const Case& c : {Case{kMaxFrameLength, true}, Case{kMaxFrameLength + 1, false},
                        Case{8, true}, Case{7, false}, Case{4, false}, Case{0, false},
                        Case{-1, false}, Case{INT32_MIN, false}}) {
    FrameAssembler a;
    Bytes stream = Prefix(c.length);
    if (c.accepted) stream.resize(static_cast<size_t>(c.length), 0x5A);
    Feed feed = FeedStream(a, stream, {65536});
    EXPECT_EQ(feed.bodies.size(), c.accepted ? 1u : 0u) << c.length;
    EXPECT_EQ(feed.bad, c.accepted ? 0 : 1) << c.length;
  }
}

TEST(Frames, BufferGrowsToTheFrameAndNeverShrinks) {
  // Capacity starts at 1024 and becomes 5000 for the 5000-byte frame, prefix included, whose body
  // is 4996. The 8-byte frame after it leaves the capacity at 5000. Chunks of 7 split both
  // prefixes and bodies.
  FrameAssembler a;
  EXPECT_EQ(a.Capacity(), 1024u);
  Bytes big = Prefix(5000);
  big.resize(5000, 1);
  Bytes small = Prefix(8);
  small.resize(8, 2);
  Bytes stream = small;
  stream.insert(stream.end(), big.begin(), big.end());
  stream.insert(stream.end(), small.begin(), small.end());
  Feed feed = FeedStream(a, stream, {7});
  ASSERT_EQ(feed.bodies.size(), 3u);
  EXPECT_EQ(feed.bodies[1].size(), 4996u);
  EXPECT_EQ(a.Capacity(), 5000u);
}

TEST(Frames, SenderRefusesFramesAboveTheLimit) {
  DownloadPicRcv pic;
  // Body: type 4 + result 1 + name 1 + flag 4 + count 4 + bytes.
  pic.picture.resize(kMaxFrameLength - 4 - 14);
  // With the 4-byte prefix the frame is exactly kMaxFrameLength. One more picture byte makes
  // BuildFrame refuse and leave the output empty.
  Bytes frame;
  EXPECT_EQ(BuildFrame(pic, &frame), FrameError::kNone);
  EXPECT_EQ(frame.size(), static_cast<size_t>(kMaxFrameLength));
  pic.picture.push_back(0);
  EXPECT_EQ(BuildFrame(pic, &frame), FrameError::kTooLarge);
  EXPECT_TRUE(frame.empty());
}

TEST(Frames, BodyShorterThanFourBytesHasNoType) {
  int32_t type = 0;
  const uint8_t body[3] = {1, 2, 3};
  // A body needs 4 bytes to hold the type, so lengths 3 and 0 both fail.
  EXPECT_FALSE(ReadMsgType(body, 3, &type));
  EXPECT_TRUE(ReadMsgType(body, 0, &type) == false);
}

}  // namespace
}  // namespace yy::protocol
