// Messages the client receives: replies (2000-2031, 2107, 4001-4012, 6001-6017) and pushes
// (5006, 7001-7004). ChatMsgSnd (1006) and UpdateTaskStatusSnd (1016) are in requests.h.
// Fields are in wire order; fields the client does not use are read all the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/protocol/net_msg.h"

namespace yy::protocol {

// ---- list elements ----

struct MoneyChangeRecord : Record {
  std::string otherAccount;
  double amount = 0;
  int32_t changeType = 0;
  std::string time;
  double balanceAfter = 0;
  double frozenAfter = 0;
  std::string reference;
  // The order of these calls is the wire order. MinWireSize adds up the smallest form, 1 per
  // string, 8 per double and 4 per int32, here 31 bytes. A list reader therefore reserves at most
  // remaining / 31 elements, whatever count the sender declares.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("otherAccount", s.otherAccount);
    v("amount", s.amount);
    v("changeType", s.changeType);
    v("time", s.time);
    v("balanceAfter", s.balanceAfter);
    v("frozenAfter", s.frozenAfter);
    v("reference", s.reference);
  }
};

struct PlatformAccount : Record {
  std::string bankName;
  std::string accountNo;
  std::string holderName;
  // Three strings, each read up to and including its 0 byte. The smallest element is 3 bytes, so a
  // count of 1000 over 30 zero bytes reserves 10 elements, reads them, and fails at the eleventh.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("bankName", s.bankName);
    v("accountNo", s.accountNo);
    v("holderName", s.holderName);
  }
};

struct RechargeRecord : Record {
  std::string bankName;
  std::string accountNo;
  std::string holderName;
  double amount = 0;
  int32_t status = 0;  // 1 not handled, 2 in progress, 3 succeeded, 4 failed
  std::string time;
  std::string transferOutName;
  // The smallest element is 17 bytes: five empty strings, one double and one int32. The amount is
  // a little-endian IEEE double, so 1.5 arrives as 00 00 00 00 00 00 F8 3F.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("bankName", s.bankName);
    v("accountNo", s.accountNo);
    v("holderName", s.holderName);
    v("amount", s.amount);
    v("status", s.status);
    v("time", s.time);
    v("transferOutName", s.transferOutName);
  }
};

struct WithdrawalRecord : Record {
  double amount = 0;
  int32_t status = 0;
  std::string time;
  std::string remark;
  // The fixed part comes first (a double then an int32, 12 bytes), then two strings, so the
  // smallest element is 14 bytes.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("amount", s.amount);
    v("status", s.status);
    v("time", s.time);
    v("remark", s.remark);
  }
};

// A chat line of the history: ChatMsgSnd's fields 2-7.
struct ChatLine : Record {
  std::string fromId;
  std::string toId;
  int32_t kind = 0;
  std::string text;
  std::string time;
  int32_t taskId = 0;
  // The smallest element is 12 bytes. There is no userId in front and no blob count after, unlike
  // the ChatMsgSnd layout, so history bytes cannot be decoded with the send class.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("fromId", s.fromId);
    v("toId", s.toId);
    v("kind", s.kind);
    v("text", s.text);
    v("time", s.time);
    v("taskId", s.taskId);
  }
};

struct ReferralRecord : Record {
  std::string phone;
  std::string qq;
  int32_t totalReward = 0;
  int32_t rewardPaid = 0;
  int32_t tasksPublished = 0;
  int32_t tasksTaken = 0;
  // Two strings then four int32, smallest 18 bytes. Each int32 is signed and little-endian, so FF
  // FF FF FF reads as -1.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("phone", s.phone);
    v("qq", s.qq);
    v("totalReward", s.totalReward);
    v("rewardPaid", s.rewardPaid);
    v("tasksPublished", s.tasksPublished);
    v("tasksTaken", s.tasksTaken);
  }
};

// Two strings, two doubles and four int32: the smallest element is 34 bytes, so a hostile count
// over a short body reserves almost nothing.
struct AdRecord : Record {
  std::string text1;
  std::string text2;
  double number1 = 0;
  double number2 = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("text1", s.text1);
    v("text2", s.text2);
    v("number1", s.number1);
    v("number2", s.number2);
    v("value1", s.value1);
    v("value2", s.value2);
    v("value3", s.value3);
    v("value4", s.value4);
  }
};

// Fields named unusedN are read and written like any other. They hold the byte positions of the
// later fields, and dropping one from Fields would shift every field after it. The smallest
// element is 25 bytes.
struct TaskRecord : Record {
  int32_t taskId = 0;
  std::string unused2;
  std::string buyer;
  int32_t orderKind = 0;
  int32_t status = 0;  // -1 waiting, 0 not started, 1 running, 2 paid, 3 reviewed, 4 cancelled
  std::string createdAt;
  std::string endedAt;
  int32_t unused8 = 0;
  std::string workerAccount;
  std::string sellerId;
  // A bool is one byte on the wire: any non-zero value reads as true, and Encode writes 1.
  bool unused11 = false;
  std::string cancelledBy;
  std::string remark;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("taskId", s.taskId);
    v("unused2", s.unused2);
    v("buyer", s.buyer);
    v("orderKind", s.orderKind);
    v("status", s.status);
    v("createdAt", s.createdAt);
    v("endedAt", s.endedAt);
    v("unused8", s.unused8);
    v("workerAccount", s.workerAccount);
    v("sellerId", s.sellerId);
    v("unused11", s.unused11);
    v("cancelledBy", s.cancelledBy);
    v("remark", s.remark);
  }
};

