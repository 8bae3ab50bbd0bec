// CBuyExpressWnd: the waybill purchase dialog ("购买空包"). It works on copies of the company
// and address lists taken when it opens, so a reply arriving meanwhile cannot change what its
// radios and items mean. It sends nothing itself: a confirmed choice is returned to the page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/protocol/replies.h"
#include "client/ui/common/form_values.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

struct PurchaseOffer {
  std::vector<protocol::ExpressPrice> companies;  // GBK names, prices in yuan
  std::vector<std::string> addresses;             // GBK; the first six are offered
  size_t count = 0;                               // tasks to buy for
  std::optional<Cents> balance;
};

struct PurchaseChoice {
  std::string address;  // GBK
  std::string company;  // GBK
};

class CBuyExpressWnd : public CSkinnedWnd {
 public:
  static constexpr int kShownAddresses = 6;

  explicit CBuyExpressWnd(PurchaseOffer offer) : offer_(std::move(offer)) {}

  // Titled "购买空包", 600 x 400, owned by `owner`, centred.
  HWND CreateBuyExpress(HWND owner);
  // What the merchant confirmed with "确定购买？" → Yes; nullopt when closed otherwise.
  const std::optional<PurchaseChoice>& choice() const { return choice_; }

  // Runs the dialog modally over `owner`; the confirmed choice or nullopt.
  static std::optional<PurchaseChoice> Ask(HWND owner, PurchaseOffer offer);
  // Tests drive the dialog from here: called when it is built, before its modal loop runs.
  static std::function<void(CBuyExpressWnd&)> whenOpened;

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIBuyExpress"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Fill();
  void ShowPrice(int company);
  void Submit();
  int ChosenAddress() const;

  PurchaseOffer offer_;
  std::optional<PurchaseChoice> choice_;
};

}  // namespace yy::client
