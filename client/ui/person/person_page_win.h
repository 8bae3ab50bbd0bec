// Page 3, the merchant's own data: real-name data with the identity pictures, the opening
// branch of 招商银行 accounts, the backup bank account and the password change. Once the
// platform has the real-name data the page shows them read-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/frame/page_controller_win.h"

namespace yy::client {

class CPersonPage : public PageController {
 public:
  using PageController::PageController;

  void OnCreate() override;
  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnPageShown(int page) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnItemSelect(const std::wstring& name, DuiLib::CControlUI& sender, int item) override;
  std::vector<unsigned> Replies() const override { return {kPassword, kRealName, kUserName, kBackup}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  static constexpr unsigned kPassword = 17;  // ModifyPwdRcv
  static constexpr unsigned kRealName = 35;  // TrueNameInfoRcv
  static constexpr unsigned kUserName = 49;  // ModifyUserNameRcv
  static constexpr unsigned kBackup = 53;    // ModifyBankBackInfoRcv

 private:
  struct Picture {
    std::string name;  // file name without folder; empty: none taken
    std::vector<uint8_t> bytes;
  };
  struct PendingRealName {
    std::string name, idNumber, bankName, bankAccount;
  };

  void ShowStoredData();
  void BankChosen(int item);
  void OpeningProvinceChosen(int item);
  void TakePicture(int slot);
  void SubmitRealName();
  void SubmitBackup();
  void ChangePassword();
  void RealNameResult(uint8_t result);
  void BackupResult(uint8_t result);
  void UserNameResult(const protocol::ModifyUserNameRcv& reply);
  std::string ChosenGbk(const wchar_t* combo);

  Picture pictures_[2];
  PendingRealName pendingRealName_;
  bool realNamePending_ = false;
  std::string pendingBackupBank_, pendingBackupAccount_;
};

}  // namespace yy::client
