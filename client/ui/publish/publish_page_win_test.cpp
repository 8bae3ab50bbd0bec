// Page 0 driven in-process in the main window: store modes, order rules, the preview, the checks,
// pictures, the province chooser, a whole publish and every answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "client/ui/address/choose_addr_wnd_win.h"
#include "client/ui/testing/page_test_fixture_win.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/ui/testing/test_pictures_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::Deliver;
using testing::TestPicture;
using testing::WriteTemp;

// Each test starts logged in with session data that has a balance and an introducer on record, so
// the introducer step is skipped unless a test clears hasReferrer.
class PublishPageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    page = frame->Controller<CPublishPage>();
    ASSERT_NE(page, nullptr);
    auto login = std::make_unique<LoginRcv>();
    login->userId = 10001;
    login->accountName = "13800138000";
    Deliver(hwnd, 1, std::move(login));
    auto init = std::make_unique<InitRcv>();
    init->accountName = "13800138000";
    init->balance = 5000;
    init->creditPoints = 100;
    init->phone = "13800138000";
    init->hasReferrer = true;
    init->serverYear = 2016;
    init->serverMonth = 5;
    init->serverDay = 20;
    Deliver(hwnd, 15, std::move(init));
    // Messages from login and session setup are dropped, so each test sees only what it triggered.
    fake.sent.clear();
  }
  void TearDown() override {
    // Reset so that a chooser driver set by one test never runs in a later one.
    CChooseAddrWnd::TestDriver() = nullptr;
    PageTest::TearDown();
  }
  void Set(const wchar_t* name, const std::wstring& text) { pm().FindControl(name)->SetText(text); }
  // Builds the frame's timer notification with id 1, the page's preview timer, and hands it to the
  // frame as the window's timer would.
  void Timer() {
    DuiLib::TNotifyUI msg;
    msg.sType = L"timer";
    msg.wParam = 1;
    msg.pSender = pm().GetRoot();
    frame->Notify(msg);
  }
  // A form that passes every check.
  void FillValid() {
    Set(L"EdStoreName", L"上海小店");
    Set(L"EdTotalMoney", L"100");
    Set(L"EdTaskCount", L"1");
    Set(L"ReEnterWay", L"搜索 连衣裙 第3页");
    Set(L"ReComment", L"很好'喜欢");
    fake.captureBytes = TestPicture(150, 100, 26, 158, 143);
    ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
  }
  void Shot(const wchar_t* name) {
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    // Messages are pumped so the window paints before the screenshot is saved.
    testkit::PumpMessages(200);
    testkit::SaveScreenshot(hwnd, name);
  }

  CPublishPage* page = nullptr;
};

TEST_F(PublishPageTest, StoreModesSwitchLabelsDefaultsAndLevelTables) {
  EXPECT_EQ(Text(L"BtnPublish"), L"发布");
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));
  // The level text includes the base commission from the level table, with the account's surcharge
  // added.
  EXPECT_EQ(Text(L"ComboSmallClass"), L"2心(基本佣金5.5块)");
  Shot(L"publish-taobao");

  // Item 2 of the store type combo is the jd entry, which sets jd mode through OnItemSelect.
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"ComboStoreType", 2));
  EXPECT_EQ(Text(L"LblStoreName"), L"店铺名称：");
  EXPECT_EQ(Text(L"Lbl3SC"), L"关注3号商品");
  EXPECT_EQ(Text(L"LblStoreSC"), L"关注店铺");
  EXPECT_EQ(Text(L"EdRegTime"), L"0");
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"EdRegTime"));
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"OpTrueName"));
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"ComboSex"));
  EXPECT_EQ(Text(L"Combo0StoreCount"), L"0");
  // A combo shows its item text, not its index: jd mode selects item 2 here and the combo reads
  // "3".
  EXPECT_EQ(Text(L"Combo0Baby1Time"), L"3");
  EXPECT_EQ(Text(L"Combo0Baby2Time"), L"1");
  EXPECT_EQ(Text(L"ComboSmallClass"), L"铜牌(基本佣金4.0块)");
  Timer();
  Shot(L"publish-jd");

  // Item 1 switches back to non-jd mode, and every default returns along with the non-jd level
  // table.
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"ComboStoreType", 1));
  EXPECT_EQ(Text(L"LblStoreName"), L"卖家旺旺号：");
  EXPECT_EQ(Text(L"Lbl1SC"), L"收藏1号宝贝");
  EXPECT_EQ(Text(L"EdRegTime"), L"3");
  EXPECT_TRUE(CUIAutomation::IsSelected(pm(), L"OpTrueName"));
  EXPECT_EQ(Text(L"Combo0StoreCount"), L"2");
  EXPECT_EQ(Text(L"Combo0Baby1Time"), L"4");
  EXPECT_EQ(Text(L"ComboSmallClass"), L"2心(基本佣金5.5块)");
}

