// Messages the client sends (type codes 1000-1031, 1999, 3006-3012, 5001-5018, 5901).
// Fields are in wire order. ChatMsgSnd and UpdateTaskStatusSnd also arrive from the server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/protocol/net_msg.h"

namespace yy::protocol {

// Each struct passes itself to Message, which gives a fresh instance a msgType equal to kType and
// a ClassName() equal to kName, and encodes and decodes through Fields. Encode(nullptr, 0) returns
// the body size. A buffer one byte short gets that size back with nothing written. The body starts
// with the 4-byte type code, and decoding reads the fields from the bytes after it.
struct RegisterSnd : Message<RegisterSnd> {
  // Type codes must be unique among messages that travel to the server, and separately among those
  // that reach the client. A to-client class could therefore reuse 1000, but a second request with
  // 1000 could not.
  static constexpr int32_t kType = 1000;
  static constexpr const char* kName = "RegisterSnd";
  // kToServer lets CreateSent(1000) build this class while CreateReceived(1000) does not.
  // kBothWays, used by ChatMsgSnd and UpdateTaskStatusSnd, puts a class in both lookups.
  static constexpr Flow kFlow = kToServer;
  std::string phone;  // 11 digits
  std::string password;
  std::string qq;
  // The visitor is called once per field with the field's name and a reference to it, in the order
  // written here. That order is the byte order, so moving, adding or removing a call changes what
  // the server reads. S is a template parameter, so one list can serve a message being written out
  // and one being filled in.
  template <class S, class V>
  static void Fields(S& s, V& v) {
    // The decoder reads this first field from the byte just after the type code. Bytes left after
    // the last field are ignored, so a longer body still decodes to the same values.
    v("phone", s.phone);
    v("password", s.password);
    v("qq", s.qq);
  }
};

// RepeatOf reports LoginSnd as kSafe, so resending it is allowed. CreateReceived(1001) returns
// null because this class only travels to the server.
struct LoginSnd : Message<LoginSnd> {
  static constexpr int32_t kType = 1001;
  static constexpr const char* kName = "LoginSnd";
  static constexpr Flow kFlow = kToServer;
  // clientKind and clientVersion default to 0, not to these constants. Whoever builds the message
  // must copy kClientKind and kClientVersion into them, or 0 goes on the wire.
  static constexpr int32_t kClientKind = 1;
  static constexpr int32_t kClientVersion = 154;
  std::string userName;  // phone number or ID-card number
  std::string password;
  int32_t clientKind = 0;
  int32_t clientVersion = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userName", s.userName);
    v("password", s.password);
    v("clientKind", s.clientKind);
    v("clientVersion", s.clientVersion);
  }
};

// Every message from here to the end of the file puts userId first in its layout; only RegisterSnd
// and LoginSnd do not.
struct InitSnd : Message<InitSnd> {
  static constexpr int32_t kType = 1004;
  static constexpr const char* kName = "InitSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
  }
};

// The one-byte reserved field sits between accountName and oldPassword. Dropping it or changing
// its type shifts the two password fields for the reader.
struct ModifyPwdSnd : Message<ModifyPwdSnd> {
  static constexpr int32_t kType = 1005;
  static constexpr const char* kName = "ModifyPwdSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  // This is uint8_t, while the reserved fields of TixianSnd, QueryZhuiPingCSnd and PublishTaskSnd
  // are int32_t. Each type is part of its own message's layout.
  uint8_t reserved = 0;  // always 0
  std::string oldPassword;
  std::string newPassword;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("reserved", s.reserved);
    v("oldPassword", s.oldPassword);
    v("newPassword", s.newPassword);
  }
};

