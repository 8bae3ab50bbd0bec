// The merchant's address book as the main window keeps it: asked for when the session starts,
// replaced by every successful SetAddrRcv, shown and edited in CSetAddrWnd (Btn3SetAddr).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/address/set_addr_wnd_win.h"
#include "client/ui/frame/page_controller_win.h"

namespace yy::client {

class CAddressBook : public PageController {
 public:
  explicit CAddressBook(PageHost& host) : PageController(host) {}
  ~CAddressBook() override;

  // The addresses (GBK) as the server last sent them; the shipping window offers these.
  const std::vector<std::string>& addresses() const { return book_; }
  // Opens the address window (created once, then shown again).
  void OpenWindow();
  CSetAddrWnd* window() const { return window_.get(); }

  void OnSessionData(const protocol::InitRcv& reply) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  std::vector<unsigned> Replies() const override { return {42}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

 private:
  void Send(int operation, const std::string& address);
  bool WindowAlive() const;
  // An add or a delete is on its way: the window's buttons wait for its answer, so a double click
  // sends once and the six-address limit is checked against the book the server answered.
  bool ChangePending() const;
  void ShowBusy();

  std::vector<std::string> book_;
  std::unique_ptr<CSetAddrWnd> window_;
  std::deque<int32_t> inFlight_;  // operations sent, answered in order on the main connection
  bool expressQueried_ = false;  // the frame lives for the whole run, reconnects included
};

}  // namespace yy::client
