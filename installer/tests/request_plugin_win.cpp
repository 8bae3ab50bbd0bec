// A plug-in library for the wizard's request tests. It finds the request routine by its window
// title and the spare title label among the wizard's windows, uses every request, and records
// what it got, one "key value" line each, in the log file named by its entry parameter (UTF-8).
// Its script:
//   entry: drag anywhere, shown at set-up unless YY_REQUEST_PLUGIN_HIDE=1, the start menu group,
//          the two tree callbacks;
//   first page: every query, the licence page hidden, three added pages (one with a header, a
//          bare one, one dressed with "NO"/"NO"), the page callback, and calls from a thread;
//   next on the folder page: vetoed, shows its own page instead;
//   next on its own page: vetoed, sets the path, installs with a wrong, then the right password.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "installer/plugin_api.h"

namespace {

// Path of the log file, empty until PluginEntry sets it; Log writes nothing while it is empty.
std::string g_log;
// Serialises appends, because OtherThread logs while the wizard's thread does too; PluginEntry
// initialises it before its first Log.
CRITICAL_SECTION g_lock;
// The wizard's request routine, read by FindRoutine as a decimal address from a window title;
// every request needs it non-null.
yy_request_routine g_routine = nullptr;
HWND g_label = nullptr, g_wizard = nullptr;
// Tab of the dressed page the plug-in adds, set right after adding it; -1 before that keeps
// qolu_msg's own-page branch idle.
intptr_t g_pageTab = -1;
// Kept after FirstPage so that InstallFromOwnPage can show that the earlier address reflects a
// later path change.
const char* g_pathSlot = nullptr;  // filled by label request 1011
// Lets FirstPage run only once, on the first message 1001 with argument 0.
bool g_setUp = false;

// Reserves three UTF-8 bytes per UTF-16 unit, the most any unit needs, then trims to the converted
// length. A failed conversion gives an empty string.
std::string Utf8(const std::wstring& w) {
  std::string out(w.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), out.data(), int(out.size()), nullptr, nullptr);
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}
// Converts a NUL-terminated string from the given code page, capped at 2047 units so the buffer
// stays terminated. A null pointer is logged as (null).
std::wstring Wide(const char* text, UINT codePage) {
  if (!text) return L"(null)";
  wchar_t buf[2048] = {};
  MultiByteToWideChar(codePage, 0, text, -1, buf, 2047);
  return buf;
}
// Texts cross the plug-in boundary in code page 936; FromGbk turns them into UTF-8 for the log.
std::string FromGbk(const char* text) { return Utf8(Wide(text, 936)); }
// Two bytes per unit is enough for any code page 936 character from BMP text.
std::string Gbk(const std::wstring& w) {
  std::string out(w.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(936, 0, w.c_str(), int(w.size()), out.data(), int(out.size()), nullptr, nullptr);
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}
std::string Num(intptr_t v) { return std::to_string(static_cast<long long>(v)); }
std::string Ptr(const void* p) { return Num(reinterpret_cast<intptr_t>(p)); }

// Opens, appends one line and closes on every call under g_lock. Lines from both threads therefore
// stay whole, and the file can be read while the wizard runs.
void Log(const std::string& line) {
  if (g_log.empty()) return;
  EnterCriticalSection(&g_lock);
  if (FILE* f = std::fopen(g_log.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
  LeaveCriticalSection(&g_lock);
}

// Label requests are sent with SendMessage to the spare label, so they run on the wizard's thread
// and the answer is the message result. LabelAt passes a pointer as the argument.
intptr_t Label(intptr_t request, intptr_t argument) {
  return SendMessageW(g_label, YY_LABEL_MESSAGE, WPARAM(request), LPARAM(argument));
}
intptr_t LabelAt(intptr_t request, const void* argument) { return Label(request, reinterpret_cast<intptr_t>(argument)); }

// Looks for a top-level window of this process whose title starts with the prefix; the rest of the
// title is the routine's address in decimal. Returning FALSE stops the enumeration at the first
// match.
BOOL CALLBACK FindRoutine(HWND hwnd, LPARAM) {
  wchar_t title[256] = {};
  GetWindowTextW(hwnd, title, 256);
  const std::wstring t = title, prefix = L"备用的传递消息I_";
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != GetCurrentProcessId() || t.compare(0, prefix.size(), prefix) != 0) return TRUE;
  g_routine = reinterpret_cast<yy_request_routine>(std::strtoull(Utf8(t.substr(prefix.size())).c_str(), nullptr, 10));
  return FALSE;
}
// Finds the spare label among the wizard's children by its exact title and stops at the first
// match.
BOOL CALLBACK FindLabel(HWND hwnd, LPARAM) {
  wchar_t text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  if (std::wstring(text) != L"备用的传递消息") return TRUE;
  g_label = hwnd;
  return FALSE;
}
// EnumChildWindows visits grandchildren as well, so this counts every descendant of a page frame.
BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Tree selection callback; it logs the item, the label window's handle and that window's current
// text.
intptr_t YY_CALL OnSelect(intptr_t item, void* label) {
  wchar_t text[512] = {};
  GetWindowTextW(static_cast<HWND>(label), text, 512);
  Log("select " + Num(item) + " " + Ptr(label) + " " + Utf8(text));
  return 0;
}
// Tree check callback; it answers 1 only when asked to uncheck (state 0) and 0 otherwise.
intptr_t YY_CALL OnCheck(intptr_t item, intptr_t state) {
  Log("check " + Num(item) + " " + Num(state));
  return state == 0 ? 1 : 0;  // nothing may be unchecked
}
// Registered through label request 1006; it logs every tab change and lets it proceed.
intptr_t YY_CALL OnPage(intptr_t tab) {
  Log("page " + Num(tab));
  return 0;
}
// Progress and log-line callbacks for install request 1009; log lines arrive in code page 936.
void YY_CALL OnProgress(int position) { Log("progress " + Num(position)); }
void YY_CALL OnLogLine(const char* line) { Log("log " + FromGbk(line)); }

// Runs off the wizard's thread. It calls the routine directly, then sends label request 1003 with
// a five-second timeout, and finally posts request 1010 without waiting.
DWORD WINAPI OtherThread(void*) {
  Log("thread routine " + Num(g_routine(1002, 102, 0)));
  DWORD_PTR result = 12345;
  SendMessageTimeoutW(g_label, YY_LABEL_MESSAGE, 1003, 0, SMTO_BLOCK, 5000, &result);
  Log("thread label " + Num(intptr_t(result)));
  // Posted, an address from "elsewhere" must never be read.
  static const std::string posted = Gbk(L"C:\\投递的路径");
  PostMessageW(g_label, YY_LABEL_MESSAGE, 1010, reinterpret_cast<LPARAM>(posted.c_str()));
  Log("thread done");
  return 0;
}

// Runs once from the first page. It finds the wizard as the parent of button 102, then its label,
// and logs every routine query and label request. It adds three pages and reads the lists and
// browse texts, starting OtherThread last.
void FirstPage() {
  g_wizard = GetParent(reinterpret_cast<HWND>(g_routine(1002, 102, 0)));
  EnumChildWindows(g_wizard, &FindLabel, 0);
  Log("wizard " + Ptr(g_wizard) + " label " + Ptr(g_label));
  for (int tab = 0; tab < 6; ++tab) Log("picture " + Num(tab) + " " + Num(g_routine(1001, tab, 0)));
  for (int id : {101, 102, 103, 104}) Log("button " + Num(id) + " " + Num(g_routine(1002, id, 0)));
  // Request 1005 answers a pointer to the finish options, and count bounds the items read.
  const auto* options = reinterpret_cast<const yy_finish_options*>(g_routine(1005, 0, 0));
  Log("finish " + Num(options->count));
  for (intptr_t i = 0; i < options->count; ++i)
    Log("option " + Num(i) + " " + Ptr(options->items[i].check_box) + " " + Num(options->items[i].visible) + " " +
        FromGbk(options->items[i].title));
  Log("path " + FromGbk(reinterpret_cast<const char*>(g_routine(1006, 0, 0))));
  Log("space " + Num(g_routine(1007, 1, 0)));
  Log("size " + FromGbk(reinterpret_cast<const char*>(g_routine(1007, 2, 0))));
  Log("unknown " + Num(g_routine(4242, 0, 0)));

  // The label.
  const auto* tabs = reinterpret_cast<const intptr_t*>(Label(1001, 0));
  auto* visible = reinterpret_cast<intptr_t*>(Label(1002, 0));
  std::string t = "tabs", v = "visible";
  for (int i = 0; i < 6; ++i) {
    t += " " + Num(tabs[i]);
    v += " " + Num(visible[i]);
  }
  Log(t);
  Log(v);
  visible[1] = 0;  // no licence page
  Log("count " + Num(Label(1003, 0)));
  // The dressing is two code page 936 fields joined by the separator; request 1000 adds a page and
  // answers its frame window.
  const std::string dressing = Gbk(L"插件页面") + YY_FIELD_SEPARATOR + Gbk(L"由插件加上的一页");
  HWND page = reinterpret_cast<HWND>(LabelAt(1000, dressing.c_str()));
  // The new page is the last one, so its tab is the page count minus one.
  g_pageTab = Label(1003, 0) - 1;
  CreateWindowExW(0, L"STATIC", L"这一页是插件的：它的控件放在页框里。", WS_CHILD | WS_VISIBLE, 20, 80, 440, 20, page, nullptr,
                  nullptr, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"插件的输入框", WS_CHILD | WS_VISIBLE, 20, 110, 300, 24, page, nullptr,
                              nullptr, nullptr);
  // Gives the edit box the wizard's font; without WM_SETFONT it would draw in the system font.
  SendMessageW(edit, WM_SETFONT, SendMessageW(g_wizard, WM_GETFONT, 0, 0), FALSE);
  Log("page frame " + Ptr(page) + " tab " + Num(g_pageTab));
  // Request 1004 takes the tab the bare page would get. Tab 3 is logged as the wrong one, and the
  // current page count is then passed as the right one.
  Log("bare wrong " + Num(Label(1004, 3)));
  HWND bare = reinterpret_cast<HWND>(Label(1004, Label(1003, 0)));
  int bareChildren = 0;
  EnumChildWindows(bare, &CountChild, reinterpret_cast<LPARAM>(&bareChildren));
  Log("bare frame " + Ptr(bare) + " children " + Num(bareChildren));
  // "NO" in both fields asks for a page without dressing; its child count is logged beside the
  // dressed page's for comparison.
  const std::string no = std::string("NO") + YY_FIELD_SEPARATOR + "NO";
  HWND plain = reinterpret_cast<HWND>(LabelAt(1000, no.c_str()));
  int plainChildren = 0, dressedChildren = 0;
  EnumChildWindows(plain, &CountChild, reinterpret_cast<LPARAM>(&plainChildren));
  EnumChildWindows(page, &CountChild, reinterpret_cast<LPARAM>(&dressedChildren));
  Log("plain frame " + Ptr(plain) + " children " + Num(plainChildren) + " dressed children " + Num(dressedChildren));
  Log("count after " + Num(Label(1003, 0)));

  // Request 1005 answers the page frames record: six page entries, then the work folder.
  const auto* frames = reinterpret_cast<const yy_page_frames*>(Label(1005, 0));
  for (int i = 0; i < 6; ++i)
    Log("frame " + Num(i) + " " + Ptr(frames->pages[i].frame) + " " + Num(frames->pages[i].child_count) + " " +
        Ptr(frames->pages[i].children[0]));
  Log("work " + FromGbk(frames->work_folder));
  Log("callback " + Num(Label(1006, reinterpret_cast<intptr_t>(&OnPage))));
  Log("callback refused " + Num(Label(1006, 12345)));  // not code: the old one stays
  Log("current " + Num(Label(1007, 0)));
  // Request 1011 writes the address of the wizard's path text into g_pathSlot.
  LabelAt(1011, &g_pathSlot);
  Log("slot " + FromGbk(g_pathSlot));
  // Request 1013 takes two slot addresses joined by the separator, both in decimal, and fills each
  // with a text list.
  const yy_text_list* lists[2] = {};
  const std::string slots = Num(reinterpret_cast<intptr_t>(&lists[0])) + YY_FIELD_SEPARATOR + Ptr(&lists[1]);
  LabelAt(1013, slots.c_str());
  for (int i = 0; i < 2; ++i) {
    std::string line = "list " + Num(i) + " " + Num(lists[i]->count);
    for (intptr_t k = 0; k < lists[i]->count; ++k) line += " " + FromGbk(lists[i]->items[k]);
    Log(line);
  }
  // Request 1014 answers three strings, joined here with '|'.
  const auto* browse = reinterpret_cast<const char* const*>(Label(1014, 0));
  Log("browse " + FromGbk(browse[0]) + "|" + FromGbk(browse[1]) + "|" + FromGbk(browse[2]));
  Log("label unknown " + Num(Label(4242, 0)));

  // The handle is closed at once; the thread runs on and logs by itself.
  HANDLE thread = CreateThread(nullptr, 0, &OtherThread, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
}

// Runs on Next from the plug-in's own page. A bare drive is set first and a plain path second, and
// the result is read back through the routine and the earlier slot. Request 1009 then takes a
// password, a progress callback and a log callback as three separated fields.
void InstallFromOwnPage() {
  const std::string bad = Gbk(L"C:");
  Log("set bad path " + Num(LabelAt(1010, bad.c_str())));
  const std::string path = Gbk(L"C:\\插件 请求 安装");
  Log("set path " + Num(LabelAt(1010, path.c_str())));
  Log("slot now " + FromGbk(reinterpret_cast<const char*>(g_routine(1006, 0, 0))));
  Log("slot live " + FromGbk(g_pathSlot));  // the address stored before still shows the path
  const std::string sep = YY_FIELD_SEPARATOR;
  const std::string callbacks = sep + Num(reinterpret_cast<intptr_t>(&OnProgress)) + sep + Num(reinterpret_cast<intptr_t>(&OnLogLine));
  // 77 and 0 are not code addresses, so this install is logged separately from the password cases.
  Log("install bad callback " + Num(LabelAt(1009, (Gbk(L"正确密码") + sep + "77" + sep + "0").c_str())));
  Log("install wrong " + Num(LabelAt(1009, (Gbk(L"错误的密码") + callbacks).c_str())));
  Log("install right " + Num(LabelAt(1009, (Gbk(L"正确密码") + callbacks).c_str())));
  Log("current after install " + Num(Label(1007, 0)));
  Log("install again " + Num(LabelAt(1009, (Gbk(L"正确密码") + callbacks).c_str())));
}

}  // namespace

// Entry called with the log path. It sets up logging, finds the routine and sends the set-up
// requests, and returns 0 when no routine is found.
extern "C" __declspec(dllexport) int YY_CALL PluginEntry(const char* logPath) {
  InitializeCriticalSection(&g_lock);
  g_log = logPath ? logPath : "";
  EnumWindows(&FindRoutine, 0);
  Log("entry found " + std::string(g_routine ? "1" : "0"));
  if (!g_routine) return 0;
  wchar_t hide[8] = {};
  GetEnvironmentVariableW(L"YY_REQUEST_PLUGIN_HIDE", hide, 8);
  // Argument 0 or 1, chosen by YY_REQUEST_PLUGIN_HIDE; the value 1 in that variable sends 0.
  g_routine(1004, std::wstring(hide) == L"1" ? 0 : 1, 0);
  g_routine(1003, 1, 0);
  const std::string group = Gbk(L"插件菜单组"), badGroup = Gbk(L"..\\外面");
  // The start menu group is sent as code page 936 text.
  g_routine(1008, reinterpret_cast<intptr_t>(group.c_str()), 0);
  g_routine(1008, reinterpret_cast<intptr_t>(badGroup.c_str()), 0);  // refused: the first stays
  // Request 8888 registers the tree callbacks: 1 for selection, 2 for checking.
  g_routine(8888, 1, reinterpret_cast<intptr_t>(&OnSelect));
  g_routine(8888, 2, reinterpret_cast<intptr_t>(&OnCheck));
  // The path is queried before any page exists, so the log shows what is answered this early.
  Log("early path " + Num(g_routine(1006, 0, 0)));
  return 1;
}

// Called by the wizard for each message. Message 1001 with a==0 starts FirstPage once, and 1002
// with b==1 is Next on tab a. Returning 1 vetoes the wizard's own step.
extern "C" __declspec(dllexport) int YY_CALL qolu_msg(int message, int a, int b) {
  Log("msg " + Num(message) + " " + Num(a) + " " + Num(b));
  if (!g_routine) return 0;
  if (message == 1001 && a == 0 && !g_setUp) {
    g_setUp = true;
    FirstPage();
  }
  if (message == 1002 && a == 3 && b == 1) {
    // Label request 1008 switches to the plug-in's page, and the Next button (102) is retitled for
    // the install.
    Log("show own page " + Num(Label(1008, g_pageTab)));
    SetWindowTextW(reinterpret_cast<HWND>(g_routine(1002, 102, 0)), L"开始安装");
    return 1;
  }
  if (message == 1002 && a == g_pageTab && b == 1) {
    InstallFromOwnPage();
    return 1;
  }
  return 0;
}