// One chat line of a task; the same layout arrives from the server.
struct ChatMsgSnd : Message<ChatMsgSnd> {
  // The same class decodes chat lines from the server: CreateReceived(1006) and CreateSent(1006)
  // both build a ChatMsgSnd. RepeatOf reports it as kOnce, so a chat line is not resent.
  static constexpr int32_t kType = 1006;
  static constexpr const char* kName = "ChatMsgSnd";
  static constexpr Flow kFlow = kBothWays;
  // kind is stored as a plain int32_t rather than Kind. A code outside 0 to 3 still decodes, and
  // the caller has to range-check it.
  enum Kind : int32_t { kText = 0, kPictureReceived = 1, kPictureSent = 2, kBuzz = 3 };
  int32_t userId = 0;
  std::string fromId;
  std::string toId;
  int32_t kind = 0;
  std::string text;
  // A time in this format has 19 characters: 14 digits, two dashes, one space and two colons.
  std::string time;  // "%04d-%02d-%02d %02d:%02d:%02d", or a picture name prefix
  int32_t taskId = 0;
  // picture comes last, so every other chat field is decoded before the blob.
  Blob picture;  // JPEG bytes on the picture connection, else empty
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("fromId", s.fromId);
    v("toId", s.toId);
    v("kind", s.kind);
    v("text", s.text);
    v("time", s.time);
    v("taskId", s.taskId);
    v("picture", s.picture);
  }
};

// direction and changeType are sent as given. Nothing in this struct keeps them within 0 to 2 or
// within the ten change types.
struct QueryMoneyChangeSnd : Message<QueryMoneyChangeSnd> {
  static constexpr int32_t kType = 1007;
  static constexpr const char* kName = "QueryMoneyChangeSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  int32_t direction = 0;   // 0 all, 1 income, 2 expense
  int32_t changeType = 0;  // index into the ten change types
  std::string otherParty;
  std::string date;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("direction", s.direction);
    v("changeType", s.changeType);
    v("otherParty", s.otherParty);
    v("date", s.date);
  }
};

// The layout is only userId, the same as HeartbeatSnd and QueryExpressInfoSnd. The three are told
// apart only by their type codes 1008, 1999 and 5014.
struct ChongzhiSnd : Message<ChongzhiSnd> {
  static constexpr int32_t kType = 1008;
  static constexpr const char* kName = "ChongzhiSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
  }
};

// RepeatOf reports TixianSnd as kOnce, so a lost reply does not lead to the request being sent a
// second time.
struct TixianSnd : Message<TixianSnd> {
  static constexpr int32_t kType = 1009;
  static constexpr const char* kName = "TixianSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  // The amount is a double and goes out as stored. No rounding to cents happens in this struct.
  double amount = 0;
  int32_t reserved = 0;  // always 0
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("amount", s.amount);
    v("reserved", s.reserved);
  }
};

// This is also kOnce. The four bank strings follow amount in the order bankName, bankAccount,
// holderName, transferOutName.
struct ChongzhiWithMoneySnd : Message<ChongzhiWithMoneySnd> {
  static constexpr int32_t kType = 1011;
  static constexpr const char* kName = "ChongzhiWithMoneySnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  double amount = 0;
  std::string bankName;
  std::string bankAccount;
  std::string holderName;
  std::string transferOutName;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("amount", s.amount);
    v("bankName", s.bankName);
    v("bankAccount", s.bankAccount);
    v("holderName", s.holderName);
    v("transferOutName", s.transferOutName);
  }
};

// Same field list as QueryTixianRcdSnd (userId, accountName, date, statusIndex). Only kType, 1012
// here and 1013 there, separates the two on the wire.
struct QueryChongzhiRcdSnd : Message<QueryChongzhiRcdSnd> {
  static constexpr int32_t kType = 1012;
  static constexpr const char* kName = "QueryChongzhiRcdSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string date;
  int32_t statusIndex = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("date", s.date);
    v("statusIndex", s.statusIndex);
  }
};

// Decoding this body as QueryChongzhiRcdSnd would succeed field for field, so the type code alone
// picks the meaning.
struct QueryTixianRcdSnd : Message<QueryTixianRcdSnd> {
  static constexpr int32_t kType = 1013;
  static constexpr const char* kName = "QueryTixianRcdSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string date;
  int32_t statusIndex = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("date", s.date);
    v("statusIndex", s.statusIndex);
  }
};

