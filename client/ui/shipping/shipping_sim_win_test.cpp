// Shipping, the export, the introducer and the blacklist against the protocol simulator: the main
// window in-process on a real connection to platform-sim (ctest fixture on free loopback ports,
// with generated paid tasks and hostile blacklist texts). The chat window's blacklist request is
// sent the way the chat window sends it.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>

#include "base/text.h"
#include "client/net/dispatch.h"
#include "client/net/main_channel.h"
#include "client/net/sinks_win.h"
#include "client/net/socket.h"
#include "client/ui/referrals/add_introducer_wnd_win.h"
#include "client/ui/address/address_book_win.h"
#include "client/ui/shipping/buy_express_wnd_win.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/shipping/shipping_page_win.h"
#include "client/ui/testing/sim_session_win_test_util.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "standins/duilib/core/html_text.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using namespace std::chrono_literals;
using DuiLib::CUIAutomation;
using testing::PumpUntil;
using namespace yy::protocol;

// The fake program services, but requests go to the simulator over the real main connection
// and its replies are posted to the main window by the real dispatcher.
class SimServices : public testing::FakeServices {
 public:
  explicit SimServices(int port) {
    net::MainChannelOptions options;
    options.addresses = {"127.0.0.1"};
    options.port = [port] { return port; };
    channel_ = std::make_unique<net::MainChannel>(options);
    // Each dispatched reply is posted to window, which SetUp fills in once the frame exists; boxes
    // the dispatcher would show are discarded by the empty callback.
    dispatcher_ = std::make_unique<net::MainDispatcher>(
        *channel_,
        [this](unsigned n, std::unique_ptr<NetMsgBase> m) { return net::MakeWindowPostSink(window)(n, std::move(m)); },
        [](const std::string&, net::BoxCaption, net::BoxOwner) {});
    // Received bodies go to DispatchMain, and the second handler does nothing.
    channel_->SetHandlers([this](uint8_t* body, size_t length) { dispatcher_->DispatchMain(body, length); }, [] {});
  }
  // The channel is destroyed before the dispatcher that its handler calls into; member order alone
  // would destroy the dispatcher first.
  ~SimServices() override { channel_.reset(); }
  bool StartMainConnection() override { return channel_->Start(); }
  // Every queued message's class name is recorded, so a test can count how often the client itself
  // sent a request.
  bool Enqueue(std::unique_ptr<NetMsgBase> message) override {
    names.push_back(message->ClassName());
    return channel_->Enqueue(std::move(message));
  }
  int32_t UserId() const override { return channel_->userId(); }

  HWND window = nullptr;
  std::vector<std::string> names;

 private:
  std::unique_ptr<net::MainChannel> channel_;
  std::unique_ptr<net::MainDispatcher> dispatcher_;
};

class ShippingSimTest : public ::testing::Test {
 protected:
  // Needs simulator ports from the environment; the frame is created hidden, and its handle is
  // given to the services so that replies reach it, while the box recorder answers yes to question
  // boxes.
  void SetUp() override {
    ports = testing::ReadSimPorts();
    ASSERT_GT(ports.main, 0) << "no simulator ports (YY_SIM_PORTS)";
    testing::UseClientSkin();
    services = std::make_unique<SimServices>(ports.main);
    frame = new CFrameWindowWnd(*services);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
    services->window = hwnd;
    boxes.answer = IDYES;
  }
  // The dialog hooks are cleared so a later test does not run this test's lambdas, and the window
  // is destroyed before the services that post to it.
  void TearDown() override {
    CBuyExpressWnd::whenOpened = nullptr;
    AddIntroducerWnd::whenOpened = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    services.reset();
    testing::TakeQuitMessage();
  }
  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  DuiLib::CListUI* List(const wchar_t* name) {
    return static_cast<DuiLib::CListUI*>(pm().FindControl(name)->GetInterface(L"List"));
  }
  // What a reader sees in a cell.
  std::wstring Cell(const wchar_t* list, int row, int column) {
    auto* item = List(list)->GetItemAt(row);
    // PlainText removes the cell's markup, so comparisons see the text as shown.
    return DuiLib::html::PlainText(
        static_cast<DuiLib::CListTextElementUI*>(item->GetInterface(L"ListTextElement"))->GetText(column));
  }
  // Searches every recorded box rather than only the last, because other boxes may follow the one
  // awaited.
  bool Boxed(const std::wstring& text) {
    for (const auto& b : boxes.boxes) {
      if (b.text == text) return true;
    }
    return false;
  }