// Seven int32, one double and three strings: the smallest element is 39 bytes.
struct TaskSetRecord : Record {
  int32_t setId = 0;
  std::string sellerName;
  double totalAmount = 0;
  int32_t status = 0;  // 1 publishing, else ended
  int32_t taskTotal = 0;
  int32_t doneCount = 0;
  int32_t runningCount = 0;
  int32_t remainingCount = 0;
  std::string createdAt;
  int32_t cancelledCount = 0;
  std::string endReason;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("setId", s.setId);
    v("sellerName", s.sellerName);
    v("totalAmount", s.totalAmount);
    v("status", s.status);
    v("taskTotal", s.taskTotal);
    v("doneCount", s.doneCount);
    v("runningCount", s.runningCount);
    v("remainingCount", s.remainingCount);
    v("createdAt", s.createdAt);
    v("cancelledCount", s.cancelledCount);
    v("endReason", s.endReason);
  }
};

// Four strings, smallest 4 bytes, so a large count reserves at most one element per 4 bytes left.
struct BlacklistRecord : Record {
  std::string workerIdCard;
  std::string workerAccount;
  std::string addedAt;
  std::string unused4;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("workerIdCard", s.workerIdCard);
    v("workerAccount", s.workerAccount);
    v("addedAt", s.addedAt);
    v("unused4", s.unused4);
  }
};

// Three int32 and six strings make a smallest element of 18 bytes.
struct ShippingRecord : Record {
  int32_t taskId = 0;
  int32_t status = 0;  // 2 paid, 3 reviewed
  std::string endedAt;
  std::string workerAccount;
  std::string sellerId;
  std::string expressCompany;
  std::string waybillNo;
  std::string shippedAt;
  // An int32 here, while QueryTaskDetailRcv carries its urged as a one-byte bool.
  int32_t urged = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("taskId", s.taskId);
    v("status", s.status);
    v("endedAt", s.endedAt);
    v("workerAccount", s.workerAccount);
    v("sellerId", s.sellerId);
    v("expressCompany", s.expressCompany);
    v("waybillNo", s.waybillNo);
    v("shippedAt", s.shippedAt);
    v("urged", s.urged);
  }
};

// A string and a double, smallest 9 bytes.
struct ExpressPrice : Record {
  std::string company;
  double price = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("company", s.company);
    v("price", s.price);
  }
};

// Read only through FileListRcv's tail list, which takes elements until the body ends rather than
// reserving from a count.
struct UpdateFile : Record {
  std::string name;
  int32_t unused2 = 0;
  Blob bytes;  // at most kMaxUpdateFileBytes
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("name", s.name);
    v("unused2", s.unused2);
    // WithLimit wraps the vector so the reader compares the blob's int32 count with
    // kMaxUpdateFileBytes before allocating. A count equal to the limit passes; one above fails
    // without reading the content. Sizing and writing treat the wrapped blob as a plain Blob: a
    // 4-byte count, then the bytes.
    v("bytes", codec::WithLimit(s.bytes, kMaxUpdateFileBytes));
  }
};

// ---- replies that carry only a result ----

struct RegisterRcv : Message<RegisterRcv, NetBaseBackMsg> {
  // With NetBaseBackMsg as Base, this class uses NetBaseBackMsg::Fields, a single uint8 result, so
  // the body is 4 type bytes plus 1, five in all. The constructor copies kType into msgType, and
  // ClassName returns kName.
  static constexpr int32_t kType = 2000;
  static constexpr const char* kName = "RegisterRcv";
  static constexpr Flow kFlow = kToClient;
};

struct ModifyPwdRcv : Message<ModifyPwdRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 2005;
  static constexpr const char* kName = "ModifyPwdRcv";
  static constexpr Flow kFlow = kToClient;
};

struct TixianRcv : Message<TixianRcv, NetBaseBackMsg> {
  // Decode reads the one result byte and ignores any surplus, so a longer body still succeeds with
  // consumed = 1.
  static constexpr int32_t kType = 2009;
  static constexpr const char* kName = "TixianRcv";
  static constexpr Flow kFlow = kToClient;
};

struct BindAlipayRcv : Message<BindAlipayRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 2010;
  static constexpr const char* kName = "BindAlipayRcv";
  static constexpr Flow kFlow = kToClient;
};