TEST_F(PublishPageTest, OrderRadiosAndPublishTime) {
  // Product 4 is given minutes and marked for collecting, so the phone order visibly clears both.
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"Combo0Baby4Time", 2));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpScBaby4"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Op0TelOrder"));
  EXPECT_EQ(Text(L"Combo0Baby4Time"), L"0");
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Combo0Baby4Time"));
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"OpScBaby5"));
  EXPECT_FALSE(CUIAutomation::IsSelected(pm(), L"OpScBaby4"));
  Set(L"EdTotalMoney", L"88");
  // The typed principal of 88 is replaced by "0" as soon as remote is chosen.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Op0LongOrder"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Combo0Baby4Time"));
  EXPECT_EQ(Text(L"EdTotalMoney"), L"0");
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"EdTotalMoney"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Op0CptOrder"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"EdTotalMoney"));

  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Ed0LaterTime"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Op0Later"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"Ed0LaterTime"));
  // The later-time edit receives the fake clock's current time, formatted as the page formats it.
  EXPECT_EQ(Text(L"Ed0LaterTime"), L"2016-05-20 14:30:15");
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"Op0Now"));
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"Ed0LaterTime"));

  // The session date lies after the page's fixed date, so the follow-up comment edit becomes
  // enabled.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpZhuiping"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"EdtZhuiDate"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"ReComment1"));
  Set(L"ReComment1", L"追评");
  // The second click turns follow-up off: days go back to "0", the typed comment is cleared and
  // the edit is disabled.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpZhuiping"));
  EXPECT_EQ(Text(L"EdtZhuiDate"), L"0");
  EXPECT_EQ(Text(L"ReComment1"), L"");
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"ReComment1"));
}

TEST_F(PublishPageTest, PreviewEverySecondWhilePageZeroShows) {
  Set(L"EdTotalMoney", L"400");
  Set(L"EdTaskCount", L"3");
  // Worked example: 3 tasks × (principal 400 + base 5.50 + floating 2.00) = 3 × 407.50 = 1222.50.
  Timer();
  // Level 2 (5.5); floating 400/200 = 2 (browsing 9 minutes adds nothing; no real-name flag,
  // so no credit discount).
  EXPECT_EQ(Text(L"Ed0Yongjin"), L"5.50");
  EXPECT_EQ(Text(L"Ed0YongjinFloat"), L"2.00");
  EXPECT_EQ(Text(L"EdHeji"), L"1222.50");
  // On another page the tick is ignored, so the floating commission still reflects 400 even though
  // 800 is now typed.
  frame->SelectPage(kPageMoney);
  Set(L"EdTotalMoney", L"800");
  Timer();
  EXPECT_EQ(Text(L"Ed0YongjinFloat"), L"2.00");
  frame->SelectPage(kPagePublish);
  // Back on the publish page, the next tick reads 800: 800 / 200 = 4.00.
  Timer();
  EXPECT_EQ(Text(L"Ed0YongjinFloat"), L"4.00");
}