// Asks for the chat lines of one task by taskId. userId comes before taskId, as in
// QueryTaskDetailSnd and BuyAgainSnd.
struct QueryChatRcdSnd : Message<QueryChatRcdSnd> {
  static constexpr int32_t kType = 1014;
  static constexpr const char* kName = "QueryChatRcdSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t taskId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("taskId", s.taskId);
  }
};

// pictureName is the name the server knows the picture by. viewerFlag has no meaning in this
// struct and is passed through.
struct DownloadPicSnd : Message<DownloadPicSnd> {
  static constexpr int32_t kType = 1015;
  static constexpr const char* kName = "DownloadPicSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string pictureName;
  int32_t viewerFlag = 0;  // echoed in DownloadPicRcv
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("pictureName", s.pictureName);
    v("viewerFlag", s.viewerFlag);
  }
};

// A task's state change; the same layout arrives from the server.
struct UpdateTaskStatusSnd : Message<UpdateTaskStatusSnd> {
  // CreateSent(1016) resolves to this class, and because of kBothWays the received lookup does
  // too. The server's updates therefore decode into the same fields.
  static constexpr int32_t kType = 1016;
  static constexpr const char* kName = "UpdateTaskStatusSnd";
  static constexpr Flow kFlow = kBothWays;
  int32_t userId = 0;
  int32_t taskId = 0;
  int32_t status = 0;  // 4 = cancelled
  int32_t setId = 0;
  std::string myChatId;
  std::string peerChatId;
  // changedBy is the last field. A decoder stops after it, so any extra bytes the server appends
  // are dropped.
  std::string changedBy;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("taskId", s.taskId);
    v("status", s.status);
    v("setId", s.setId);
    v("myChatId", s.myChatId);
    v("peerChatId", s.peerChatId);
    v("changedBy", s.changedBy);
  }
};

// Like AskMonitorSnd it names a peer and a task, but without accountName. The two layouts are not
// interchangeable.
struct QueryUserOnlineSnd : Message<QueryUserOnlineSnd> {
  static constexpr int32_t kType = 1018;
  static constexpr const char* kName = "QueryUserOnlineSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string peerChatId;
  int32_t taskId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("peerChatId", s.peerChatId);
    v("taskId", s.taskId);
  }
};

// The largest request before the publication messages. Two picture names come first, then the two
// blobs, then the opening location and the backup bank fields, so those four strings sit behind
// both pictures in the body.
struct TrueNameInfoSnd : Message<TrueNameInfoSnd> {
  static constexpr int32_t kType = 1019;
  static constexpr const char* kName = "TrueNameInfoSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string phone;
  std::string name;
  std::string idCardNo;
  std::string qq;
  // provinceCode is the only integer among the personal fields. It sits between qq and bankName.
  int32_t provinceCode = 0;
  std::string bankName;
  std::string bankAccount;
  std::string caifutong;
  std::string previousPlatform;
  std::string frontPictureName;
  std::string backPictureName;
  // frontPicture and backPicture hold the bytes, separate from frontPictureName and
  // backPictureName. The name and the bytes must be filled independently.
  Blob frontPicture;
  Blob backPicture;
  std::string openingProvince;
  std::string openingCity;
  std::string backupBankName;
  std::string backupBankAccount;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("phone", s.phone);
    v("name", s.name);
    v("idCardNo", s.idCardNo);
    v("qq", s.qq);
    v("provinceCode", s.provinceCode);
    v("bankName", s.bankName);
    v("bankAccount", s.bankAccount);
    v("caifutong", s.caifutong);
    v("previousPlatform", s.previousPlatform);
    v("frontPictureName", s.frontPictureName);
    v("backPictureName", s.backPictureName);
    v("frontPicture", s.frontPicture);
    v("backPicture", s.backPicture);
    v("openingProvince", s.openingProvince);
    v("openingCity", s.openingCity);
    v("backupBankName", s.backupBankName);
    v("backupBankAccount", s.backupBankAccount);
  }
};

