// Publishing and the address book end to end: the main window with the program's real
// connections against the native simulator (started by ctest as a fixture). Only the screen
// capture and the file dialog are scripted; everything else is the shipped code path.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "client/app/program_sim_win_test_util.h"
#include "client/ui/address/address_book_win.h"
#include "client/ui/address/choose_addr_wnd_win.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/testing/test_pictures_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using testing::LastSimFrameOf;
using testing::PumpUntil;
using testing::SimControl;

// Builds the real main window against the simulator, then waits for the session before each test.
// Tests reach the publish page and the address book through the frame's controllers.
class PublishSimTest : public testing::ProgramSimTest {
 protected:
  void SetUp() override {
    ProgramSimTest::SetUp();
    // A fatal failure in the base setup can leave the frame unusable, so nothing more is done.
    if (HasFatalFailure()) return;
    page = frame->Controller<CPublishPage>();
    book = frame->Controller<CAddressBook>();
    // A filled address book is taken as the sign that the session data has arrived.
    ASSERT_TRUE(PumpUntil([&] { return !book->addresses().empty(); })) << "no session";
  }
  void TearDown() override {
    // The chooser hook is static, so it is cleared to keep one test's script from driving another
    // test's chooser.
    CChooseAddrWnd::TestDriver() = nullptr;
    ProgramSimTest::TearDown();
  }
  DuiLib::CPaintManagerUI& pm() { return frame->PaintManager(); }
  void Set(const wchar_t* name, const std::wstring& text) { pm().FindControl(name)->SetText(text); }
  // Publishes and waits for the answer's box.
  std::wstring PublishAndWait() {
    // A box that appears during the click itself comes from a check made before sending. Otherwise
    // the server's answer is awaited as the next box.
    const size_t before = boxes.boxes.size();
    if (!CUIAutomation::Click(pm(), L"BtnPublish")) return L"(not clickable)";
    if (boxes.boxes.size() > before) return boxes.LastText();  // a check failed
    if (!PumpUntil([&] { return boxes.boxes.size() > before; })) return L"(no answer)";
    return boxes.LastText();
  }

  CPublishPage* page = nullptr;
  CAddressBook* book = nullptr;
};

