// Layout files: building, window values, layout arithmetic, and clear errors for bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "standins/duilib/testsupport/test_window_win.h"

namespace duitest {
namespace {

using namespace DuiLib;

// Window 400x300 with a 30-pixel caption band and a size box of 4. Op1 and Op2 both sit in group g
// and are both marked selected.
const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,300" caption="0,0,0,30" sizebox="4,4,4,4" roundcorner="8,8" mininfo="300,200">
  <Font id="1" name="微软雅黑" size="16" bold="true"/>
  <VerticalLayout name="root" bkcolor="#FFFFFFFF" inset="10,10,10,10" childpadding="5">
    <HorizontalLayout name="bar" height="30">
      <Label name="title" text="鹬鹬平台" width="100" font="1"/>
      <Control/>
      <Button name="BtnClose" text="关闭" width="60" height="24"/>
    </HorizontalLayout>
    <Edit name="EtUserName" height="30" padding="0,5,0,0"/>
    <Container name="stretch">
      <Button name="Floater" float="true" pos="20,10,120,40" text="浮动"/>
    </Container>
    <Option name="Op1" group="g" selected="true" height="20"/>
    <Option name="Op2" group="g" selected="true" height="20"/>
  </VerticalLayout>
</Window>)";

// Window attributes must reach the manager, and the client area must equal the size attribute.
TEST(Builder, BuildsTreeAndWindowValues) {
  TestWindow w(kLayout);
  ASSERT_TRUE(w.Open()) << w.buildError;
  EXPECT_EQ(w.pm.GetCaptionRect().bottom, 30);
  EXPECT_EQ(w.pm.GetSizeBox().left, 4);
  EXPECT_EQ(w.pm.GetRoundCorner().cx, 8);
  EXPECT_EQ(w.pm.GetMinInfo().cx, 300);
  RECT rc;
  GetClientRect(w.GetHWND(), &rc);
  EXPECT_EQ(rc.right, 400);
  EXPECT_EQ(rc.bottom, 300);

  ASSERT_NE(w.Find(L"BtnClose"), nullptr);
  EXPECT_STREQ(w.Find(L"BtnClose")->GetClass(), L"ButtonUI");
  EXPECT_STREQ(w.Find(L"title")->GetClass(), L"LabelUI");
  EXPECT_STREQ(w.Find(L"EtUserName")->GetClass(), L"EditUI");
  EXPECT_STREQ(w.Find(L"root")->GetClass(), L"VerticalLayoutUI");
  EXPECT_EQ(w.Find(L"title")->GetText(), L"\u9e6c\u9e6c\u5e73\u53f0");
  EXPECT_EQ(w.Find(L"NoSuchControl"), nullptr);

  // Only the last selected option of a group stays selected.
  EXPECT_FALSE(w.Get<COptionUI>(L"Op1", L"Option")->IsSelected());
  EXPECT_TRUE(w.Get<COptionUI>(L"Op2", L"Option")->IsSelected());
  // Building sends no notifications; the first paint sends "windowinit" once.
  Pump(50);
  EXPECT_EQ(w.Of(L"windowinit").size(), 1u);
  EXPECT_EQ(w.Of(L"selectchanged").size(), 0u);
  DestroyWindow(w.GetHWND());
}

TEST(Builder, LaysOutFixedStretchFloatAndPadding) {
  TestWindow w(kLayout);
  ASSERT_TRUE(w.Open()) << w.buildError;
  // Forces a layout pass so that positions can be read right away.
  w.pm.UpdateLayout();
  auto pos = [&](const wchar_t* name) { return w.Find(name)->GetPos(); };
  // inset 10, childpadding 5: bar at y 10..40; edit after 5 + padding 5.
  EXPECT_EQ(pos(L"bar").top, 10);
  EXPECT_EQ(pos(L"bar").bottom, 40);
  // The bar spans the inset: from 10 to 400 - 10 = 390.
  EXPECT_EQ(pos(L"bar").left, 10);
  EXPECT_EQ(pos(L"bar").right, 390);
  EXPECT_EQ(pos(L"title").left, 10);
  EXPECT_EQ(pos(L"title").right, 110);
  EXPECT_EQ(pos(L"BtnClose").right, 390);
  // The bar is 380 wide. The title takes 100 and the button 60, so the stretching Control takes
  // 220; the button sits from 330 to 390.
  EXPECT_EQ(pos(L"BtnClose").left, 330);
  EXPECT_EQ(pos(L"BtnClose").top, 13);  // 24 high, centred in the 30-high row
  // Bar bottom 40, plus childpadding 5, plus the edit's top padding 5, gives 50; its height of 30
  // ends it at 80.
  EXPECT_EQ(pos(L"EtUserName").top, 50);
  EXPECT_EQ(pos(L"EtUserName").bottom, 80);
  // The stretch container takes what is left: 300 - 10 - 10 - 30 - 35 - 20 - 20 - 4 * 5 = 155.
  EXPECT_EQ(pos(L"stretch").top, 85);
  EXPECT_EQ(pos(L"stretch").bottom, 240);
  EXPECT_EQ(pos(L"Op2").bottom, 290);
  // A floating child sits at its pos relative to its parent.
  EXPECT_EQ(pos(L"Floater").left, 30);
  EXPECT_EQ(pos(L"Floater").top, 95);
  EXPECT_EQ(pos(L"Floater").right, 130);
  DestroyWindow(w.GetHWND());
}

// Layout text paired with the prefix its error message must start with.
struct BadLayout {
  const char* text;
  const wchar_t* expected;
};

TEST(Builder, BadLayoutsGiveErrorsWithFileAndLine) {
  const BadLayout cases[] = {
      {"<Window>\n<VerticalLayout>\n</Window>", L"test.xml:3: end tag does not match"},
      {"<Window>\n<VerticalLayout>\n<Slider/>\n</VerticalLayout></Window>", L"test.xml:3: unknown control <Slider>"},
      {"<Window>\n<Button>\n<Label/>\n</Button></Window>", L"test.xml:3: <Button> cannot hold controls"},
      {"<Window>\n<Combo>\n<Button/>\n</Combo></Window>", L"test.xml:3: <Combo> cannot hold <Button>"},
      {"<Window><Label/>\n<Label/></Window>", L"test.xml:2: a layout has one root control"},
      {"<Window size=\"1,1\"/>", L"test.xml:1: the layout has no root control"},
      {"\xff\xfe<Window/>", L"test.xml:1: '<' expected"},
      {"<Window><Label text=\"\xc3(\"/></Window>", L"test.xml:1: invalid UTF-8"},
      {"<Window><Include/></Window>", L"test.xml:1: Include needs a source"},
  };
  // A fresh manager and builder for each case, so no error or state carries over between cases.
  for (const BadLayout& c : cases) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.CreateFromText(c.text, &pm, L"test.xml");
    EXPECT_EQ(root, nullptr) << c.text;
    // A result of 0 from find means the message begins with the expected text; any detail after it
    // is allowed.
    EXPECT_EQ(builder.GetLastErrorMessage().find(c.expected), 0u)
        << c.text << " -> " << std::string(builder.GetLastErrorMessage().begin(), builder.GetLastErrorMessage().end());
    // When a case builds a tree unexpectedly, it is freed here; otherwise root is null and the
    // delete does nothing.
    delete root;
  }
}

