// The setup wizard's plug-in channels (their contract is in plugin_api.h): the request routine
// behind the hidden "备用的传递消息I_<address>" window, the spare page header whose title label
// answers requests, the callbacks plug-ins register, and notification 1004 on every change of
// the window's placement. The wizard stays in charge of its pages; it reaches these through a
// few calls and lets them reach it through WizardRequestHost.
#pragma once

#include <windows.h>
// windows.h first: commctrl.h needs its types.
#include <commctrl.h>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/plugin_api.h"
#include "installer/request_window_win.h"
#include "installer/wizard_rules.h"

namespace installer {

class SetupEngine;

// What the requests need from the wizard.
class WizardRequestHost {
 public:
  virtual ~WizardRequestHost() = default;
  virtual HWND hwnd() const = 0;
  virtual int page() const = 0;
  // The picture of a page (its header picture, or the large one), or null.
  virtual HWND PagePicture(int tab) const = 0;
  // The controls that belong to a page only.
  virtual std::vector<HWND> PageControls(int tab) const = 0;
  // Shows a page's controls; nothing else changes.
  virtual void ShowTab(int tab) = 0;
  // Makes frame the page of tab (shown and hidden with it), with a page header inside when
  // header is true (texts UTF-8).
  virtual void AddPageFrame(HWND frame, int tab, bool header, const std::string& title, const std::string& subtitle) = 0;
  // Runs the install as the install button does, with this password (UTF-8); true when installed.
  virtual bool InstallWithPassword(const std::string& password) = 0;
  virtual std::vector<bool> CheckedComponents() const = 0;
  virtual const std::vector<FinishOption>& finishOptions() const = 0;
};

class WizardRequests {
 public:
  // Creates the routine's window at once, so plug-ins whose entry functions run during the
  // engine's start-up find it.
  explicit WizardRequests(WizardRequestHost& host);
  ~WizardRequests();
  WizardRequests(const WizardRequests&) = delete;
  WizardRequests& operator=(const WizardRequests&) = delete;

  // The wizard's pages exist: builds the spare header and what the requests hand out.
  void Attach(SetupEngine& engine, const std::array<bool, kPageCount>& visible);

  // Read by the wizard.
  bool dragAnywhere() const { return dragAnywhere_; }
  bool showAtSetUp() const { return showAtSetUp_; }
  const std::string& startMenuGroup() const { return startMenuGroup_; }  // UTF-8
  // The standard pages' visible flags as plug-ins may have changed them.
  void ReadVisible(std::array<bool, kPageCount>& visible) const;
  HWND spareLabel() const { return spareLabel_; }
  HWND routineWindow() const { return window_ ? window_->hwnd() : nullptr; }

  // Events from the wizard.
  void Selected(HTREEITEM item);
  // False when a plug-in puts the check back.
  bool CheckChanging(HTREEITEM item, bool checked);
  void PageChanged(int tab);
  void PathChanged();
  void PlacementChanged();

  static intptr_t YY_CALL Routine(intptr_t request, intptr_t value, intptr_t extra);

 private:
  intptr_t Request(intptr_t request, intptr_t value, intptr_t extra);
  intptr_t LabelRequest(intptr_t request, intptr_t argument);
  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK GetMessageHook(int code, WPARAM wp, LPARAM lp);
  HWND NewFrame(bool header, const std::string& title, const std::string& subtitle);
  const char* Keep(std::string gbk);
  const char* PathText();
  intptr_t Install(const std::string& argument);
  intptr_t SetPath(const char* gbk);
  const yy_text_list* KeepList(const std::vector<std::string>& utf8Items);

  WizardRequestHost& host_;
  std::unique_ptr<RequestWindow> window_;  // from Attach on: an uninstall worker has none
  SetupEngine* engine_ = nullptr;
  HHOOK hook_ = nullptr;
  HWND spareFrame_ = nullptr, spareLabel_ = nullptr;
  WNDPROC labelProc_ = nullptr;
  int tabCount_ = kPageCount;
  bool dragAnywhere_ = false, showAtSetUp_ = true, installing_ = false;
  std::string startMenuGroup_;
  uintptr_t onSelect_ = 0, onCheck_ = 0, onPage_ = 0;
  std::optional<std::pair<int, RECT>> placement_;  // the last state told, and where
  std::pair<HTREEITEM, std::wstring> lastSelected_;  // the item and description last told

  // What is handed out, alive as long as the wizard.
  std::deque<std::string> texts_;
  char path_[2048] = {};
  intptr_t tabs_[kPageCount] = {}, visible_[kPageCount] = {};
  std::vector<yy_finish_option> finishItems_;
  yy_finish_options finish_{};
  std::vector<std::vector<void*>> children_;
  yy_page_frames frames_{};
  const char* browseTexts_[3] = {};
  const char* requiredSize_ = nullptr;
  struct StoredList {
    std::vector<const char*> items;
    yy_text_list list{};
  };
  std::deque<StoredList> lists_;
};

}  // namespace installer