struct ChongzhiWithMoneyRcv : Message<ChongzhiWithMoneyRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 2011;
  static constexpr const char* kName = "ChongzhiWithMoneyRcv";
  static constexpr Flow kFlow = kToClient;
};

struct TrueNameInfoRcv : Message<TrueNameInfoRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 2019;
  static constexpr const char* kName = "TrueNameInfoRcv";
  static constexpr Flow kFlow = kToClient;
};

struct AddIntroducerRcv : Message<AddIntroducerRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 2020;
  static constexpr const char* kName = "AddIntroducerRcv";
  static constexpr Flow kFlow = kToClient;
};

struct ModifyBankBackInfoRcv : Message<ModifyBankBackInfoRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 2029;
  static constexpr const char* kName = "ModifyBankBackInfoRcv";
  static constexpr Flow kFlow = kToClient;
};

struct CancelPublishTaskRcv : Message<CancelPublishTaskRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 6002;
  static constexpr const char* kName = "CancelPublishTaskRcv";
  static constexpr Flow kFlow = kToClient;
};

struct AskMonitorRcv : Message<AskMonitorRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 6005;
  static constexpr const char* kName = "AskMonitorRcv";
  static constexpr Flow kFlow = kToClient;
};

struct AskShouhuoRcv : Message<AskShouhuoRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 6007;
  static constexpr const char* kName = "AskShouhuoRcv";
  static constexpr Flow kFlow = kToClient;
};

struct AddBadUserRcv : Message<AddBadUserRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 6009;
  static constexpr const char* kName = "AddBadUserRcv";
  static constexpr Flow kFlow = kToClient;
};

struct BandTaskExpressRcv : Message<BandTaskExpressRcv, NetBaseBackMsg> {
  static constexpr int32_t kType = 6013;
  static constexpr const char* kName = "BandTaskExpressRcv";
  static constexpr Flow kFlow = kToClient;
};

// ---- replies and pushes with their own fields ----

// Login result: 2 update required, 254 wrong account or password, 253 banned, 255 system error, others success.
struct LoginRcv : Message<LoginRcv> {
  static constexpr int32_t kType = 2001;
  static constexpr const char* kName = "LoginRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  // A little-endian int32: 04 03 02 01 reads as 0x01020304.
  int32_t userId = 0;
  // Kept as the received bytes, up to the 0 byte, with no character-set conversion, so a GBK name
  // stays GBK.
  std::string accountName;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("userId", s.userId);
    v("accountName", s.accountName);
  }
};

// The session data sent after InitSnd.
struct InitRcv : Message<InitRcv> {
  static constexpr int32_t kType = 2004;
  static constexpr const char* kName = "InitRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::string accountName;
  std::string displayName;
  double balance = 0;
  double frozen = 0;
  int32_t creditPoints = 0;
  std::string phone;
  std::string qq;
  std::string address;
  std::string unused10;
  std::string bankName;
  std::string bankAccount;
  int32_t unused13 = 0;
  bool realNameFlag = false;
  int32_t unused15 = 0;
  bool phoneVerified = false;
  bool hasReferrer = false;
  // An int32 count, then that many int32. A count of 0 or below gives an empty list and reads
  // nothing more for it, so with -5 the double surchargeTaobao follows at once. A positive count
  // reserves at most remaining / 4 elements.
  std::vector<int32_t> unreadTasks;
  double surchargeTaobao = 0;
  // The six int16 fields take two bytes each, low byte first, in both directions: E8 07 is 2024,
  // 0C 00 is 12.
  int16_t serverYear = 0;
  int16_t serverMonth = 0;
  int16_t serverDay = 0;
  int16_t serverHour = 0;
  int16_t serverMinute = 0;
  int16_t serverSecond = 0;
  // A list of strings: an int32 count, then each string with its 0 byte. The smallest element is 1
  // byte, so a large count over N remaining bytes reserves at most N strings.
  std::vector<std::string> knownMacs;
  std::string pictureServerAddress;
  // An int32, little-endian: 17 6A 00 00 is 27159.
  int32_t pictureServerPort = 0;
  std::string backupBankName;
  std::string backupBankAccount;
  double surchargeJd = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("accountName", s.accountName);
    v("displayName", s.displayName);
    v("balance", s.balance);
    v("frozen", s.frozen);
    v("creditPoints", s.creditPoints);
    v("phone", s.phone);
    v("qq", s.qq);
    v("address", s.address);
    v("unused10", s.unused10);
    v("bankName", s.bankName);
    v("bankAccount", s.bankAccount);
    v("unused13", s.unused13);
    v("realNameFlag", s.realNameFlag);
    v("unused15", s.unused15);
    v("phoneVerified", s.phoneVerified);
    v("hasReferrer", s.hasReferrer);
    v("unreadTasks", s.unreadTasks);
    v("surchargeTaobao", s.surchargeTaobao);
    v("serverYear", s.serverYear);
    v("serverMonth", s.serverMonth);
    v("serverDay", s.serverDay);
    v("serverHour", s.serverHour);
    v("serverMinute", s.serverMinute);
    v("serverSecond", s.serverSecond);
    v("knownMacs", s.knownMacs);
    v("pictureServerAddress", s.pictureServerAddress);
    v("pictureServerPort", s.pictureServerPort);
    v("backupBankName", s.backupBankName);
    v("backupBankAccount", s.backupBankAccount);
    v("surchargeJd", s.surchargeJd);
  }
};