// ownPhone and referrerPhone are both plain strings. Nothing here checks their length, unlike the
// 11-digit note on RegisterSnd.
struct AddIntroducerSnd : Message<AddIntroducerSnd> {
  static constexpr int32_t kType = 1020;
  static constexpr const char* kName = "AddIntroducerSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string ownPhone;
  std::string referrerPhone;
  int32_t kind = 0;  // always 1
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("ownPhone", s.ownPhone);
    v("referrerPhone", s.referrerPhone);
    v("kind", s.kind);
  }
};

// Only a phone number besides userId. The reply is matched by type code, not by any field here.
struct QueryRewordInfoSnd : Message<QueryRewordInfoSnd> {
  static constexpr int32_t kType = 1021;
  static constexpr const char* kName = "QueryRewordInfoSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string phone;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("phone", s.phone);
  }
};

// RepeatOf depends on operation. 0 (kQuery) gives kSafe, while 1 (kAdd), 2 (kDelete) and any other
// value such as 7 give kOnce, so only the lookup is resent.
struct SetAddrSnd : Message<SetAddrSnd> {
  static constexpr int32_t kType = 1022;
  static constexpr const char* kName = "SetAddrSnd";
  static constexpr Flow kFlow = kToServer;
  // operation below is an int32_t, not this enum, so values outside 0 to 2 can be stored and sent.
  enum Operation : int32_t { kQuery = 0, kAdd = 1, kDelete = 2 };
  int32_t userId = 0;
  int32_t operation = 0;
  std::string phone;
  std::string address;  // empty for a query
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("operation", s.operation);
    v("phone", s.phone);
    v("address", s.address);
  }
};

struct AddUserMacSnd : Message<AddUserMacSnd> {
  static constexpr int32_t kType = 1025;
  static constexpr const char* kName = "AddUserMacSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string phone;
  // Six bytes in this format make 17 characters: 12 hex digits and 5 dashes. Hex digits are upper
  // case because of %02X.
  std::string macAddress;  // "%02X-%02X-%02X-%02X-%02X-%02X"
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("phone", s.phone);
    v("macAddress", s.macAddress);
  }
};

// Sends the same pair as the last two fields of TrueNameInfoSnd, on its own, for one account.
struct ModifyBankBackInfoSnd : Message<ModifyBankBackInfoSnd> {
  static constexpr int32_t kType = 1029;
  static constexpr const char* kName = "ModifyBankBackInfoSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string backupBankName;
  std::string backupBankAccount;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("backupBankName", s.backupBankName);
    v("backupBankAccount", s.backupBankAccount);
  }
};

struct QueryShaituInfoSnd : Message<QueryShaituInfoSnd> {
  static constexpr int32_t kType = 1031;
  static constexpr const char* kName = "QueryShaituInfoSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t setId = 0;
  // taskId 0 asks for the whole set named by setId.
  int32_t taskId = 0;  // 0 for the whole task set
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("setId", s.setId);
    v("taskId", s.taskId);
  }
};

// RepeatOf reports the heartbeat as kSafe, so sending it again has no further effect.
struct HeartbeatSnd : Message<HeartbeatSnd> {
  static constexpr int32_t kType = 1999;
  static constexpr const char* kName = "HeartbeatSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
  }
};

// The filters are all sent together, four strings then three integers, with page last.
struct QueryTaskSnd : Message<QueryTaskSnd> {
  static constexpr int32_t kType = 3006;
  static constexpr const char* kName = "QueryTaskSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string workerAccount;
  std::string shopName;
  std::string date;
  int32_t taskType = 0;
  int32_t status = 0;
  int32_t setId = 0;
  int32_t page = 0;  // always 1
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("workerAccount", s.workerAccount);
    v("shopName", s.shopName);
    v("date", s.date);
    v("taskType", s.taskType);
    v("status", s.status);
    v("setId", s.setId);
    v("page", s.page);
  }
};

