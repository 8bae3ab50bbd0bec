// The setup wizard's pure rules: page order, size texts, the component tree's check propagation
// and the texts of its template.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "installer/config.h"

namespace installer {

enum WizardPage { kWelcomePage, kLicencePage, kComponentsPage, kFolderPage, kInstallingPage, kFinishPage, kPageCount };

// The next (direction 1) or previous (-1) visible page, or -1 when there is none.
int NeighbourPage(const std::array<bool, kPageCount>& visible, int current, int direction);

// The wizard's caption: the 窗口标题 text (the template "傻子软件版本-安装向导" when it is empty)
// with "傻子软件版本" replaced by name + version. The install's messages carry it too.
std::string WizardCaption(std::string_view titleText, std::string_view name, std::string_view version);

// "12.5MB"-style size text by the number of decimal digits (two decimals at most).
std::string SizeText(uint64_t bytes);

// The component tree: items in tree order, each with its parent (-1 for top level).
struct TreeItem {
  std::string text;
  int parent = -1;
  int value = 0;
  bool expanded = true;
  bool checked = true;
  std::string component;  // the component it stands for (empty: none)
};
// Items from the Treelists component (lines "text$,parent$,value$,真", or plain component names)
// or, without it, one item per component; checks from 基本组件勾选 for the first three.
std::vector<TreeItem> BuildTree(const std::vector<Component>& components, std::string_view basicChecks);
// Applies a check state to an item and its descendants, then settles the ancestors: checked
// when all children are, unchecked when none is, unchanged when mixed.
void SetChecked(std::vector<TreeItem>& items, int index, bool checked);
// The check state of each component (non-Treelists, in order) as the engine expects it.
std::vector<bool> ComponentChecks(const std::vector<TreeItem>& items, const std::vector<Component>& components,
                                  std::string_view basicChecks);

// A control's place on its page, in pixels.
struct Place {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Place& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};
// The component tree's place: the Treelists component's Unzip section as "left,top,width,height"
// (four whole numbers, blanks allowed), kept inside a page of pageWidth x pageHeight so the tree
// stays visible and usable; `fallback` without that component or when the section holds
// anything else.
Place TreePlace(const std::vector<Component>& components, Place fallback, int pageWidth, int pageHeight);

// The finish options.
struct FinishOption {
  std::string title, command;
  bool visible = true, checked = true;
};
std::vector<FinishOption> FinishOptions(const IniText& data, const std::string& name, const std::string& version);

// The path box text for a folder chosen in the folder browser: normalised, with the suffix
// (浏览目录自动添加) appended as a last folder when `append` is set, unless the chosen folder
// already ends in it (choosing the earlier install folder must not nest it once more).
std::string BrowsedInstallPath(std::string_view chosen, bool append, std::string_view suffix);

}  // namespace installer
