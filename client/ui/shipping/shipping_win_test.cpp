// Page 14 (shipping), the buy dialog, the export, the introducer window and pages 11 and 12,
// driven in-process in the main window with a fake connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/text.h"
#include "client/ui/referrals/add_introducer_wnd_win.h"
#include "client/ui/shipping/buy_express_wnd_win.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/referrals/referral_pages_win.h"
#include "client/ui/shipping/shipping_page_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::BoxRecorder;
using testing::FakeServices;

// Hands the message to the window as a raw pointer in WPARAM. SendMessageW returns only after the
// handler has run, so each delivery is fully processed before the test goes on. After release()
// nothing here frees the message, so the window's handler is left with it.
template <class T>
void Deliver(HWND hwnd, unsigned n, std::unique_ptr<T> message) {
  SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
}

// Protocol string fields hold GBK bytes, so expected values are built with this conversion and
// compared byte for byte.
std::string Gbk(const wchar_t* text) { return WideToGbkLossy(text); }

// An empty waybill makes an unshipped record: status 2, no company and no shipped time. A waybill
// makes a shipped one with status 3. The day digit of endedAt is id % 9 + 1, so 301 gives 4 + 1 =
// 5.
ShippingRecord Shipping(int32_t id, std::string waybill = "", int32_t urged = 0) {
  ShippingRecord r;
  r.taskId = id;
  r.status = waybill.empty() ? 2 : 3;
  r.endedAt = "2026-04-0" + std::to_string(id % 9 + 1);
  r.workerAccount = Gbk(L"小号") + std::to_string(id);
  r.sellerId = Gbk(L"鹬鹬旗舰店");
  r.expressCompany = waybill.empty() ? "" : Gbk(L"圆通");
  r.waybillNo = std::move(waybill);
  r.shippedAt = r.waybillNo.empty() ? "" : "2026-04-09 19:30:00";
  r.urged = urged;
  return r;
}

// result is left at its default, which the page treats as success. Failure tests set result on the
// returned reply.
std::unique_ptr<QueryTaskExpressRcv> ShippingList(std::vector<ShippingRecord> records) {
  auto reply = std::make_unique<QueryTaskExpressRcv>();
  reply->records = std::move(records);
  return reply;
}

