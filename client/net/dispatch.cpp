/*
 * Turns each frame body from the main connection into a decoded message and hands it to the main
 * window, using a fixed table that maps received type codes to notification numbers and
 * decode-failure texts. DispatchMain unscrambles the body in place and reads its type. The
 * acknowledgement type is answered on the channel itself. Table codes are decoded through the
 * protocol factory, and a login answer's user id is stored on the channel. The message object then
 * goes to the post sink. Unreadable types and undecodable bodies go to the message-box sink with
 * different captions, and unknown codes are dropped.
 */
#include "client/net/dispatch.h"

#include <iterator>

#include "client/protocol/catalogue.h"

namespace yy::net {
namespace {

// One entry per received message class, each type and each n unique. Numbers 24 and 28 are absent
// because kNotifyConnectionLost and kNotifyTrayIcon use them. The test compares this table against
// the catalogue, so a new received class needs a row here.
const DispatchEntry kTable[] = {
    {2001, 1, "解析登陆应答消息失败"},
    {7002, 2, "解析被迫下线消息失败"},
    {4001, 4, "解析4001消息失败"},
    {7001, 5, "解析7001消息失败"},
    {6001, 6, "解析6001消息失败"},
    {6003, 7, "解析6003消息失败"},
    {4006, 8, "解析4006消息失败"},
    {4007, 9, "解析4007消息失败"},
    {6004, 10, "解析6004消息失败"},
    {2007, 11, "解析2007消息失败"},
    {2008, 12, "解析2008消息失败"},
    {2009, 13, "解析2009消息失败"},
    {7003, 14, "解析7003消息失败"},
    {2004, 15, "解析2004消息失败"},
    {2010, 16, "解析2010消息失败"},
    {2005, 17, "解析修改密码应答消息失败"},
    {2011, 18, "解析2011消息失败"},
    {2012, 19, "解析2012消息失败"},
    {2013, 20, "解析2013消息失败"},
    {1006, 21, "解析1006消息失败"},
    {2014, 22, "解析2014消息失败"},
    {2015, 23, "解析2015消息失败"},
    {6002, 26, "解析6002消息失败"},
    {7004, 27, "解析7004消息失败"},
    {6005, 29, "解析6005消息失败"},
    {5006, 30, "解析5006消息失败"},
    {1016, 31, "解析1016消息失败"},
    {2000, 32, "解析2000消息失败"},
    {2107, 33, "解析2107消息失败"},
    {2018, 34, "解析2018消息失败"},
    {2019, 35, "解析2019消息失败"},
    {6007, 36, "解析6007消息失败"},
    {2020, 37, "解析2020消息失败"},
    {2021, 38, "解析2021消息失败"},
    {6008, 39, "解析6008消息失败"},
    {6009, 40, "解析6009消息失败"},
    {6011, 41, "解析6011消息失败"},
    {2022, 42, "解析2022消息失败"},
    {2023, 43, "解析2023消息失败"},
    {6012, 44, "解析6012消息失败"},
    {6013, 45, "解析6013消息失败"},
    {6014, 46, "解析6014消息失败"},
    {4008, 47, "解析4008消息失败"},
    {2024, 48, "解析2024消息失败"},
    {6015, 49, "解析6015消息失败"},
    {6016, 50, "解析6016消息失败"},
    {2026, 51, "解析2026消息失败"},
    {6017, 52, "解析6017消息失败"},
    {2029, 53, "解析2029消息失败"},
    {2031, 54, "解析2031消息失败"},
    {4012, 55, "解析4012消息失败"},
};

}  // namespace

// Linear scan that returns the first match. The acknowledgement type has no row, so it yields null
// like an unknown code.
const DispatchEntry* FindDispatchEntry(int32_t type) {
  for (const DispatchEntry& e : kTable) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

// `count` must point to writable storage; it receives the number of rows.
const DispatchEntry* DispatchTable(size_t* count) {
  *count = std::size(kTable);
  return kTable;
}

void MainDispatcher::DispatchMain(uint8_t* body, size_t length) {
  // Unscrambling happens first and changes the caller's buffer, so the type is read from plain
  // bytes.
  protocol::UnscrambleBody(body, length);
  int32_t type = 0;
  // Fails on bodies too short to hold a type, including an empty one.
  if (!protocol::ReadMsgType(body, length, &type)) {
    if (box_) box_(kUnreadableTypeText, BoxCaption::kSystemDefault, BoxOwner::kMainWindow);
    return;
  }
  // Handled before the table lookup because the acknowledgement has no entry. It clears the
  // channel's wait and posts nothing.
  if (type == protocol::kAckType) {
    channel_.OnAcknowledged();
    return;
  }
  const DispatchEntry* entry = FindDispatchEntry(type);
  if (entry == nullptr) return;  // unknown codes are dropped silently
  // A null object from the factory is treated like a decode failure and shows the entry's text.
  std::unique_ptr<protocol::NetMsgBase> message = protocol::CreateReceived(type);
  size_t consumed = 0;
  // The payload starts after the four type bytes, which ReadMsgType has just shown to be present.
  if (!message || !message->Decode(body + 4, length - 4, &consumed)) {
    if (box_) box_(entry->failureText, BoxCaption::kEmpty, BoxOwner::kMainWindow);
    return;
  }
  // The id is stored before posting, so the window handling the notification already sees it. An
  // undecodable login never reaches this line and leaves the old id.
  if (type == protocol::LoginRcv::kType)
    channel_.SetUserId(static_cast<protocol::LoginRcv&>(*message).userId);
  if (post_) post_(entry->n, std::move(message));  // not delivered: deleted right here
}

}  // namespace yy::net