TEST_F(PublishPageTest, ChecksStopAtTheFirstFailure) {
  // An empty form fails first on the principal range, and only that one box is shown.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.LastText(), L"单个任务本金 需在0-5000之间");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  FillValid();
  // A task count this large multiplies the cost past the balance, so the balance check fails and
  // nothing is sent.
  Set(L"EdTaskCount", L"99999999999");
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  EXPECT_EQ(boxes.LastText(), L"余额不足，请先充值或者手机认证后可使用平台垫付");
  EXPECT_TRUE(fake.sent.empty());
}

TEST_F(PublishPageTest, PicturesLimitsAndFailures) {
  // 512000 bytes is exactly the 500K limit and is accepted; one byte more is refused.
  fake.captureBytes = std::string(512000, 'x');
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(page->productPictures()[0].bytes.size(), 512000u);
  EXPECT_EQ(page->productPictures()[0].name, "20160520143015_138001.jpeg");
  // The capture pauses once for 500 ms, and the window is visible again afterward.
  EXPECT_EQ(fake.sleeps, std::vector<unsigned>{500});
  EXPECT_TRUE(IsWindowVisible(hwnd));

  fake.captureBytes = std::string(512001, 'x');
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic2"));
  EXPECT_EQ(boxes.LastText(), L"截图不能大于500K，请截图更小区域");
  EXPECT_TRUE(page->productPictures()[1].name.empty());

  // A failed capture clears the slot's name and bytes and puts the prompt text back on the button.
  fake.captureResult = false;
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
  EXPECT_TRUE(page->productPictures()[0].name.empty());
  EXPECT_TRUE(page->productPictures()[0].bytes.empty());
  EXPECT_EQ(Text(L"BtnPic1"), L"点击截取宝贝图片");

  // Answers are consumed in order: 1048576 bytes is refused as over 1M, 1048575 is accepted, and
  // an empty answer means the dialog was cancelled.
  fake.openFileAnswers = {WriteTemp(L"big.jpg", std::string(1048576, 'x')), WriteTemp(L"ok.jpg", std::string(1048575, 'x')), L""};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui1"));
  EXPECT_EQ(boxes.LastText(), L"图片不能大于1M");
  EXPECT_TRUE(page->reviewPictures()[0].empty());
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui1"));
  EXPECT_EQ(page->reviewPictures()[0], "20160520143015_" + std::to_string(PhoneNumber32("13800138000")) + ".jpg");
  EXPECT_EQ(Text(L"BtnZhui1"), L"");
  // Cancelling clears a picture that was already chosen, and the button shows its add text again.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui1"));  // cancelled
  EXPECT_TRUE(page->reviewPictures()[0].empty());
  EXPECT_EQ(Text(L"BtnZhui1"), L"加图");

  // An empty file is no picture: refused when it is chosen, so it is never uploaded.
  boxes.boxes.clear();
  fake.openFileAnswers = {WriteTemp(L"empty.jpg", std::string())};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui2"));
  EXPECT_EQ(boxes.LastText(), L"图片无法读取");
  EXPECT_TRUE(page->reviewPictures()[1].empty());
  EXPECT_EQ(Text(L"BtnZhui2"), L"加图");
}