// Runs every test against one hidden main window and a fake connection; SetUp first replays a
// logged-in session.
class ShippingTest : public ::testing::Test {
 protected:
  // The order is login, then session init, then address book, then express prices. Later tests
  // depend on each reply: the account for requests, the server date for queries, two addresses and
  // two companies for the buy dialog.
  void SetUp() override {
    testing::UseClientSkin();
    frame = new CFrameWindowWnd(fake);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
    auto login = std::make_unique<LoginRcv>();
    login->userId = 10001;
    login->accountName = "13800138000";
    Deliver(hwnd, 1, std::move(login));
    auto init = std::make_unique<InitRcv>();
    init->accountName = "13800138000";
    init->phone = "13800138000";
    init->balance = 100.0;
    init->hasReferrer = true;
    // The query test expects its date field to be built from these three values.
    init->serverYear = 2026, init->serverMonth = 4, init->serverDay = 9;
    Deliver(hwnd, 15, std::move(init));
    auto book = std::make_unique<SetAddrRcv>();
    // There are only two addresses, so the buy dialog's third address option stays hidden.
    book->addresses = {Gbk(L"上海市浦东新区张江路1号"), Gbk(L"杭州市西湖区文三路2号")};
    Deliver(hwnd, 42, std::move(book));
    auto prices = std::make_unique<QueryExpressInfoRcv>();
    prices->prices.resize(2);
    prices->prices[0].company = Gbk(L"圆通");
    prices->prices[0].price = 2.5;
    prices->prices[1].company = Gbk(L"申通");
    // Company 0 at 2.5 is the one the dialog tests pick. For example, three tasks give 3 x 2.50 =
    // 7.50.
    prices->prices[1].price = 0.1;
    Deliver(hwnd, 46, std::move(prices));
    // SetUp's own traffic is dropped, so SentNames() lists only what a test causes.
    fake.sent.clear();
    // Confirmation boxes answer Yes unless a test changes this.
    boxes.answer = IDYES;
  }
  // The static hooks hold lambdas that capture a test's locals. They are reset so a later window
  // opening never calls into a finished test.
  void TearDown() override {
    CBuyExpressWnd::whenOpened = nullptr;
    AddIntroducerWnd::whenOpened = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    testing::TakeQuitMessage();
  }
  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  // Precondition: the named control must exist, because FindControl's result is dereferenced
  // unchecked.
  DuiLib::CListUI* List(const wchar_t* name) {
    return static_cast<DuiLib::CListUI*>(pm().FindControl(name)->GetInterface(L"List"));
  }
  // Returns the text of a column of a row's text element; the row must exist.
  std::wstring Cell(const wchar_t* list, int row, int column) {
    auto* item = List(list)->GetItemAt(row);
    return static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement"))->GetText(column);
  }
  // Four tasks: 301 and 302 unshipped, 303 shipped and urged, 304 unshipped.
  void ShowFour() {
    // Record 303 carries a waybill, so it is the only row the purchase refuses.
    Deliver(hwnd, 44, ShippingList({Shipping(301), Shipping(302), Shipping(303, "00123456789012345678", 1), Shipping(304)}));
  }
  // A link in column 0 flips the row's selection. The selected mark then shows in column 2.
  void Toggle(int row) { ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", row, 0)); }

  FakeServices fake;
  BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(ShippingTest, ListShowsRecordsAndMarksFromTheRecords) {
  // Markup in a field must appear as text and must not become a live link in the list.
  auto hostile = Shipping(305);
  hostile.workerAccount = "<a href=\"999\">x</a>\"";
  Deliver(hwnd, 44, ShippingList({Shipping(301), Shipping(303, "00123456789012345678", 1), hostile}));
  EXPECT_EQ(frame->CurrentPage(), kPageShipping);
  ASSERT_EQ(List(L"tasklist14")->GetCount(), 3);
  EXPECT_EQ(Cell(L"tasklist14", 1, 0), L"1");
  EXPECT_EQ(Cell(L"tasklist14", 1, 5), L"已评价");
  EXPECT_EQ(Cell(L"tasklist14", 0, 5), L"已付款");
  EXPECT_EQ(Cell(L"tasklist14", 1, 10), L"已催");
  EXPECT_EQ(Cell(L"tasklist14", 0, 10), L"");
  // Rows 1 and 2 are selected; the second toggle of row 2 below clears it again.
  Toggle(1);
  Toggle(2);
  EXPECT_EQ(Cell(L"tasklist14", 1, 2), L"选择");
  Toggle(2);  // twice: unselected again
  EXPECT_EQ(Cell(L"tasklist14", 2, 2), L"");
  // Copy links copy the record's value, hostile markup included.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", 2, 2));
  ASSERT_FALSE(fake.clipboard.empty());
  EXPECT_EQ(fake.clipboard.back(), L"<a href=\"999\">x</a>\"");
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", 1, 3));
  EXPECT_EQ(fake.clipboard.back(), L"00123456789012345678");

  // Select-all and select-none act on every row shown, here all three.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14SelAll"));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(L"tasklist14", row, 2), L"选择");
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14AllNotSel"));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(L"tasklist14", row, 2), L"");

  // A nonzero result shows the failure box and leaves the rows from the last good reply.
  auto failed = ShippingList({});
  failed->result = 255;
  Deliver(hwnd, 44, std::move(failed));
  EXPECT_EQ(boxes.LastText(), L"查询任务发货信息失败");
  EXPECT_EQ(List(L"tasklist14")->GetCount(), 3);  // a failed query leaves the list

  // Replaces the list with four rows and selects rows 0 and 2 for the screenshot.
  ShowFour();
  Toggle(0);
  Toggle(2);
  ShowWindow(hwnd, SW_SHOW);
  yy::testkit::PumpMessages(200);
  yy::testkit::SaveScreenshot(hwnd, L"shipping_page14");
}

// The request takes userId and account from the login, and the date from the init's server date.
TEST_F(ShippingTest, QuerySendsTheFilters) {
  frame->SelectPage(kPageShipping);
  auto* combo = static_cast<DuiLib::CComboUI*>(pm().FindControl(L"Combo14Status")->GetInterface(L"Combo"));
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0);
  // Index 2 of the status combo is sent as shippingStatus 2, so the status equals the combo index.
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"Combo14Status", 2));
  ASSERT_TRUE(CUIAutomation::TypeText(pm(), L"Ed14StoreName", L"鹬鹬店"));
  ASSERT_TRUE(CUIAutomation::TypeText(pm(), L"Ed14SmallName", L"tb_01"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Query"));
  const auto* query = fake.Last<QueryTaskExpressSnd>();
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->userId, 10001);
  EXPECT_EQ(query->accountName, "13800138000");
  EXPECT_EQ(query->shopName, Gbk(L"鹬鹬店"));
  EXPECT_EQ(query->workerAccount, "tb_01");
  EXPECT_EQ(query->date, "2026-04-09");
  EXPECT_EQ(query->shippingStatus, 2);
}