TEST_F(PublishSimTest, PublishWithPicturesReachesTheServerWithEveryField) {
  SimControl("clear");
  Set(L"EdStoreName", L"上海小店");
  Set(L"EdTotalMoney", L"88.5");
  Set(L"EdTaskCount", L"1");
  Set(L"ReEnterWay", L"搜索 连衣裙");
  Set(L"ReComment", L"质量很好");
  // Item 1 of the link combo is sent as linkCount 2.
  ASSERT_TRUE(CUIAutomation::SelectItem(pm(), L"ComboConnCount", 1));
  const std::string picture1 = testing::TestPicture(120, 90, 26, 158, 143);
  const std::string picture2 = testing::TestPicture(100, 80, 230, 120, 40);
  // The scripted capture hands back whatever is in services->capture when a picture button is
  // clicked.
  services->capture = picture1;
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
  services->capture = picture2;
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic2"));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpShaitu"));
  const std::string review = testing::TestPicture(64, 64, 200, 60, 60);
  // The three review files differ by 0, 1 and 2 bytes, so each upload can be told apart by its
  // size.
  services->files = {testing::WriteTemp(L"sim-r1.jpg", review), testing::WriteTemp(L"sim-r2.jpg", review + "2"),
                     testing::WriteTemp(L"sim-r3.jpg", review + "33")};
  for (const wchar_t* button : {L"BtnZhui1", L"BtnZhui3", L"BtnZhui5"}) ASSERT_TRUE(CUIAutomation::Click(pm(), button));
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"OpZhuiping"));
  Set(L"EdtZhuiDate", L"5");
  Set(L"ReComment1", L"追评内容");
  CChooseAddrWnd::TestDriver() = [](CChooseAddrWnd& chooser) {
    ASSERT_TRUE(CUIAutomation::Click(chooser.PaintManager(), L"OptionUI1"));  // 北京 not allowed
    ASSERT_TRUE(CUIAutomation::Click(chooser.PaintManager(), L"BtnOK"));
  };
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnChooseAddr"));
  // The page's review picture names, matched against the frame's reviewPicture fields below.
  const auto reviews = page->reviewPictures();

  EXPECT_EQ(PublishAndWait(), L"发布成功");
  ASSERT_TRUE(PumpUntil([&] { return SimControl("dump").find("\"ZhuipingCSnd\"") != std::string::npos; }));
  // The three uploads reach the picture connection before the publish is answered.
  ASSERT_TRUE(PumpUntil([&] { return !LastSimFrameOf(SimControl("dump"), "ChatMsgSnd", 2).empty(); }));
  const std::string dump = SimControl("dump");
  const std::string m = LastSimFrameOf(dump, "PublishTaskShaituSnd");
  ASSERT_FALSE(m.empty()) << dump.substr(0, 2000);
  auto has = [&](const std::string& text) { return m.find(text) != std::string::npos; };
  EXPECT_TRUE(has("\"userId\":10001")) << m;
  EXPECT_TRUE(has("\"shopName\":\"上海小店\"")) << m;
  EXPECT_TRUE(has("\"linkCount\":2")) << m;
  EXPECT_TRUE(has("\"principal\":88.5")) << m;
  EXPECT_TRUE(has("\"taskCount\":1")) << m;
  EXPECT_TRUE(has("\"enterWay\":\"搜索 连衣裙\"")) << m;
  EXPECT_TRUE(has("\"regionMask\":\"100000000000000000000000000000000\"")) << m;
  EXPECT_TRUE(has("\"picture1Name\":\"" + page->productPictures()[0].name + "\"")) << m;
  EXPECT_TRUE(has("\"picture2Name\":\"" + page->productPictures()[1].name + "\"")) << m;
  EXPECT_TRUE(has("\"picture1\":\"424d")) << m;  // "BM"
  EXPECT_TRUE(has("(" + std::to_string(picture1.size()) + " bytes)")) << m;
  EXPECT_TRUE(has("(" + std::to_string(picture2.size()) + " bytes)")) << m;
  EXPECT_TRUE(has("\"reviewPicture1\":\"" + reviews[0] + "\"")) << m;
  EXPECT_TRUE(has("\"reviewPicture3\":\"" + reviews[2] + "\"")) << m;
  EXPECT_TRUE(has("\"reviewPicture5\":\"" + reviews[4] + "\"")) << m;
  EXPECT_TRUE(has("\"followUpDays\":5")) << m;
  // Index 0 is the latest upload. Files went to buttons 1, 3 and 5 in order, so the latest is
  // sim-r3 (2 bytes longer), then sim-r2, then sim-r1.
  const std::string sizes[] = {std::to_string(review.size() + 2), std::to_string(review.size() + 1),
                               std::to_string(review.size())};
  for (int i = 0; i < 3; ++i) {
    const std::string upload = LastSimFrameOf(dump, "ChatMsgSnd", i);
    EXPECT_NE(upload.find("\"picture\":\"424d"), std::string::npos) << upload;
    EXPECT_NE(upload.find("(" + sizes[i] + " bytes)"), std::string::npos) << i << ": " << upload;
    EXPECT_NE(upload.find("\"kind\":2"), std::string::npos) << upload;
  }
  const std::string comment = LastSimFrameOf(dump, "ZhuipingCSnd");
  EXPECT_NE(comment.find("追评内容"), std::string::npos) << comment;
}

