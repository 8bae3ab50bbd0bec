/*
 * Implements the setup wizard: one top-level window holds every page's child controls, each
 * recorded with its page in controls_, and SwitchTo shows one page's set. Show builds the window
 * and pages, hands them to WizardRequests, runs the plug-ins, then either goes straight to the
 * install or shows the welcome page. Next and Back pass through Step, which asks plug-ins, then
 * Go, which sets the shared buttons and, on the installing page, runs the engine's install inside
 * the message handler. The component tree lives in items_ and is mirrored into the tree view
 * through the index-aligned handles_. End sets ended_ and wakes Run's message loop so it returns
 * the exit code.
 */
#include "installer/wizard_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <map>
#include <vector>

#include "installer/basic_ui_win.h"
#include "installer/common_controls_win.h"
#include "installer/install_actions_win.h"
#include "installer/picture_win.h"
#include "installer/window_keys_win.h"
#include "installer/plugins_win.h"
#include "installer/wizard_requests_win.h"
#include "installer/wizard_rules.h"

namespace installer {
namespace {

// The height of the white header band; the etched rule is placed just below it.
constexpr int kHeaderHeight = 58;
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kAccent = RGB(0, 102, 204);

// requests_ keeps a reference to this object as its WizardRequestHost, so it must not outlive the
// Wizard.
class Wizard : public WizardWindow, public BasicUi, public WizardRequestHost {
 public:
  Wizard() : requests_(std::make_unique<WizardRequests>(*this)) {}
  ~Wizard() override {
    // Reset before the windows go: messages sent during DestroyWindow reach Proc, whose
    // WM_NCHITTEST and WM_WINDOWPOSCHANGED branches check requests_ for null.
    requests_.reset();  // plug-ins hear nothing more
    for (HWND w : {unpack_, hwnd_})
      if (w) DestroyWindow(w);
    // GDI objects are deleted only after the windows using them are destroyed.
    for (HGDIOBJ o : objects_) DeleteObject(o);
  }

