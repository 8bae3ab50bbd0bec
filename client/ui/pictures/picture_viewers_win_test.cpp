// The picture viewer and the single-picture window, and pictures arriving on the main
// connection, driven in-process in the main window.
#include <gtest/gtest.h>

#include "base/text.h"
#include "client/ui/testing/page_test_fixture_win.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/ui/pictures/picture_viewers_win.h"
#include "client/ui/testing/test_pictures_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using namespace yy::protocol;
using testing::TestPicture;

class PictureViewersTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    viewers = frame->Controller<CPictureViewers>();
    ASSERT_NE(viewers, nullptr);
    folder = fake.ProgramFolder();
  }
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteTaskPicture(folder, name, std::vector<uint8_t>(bytes.begin(), bytes.end())));
  }
  void Remove(const std::string& name) { DeleteFileW(PictureAbsolute(folder, TaskPicturePath(name)).c_str()); }
  std::wstring Label() { return CUIAutomation::GetText(viewers->viewer()->PaintManager(), L"LblPicName"); }
  DuiLib::CPaintManagerUI& vpm() { return viewers->viewer()->PaintManager(); }

  CPictureViewers* viewers = nullptr;
  std::wstring folder;
};

TEST_F(PictureViewersTest, ListWrapsAndMissingPicturesAreAskedForOnTheRightChannel) {
  viewers->ShowPictures({});
  viewers->ShowPictures({"..\\..\\evil.jpg"});
  EXPECT_TRUE(viewers->viewer() == nullptr || !IsWindowVisible(viewers->viewer()->GetHWND()));

  const std::string a = "20260101120000_1.jpg", old = "20150411080000_2.jpg", fresh = "20150412080000_3.jpg";
  Put(a, TestPicture(400, 300, 26, 158, 143));
  Remove(old);
  Remove(fresh);
  viewers->ShowPictures({a, old, "bad/name.jpg", fresh});
  ASSERT_NE(viewers->viewer(), nullptr);
  const HWND viewer = viewers->viewer()->GetHWND();
  EXPECT_TRUE(IsWindowVisible(viewer));
  EXPECT_EQ(Label(), L"20260101120000_1.jpg    1/3");
  EXPECT_FALSE(CUIAutomation::IsVisible(vpm(), L"LblPicWait"));
  testkit::PumpMessages(200);
  testkit::SaveScreenshot(viewer, L"showpic");

  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnPre"));  // first -> last
  EXPECT_EQ(Label(), L"20150412080000_3.jpg    3/3");
  EXPECT_TRUE(CUIAutomation::IsVisible(vpm(), L"LblPicWait"));
  ASSERT_EQ(fake.sentPictures.size(), 1u);
  EXPECT_EQ(static_cast<DownloadPicSnd*>(fake.sentPictures[0].get())->pictureName, fresh);
  EXPECT_EQ(static_cast<DownloadPicSnd*>(fake.sentPictures[0].get())->viewerFlag, 1);
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnNext"));  // last -> first
  EXPECT_EQ(Label(), L"20260101120000_1.jpg    1/3");
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnNext"));
  EXPECT_EQ(Label(), L"20150411080000_2.jpg    2/3");
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"DownloadPicSnd"});
  EXPECT_EQ(fake.Last<DownloadPicSnd>()->pictureName, old);

  // The picture arrives on the main connection: written, and the viewer shows it.
  auto reply = std::make_unique<DownloadPicRcv>();
  reply->pictureName = old;
  reply->viewerFlag = 1;
  const std::string bytes = TestPicture(300, 200, 230, 120, 40);
  reply->picture.assign(bytes.begin(), bytes.end());
  testing::Deliver(hwnd, 23, std::move(reply));
  EXPECT_EQ(PictureFileSize(PictureAbsolute(folder, TaskPicturePath(old))), static_cast<int64_t>(bytes.size()));
  EXPECT_FALSE(CUIAutomation::IsVisible(vpm(), L"LblPicWait"));

  // The picture connection's arrival is announced on the UI thread.
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnNext"));
  Put(fresh, bytes);
  ASSERT_TRUE(fake.pictureWritten);
  fake.pictureWritten(fresh, true);
  EXPECT_FALSE(CUIAutomation::IsVisible(vpm(), L"LblPicWait"));

  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnMax"));
  EXPECT_TRUE(IsZoomed(viewer));
  EXPECT_TRUE(CUIAutomation::IsVisible(vpm(), L"BtnRestore"));
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnRestore"));
  EXPECT_FALSE(IsZoomed(viewer));
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnClose"));
  EXPECT_FALSE(IsWindowVisible(viewer));
  SendMessageW(viewer, WM_CLOSE, 0, 0);  // the system menu's close hides it too
  EXPECT_TRUE(IsWindow(viewer));
  viewers->ShowPictures({a});
  EXPECT_EQ(viewers->viewer()->GetHWND(), viewer);
  EXPECT_EQ(Label(), L"20260101120000_1.jpg    1/1");
}