struct QueryTaskDetailSnd : Message<QueryTaskDetailSnd> {
  static constexpr int32_t kType = 3007;
  static constexpr const char* kName = "QueryTaskDetailSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t taskId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("taskId", s.taskId);
  }
};

// reserved is an int32_t fixed at 0 after setId. It keeps the three-integer layout.
struct QueryZhuiPingCSnd : Message<QueryZhuiPingCSnd> {
  static constexpr int32_t kType = 3012;
  static constexpr const char* kName = "QueryZhuiPingCSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t setId = 0;
  int32_t reserved = 0;  // always 0
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("setId", s.setId);
    v("reserved", s.reserved);
  }
};

// A task set's publication without review pictures; the client sends PublishTaskShaituSnd.
struct PublishTaskSnd : Message<PublishTaskSnd> {
  // RepeatOf reports this as kOnce. PublishTaskShaituSnd calls this Fields first, so any change to
  // this list also shifts the start of every 5901 body.
  static constexpr int32_t kType = 5001;
  static constexpr const char* kName = "PublishTaskSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  int32_t storeType = 0;  // 0 Taobao, 1 Tmall, 2 JD
  int32_t linkCount = 0;
  // needRealName, needSignFor, needChat and the other bools sit in fixed positions among the
  // integers. Turning one into an int changes the layout.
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
  // picture1Name and picture2Name travel here, but the matching picture bytes come much later as
  // picture1 and picture2. A name can go without bytes, and bytes without a name.
  std::string picture1Name;
  std::string picture2Name;
  std::string enterWay;
  std::string comment;
  int32_t taskCount = 0;
  int32_t taskIntervalSec = 0;
  // reserved1 and reserved2 keep their places between taskIntervalSec and principal.
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  // principal and listPrice are the two doubles in this message, and they are sent unrounded.
  double principal = 0;
  bool noExpertAccounts = false;
  int32_t accountIntervalDays = 0;
  int32_t buyerIntervalDays = 0;
  std::string publishTime;
  bool platformAdvance = false;
  int32_t otherShops = 0;
  int32_t otherShopSeconds = 0;
  // Five per-product minute counts, product1Minutes to product5Minutes, always all five on the
  // wire whatever linkCount says.
  int32_t product1Minutes = 0;
  int32_t product2Minutes = 0;
  int32_t product3Minutes = 0;
  int32_t product4Minutes = 0;
  int32_t product5Minutes = 0;
  bool specialPrice = false;
  Blob picture1;
  Blob picture2;
  int32_t orderKind = 0;
  bool autoRepublish = false;
  int32_t maxLevel = 0;
  bool linkedShops = false;
  double listPrice = 0;
  std::string returningAccount;
  int32_t sex = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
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
    v("picture2Name", s.picture2Name);
    v("enterWay", s.enterWay);
    v("comment", s.comment);
    v("taskCount", s.taskCount);
    v("taskIntervalSec", s.taskIntervalSec);
    v("reserved1", s.reserved1);
    v("reserved2", s.reserved2);
    v("principal", s.principal);
    v("noExpertAccounts", s.noExpertAccounts);
    v("accountIntervalDays", s.accountIntervalDays);
    v("buyerIntervalDays", s.buyerIntervalDays);
    v("publishTime", s.publishTime);
    v("platformAdvance", s.platformAdvance);
    v("otherShops", s.otherShops);
    v("otherShopSeconds", s.otherShopSeconds);
    v("product1Minutes", s.product1Minutes);
    v("product2Minutes", s.product2Minutes);
    v("product3Minutes", s.product3Minutes);
    v("product4Minutes", s.product4Minutes);
    v("product5Minutes", s.product5Minutes);
    v("specialPrice", s.specialPrice);
    v("picture1", s.picture1);
    v("picture2", s.picture2);
    v("orderKind", s.orderKind);
    v("autoRepublish", s.autoRepublish);
    v("maxLevel", s.maxLevel);
    v("linkedShops", s.linkedShops);
    v("listPrice", s.listPrice);
    v("returningAccount", s.returningAccount);
    v("sex", s.sex);
  }
};

