/*
 * Builds a control tree from XML layout text. A file is read whole and parsed into elements, and
 * each element becomes a control through a fixed table of names, falling back to the caller's
 * callback. A Window root first applies window properties, fonts and per-element Default attribute
 * lists, then must hold exactly one root control. Include elements recurse into other files up to
 * a fixed depth. The first failure is kept as "source:line: message", the partly built tree is
 * freed, and after a complete build the options marked selected are settled per group.
 */
#include "standins/duilib/core/builder_win.h"

#include <map>
#include <memory>

#include "standins/duilib/core/html_text.h"
#include "standins/duilib/core/markup.h"
#include "standins/duilib/core/render_win.h"
#include "standins/duilib/duilib_win.h"

namespace DuiLib {
namespace {

// Counts nested Include elements. BuildControl rejects an Include at depth 8 or more, so a file
// that includes itself fails instead of recursing forever.
const int kMaxIncludeDepth = 8;

// Widens each byte on its own, with no UTF-8 decoding; it is used for the parser's error message.
std::wstring ToWide(const std::string& s) {
  std::wstring out;
  for (char c : s) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

bool ReadWholeFile(const std::wstring& path, std::string* data) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  // A file larger than the parser's input limit is refused before reading. The read must return
  // every byte, or the file counts as unreadable.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= static_cast<LONGLONG>(xml::kMaxInputBytes);
  if (ok) {
    data->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file counts as read, as empty data, without calling ReadFile.
    ok = data->empty() || (ReadFile(file, &(*data)[0], static_cast<DWORD>(data->size()), &read, nullptr) &&
                           read == data->size());
  }
  CloseHandle(file);
  return ok;
}

std::wstring ResolveLayoutPath(const std::wstring& file) {
  // A path with a drive letter ("C:") or a UNC prefix (two backslashes) is used as given.
  // Everything else, including a path starting with a single backslash or a one-character name, is
  // taken relative to the resource path.
  if (file.size() > 1 && (file[1] == L':' || (file[0] == L'\\' && file[1] == L'\\'))) return file;
  return CPaintManagerUI::GetResourcePath() + file;
}

// Parses a Default element's value: name="value" pairs (either quote).
std::vector<xml::Attribute> ParseAttributeList(const std::wstring& text) {
  std::vector<xml::Attribute> out;
  size_t i = 0;
  // Parsing stops at the first malformed pair (no '=', no opening quote, or no closing quote) and
  // keeps the pairs before it. For example, `a="1" b=2 c="3"` yields only a, because b's value has
  // no quote.
  while (i < text.size()) {
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\r' || text[i] == L'\n')) ++i;
    size_t eq = text.find(L'=', i);
    if (eq == std::wstring::npos) break;
    // Leading whitespace was skipped before this point, and only trailing spaces are trimmed here,
    // so a tab before '=' stays part of the name.
    std::wstring name = text.substr(i, eq - i);
    while (!name.empty() && name.back() == L' ') name.pop_back();
    size_t q = eq + 1;
    while (q < text.size() && text[q] == L' ') ++q;
    if (q >= text.size() || (text[q] != L'"' && text[q] != L'\'')) break;
    // The value ends at the next quote of the same kind, so the other kind of quote may appear
    // inside it.
    size_t end = text.find(text[q], q + 1);
    if (end == std::wstring::npos) break;
    out.push_back(xml::Attribute{name, text.substr(q + 1, end - q - 1)});
    i = end + 1;
  }
  return out;
}

// Holds the state of one build: the first error, the Default attribute lists by element name, and
// the options found selected. SettleGroups uses these options once the tree is complete.
class Builder {
 public:
  Builder(CPaintManagerUI* pm, IDialogBuilderCallback* callback) : m_pm(pm), m_callback(callback) {}

  CControlUI* BuildFile(const std::wstring& file, int depth) {
    std::string data;
    std::wstring path = ResolveLayoutPath(file);
    if (!ReadWholeFile(path, &data)) {
      Fail(file, 0, L"cannot open layout file " + path);
      return nullptr;
    }
    return BuildText(data, file, depth);
  }

  CControlUI* BuildText(const std::string& utf8, const std::wstring& source, int depth) {
    xml::Document doc = xml::Parse(utf8);
    if (!doc.root) {
      Fail(source, doc.errorLine, ToWide(doc.error));
      return nullptr;
    }
    const xml::Element& root = *doc.root;
    // A root other than Window is itself the single control, with no window attributes, fonts or
    // defaults applied.
    if (root.name != L"Window") return BuildControl(root, source, depth);
    ApplyWindow(root);
    CControlUI* result = nullptr;
    for (const auto& child : root.children) {
      const std::wstring& n = child->name;
      if (n == L"Font") {
        ApplyFont(*child);
      } else if (n == L"Default") {
        const std::wstring* name = child->Find(L"name");
        const std::wstring* value = child->Find(L"value");
        // A later Default for the same element name replaces the earlier list as a whole. A
        // Default missing name or value is ignored.
        if (name && value) m_defaults[*name] = ParseAttributeList(*value);
      } else if (n == L"Image") {
      } else {
        // A second control child is an error. The first one, already built, is deleted so it does
        // not leak.
        if (result) {
          delete result;
          Fail(source, child->line, L"a layout has one root control");
          return nullptr;
        }
        result = BuildControl(*child, source, depth);
        if (!result) return nullptr;
      }
    }
    if (!result) Fail(source, root.line, L"the layout has no root control");
    return result;
  }

