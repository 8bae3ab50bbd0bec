#include "client/ui/frame/system_messages_win.h"

#include "base/text.h"

namespace yy::client {

void CSystemMessages::OnReply(unsigned n, const protocol::NetMsgBase& message) {
  if (n == kNotifySysMsg) {
    // Whatever its result: the text is what the platform wants the merchant to read.
    popups_.Show(GbkToWideLossy(static_cast<const protocol::SysMsgRcv&>(message).text));
  } else if (n == kNotifyAdInfo) {
    if (static_cast<const protocol::GetAdInfoRcv&>(message).result & 0x80) host().Box(L"系统错误", L"提示");
  }
}

}  // namespace yy::client