// Rows 3, 0 and 1 are selected in that order. The request lists their ids in row order: 301, 302,
// 304.
TEST_F(ShippingTest, BuyingSendsTheSelectedIdsOnceAndRefreshes) {
  ShowFour();
  Toggle(3);
  Toggle(0);
  Toggle(1);
  int opened = 0;
  // Runs while the dialog is open, before Click on the buy button returns.
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) {
    ++opened;
    auto& dpm = dialog.PaintManager();
    // Three selected tasks. The second option shows the second address in the book.
    EXPECT_EQ(CUIAutomation::GetText(dpm, L"LblCount"), L"3");
    EXPECT_EQ(CUIAutomation::GetText(dpm, L"LblAddr1"), L"杭州市西湖区文三路2号");
    EXPECT_FALSE(CUIAutomation::IsVisible(dpm, L"OpAddr2"));  // no third address
    // A company list arriving now does not change the dialog's items.
    auto later = std::make_unique<QueryExpressInfoRcv>();
    later->prices.resize(1);
    later->prices[0].company = "EMS";
    later->prices[0].price = 9;
    Deliver(hwnd, 46, std::move(later));
    EXPECT_TRUE(CUIAutomation::SelectItem(dpm, L"ComboName", 0));
    // Company 0's price is 2.50, and the total is 3 x 2.50 = 7.50.
    EXPECT_EQ(CUIAutomation::GetText(dpm, L"EdMoney"), L"2.50");
    EXPECT_EQ(CUIAutomation::GetText(dpm, L"LblTotalMoney"), L"7.50");
    EXPECT_TRUE(CUIAutomation::Click(dpm, L"OpAddr1"));
    ShowWindow(dialog.GetHWND(), SW_SHOW);
    yy::testkit::PumpMessages(150);
    yy::testkit::SaveScreenshot(dialog.GetHWND(), L"shipping_buyexpress");
    // Submitting asks for confirmation. boxes.answer is Yes, so the purchase is accepted and the
    // dialog returns it.
    EXPECT_TRUE(CUIAutomation::Click(dpm, L"BtnSubmit"));
  };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(opened, 1);
  // Only the purchase request is sent; no list query goes with it.
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"BandTaskExpressSnd"});
  const auto* buy = fake.Last<BandTaskExpressSnd>();
  EXPECT_EQ(buy->taskIds, (std::vector<int32_t>{301, 302, 304}));  // row order, not click order
  EXPECT_EQ(buy->senderAddress, Gbk(L"杭州市西湖区文三路2号"));
  EXPECT_EQ(buy->expressCompany, Gbk(L"圆通"));
  EXPECT_EQ(buy->accountName, "13800138000");
  EXPECT_EQ(boxes.LastText(), L"确定购买？");

  // No second purchase before the list shows the first one's result.
  fake.sent.clear();
  // While a purchase awaits its answer, the button is disabled and the click is refused without
  // opening the dialog.
  EXPECT_FALSE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(opened, 1);
  auto answer = std::make_unique<BandTaskExpressRcv>();
  // A zero result shows the success text and asks for the list. The button stays disabled until
  // that list arrives.
  Deliver(hwnd, 45, std::move(answer));
  EXPECT_EQ(boxes.LastText(), L"购买成功，平台每天的发货时间为晚上7点半，请不要使用千牛等软件填写单号");
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskExpressSnd"});
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));
  ShowFour();
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));

  // Failures tell their text and free the button.
  const struct {
    uint8_t result;
    const wchar_t* text;
  } failures[] = {{255, L"系统错误"}, {254, L"余额不足"}, {253, L"快递单不足，请联系平台客服"}, {252, L"某个任务的买家地址为空，操作失败"}};
  for (const auto& f : failures) {
    auto reply = std::make_unique<BandTaskExpressRcv>();
    reply->result = f.result;
    Deliver(hwnd, 45, std::move(reply));
    EXPECT_EQ(boxes.boxes.back().text, f.text);
    EXPECT_EQ(boxes.boxes.back().caption, L"提示");
    EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));
  }
}

