// Every modal loop a page opens, with a forced logout, a disconnect or a fresh list answer
// arriving while it is open: the window and its controllers outlive the handler that opened the
// loop, a handler that goes on acts on the record it was asked about, and after a logout it
// sends nothing more and the window closes once the handler has returned.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "client/ui/address/address_book_win.h"
#include "client/ui/address/choose_addr_wnd_win.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/referrals/add_introducer_wnd_win.h"
#include "client/ui/shipping/buy_express_wnd_win.h"
#include "client/ui/testing/page_test_fixture_win.h"
#include "client/ui/testing/test_pictures_win.h"
#include "standins/duilib/testsupport/test_window_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::Deliver;

// Lossy wide-to-GBK conversion for reply fields that hold narrow strings, such as the address and
// courier name in the purchase case.
std::string Gbk(const wchar_t* text) { return WideToGbkLossy(text); }

// Each case runs once with each of these arriving inside its loop. InjectOnce turns them into a
// logout message, a connection-lost notification or the case's own freshList.
enum class Event { kLogout, kDisconnect, kFreshList };
const char* EventName(Event e) {
  return e == Event::kLogout ? "logout" : e == Event::kDisconnect ? "disconnect" : "fresh list";
}

// Forward declaration, because ModalCase's callbacks take Env& before Env is defined.
struct Env;

// One modal loop: how to get there, what a fresh list is for that page, and whether the handler
// did (for the right record) what the merchant asked.
struct ModalCase {
  const char* name;
  // Copied into the init reply. Only the introducer case sets it false, which is what brings up
  // the introducer window before its publish.
  bool hasReferrer;
  std::function<void(Env&)> prepare;
  std::function<void(Env&)> open;
  std::function<void(Env&)> freshList;
  // Checked after the loop: it must be false after a logout and true otherwise. In the list cases
  // it also requires the request to name the record clicked before the list was reordered.
  std::function<bool(Env&)> acted;
};

struct Env {
  testing::FakeServices fake;
  testing::BoxRecorder boxes;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
  // Set before any hook can fire, because InjectOnce dereferences it for the fresh-list event.
  const ModalCase* current = nullptr;
  Event event = Event::kLogout;
  // Makes the event arrive only in the first loop reached, even when several hooks fire in one
  // case; RunCase checks it to prove that some loop actually ran.
  bool injected = false;

  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  std::wstring Text(const wchar_t* name) { return CUIAutomation::GetText(pm(), name); }

  // What arrives while the loop runs, then what the loop would dispatch after it.
  void InjectOnce() {
    if (injected) return;
    injected = true;
    if (event == Event::kLogout) {
      Deliver(hwnd, 2, std::make_unique<LogoutByOther>());
    } else if (event == Event::kDisconnect) {
      // SendMessageW runs the disconnect handling synchronously, while the modal loop is still
      // open.
      SendMessageW(hwnd, WM_USER + kNotifyConnectionLost, 0, 0);
    } else {
      current->freshList(*this);
    }
    // Runs anything the event posted while the loop is still open. The checks in RunCase then show
    // the window survived until the handler returned.
    testkit::PumpMessages(30);
  }
};

// Each id must be at least 18 characters long, because the account is tb_ plus the character at
// index 17. For example, 110101199003070022 gives tb_2, so the two test ids get distinct accounts.
std::unique_ptr<QueryBadListRcv> Blacklist(std::vector<const char*> ids) {
  auto reply = std::make_unique<QueryBadListRcv>();
  for (const char* id : ids) {
    BlacklistRecord r;
    r.workerIdCard = id;
    r.workerAccount = std::string("tb_") + id[17];
    r.addedAt = "2026-04-01";
    reply->records.push_back(r);
  }
  return reply;
}

// One task set per id, with all other fields fixed. The order of the ids becomes the row order the
// cases click by.
std::unique_ptr<QueryTaskSetRcv> TaskSets(std::vector<int32_t> ids) {
  auto reply = std::make_unique<QueryTaskSetRcv>();
  for (int32_t id : ids) {
    TaskSetRecord r;
    r.setId = id;
    r.sellerName = "shop";
    r.status = 1;
    r.taskTotal = 2;
    r.createdAt = "2026-04-09 10:11:12";
    reply->sets.push_back(r);
  }
  return reply;
}

// One shipping record per id, with the account tb plus the id, so 301 gives tb301.
std::unique_ptr<QueryTaskExpressRcv> Shipping(std::vector<int32_t> ids) {
  auto reply = std::make_unique<QueryTaskExpressRcv>();
  for (int32_t id : ids) {
    ShippingRecord r;
    r.taskId = id;
    r.status = 2;
    r.endedAt = "2026-04-01";
    r.workerAccount = "tb" + std::to_string(id);
    reply->records.push_back(r);
  }
  return reply;
}