// Writes three layouts into a test folder and points the resource path there, so Create can
// resolve the relative names.
TEST(Builder, MissingFileIsNamedAndIncludesWork) {
  std::wstring folder = SkinFolder() + L"builder_test\\";
  CreateDirectoryW(SkinFolder().c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  CPaintManagerUI::SetResourcePath(folder);
  {
    std::ofstream page(std::wstring(folder + L"page.xml").c_str(), std::ios::binary);
    page << "<VerticalLayout name=\"page\"><Button name=\"Inner\" text=\"\xe5\x86\x85\"/></VerticalLayout>";
    std::ofstream main(std::wstring(folder + L"main.xml").c_str(), std::ios::binary);
    // TabLayout has two children, a Label and the Include's page; selectedid 1 selects the
    // included page.
    main << "<Window size=\"200,100\"><TabLayout name=\"tabs\" selectedid=\"1\"><Label/>"
            "<Include source=\"page.xml\"/></TabLayout></Window>";
    std::ofstream loop(std::wstring(folder + L"loop.xml").c_str(), std::ios::binary);
    // loop.xml includes itself, so the builder has to stop at its nesting limit instead of
    // recursing without end.
    loop << "<Window><VerticalLayout><Include source=\"loop.xml\"/></VerticalLayout></Window>";
  }
  CPaintManagerUI pm;
  CDialogBuilder builder;
  EXPECT_EQ(builder.Create(L"absent.xml", &pm), nullptr);
  // The error message must begin with the name of the missing file.
  EXPECT_EQ(builder.GetLastErrorMessage().find(L"absent.xml: cannot open layout file "), 0u);

  CControlUI* root = builder.Create(L"main.xml", &pm);
  ASSERT_NE(root, nullptr) << std::string(builder.GetLastErrorMessage().begin(), builder.GetLastErrorMessage().end());
  auto* tabs = static_cast<CTabLayoutUI*>(root->GetInterface(L"TabLayout"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->GetCount(), 2);
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_NE(root->FindControlByName(L"Inner"), nullptr);
  delete root;

  EXPECT_EQ(builder.Create(L"loop.xml", &pm), nullptr);
  EXPECT_NE(builder.GetLastErrorMessage().find(L"nested too deeply"), std::wstring::npos);
  // Resets the resource path, so later tests do not inherit the test folder.
  CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace
}  // namespace duitest