TEST_F(ShippingTest, BuyRefusalsAndDialogChecks) {
  ShowFour();
  // Nothing is selected, so the error box shows and no dialog opens.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(boxes.boxes.back().text, L"至少选择一个任务");
  EXPECT_EQ(boxes.boxes.back().caption, L"错误");
  Toggle(0);
  Toggle(1);
  // Row 2 is the shipped task 303. Any shipped row refuses the whole purchase before the dialog
  // opens.
  Toggle(2);  // shipped
  int opened = 0;
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd&) { ++opened; };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(boxes.boxes.back().text, L"已经发过货的不能再重复发");
  EXPECT_EQ(boxes.boxes.back().caption, L"错误");
  EXPECT_EQ(opened, 0);
  Toggle(2);

  // The dialog's checks in order; each keeps the dialog open.
  std::vector<std::wstring> texts;
  // Each submit stops at the first failed check: no address, then no company, then the
  // confirmation. Before the confirmation, the dialog stays open.
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) {
    auto& dpm = dialog.PaintManager();
    auto submit = [&] {
      CUIAutomation::Click(dpm, L"BtnSubmit");
      texts.push_back(boxes.LastText());
    };
    submit();
    CUIAutomation::Click(dpm, L"OpAddr0");
    submit();
    CUIAutomation::SelectItem(dpm, L"ComboName", 0);
    boxes.answer = IDNO;
    // Rows 0 and 1 are selected: 2 x 2.50 = 5.00 against a balance of 100.00.
    submit();  // 2 x 2.50 <= 100.00: asks, and No closes without a purchase
  };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"请选择发货地址，如果没有选项请先在 个人信息 页面设置发货地址！",
                                              L"请选择快递公司！", L"确定购买？"}));
  EXPECT_TRUE(fake.sent.empty());
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));

  // Balance compared in cents: 100.00 buys forty 2.50 waybills, not forty-one.
  PurchaseOffer offer;
  offer.companies.resize(1);
  offer.companies[0].company = "X";
  offer.companies[0].price = 2.5;
  offer.addresses = {"A"};
  // 41 x 250 = 10250 cents exceeds 10000, so the balance box shows. 40 x 250 = 10000 is equal, so
  // it passes to the confirmation.
  for (const auto& [count, text] : {std::pair{size_t{41}, L"余额不足！"}, std::pair{size_t{40}, L"确定购买？"}}) {
    offer.count = count;
    offer.balance = 10000;
    CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) {
      CUIAutomation::Click(dialog.PaintManager(), L"OpAddr0");
      CUIAutomation::SelectItem(dialog.PaintManager(), L"ComboName", 0);
      CUIAutomation::Click(dialog.PaintManager(), L"BtnSubmit");
      // Closes the dialog when the submit left it open, as the 41 case does.
      dialog.Close(IDCANCEL);
    };
    boxes.answer = IDYES;
    const auto choice = CBuyExpressWnd::Ask(hwnd, offer);
    EXPECT_EQ(boxes.LastText(), text);
    // Ask yields a value only when the purchase is confirmed.
    EXPECT_EQ(choice.has_value(), count == 40);
  }
}

TEST_F(ShippingTest, EmptyCompanyListIsAskedForAgain) {
  auto none = std::make_unique<QueryExpressInfoRcv>();
  // A reply with no prices leaves the dialog without companies.
  Deliver(hwnd, 46, std::move(none));
  ShowFour();
  Toggle(0);
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) { dialog.Close(IDCANCEL); };
  // Opening the dialog with no companies asks the server for them again.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryExpressInfoSnd"});
  auto failed = std::make_unique<QueryExpressInfoRcv>();
  // A nonzero result on the price reply shows its failure box.
  failed->result = 1;
  Deliver(hwnd, 46, std::move(failed));
  EXPECT_EQ(boxes.LastText(), L"查询快递信息失败");
}

