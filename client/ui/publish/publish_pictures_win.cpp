// Page 0's pictures: the two product pictures captured from the screen, the review pictures
// chosen from files, and their upload before a publish.
#include "base/text.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"

namespace yy::client {

using namespace DuiLib;
using namespace yy::protocol;

namespace {

const wchar_t kNoPicture[] = L"点击截取宝贝图片";

// A picture button shows `image` (empty: none) and `text`.
void ShowOnButton(PageHost& host, const wchar_t* name, const std::wstring& image, const wchar_t* text) {
  CControlUI* control = host.Find(name);
  if (auto* button = control ? static_cast<CButtonUI*>(control->GetInterface(L"Button")) : nullptr) {
    button->SetNormalImage(image);
    button->SetText(text);
  }
}

}  // namespace

// Every review picture is read before anything goes out, so a picture that cannot be read
// stops the publish instead of sending a name the server has no bytes for.
bool CPublishPage::SendReviewPictures() {
  PageHost& h = host();
  const std::wstring folder = h.Services().ProgramFolder();
  std::vector<std::unique_ptr<ChatMsgSnd>> uploads;
  for (const std::string& name : reviewPictures_) {
    if (name.empty()) continue;
    std::vector<uint8_t> bytes;
    const ReadResult read = ReadPictureFile(PictureAbsolute(folder, TaskPicturePath(name)), kMaxReviewPictureBytes, &bytes);
    if (read == ReadResult::kNoMemory) return Show("内存不够"), false;
    if (read != ReadResult::kOk) return Show("晒图图片读取失败，请重新添加晒图图片"), false;
    auto upload = std::make_unique<ChatMsgSnd>();
    upload->userId = h.Services().UserId();
    upload->kind = ChatMsgSnd::kPictureSent;
    upload->time = name.substr(0, 14);
    upload->taskId = static_cast<int32_t>(PhoneNumber32(h.Account().phone));
    upload->picture = std::move(bytes);
    uploads.push_back(std::move(upload));
  }
  for (auto& upload : uploads) h.Services().EnqueuePicture(std::move(upload));
  return true;
}

void CPublishPage::ClearReviewPictures() {
  for (int i = 0; i < 5; ++i) {
    reviewPictures_[i].clear();
    ShowOnButton(host(), kReviewPictureButtons[i], L"", L"加图");
  }
}

// ---- Pictures ----

void CPublishPage::CapturePicture(int index) {
  PageHost& h = host();
  ClientServices& services = h.Services();
  // Both pictures captured within one second would share a name: take the next free second.
  LocalTime stamp = ToLocalTime(services.Now());
  std::string name = ProductPictureName(stamp, h.Account().accountName);
  while (name == pictures_[1 - index].name) {
    stamp = AddSeconds(stamp, 1);
    name = ProductPictureName(stamp, h.Account().accountName);
  }
  const std::wstring path = PictureAbsolute(services.ProgramFolder(), TaskPicturePath(name));

  const auto forget = [&] {
    pictures_[index] = ProductPicture{};
    ShowOnButton(h, kProductPictureButtons[index], L"btn.jpg", kNoPicture);
  };
  // A capture that cannot even start says why: a silently unchanged button looks like a dead one.
  if (TaskPicturePath(name).empty() || !EnsureFolder(path.substr(0, path.find_last_of(L'\\')))) {
    forget();
    return Show("截图无法保存：图片文件夹无法创建，请检查程序目录是否可写");
  }
  ::ShowWindow(h.Window(), SW_HIDE);
  services.Sleep(500);
  const bool captured = services.CaptureScreen(path);
  if (h.Closing()) return;  // the capture runs a message loop; the window is going
  ::ShowWindow(h.Window(), SW_SHOW);
  if (!captured) return forget();  // cancelled by the merchant
  std::vector<uint8_t> bytes;
  const ReadResult read = ReadPictureFile(path, kMaxCaptureBytes, &bytes);
  if (read == ReadResult::kTooLarge) return Show("截图不能大于500K，请截图更小区域");
  if (read == ReadResult::kNoMemory) return Show("内存不够!\n");
  if (read != ReadResult::kOk) {
    forget();
    return Show("截图读取失败，请重新截取宝贝图片");
  }
  pictures_[index] = ProductPicture{name, std::move(bytes)};
  ShowOnButton(h, kProductPictureButtons[index], path, L"");
}

void CPublishPage::TakeCopiedPictures(const std::string& picture1Name, const std::string& picture2Name) {
  const std::string* names[2] = {&picture1Name, &picture2Name};
  for (int i = 0; i < 2; ++i) {
    const std::string relative = TaskPicturePath(*names[i]);
    pictures_[i] = relative.empty() ? ProductPicture{} : ProductPicture{*names[i], {}};
    if (relative.empty()) {
      ShowOnButton(host(), kProductPictureButtons[i], L"btn.jpg", kNoPicture);
    } else {
      ShowOnButton(host(), kProductPictureButtons[i], PictureAbsolute(host().Services().ProgramFolder(), relative), L"");
    }
  }
}

void CPublishPage::ChooseReviewPicture(int index) {
  PageHost& h = host();
  ClientServices& services = h.Services();
  const std::wstring chosen = services.OpenFileDialog(h.Window(), L"JPG Files (*.jpg)|*.jpg||");
  if (h.Closing()) return;  // the dialog runs a message loop; the window is going
  if (chosen.empty()) {
    reviewPictures_[index].clear();
    return ShowOnButton(h, kReviewPictureButtons[index], L"", L"加图");
  }
  const int64_t size = PictureFileSize(chosen);
  if (size <= 0) return Show("图片无法读取");  // an empty file is no picture; it would upload as one
  if (static_cast<uint64_t>(size) > kMaxReviewPictureBytes) return Show("图片不能大于1M");

  // Two pictures chosen within one second would share a name: take the next free second.
  LocalTime stamp = ToLocalTime(services.Now());
  std::string name = ReviewPictureName(stamp, h.Account().phone);
  for (int other = 0; other < 5;) {
    if (other != index && reviewPictures_[other] == name) {
      stamp = AddSeconds(stamp, 1);
      name = ReviewPictureName(stamp, h.Account().phone);
      other = 0;
    } else {
      ++other;
    }
  }
  const std::wstring copy = PictureAbsolute(services.ProgramFolder(), TaskPicturePath(name));
  if (!EnsureFolder(copy.substr(0, copy.find_last_of(L'\\'))) || !CopyFileW(chosen.c_str(), copy.c_str(), FALSE)) {
    return Show("图片无法读取");
  }
  reviewPictures_[index] = name;
  ShowOnButton(h, kReviewPictureButtons[index], copy, L"");
}

}  // namespace yy::client