  testing::SimPorts ports;
  std::unique_ptr<SimServices> services;
  testing::BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(ShippingSimTest, MerchantJourney) {
  // The simulator is cleared and the InitRcv it sends is set before the login.
  ASSERT_EQ(testing::SimControl(ports, "clear"), "ok\n");
  // A merchant without an introducer: the window opens once, the introducer is added.
  ASSERT_EQ(testing::SimControl(ports, "reply InitRcv {\"hasReferrer\":false,\"phone\":\"13800138000\",\"displayName\":\"鹬鹬演示店\"}"),
            "ok\n");
  int introducerWindows = 0;
  // The hook types a phone and submits, and the count shows that the window opens exactly once.
  AddIntroducerWnd::whenOpened = [&](AddIntroducerWnd& window) {
    ++introducerWindows;
    CUIAutomation::TypeText(window.PaintManager(), L"EdTel", L"13912345678");
    CUIAutomation::Click(window.PaintManager(), L"BtnSubmit");
  };
  ASSERT_TRUE(services->StartMainConnection());
  auto login = std::make_unique<LoginSnd>();
  login->userName = "13800138000";
  login->password = "123456";
  login->clientKind = LoginSnd::kClientKind;
  login->clientVersion = LoginSnd::kClientVersion;
  services->Enqueue(std::move(login));
  auto* page = static_cast<PageHost*>(frame)->Controller<CShippingPage>();
  ASSERT_NE(page, nullptr);
  auto* book = static_cast<PageHost*>(frame)->Controller<CAddressBook>();
  ASSERT_NE(book, nullptr);
  // A filled address book shows that the session is set up, and the purchase dialog later picks
  // address 0.
  ASSERT_TRUE(PumpUntil([&] { return !book->addresses().empty(); }));
  ASSERT_TRUE(PumpUntil([&] { return Boxed(L"添加成功"); }));
  EXPECT_EQ(introducerWindows, 1);
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Btn3GetMoney"));
  EXPECT_TRUE(static_cast<PageHost*>(frame)->Account().hasReferrer);
  // The simulator's dump confirms that the introducer's phone reached the server.
  EXPECT_NE(testing::SimControl(ports, "dump").find("\"referrerPhone\":\"13912345678\""), std::string::npos);

  // ---- Shipping list ----
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnFahuo"));
  // The refreshed list needs more than four rows for the shipped and unshipped picks below.
  ASSERT_TRUE(PumpUntil([&] { return List(L"tasklist14")->GetCount() > 4; }));
  const int rows = List(L"tasklist14")->GetCount();
  std::vector<int> unshipped, shipped;
  // An empty column 8 means the row has no waybill yet.
  for (int row = 0; row < rows; ++row) (Cell(L"tasklist14", row, 8).empty() ? unshipped : shipped).push_back(row);
  ASSERT_GE(unshipped.size(), 3u);
  ASSERT_GE(shipped.size(), 1u);

  // A selected shipped task stops the purchase with its text.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", unshipped[0], 0));
  // Link 0 of a row is the task id link, which toggles that row's mark.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", shipped[0], 0));
  int dialogs = 0;
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) {
    ++dialogs;
    CUIAutomation::SelectItem(dialog.PaintManager(), L"ComboName", 0);
    CUIAutomation::Click(dialog.PaintManager(), L"OpAddr0");
    CUIAutomation::Click(dialog.PaintManager(), L"BtnSubmit");
  };
  // The check refuses before the dialog opens, so the hook does not run.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(boxes.LastText(), L"已经发过货的不能再重复发");
  EXPECT_EQ(dialogs, 0);
  // Unmarks the shipped row again, while unshipped[0] stays marked.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", shipped[0], 0));