TEST_F(ShippingTest, UrgeAnswersMeetTheirRequests) {
  ShowFour();
  // The urge asks for confirmation first. No sends nothing, even with nothing selected.
  boxes.answer = IDNO;
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14AskSh"));
  EXPECT_EQ(boxes.boxes.back().text, L"催收后刷手将不看物流信息直接收货好评，确定催收？");
  EXPECT_EQ(boxes.boxes.back().caption, L"确定");
  EXPECT_TRUE(fake.sent.empty());
  boxes.answer = IDYES;
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14AskSh"));
  EXPECT_EQ(boxes.LastText(), L"至少选择一个任务");
  // This box is shown without a caption, unlike the purchase's error box with its caption.
  EXPECT_FALSE(boxes.boxes.back().hasCaption);  // the system's default caption, not the purchase's "错误"
  Toggle(1);
  Toggle(3);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14AskSh"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"AskShouhuoSnd"});
  // Rows 1 and 3 hold tasks 302 and 304, sent in row order.
  EXPECT_EQ(fake.Last<AskShouhuoSnd>()->taskIds, (std::vector<int32_t>{302, 304}));
  // A chat window urges next, before the first answer.
  frame->Controller<CShippingPage>();
  auto* page = static_cast<PageHost*>(frame)->Controller<CShippingPage>();
  ASSERT_NE(page, nullptr);
  // A second urge, from outside the list, is sent before the list's urge is answered. Answers are
  // matched to urges in the order the urges were sent.
  page->SendUrge({77}, nullptr);
  fake.sent.clear();
  boxes.boxes.clear();
  // The first answer belongs to the list's urge: it re-queries the list and shows no box.
  Deliver(hwnd, 36, std::make_unique<AskShouhuoRcv>());  // the page's: the list again, no box
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskExpressSnd"});
  EXPECT_TRUE(boxes.boxes.empty());
  // The second answer belongs to the chat's urge and shows the success box.
  Deliver(hwnd, 36, std::make_unique<AskShouhuoRcv>());  // the chat's
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"催收成功");
  EXPECT_EQ(boxes.boxes[0].caption, L"恭喜");
  auto refused = std::make_unique<AskShouhuoRcv>();
  refused->result = 1;
  // A refusal shows its box with its own caption.
  Deliver(hwnd, 36, std::move(refused));
  EXPECT_EQ(boxes.boxes.back().text, L"操作失败,催收需要在付款后隔一天，且不能重复催收");
  EXPECT_EQ(boxes.boxes.back().caption, L"遗憾");
}

// The connection dies and the session starts again, as the frame sees it.
void Reconnect(HWND hwnd) {
  SendMessageW(hwnd, WM_USER + 24, 0, 0);
  auto login = std::make_unique<LoginRcv>();
  login->userId = 10001;
  login->accountName = "13800138000";
  Deliver(hwnd, 1, std::move(login));
  auto init = std::make_unique<InitRcv>();
  init->accountName = "13800138000";
  init->phone = "13800138000";
  // hasReferrer is set so the new session does not open the introducer window. That window opens
  // for sessions without a referrer.
  init->hasReferrer = true;
  Deliver(hwnd, 15, std::move(init));
}

// Counts requests by name, so unrelated traffic during a reconnect does not break the checks.
size_t CountSent(const FakeServices& fake, const char* name) {
  const auto names = fake.SentNames();
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// A purchase whose answer was lost with the connection: the merchant is told that it may or may
// not have gone through, the list is asked for, and 购买空包 is usable again once it shows.
TEST_F(ShippingTest, APurchaseLostWithTheConnectionEndsWithTheListShown) {
  // Row 0 is task 301. After submit, the purchase is awaiting its answer and the button is
  // disabled.
  ShowFour();
  Toggle(0);
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) {
    EXPECT_TRUE(CUIAutomation::SelectItem(dialog.PaintManager(), L"ComboName", 0));
    EXPECT_TRUE(CUIAutomation::Click(dialog.PaintManager(), L"OpAddr1"));
    EXPECT_TRUE(CUIAutomation::Click(dialog.PaintManager(), L"BtnSubmit"));
  };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  ASSERT_EQ(CountSent(fake, "BandTaskExpressSnd"), 1u);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));
  fake.sent.clear();
  // The lost answer is never replayed. Instead the merchant gets a warning box, and only a list
  // query is sent.
  Reconnect(hwnd);
  EXPECT_EQ(boxes.LastText(), L"网络连接中断过，刚才购买空包可能已经成功，也可能没有成功。正在刷新发货列表，"
                              L"请先在列表中查看，再决定是否重新购买。");
  EXPECT_EQ(CountSent(fake, "QueryTaskExpressSnd"), 1u);
  EXPECT_EQ(CountSent(fake, "BandTaskExpressSnd"), 0u);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));

  // The list query lost with a second connection is asked for again.
  fake.sent.clear();
  const size_t told = boxes.boxes.size();
  // The list query was also lost, so it is sent again. No second warning appears because the
  // warning was already shown.
  Reconnect(hwnd);
  EXPECT_EQ(CountSent(fake, "QueryTaskExpressSnd"), 1u);
  EXPECT_EQ(boxes.boxes.size(), told);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));
  // The arrival of any list ends the wait and enables the button again.
  Deliver(hwnd, 44, ShippingList({Shipping(301, "00123456789012345679"), Shipping(302)}));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));

  // A reconnect with nothing awaited changes nothing.
  fake.sent.clear();
  // With no purchase and no query awaited, a reconnect sends nothing and shows nothing.
  Reconnect(hwnd);
  EXPECT_EQ(CountSent(fake, "QueryTaskExpressSnd"), 0u);
  EXPECT_EQ(boxes.boxes.size(), told);
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Btn14Buy"));
}