struct QueryMoneyChangeRcv : Message<QueryMoneyChangeRcv> {
  static constexpr int32_t kType = 2007;
  static constexpr const char* kName = "QueryMoneyChangeRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<MoneyChangeRecord> records;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The Reader clears records, reads the count and stops at the first element that fails. The
    // list then holds the elements read so far plus a partial one. Example: count 0x7FFFFFFF with
    // 8 bytes left reserves min(count, 8 / 31) = 0 elements, then fails inside the first.
    v("records", s.records);
  }
};

// The platform's accounts to recharge to.
struct ChongzhiRcv : Message<ChongzhiRcv> {
  static constexpr int32_t kType = 2008;
  static constexpr const char* kName = "ChongzhiRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<PlatformAccount> accounts;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // Each element is three strings; after a failed decode the list may end in a half-read
    // element.
    v("accounts", s.accounts);
  }
};

struct QueryChongzhiRcdRcv : Message<QueryChongzhiRcdRcv> {
  static constexpr int32_t kType = 2012;
  static constexpr const char* kName = "QueryChongzhiRcdRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<RechargeRecord> records;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest RechargeRecord is 17 bytes, so 100 bytes after the count reserve at most 5
    // elements.
    v("records", s.records);
  }
};

struct QueryTixianRcdRcv : Message<QueryTixianRcdRcv> {
  static constexpr int32_t kType = 2013;
  static constexpr const char* kName = "QueryTixianRcdRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<WithdrawalRecord> records;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("records", s.records);
  }
};

struct QueryChatRcdRcv : Message<QueryChatRcdRcv> {
  static constexpr int32_t kType = 2014;
  static constexpr const char* kName = "QueryChatRcdRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<ChatLine> lines;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest ChatLine is 12 bytes, so 8 bytes after a count of 0x7FFFFFFF reserve no element
    // before the read fails.
    v("lines", s.lines);
  }
};

// A picture; viewerFlag is echoed from the request (non-zero: refresh the viewer).
struct DownloadPicRcv : Message<DownloadPicRcv> {
  static constexpr int32_t kType = 2015;
  static constexpr const char* kName = "DownloadPicRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::string pictureName;
  // An int32 on the wire, placed between the name and the picture's count.
  int32_t viewerFlag = 0;
  Blob picture;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("pictureName", s.pictureName);
    v("viewerFlag", s.viewerFlag);
    // A plain Blob with no limit of its own: an int32 count, then that many bytes. A count above
    // the bytes left, or a negative one, fails before allocating; a count of exactly the bytes
    // left succeeds. The frame limit bounds it: a picture of kMaxFrameLength - 18 bytes fills a
    // frame exactly.
    v("picture", s.picture);
  }
};

// `result` is the worker's online state (0 offline).
struct QueryUserOnlineRcv : Message<QueryUserOnlineRcv> {
  static constexpr int32_t kType = 2018;
  static constexpr const char* kName = "QueryUserOnlineRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  int32_t taskId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("taskId", s.taskId);
  }
};

struct QueryRewordInfoRcv : Message<QueryRewordInfoRcv> {
  static constexpr int32_t kType = 2021;
  static constexpr const char* kName = "QueryRewordInfoRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<ReferralRecord> records;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest ReferralRecord is 18 bytes, which bounds the reservation for a large count.
    v("records", s.records);
  }
};

// The saved shipping addresses.
struct SetAddrRcv : Message<SetAddrRcv> {
  static constexpr int32_t kType = 2022;
  static constexpr const char* kName = "SetAddrRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<std::string> addresses;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // Strings have a 1-byte smallest form, so a count over N remaining bytes reserves at most N
    // elements; 8 bytes reserve 8.
    v("addresses", s.addresses);
  }
};

struct SetTaskAddrRcv : Message<SetTaskAddrRcv> {
  static constexpr int32_t kType = 2023;
  static constexpr const char* kName = "SetTaskAddrRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  // Read and written only to keep the layout; the string after it is taken up to its 0 byte.
  int32_t unused2 = 0;
  std::string unused3;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("unused2", s.unused2);
    v("unused3", s.unused3);
  }
};

struct SysMsgRcv : Message<SysMsgRcv> {
  static constexpr int32_t kType = 2024;
  static constexpr const char* kName = "SysMsgRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  // Read up to the first 0 byte. With no 0 before the body ends the decode fails, so "abc" takes
  // four bytes on the wire. Encode stops at the first 0 byte inside the string.
  std::string text;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("text", s.text);
  }
};