// RepeatOf reports this as kOnce, so a cancelled set is not cancelled a second time by a resend.
struct CancelPublishTaskSnd : Message<CancelPublishTaskSnd> {
  static constexpr int32_t kType = 5002;
  static constexpr const char* kName = "CancelPublishTaskSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t setId = 0;
  std::string cancelledBy;  // always "发布者"
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("setId", s.setId);
    v("cancelledBy", s.cancelledBy);
  }
};

// A read-only listing that RepeatOf reports as kSafe. status 0 asks for every set.
struct QueryTaskSetSnd : Message<QueryTaskSetSnd> {
  static constexpr int32_t kType = 5003;
  static constexpr const char* kName = "QueryTaskSetSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string shopName;
  std::string date;
  int32_t status = 0;  // 0 all, 1 publishing, 2 ended
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("shopName", s.shopName);
    v("date", s.date);
    v("status", s.status);
  }
};

struct QueryTaskSetDetailSnd : Message<QueryTaskSetDetailSnd> {
  static constexpr int32_t kType = 5004;
  static constexpr const char* kName = "QueryTaskSetDetailSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t setId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("setId", s.setId);
  }
};

// Unlike QueryUserOnlineSnd, this request carries accountName before peerChatId.
struct AskMonitorSnd : Message<AskMonitorSnd> {
  static constexpr int32_t kType = 5005;
  static constexpr const char* kName = "AskMonitorSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string peerChatId;
  int32_t taskId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("peerChatId", s.peerChatId);
    v("taskId", s.taskId);
  }
};

// The count on the wire is always the number of ids in the list.
struct AskShouhuoSnd : Message<AskShouhuoSnd> {
  // RepeatOf reports this as kOnce. An empty taskIds still encodes, with a count of 0.
  static constexpr int32_t kType = 5007;
  static constexpr const char* kName = "AskShouhuoSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::vector<int32_t> taskIds;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("taskIds", s.taskIds);
  }
};

struct QueryBadListSnd : Message<QueryBadListSnd> {
  static constexpr int32_t kType = 5008;
  static constexpr const char* kName = "QueryBadListSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string phone;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("phone", s.phone);
  }
};

// Also kOnce. workerId and workerAccount name the worker, and extra goes as an empty string.
struct AddBadUserSnd : Message<AddBadUserSnd> {
  static constexpr int32_t kType = 5009;
  static constexpr const char* kName = "AddBadUserSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string phone;
  std::string workerId;  // the task's peerChatId
  std::string workerAccount;
  std::string extra;  // sent empty
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("phone", s.phone);
    v("workerId", s.workerId);
    v("workerAccount", s.workerAccount);
    v("extra", s.extra);
  }
};

// Removal is keyed by workerIdCard, not by the workerId and workerAccount that AddBadUserSnd
// sends.
struct DelBadUserSnd : Message<DelBadUserSnd> {
  static constexpr int32_t kType = 5010;
  static constexpr const char* kName = "DelBadUserSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string phone;
  std::string workerIdCard;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("phone", s.phone);
    v("workerIdCard", s.workerIdCard);
  }
};

// One account and one date. The date goes out as the caller wrote it, with no format check here.
struct QueryDuizhangSnd : Message<QueryDuizhangSnd> {
  static constexpr int32_t kType = 5011;
  static constexpr const char* kName = "QueryDuizhangSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string date;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("date", s.date);
  }
};