// Urges whose answers were lost with the connection are forgotten: the next answer goes to the
// next urge, not to a stale one (a list urge answered 0 re-queries the list and shows no
// "催收成功").
TEST_F(ShippingTest, UrgesLostWithTheConnectionDoNotTakeLaterAnswers) {
  ShowFour();
  auto* page = static_cast<PageHost*>(frame)->Controller<CShippingPage>();
  ASSERT_NE(page, nullptr);
  // A urge from outside the list is pending when the connection drops.
  page->SendUrge({77}, nullptr);  // a chat window's urge
  fake.sent.clear();
  // A reconnect forgets pending urges. It warns once and re-queries the list.
  Reconnect(hwnd);
  EXPECT_EQ(boxes.LastText(), L"网络连接中断过，刚才的催收可能已经成功，也可能没有成功。正在刷新发货列表，请在列表中查看。");
  EXPECT_EQ(CountSent(fake, "QueryTaskExpressSnd"), 1u);
  ShowFour();

  Toggle(1);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14AskSh"));
  ASSERT_EQ(CountSent(fake, "AskShouhuoSnd"), 1u);
  fake.sent.clear();
  boxes.boxes.clear();
  // An answer with result 0 belongs to the list's urge. If the forgotten chat urge had taken it, a
  // success box would show.
  Deliver(hwnd, 36, std::make_unique<AskShouhuoRcv>());
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTaskExpressSnd"});
  // On failure, the streamed text prints the unexpected box.
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.LastText();
}

// ---- Export ----

std::wstring TempFolder() {
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, path);
  std::wstring folder = std::wstring(path) + L"yy_export_test\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Returns an empty string when the file cannot be opened. Otherwise it returns a buffer of the
// file's size.
std::string ReadAll(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes;
}

TEST_F(ShippingTest, ExportWritesAWorkbookAndReportsFailures) {
  const std::wstring folder = TempFolder();
  const std::wstring path = folder + L"发货.xls";
  // Removes a file left by an earlier run, so the first export writes a new file.
  DeleteFileW(path.c_str());
  ShowFour();
  Toggle(0);
  Toggle(2);

  // An empty path from the save dialog counts as a cancel: no file is written and no box is shown.
  fake.saveFileAnswers = {L""};  // cancelled: nothing happens
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14ExportData"));
  EXPECT_TRUE(boxes.boxes.empty());

  fake.saveFileAnswers = {path};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14ExportData"));
  EXPECT_EQ(boxes.boxes.back().text, L"导出成功!");
  EXPECT_EQ(boxes.boxes.back().caption, L"完成");
  const std::string first = ReadAll(path);
  // The expected minimum size and leading bytes are checked as given.
  ASSERT_GE(first.size(), 4608u);
  EXPECT_EQ(first.substr(0, 4), "\xD0\xCF\x11\xE0");
  // The export must leave no file with this suffix beside the target after success.
  EXPECT_EQ(GetFileAttributesW((path + L".part.xls").c_str()), INVALID_FILE_ATTRIBUTES);

  // A file held open elsewhere is not replaced, and says so.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Toggling row 1 changes the selection, so an export that did go through would differ from the
  // first file.
  Toggle(1);
  fake.saveFileAnswers = {path};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14ExportData"));
  EXPECT_EQ(boxes.boxes.back().text, L"覆盖文件失败，请确认文件没有正在被使用");
  CloseHandle(held);
  // The failed replace left the earlier file byte for byte.
  EXPECT_EQ(ReadAll(path), first);

  // A write that fails is reported as a failure, never as success.
  fake.saveFileAnswers = {folder + L"no such folder\\x.xls"};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14ExportData"));
  EXPECT_EQ(boxes.boxes.back().text, L"导出失败，请确认文件没有正在被使用并重试");

  // The existing file is replaced by the complete new one.
  fake.saveFileAnswers = {path};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14ExportData"));
  EXPECT_EQ(boxes.boxes.back().text, L"导出成功!");
  // The content differs because row 1 was toggled after the first export.
  EXPECT_NE(ReadAll(path), first);
  DeleteFileW(path.c_str());
  RemoveDirectoryW(folder.c_str());
}

// ---- Referrals and blacklist ----