  void SettleGroups() {
    // Options marked selected: the last one of each group wins.
    std::map<std::pair<CControlUI*, std::wstring>, COptionUI*> chosen;
    for (COptionUI* option : m_selectedOptions) {
      if (option->GetGroup().empty()) continue;
      // The key pairs the group scope with the group name, so equal names in different scopes
      // settle separately; options with an empty group are skipped. Each later option deselects
      // the one recorded before it, so when A, B and C are selected in one group, only C is left.
      auto key = std::make_pair(option->GetGroupScope(), option->GetGroup());
      auto it = chosen.find(key);
      if (it != chosen.end()) it->second->Selected(false, false);
      chosen[key] = option;
    }
  }

  // Stays empty until the first failure; later failures never overwrite it.
  std::wstring error;

 private:
  void Fail(const std::wstring& source, int line, const std::wstring& what) {
    if (!error.empty()) return;
    // A line of 0 means no line is known, such as a file that cannot be opened, and gives "file:
    // message" instead of "file:line: message".
    error = line > 0 ? source + L":" + std::to_wstring(line) + L": " + what : source + L": " + what;
  }

  void ApplyWindow(const xml::Element& e) {
    // Without a paint manager, window attributes and fonts are skipped, so a layout can still be
    // built into controls alone.
    if (!m_pm) return;
    // Unrecognised Window attributes are silently ignored.
    for (const xml::Attribute& a : e.attributes) {
      if (a.name == L"size") {
        SIZE sz = render::ParseSize(a.value);
        m_pm->SetInitSize(sz.cx, sz.cy);
      } else if (a.name == L"caption") {
        m_pm->SetCaptionRect(render::ParseRect(a.value));
      } else if (a.name == L"sizebox") {
        m_pm->SetSizeBox(render::ParseRect(a.value));
      } else if (a.name == L"roundcorner") {
        SIZE sz = render::ParseSize(a.value);
        m_pm->SetRoundCorner(sz.cx, sz.cy);
      } else if (a.name == L"mininfo") {
        SIZE sz = render::ParseSize(a.value);
        m_pm->SetMinInfo(sz.cx, sz.cy);
      } else if (a.name == L"maxinfo") {
        SIZE sz = render::ParseSize(a.value);
        m_pm->SetMaxInfo(sz.cx, sz.cy);
      } else if (a.name == L"bkcolor") {
        m_pm->SetWindowBkColor(render::ParseColor(a.value));
      }
    }
  }

  void ApplyFont(const xml::Element& e) {
    if (!m_pm) return;
    auto get = [&](const wchar_t* n) -> std::wstring {
      const std::wstring* v = e.Find(n);
      return v ? *v : std::wstring();
    };
    std::wstring name = get(L"name");
    int size = render::ParseInt(get(L"size"));
    bool bold = render::ParseBool(get(L"bold")), underline = render::ParseBool(get(L"underline")),
         italic = render::ParseBool(get(L"italic"));
    std::wstring id = get(L"id");
    // A font is registered only when it has an id, and default="true" also makes it the default
    // font. One element can therefore do both, or only set the default.
    if (!id.empty()) m_pm->AddFont(render::ParseInt(id), name, size, bold, underline, italic);
    if (render::ParseBool(get(L"default"))) m_pm->SetDefaultFont(name, size, bold, underline, italic);
  }

  // Maps an element name to a new control. "Text" is a label with HTML turned on, and "CheckBox"
  // uses the same class as "Option". Unknown names go to the callback, which may also return null
  // and so end in the unknown-control error.
  CControlUI* Create(const std::wstring& n) {
    if (n == L"Control") return new CControlUI;
    if (n == L"Container") return new CContainerUI;
    if (n == L"VerticalLayout") return new CVerticalLayoutUI;
    if (n == L"HorizontalLayout") return new CHorizontalLayoutUI;
    if (n == L"TabLayout") return new CTabLayoutUI;
    if (n == L"Label") return new CLabelUI;
    if (n == L"Text") {
      auto* text = new CLabelUI;
      text->SetShowHtml(true);
      return text;
    }
    if (n == L"Button") return new CButtonUI;
    if (n == L"Option" || n == L"CheckBox") return new COptionUI;
    if (n == L"Edit") return new CEditUI;
    if (n == L"RichEdit") return new CRichEditUI;
    if (n == L"Combo") return new CComboUI;
    if (n == L"List") return new CListUI;
    if (n == L"ListHeader") return new CListHeaderUI;
    if (n == L"ListHeaderItem") return new CListHeaderItemUI;
    if (n == L"ListLabelElement") return new CListLabelElementUI;
    if (n == L"ListTextElement") return new CListTextElementUI;
    if (m_callback) return m_callback->CreateControl(n.c_str());
    return nullptr;
  }