  // Three selected tasks bought: one request with their ids in row order; the list refreshes.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", unshipped[2], 0));
  // Marking in reverse order shows that the request follows row order, not click order.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", unshipped[1], 0));
  std::vector<std::wstring> bought;
  // Column 1 holds the task id text.
  for (int i = 0; i < 3; ++i) bought.push_back(Cell(L"tasklist14", unshipped[i], 1));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14Buy"));
  EXPECT_EQ(dialogs, 1);
  ASSERT_TRUE(PumpUntil([&] { return Boxed(L"购买成功，平台每天的发货时间为晚上7点半，请不要使用千牛等软件填写单号"); }));
  // The button comes back only after the refreshed list arrives, so the list read below already
  // shows the new waybills.
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::IsEnabled(pm(), L"Btn14Buy"); }));
  std::set<std::wstring> nowShipped;
  for (int row = 0; row < List(L"tasklist14")->GetCount(); ++row) {
    if (!Cell(L"tasklist14", row, 8).empty()) nowShipped.insert(Cell(L"tasklist14", row, 1));
  }
  for (const auto& id : bought) EXPECT_TRUE(nowShipped.count(id)) << "task " << WideToUtf8(id).value_or("");
  const std::string dump = testing::SimControl(ports, "dump");
  size_t buys = 0;
  // Counts acknowledged purchase frames in the dump, and exactly one must have reached the server.
  for (size_t at = 0; (at = dump.find("\"class\":\"BandTaskExpressSnd\",\"acked\"", at)) != std::string::npos; ++at) ++buys;
  EXPECT_EQ(buys, 1u) << dump.substr(dump.find("BandTaskExpressSnd") - 200, 1200);
  // The client must also have queued the purchase only once.
  EXPECT_EQ(std::count(services->names.begin(), services->names.end(), "BandTaskExpressSnd"), 1);
  std::string ids;
  for (const auto& id : bought) ids += (ids.empty() ? "" : ",") + WideToUtf8(id).value_or("");
  // The bought ids must appear as one bracketed list, in row order.
  EXPECT_NE(dump.find("[" + ids + "]"), std::string::npos) << dump.substr(dump.find("BandTaskExpressSnd"), 400);

  // Urge for several tasks: one request, the list shows them urged.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", 0, 0));
  // Marks the first two rows by their id links.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"tasklist14", 1, 0));
  const std::wstring urged0 = Cell(L"tasklist14", 0, 1), urged1 = Cell(L"tasklist14", 1, 1);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14AskSh"));
  // The urge's success callback asks for the list again, so the wait is for the same two tasks at
  // the same rows with 已催 in column 10.
  ASSERT_TRUE(PumpUntil([&] {
    return List(L"tasklist14")->GetCount() > 1 && Cell(L"tasklist14", 0, 1) == urged0 && Cell(L"tasklist14", 0, 10) == L"已催" &&
           Cell(L"tasklist14", 1, 1) == urged1 && Cell(L"tasklist14", 1, 10) == L"已催";
  }));

  // The export of the list, every row marked: the ctest that follows opens it with LibreOffice
  // and compares the cells with the list's, written beside it.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14SelAll"));
  const std::wstring folder = services->ProgramFolder();
  // The fake save dialog answers with this path.
  services->saveFileAnswers = {folder + L"shipping_sim_export.xls"};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Btn14ExportData"));
  EXPECT_EQ(boxes.LastText(), L"导出成功!");
  // Every non-empty cell is quoted with inner quotes doubled, and empty cells are left bare;
  // columns 1, 3, 4, 6, 7, 8 and 9 match the export's seven fields in order.
  std::string expected = "\"任务ID\",\"店铺名称\",\"小号名称\",\"结束日期\",\"快递公司\",\"快递单号\",\"发货时间\"\n";
  for (int row = 0; row < List(L"tasklist14")->GetCount(); ++row) {
    std::string line;
    for (int column : {1, 3, 4, 6, 7, 8, 9}) {
      std::string cell = WideToUtf8(Cell(L"tasklist14", row, column)).value_or("");
      if (column != 1) line += ",";
      if (cell.empty()) continue;
      std::string quoted = "\"";
      for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      line += quoted + "\"";
    }
    expected += line + "\n";
  }
  {
    // Written as raw UTF-8 bytes next to the exported file.
    HANDLE file = CreateFileW((folder + L"shipping_sim_export.expected.csv").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, expected.data(), static_cast<DWORD>(expected.size()), &written, nullptr);
    CloseHandle(file);
  }
  // Shown only so the screenshot has something painted, after pumping messages.
  ShowWindow(hwnd, SW_SHOW);
  yy::testkit::PumpMessages(150);
  yy::testkit::SaveScreenshot(hwnd, L"shipping_sim_page14");

  // ---- Blacklist: added from a chat window, deleted by its own entry ----
  const std::string hostileId = "330100\"><a href=\"330100199001019999\">x</a>";
  // The worker id and account carry markup, to show that the blacklist list displays it as plain
  // text.
  auto bad = std::make_unique<AddBadUserSnd>();
  bad->userId = services->UserId();
  bad->phone = static_cast<PageHost*>(frame)->Account().phone;
  bad->workerId = hostileId;
  bad->workerAccount = "<a href=\"1\">tb</a>";
  const size_t boxesBefore = boxes.boxes.size();
  // Sent directly, the way the chat window sends it; the box and the switch to the blacklist page
  // show that the answer arrived.
  services->Enqueue(std::move(bad));
  ASSERT_TRUE(PumpUntil([&] {
    return boxes.boxes.size() > boxesBefore && boxes.boxes.back().text == L"添加成功" &&
           frame->CurrentPage() == kPageBlacklist;
  }));
  int hostileRow = -1;
  // Looks for the row whose shown account text is the markup exactly as it was sent.
  ASSERT_TRUE(PumpUntil([&] {
    for (int row = 0; row < List(L"list12badlist")->GetCount(); ++row) {
      if (Cell(L"list12badlist", row, 2) == L"<a href=\"1\">tb</a>") hostileRow = row;
    }
    return hostileRow >= 0;
  }));
  const int before = List(L"list12badlist")->GetCount();
  const std::string stateBefore = testing::SimControl(ports, "state");
  // Link 1 of that row is the delete entry; the change in simulator state shows the request
  // arrived, and the lower row count shows the list was refreshed.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm(), L"list12badlist", hostileRow, 1));
  ASSERT_TRUE(PumpUntil([&] { return testing::SimControl(ports, "state") != stateBefore; }));
  ASSERT_TRUE(PumpUntil([&] { return List(L"list12badlist")->GetCount() == before - 1; }));
  for (int row = 0; row < List(L"list12badlist")->GetCount(); ++row) {
    EXPECT_NE(Cell(L"list12badlist", row, 2), L"<a href=\"1\">tb</a>");
  }
  EXPECT_NE(testing::SimControl(ports, "dump").find("DelBadUserSnd"), std::string::npos);
  // The delete request was queued by the client exactly once.
  EXPECT_EQ(std::count(services->names.begin(), services->names.end(), "DelBadUserSnd"), 1);
  ShowWindow(hwnd, SW_SHOW);
  yy::testkit::PumpMessages(150);
  yy::testkit::SaveScreenshot(hwnd, L"shipping_sim_page12");
}