// Prepare step for the introducer case. It fills the publish fields and captures one picture
// through BtnPic1 from the fake's capture bytes, so BtnPublish has a complete form behind it.
void FillPublishForm(Env& env) {
  auto& pm = env.pm();
  pm.FindControl(L"EdStoreName")->SetText(L"上海小店");
  pm.FindControl(L"EdTotalMoney")->SetText(L"100");
  pm.FindControl(L"EdTaskCount")->SetText(L"1");
  pm.FindControl(L"ReEnterWay")->SetText(L"搜索 连衣裙 第3页");
  pm.FindControl(L"ReComment")->SetText(L"很好");
  env.fake.captureBytes = testing::TestPicture(150, 100, 26, 158, 143);
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnPic1"));
}

// Built once as a function-local static. For list pages, the fresh list reorders the rows the
// merchant clicked, so acted can tell whether the handler kept the record it was opened for.
const std::vector<ModalCase>& Cases() {
  static const std::vector<ModalCase> cases = {
      {"province chooser", true, [](Env&) {},
       [](Env& env) { ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"BtnChooseAddr")); },
       [](Env& env) { Deliver(env.hwnd, 7, TaskSets({501})); },
       [](Env& env) { return env.Text(L"Lbl0Addr") == L"有要求"; }},
      {"introducer before a publish", false, FillPublishForm,
       [](Env& env) { ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"BtnPublish")); },
       [](Env& env) { Deliver(env.hwnd, 7, TaskSets({501})); },
       [](Env& env) { return env.fake.Last<PublishTaskShaituSnd>() != nullptr; }},
      {"review picture file dialog", true,
       [](Env& env) { env.fake.openFileAnswers = {testing::WriteTemp(L"modal.jpg", std::string(2000, 'x'))}; },
       [](Env& env) { ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"BtnZhui1")); },
       [](Env& env) { Deliver(env.hwnd, 7, TaskSets({501})); },
       [](Env& env) { return env.Text(L"BtnZhui1").empty(); }},
      {"screen capture", true,
       [](Env& env) { env.fake.captureBytes = testing::TestPicture(150, 100, 26, 158, 143); },
       [](Env& env) { ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"BtnPic1")); },
       [](Env& env) { Deliver(env.hwnd, 7, TaskSets({501})); },
       [](Env& env) { return env.Text(L"BtnPic1").empty(); }},
      {"date picker", true, [](Env& env) { env.fake.pickedDay = 1775692800; },  // 2026-04-09
       [](Env& env) {
         DuiLib::TNotifyUI msg;  // the button sits on a page that is not shown: click it directly
         msg.sType = L"click";
         msg.pSender = env.pm().FindControl(L"Btn2Date");
         ASSERT_NE(msg.pSender, nullptr);
         env.frame->Notify(msg);
       },
       [](Env& env) { Deliver(env.hwnd, 7, TaskSets({501})); },
       [](Env& env) { return env.Text(L"Ed2Date").find(L"2026-04-0") == 0; }},
      {"blacklist delete box", true,
       [](Env& env) { Deliver(env.hwnd, 39, Blacklist({"110101199003070011", "110101199003070022"})); },
       [](Env& env) { ASSERT_TRUE(CUIAutomation::ClickLink(env.pm(), L"list12badlist", 1, 1)); },
       [](Env& env) { Deliver(env.hwnd, 39, Blacklist({"110101199003070022", "110101199003070011"})); },
       [](Env& env) {
         // Row 1 held the ...022 card when the box opened. The fresh list moves ...011 into that
         // row, so a delete taken from the row again would name the wrong card.
         const auto* del = env.fake.Last<DelBadUserSnd>();
         return del && del->workerIdCard == "110101199003070022";
       }},
      {"task set cancel box", true,
       [](Env& env) {
         ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"BtnTaskMg"));
         Deliver(env.hwnd, 7, TaskSets({501, 503}));
       },
       [](Env& env) { ASSERT_TRUE(CUIAutomation::ClickLink(env.pm(), L"tasksetlist", 0, 2)); },
       [](Env& env) { Deliver(env.hwnd, 7, TaskSets({503, 501})); },
       [](Env& env) {
         // Row 0 was 501 when the box opened; after the fresh list it holds 503.
         const auto* cancel = env.fake.Last<CancelPublishTaskSnd>();
         return cancel && cancel->setId == 501;
       }},
      {"urge box", true,
       [](Env& env) {
         Deliver(env.hwnd, 44, Shipping({301, 302, 303}));
         ASSERT_TRUE(CUIAutomation::ClickLink(env.pm(), L"tasklist14", 0, 0));
         ASSERT_TRUE(CUIAutomation::ClickLink(env.pm(), L"tasklist14", 2, 0));
       },
       [](Env& env) { ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"Btn14AskSh")); },
       [](Env& env) { Deliver(env.hwnd, 44, Shipping({303, 302, 301})); },
       [](Env& env) {
         // Rows 0 and 2 held 301 and 303. The reversed list moves them to rows 2 and 0, yet the
         // request must still carry 301 then 303.
         const auto* urge = env.fake.Last<AskShouhuoSnd>();
         return urge && urge->taskIds == std::vector<int32_t>{301, 303};
       }},
      {"purchase dialog", true,
       [](Env& env) {
         auto book = std::make_unique<SetAddrRcv>();
         book->addresses = {Gbk(L"上海市浦东新区张江路1号")};
         Deliver(env.hwnd, 42, std::move(book));
         auto prices = std::make_unique<QueryExpressInfoRcv>();
         prices->prices.resize(1);
         prices->prices[0].company = Gbk(L"圆通");
         prices->prices[0].price = 2.5;
         Deliver(env.hwnd, 46, std::move(prices));
         Deliver(env.hwnd, 44, Shipping({301, 302, 303}));
         ASSERT_TRUE(CUIAutomation::ClickLink(env.pm(), L"tasklist14", 1, 0));
       },
       [](Env& env) { ASSERT_TRUE(CUIAutomation::Click(env.pm(), L"Btn14Buy")); },
       [](Env& env) { Deliver(env.hwnd, 44, Shipping({303, 301, 302})); },
       [](Env& env) {
         // Row 1 was 302 when the dialog opened; the fresh list puts 301 in that row.
         const auto* buy = env.fake.Last<BandTaskExpressSnd>();
         return buy && buy->taskIds == std::vector<int32_t>{302};
       }},
  };
  return cases;
}