// The account name is the server's: whatever it holds, the capture happens under a plain name,
// and a capture that cannot happen or cannot be read says so and leaves the button empty.
TEST_F(PublishPageTest, ProductPicturesForAnyAccountNameAndNeverASilentSkip) {
  struct Case {
    const wchar_t* accountName;
    const char* name;
  } const cases[] = {{L"商家小王", "20160520143015_C9CCBCD2D0A1CDF5.jpeg"},
                     {L"shop@mail", "20160520143015_shop40m.jpeg"}};
  // Any account name, whatever its characters, yields a file name made of plain characters only.
  for (const Case& c : cases) {
    frame->Account().accountName = WideToGbkLossy(c.accountName);
    fake.captureBytes = TestPicture(150, 100, 26, 158, 143);
    ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(page->productPictures()[0].name, c.name);
    EXPECT_FALSE(page->productPictures()[0].bytes.empty());
    EXPECT_EQ(Text(L"BtnPic1"), L"");
  }
  // One capture per case; the counts below are measured from this point.
  const size_t captures = fake.captures.size();
  EXPECT_EQ(captures, 2u);

  // Reported as saved but nothing to read: no name, the button no longer shows the old picture.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic2"));
  ASSERT_FALSE(page->productPictures()[1].name.empty());
  // The previous capture is deleted and the fake stops writing files, so the next capture reports
  // success but leaves nothing to read.
  ASSERT_TRUE(DeleteFileW(fake.captures.back().c_str()));
  fake.captureWritesFile = false;
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic2"));
  EXPECT_EQ(boxes.LastText(), L"截图读取失败，请重新截取宝贝图片");
  EXPECT_TRUE(page->productPictures()[1].name.empty());
  EXPECT_EQ(Text(L"BtnPic2"), L"点击截取宝贝图片");
  auto* button = static_cast<DuiLib::CButtonUI*>(pm().FindControl(L"BtnPic2")->GetInterface(L"Button"));
  // The button returns to its normal image instead of showing the old picture.
  EXPECT_EQ(std::wstring(button->GetNormalImage()), L"btn.jpg");
  fake.captureWritesFile = true;

  // The picture folder cannot be made (a file is in the way): told, nothing captured.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"yy_no_picture_folder\\";
  const std::wstring bin = folder + L"bin\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(bin.c_str(), nullptr);
  // A plain file named where the picture folder should go makes creating that folder fail.
  HANDLE blocker = CreateFileW((folder + L"pis").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
  CloseHandle(blocker);
  fake.programFolder = bin;
  boxes.boxes.clear();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
  EXPECT_EQ(fake.captures.size(), captures + 2);  // the two of BtnPic2 above, none now
  EXPECT_EQ(boxes.LastText(), L"截图无法保存：图片文件夹无法创建，请检查程序目录是否可写");
  EXPECT_TRUE(page->productPictures()[0].name.empty());
  EXPECT_EQ(Text(L"BtnPic1"), L"点击截取宝贝图片");
}

TEST_F(PublishPageTest, PublishWithPicturesReachesTheWireAndEveryAnswerIsShown) {
  FillValid();
  // The next capture (picture 2) gets different bytes from picture 1.
  fake.captureBytes = TestPicture(150, 100, 230, 120, 40);
  // Item 1 of the link combo gives linkCount 2 (index plus one).
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"ComboConnCount", 1));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic2"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpShaitu"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpZhuiping"));
  Set(L"EdtZhuiDate", L"7");
  Set(L"ReComment1", L"追加好评");
  Set(L"Ed0AgainSmall", L"  tb_old  ");
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpScBaby2"));
  const std::string review = TestPicture(64, 64, 200, 60, 60);
  // Each file differs in content, so each upload can be told apart by its bytes.
  fake.openFileAnswers = {WriteTemp(L"r1.jpg", review), WriteTemp(L"r2.jpg", review + "2"), WriteTemp(L"r3.jpg", review + "33")};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui1"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui2"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui4"));
  // Chosen within one second: three different names.
  EXPECT_NE(page->reviewPictures()[0], page->reviewPictures()[1]);
  EXPECT_NE(page->reviewPictures()[1], page->reviewPictures()[3]);
  Timer();
  EXPECT_NE(page->productPictures()[0].name, page->productPictures()[1].name);
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"ReComment1"));
  Shot(L"publish-filled");
  auto* form = static_cast<DuiLib::CContainerUI*>(pm().FindControl(L"Lay0Form")->GetInterface(L"Container"));
  ASSERT_NE(form, nullptr);
  form->SetScrollPos(form->GetScrollRange());
  Shot(L"publish-filled-bottom");
  form->SetScrollPos(0);

  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.LastText();
  // One upload per chosen review picture; the second upload is review picture 2, whose time is the
  // first 14 characters of its name.
  ASSERT_EQ(fake.sentPictures.size(), 3u);
  const auto* upload = static_cast<ChatMsgSnd*>(fake.sentPictures[1].get());
  EXPECT_EQ(upload->kind, 2);
  EXPECT_EQ(upload->time, page->reviewPictures()[1].substr(0, 14));
  EXPECT_EQ(upload->taskId, static_cast<int32_t>(PhoneNumber32("13800138000")));
  EXPECT_EQ(std::string(upload->picture.begin(), upload->picture.end()), review + "2");
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"PublishTaskShaituSnd"});
  const auto* m = fake.Last<PublishTaskShaituSnd>();
  EXPECT_EQ(m->userId, 10001);
  EXPECT_EQ(m->linkCount, 2);
  EXPECT_EQ(m->shopName, WideToGbkLossy(L"上海小店"));
  EXPECT_EQ(m->comment, WideToGbkLossy(L"很好 喜欢"));
  EXPECT_EQ(m->picture1Name, page->productPictures()[0].name);
  EXPECT_EQ(m->picture2.size(), TestPicture(150, 100, 0, 0, 0).size());
  // Product 2 was marked for collecting and keeps its 2 minutes; product 1 was not, so its default
  // 4 becomes 14.
  EXPECT_EQ(m->product2Minutes, 2);
  EXPECT_EQ(m->product1Minutes, 14);
  // The returning account is sent trimmed but stays untrimmed in the edit.
  EXPECT_EQ(m->returningAccount, "tb_old");
  EXPECT_EQ(m->publishTime, "2016-05-20 14:30:15");
  EXPECT_EQ(m->reviewPicture2, page->reviewPictures()[1]);
  // The third slot is empty because the fourth button filled index 3, and empty slots keep their
  // place.
  EXPECT_EQ(m->reviewPicture3, "");
  EXPECT_EQ(m->followUpDays, 7);
  EXPECT_DOUBLE_EQ(m->principal, 100);
  EXPECT_EQ(Text(L"BtnPublish"), L"发布中……");
  // While the publish is unanswered, the button reads 发布中…… and is disabled.
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));

  // A refusal keeps the review pictures and the returning account for the next try.
  auto refused = std::make_unique<PublishTaskRcv>();
  // The reply carries the result as a byte, so -5 is sent the way a byte holds it.
  refused->result = static_cast<uint8_t>(-5);
  Deliver(hwnd, 6, std::move(refused));
  EXPECT_EQ(boxes.LastText(), L"回头客单指定的小号在平台非正常状态");
  EXPECT_EQ(boxes.boxes.back().caption, L"发布失败");
  EXPECT_EQ(Text(L"BtnPublish"), L"发布");
  EXPECT_FALSE(page->reviewPictures()[0].empty());
  EXPECT_EQ(Text(L"Ed0AgainSmall"), L"  tb_old  ");

  fake.sent.clear();
  // The same form is published again; this time success returns set id 321.
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  auto ok = std::make_unique<PublishTaskRcv>();
  ok->result = 0;
  ok->setId = 321;
  Deliver(hwnd, 6, std::move(ok));
  EXPECT_EQ(boxes.LastText(), L"发布成功");
  EXPECT_EQ(boxes.boxes.back().caption, L"恭喜");
  // The follow-up comment goes out right after the success, with the set id from the reply.
  ASSERT_EQ(fake.SentNames(), (std::vector<std::string>{"PublishTaskShaituSnd", "ZhuipingCSnd"}));
  EXPECT_EQ(fake.Last<ZhuipingCSnd>()->setId, 321);
  EXPECT_EQ(fake.Last<ZhuipingCSnd>()->text, WideToGbkLossy(L"追加好评"));
  EXPECT_TRUE(page->reviewPictures()[0].empty());
  EXPECT_EQ(Text(L"Ed0AgainSmall"), L"");
  EXPECT_EQ(Text(L"BtnZhui1"), L"加图");
  // Only the review pictures and the returning account are cleared on success; the product
  // pictures stay.
  EXPECT_FALSE(page->productPictures()[0].name.empty());  // product pictures stay

  const struct { int result; const wchar_t* text; } answers[] = {
      {-2, L"余额不足"}, {-3, L"发布失败，其他会员已经用平台垫付发布了该店铺的任务，充值可以继续发布"},
      {-4, L"请先联系客服(QQ1357924680)交钱入会"}, {-6, L"回头客单指定的小号不能是发布者自己的"}, {-1, L"系统错误"}};
  // Each answer is delivered with no publish pending and is still shown with its own text.
  for (const auto& a : answers) {
    auto reply = std::make_unique<PublishTaskRcv>();
    reply->result = static_cast<uint8_t>(a.result);
    Deliver(hwnd, 6, std::move(reply));
    EXPECT_EQ(boxes.LastText(), a.text);
  }
}