struct GetAdInfoRcv : Message<GetAdInfoRcv> {
  static constexpr int32_t kType = 2026;
  static constexpr const char* kName = "GetAdInfoRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<AdRecord> ads;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest AdRecord is 34 bytes.
    v("ads", s.ads);
  }
};

struct QueryShaituInfoRcv : Message<QueryShaituInfoRcv> {
  static constexpr int32_t kType = 2031;
  static constexpr const char* kName = "QueryShaituInfoRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  int32_t forTaskId = 0;
  // The two bools are one byte each at body offsets 9 and 10, after 4 type bytes, result 1 and
  // forTaskId 4. Any non-zero byte reads as true.
  bool pictureReview = false;
  bool followUpReview = false;
  std::string reviewPicture1;
  std::string reviewPicture2;
  std::string reviewPicture3;
  std::string reviewPicture4;
  std::string reviewPicture5;
  std::string unused10;
  int32_t followUpDays = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("forTaskId", s.forTaskId);
    v("pictureReview", s.pictureReview);
    v("followUpReview", s.followUpReview);
    v("reviewPicture1", s.reviewPicture1);
    v("reviewPicture2", s.reviewPicture2);
    v("reviewPicture3", s.reviewPicture3);
    v("reviewPicture4", s.reviewPicture4);
    v("reviewPicture5", s.reviewPicture5);
    v("unused10", s.unused10);
    v("followUpDays", s.followUpDays);
  }
};

struct ReadyRcv : Message<ReadyRcv> {
  static constexpr int32_t kType = 4001;
  static constexpr const char* kName = "ReadyRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  // Read so that a reply of the full length is consumed; a body that ends after the result byte
  // fails.
  int32_t unused2 = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("unused2", s.unused2);
  }
};

struct QueryTaskRcv : Message<QueryTaskRcv> {
  static constexpr int32_t kType = 4006;
  static constexpr const char* kName = "QueryTaskRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<TaskRecord> tasks;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest TaskRecord is 25 bytes, so a count of 0x7FFFFFFF over 8 bytes reserves
    // min(count, 8 / 25) = 0 elements.
    v("tasks", s.tasks);
  }
};

// One task as its chat window shows it.
struct QueryTaskDetailRcv : Message<QueryTaskDetailRcv> {
  static constexpr int32_t kType = 4007;
  static constexpr const char* kName = "QueryTaskDetailRcv";
  static constexpr Flow kFlow = kToClient;
  // A flat list of 49 fields with no counts. Decode fails as soon as any field runs past the body
  // end. A default object encodes to 128 bytes: 4 type bytes, nine one-byte fields, nineteen empty
  // strings, eighteen int32 and three doubles.
  uint8_t result = 0;
  int32_t taskId = 0;
  std::string myChatId;
  std::string peerChatId;
  int32_t orderKind = 0;
  int32_t status = 0;
  std::string unused7;
  std::string unused8;
  int32_t setId = 0;
  std::string workerAccount;
  std::string shopName;
  int32_t storeType = 0;
  int32_t linkCount = 0;
  bool needSignFor = false;
  bool needChat = false;
  std::string picture1Name;
  std::string unused17;
  std::string picture2Name;
  std::string unused19;
  std::string enterWay;
  std::string comment;
  double principal = 0;
  double commissionPart1 = 0;
  std::string accountIp;
  std::string accountRegion;
  std::string accountRegTime;
  bool byPhone = false;
  bool accountRealName = false;
  bool accountOpenShop = false;
  int32_t accountWeekTrades = 0;
  int32_t accountMonthTrades = 0;
  int32_t accountHalfYearTrades = 0;
  int32_t expertAccount = 0;
  int32_t accountCredit = 0;
  // Seven int32 in a row kept for their positions; removing any of them would move commissionPart2
  // and every field after it.
  int32_t unused35 = 0;
  int32_t unused36 = 0;
  int32_t unused37 = 0;
  int32_t unused38 = 0;
  int32_t unused39 = 0;
  int32_t unused40 = 0;
  int32_t unused41 = 0;
  bool unused42 = false;
  double commissionPart2 = 0;
  // A one-byte bool here, unlike ShippingRecord's int32 urged.
  bool urged = false;
  std::string accountRateKey;
  std::string unused46;
  std::string buyerAddress;
  std::string remark;
  bool unused49 = false;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("taskId", s.taskId);
    v("myChatId", s.myChatId);
    v("peerChatId", s.peerChatId);
    v("orderKind", s.orderKind);
    v("status", s.status);
    v("unused7", s.unused7);
    v("unused8", s.unused8);
    v("setId", s.setId);
    v("workerAccount", s.workerAccount);
    v("shopName", s.shopName);
    v("storeType", s.storeType);
    v("linkCount", s.linkCount);
    v("needSignFor", s.needSignFor);
    v("needChat", s.needChat);
    v("picture1Name", s.picture1Name);
    v("unused17", s.unused17);
    v("picture2Name", s.picture2Name);
    v("unused19", s.unused19);
    v("enterWay", s.enterWay);
    v("comment", s.comment);
    v("principal", s.principal);
    v("commissionPart1", s.commissionPart1);
    v("accountIp", s.accountIp);
    v("accountRegion", s.accountRegion);
    v("accountRegTime", s.accountRegTime);
    v("byPhone", s.byPhone);
    v("accountRealName", s.accountRealName);
    v("accountOpenShop", s.accountOpenShop);
    v("accountWeekTrades", s.accountWeekTrades);
    v("accountMonthTrades", s.accountMonthTrades);
    v("accountHalfYearTrades", s.accountHalfYearTrades);
    v("expertAccount", s.expertAccount);
    v("accountCredit", s.accountCredit);
    v("unused35", s.unused35);
    v("unused36", s.unused36);
    v("unused37", s.unused37);
    v("unused38", s.unused38);
    v("unused39", s.unused39);
    v("unused40", s.unused40);
    v("unused41", s.unused41);
    v("unused42", s.unused42);
    v("commissionPart2", s.commissionPart2);
    v("urged", s.urged);
    v("accountRateKey", s.accountRateKey);
    v("unused46", s.unused46);
    v("buyerAddress", s.buyerAddress);
    v("remark", s.remark);
    v("unused49", s.unused49);
  }
};