// One full run per case and event: a fresh hidden frame, login and init replies, the case's
// prepare, the hooks, then the click that opens the loop, followed by the checks for that event.
void RunCase(const ModalCase& c, Event event) {
  SCOPED_TRACE(std::string(c.name) + ", " + EventName(event));
  Env env;
  env.current = &c;
  env.event = event;
  env.boxes.answer = IDYES;
  testing::UseClientSkin();
  env.frame = new CFrameWindowWnd(env.fake);  // deletes itself with its window
  env.hwnd = env.frame->CreateHidden();
  ASSERT_NE(env.hwnd, nullptr);
  auto login = std::make_unique<LoginRcv>();
  login->userId = 10001;
  login->accountName = "13800138000";
  Deliver(env.hwnd, 1, std::move(login));
  auto init = std::make_unique<InitRcv>();
  init->accountName = "13800138000";
  init->phone = "13800138000";
  init->balance = 5000;
  init->creditPoints = 100;
  init->hasReferrer = c.hasReferrer;
  init->serverYear = 2016, init->serverMonth = 5, init->serverDay = 20;
  Deliver(env.hwnd, 15, std::move(init));
  c.prepare(env);
  // Drops what login, init and prepare sent, so Last<> in acted finds only requests made by the
  // handler under test.
  env.fake.sent.clear();

  // Every modal loop a page opens gets the event the first time it runs.
  env.boxes.during = [&](const testing::RecordedBox&) { env.InjectOnce(); };
  env.fake.duringModal = [&] { env.InjectOnce(); };
  // Picks an option and confirms only if the event left the chooser window alive, since after a
  // logout it may already be gone.
  CChooseAddrWnd::TestDriver() = [&](CChooseAddrWnd& chooser) {
    env.InjectOnce();
    if (!IsWindow(chooser.GetHWND())) return;
    CUIAutomation::Click(chooser.PaintManager(), L"OptionUI7");
    CUIAutomation::Click(chooser.PaintManager(), L"BtnOK");
  };
  // Cancels the introducer window so the handler can return, if the window still exists.
  AddIntroducerWnd::whenOpened = [&](AddIntroducerWnd& window) {
    env.InjectOnce();
    if (IsWindow(window.GetHWND())) window.Close(IDCANCEL);
  };
  // Chooses the first courier and the first address, then submits. This runs only when the dialog
  // survived the event.
  CBuyExpressWnd::whenOpened = [&](CBuyExpressWnd& dialog) {
    env.InjectOnce();
    if (!IsWindow(dialog.GetHWND())) return;
    CUIAutomation::SelectItem(dialog.PaintManager(), L"ComboName", 0);
    CUIAutomation::Click(dialog.PaintManager(), L"OpAddr0");
    CUIAutomation::Click(dialog.PaintManager(), L"BtnSubmit");
  };

  c.open(env);
  EXPECT_TRUE(env.injected);
  // The handler has returned: the window is still there in every case.
  ASSERT_TRUE(IsWindow(env.hwnd));
  // After a logout the frame is already marked closing, and the handler must not have sent its
  // request. The window goes only once the pump lets the deferred close run.
  if (event == Event::kLogout) {
    EXPECT_TRUE(env.frame->Closing());
    EXPECT_FALSE(c.acted(env)) << "acted after the forced logout";
    EXPECT_TRUE(env.fake.stopping);
    testkit::PumpMessages(50);
    EXPECT_FALSE(IsWindow(env.hwnd)) << "the deferred close ran";
  } else {
    EXPECT_FALSE(env.frame->Closing());
    EXPECT_TRUE(c.acted(env));
    // Exactly one reconnect is expected, showing the disconnect was handled once, even though it
    // arrived inside a loop.
    if (event == Event::kDisconnect) {
      EXPECT_EQ(env.fake.reconnectStarts, 1);
    }
    testkit::PumpMessages(30);
    EXPECT_TRUE(IsWindow(env.hwnd));
  }

  // These hooks are static and their lambdas capture env by reference. Clearing them stops a later
  // case or test from calling into this Env after it is gone.
  env.boxes.during = nullptr;
  CChooseAddrWnd::TestDriver() = nullptr;
  AddIntroducerWnd::whenOpened = nullptr;
  CBuyExpressWnd::whenOpened = nullptr;
  if (IsWindow(env.hwnd)) DestroyWindow(env.hwnd);
  testing::TakeQuitMessage();
}

