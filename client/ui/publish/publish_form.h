// The publish form as plain values: what page 0 shows, what its checks and its preview read,
// and what another page hands over when it copies a task set into the form. Portable; texts are
// GBK bytes as the edits hold them (numbers stay text so the checks read them the way the
// merchant typed them).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace yy::client {

// ComboStoreType's items.
enum StoreType : int { kStoreTaobao = 0, kStoreTmall = 1, kStoreJd = 2 };

// The order radios; the values are the wire's order kinds.
enum OrderType : int { kOrderPc = 1, kOrderRemote = 2, kOrderPhone = 4 };

// Bits ORed into the order kind.
constexpr int kOrderKindSpecialPrice = 8;
constexpr int kOrderKindHesitation = 16;

struct PublishForm {
  int storeType = kStoreTaobao;  // ComboStoreType index
  int linkIndex = 0;             // ComboConnCount index: 0 one link, 1 two links, 2 bundle (套餐)
  int minLevel = 2;              // ComboSmallClass index (-1: nothing chosen)
  int maxLevel = 2;              // ComboSmallClassMax index
  int sex = 0;                   // ComboSex index

  bool needRealName = true;      // OpTrueName
  bool needSignFor = false;      // OpAccept
  bool needChat = false;         // OpNeedChat
  bool noExpertAccounts = false; // OpOpenStore
  bool linkedShops = false;      // Op0Link

  std::string regTime = "1";     // EdRegTime
  std::string weekCount = "5";   // EdWeekCount
  std::string monthCount = "20"; // EdMonthCount
  std::string halfCount = "90";  // EdHalfCount
  std::string accountInterval = "30";  // EdSmallJiange
  std::string buyerInterval = "30";    // EdBuyerJiange

  std::string regionMask;        // 33 '0'/'1' characters; empty = every province

  std::string storeName;         // EdStoreName
  std::string principal;         // EdTotalMoney (the special-price discount when special price is on)
  std::string taskCount;         // EdTaskCount
  std::string taskInterval = "0";  // EdTaskJiange, minutes

  int otherShops = 2;            // Combo0StoreCount's value
  int otherShopSeconds = 30;     // Combo0StoreTime's value
  std::array<int, 5> productMinutes{4, 2, 2, 2, 2};  // Combo0Baby1Time ... Combo0Baby5Time values
  std::array<bool, 5> collectProduct{};              // OpScBaby1 ... OpScBaby5
  bool collectStore = false;     // OpScStore

  bool platformAdvance = false;  // OpSysPay
  bool hesitation = false;       // Op0Jiujie
  bool specialPrice = false;     // OpNeedSH
  std::string listPrice = "0";   // EdOldMoney

  int orderType = kOrderPc;      // Op0CptOrder / Op0LongOrder / Op0TelOrder
  bool later = false;            // Op0Later (else Op0Now)
  std::string laterTime;         // Ed0LaterTime
  bool autoRepublish = true;     // Op0AutoRep
  std::string returningAccount;  // Ed0AgainSmall

  std::string enterWay;          // ReEnterWay
  std::string comment;           // ReComment

  bool followUp = false;         // OpZhuiping
  std::string followUpDays = "0";  // EdtZhuiDate
  std::string followUpComment;   // ReComment1

  bool pictureReview = false;    // OpShaitu
  std::array<std::string, 5> reviewPictures;  // names set by BtnZhui1 ... BtnZhui5

  // Product pictures' names (the bytes stay with the page).
  std::string picture1Name;
  std::string picture2Name;
};

// What the checks and the preview need from the session.
struct PublishAccount {
  int32_t userId = 0;
  std::string accountName;       // GBK
  int32_t creditPoints = 0;
  bool realNameFlag = false;
  bool phoneVerified = false;
  int64_t balanceCents = 0;
  int64_t addendTaobaoCents = 0; // session surcharges on the base commission
  int64_t addendJdCents = 0;
};

}  // namespace yy::client
