// The platform's own messages to the merchant: system message popups and the advertisement
// reply, whose only visible effect is a system error.
#pragma once

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/sysmsg_wnd_win.h"

namespace yy::client {

inline constexpr unsigned kNotifySysMsg = 48;
inline constexpr unsigned kNotifyAdInfo = 51;

class CSystemMessages : public PageController {
 public:
  using PageController::PageController;

  std::vector<unsigned> Replies() const override { return {kNotifySysMsg, kNotifyAdInfo}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  const SysMsgPopups& popups() const { return popups_; }

 private:
  SysMsgPopups popups_;
};

}  // namespace yy::client
