// Rules of the personal data page: the bank and province tables, the opening-branch cities,
// the ordered checks of the real-name, backup-account and password forms, the identity
// pictures' names, and the reply texts. Portable.
// Inputs are GBK (what the edits and combos hold, converted at the window's edge); table names
// and messages are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/protocol/net_msg.h"
#include "client/ui/common/refusal.h"

namespace yy::client {

// The fifteen banks of Combo3BankName / Combo3BankNameBack (item 0 of the combos is empty, so
// bank i is item i).
const std::vector<const char*>& BankNames();
// The combo item of a bank name on record; 0 when it is not in the table.
int BankIndex(std::string_view gbkName);
// "招商银行", the one bank that needs the opening branch.
bool NeedsOpeningBranch(std::string_view gbkBank);

// The 31 provinces of Combo3Addr (item 0 empty, province i is item i).
const std::vector<const char*>& Provinces();
// The code sent for Combo3Addr's item: the item number, plus 2 from the fifth province on
// (codes 5 and 6 are not used); 0 for the empty item or none.
int32_t ProvinceCode(int item);

// The opening provinces of Combo3OpenSheng: the first 30 (all but the last).
std::vector<const char*> OpeningProvinces();
// 北京, 天津, 上海, 重庆: no opening city is asked for.
bool IsBranchMunicipality(std::string_view gbkProvince);
// The opening cities of a province, in the order offered; empty for the municipalities and
// names not in the table.
std::vector<const char*> OpeningCities(std::string_view gbkProvince);

struct RealNameForm {
  std::string name, idNumber, qq;
  int provinceItem = -1;  // Combo3Addr's chosen item
  std::string bank, openingProvince, openingCity, bankAccount;
  std::string backupBank, backupBankAccount;
  bool frontPicture = false, backPicture = false;
};
// The ten checks in order; the first failing one.
std::optional<Refusal> CheckRealName(const RealNameForm& form);

// What the identity pictures may be named after: 15 or 18 characters, all digits but an
// optional final X. Anything else must not reach a file path.
bool IsIdNumberForPicture(std::string_view gbk);

// A bank account typed on this page: 16 to 19 bytes.
bool IsValidBankAccount(std::string_view gbk);
// Adding a backup account later: a bank other than the one on record, and its account.
std::optional<Refusal> CheckBackupAccount(std::string_view gbkBackupBank, std::string_view gbkRecordBank,
                                          std::string_view gbkAccount);

// The password change: all three filled, the new one a password the login takes
// (`IsValidPassword`: 6 to 16 characters, all spelt in GBK), typed twice alike. The texts are
// the edits' texts converted strictly to GBK (nullopt: a character GBK cannot hold).
std::optional<Refusal> CheckPasswordChange(const std::optional<std::string>& oldPassword,
                                           const std::optional<std::string>& newPassword,
                                           const std::optional<std::string>& repeated);

struct ReplyText {
  const char* text;
  const char* caption;
  bool success;
};
// TrueNameInfoRcv: 253 and 254 have their own texts, other values 128-255 fail, 0-127 succeed.
ReplyText RealNameReply(uint8_t result);

// A request whose frame would exceed the connection's limit cannot be sent at all.
bool FitsInFrame(const protocol::NetMsgBase& message);

}  // namespace yy::client