// Scripts each server result in turn. For every one it checks the box text, the caption (恭喜 only
// for 0), and that the button has gone back to 发布 for the next round.
TEST_F(PublishSimTest, EveryRefusalTextFromTheServer) {
  Set(L"EdStoreName", L"上海小店");
  Set(L"EdTotalMoney", L"10");
  Set(L"EdTaskCount", L"1");
  Set(L"ReEnterWay", L"搜索");
  services->capture = testing::TestPicture(40, 30, 26, 158, 143);
  ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
  const struct { int result; const wchar_t* text; } answers[] = {
      {-2, L"余额不足"}, {-3, L"发布失败，其他会员已经用平台垫付发布了该店铺的任务，充值可以继续发布"},
      {-4, L"请先联系客服(QQ1357924680)交钱入会"}, {-5, L"回头客单指定的小号在平台非正常状态"},
      {-6, L"回头客单指定的小号不能是发布者自己的"}, {0, L"发布成功"}};
  for (const auto& a : answers) {
    // The simulator answers a control command with a reply starting "ok" once it has accepted it.
    ASSERT_EQ(SimControl("reply PublishTaskRcv {\"result\":" + std::to_string(a.result) + "}").substr(0, 2), "ok");
    EXPECT_EQ(PublishAndWait(), a.text) << a.result;
    EXPECT_EQ(boxes.boxes.back().caption, a.result == 0 ? L"恭喜" : L"发布失败");
    EXPECT_EQ(CUIAutomation::GetText(pm(), L"BtnPublish"), L"发布");
  }
}

// The number after `key` in the simulator's state line.
int StateValue(const std::string& key) {
  // Parses the digits after " key=", so a key at the very start of the line, with no space before
  // it, is not found and gives -1. With "... sets=3", the offset key.size() + 2 skips the space
  // and the '='.
  const std::string state = SimControl("state");
  const size_t at = state.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + key.size() + 2);
}