// A query that RepeatOf reports as kSafe. shippingStatus 0 asks for all tasks.
struct QueryTaskExpressSnd : Message<QueryTaskExpressSnd> {
  static constexpr int32_t kType = 5012;
  static constexpr const char* kName = "QueryTaskExpressSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string workerAccount;
  std::string shopName;
  std::string date;
  int32_t shippingStatus = 0;  // 0 all, 1 not shipped, 2 shipped
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("workerAccount", s.workerAccount);
    v("shopName", s.shopName);
    v("date", s.date);
    v("shippingStatus", s.shippingStatus);
  }
};

// The count on the wire is always the number of ids in the list.
struct BandTaskExpressSnd : Message<BandTaskExpressSnd> {
  // RepeatOf reports this as kOnce. All ids in taskIds share the one senderAddress and
  // expressCompany.
  static constexpr int32_t kType = 5013;
  static constexpr const char* kName = "BandTaskExpressSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  std::string accountName;
  std::string senderAddress;
  std::string expressCompany;
  std::vector<int32_t> taskIds;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("accountName", s.accountName);
    v("senderAddress", s.senderAddress);
    v("expressCompany", s.expressCompany);
    v("taskIds", s.taskIds);
  }
};

// Only userId, the same layout as ChongzhiSnd and HeartbeatSnd.
struct QueryExpressInfoSnd : Message<QueryExpressInfoSnd> {
  static constexpr int32_t kType = 5014;
  static constexpr const char* kName = "QueryExpressInfoSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
  }
};

// Attaches comment to one task, identified by taskId.
struct AddTaskCommentSnd : Message<AddTaskCommentSnd> {
  static constexpr int32_t kType = 5016;
  static constexpr const char* kName = "AddTaskCommentSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t taskId = 0;
  std::string comment;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("taskId", s.taskId);
    v("comment", s.comment);
  }
};

// The same two-integer layout as QueryTaskDetailSnd. Only code 5017 versus 3007 separates them.
struct BuyAgainSnd : Message<BuyAgainSnd> {
  static constexpr int32_t kType = 5017;
  static constexpr const char* kName = "BuyAgainSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t taskId = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("taskId", s.taskId);
  }
};

// Sends text for a whole set by setId, unlike AddTaskCommentSnd, which targets one task.
struct ZhuipingCSnd : Message<ZhuipingCSnd> {
  static constexpr int32_t kType = 5018;
  static constexpr const char* kName = "ZhuipingCSnd";
  static constexpr Flow kFlow = kToServer;
  int32_t userId = 0;
  int32_t setId = 0;
  std::string text;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("userId", s.userId);
    v("setId", s.setId);
    v("text", s.text);
  }
};

// The publication of a task set with its review settings: PublishTaskSnd's fields, then these.
struct PublishTaskShaituSnd : Message<PublishTaskShaituSnd, PublishTaskSnd> {
  // A PublishTaskSnd reference to this object still reads msgType 5901, not 5001. The body after
  // the type code begins with exactly the bytes PublishTaskSnd encodes for the same values.
  static constexpr int32_t kType = 5901;
  static constexpr const char* kName = "PublishTaskShaituSnd";
  static constexpr Flow kFlow = kToServer;
  bool pictureReview = false;
  bool followUpReview = false;
  std::string reviewPicture1;
  std::string reviewPicture2;
  std::string reviewPicture3;
  std::string reviewPicture4;
  std::string reviewPicture5;
  // followUpDays is the last field, so the eight additions end the body after the inherited
  // fields.
  int32_t followUpDays = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    // The inherited fields go first. Without this call the body would hold only the eight review
    // fields, and PublishTaskSnd's layout would no longer be its prefix.
    PublishTaskSnd::Fields(s, v);
    v("pictureReview", s.pictureReview);
    v("followUpReview", s.followUpReview);
    v("reviewPicture1", s.reviewPicture1);
    v("reviewPicture2", s.reviewPicture2);
    v("reviewPicture3", s.reviewPicture3);
    v("reviewPicture4", s.reviewPicture4);
    v("reviewPicture5", s.reviewPicture5);
    v("followUpDays", s.followUpDays);
  }
};

}  // namespace yy::protocol