// Counts messages sent under a type name, so repeated queries can be told from single ones.
size_t CountSent(const testing::FakeServices& fake, const char* name) {
  const auto names = fake.SentNames();
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// The session starts again after a lost connection, as the frame sees it.
void Reconnect(HWND hwnd) {
  // Sends the frame the window message that the tests here use to end the connection, then logs in
  // again.
  SendMessageW(hwnd, WM_USER + 24, 0, 0);
  auto login = std::make_unique<LoginRcv>();
  login->userId = 10001;
  login->accountName = "13800138000";
  Deliver(hwnd, 1, std::move(login));
}
// Session data without server date fields, enough for OnSessionData to run.
void SessionData(HWND hwnd) {
  auto init = std::make_unique<InitRcv>();
  init->accountName = "13800138000";
  init->balance = 5000;
  init->hasReferrer = true;
  Deliver(hwnd, 15, std::move(init));
}

// A publish whose answer was lost with the connection: the new session does not make 发布
// usable again before the merchant can see whether it went through; the task-set list is asked
// for and shown, and only its answer enables 发布. One click, at most one task set.
TEST_F(PublishPageTest, APublishLostWithTheConnectionIsNotSentAgainAndTheListShowsTheTruth) {
  FillValid();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"PublishTaskShaituSnd"});
  Reconnect(hwnd);
  fake.sent.clear();
  SessionData(hwnd);
  EXPECT_EQ(boxes.LastText(),
            L"网络连接中断过，刚才发布的任务可能已经发布成功，也可能没有发布。正在刷新任务集列表，"
            L"请先在列表中查看，再决定是否重新发布。");
  EXPECT_EQ(CountSent(fake, "QueryTaskSetSnd"), 1u);
  EXPECT_EQ(frame->CurrentPage(), kPageTaskSets);
  // Disabled although the text reads 发布, because the task-set list has not answered yet.
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));
  EXPECT_EQ(Text(L"BtnPublish"), L"发布");
  // A click on a disabled button is not handled, so no second publish goes out.
  EXPECT_FALSE(CUIAutomation::Click(pm(), L"BtnPublish"));
  EXPECT_EQ(CountSent(fake, "PublishTaskShaituSnd"), 0u);

  // The list query itself lost with a second connection: asked again by the next session.
  Reconnect(hwnd);
  fake.sent.clear();
  // The second loss asks for the list again but must not show the box a second time.
  const size_t shown = boxes.boxes.size();
  SessionData(hwnd);
  EXPECT_EQ(CountSent(fake, "QueryTaskSetSnd"), 1u);
  EXPECT_EQ(boxes.boxes.size(), shown);  // told once
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));

  // The list's arrival alone ends the wait and enables 发布.
  Deliver(hwnd, 7, std::make_unique<QueryTaskSetRcv>());
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));
  fake.sent.clear();
  // The loss switched to the task-set page; switching back lets the click reach the publish
  // button.
  static_cast<PageHost*>(frame)->SelectPage(kPagePublish);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  EXPECT_EQ(CountSent(fake, "PublishTaskShaituSnd"), 1u);
}