struct ChangeSmallRcv : Message<ChangeSmallRcv> {
  static constexpr int32_t kType = 4008;
  static constexpr const char* kName = "ChangeSmallRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  // The taskId and worker account follow the result byte in this order; a body cut before the
  // account's 0 byte fails.
  int32_t taskId = 0;
  std::string workerAccount;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("taskId", s.taskId);
    v("workerAccount", s.workerAccount);
  }
};

struct QueryZhuiPingCRcv : Message<QueryZhuiPingCRcv> {
  static constexpr int32_t kType = 4012;
  static constexpr const char* kName = "QueryZhuiPingCRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  // The int32 comes before the text, so the text starts at body offset 9.
  int32_t unused2 = 0;
  std::string text;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("unused2", s.unused2);
    v("text", s.text);
  }
};

// A screen capture from the worker side; the client ignores its content.
struct MonitorDataSnd : Message<MonitorDataSnd> {
  static constexpr int32_t kType = 5006;
  static constexpr const char* kName = "MonitorDataSnd";
  static constexpr Flow kFlow = kToClient;
  int32_t value1 = 0;
  std::string text1;
  std::string text2;
  // An uncapped Blob that is still read and stored in full. A count above the bytes left fails the
  // decode, so the capture's size is bounded by the frame it came in.
  Blob capture;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("value1", s.value1);
    v("text1", s.text1);
    v("text2", s.text2);
    v("capture", s.capture);
  }
};

// 0 success, -2 ... -6 refusals (as a signed byte).
struct PublishTaskRcv : Message<PublishTaskRcv> {
  static constexpr int32_t kType = 6001;
  static constexpr const char* kName = "PublishTaskRcv";
  static constexpr Flow kFlow = kToClient;
  // Kept as uint8_t: -2 arrives as 254 and -6 as 250. Reading them as negative numbers needs a
  // cast to int8_t.
  uint8_t result = 0;
  int32_t setId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("setId", s.setId);
  }
};

struct QueryTaskSetRcv : Message<QueryTaskSetRcv> {
  static constexpr int32_t kType = 6003;
  static constexpr const char* kName = "QueryTaskSetRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<TaskSetRecord> sets;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest TaskSetRecord is 39 bytes, so 8 bytes after a huge count reserve nothing.
    v("sets", s.sets);
  }
};

