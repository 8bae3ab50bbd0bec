/*
 * Implements the wizard's pure rules: stepping over a page visibility table, size texts, the
 * component tree and its check propagation, the tree's clamped place, finish options from the INI
 * data and the browsed install path. The functions keep no state of their own. The tree functions
 * work on items in tree order, where each parent index is below the item's own index. BuildTree
 * keeps that order by resetting any parent that does not already exist, and SetChecked and the
 * wizard's FillTree rely on it.
 */
#include "installer/wizard_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace installer {

// Starts one step past current, so current itself is never returned. For example, with visible
// {T,F,T,…}, current 0 and direction 1, page 1 is skipped and 2 is returned; stepping past either
// end gives -1.
int NeighbourPage(const std::array<bool, kPageCount>& visible, int current, int direction) {
  for (int p = current + direction; p >= 0 && p < kPageCount; p += direction)
    if (visible[size_t(p)]) return p;
  return -1;
}

std::string WizardCaption(std::string_view titleText, std::string_view name, std::string_view version) {
  // An empty title falls back to the template, so the name and version are always substituted into
  // something.
  const std::string title = titleText.empty() ? std::string("傻子软件版本-安装向导") : std::string(titleText);
  return ReplaceAll(title, "傻子软件版本", std::string(name) + std::string(version));
}

std::string SizeText(uint64_t n) {
  // The unit follows the count of decimal digits, not powers of 1024. For example, 1000 has 4
  // digits, so it gives KB and 1000/1024 prints as "0.98KB"; 12,500,000 has 8 digits, so it gives
  // MB and prints as "11.92MB".
  const size_t digits = std::to_string(n).size();
  const char* unit = digits >= 13 ? "TB" : digits >= 10 ? "GB" : digits >= 7 ? "MB" : digits >= 4 ? "KB" : "B";
  // Up to 999 bytes are printed whole, with no decimals.
  if (digits <= 3) return std::to_string(n) + "B";
  const int shift = digits >= 13 ? 40 : digits >= 10 ? 30 : digits >= 7 ? 20 : 10;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", double(n) / double(uint64_t(1) << shift));
  std::string text = buf;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + unit;
}

std::vector<TreeItem> BuildTree(const std::vector<Component>& components, std::string_view basicChecks) {
  // The basic checks are separated by the full-width comma, not the ASCII one.
  const std::vector<std::string> basics = SplitList(basicChecks, "，");
  std::vector<TreeItem> items;
  const Component* lists = nullptr;
  for (const Component& c : components)
    if (c.name == "Treelists") lists = &c;
  if (lists) {
    for (const std::string& line : lists->install) {
      if (line.empty()) continue;
      TreeItem item;
      // Fields are separated by "$,"; lines with fewer than four fields keep the defaults (top
      // level, value 0, expanded).
      const std::vector<std::string> f = SplitList(line, "$,");
      item.text = f[0];
      if (f.size() >= 4) {
        // The parent is 1-based in the text, so "0" gives -1 (top level) and "1" gives the first
        // item.
        item.parent = std::atoi(f[1].c_str()) - 1;  // 0 names no parent
        item.value = std::atoi(f[2].c_str());
        item.expanded = f[3] == kTrue;
        // A parent that refers to this item or a later one becomes top level, which keeps parents
        // ahead of their children.
        if (item.parent >= int(items.size())) item.parent = -1;
      }
      for (const Component& c : components)
        if (c.name == item.text) item.component = c.name;
      items.push_back(item);
    }
  } else {
    // Without Treelists, each component gives one top-level item, checked by default.
    for (const Component& c : components) {
      TreeItem item;
      item.text = item.component = c.name;
      items.push_back(item);
    }
  }
  // Component order decides the basic checks (the first three components).
  size_t index = 0;
  for (const Component& c : components) {
    // Treelists does not count toward the first three.
    if (c.name == "Treelists") continue;
    if (index < 3) {
      // A missing or non-kTrue entry leaves the item unchecked; components after the third keep
      // the default check.
      const bool on = index < basics.size() && basics[index] == kTrue;
      for (TreeItem& item : items)
        if (item.component == c.name) item.checked = on;
    }
    ++index;
  }
  return items;
}

namespace {

// A whole number of at most six digits with an optional minus sign, blanks around it allowed.
bool ParseSmallNumber(std::string_view t, int* out) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  // A lone "-" is not taken as a sign: it then fails the digit check below.
  size_t i = t.size() > 1 && t[0] == '-' ? 1 : 0;
  // An empty string, or more than six digits, is refused, so the atoi below cannot overflow.
  if (i == t.size() || t.size() - i > 6) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  *out = std::atoi(std::string(t).c_str());
  return true;
}

// The upper bound is tested first, so when lo > hi the result is hi.
int Clamp(int v, int lo, int hi) { return v > hi ? hi : v < lo ? lo : v; }

}  // namespace