// A publish sent while the connection was down is still answered: the new session leaves it
// waiting (发布中……) and its answer is shown as usual.
TEST_F(PublishPageTest, APublishSentSinceTheLossStaysAwaitedAcrossTheNewSession) {
  FillValid();
  // The connection goes down before the click, so this publish counts as sent after the loss and
  // is not among the lost ones.
  SendMessageW(hwnd, WM_USER + 24, 0, 0);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  auto login = std::make_unique<LoginRcv>();
  login->userId = 10001;
  login->accountName = "13800138000";
  Deliver(hwnd, 1, std::move(login));
  fake.sent.clear();
  SessionData(hwnd);
  // No loss box appears, because nothing sent before the loss was pending.
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.LastText();
  EXPECT_EQ(Text(L"BtnPublish"), L"发布中……");
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));
  EXPECT_FALSE(CUIAutomation::Click(pm(), L"BtnPublish"));
  EXPECT_EQ(CountSent(fake, "PublishTaskShaituSnd"), 0u);
  auto ok = std::make_unique<PublishTaskRcv>();
  ok->setId = 5;
  Deliver(hwnd, 6, std::move(ok));
  EXPECT_EQ(boxes.LastText(), L"发布成功");
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm(), L"BtnPublish"));
}

TEST_F(PublishPageTest, UnreadableReviewPictureStopsThePublish) {
  FillValid();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpShaitu"));
  fake.openFileAnswers = {WriteTemp(L"gone.jpg", "abc")};
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnZhui3"));
  // Deletes the copy the page made in its picture folder, so reading it during the publish fails.
  const std::wstring copy = fake.ProgramFolder() + GbkToWideLossy(TaskPicturePath(page->reviewPictures()[2]));
  ASSERT_TRUE(DeleteFileW(copy.c_str()));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  EXPECT_EQ(boxes.LastText(), L"晒图图片读取失败，请重新添加晒图图片");
  EXPECT_TRUE(fake.sent.empty());
  // Nothing is uploaded and nothing is sent, since the failure stops the publish before either
  // step.
  EXPECT_TRUE(fake.sentPictures.empty());
}