// One task set with its publishing conditions.
struct QueryTaskSetDetailRcv : Message<QueryTaskSetDetailRcv> {
  static constexpr int32_t kType = 6004;
  static constexpr const char* kName = "QueryTaskSetDetailRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::string unused2;
  int32_t storeType = 0;
  int32_t linkCount = 0;
  // Bools and int32 alternate through this list, so each bool's one byte must not be read as an
  // int32; the order of Fields is the only thing that places them.
  bool needRealName = false;
  int32_t minRegMonths = 0;
  int32_t minLevel = 0;
  int32_t maxWeekTrades = 0;
  int32_t maxMonthTrades = 0;
  int32_t maxHalfYearTrades = 0;
  int32_t confirmCount = 0;
  bool needSignFor = false;
  bool needChat = false;
  std::string regionMask;
  std::string shopName;
  std::string picture1Name;
  std::string unused17;
  std::string picture2Name;
  std::string unused19;
  std::string enterWay;
  std::string comment;
  int32_t taskCount = 0;
  int32_t taskIntervalSec = 0;
  int32_t acceptedCount = 0;
  int32_t setId = 0;
  double principal = 0;
  bool noExpertAccounts = false;
  int32_t accountIntervalDays = 0;
  std::string createdAt;
  std::string endedAt;
  int32_t status = 0;
  double commissionPart1 = 0;
  double commissionPart2 = 0;
  int32_t buyerIntervalDays = 0;
  bool platformAdvance = false;
  int32_t orderKind = 0;
  int32_t otherShops = 0;
  int32_t otherShopSeconds = 0;
  int32_t product1Minutes = 0;
  int32_t product2Minutes = 0;
  int32_t product3Minutes = 0;
  int32_t product4Minutes = 0;
  int32_t product5Minutes = 0;
  bool unused44 = false;
  bool autoRepublish = false;
  int32_t maxLevel = 0;
  bool linkedShops = false;
  // A little-endian IEEE double, eight bytes, like the other amounts here.
  double listPrice = 0;
  int32_t sex = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("unused2", s.unused2);
    v("storeType", s.storeType);
    v("linkCount", s.linkCount);
    v("needRealName", s.needRealName);
    v("minRegMonths", s.minRegMonths);
    v("minLevel", s.minLevel);
    v("maxWeekTrades", s.maxWeekTrades);
    v("maxMonthTrades", s.maxMonthTrades);
    v("maxHalfYearTrades", s.maxHalfYearTrades);
    v("confirmCount", s.confirmCount);
    v("needSignFor", s.needSignFor);
    v("needChat", s.needChat);
    v("regionMask", s.regionMask);
    v("shopName", s.shopName);
    v("picture1Name", s.picture1Name);
    v("unused17", s.unused17);
    v("picture2Name", s.picture2Name);
    v("unused19", s.unused19);
    v("enterWay", s.enterWay);
    v("comment", s.comment);
    v("taskCount", s.taskCount);
    v("taskIntervalSec", s.taskIntervalSec);
    v("acceptedCount", s.acceptedCount);
    v("setId", s.setId);
    v("principal", s.principal);
    v("noExpertAccounts", s.noExpertAccounts);
    v("accountIntervalDays", s.accountIntervalDays);
    v("createdAt", s.createdAt);
    v("endedAt", s.endedAt);
    v("status", s.status);
    v("commissionPart1", s.commissionPart1);
    v("commissionPart2", s.commissionPart2);
    v("buyerIntervalDays", s.buyerIntervalDays);
    v("platformAdvance", s.platformAdvance);
    v("orderKind", s.orderKind);
    v("otherShops", s.otherShops);
    v("otherShopSeconds", s.otherShopSeconds);
    v("product1Minutes", s.product1Minutes);
    v("product2Minutes", s.product2Minutes);
    v("product3Minutes", s.product3Minutes);
    v("product4Minutes", s.product4Minutes);
    v("product5Minutes", s.product5Minutes);
    v("unused44", s.unused44);
    v("autoRepublish", s.autoRepublish);
    v("maxLevel", s.maxLevel);
    v("linkedShops", s.linkedShops);
    v("listPrice", s.listPrice);
    v("sex", s.sex);
  }
};

struct QueryBadListRcv : Message<QueryBadListRcv> {
  static constexpr int32_t kType = 6008;
  static constexpr const char* kName = "QueryBadListRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<BlacklistRecord> records;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest BlacklistRecord is 4 bytes.
    v("records", s.records);
  }
};

// The daily statement.
struct QueryDuizhangRcv : Message<QueryDuizhangRcv> {
  static constexpr int32_t kType = 6011;
  static constexpr const char* kName = "QueryDuizhangRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  double openingTotal = 0;
  double rechargeTotal = 0;
  double withdrawalTotal = 0;
  double principalTotal = 0;
  double commissionTotal = 0;
  double closingTotal = 0;
  int32_t tasksRunning = 0;
  int32_t tasksDone = 0;
  int32_t tasksCancelled = 0;
  // The string sits between the int32 fields and the last double, so expressTotal's offset depends
  // on its length. With an empty date, expressTotal starts at body byte 4 + 1 + 48 + 12 + 1 = 66.
  std::string date;
  double expressTotal = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    v("openingTotal", s.openingTotal);
    v("rechargeTotal", s.rechargeTotal);
    v("withdrawalTotal", s.withdrawalTotal);
    v("principalTotal", s.principalTotal);
    v("commissionTotal", s.commissionTotal);
    v("closingTotal", s.closingTotal);
    v("tasksRunning", s.tasksRunning);
    v("tasksDone", s.tasksDone);
    v("tasksCancelled", s.tasksCancelled);
    v("date", s.date);
    v("expressTotal", s.expressTotal);
  }
};

struct QueryTaskExpressRcv : Message<QueryTaskExpressRcv> {
  static constexpr int32_t kType = 6012;
  static constexpr const char* kName = "QueryTaskExpressRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<ShippingRecord> records;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest ShippingRecord is 18 bytes.
    v("records", s.records);
  }
};

struct QueryExpressInfoRcv : Message<QueryExpressInfoRcv> {
  static constexpr int32_t kType = 6014;
  static constexpr const char* kName = "QueryExpressInfoRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::vector<ExpressPrice> prices;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The smallest ExpressPrice is 9 bytes.
    v("prices", s.prices);
  }
};

