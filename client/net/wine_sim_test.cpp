// The Winsock build against the native simulator (started by ctest as a fixture on
// 127.0.0.1, on free ports it reports through the file named by YY_SIM_PORTS). Notifications arrive as real posted window messages.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/net/dispatch.h"
#include "client/net/picture_channel.h"
#include "client/net/session.h"
#include "client/net/sim_fixture_win_test_util.h"
#include "client/net/sinks_win.h"
#include "client/protocol/replies.h"
#include "client/protocol/requests.h"

namespace yy::net {
namespace {

using namespace std::chrono_literals;

using client::testing::FixturePorts;

// One command to the simulator's control port; its answer without the line end.
std::string Control(const std::string& line) {
  std::string answer = client::testing::SimControl(line);
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// A message-only window that collects what is posted to it.
class Window {
 public:
  Window() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"YYNetWineTest";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowW(L"YYNetWineTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          wc.hInstance, nullptr);
  }
  ~Window() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  // Pumps until WM_USER + n arrives; its wParam (the object, now ours) or nullptr on time-out.
  bool WaitFor(unsigned n, std::unique_ptr<protocol::NetMsgBase>* object,
               std::chrono::milliseconds limit = 10000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      MSG msg;
      while (PeekMessageW(&msg, hwnd_, WM_USER, WM_USER + 100, PM_REMOVE)) {
        auto* posted = reinterpret_cast<protocol::NetMsgBase*>(msg.wParam);
        if (msg.message == WM_USER + n) {
          if (object) object->reset(posted);
          else delete posted;
          return true;
        }
        delete posted;  // the window owns whatever arrives
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
    }
    return false;
  }

 private:
  HWND hwnd_;
};

struct Boxes {
  std::mutex mutex;
  std::vector<std::string> texts;
  MessageBoxSink Sink() {
    return [this](const std::string& text, BoxCaption, BoxOwner) {
      std::lock_guard<std::mutex> lock(mutex);
      texts.push_back(text);
    };
  }
};

protocol::LoginSnd DemoLogin() {
  protocol::LoginSnd login;
  login.userName = "13800138000";
  login.password = "123456";
  login.clientKind = 1;
  login.clientVersion = 154;
  return login;
}

class WineSimTest : public ::testing::Test {
 protected:
  static MainChannelOptions Options() {
    MainChannelOptions options;
    options.addresses = {"127.0.0.1"};
    options.port = [] { return FixturePorts().main; };
    options.connectTimeout = 5000ms;
    return options;
  }
  WineSimTest()
      : channel(Options()),
        dispatcher(channel, MakeWindowPostSink(window.hwnd()), boxes.Sink()),
        session(channel, SessionOptions{10000ms, 15000ms, 10ms, nullptr}) {
    channel.SetHandlers([this](uint8_t* b, size_t n) { dispatcher.DispatchMain(b, n); },
                        [this] {
                          MakeWindowPostSink(window.hwnd())(kNotifyConnectionLost, nullptr);
                        });
    Control("ack normal");
    Control("split off");
    Control("login ok");
    Control("drop-on 0");
    Control("clear");
  }
  ~WineSimTest() override { session.Stop(); }

  Window window;
  Boxes boxes;
  MainChannel channel;
  MainDispatcher dispatcher;
  Session session;
};

TEST_F(WineSimTest, LoginPushesPiecesLossAndReconnect) {
  ASSERT_EQ(Control("ping"), "ok") << "the simulator fixture is not running";
  ASSERT_TRUE(channel.Start());
  session.SetSavedLogin(DemoLogin());
  channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  std::unique_ptr<protocol::NetMsgBase> object;
  ASSERT_TRUE(window.WaitFor(1, &object));
  auto& login = static_cast<protocol::LoginRcv&>(*object);
  EXPECT_EQ(login.result, 0);
  EXPECT_EQ(login.userId, 10001);
  EXPECT_EQ(channel.userId(), 10001);

  // A push in pieces, with Chinese text.
  Control("split on");
  EXPECT_EQ(Control(R"(push NoticeSnd {"text":"今晚十点系统维护"})"), "ok sent=1");
  ASSERT_TRUE(window.WaitFor(27, &object));
  EXPECT_EQ(static_cast<protocol::NoticeSnd&>(*object).text,
            "\xBD\xF1\xCD\xED\xCA\xAE\xB5\xE3\xCF\xB5\xCD\xB3\xCE\xAC\xBB\xA4");
  Control("split off");

  // A request and its reply from the demo data.
  auto query = std::make_unique<protocol::QueryTaskSetSnd>();
  query->userId = channel.userId();
  channel.Enqueue(std::move(query));
  ASSERT_TRUE(window.WaitFor(7, &object));
  EXPECT_EQ(static_cast<protocol::QueryTaskSetRcv&>(*object).sets.size(), 2u);

  // Loss: WM_USER+24 with no object; the reconnect logs in again.
  Control("drop");
  ASSERT_TRUE(window.WaitFor(kNotifyConnectionLost, &object));
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(channel.userId(), 0);
  ASSERT_TRUE(session.StartReconnect());
  ASSERT_TRUE(window.WaitFor(1, &object));
  EXPECT_EQ(channel.userId(), 10001);

  // An undecodable reply is reported, not posted.
  Control("garbage 2001");
  Control(R"(push NoticeSnd {"text":"x"})");
  ASSERT_TRUE(window.WaitFor(27, &object));
  std::lock_guard<std::mutex> lock(boxes.mutex);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"解析登陆应答消息失败"});
}

// Counts occurrences of `needle` in the simulator's dump.
size_t Occurrences(const std::string& haystack, const std::string& needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
    ++count;
  return count;
}

// A server that closes the connection on one request type: the request is sent at most twice,
// each reconnect's login goes through first, and the session works afterwards.
TEST_F(WineSimTest, ARequestTheServerClosesOnIsSentAtMostTwice) {
  ASSERT_TRUE(channel.Start());
  session.SetSavedLogin(DemoLogin());
  channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));
  ASSERT_TRUE(window.WaitFor(1, nullptr));
  Control("drop-on " + std::to_string(protocol::QueryTaskSetSnd::kType));
  channel.Enqueue(std::make_unique<protocol::QueryTaskSetSnd>());
  for (int loss = 0; loss < 2; ++loss) {
    ASSERT_TRUE(window.WaitFor(kNotifyConnectionLost, nullptr)) << loss;
    // As the main window does on every loss; false when the last reconnect thread is still
    // finishing, which then carries on by itself.
    session.StartReconnect();
    ASSERT_TRUE(window.WaitFor(1, nullptr)) << "no re-login after loss " << loss;
  }
  auto query = std::make_unique<protocol::QueryChatRcdSnd>();
  query->userId = channel.userId();
  channel.Enqueue(std::move(query));
  ASSERT_TRUE(window.WaitFor(22, nullptr)) << "the session does not work after the refusals";
  const std::string dump = Control("dump");
  EXPECT_EQ(Occurrences(dump, "\"class\":\"QueryTaskSetSnd\",\"acked\""), 2u) << dump;
  EXPECT_EQ(Occurrences(dump, "\"class\":\"LoginSnd\",\"acked\":true"), 3u);
  EXPECT_EQ(channel.userId(), 10001);
  Control("drop-on 0");
}