TEST_F(ShippingTest, IntroducerWindowChecksThePhoneAndOpensAgainAfterAFailure) {
  std::vector<std::wstring> texts;
  int opened = 0;
  AddIntroducerWnd::whenOpened = [&](AddIntroducerWnd& window) {
    ++opened;
    auto& wpm = window.PaintManager();
    // The four phones are ten digits, a wrong first digit, the account's own phone, and a letter
    // in place of the last digit. All four get the same refusal box.
    for (const wchar_t* bad : {L"1391234567", L"23912345678", L"13800138000", L"1391234567a"}) {
      CUIAutomation::TypeText(wpm, L"EdTel", bad);
      CUIAutomation::Click(wpm, L"BtnSubmit");
      texts.push_back(boxes.LastText());
    }
    // A refused phone keeps the window open.
    EXPECT_TRUE(IsWindow(window.GetHWND()));
    if (opened == 1) {
      ShowWindow(window.GetHWND(), SW_SHOW);
      yy::testkit::PumpMessages(100);
      yy::testkit::SaveScreenshot(window.GetHWND(), L"shipping_addintroducer");
    }
    // A valid phone sends the request with no box from the window. This matters for the box count
    // checked later.
    CUIAutomation::TypeText(wpm, L"EdTel", L"13912345678");
    CUIAutomation::Click(wpm, L"BtnSubmit");
  };
  // A session without an introducer opens the window once the window is idle again.
  auto init = std::make_unique<InitRcv>();
  init->accountName = "13800138000";
  init->phone = "13800138000";
  // An init without hasReferrer opens the window only after messages are pumped, not during the
  // delivery.
  Deliver(hwnd, 15, std::move(init));
  EXPECT_EQ(opened, 0);
  CUIAutomation::Pump(200);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(texts, std::vector<std::wstring>(4, L"手机号输入格式有误(不能为自己)"));
  const auto* request = fake.Last<AddIntroducerSnd>();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->referrerPhone, "13912345678");
  EXPECT_EQ(request->ownPhone, "13800138000");
  EXPECT_EQ(request->accountName, "13800138000");
  // kind is sent as 1, as the test expects.
  EXPECT_EQ(request->kind, 1);
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Btn3GetMoney"));

  auto refused = std::make_unique<AddIntroducerRcv>();
  refused->result = 254;
  Deliver(hwnd, 37, std::move(refused));
  // A refusal shows its box and then opens the window again. The four refusals from the second
  // opening follow it, so it sits five from the end.
  EXPECT_EQ(opened, 2);  // opened again after the message (which four refusals in it follow)
  EXPECT_EQ(boxes.boxes[boxes.boxes.size() - 5].text, L"所填介绍人未在平台实名注册，添加失败");
  EXPECT_EQ(boxes.boxes[boxes.boxes.size() - 5].caption, L"提示");

  // Success shows its box and opens no window, and the reward button is then disabled.
  Deliver(hwnd, 37, std::make_unique<AddIntroducerRcv>());
  EXPECT_EQ(boxes.boxes.back().text, L"添加成功");
  EXPECT_EQ(boxes.boxes.back().caption, L"恭喜");
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn3GetMoney"));
  // After a successful add, the frame does not ask for an introducer again.
  EXPECT_FALSE(AskIntroducerIfMissing(*frame));  // added once: never asked again
}

TEST_F(ShippingTest, RewardPageCapsTheCounts) {
  auto reply = std::make_unique<QueryRewordInfoRcv>();
  reply->records.resize(2);
  reply->records[0].phone = "13912345678";
  reply->records[0].qq = "10001";
  reply->records[0].totalReward = 10;
  reply->records[0].rewardPaid = 4;
  reply->records[0].tasksPublished = 7;
  reply->records[0].tasksTaken = 3;
  reply->records[1].phone = "13700000000";
  reply->records[1].totalReward = -20;
  reply->records[1].tasksTaken = 1;
  Deliver(hwnd, 38, std::move(reply));
  EXPECT_EQ(frame->CurrentPage(), kPageRewards);
  // The expected cells check the page's handling of the counts. Row 1 shows a negative total
  // reward as given.
  EXPECT_EQ(Cell(L"list11reword", 0, 5), L"5");
  EXPECT_EQ(Cell(L"list11reword", 0, 6), L"3");
  EXPECT_EQ(Cell(L"list11reword", 1, 3), L"-20");
  EXPECT_EQ(Cell(L"list11reword", 1, 6), L"-10");
  ShowWindow(hwnd, SW_SHOW);
  yy::testkit::PumpMessages(150);
  yy::testkit::SaveScreenshot(hwnd, L"shipping_page11");
  // The query uses the account's phone from the init.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn11Query"));
  EXPECT_EQ(fake.Last<QueryRewordInfoSnd>()->phone, "13800138000");
  auto failed = std::make_unique<QueryRewordInfoRcv>();
  failed->result = 1;
  // A failed query shows its box and keeps the two rows.
  Deliver(hwnd, 38, std::move(failed));
  EXPECT_EQ(boxes.LastText(), L"查询推荐奖励记录失败");
  EXPECT_EQ(List(L"list11reword")->GetCount(), 2);
}