  CControlUI* BuildControl(const xml::Element& e, const std::wstring& source, int depth) {
    // An Include is replaced by the root control of the named file, built one level deeper. That
    // file's Window attributes and fonts are applied, and its Default lists stay in force for the
    // rest of this build.
    if (e.name == L"Include") {
      const std::wstring* file = e.Find(L"source");
      if (!file) {
        Fail(source, e.line, L"Include needs a source");
        return nullptr;
      }
      if (depth >= kMaxIncludeDepth) {
        Fail(source, e.line, L"includes nested too deeply");
        return nullptr;
      }
      return BuildFile(*file, depth + 1);
    }
    CControlUI* control = Create(e.name);
    if (!control) {
      Fail(source, e.line, L"unknown control <" + e.name + L">");
      return nullptr;
    }
    // From here on, the guard frees the control on every failure return; it is released only on
    // success.
    std::unique_ptr<CControlUI> guard(control);
    auto defaults = m_defaults.find(e.name);
    // Default attributes are applied first, so the element's own attributes override them.
    if (defaults != m_defaults.end()) {
      for (const xml::Attribute& a : defaults->second) control->SetAttribute(a.name, a.value);
    }
    for (const xml::Attribute& a : e.attributes) control->SetAttribute(a.name, a.value);
    auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
    for (const auto& child : e.children) {
      // A control that is not a container fails as soon as it has a child element.
      if (!container) {
        Fail(source, child->line, L"<" + e.name + L"> cannot hold controls");
        return nullptr;
      }
      CControlUI* item = BuildControl(*child, source, depth);
      if (!item) return nullptr;
      if (!container->Add(item)) {
        // A child the container refused is still owned here, so it is deleted.
        delete item;
        Fail(source, child->line, L"<" + e.name + L"> cannot hold <" + child->name + L">");
        return nullptr;
      }
    }
    // Selection by selectedid is applied only after the children exist, because the index refers
    // to them.
    if (auto* tab = static_cast<CTabLayoutUI*>(control->GetInterface(L"TabLayout"))) {
      if (const std::wstring* sel = e.Find(L"selectedid")) tab->SelectItem(render::ParseInt(*sel));
    }
    // Options left selected by their attributes are recorded for SettleGroups.
    if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"))) {
      if (option->IsSelected()) m_selectedOptions.push_back(option);
    }
    if (auto* combo = static_cast<CComboUI*>(control->GetInterface(L"Combo"))) {
      if (const std::wstring* sel = e.Find(L"selectedid")) combo->SelectItem(render::ParseInt(*sel), false, false);
    }
    return guard.release();
  }

  CPaintManagerUI* m_pm;
  IDialogBuilderCallback* m_callback;
  std::map<std::wstring, std::vector<xml::Attribute>> m_defaults;
  std::vector<COptionUI*> m_selectedOptions;
};

}  // namespace

// Builds from a file. The error text is copied out even on success, when it is empty, and groups
// are settled only when a tree came back. A failure is also written to the debugger output.
CControlUI* CDialogBuilder::Create(const std::wstring& xmlFile, CPaintManagerUI* pManager,
                                   IDialogBuilderCallback* pCallback) {
  Builder builder(pManager, pCallback);
  CControlUI* root = builder.BuildFile(xmlFile, 0);
  m_sError = builder.error;
  if (root) builder.SettleGroups();
  if (!root) OutputDebugStringW((L"layout error: " + m_sError + L"\n").c_str());
  return root;
}

// Works like Create, for layout text already in memory. sourceName only labels error messages, and
// a failure is not written to the debugger output.
CControlUI* CDialogBuilder::CreateFromText(const std::string& utf8, CPaintManagerUI* pManager,
                                           const std::wstring& sourceName, IDialogBuilderCallback* pCallback) {
  Builder builder(pManager, pCallback);
  CControlUI* root = builder.BuildText(utf8, sourceName, 0);
  m_sError = builder.error;
  if (root) builder.SettleGroups();
  return root;
}

// Exported wrappers over the html helpers, so callers can escape text and build link markup
// without including them.
std::wstring UIEscapeHtml(const std::wstring& text) { return html::Escape(text); }

std::wstring UIMakeLink(const std::wstring& value, const std::wstring& text) { return html::MakeLink(value, text); }

void UIAppendEscapedHtml(std::wstring& out, std::wstring_view text) { html::AppendEscaped(text, out); }

void UIAppendLink(std::wstring& out, std::wstring_view value, std::wstring_view text) {
  html::AppendLink(value, text, out);
}

}  // namespace DuiLib