TEST_F(PublishPageTest, IntroducerFirstWhenNoneOnRecord) {
  frame->Account().hasReferrer = false;
  int shown = 0;
  page->showIntroducer = [&] { ++shown; };
  FillValid();
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
  // Shown once; the publish then goes through without any further step.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"PublishTaskShaituSnd"});
}

TEST_F(PublishPageTest, ProvinceChooserRoundTripsTheMask) {
  ShowWindow(hwnd, SW_SHOW);
  CChooseAddrWnd::TestDriver() = [&](CChooseAddrWnd& chooser) {
    auto& cpm = chooser.PaintManager();
    // The chooser opens with all 33 options selected for the page's starting mask.
    for (int code = 1; code <= 33; ++code) {
      EXPECT_TRUE(CUIAutomation::IsSelected(cpm, (L"OptionUI" + std::to_wstring(code)).c_str())) << code;
    }
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"OptionUIAll"));  // all on
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"OptionUIAll"));  // all off
    EXPECT_TRUE(CUIAutomation::IsSelected(cpm, L"OptionUI5"));
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"BtnOK"));
    // Confirming with nothing selected is refused with a box that has no owner window.
    EXPECT_EQ(boxes.LastText(), L"至少选择一个地址");
    EXPECT_EQ(boxes.boxes.back().owner, nullptr);
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"OptionUI7"));
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"OptionUI33"));
    ShowWindow(chooser.GetHWND(), SW_SHOW);
    testkit::PumpMessages(150);
    testkit::SaveScreenshot(chooser.GetHWND(), L"chooseaddr");
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"BtnOK"));
  };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnChooseAddr"));
  // The mask the chooser returned is stored, and the label shows that a region requirement is set.
  EXPECT_EQ(page->regionMask(), "111100011111111111111111111111110");
  EXPECT_EQ(Text(L"Lbl0Addr"), L"有要求");

  // Read-only: nothing can change, closing keeps the mask.
  std::string mask = page->regionMask();
  CChooseAddrWnd::TestDriver() = [&](CChooseAddrWnd& chooser) {
    auto& cpm = chooser.PaintManager();
    EXPECT_FALSE(CUIAutomation::IsVisible(cpm, L"BtnOK"));
    EXPECT_FALSE(CUIAutomation::IsVisible(cpm, L"OptionUIAll"));
    EXPECT_FALSE(CUIAutomation::Click(cpm, L"OptionUI1"));
    ASSERT_TRUE(CUIAutomation::Click(cpm, L"BtnCancel"));
  };
  // Opened with false, the chooser is read-only: cancelling returns false and leaves the mask
  // untouched.
  EXPECT_FALSE(ChooseProvinces(hwnd, mask, false));
  EXPECT_EQ(mask, page->regionMask());

  // Confirming everything gives back "无要求".
  CChooseAddrWnd::TestDriver() = [&](CChooseAddrWnd& chooser) {
    ASSERT_TRUE(CUIAutomation::Click(chooser.PaintManager(), L"OptionUIAll"));
    ASSERT_TRUE(CUIAutomation::Click(chooser.PaintManager(), L"BtnOK"));
  };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnChooseAddr"));
  EXPECT_EQ(page->regionMask(), std::string(33, '0'));
  EXPECT_EQ(Text(L"Lbl0Addr"), L"无要求");
}