struct ModifyUserNameRcv : Message<ModifyUserNameRcv> {
  static constexpr int32_t kType = 6015;
  static constexpr const char* kName = "ModifyUserNameRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  std::string displayName;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // The text is taken up to its 0 byte and kept byte for byte.
    v("displayName", s.displayName);
  }
};

struct AddTaskCommentRcv : Message<AddTaskCommentRcv> {
  static constexpr int32_t kType = 6016;
  static constexpr const char* kName = "AddTaskCommentRcv";
  static constexpr Flow kFlow = kToClient;
  uint8_t result = 0;
  int32_t unused2 = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
    // A result byte and an int32: a 9-byte body with the type.
    v("unused2", s.unused2);
  }
};

// Same layout as NetBaseBackMsg but not derived from it.
struct BuyAgainRcv : Message<BuyAgainRcv> {
  static constexpr int32_t kType = 6017;
  static constexpr const char* kName = "BuyAgainRcv";
  static constexpr Flow kFlow = kToClient;
  // This class has its own result field, so it is not a NetBaseBackMsg, and a dynamic_cast to that
  // base yields null. Its 5-byte body is still the same.
  uint8_t result = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
  }
};

// Update files, sent after a login refused as outdated. The files run to the end of the body
// whatever fileCount says, but a body holding fewer files than announced is incomplete.
struct FileListRcv : Message<FileListRcv> {
  static constexpr int32_t kType = 2107;
  static constexpr const char* kName = "FileListRcv";
  static constexpr Flow kFlow = kToClient;
  int32_t fileCount = 0;
  std::vector<UpdateFile> files;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    // fileCount is an ordinary int32 field. AsTail keeps a reference to it, but the Reader ignores
    // it and takes UpdateFile elements until no bytes remain. Counts of 0 and 3 both decode a body
    // holding two files, and fileCount keeps what the sender wrote.
    v("fileCount", s.fileCount);
    // A trailing fragment of an element fails the decode. On encode, fileCount is written as
    // stored and the files follow with no second count, so the two values can disagree.
    v("files", codec::AsTail(s.files, s.fileCount));
  }
};

// A worker accepted a task; the client only plays a sound.
struct TaskAcceptMsgSnd : Message<TaskAcceptMsgSnd> {
  static constexpr int32_t kType = 7001;
  static constexpr const char* kName = "TaskAcceptMsgSnd";
  static constexpr Flow kFlow = kToClient;
  std::string text1;
  std::string text2;
  std::string text3;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
  int32_t value5 = 0;
  int32_t value6 = 0;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  int32_t value7 = 0;
  int32_t value8 = 0;
  int32_t value9 = 0;
  int32_t value10 = 0;
  int32_t value11 = 0;
  bool flag4 = false;
  // Three strings, eleven int32 and four bools make the smallest body 4 + 51 = 55 bytes. A bool is
  // one byte, and any non-zero byte reads as true.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("text1", s.text1);
    v("text2", s.text2);
    v("text3", s.text3);
    v("value1", s.value1);
    v("value2", s.value2);
    v("value3", s.value3);
    v("value4", s.value4);
    v("value5", s.value5);
    v("value6", s.value6);
    v("flag1", s.flag1);
    v("flag2", s.flag2);
    v("flag3", s.flag3);
    v("value7", s.value7);
    v("value8", s.value8);
    v("value9", s.value9);
    v("value10", s.value10);
    v("value11", s.value11);
    v("flag4", s.flag4);
  }
};

// The account logged in elsewhere.
struct LogoutByOther : Message<LogoutByOther> {
  static constexpr int32_t kType = 7002;
  static constexpr const char* kName = "LogoutByOther";
  static constexpr Flow kFlow = kToClient;
  // An empty field list: the body is only the 4-byte type. Decode reads nothing, always succeeds
  // and reports 0 bytes consumed, whatever follows.
  template <class S, class V>
  static void Fields(S&, V&) {}
};

// Balance push.
struct MoneyUpdateMsgSnd : Message<MoneyUpdateMsgSnd> {
  static constexpr int32_t kType = 7003;
  static constexpr const char* kName = "MoneyUpdateMsgSnd";
  static constexpr Flow kFlow = kToClient;
  double balance = 0;
  double frozen = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    // Two little-endian doubles, 16 bytes: 00 ... F8 3F is 1.5.
    v("balance", s.balance);
    v("frozen", s.frozen);
  }
};

// The scrolling announcement.
struct NoticeSnd : Message<NoticeSnd> {
  static constexpr int32_t kType = 7004;
  static constexpr const char* kName = "NoticeSnd";
  static constexpr Flow kFlow = kToClient;
  std::string text;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    // Encode writes the text up to its first 0 byte, so "ab\0cd" arrives as "ab" and costs 3
    // bytes.
    v("text", s.text);
  }
};
}  // namespace yy::protocol