Place TreePlace(const std::vector<Component>& components, Place fallback, int pageWidth, int pageHeight) {
  const Component* lists = nullptr;
  for (const Component& c : components)
    if (c.name == "Treelists") lists = &c;
  if (!lists) return fallback;
  std::string text;
  // The Unzip lines are joined before splitting, so the four numbers may be spread over several
  // lines.
  for (const std::string& line : lists->unzip) text += line;
  const std::vector<std::string> fields = SplitList(text, ",");
  int v[4];
  if (fields.size() != 4) return fallback;
  for (size_t i = 0; i < 4; ++i)
    if (!ParseSmallNumber(fields[i], &v[i])) return fallback;
  // Never smaller than a check box and a line of text, never past the page's edges.
  constexpr int kMinWidth = 40, kMinHeight = 24;
  Place p;
  // The left edge is limited so at least kMinWidth stays to its right. For example, with pageWidth
  // 500 and a left of 480, left becomes 460 and the width is capped at 40.
  p.left = Clamp(v[0], 0, std::max(0, pageWidth - kMinWidth));
  p.top = Clamp(v[1], 0, std::max(0, pageHeight - kMinHeight));
  p.width = Clamp(v[2], kMinWidth, pageWidth - p.left);
  p.height = Clamp(v[3], kMinHeight, pageHeight - p.top);
  return p;
}

void SetChecked(std::vector<TreeItem>& items, int index, bool checked) {
  if (index < 0 || index >= int(items.size())) return;
  items[size_t(index)].checked = checked;
  // Descendants are found by walking each item's parent chain.
  for (size_t i = 0; i < items.size(); ++i) {
    // Descendants: any item whose parent chain reaches index.
    for (int p = items[i].parent; p >= 0; p = items[size_t(p)].parent)
      if (p == index) {
        items[i].checked = checked;
        break;
      }
  }
  // Ancestors are settled from the nearest upward, so each grandparent sees its child's new state.
  for (int p = items[size_t(index)].parent; p >= 0; p = items[size_t(p)].parent) {
    int children = 0, on = 0;
    for (const TreeItem& item : items)
      if (item.parent == p) {
        ++children;
        on += item.checked;
      }
    // A mixed set of children leaves the parent's state as it was.
    if (on == children) items[size_t(p)].checked = true;
    else if (on == 0) items[size_t(p)].checked = false;
  }
}

std::vector<bool> ComponentChecks(const std::vector<TreeItem>& items, const std::vector<Component>& components,
                                  std::string_view basicChecks) {
  const std::vector<std::string> basics = SplitList(basicChecks, "，");
  std::vector<bool> out;
  for (const Component& c : components) {
    if (c.name == "Treelists") continue;
    // The default is the basic check for the first three components and true for the rest. The
    // last tree item naming the component then overrides it, and a component with no item keeps
    // the default.
    bool checked = out.size() < 3 ? out.size() < basics.size() && basics[out.size()] == kTrue : true;
    for (const TreeItem& item : items)
      if (item.component == c.name) checked = item.checked;
    out.push_back(checked);
  }
  return out;
}

std::vector<FinishOption> FinishOptions(const IniText& data, const std::string& name, const std::string& version) {
  std::vector<FinishOption> out;
  constexpr std::string_view list = "完成后选项_列表";
  // A missing or non-positive count selects the older per-option sections.
  const int count = std::atoi(data.Get(list, "次数", "0").c_str());
  if (count <= 0) {
    const std::string main = data.Get(kSetupSection, "包内的程序名");
    // The main program option appears only when a program name is set and 显示 (default "真") equals
    // kTrue.
    if (!main.empty() && data.Get("完成后选项_主运行程序", "显示", "真") == kTrue)
      out.push_back({"运行 " + name + " " + version, "\"%InstallPath%\\" + main + "\"", true, true});
    if (const std::string run = data.Get("完成后选项_执行程序", "文件路径"); !run.empty())
      out.push_back({data.Get("完成后选项_执行程序", "选项标题"), ReplaceAll(run, "**", "\""), true, true});
    if (std::string web = data.Get("完成后选项_访问网络", "网页地址"); !web.empty()) {
      if (web.rfind("http", 0) != 0) web = "http://" + web;
      out.push_back({data.Get("完成后选项_访问网络", "选项标题"), web, true, true});
    }
    return out;
  }
  // At most 20 list options are read, whatever the count says.
  for (int i = 1; i <= count && i <= 20; ++i) {
    const std::string n = std::to_string(i);
    out.push_back({data.Get(list, "标题" + n), ReplaceAll(data.Get(list, "程序" + n), "**", "\""),
                   data.Get(list, "可视" + n) == kTrue, data.Get(list, "选中" + n) == kTrue});
  }
  return out;
}

std::string BrowsedInstallPath(std::string_view chosen, bool append, std::string_view suffix) {
  const std::string path = NormalizeInstallPath(chosen);
  std::string tail = NormalizeInstallPath(suffix);
  while (!tail.empty() && tail.front() == '\\') tail.erase(0, 1);
  if (!append || tail.empty()) return path;
  const auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
  };
  const std::string ending = lower("\\" + tail);
  // The comparison is case-insensitive for ASCII only. For example, choosing "D:\Apps\Tool" with
  // suffix "Tool" matches "\tool" and stays unchanged, while "D:\Apps" becomes "D:\Apps\Tool".
  if (path.size() > ending.size() && lower(path.substr(path.size() - ending.size())) == ending) return path;
  return NormalizeInstallPath(path + "\\" + tail);
}

}  // namespace installer
