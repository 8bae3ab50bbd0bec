// Every class of the catalogue: encode, decode, compare; every prefix fails; surplus is ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "client/protocol/catalogue.h"
#include "client/protocol/describe.h"
#include "client/protocol/test_values.h"

namespace yy::protocol {
namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes EncodeBody(const T& message) {
  const int32_t size = message.Encode(nullptr, 0);
  Bytes body(static_cast<size_t>(size), 0xEE);
  EXPECT_EQ(message.Encode(body.data(), size), size);
  return body;
}

template <class T>
void CheckClass(int seed) {
  SCOPED_TRACE(std::string(T::kName) + " seed " + std::to_string(seed));
  T original;
  if (seed != 0) testing::FillAll(original, seed);
  if constexpr (std::is_same_v<T, FileListRcv>) {
    original.fileCount = static_cast<int32_t>(original.files.size());
  }
  const Bytes body = EncodeBody(original);
  ASSERT_GE(body.size(), 4u);

  int32_t type = 0;
  ASSERT_TRUE(ReadMsgType(body.data(), body.size(), &type));
  EXPECT_EQ(type, T::kType);

  // Too small a buffer: the size is reported and nothing is written.
  Bytes small(body.size() - 1, 0xEE);
  EXPECT_EQ(original.Encode(small.data(), static_cast<int32_t>(small.size())),
            static_cast<int32_t>(body.size()));
  EXPECT_EQ(small, Bytes(small.size(), 0xEE));

  // The class the lookups pick for this code decodes it back to the same fields.
  std::unique_ptr<NetMsgBase> decoded =
      (T::kFlow & kToClient) ? CreateReceived(T::kType) : CreateSent(T::kType);
  ASSERT_NE(decoded, nullptr);
  EXPECT_STREQ(decoded->ClassName(), T::kName);
  size_t consumed = 0;
  ASSERT_TRUE(decoded->Decode(body.data() + 4, body.size() - 4, &consumed));
  EXPECT_EQ(consumed, body.size() - 4);
  EXPECT_EQ(Describe(*decoded), Describe(original));

  // Surplus bytes after the last field are ignored (FileListRcv has no last field: its files
  // run to the end of the body).
  if constexpr (!std::is_same_v<T, FileListRcv>) {
    Bytes longer = body;
    longer.insert(longer.end(), {1, 2, 3, 0, 5});
    T surplus;
    ASSERT_TRUE(surplus.Decode(longer.data() + 4, longer.size() - 4, &consumed));
    EXPECT_EQ(consumed, body.size() - 4);
    EXPECT_EQ(Describe(surplus), Describe(original));
  }

  // Every proper prefix fails cleanly. Each cut gets its own exactly sized copy so that the
  // sanitizers see any read past the cut. FileListRcv alone reads to the end of the body: a cut
  // after a whole file decodes, with the files before the cut.
  for (size_t cut = 0; cut + 4 < body.size(); ++cut) {
    std::vector<uint8_t> prefix(body.begin() + 4, body.begin() + 4 + cut);
    T partial;
    size_t ignored = 12345;
    const bool decoded = partial.Decode(prefix.data(), prefix.size(), &ignored);
    if constexpr (std::is_same_v<T, FileListRcv>) {
      if (decoded) {
        EXPECT_EQ(ignored, cut);
        EXPECT_LT(partial.files.size(), original.files.size()) << "cut at " << cut;
        for (size_t i = 0; i < partial.files.size(); ++i) EXPECT_EQ(partial.files[i].bytes, original.files[i].bytes);
        continue;
      }
    }
    EXPECT_FALSE(decoded) << "cut at " << cut;
    EXPECT_EQ(ignored, 12345u);
  }
}

TEST(RoundTrip, EveryClassWithEveryFieldSet) {
  ForEachMessageClass([](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    CheckClass<T>(1);
    CheckClass<T>(7);
  });
}

TEST(RoundTrip, EveryClassEmpty) {
  ForEachMessageClass([](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    CheckClass<T>(0);
  });
}

TEST(Catalogue, CodesAreUniquePerDirectionAndLookupsCoverThem) {
  std::set<int32_t> sent, received;
  size_t classes = 0;
  ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    ++classes;
    const T fresh;
    EXPECT_EQ(fresh.msgType, T::kType) << T::kName;
    if (T::kFlow & kToServer) {
      EXPECT_TRUE(sent.insert(T::kType).second) << T::kName;
    }
    if (T::kFlow & kToClient) {
      EXPECT_TRUE(received.insert(T::kType).second) << T::kName;
    }
  });
  EXPECT_EQ(classes, 92u);
  EXPECT_EQ(sent.size(), 43u);
  EXPECT_EQ(received.size(), 51u);
  EXPECT_EQ(CreateReceived(kAckType), nullptr);
  EXPECT_EQ(CreateReceived(1001), nullptr);  // LoginSnd is never received
  EXPECT_EQ(CreateSent(2001), nullptr);
  EXPECT_STREQ(CreateReceived(1006)->ClassName(), "ChatMsgSnd");
  EXPECT_STREQ(CreateSent(1016)->ClassName(), "UpdateTaskStatusSnd");
}