// Nine cases times three events gives 27 runs, each with its own frame and fakes.
TEST(ModalLoops, EveryLoopSurvivesALogoutADisconnectAndAFreshList) {
  for (const ModalCase& c : Cases()) {
    for (Event event : {Event::kLogout, Event::kDisconnect, Event::kFreshList}) RunCase(c, event);
  }
}

// The centre of `name` in its window, for real mouse messages.
POINT Centre(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
  // Lays out first, so GetPos returns the control's current position rather than a stale one.
  pm.UpdateLayout();
  const RECT r = pm.FindControl(name)->GetPos();
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class OtherWindowTest : public testing::PageTest {
 protected:
  // Opens the address book's own window over two delivered addresses, then clears sent so each
  // test sees only its own requests.
  void SetUp() override {
    PageTest::SetUp();
    frame->Account().phone = "13800138000";
    book = frame->Controller<CAddressBook>();
    ASSERT_NE(book, nullptr);
    auto reply = std::make_unique<SetAddrRcv>();
    reply->addresses = {"a", "b"};
    Deliver(hwnd, 42, std::move(reply));
    book->OpenWindow();
    ASSERT_NE(book->window(), nullptr);
    window = book->window()->GetHWND();
    fake.sent.clear();
  }
  CAddressBook* book = nullptr;
  HWND window = nullptr;
};

// A forced logout while the address window (its own window, destroyed with the main window's
// controllers) shows a box: the main window waits until that handler has returned.
TEST_F(OtherWindowTest, ALogoutInAnotherWindowsBoxWaitsForThatHandler) {
  bool frameAliveInBox = false;
  bool injected = false;
  // On the first box only, a forced logout arrives and is pumped. The test then records whether
  // both windows still exist while that box is up.
  boxes.during = [&](const testing::RecordedBox&) {
    if (injected) return;
    injected = true;
    Deliver(hwnd, 2, std::make_unique<LogoutByOther>());
    testkit::PumpMessages(30);
    frameAliveInBox = IsWindow(hwnd) && IsWindow(window);
  };
  duitest::ClickAt(window, Centre(book->window()->PaintManager(), L"BtnAdd"));  // empty form: a box
  EXPECT_TRUE(injected);
  EXPECT_TRUE(frameAliveInBox);
  // The logout was taken, but the close waits until ClickAt's handler has unwound. The pump then
  // lets it destroy the main window and the address window with it.
  EXPECT_TRUE(frame->Closing());
  testkit::PumpMessages(50);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindow(window));
}

// A real double click on a row's 删除 sends one request.
TEST_F(OtherWindowTest, ADoubleClickOnDeleteSendsOnce) {
  duitest::ClickAt(window, Centre(book->window()->PaintManager(), L"BtnDel0"), true);
  // The second click of the double click must not produce a second request.
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 2);
}

// A close asked for by the merchant while nothing else runs is not deferred.
TEST(ModalLoops, ACloseOutsideAnyHandlerRunsAtOnce) {
  testing::FakeServices fake;
  testing::BoxRecorder boxes;
  testing::UseClientSkin();
  auto* frame = new CFrameWindowWnd(fake);
  HWND hwnd = frame->CreateHidden();
  ASSERT_NE(hwnd, nullptr);
  // No handler is running here, so the close is not deferred and the window is gone by the time
  // SendMessageW returns.
  SendMessageW(hwnd, WM_CLOSE, IDOK, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  testing::TakeQuitMessage();
}

}  // namespace
}  // namespace yy::client