TEST_F(WineSimTest, ManyAcknowledgedFramesInOrder) {
  ASSERT_TRUE(channel.Start());
  const int count = 300;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    auto m = std::make_unique<protocol::QueryChatRcdSnd>();
    m->taskId = i;
    channel.Enqueue(std::move(m));
  }
  int replies = 0;
  while (replies < count && window.WaitFor(22, nullptr)) ++replies;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(replies, count);
  std::printf("  %d acknowledged request/reply round trips in %.3f s (%.0f/s) under Wine\n",
              count, seconds, count / seconds);
  const std::string dump = Control("dump");
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    at = dump.find("\"taskId\":" + std::to_string(i) + "}", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
}

// Counts the notifications that reach a window's procedure (also while a modal box runs its
// own message loop on this thread), deleting their objects as the main window would.
std::atomic<int> gNoticesSeen{0};
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message > WM_USER && message <= WM_USER + 100) {
    if (message == WM_USER + 27) ++gNoticesSeen;
    delete reinterpret_cast<protocol::NetMsgBase*>(wParam);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct BoxSearch {
  std::wstring text;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectBoxShowing(HWND hwnd, LPARAM lParam) {
  auto* s = reinterpret_cast<BoxSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  if (pid != GetCurrentProcessId() || std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
  const HWND label = FindWindowExW(hwnd, nullptr, L"Static", s->text.c_str());
  if (label) s->found.push_back(hwnd);
  return TRUE;
}

// The top-level message boxes of this process that show `text`.
std::vector<HWND> BoxesShowing(const std::wstring& text) {
  BoxSearch search{text, {}};
  EnumWindows(&CollectBoxShowing, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A frame that does not decode is told on the UI thread; the receive thread goes on: pushes
// that follow reach the window while the box is still open, and repeats of the same bad frame
// give no second box.
TEST(WineBoxesTest, AnUndecodableFrameNeverStallsTheReceiveThread) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"YYCountingWindow";
  RegisterClassW(&wc);
  const HWND frame = CreateWindowW(L"YYCountingWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
  gNoticesSeen = 0;
  UiThreadBoxes boxes([frame] { return frame; });
  MainChannelOptions options;
  options.addresses = {"127.0.0.1"};
  options.port = [] { return FixturePorts().main; };
  MainChannel channel(options);
  MainDispatcher dispatcher(channel, MakeWindowPostSink(frame), boxes.Sink());
  channel.SetHandlers([&](uint8_t* b, size_t n) { dispatcher.DispatchMain(b, n); }, [] {});
  ASSERT_EQ(Control("ping"), "ok") << "the simulator fixture is not running";
  ASSERT_TRUE(channel.Start());
  Sleep(200);  // the simulator has the connection

  Control("garbage 2015");
  Control("garbage 2015");
  Control(R"(push NoticeSnd {"text":"a"})");
  Control(R"(push NoticeSnd {"text":"b"})");

  // Another thread watches the screen while this one runs the message loop (inside the box).
  const std::wstring text = L"解析2015消息失败";
  std::atomic<bool> pushesWhileOpen{false}, watcherDone{false};
  std::atomic<int> boxesSeen{0};
  std::thread watcher([&] {
    const auto until = std::chrono::steady_clock::now() + 10s;
    std::vector<HWND> open;
    while (open.empty() && std::chrono::steady_clock::now() < until) {
      open = BoxesShowing(text);
      Sleep(20);
    }
    if (!open.empty()) {
      ++boxesSeen;
      while (gNoticesSeen < 2 && std::chrono::steady_clock::now() < until) Sleep(20);
      pushesWhileOpen = gNoticesSeen == 2 && !BoxesShowing(text).empty();
      PostMessageW(open[0], WM_COMMAND, IDOK, 0);
      while (IsWindow(open[0]) && std::chrono::steady_clock::now() < until) Sleep(10);
      // The repeat of the same bad frame was collapsed into the box just closed.
      const auto quiet = std::chrono::steady_clock::now() + 700ms;
      while (std::chrono::steady_clock::now() < quiet) {
        const std::vector<HWND> again = BoxesShowing(text);
        if (!again.empty()) {
          ++boxesSeen;
          PostMessageW(again[0], WM_COMMAND, IDOK, 0);
          while (IsWindow(again[0]) && std::chrono::steady_clock::now() < until) Sleep(10);
        }
        Sleep(20);
      }
    }
    watcherDone = true;
  });
  while (!watcherDone) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  watcher.join();
  EXPECT_TRUE(pushesWhileOpen) << "the pushes did not arrive while the box was open";
  EXPECT_EQ(boxesSeen, 1);
  channel.Stop();
  DestroyWindow(frame);
}

// A server that accepts and reads whatever comes but never answers and never closes: only a
// time-out or a stop can end a read blocked on it.
class SilentServer {
 public:
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    int size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentServer() {
    done_ = true;
    thread_.join();
    for (SOCKET c : clients_) closesocket(c);
    closesocket(listener_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  void Serve() {
    char sink[4096];
    while (!done_) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(listener_, &readable);
      for (SOCKET c : clients_) FD_SET(c, &readable);
      timeval wait{0, 20000};
      if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
      if (FD_ISSET(listener_, &readable)) {
        clients_.push_back(accept(listener_, nullptr, nullptr));
        ++accepted_;
      }
      for (SOCKET c : clients_) {
        if (FD_ISSET(c, &readable)) recv(c, sink, sizeof sink, 0);
      }
    }
  }

  SOCKET listener_;
  int port_ = 0;
  std::vector<SOCKET> clients_;
  std::atomic<int> accepted_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The acknowledgement time-out must wake the receive thread, which is blocked in a read that
// the server never completes: the loss is reported, the session connects again, and stopping
// with a read still blocked returns at once.
TEST(WineSilentServerTest, AckTimeOutReportsTheLossAndStopReturnsPromptly) {
  SocketLibrary library;
  SilentServer server;
  Window window;
  MainChannelOptions options;
  options.addresses = {"127.0.0.1"};
  options.port = [&] { return server.port(); };
  options.ackTimeout = 1000ms;
  options.connectTimeout = 5000ms;
  MainChannel channel(options);
  channel.SetHandlers([](uint8_t*, size_t) {},
                      [&] { MakeWindowPostSink(window.hwnd())(kNotifyConnectionLost, nullptr); });
  Session session(channel, SessionOptions{60000ms, 60000ms, 10ms, nullptr});
  session.SetSavedLogin(DemoLogin());
  ASSERT_TRUE(channel.Start());
  channel.Enqueue(std::make_unique<protocol::LoginSnd>(DemoLogin()));

  ASSERT_TRUE(window.WaitFor(kNotifyConnectionLost, nullptr, 10000ms))
      << "the acknowledgement time-out did not end the connection";
  ASSERT_TRUE(session.StartReconnect());
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!(channel.running() && server.accepted() == 2) && std::chrono::steady_clock::now() < until)
    Sleep(10);
  EXPECT_TRUE(channel.running());
  EXPECT_EQ(server.accepted(), 2);
  Sleep(200);  // the new connection's receive thread is blocked in its read

  const auto stopping = std::chrono::steady_clock::now();
  session.Stop();
  EXPECT_LT(SecondsSince(stopping), 1.0);
}

TEST(WineSilentServerTest, PictureChannelStopsWithAReadBlocked) {
  SocketLibrary library;
  SilentServer server;
  Boxes boxes;
  PictureChannel channel(PictureChannelOptions{"C:\\yy_silent_pis"}, boxes.Sink());
  channel.SetServer("127.0.0.1", server.port());
  channel.StartThreads();
  auto ask = std::make_unique<protocol::DownloadPicSnd>();
  ask->pictureName = "20240618123456_100001.jpg";
  channel.Enqueue(std::move(ask));
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (server.accepted() == 0 && std::chrono::steady_clock::now() < until) Sleep(10);
  ASSERT_EQ(server.accepted(), 1);
  Sleep(200);
  const auto stopping = std::chrono::steady_clock::now();
  channel.Stop();
  EXPECT_LT(SecondsSince(stopping), 1.0);
}

TEST(WinePictureTest, DownloadWritesThePictureFile) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "yy_wine_pis";
  fs::remove_all(folder);
  Boxes boxes;
  PictureChannel channel(PictureChannelOptions{folder.u8string()}, boxes.Sink());
  std::atomic<int> refreshed{0};
  channel.SetViewer([&] { ++refreshed; });
  channel.SetServer("127.0.0.1", FixturePorts().picture);
  channel.StartThreads();
  auto ask = std::make_unique<protocol::DownloadPicSnd>();
  ask->pictureName = "20240618123456_100001.jpg";
  channel.Enqueue(std::move(ask));
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (refreshed == 0 && std::chrono::steady_clock::now() < until) Sleep(10);
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(fs::is_regular_file(folder / "20240618" / "20240618123456_100001.jpg"));
  channel.Stop();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace yy::net
