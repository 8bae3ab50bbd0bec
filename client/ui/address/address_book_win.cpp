/*
 * Keeps the merchant's address book in step with the server. Each query, add or delete goes out as
 * SetAddrSnd, and the operation is queued in `inFlight_`. Each SetAddrRcv on reply slot 42 pops
 * one queued operation and, on success, replaces the book. The address window's busy state is
 * recomputed after each change to the queue; only queued adds and deletes make it busy.
 */
#include "client/ui/address/address_book_win.h"

namespace yy::client {

using namespace yy::protocol;

CAddressBook::~CAddressBook() {
  // Destroys the window only while its handle still names a live window.
  if (WindowAlive()) DestroyWindow(window_->GetHWND());
}

bool CAddressBook::WindowAlive() const { return window_ && IsWindow(window_->GetHWND()); }

void CAddressBook::OnSessionData(const InitRcv&) {
  inFlight_.clear();  // answers of an earlier session never come
  ShowBusy();
  Send(SetAddrSnd::kQuery, {});
}

bool CAddressBook::ChangePending() const {
  for (int32_t operation : inFlight_) {
    if (operation != SetAddrSnd::kQuery) return true;
  }
  return false;
}

void CAddressBook::ShowBusy() {
  if (WindowAlive()) window_->SetBusy(ChangePending());
}

bool CAddressBook::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name != L"Btn3SetAddr") return false;
  OpenWindow();
  return true;
}

void CAddressBook::OpenWindow() {
  // A window destroyed behind our back (not by its own buttons) is made anew.
  if (!WindowAlive()) {
    window_ = std::make_unique<CSetAddrWnd>(book_, [this](int operation, const std::string& address) {
      Send(operation, address);
    });
    // Keeps no half-made window, so the next OpenWindow tries again.
    if (!window_->CreateAddressWindow()) return window_.reset();
  }
  window_->Refresh();
  ShowBusy();
  window_->ShowWindow(true, true);
}

void CAddressBook::Send(int operation, const std::string& address) {
  // Queries always go out; an add or delete is dropped while another one is unanswered.
  if (operation != SetAddrSnd::kQuery && ChangePending()) return;
  auto request = std::make_unique<SetAddrSnd>();
  request->userId = host().Services().UserId();
  request->operation = operation;
  request->phone = host().Account().phone;
  request->address = address;
  // Recorded only once queued, else an entry no reply will pop would lock the buttons.
  if (!host().Services().Enqueue(std::move(request))) return;
  inFlight_.push_back(operation);
  ShowBusy();
}

void CAddressBook::OnReply(unsigned n, const NetMsgBase& message) {
  if (n != 42 || message.msgType != SetAddrRcv::kType) return;
  const auto& reply = static_cast<const SetAddrRcv&>(message);
  // Popped whether the server accepted or refused, so a refusal also releases the buttons.
  if (!inFlight_.empty()) inFlight_.pop_front();
  ShowBusy();
  // Sent on the first SetAddrRcv of the run, failed ones included.
  if (!expressQueried_) {
    expressQueried_ = true;
    auto query = std::make_unique<QueryExpressInfoSnd>();
    query->userId = host().Services().UserId();
    host().Services().Enqueue(std::move(query));
  }
  if (reply.result != 0) {
    host().Box(L"操作失败", L"遗憾");
    return;
  }
  book_ = reply.addresses;
  if (WindowAlive()) window_->Refresh();
}

}  // namespace yy::client