  // WizardPages.
  EngineUi& ui() override { return *this; }
  // If Show fails, Run returns 1 without entering the loop.
  int Run(SetupEngine& engine) override {
    if (!Show(engine)) return 1;
    MSG msg;
    // ended_ is rechecked after each message; End posts WM_NULL so GetMessageW returns and the
    // loop sees the flag.
    while (!ended_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // IsDialogMessageW gives Tab, Enter and Esc handling across the WS_TABSTOP controls.
      if (!IsDialogMessageW(hwnd_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    return exitCode_;
  }
  HWND hwnd() const override { return hwnd_; }
  int page() const override { return page_; }
  HWND unpackingBox() const override { return unpack_; }
  bool ended() const override { return ended_; }

  // EngineUi.
  void Log(const std::string& line) override {
    // Background installs have no window, so logging then does nothing.
    if (!hwnd_) return;
    const std::wstring w = W(line);
    SetWindowTextW(Item(kInstallStatus), w.c_str());
    // Each line is appended to the detail list and selected, which scrolls the list to the latest
    // line.
    const LRESULT at = SendMessageW(Item(kDetailList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    SendMessageW(Item(kDetailList), LB_SETCURSEL, WPARAM(at), 0);
  }
  void SetProgress(int percent) override {
    if (hwnd_) SendMessageW(Item(kInstallProgress), PBM_SETPOS, WPARAM(percent), 0);
  }
  // Background installs have no window: these then do nothing.
  void ShowInstallPage() override {
    if (hwnd_) SwitchTo(kInstallingPage);
  }
  // Only records the request; Go reads installed_ when endsAtFinish is set.
  void ShowFinishPage() override { installed_ = true; }
  void* TaskbarWindow() override { return hwnd_; }
  void ShowUnpacking(bool show) override {
    if (!show) {
      // Cleared after destruction so a later show creates a fresh box.
      if (unpack_) DestroyWindow(unpack_);
      unpack_ = nullptr;
      return;
    }
    if (!unpack_) CreateUnpackingBox();
  }
  void SetUnpackingPercent(int percent) override {
    // Setting a percent also creates the box on demand.
    if (!unpack_) CreateUnpackingBox();
    const std::wstring p = percent == kUnpackingJoined ? L"unzipped" : std::to_wstring(percent) + L"%";
    SetWindowTextW(GetDlgItem(unpack_, 1), (L"Please wait while Setup is\r\n\r\n   upacking data: " + p).c_str());
    SetWindowTextW(unpack_, (L"unpacking data: " + p).c_str());
    UpdateWindow(unpack_);
  }

  bool Show(SetupEngine& engine) override {
    engine_ = &engine;
    const SetupConfig& c = engine.config();
    name_ = c.Setting("傻子软件名称");
    version_ = c.Setting("软件版本");
    if (!CreateMainWindow()) return false;
    SetOwner(hwnd_);
    BuildPages();
    // The welcome, installing and finish pages are always visible; the licence page appears only
    // when there is licence text.
    visible_ = {true, !c.Licence().empty(), c.data.Get("界面_可视", "选择组件可视") == kTrue,
                c.data.Get("界面_可视", "浏览目录可视") == kTrue, true, true};
    // Attach must come before CallPlugins, so the plug-ins find the pages and the page table.
    requests_->Attach(engine, visible_);
    // Set-up step 3: the window, its pages and the page table exist now.
    engine.CallPlugins();
    // Read after CallPlugins, since plug-ins may have changed it.
    const int show = requests_->showAtSetUp() ? SW_SHOW : SW_HIDE;
    // A direct run skips the earlier pages: Go(kInstallingPage) starts the install at once.
    if (engine.direct()) {
      ShowWindow(hwnd_, show);
      Go(kInstallingPage);
    } else {
      SwitchTo(kWelcomePage);
      // SwitchTo never touches the shared buttons, and Go is not used here, so Back is hidden
      // explicitly.
      ShowWindow(Item(kBackButton), SW_HIDE);
      ShowWindow(hwnd_, show);
    }
    return true;
  }

 private:
  // --- building ---
  bool CreateMainWindow() {
    InitCommonControlClasses(ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Wizard::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = L"YYSetupWizard";
    RegisterClassExW(&wc);
    // An empty 窗口标题 text makes WizardCaption use its template.
    const std::string caption = WizardCaption(Text("窗口标题", ""), name_, version_);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A 503x363 window centred in the work area; this is passed as lpParam and picked up in
    // WM_NCCREATE.
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, wc.lpszClassName, W(caption).c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, (work.right - 503) / 2,
                            (work.bottom - 363) / 2, 503, 363, nullptr, nullptr, wc.hInstance, this);
    // caption_ is kept as the title of the cancel question.
    caption_ = caption;
    if (!hwnd_) return false;
    // Fonts and the brush go through Keep, so the destructor deletes them.
    font_ = Keep(CreateUiFont(-12));
    bold_ = Keep(CreateUiFont(-14, true));
    heading_ = Keep(CreateUiFont(-17, true));
    white_ = Keep(CreateSolidBrush(kWhite));
    return true;
  }

  std::string Text(const char* key, const std::string& fallback) const {
    // An empty GUI text selects the fallback, and literal "\n" sequences become CRLF, as
    // multi-line static controls need.
    const std::string t = engine_->config().GuiText(key);
    return ReplaceAll(t.empty() ? fallback : t, "\\n", "\r\n");
  }

  HWND Add(int page, const wchar_t* cls, int id, int x, int y, int w, int h, DWORD style, const std::string& text = "",
           DWORD exStyle = 0) {
    // Controls of no page (-1) belong to every page and stay visible.
    HWND c = CreateWindowExW(exStyle, cls, W(text).c_str(), WS_CHILD | (page < 0 ? WS_VISIBLE : 0) | style, x, y, w, h,
                             addParent_ ? addParent_ : hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, WPARAM(font_), FALSE);
    // Only page controls are recorded; shared ones (page -1) are never hidden by SwitchTo.
    if (page >= 0) controls_.push_back({page, c});
    return c;
  }
  HWND Label(int page, int x, int y, int w, int h, const std::string& text, HFONT font = nullptr, int id = 0) {
    HWND c = Add(page, L"STATIC", id, x, y, w, h, SS_LEFT | SS_NOPREFIX, text);
    if (font) SendMessageW(c, WM_SETFONT, WPARAM(font), FALSE);
    return c;
  }

  // The title and subtitle labels are recorded for WM_CTLCOLORSTATIC to paint on white; width_
  // must already be set.
  void Header(int page, const std::string& title, const std::string& subtitle) {
    Add(page, L"STATIC", 0, 0, 0, width_, kHeaderHeight, SS_WHITERECT);
    headerTitles_.push_back(Label(page, 16, 10, 330, 20, title, bold_));
    headerTexts_.push_back(Label(page, 28, 33, 320, 18, subtitle));
    HWND pic = Add(page, L"STATIC", 0, width_ - 150, 2, 147, 53, SS_BITMAP | SS_CENTERIMAGE);
    if (smallPicture_) SetStaticBitmap(pic, smallPicture_);
    // One picture per page; a later header for the same tab replaces the entry.
    pictures_[page] = pic;
    Add(page, L"STATIC", 0, 0, kHeaderHeight, width_, 2, SS_ETCHEDHORZ);
    // The company line: the name, then a rule up to the right edge.
    Label(page, 10, 283, 120, 16, company_);
    Add(page, L"STATIC", 0, 132, 291, width_ - 142, 2, SS_ETCHEDHORZ);
  }
  void BigPicture(int page) {
    HWND pic = Add(page, L"STATIC", 0, 0, 0, 164, 288, SS_BITMAP);
    if (bigPicture_) SetStaticBitmap(pic, bigPicture_);
    pictures_[page] = pic;
    Add(page, L"STATIC", 0, 0, 289, width_, 2, SS_ETCHEDHORZ);
  }

  void BuildPages() {
    const SetupConfig& c = engine_->config();
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // width_ drives every header's layout and the tree's clamp, so it is set before any page is
    // built.
    width_ = rc.right;
    const std::string nv = name_ + version_;
    smallPicture_ = Keep(BitmapFromPictureBytes(c.pictures[1], 147, 53));
    bigPicture_ = Keep(BitmapFromPictureBytes(c.pictures[0], 164, 288));
    // The text column starts right of the 164-pixel big picture.
    const int textLeft = 180, textWidth = width_ - textLeft - 16;
    // The placeholder is replaced in the configured text too, not only in the fallback.
    company_ = ReplaceAll(Text("版权", "傻子公司版权所有"), "傻子公司版权所有", c.Setting("公司名称"));

    // Welcome.
    BigPicture(kWelcomePage);
    Label(kWelcomePage, textLeft, 18, textWidth, 56,
          ReplaceAll(Text("欢迎0", "欢迎使用 傻子软件 版本-安装向导"), "傻子软件 版本", name_ + " " + version_), heading_);
    Label(kWelcomePage, textLeft, 84, textWidth, 190,
          ReplaceAll(Text("欢迎1", "这个向导将指引你完成“傻子软件版本”的安装进程。\r\n\r\n在开始安装之前，建议先关闭其他所有应用程序。"
                                   "这将允许“安装程序”更新指定的系统文件，而不需要重新启动你的计算机。\r\n\r\n单击 [下一步(N)] 继续。"),
                     "傻子软件版本", nv));

    // Licence.
    Header(kLicencePage, Text("协议0", "许可证协议"),
           ReplaceAll(Text("协议1", "在安装“傻子软件版本”之前，请阅读授权协议"), "傻子软件版本", name_));
    Label(kLicencePage, 20, 66, 455, 18, "按 [PgDn] 阅读“授权协议”的其余部分。");
    HWND box = Add(kLicencePage, L"EDIT", kLicenceBox, 20, 86, 455, 134,
                   ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP, "", WS_EX_CLIENTEDGE);
    // CRLF is first reduced to LF, then every LF becomes CRLF, so mixed line endings all end up as
    // CRLF for the multi-line edit.
    SetWindowTextW(box, W(ReplaceAll(ReplaceAll(c.Licence(), "\r\n", "\n"), "\n", "\r\n")).c_str());
    Label(kLicencePage, 20, 224, 455, 32,
          "如果你接受协议中的条款，单击 [我接受(I)] 继续安装。如果你选定 [取消(C)] ，安装程序将会关闭。必须接受协议才能安装本程序。");
    Add(kLicencePage, L"BUTTON", kAgreeBox, 20, 258, 300, 20, BS_AUTOCHECKBOX | WS_TABSTOP, "同意本协议的条款");

    // Components.
    Header(kComponentsPage, Text("组件0", "选择组件"), "选择你想要安装“" + nv + "“的那些功能。");
    Label(kComponentsPage, 20, 66, 455, 34,
          Text("组件2", "勾选你想要安装的组件，并解除勾选你不希望安装的组件。 单击 [下一步(N)] 继续。"));
    Label(kComponentsPage, 20, 112, 150, 18, Text("组件3", "选择安装的组件"));
    // The content area ends at the company line (y 283).
    const Place tree = TreePlace(c.components, {20, 132, 220, 142}, width_, 283);
    tree_ = Add(kComponentsPage, WC_TREEVIEWW, kComponentTree, tree.left, tree.top, tree.width, tree.height,
                TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | WS_TABSTOP, "", WS_EX_CLIENTEDGE);
    // Check boxes switched on after creation and before the items go in: given at creation, the
    // boxes can be drawn unchecked whatever their state.
    SetWindowLongPtrW(tree_, GWL_STYLE, GetWindowLongPtrW(tree_, GWL_STYLE) | TVS_CHECKBOXES);
    // TreeProc finds the Wizard through the tree's user data.
    SetWindowLongPtrW(tree_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The tree is subclassed; the original procedure is kept for CallWindowProcW.
    treeProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TreeProc)));
    Add(kComponentsPage, L"BUTTON", 0, 252, 126, 224, 148, BS_GROUPBOX, "描述");
    Label(kComponentsPage, 262, 146, 204, 120, kDefaultDescription, nullptr, kDescription);
    // The model is built first; FillTree then mirrors it into the control.
    items_ = BuildTree(c.components, c.Setting("基本组件勾选"));
    FillTree();

    // Install folder.
    Header(kFolderPage, Text("目录0", "选择安装位置"), "选择“" + nv + "”的安装文件夹");
    Label(kFolderPage, 20, 66, 455, 50,
          ReplaceAll(Text("目录2", "安装向导将安装 “傻子软件版本” 在下列文件夹。要安装到不同文件夹，单击 [浏览] 并选择其他的文件夹。"
                                   "单击 [安装] 开始安装进程。"),
                     "傻子软件版本", nv));
    const bool space = c.Setting("选择框_显示空间") == kTrue;
    // The group sits lower when the space lines are shown.
    const int groupTop = space ? 171 : 130;
    Add(kFolderPage, L"BUTTON", 0, 20, groupTop, 456, 58, BS_GROUPBOX, "目标文件夹");
    Add(kFolderPage, L"EDIT", kPathBox, 32, groupTop + 22, 320, 24, ES_AUTOHSCROLL | WS_TABSTOP,
        engine_->DefaultInstallPath(), WS_EX_CLIENTEDGE);
    Add(kFolderPage, L"BUTTON", kBrowseButton, 362, groupTop + 21, 102, 26, BS_PUSHBUTTON | WS_TABSTOP, "浏览目录...");
    // A non-numeric 压缩原大小 gives 0, shown as "0B".
    Label(kFolderPage, 20, 241, 300, 18, "所需空间: " + SizeText(std::strtoull(c.Setting("压缩原大小").c_str(), nullptr, 10)),
          nullptr, kRequiredSpace);
    Label(kFolderPage, 20, 261, 300, 18, "", nullptr, kFreeSpace);
    // The space labels are page controls that SwitchTo would show, so spaceHidden_ lets it hide
    // them again.
    if (!space) spaceHidden_ = true;
    RefreshFreeSpace();

    // Installing.
    Header(kInstallingPage, Text("安装0", "正在安装"), "“" + name_ + "”正在安装，请稍后…");
    Add(kInstallingPage, L"STATIC", kInstallStatus, 20, 70, 450, 18, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS);
    Add(kInstallingPage, PROGRESS_CLASSW, kInstallProgress, 20, 92, 456, 16, 0);
    // List mode 1 puts the list behind the details button, mode 2 shows no list, and any other
    // value shows the list.
    listMode_ = std::atoi(c.Setting("安装过程_列表").c_str());
    Add(kInstallingPage, L"BUTTON", kDetailsButton, 20, 116, 100, 24, BS_PUSHBUTTON | WS_TABSTOP, "显示细节(&D)");
    // The list and the details button share a top edge; only one of them is visible at a time.
    Add(kInstallingPage, L"LISTBOX", kDetailList, 20, 116, 456, 160, WS_VSCROLL | LBS_NOINTEGRALHEIGHT, "",
        WS_EX_CLIENTEDGE);
    AddInstallPicture(c.pictures[3]);

    // Finish.
    BigPicture(kFinishPage);
    Label(kFinishPage, textLeft, 18, textWidth, 56, "已完成 " + name_ + " " + version_ + "-安装程序", heading_);
    Label(kFinishPage, textLeft, 84, textWidth, 44,
          ReplaceAll(Text("完成1", "“傻子软件”已安装在您的系统。\r\n单击 [完成] 关闭此向导。"), "傻子软件", name_ + " " + version_));
    finishOptions_ = FinishOptions(c.data, name_, version_);
    // A missing or zero y places the first option at 132.
    int y = std::atoi(c.data.Get("完成后选项_列表", "y", "0").c_str());
    if (y == 0) y = 132;
    for (size_t i = 0; i < finishOptions_.size(); ++i) {
      // Hidden options get no box, but the ids keep following the option index, so FinishAction
      // can find the boxes by the same index.
      if (!finishOptions_[i].visible) continue;
      HWND box = Add(kFinishPage, L"BUTTON", kFirstFinishOption + int(i), textLeft, y, textWidth, 22,
                     BS_AUTOCHECKBOX | WS_TABSTOP, finishOptions_[i].title);
      SendMessageW(box, BM_SETCHECK, finishOptions_[i].checked ? BST_CHECKED : BST_UNCHECKED, 0);
      y += 26;
    }

    // Shared: the buttons.
    Add(-1, L"BUTTON", kBackButton, 232, 301, 80, 22, BS_PUSHBUTTON | WS_TABSTOP, "上一步(&P)");
    Add(-1, L"BUTTON", kNextButton, 320, 301, 80, 22, BS_DEFPUSHBUTTON | WS_TABSTOP, "下一步(&N)");
    Add(-1, L"BUTTON", kCancelWizardButton, 407, 301, 80, 22, BS_PUSHBUTTON | WS_TABSTOP, "取消(&C)");
  }

  // The install picture takes the detail list's place while the list is hidden: below the
  // details button in list mode 1, the whole list area otherwise. It is centred there.
  void AddInstallPicture(const std::string& bytes) {
    // In mode 1 the picture starts at 146, below the 24-pixel details button at 116.
    const int top = listMode_ == 1 ? 146 : 116, bottom = 276, left = 20, width = 456;
    const FittedPicture p = FitPicture(bytes, width, bottom - top, GetSysColor(COLOR_BTNFACE));
    // Without a bitmap no picture control is created.
    if (!Keep(p.bitmap)) return;
    // The picture is centred in its area. For example, a 200x100 picture in mode 0 lands at left
    // 20+(456-200)/2=148 and top 116+(160-100)/2=146.
    HWND pic = Add(kInstallingPage, L"STATIC", kInstallPicture, left + (width - p.width) / 2,
                   top + (bottom - top - p.height) / 2, p.width, p.height, SS_BITMAP);
    SetStaticBitmap(pic, p.bitmap);
  }

  void FillTree() {
    // handles_ is rebuilt so that handles_[i] is item i.
    TreeView_DeleteAllItems(tree_);
    handles_.assign(items_.size(), nullptr);
    for (size_t i = 0; i < items_.size(); ++i) {
      std::wstring text = W(items_[i].text);
      TVINSERTSTRUCTW ins{};
      // A parent always precedes its child, so its handle already exists here.
      ins.hParent = items_[i].parent >= 0 ? handles_[size_t(items_[i].parent)] : TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT | TVIF_PARAM;
      ins.item.pszText = text.data();
      ins.item.lParam = LPARAM(i);
      handles_[i] = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    // Check states are set after all items are inserted; expanding comes last.
    SyncTreeChecks();
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].expanded) TreeView_Expand(tree_, handles_[i], TVE_EXPAND);
  }
  void SyncTreeChecks() {
    for (size_t i = 0; i < items_.size(); ++i) TreeView_SetCheckState(tree_, handles_[i], items_[i].checked);
  }
  // A linear search; null or unknown handles give -1.
  int ItemIndex(HTREEITEM h) const {
    for (size_t i = 0; i < handles_.size(); ++i)
      if (handles_[i] == h) return int(i);
    return -1;
  }
  void Describe(int index) {
    // The default text is used when the item stands for no component or that component has no
    // description.
    std::string text = kDefaultDescription;
    if (index >= 0) {
      for (const Component& comp : engine_->config().components)
        if (comp.name == items_[size_t(index)].component && !comp.describe.empty()) {
          text.clear();
          // Description lines are joined with CRLF; if several components match, the last one
          // wins.
          for (const std::string& line : comp.describe) text += (text.empty() ? "" : "\r\n") + line;
        }
    }
    SetWindowTextW(Item(kDescription), W(text).c_str());
    // Plug-ins hear only of real items, not of the default text.
    if (index >= 0) requests_->Selected(handles_[size_t(index)]);
  }
  // The tree's own check box changed (mouse or space bar): propagate from the model.
  void TreeCheckChanged(int index) {
    if (index < 0) return;
    // Reads the state the control has just toggled to.
    const bool now = TreeView_GetCheckState(tree_, handles_[size_t(index)]) == 1;
    // When a plug-in refuses, the model is left alone; the sync below then restores the box from
    // the model in either case, and it also shows the propagation.
    if (requests_->CheckChanging(handles_[size_t(index)], now)) SetChecked(items_, index, now);
    SyncTreeChecks();
  }
  static LRESULT CALLBACK TreeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Wizard*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_MOUSEMOVE) {
      // The description follows the mouse by hit-testing the item under the cursor.
      TVHITTESTINFO hit{};
      // Coordinates are signed and relative to the tree's client area.
      hit.pt = {short(LOWORD(lp)), short(HIWORD(lp))};
      HTREEITEM h = TreeView_HitTest(hwnd, &hit);
      if (h && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMSTATEICON))) self->Describe(self->ItemIndex(h));
    }
    // Every message still reaches the tree's own procedure.
    return CallWindowProcW(self->treeProc_, hwnd, msg, wp, lp);
  }