// Product pictures of page 5 and of a copied form are asked for without the viewer's flag; when
// they arrive, on either connection, the main window is repainted so their buttons show them
// (the toolkit retries an image that failed to load on the next paint).
TEST_F(PictureViewersTest, PicturesArrivingForThePagesRepaintTheMainWindow) {
  ShowWindow(hwnd, SW_SHOW);
  testkit::PumpMessages(100);
  const std::string name = "20260101120000_138001.jpeg";
  const std::string bytes = TestPicture(150, 100, 26, 158, 143);

  ValidateRect(hwnd, nullptr);
  auto reply = std::make_unique<DownloadPicRcv>();
  reply->pictureName = name;
  reply->viewerFlag = 0;
  reply->picture.assign(bytes.begin(), bytes.end());
  testing::Deliver(hwnd, 23, std::move(reply));
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));

  ValidateRect(hwnd, nullptr);
  ASSERT_TRUE(fake.pictureWritten);
  fake.pictureWritten(name, false);
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));
  EXPECT_EQ(viewers->viewer(), nullptr);  // no viewer is made for it
}

// A server that answers a picture with result 0 and no bytes: nothing is written, the download
// counts as failed, and the name is asked for once per viewing; a hidden viewer asks nothing.
TEST_F(PictureViewersTest, AnEmptyAnswerIsAFailedDownloadAskedForOncePerViewing) {
  const std::string lost = "20150411080000_9.jpg";  // an old picture: asked on the main connection
  Remove(lost);
  viewers->ShowPictures({lost});
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"DownloadPicSnd"});
  for (int i = 0; i < 3; ++i) {
    auto empty = std::make_unique<DownloadPicRcv>();
    empty->pictureName = lost;
    empty->viewerFlag = 1;
    testing::Deliver(hwnd, 23, std::move(empty));
  }
  EXPECT_EQ(PictureFileSize(PictureAbsolute(folder, TaskPicturePath(lost))), -1);
  EXPECT_EQ(boxes.LastText(), L"下载图片失败");
  ASSERT_TRUE(fake.pictureWritten);
  fake.pictureWritten(lost, true);  // the picture connection's announcement
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnNext"));  // the one picture again
  EXPECT_EQ(fake.sent.size(), 1u);
  EXPECT_TRUE(CUIAutomation::IsVisible(vpm(), L"LblPicWait"));

  // Closed, it only hides: late announcements ask nothing.
  ASSERT_TRUE(CUIAutomation::Click(vpm(), L"BtnClose"));
  fake.pictureWritten(lost, true);
  EXPECT_EQ(fake.sent.size(), 1u);
  EXPECT_TRUE(fake.sentPictures.empty());

  // A new viewing asks once more.
  viewers->ShowPictures({lost});
  EXPECT_EQ(fake.sent.size(), 2u);
}

TEST_F(PictureViewersTest, DownloadFailuresAndHostileNames) {
  auto failed = std::make_unique<DownloadPicRcv>();
  failed->result = 1;
  testing::Deliver(hwnd, 23, std::move(failed));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.LastText(), L"下载图片失败");
  EXPECT_EQ(boxes.boxes[0].owner, nullptr);

  auto hostile = std::make_unique<DownloadPicRcv>();
  hostile->pictureName = "20150411\\..\\..\\..\\escape.jpg";
  hostile->picture = {1, 2, 3};
  testing::Deliver(hwnd, 23, std::move(hostile));
  EXPECT_EQ(PictureFileSize(folder + L"..\\..\\escape.jpg"), -1);
  EXPECT_EQ(PictureFileSize(folder + L"..\\escape.jpg"), -1);
}

TEST_F(PictureViewersTest, AutoSizeWindowFitsThePictureAndSurvivesABadFile) {
  const std::wstring good = testing::WriteTemp(L"autosize.bmp", TestPicture(300, 200, 26, 158, 143));
  CAutoSizePicWnd* window = CAutoSizePicWnd::Open(nullptr, good);
  ASSERT_NE(window, nullptr);
  const HWND shown = window->GetHWND();
  RECT rc;
  GetClientRect(shown, &rc);
  EXPECT_NEAR(rc.right - rc.left, 300, 2);  // HIMETRIC / 26.5 truncates
  EXPECT_NEAR(rc.bottom - rc.top, 220, 2);
  wchar_t title[32];
  GetWindowTextW(shown, title, 32);
  EXPECT_STREQ(title, L"显示图片");
  testkit::PumpMessages(200);
  testkit::SaveScreenshot(shown, L"autosizepic");
  ASSERT_TRUE(CUIAutomation::Click(window->PaintManager(), L"BtnClose"));
  testkit::PumpMessages(100);
  EXPECT_FALSE(IsWindow(shown));

  const std::wstring bad = testing::WriteTemp(L"not-a-picture.jpg", "definitely not a picture");
  window = CAutoSizePicWnd::Open(nullptr, bad);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(CUIAutomation::IsVisible(window->PaintManager(), L"LblNoPic"));
  DestroyWindow(window->GetHWND());
  window = CAutoSizePicWnd::Open(nullptr, L"C:\\no\\such\\file.jpg");
  ASSERT_NE(window, nullptr);
  DestroyWindow(window->GetHWND());
}

}  // namespace
}  // namespace yy::client
