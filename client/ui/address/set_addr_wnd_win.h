// CSetAddrWnd: the address book window. Shows the first ten addresses with a delete button each
// and an add form with cascading province / city / district combos. It only builds requests;
// the book itself lives in CAddressBook and comes back from the server.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class CSetAddrWnd : public CSkinnedWnd {
 public:
  // Sends one operation (1 add, 2 delete) with a GBK address text.
  using Send = std::function<void(int operation, const std::string& gbkAddress)>;

  CSetAddrWnd(const std::vector<std::string>& book, Send send) : book_(book), send_(std::move(send)) {}

  // "设置地址", no owner, centred, hidden until shown.
  HWND CreateAddressWindow();
  // Rows from the book, the province list refilled.
  void Refresh();
  // While a change waits for its answer, adding and deleting are disabled.
  void SetBusy(bool busy);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UISetAddr"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void FillCombo(const wchar_t* name, const std::vector<std::string>& items);
  std::string ChosenUtf8(const wchar_t* combo) const;
  std::string EditUtf8(const wchar_t* edit) const;
  void Add();

  const std::vector<std::string>& book_;
  Send send_;
};

}  // namespace yy::client