// One click on 发布 with the connection lost before the answer: the server slow to acknowledge
// and the connection then dropped (the server made the set), or dropped on the frame (the server
// never acted on it). Either way the publish reaches the server once and makes at most one task
// set; the merchant is told that it may or may not have gone through and sees the task-set list;
// 发布 comes back once the list is shown.
TEST_F(PublishSimTest, OneClickPublishesAtMostOnceWhenTheConnectionIsLost) {
  services->SetSavedLogin(*testing::DemoLogin());
  const struct {
    const char* name;
    std::string before;     // simulator command before the click
    bool dropWhileAwaited;  // drop the connection once the server has the frame
    int setsMade;
  } cases[] = {
      {"slow acknowledgement, then dropped", "ack delay 3000", true, 1},
      {"dropped before the server acted on it", "drop-on " + std::to_string(protocol::PublishTaskShaituSnd::kType), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case ends on the task-set page, so each case returns to the publish page first.
    static_cast<PageHost*>(frame)->SelectPage(kPagePublish);
    Set(L"EdStoreName", L"上海小店");
    Set(L"EdTotalMoney", L"50");
    Set(L"EdTaskCount", L"1");
    Set(L"ReEnterWay", L"搜索");
    services->capture = testing::TestPicture(40, 30, 26, 158, 143);
    ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPic1"));
    // Clearing the frame log makes publishes() count only this case's frames. The set count is the
    // baseline for the final check.
    SimControl("clear");
    const int sets = StateValue("sets");
    ASSERT_EQ(SimControl(c.before).substr(0, 2), "ok");
    const size_t shown = boxes.boxes.size();
    ASSERT_TRUE(CUIAutomation::Click(pm(), L"BtnPublish"));
    // No box straight after the click means the local checks passed and the publish is in flight.
    ASSERT_EQ(boxes.boxes.size(), shown) << boxes.LastText();
    auto publishes = [] { return testing::SimFramesOf(SimControl("dump"), "PublishTaskShaituSnd").size(); };
    ASSERT_TRUE(PumpUntil([&] { return publishes() == 1; }));
    if (c.dropWhileAwaited) SimControl("drop");
    // Acknowledgement and frame-dropping go back to normal before the client reconnects.
    SimControl("ack normal");
    SimControl("drop-on 0");
    const std::wstring told = L"网络连接中断过，刚才发布的任务可能已经发布成功，也可能没有发布。正在刷新任务集列表，"
                              L"请先在列表中查看，再决定是否重新发布。";
    ASSERT_TRUE(PumpUntil([&] { return boxes.boxes.size() > shown && boxes.LastText() == told; })) << boxes.LastText();
    EXPECT_EQ(frame->CurrentPage(), kPageTaskSets);
    ASSERT_TRUE(PumpUntil([&] { return CUIAutomation::IsEnabled(pm(), L"BtnPublish"); }));
    // The 3500 ms wait is longer than the 3000 ms acknowledgement delay, so a late answer or a
    // resend would already be logged.
    yy::testkit::PumpMessages(3500);  // the server's late answer and any (wrong) second attempt
    EXPECT_EQ(publishes(), 1u);
    EXPECT_EQ(StateValue("sets") - sets, c.setsMade);
  }
}

TEST_F(PublishSimTest, AddressAddedAndDeletedThroughTheServersBook) {
  const size_t before = book->addresses().size();
  book->OpenWindow();
  auto& wpm = book->window()->PaintManager();
  wpm.FindControl(L"EdName")->SetText(L"李四");
  wpm.FindControl(L"EdTel")->SetText(L"13900001111");
  wpm.FindControl(L"EdAddr")->SetText(L"幸福路88号");
  // Items are found by text, so the test does not depend on where a region sits in the combo. It
  // gives false when the text is absent.
  auto choose = [&](const wchar_t* combo, const wchar_t* item) {
    auto* c = static_cast<DuiLib::CComboUI*>(wpm.FindControl(combo)->GetInterface(L"Combo"));
    for (int i = 0; i < c->GetCount(); ++i) {
      if (c->GetItemAt(i)->GetText() == item) return CUIAutomation::SelectItem(wpm, combo, i);
    }
    return false;
  };
  ASSERT_TRUE(choose(L"ComboSheng", L"新疆"));
  ASSERT_TRUE(choose(L"ComboCity", L"吐鲁番"));
  ASSERT_TRUE(choose(L"ComboArea", L"鄯善县"));
  ASSERT_TRUE(CUIAutomation::Click(wpm, L"BtnAdd"));
  ASSERT_TRUE(PumpUntil([&] { return book->addresses().size() == before + 1; })) << boxes.LastText();
  // The stored line uses full region names, so 新疆 and 吐鲁番 come back expanded.
  const std::string added = WideToGbkLossy(L"李四 13900001111 新疆维吾尔自治区 吐鲁番地区 鄯善县 幸福路88号");
  EXPECT_EQ(book->addresses().back(), added);
  // The new address is the last row, and its label and delete button carry the row index as a
  // suffix.
  const int row = static_cast<int>(book->addresses().size()) - 1;
  EXPECT_EQ(CUIAutomation::GetText(wpm, (L"LblAddr" + std::to_wstring(row)).c_str()), GbkToWideLossy(added));
  // The window is shown and pumped so the screenshot captures painted content.
  ShowWindow(book->window()->GetHWND(), SW_SHOW);
  testkit::PumpMessages(150);
  testkit::SaveScreenshot(book->window()->GetHWND(), L"setaddr-sim");
  ASSERT_TRUE(CUIAutomation::Click(wpm, (L"BtnDel" + std::to_wstring(row)).c_str()));
  ASSERT_TRUE(PumpUntil([&] { return book->addresses().size() == before; }));
  EXPECT_EQ(std::find(book->addresses().begin(), book->addresses().end(), added), book->addresses().end());
  // The simulator's own count confirms that the delete reached the server.
  EXPECT_NE(SimControl("state").find("addresses=" + std::to_string(before)), std::string::npos);
}

}  // namespace
}  // namespace yy::client
