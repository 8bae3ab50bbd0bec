// Page 14, shipping: the paid tasks with their waybills, the waybill purchase, urging receipt
// and the export to a spreadsheet file. Also the owner of every urge request of this window:
// the server answers urges in order, so each answer is matched with the request it answers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/ui/common/awaited_answers.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"
#include "client/ui/shipping/shipping_rules.h"

namespace yy::client {

class CShippingPage : public PageController {
 public:
  explicit CShippingPage(PageHost& host) : PageController(host) {}

  void OnCreate() override;
  void OnFirstVisit(int page) override;
  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnConnectionLost() override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnListLink(const std::wstring& list, int row, int link) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  // Sends AskShouhuoSnd for `taskIds` and remembers who asked. On success `onSuccess` runs; when
  // it is empty (an urge from a chat window) "催收成功" is shown. A failure is always reported, and
  // then `onRefused` runs when given.
  void SendUrge(std::vector<int32_t> taskIds, std::function<void()> onSuccess,
                std::function<void()> onRefused = nullptr);

 private:
  enum LinkAction { kToggle, kCopySeller, kCopyWorker, kCopyWaybill };
  // A purchase blocks the next one until the list shows its result.
  enum class Purchase { kIdle, kAwaitingAnswer, kAwaitingList };

  void Query();
  void Fill(const protocol::QueryTaskExpressRcv& reply);
  void MarkAll(bool selected);
  void Mark(int row, bool selected);
  std::vector<ShippingRow> Rows();
  void Buy();
  void Urge();
  void Export();
  void RequestCompanies();
  void SetPurchase(Purchase state);
  void OnPurchaseAnswer(uint8_t result);
  void OnUrgeAnswer(uint8_t result);

  RecordList<protocol::ShippingRecord> list_;
  std::vector<protocol::ExpressPrice> companies_;
  Purchase purchase_ = Purchase::kIdle;
  bool purchaseBeforeLoss_ = false;  // the purchase (or its list) was awaited when the connection died
  struct PendingUrge {
    std::function<void()> onSuccess, onRefused;
  };
  AwaitedAnswers<PendingUrge> urges_;  // per urge sent, oldest first: what its answer does
};

}  // namespace yy::client