  void RefreshFreeSpace() {
    wchar_t buf[1024] = {};
    GetWindowTextW(Item(kPathBox), buf, 1024);
    // The root is built from the first character, so "C:\Apps" gives "C:\"; if the free-space
    // query fails, the label shows only its prefix.
    std::wstring root = std::wstring(buf).substr(0, 1) + L":\\";
    ULARGE_INTEGER free{};
    std::string text = "可用空间: ";
    // The free space is rounded down to a whole KB, so for example 1500 bytes become 1024.
    if (buf[0] && GetDiskFreeSpaceExW(root.c_str(), &free, nullptr, nullptr)) text += SizeText(free.QuadPart / 1024 * 1024);
    SetWindowTextW(Item(kFreeSpace), W(text).c_str());
  }
  void Browse() {
    BROWSEINFOW bi{};
    bi.hwndOwner = hwnd_;
    bi.lpszTitle = L"请选择安装目录";
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    // Null means the dialog was cancelled.
    if (!pidl) return;
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(pidl, path)) {
      const SetupConfig& c = engine_->config();
      const std::string chosen =
          BrowsedInstallPath(U(path), c.Setting("自动添加路径") == kTrue, c.Setting("浏览目录自动添加"));
      SetWindowTextW(Item(kPathBox), W(chosen).c_str());
      RefreshFreeSpace();
    }
    // The ID list is freed whether or not a path came from it.
    CoTaskMemFree(pidl);
  }

  void CreateUnpackingBox() {
    const int w = 257, h = 70;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));  // busy
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"YYUnpackingBox";
    RegisterClassExW(&wc);
    // Centred on the screen, with no owner, and kept topmost above other windows.
    unpack_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, wc.lpszClassName, L"unpacking data: 0%", WS_POPUP | WS_BORDER,
                              GetSystemMetrics(SM_CXSCREEN) / 2 - 129, GetSystemMetrics(SM_CYSCREEN) / 2 - 35, w, h,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND icon = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 11, 48, 48, unpack_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SHFILEINFOW fi{};
    // The icon is taken from the program's own file.
    if (SHGetFileInfoW(OwnPath().c_str(), 0, &fi, sizeof fi, SHGFI_ICON | SHGFI_LARGEICON))
      SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(fi.hIcon), 0);
    // Id 1 lets SetUnpackingPercent find this label with GetDlgItem.
    HWND text = CreateWindowExW(0, L"STATIC", L"Please wait while Setup is\r\n\r\n   upacking data: 0%",
                                WS_CHILD | WS_VISIBLE | SS_LEFT, 68, 8, 180, 54, unpack_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(1)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(text, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // Shown without taking the focus from the wizard.
    ShowWindow(unpack_, SW_SHOWNOACTIVATE);
    UpdateWindow(unpack_);
  }

  // --- navigation ---
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  void SetButton(int id, const char* text, bool shown, bool enabled) {
    SetWindowTextW(Item(id), W(text).c_str());
    ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE);
    EnableWindow(Item(id), enabled);
  }
  void SwitchTo(int target) {
    // Shows every control of the target page and hides those of all other pages.
    for (const auto& [p, w] : controls_) ShowWindow(w, p == target ? SW_SHOW : SW_HIDE);
    // Runs after the loop above, which showed the space labels with the rest of the page.
    if (target == kFolderPage && spaceHidden_)
      for (int id : {kRequiredSpace, kFreeSpace}) ShowWindow(Item(id), SW_HIDE);
    if (target == kLicencePage && AgreementNotRequired()) ShowWindow(Item(kAgreeBox), SW_HIDE);
    if (target == kInstallingPage) {
      // The list shows unless the mode is 1 or 2; the picture takes its place otherwise.
      const bool list = listMode_ != 1 && listMode_ != 2;
      ShowWindow(Item(kDetailList), list ? SW_SHOW : SW_HIDE);
      ShowWindow(Item(kDetailsButton), listMode_ == 1 ? SW_SHOW : SW_HIDE);
      ShowWindow(Item(kInstallPicture), list ? SW_HIDE : SW_SHOW);
    }
    page_ = target;
    // The keyboard needs a visible, enabled control to act on, also when the next button was
    // disabled under it.
    keys_.Settle(hwnd_, keys_.Current(hwnd_), defaultButton_);
    // Plug-ins are notified first, then the request channels; both see page_ already set.
    engine_->plugins().Notify(1001, {target});
    requests_->PageChanged(target);
    UpdateWindow(hwnd_);
  }
  // 同意条款k: no agreement asked for, the box hidden and next never greyed by it.
  bool AgreementNotRequired() const { return engine_->config().Setting("同意条款k") == kTrue; }
  bool Agreed() const { return AgreementNotRequired() || SendMessageW(Item(kAgreeBox), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  void Go(int target) {
    // Any Go from the finish page runs the finish actions and ends the wizard.
    if (page_ == kFinishPage) {
      FinishAction();
      return;
    }
    // The buttons are reset each time; the cases below change only what differs.
    SetButton(kBackButton, "上一步(&P)", true, true);
    SetButton(kNextButton, "下一步(&N)", true, true);
    defaultButton_ = kNextButton;
    switch (target) {
      case kWelcomePage: ShowWindow(Item(kBackButton), SW_HIDE); break;
      case kLicencePage: {
        defaultButton_ = 0;
        // Next stays greyed until Agreed; the kAgreeBox command keeps it in step.
        SetButton(kNextButton, "我接受(&I)", true, Agreed());
        break;
      }
      case kFolderPage: SetButton(kNextButton, "安装(&I)", true, true); break;
      case kInstallingPage: {
        EnableWindow(Item(kBackButton), FALSE);
        EnableWindow(Item(kNextButton), FALSE);
        EnableWindow(Item(kCancelWizardButton), FALSE);
        // The close box does nothing while files are written: it shows so, like the cancel button.
        EnableMenuItem(GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        RedrawCaption();
        // The install runs inside this handler. The buttons are disabled and the close box greyed
        // first, and CloseRequested also ignores this page.
        const InstallOutcome outcome = engine_->Install(Choices());
        // Kept for InstallWithPassword to report.
        installOutcome_ = outcome;
        EnableMenuItem(GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
        RedrawCaption();
        EnableWindow(Item(kCancelWizardButton), TRUE);
        if (outcome != InstallOutcome::kInstalled) {
          // On failure the wizard returns to the folder page, or else the nearest visible page
          // before it; for example, with the folder page hidden and components shown, it returns
          // to components.
          target = visible_[kFolderPage] ? kFolderPage : NeighbourPage(visible_, kInstallingPage, -1);
          SetButton(kBackButton, "上一步(&P)", true, true);
          SetButton(kNextButton, "安装(&I)", true, true);
          if (target == kWelcomePage) ShowWindow(Item(kBackButton), SW_HIDE);
          break;
        }
        // When the engine ends at finish and ShowFinishPage was not called, the wizard ends
        // without showing the finish page.
        if (engine_->endsAtFinish() && !installed_) {
          End(0);
          return;
        }
        // Sent as a notification, not the veto query that Step makes with the same number.
        engine_->plugins().Notify(1002, {kInstallingPage, 1});
        target = kFinishPage;
        // Falls into the finish case so its buttons are set.
        [[fallthrough]];
      }
      case kFinishPage:
        SetButton(kNextButton, "完成(&F)", true, true);
        ShowWindow(Item(kBackButton), SW_HIDE);
        ShowWindow(Item(kCancelWizardButton), SW_HIDE);
        break;
      default: break;
    }
    // Also reached after a failed install, to show the page chosen above.
    SwitchTo(target);
  }
  void RedrawCaption() {
    // SWP_FRAMECHANGED repaints the caption, so the greyed or restored close box is drawn.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  void Step(int direction) {
    // Next on the finish page acts as Finish; Back there falls through to the normal path.
    if (page_ == kFinishPage && direction > 0) {
      FinishAction();
      return;
    }
    // Plug-ins hear of presses on their own pages too; those pages have no neighbours of their own.
    requests_->ReadVisible(visible_);
    // On a plug-in page (page_ ≥ kPageCount) there is no target, so after the plug-ins are asked,
    // nothing moves.
    const int target = page_ < kPageCount ? NeighbourPage(visible_, page_, direction) : -1;
    // Plug-ins are asked before the target check, so they hear presses even when no neighbour page
    // exists.
    if (engine_->plugins().Vetoes(1002, {page_, direction}) || target < 0) return;
    Go(target);
  }
  PageChoices Choices() const {
    PageChoices choices;
    wchar_t buf[1024] = {};
    GetWindowTextW(Item(kPathBox), buf, 1024);
    // The path is passed only when the folder page is visible; otherwise installPath stays empty.
    if (visible_[kFolderPage]) choices.installPath = U(buf);
    choices.componentChecked = ComponentChecks(items_, engine_->config().components,
                                               engine_->config().Setting("基本组件勾选"));
    // Holds a value only while InstallWithPassword runs.
    choices.pluginPassword = pluginPassword_;
    choices.startMenuGroup = requests_->startMenuGroup();
    return choices;
  }
  // The close box and Esc: nothing while files are being written, the end after the install,
  // the cancel question on the other pages.
  void CloseRequested() {
    if (page_ == kInstallingPage) return;
    if (page_ == kFinishPage) {
      End(0);
      return;
    }
    AskCancel();
  }
  void AskCancel() {
    const std::string question = "当前未完成安装 " + name_ + version_ + "，是否退出安装？";
    if (MessageBoxW(hwnd_, W(question).c_str(), W(caption_).c_str(), MB_YESNO | MB_ICONWARNING) == IDYES) {
      // Yes: plug-ins may still refuse the exit, otherwise the wizard ends with code 2. No: they
      // are told with 0.
      if (engine_->plugins().Vetoes(1003, {1})) return;
      End(2);
    } else {
      engine_->plugins().Notify(1003, {0});
    }
  }
  void FinishAction() {
    wchar_t buf[1024] = {};
    GetWindowTextW(Item(kPathBox), buf, 1024);
    const std::string path = NormalizeInstallPath(
        engine_->commandLine().installPath ? *engine_->commandLine().installPath : U(buf));
    std::unique_ptr<PrivateFolder> folder;
    for (size_t i = 0; i < finishOptions_.size(); ++i) {
      if (!finishOptions_[i].visible || finishOptions_[i].command.empty()) continue;
      // Each box is found by the option's index, as BuildPages numbered it.
      if (SendMessageW(Item(kFirstFinishOption + int(i)), BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
      // The private folder is created lazily, only once a command is due; if creation fails,
      // nothing runs and creation is tried again for the next command.
      if (!folder) folder = PrivateFolder::Create();
      // In test mode no command runs.
      if (folder && !engine_->testMode())
        RunConfiguredCommand(ReplaceAll(finishOptions_[i].command, "%InstallPath%", path), false, false, *folder, [] {});
    }
    // Then every component's finish section, with the component's check state.
    const SetupConfig& c = engine_->config();
    const std::vector<bool> states = ComponentChecks(items_, c.components, c.Setting("基本组件勾选"));
    size_t index = 0;
    for (const Component& comp : c.components) {
      if (comp.name == "Treelists") continue;
      // states follows the non-Treelists components in order, the same way ComponentChecks builds
      // it.
      const bool checked = index < states.size() && states[index];
      ++index;
      for (const std::string& line : comp.finish) {
        // Each finish line is interpreted with its component's check state; only run effects are
        // carried out.
        const ScriptEffect e = InterpretLine(line, checked);
        if (e.kind != ScriptEffect::kRun || engine_->testMode()) continue;
        if (!folder) folder = PrivateFolder::Create();
        if (folder) RunConfiguredCommand(ReplaceAll(e.command, "%InstallPath%", path), false, false, *folder, [] {});
      }
    }
    End(0);
  }
  void End(int code) {
    exitCode_ = code;
    ended_ = true;
    ShowWindow(hwnd_, SW_HIDE);
    // A thread message that wakes GetMessageW so Run's loop sees ended_.
    PostMessageW(nullptr, WM_NULL, 0, 0);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Stores this from CreateWindowExW; messages that arrive before WM_NCCREATE find no pointer
    // and go to DefWindowProcW.
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<Wizard*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // The key handler gets the first look at every message, with the current default button.
    if (LRESULT result = 0; self->keys_.Handle(hwnd, msg, wp, lp, self->defaultButton_, &result)) return result;
    switch (msg) {
      case WM_CTLCOLORSTATIC: {
        HWND c = reinterpret_cast<HWND>(lp);
        const auto in = [c](const std::vector<HWND>& list) {
          for (HWND t : list)
            if (t == c) return true;
          return false;
        };
        const bool title = in(self->headerTitles_);
        // Only header labels are repainted; other statics keep the default colours.
        if (!title && !in(self->headerTexts_)) break;
        SetBkColor(reinterpret_cast<HDC>(wp), kWhite);
        if (title) SetTextColor(reinterpret_cast<HDC>(wp), kAccent);
        // Returning the white brush paints the label's background white.
        return reinterpret_cast<LRESULT>(self->white_);
      }
      case WM_COMMAND:
        switch (LOWORD(wp)) {
          case kNextButton: self->Step(1); return 0;
          case kBackButton: self->Step(-1); return 0;
          case kCancelWizardButton: self->AskCancel(); return 0;
          // IsDialogMessageW turns Esc into IDCANCEL.
          case IDCANCEL: self->CloseRequested(); return 0;  // Esc
          case kBrowseButton: self->Browse(); return 0;
          case kAgreeBox:
            // Next follows the agreement box while the licence page is shown.
            EnableWindow(self->Item(kNextButton), self->Agreed());
            return 0;
          case kDetailsButton:
            // Pressing the details button reveals the list and hides both the button and the
            // picture.
            ShowWindow(self->Item(kDetailsButton), SW_HIDE);
            ShowWindow(self->Item(kInstallPicture), SW_HIDE);
            ShowWindow(self->Item(kDetailList), SW_SHOW);
            return 0;
          case kPathBox:
            // EN_CHANGE also fires when the text is set by code, as Browse does.
            if (HIWORD(wp) == EN_CHANGE) {
              self->RefreshFreeSpace();
              self->requests_->PathChanged();
            }
            return 0;
          default: break;
        }
        break;
      case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (nm->idFrom == kComponentTree) {
          if (nm->code == TVN_SELCHANGEDW) {
            self->Describe(self->ItemIndex(reinterpret_cast<NMTREEVIEWW*>(lp)->itemNew.hItem));
          } else if (nm->code == NM_CLICK) {
            TVHITTESTINFO hit{};
            // NM_CLICK carries no point, so the cursor position is converted to the tree's client
            // area.
            GetCursorPos(&hit.pt);
            ScreenToClient(self->tree_, &hit.pt);
            HTREEITEM h = TreeView_HitTest(self->tree_, &hit);
            // The check box toggles after this notification: settle the tree afterwards.
            if (h && (hit.flags & TVHT_ONITEMSTATEICON)) PostMessageW(hwnd, WM_APP, WPARAM(self->ItemIndex(h)), 0);
          } else if (nm->code == TVN_KEYDOWN && reinterpret_cast<NMTVKEYDOWN*>(lp)->wVKey == VK_SPACE) {
            // The space bar toggles the selected item's box; it is settled the same way as a
            // click.
            PostMessageW(hwnd, WM_APP, WPARAM(self->ItemIndex(TreeView_GetSelection(self->tree_))), 0);
          }
        }
        break;
      }
      case WM_APP:
        // An unknown item arrives as -1, which TreeCheckChanged ignores.
        self->TreeCheckChanged(int(wp));
        return 0;
      case WM_MOUSEMOVE:
        // Mouse moves over the window itself, not over the tree, restore the default description
        // after the pointer leaves the tree.
        if (self->page_ == kComponentsPage) SetWindowTextW(self->Item(kDescription), W(kDefaultDescription).c_str());
        break;
      case WM_CLOSE: self->CloseRequested(); return 0;
      case WM_NCHITTEST: {
        // With dragAnywhere, client-area hits count as caption hits, so the window can be dragged
        // from any empty spot.
        const LRESULT hit = DefWindowProcW(hwnd, msg, wp, lp);
        return hit == HTCLIENT && self->requests_ && self->requests_->dragAnywhere() ? HTCAPTION : hit;
      }
      case WM_WINDOWPOSCHANGED:
        // requests_ is null only while the Wizard is being destroyed.
        if (self->requests_) self->requests_->PlacementChanged();
        break;
      default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  // WizardRequestHost.
  HWND PagePicture(int tab) const override {
    const auto it = pictures_.find(tab);
    // Null for pages that have no picture.
    return it == pictures_.end() ? nullptr : it->second;
  }
  std::vector<HWND> PageControls(int tab) const override {
    std::vector<HWND> out;
    for (const auto& [p, w] : controls_)
      if (p == tab) out.push_back(w);
    return out;
  }
  void ShowTab(int tab) override { SwitchTo(tab); }
  void AddPageFrame(HWND frame, int tab, bool header, const std::string& title, const std::string& subtitle) override {
    // A frame with a negative tab is not recorded, so SwitchTo never shows or hides it.
    if (tab >= 0) controls_.push_back({tab, frame});
    // Add builds the header inside the frame, then goes back to the main window.
    addParent_ = frame;
    if (header) Header(tab, title, subtitle);
    addParent_ = nullptr;
  }
  bool InstallWithPassword(const std::string& password) override {
    // Refused while installing or after it; this also prevents a nested install.
    if (page_ == kInstallingPage || page_ == kFinishPage) return false;  // installed already, or now
    pluginPassword_ = password;
    // Reset so the result reflects this call only.
    installOutcome_ = InstallOutcome::kFailed;
    Go(kInstallingPage);
    // Cleared so a later install from the button does not reuse the password.
    pluginPassword_.reset();
    return installOutcome_ == InstallOutcome::kInstalled;
  }
  std::vector<bool> CheckedComponents() const override { return Choices().componentChecked; }
  const std::vector<FinishOption>& finishOptions() const override { return finishOptions_; }

  template <typename T>
  T Keep(T object) {
    // Null objects are not stored; the object is returned unchanged, so creation calls can be
    // wrapped directly.
    if (object) objects_.push_back(object);
    return object;
  }

  static constexpr const char* kDefaultDescription = "请选择相应选项后即可生成对应信息";
  SetupEngine* engine_ = nullptr;
  HWND hwnd_ = nullptr, unpack_ = nullptr, tree_ = nullptr;
  WNDPROC treeProc_ = nullptr;
  HFONT font_ = nullptr, bold_ = nullptr, heading_ = nullptr;
  HBRUSH white_ = nullptr;
  HBITMAP smallPicture_ = nullptr, bigPicture_ = nullptr;
  std::vector<HGDIOBJ> objects_;
  std::vector<std::pair<int, HWND>> controls_;
  std::vector<HWND> headerTitles_, headerTexts_;
  std::vector<TreeItem> items_;
  std::vector<HTREEITEM> handles_;
  std::vector<FinishOption> finishOptions_;
  std::array<bool, kPageCount> visible_{};
  std::string name_, version_, caption_, company_;
  int page_ = kWelcomePage, width_ = 0, listMode_ = 0, exitCode_ = 0;
  bool ended_ = false, installed_ = false, spaceHidden_ = false;
  // Plug-in channels.
  std::unique_ptr<WizardRequests> requests_;
  // Set only during AddPageFrame.
  HWND addParent_ = nullptr;  // where Add puts controls (null: the window)
  // What Enter presses when no push button has the focus: none on the licence page, where
  // agreeing must be a deliberate act.
  int defaultButton_ = kNextButton;
  WindowKeys keys_;
  std::map<int, HWND> pictures_;
  std::optional<std::string> pluginPassword_;
  InstallOutcome installOutcome_ = InstallOutcome::kFailed;
};

}  // namespace

// The only way to obtain a Wizard; the class stays in this file.
std::unique_ptr<WizardWindow> WizardWindow::Create() { return std::make_unique<Wizard>(); }

std::unique_ptr<WizardPages> CreateWizardPages() { return WizardWindow::Create(); }

// An install with empty choices and no window; 0 only when the engine reports kInstalled.
int RunBackground(SetupEngine& engine) {
  // Repeated refusals (a wrong password) end the process with a failure instead of waiting on a
  // hidden window.
  return engine.Install(PageChoices{}) == InstallOutcome::kInstalled ? 0 : 1;
}

}  // namespace installer