TEST(Catalogue, EveryRequestClassIsInExactlyOneRepeatGroup) {
  size_t count = 0;
  const RepeatRule* table = RepeatTable(&count);
  std::set<int32_t> requests;
  ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (!(T::kFlow & kToServer)) return;
    requests.insert(T::kType);
    const auto rows = std::count_if(table, table + count,
                                    [](const RepeatRule& r) { return r.type == T::kType; });
    EXPECT_EQ(rows, 1) << T::kName;
  });
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(requests.count(table[i].type), 1u) << "a row for a code the client never sends: " << table[i].type;
  }
}

TEST(Catalogue, RequestsThatChangeSomethingAreNeverRepeated) {
  const struct {
    std::unique_ptr<NetMsgBase> message;
    Repeat expected;
  } cases[] = {
      {std::make_unique<QueryTaskSetSnd>(), Repeat::kSafe},
      {std::make_unique<HeartbeatSnd>(), Repeat::kSafe},
      {std::make_unique<LoginSnd>(), Repeat::kSafe},
      {std::make_unique<QueryTaskExpressSnd>(), Repeat::kSafe},
      {std::make_unique<PublishTaskShaituSnd>(), Repeat::kOnce},
      {std::make_unique<PublishTaskSnd>(), Repeat::kOnce},
      {std::make_unique<ChongzhiWithMoneySnd>(), Repeat::kOnce},
      {std::make_unique<TixianSnd>(), Repeat::kOnce},
      {std::make_unique<BandTaskExpressSnd>(), Repeat::kOnce},
      {std::make_unique<CancelPublishTaskSnd>(), Repeat::kOnce},
      {std::make_unique<AskShouhuoSnd>(), Repeat::kOnce},
      {std::make_unique<ChatMsgSnd>(), Repeat::kOnce},
      {std::make_unique<AddBadUserSnd>(), Repeat::kOnce},
      {std::make_unique<SetAddrSnd>(), Repeat::kSafe},  // operation 0: the address book query
  };
  for (const auto& c : cases) EXPECT_EQ(RepeatOf(*c.message), c.expected) << c.message->ClassName();

  // add, delete, and a code the client never uses
  for (int32_t operation : {1, 2, 7}) {
    SetAddrSnd change;
    change.operation = operation;
    EXPECT_EQ(RepeatOf(change), Repeat::kOnce) << operation;
  }
  QueryTaskSetSnd unknown;
  unknown.msgType = 4242;
  EXPECT_EQ(RepeatOf(unknown), Repeat::kOnce);
}

TEST(Catalogue, PublishTaskShaituSndStartsWithPublishTaskSndFields) {
  PublishTaskShaituSnd full;
  testing::FillAll(full, 3);
  const PublishTaskSnd& base = full;
  PublishTaskSnd plain;
  testing::FillAll(plain, 3);
  const Bytes a = EncodeBody(full), b = EncodeBody(plain);
  ASSERT_GT(a.size(), b.size());
  EXPECT_EQ(Bytes(a.begin() + 4, a.begin() + b.size()), Bytes(b.begin() + 4, b.end()));
  EXPECT_EQ(base.msgType, 5901);
  EXPECT_EQ(plain.msgType, 5001);
}

}  // namespace
}  // namespace yy::protocol