TEST_F(ShippingTest, BlacklistDeletesTheRowsOwnEntryWhateverItsTexts) {
  auto reply = std::make_unique<QueryBadListRcv>();
  reply->records.resize(3);
  // Row 1's id card holds markup that contains row 0's id. A delete taken from the displayed text
  // could hit row 0.
  const char* ids[] = {"110101199003071234", "id\"><a href=\"110101199003071234\">x</a>", "123"};
  const char* accounts[] = {"tb_good", "<a href=\"tb_good\">tb_good</a>", "\"quoted\""};
  for (int i = 0; i < 3; ++i) {
    reply->records[i].workerIdCard = ids[i];
    reply->records[i].workerAccount = accounts[i];
    reply->records[i].addedAt = "2026-04-0" + std::to_string(i + 1);
  }
  Deliver(hwnd, 39, std::move(reply));
  EXPECT_EQ(frame->CurrentPage(), kPageBlacklist);
  // The id keeps its first 8 and last 3 characters, with seven stars between. "123" is shorter
  // than 8, so the head and the tail are each the whole string.
  EXPECT_EQ(Cell(L"list12badlist", 0, 1), L"11010119*******234");
  EXPECT_EQ(Cell(L"list12badlist", 2, 1), L"123*******123");
  ShowWindow(hwnd, SW_SHOW);
  yy::testkit::PumpMessages(150);
  yy::testkit::SaveScreenshot(hwnd, L"shipping_page12");

  // The copy link copies the row's raw account, markup included.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"list12badlist", 1, 0));
  EXPECT_EQ(fake.clipboard.back(), L"<a href=\"tb_good\">tb_good</a>");

  boxes.answer = IDNO;
  // The delete asks first; No sends nothing.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"list12badlist", 1, 1));
  EXPECT_EQ(boxes.boxes.back().text, L"确定删除？");
  EXPECT_EQ(boxes.boxes.back().caption, L"确定");
  EXPECT_TRUE(fake.sent.empty());

  boxes.answer = IDYES;
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"list12badlist", 1, 1));
  // The delete sends row 1's own id card and then asks for the list again.
  ASSERT_EQ(fake.SentNames(), (std::vector<std::string>{"DelBadUserSnd", "QueryBadListSnd"}));
  EXPECT_EQ(fake.Last<DelBadUserSnd>()->workerIdCard, ids[1]);
  EXPECT_EQ(fake.Last<DelBadUserSnd>()->phone, "13800138000");
  // The row is removed at once, without waiting for a reply. The old third record, added on day 3,
  // is now row 1.
  ASSERT_EQ(List(L"list12badlist")->GetCount(), 2);
  EXPECT_EQ(Cell(L"list12badlist", 1, 3), L"2026-04-03");

  fake.sent.clear();
  auto added = std::make_unique<AddBadUserRcv>();
  // A successful add re-queries the list and shows the success box.
  Deliver(hwnd, 40, std::move(added));
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryBadListSnd"});
  EXPECT_EQ(boxes.boxes.back().text, L"添加成功");
  EXPECT_EQ(boxes.boxes.back().caption, L"恭喜");
  auto again = std::make_unique<AddBadUserRcv>();
  again->result = 1;
  // A failed add shows its box and sends nothing further.
  Deliver(hwnd, 40, std::move(again));
  EXPECT_EQ(boxes.boxes.back().text, L"添加失败,可能该刷手已经被添加过");
  EXPECT_EQ(boxes.boxes.back().caption, L"遗憾");

  // Each result code has its own text, and all share one caption.
  for (const auto& [result, text] : {std::pair{1, L"邀请已经成功发送，待刷手匹配任务"}, std::pair{255, L"系统错误"},
                                     std::pair{254, L"邀请已经发送过一次，刷手未完成不能再次邀请"}}) {
    auto invited = std::make_unique<BuyAgainRcv>();
    invited->result = static_cast<uint8_t>(result);
    Deliver(hwnd, 52, std::move(invited));
    EXPECT_EQ(boxes.boxes.back().text, text);
    EXPECT_EQ(boxes.boxes.back().caption, L"提示");
  }
}

}  // namespace
}  // namespace yy::client