TEST_F(PublishPageTest, FillFromTaskSetShowsTheSetsConditions) {
  PublishForm form;
  form.storeType = kStoreJd;
  form.linkIndex = 2;
  form.minLevel = 1;
  form.maxLevel = 3;
  form.storeName = WideToGbkLossy(L"京东店");
  form.principal = "66.5";
  form.taskCount = "4";
  form.productMinutes = {5, 4, 3, 2, 1};
  form.collectProduct = {true, false, false, true, false};
  form.orderType = kOrderPhone;
  form.followUp = true;
  form.followUpDays = "3";
  form.regionMask = "1" + std::string(32, '0');
  // The fill runs the jd mode switch first, so jd defaults do not overwrite the set's values; the
  // form is then read back through ReadForm.
  page->FillFromTaskSet(form);
  const PublishForm back = page->ReadForm();
  EXPECT_EQ(back.storeType, kStoreJd);
  EXPECT_EQ(back.linkIndex, 2);
  EXPECT_EQ(back.minLevel, 1);
  EXPECT_EQ(back.maxLevel, 3);
  EXPECT_EQ(back.storeName, form.storeName);
  EXPECT_EQ(back.principal, "66.5");
  EXPECT_EQ(back.orderType, kOrderPhone);
  EXPECT_EQ(back.productMinutes[0], 5);
  EXPECT_EQ(back.productMinutes[1], 4);
  EXPECT_EQ(back.productMinutes[3], 0);  // a phone order has no products 4 and 5
  EXPECT_TRUE(back.collectProduct[0]);
  EXPECT_TRUE(back.followUp);
  EXPECT_EQ(back.followUpDays, "3");
  // The region label follows the copied mask because the fill goes through setRegionMask.
  EXPECT_EQ(Text(L"Lbl0Addr"), L"有要求");
}

}  // namespace
}  // namespace yy::client
