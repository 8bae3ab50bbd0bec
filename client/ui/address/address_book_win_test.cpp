// The address book in the main window and its window: the session query, replies, the add form's
// checks, add and delete requests, and the window's life.
#include <gtest/gtest.h>

#include "base/text.h"
#include "client/ui/address/address_book_win.h"
#include "client/ui/testing/page_test_fixture_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::Deliver;

// Wide literal to GBK, the form the book and requests hold.
std::string G(const wchar_t* text) { return WideToGbkLossy(text); }

class AddressBookTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    book = frame->Controller<CAddressBook>();
    ASSERT_NE(book, nullptr);
    // Send copies this phone into every SetAddrSnd.
    frame->Account().phone = "13800138000";
  }
  // Slot 42 is the only reply slot CAddressBook listens on.
  void Reply(uint8_t result, std::vector<std::string> addresses) {
    auto reply = std::make_unique<SetAddrRcv>();
    reply->result = result;
    reply->addresses = std::move(addresses);
    Deliver(hwnd, 42, std::move(reply));
  }
  // Distinct addresses that differ only by the index after 收件人.
  std::vector<std::string> Book(int count) {
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i) addresses.push_back(G(L"收件人") + std::to_string(i) + G(L" 13800138000 江苏省 南京市 玄武区 中山路"));
    return addresses;
  }
  DuiLib::CPaintManagerUI& wpm() { return book->window()->PaintManager(); }
  void Type(const wchar_t* name, const wchar_t* text) { wpm().FindControl(name)->SetText(text); }
  void Choose(const wchar_t* combo, const wchar_t* item) {
    auto* c = static_cast<DuiLib::CComboUI*>(wpm().FindControl(combo)->GetInterface(L"Combo"));
    for (int i = 0; i < c->GetCount(); ++i) {
      if (c->GetItemAt(i)->GetText() == item) {
        ASSERT_TRUE(CUIAutomation::SelectItem(wpm(), combo, i));
        return;
      }
    }
    FAIL() << "no item";
  }

  CAddressBook* book = nullptr;
};

// A refused first reply still triggers the one-time express query and shows 操作失败 under 遗憾. Later
// replies send nothing more, and a refusal leaves the three stored addresses alone.
TEST_F(AddressBookTest, RepliesReplaceTheBookAndAskForExpressPricesOnce) {
  Reply(1, {});
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryExpressInfoSnd"});
  EXPECT_EQ(boxes.LastText(), L"操作失败");
  EXPECT_EQ(boxes.boxes.back().caption, L"遗憾");
  Reply(0, Book(2));
  Reply(0, Book(3));
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"QueryExpressInfoSnd"});
  EXPECT_EQ(book->addresses().size(), 3u);
  Reply(1, {});
  EXPECT_EQ(book->addresses().size(), 3u);
}

// Twelve stored addresses fill ten rows. Row 9 shows the tenth address. BtnDel8 sends operation 2
// with the ninth address exactly as stored, plus the account phone. A two-address reply then hides
// rows 2 onward and blanks their labels.
TEST_F(AddressBookTest, WindowShowsTenRowsAndEveryRowDeletesItsStoredAddress) {
  Reply(0, Book(12));
  fake.sent.clear();
  book->OpenWindow();
  ASSERT_NE(book->window(), nullptr);
  for (int row = 0; row < 10; ++row) {
    const std::wstring del = L"BtnDel" + std::to_wstring(row);
    EXPECT_TRUE(CUIAutomation::IsVisible(wpm(), del.c_str())) << row;
  }
  EXPECT_EQ(CUIAutomation::GetText(wpm(), L"LblAddr9"), GbkToWideLossy(Book(12)[9]));
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnDel8"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 2);
  EXPECT_EQ(fake.Last<SetAddrSnd>()->address, Book(12)[8]);
  EXPECT_EQ(fake.Last<SetAddrSnd>()->phone, "13800138000");

  Reply(0, Book(2));
  EXPECT_TRUE(CUIAutomation::IsVisible(wpm(), L"BtnDel1"));
  EXPECT_FALSE(CUIAutomation::IsVisible(wpm(), L"BtnDel2"));
  EXPECT_EQ(CUIAutomation::GetText(wpm(), L"LblAddr2"), L"");
}

