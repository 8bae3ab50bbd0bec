// The main window's record of the logged-in merchant, filled from the session data and changed
// by later replies. Texts are GBK, as the server sends them.
#pragma once

#include <cstdint>
#include <string>

namespace yy::client {

struct AccountState {
  int32_t userId = 0;
  std::string accountName;
  std::string displayName = "\xD3\xCE\xBF\xCD";  // 游客 until a real name is known
  double balance = 0;
  double frozen = 0;
  int32_t creditPoints = 0;
  std::string phone;
  std::string qq;
  std::string address;
  std::string bankName;
  std::string bankAccount;
  std::string backupBankName;
  std::string backupBankAccount;
  bool realNameFlag = false;
  bool phoneVerified = false;
  bool hasReferrer = false;
  double surchargeTaobao = 0;
  double surchargeJd = 0;
};

}  // namespace yy::client
