// The main window's record of the logged-in merchant, filled from the session data and changed
// by later replies. Texts are GBK, as the server sends them.
#pragma once

#include <cstdint>
#include <string>

#include "client/protocol/replies.h"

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

  // Everything the session data says about the merchant (the user id comes with the login).
  void Fill(const protocol::InitRcv& session) {
    accountName = session.accountName;
    displayName = session.displayName;
    balance = session.balance;
    frozen = session.frozen;
    creditPoints = session.creditPoints;
    phone = session.phone;
    qq = session.qq;
    address = session.address;
    bankName = session.bankName;
    bankAccount = session.bankAccount;
    backupBankName = session.backupBankName;
    backupBankAccount = session.backupBankAccount;
    realNameFlag = session.realNameFlag;
    phoneVerified = session.phoneVerified;
    hasReferrer = session.hasReferrer;
    surchargeTaobao = session.surchargeTaobao;
    surchargeJd = session.surchargeJd;
  }
};

}  // namespace yy::client