// The checks fire in CheckAddressInput's order. A 10-digit phone is under 11 GBK bytes. "路1" is 3
// GBK bytes, under the 6 needed, while "中山路1号" is 9. Nothing is sent until every check passes, and
// operation 1 is an add.
TEST_F(AddressBookTest, AddFormChecksThenSendsTheAddressText) {
  Reply(0, Book(1));
  fake.sent.clear();
  book->OpenWindow();
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请输入收件人！");
  EXPECT_EQ(boxes.boxes.back().caption, L"提示");
  Type(L"EdName", L"张三");
  Type(L"EdTel", L"1380013800");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请正确输入收件人手机号或带区号的固话号码！");
  Type(L"EdTel", L"13800138000");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请选择省份");
  Choose(L"ComboSheng", L"江苏");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请选择城市");
  Choose(L"ComboCity", L"南京");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请选择县区");
  Choose(L"ComboArea", L"玄武区");
  Type(L"EdAddr", L"路1");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请填写具体地址！");
  EXPECT_TRUE(fake.sent.empty());
  Type(L"EdAddr", L"中山路1号");
  // The window is shown and painted before the screenshot.
  ShowWindow(book->window()->GetHWND(), SW_SHOW);
  testkit::PumpMessages(150);
  testkit::SaveScreenshot(book->window()->GetHWND(), L"setaddr");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 1);
  EXPECT_EQ(fake.Last<SetAddrSnd>()->address, G(L"张三 13800138000 江苏省 南京市 玄武区 中山路1号"));
  // Without this reply the pending add would block the next one.
  Reply(0, Book(2));  // one change at a time: the next add waits for this answer

  // A municipality needs no district.
  Choose(L"ComboSheng", L"北京");
  // A municipality leaves the district list empty, so the district slot in the text is the chosen
  // level-2 entry: "北京 北京市 朝阳区".
  EXPECT_EQ(CUIAutomation::GetText(wpm(), L"ComboArea"), L"");
  Choose(L"ComboCity", L"朝阳区");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(fake.Last<SetAddrSnd>()->address, G(L"张三 13800138000 北京 北京市 朝阳区 中山路1号"));
  Reply(0, Book(3));

  // A city the table lists without districts offers itself as the district.
  Choose(L"ComboSheng", L"广东");
  // 东莞 has no districts in the table, so its full name 东莞市 is offered and appears twice in the
  // text.
  Choose(L"ComboCity", L"东莞");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请选择县区");
  Choose(L"ComboArea", L"东莞市");
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});
  EXPECT_EQ(fake.Last<SetAddrSnd>()->address, G(L"张三 13800138000 广东省 东莞市 东莞市 中山路1号"));

  // Six stored addresses reach kMaxAddresses; the refresh also cleared the province choice.
  Reply(0, Book(6));
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"请选择省份");  // the book refreshed the form's province list
  Choose(L"ComboSheng", L"上海");
  Choose(L"ComboCity", L"黄浦区");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  // The limit is reported only after all field checks pass.
  EXPECT_EQ(boxes.LastText(), L"地址最多添加6个！");
  EXPECT_TRUE(fake.sent.empty());
}

// A double click on 添加 or 删除 sends one request: the buttons wait for its answer, so the
// six-address limit is checked against the book the server answered.
TEST_F(AddressBookTest, OneChangeAtATimeUntilItsAnswer) {
  // Five addresses, so one add is still allowed.
  Reply(0, Book(5));
  fake.sent.clear();
  book->OpenWindow();
  Type(L"EdName", L"张三");
  Type(L"EdTel", L"13800138000");
  Choose(L"ComboSheng", L"北京");
  Choose(L"ComboCity", L"朝阳区");
  Type(L"EdAddr", L"中山路1号");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  // The buttons are disabled while the add is unanswered, so the click is refused.
  EXPECT_FALSE(CUIAutomation::Click(wpm(), L"BtnAdd"));  // the second click of a double click
  EXPECT_FALSE(CUIAutomation::Click(wpm(), L"BtnDel0"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 1);

  // With six addresses the next add is refused locally, before sending.
  Reply(0, Book(6));  // the answer: six addresses now
  fake.sent.clear();
  Choose(L"ComboSheng", L"北京");
  Choose(L"ComboCity", L"朝阳区");
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnAdd"));
  EXPECT_EQ(boxes.LastText(), L"地址最多添加6个！");
  EXPECT_TRUE(fake.sent.empty());

  // A delete locks every delete button too, not just the one clicked.
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnDel0"));
  EXPECT_FALSE(CUIAutomation::Click(wpm(), L"BtnDel0"));
  EXPECT_FALSE(CUIAutomation::Click(wpm(), L"BtnDel1"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 2);

  // A refusal releases the buttons too.
  Reply(1, {});
  fake.sent.clear();
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnDel0"));
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"SetAddrSnd"});

  // An answer lost with the connection: a new session's data releases them and asks again.
  fake.sent.clear();
  // Slot 15 reaches OnSessionData, which drops the unanswered delete and sends a query (operation
  // 0). A query does not disable the buttons.
  auto init = std::make_unique<InitRcv>();
  init->phone = "13800138000";
  init->hasReferrer = true;
  Deliver(hwnd, 15, std::move(init));
  EXPECT_TRUE(CUIAutomation::IsEnabled(wpm(), L"BtnDel0"));
  EXPECT_TRUE(CUIAutomation::IsEnabled(wpm(), L"BtnAdd"));
  ASSERT_NE(fake.Last<SetAddrSnd>(), nullptr);
  EXPECT_EQ(fake.Last<SetAddrSnd>()->operation, 0);
}

// Cancel and WM_CLOSE only hide the window. After an outside DestroyWindow, the reply skips it,
// and OpenWindow builds a new window that shows the latest book.
TEST_F(AddressBookTest, ClosedOrDestroyedWindowIsNeverUsedAgain) {
  book->OpenWindow();
  HWND first = book->window()->GetHWND();
  EXPECT_TRUE(IsWindowVisible(first));
  ASSERT_TRUE(CUIAutomation::Click(wpm(), L"BtnCancel"));
  EXPECT_FALSE(IsWindowVisible(first));
  book->OpenWindow();
  SendMessageW(first, WM_CLOSE, 0, 0);  // the system menu's close
  EXPECT_TRUE(IsWindow(first));
  EXPECT_FALSE(IsWindowVisible(first));
  DestroyWindow(first);
  Reply(0, Book(1));  // a reply while it is gone touches nothing
  book->OpenWindow();
  ASSERT_NE(book->window(), nullptr);
  EXPECT_TRUE(IsWindowVisible(book->window()->GetHWND()));
  EXPECT_EQ(CUIAutomation::GetText(wpm(), L"LblAddr0"), GbkToWideLossy(Book(1)[0]));
}

}  // namespace
}  // namespace yy::client