// 购买空包 with the connection lost before the answer (the server slow to acknowledge, then the
// connection dropped): the purchase reaches the server once and is not sent again after the
// reconnect; the merchant is told that it may or may not have gone through, the list is asked for
// again and 购买空包 comes back once it shows.
TEST(ShippingSimLossTest, APurchaseLostWithTheConnectionReachesTheServerOnce) {
  const testing::SimPorts ports = testing::ReadSimPorts();
  ASSERT_GT(ports.main, 0) << "no simulator ports (YY_SIM_PORTS)";
  ASSERT_EQ(testing::SimControl(ports, "clear"), "ok\n");
  testing::UseClientSkin();
  // This is the shared testing::SimServices, not the class above, and reconnects lets the
  // connection come back after the drop.
  testing::SimServices services(ports);
  services.reconnects = true;
  testing::BoxRecorder boxes;
  boxes.answer = IDYES;
  auto* frame = new CFrameWindowWnd(services);
  const HWND hwnd = frame->CreateHidden();
  ASSERT_NE(hwnd, nullptr);
  DuiLib::CPaintManagerUI& pm = frame->PaintManager();
  auto* list = static_cast<DuiLib::CListUI*>(pm.FindControl(L"tasklist14")->GetInterface(L"List"));
  auto* book = static_cast<PageHost*>(frame)->Controller<CAddressBook>();
  ASSERT_NE(book, nullptr);
  ASSERT_TRUE(services.Connect(hwnd));
  ASSERT_TRUE(PumpUntil([&] { return !book->addresses().empty(); }));
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnFahuo"));
  ASSERT_TRUE(PumpUntil([&] { return list->GetCount() > 4; }));
  // Takes the first row without a waybill so that the purchase check passes.
  int row = -1;
  for (int r = 0; r < list->GetCount() && row < 0; ++r) {
    auto* item = static_cast<DuiLib::CListTextElementUI*>(list->GetItemAt(r)->GetInterface(L"ListTextElement"));
    if (DuiLib::html::PlainText(item->GetText(8)).empty()) row = r;
  }
  ASSERT_GE(row, 0);
  ASSERT_TRUE(CUIAutomation::ClickLink(pm, L"tasklist14", row, 0));
  CBuyExpressWnd::whenOpened = [](CBuyExpressWnd& dialog) {
    CUIAutomation::SelectItem(dialog.PaintManager(), L"ComboName", 0);
    CUIAutomation::Click(dialog.PaintManager(), L"OpAddr0");
    CUIAutomation::Click(dialog.PaintManager(), L"BtnSubmit");
  };
  auto purchases = [&] { return testing::SimFramesOf(testing::SimControl(ports, "dump"), "BandTaskExpressSnd").size(); };
  // Delayed acknowledgements keep the purchase unanswered when the connection is dropped.
  ASSERT_EQ(testing::SimControl(ports, "ack delay 3000"), "ok\n");
  ASSERT_TRUE(CUIAutomation::Click(pm, L"Btn14Buy"));
  // Waits until the server holds the purchase, then drops the connection and restores normal
  // acknowledgements.
  ASSERT_TRUE(PumpUntil([&] { return purchases() == 1; }));
  testing::SimControl(ports, "drop");
  testing::SimControl(ports, "ack normal");
  const std::wstring told = L"网络连接中断过，刚才购买空包可能已经成功，也可能没有成功。正在刷新发货列表，"
                            L"请先在列表中查看，再决定是否重新购买。";
  // OnSessionData shows this notice after the reconnect.
  ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes.empty() && boxes.boxes.back().text == told; })) << boxes.LastText();
  // The button coming back shows that the refreshed list arrived and the state returned to kIdle.
  ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::IsEnabled(pm, L"Btn14Buy"); }));
  yy::testkit::PumpMessages(3500);  // the server's late answer and any (wrong) second attempt
  // Still one purchase frame: nothing was sent again after the reconnect.
  EXPECT_EQ(purchases(), 1u);
  // Exactly one reconnect was started.
  EXPECT_EQ(services.reconnectStarts, 1);
  CBuyExpressWnd::whenOpened = nullptr;
  DestroyWindow(hwnd);
  testing::TakeQuitMessage();
}

}  // namespace
}  // namespace yy::client
