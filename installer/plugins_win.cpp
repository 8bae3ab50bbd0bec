/*
 * Runs plug-in libraries inside the installer: LoadPart writes a library's bytes under their MD5
 * name and loads them once, Call passes a part's parameters as fifteen pointer-size arguments to
 * its export, and Notify sends qolu_msg to every module loaded so far. Modules stay loaded until
 * the host is destroyed.
 */
#include "installer/plugins_win.h"

#include <cstdlib>

#include "base/md5.h"

namespace installer {

// Frees modules in the reverse of their load order.
PluginHost::~PluginHost() {
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) FreeLibrary(it->second);
}

HMODULE PluginHost::LoadPart(const std::string& bytes) {
  if (!folder_ || bytes.empty()) return nullptr;
  const std::wstring folder = folder_->Subfolder(L"sha_dll");
  // Naming by content hash lets identical libraries share one file and one module, found by the
  // loop below.
  const std::wstring path = folder + W(yy::Md5Hex(bytes)) + L".dll";
  for (const auto& [p, m] : modules_)
    if (p == path) return m;
  // An existing file of this name is reused only if the read-back below matches the bytes.
  if (!FileExists(path) && !WriteNewFile(path, bytes)) return nullptr;
  // What is loaded must be what we wrote.
  const auto back = ReadWholeFile(path);
  if (!back || *back != bytes) return nullptr;
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (m) modules_.emplace_back(path, m);
  return m;
}

intptr_t PluginHost::Invoke(FARPROC fn, const intptr_t (&args)[15]) {
#if defined(__i386__)
  // Push the fifteen arguments right to left and call; the stack pointer is saved in a
  // callee-saved register and restored afterwards, whatever the callee popped.
  intptr_t result;
  // edi walks down from one past the end, so args[14] is pushed first and args[0] becomes the
  // first parameter; restoring esp from esi works whether the callee popped the arguments or not.
  const intptr_t* last = args + 15;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "movl $15, %%ecx\n\t"
      "1:\n\t"
      "subl $4, %%edi\n\t"
      "pushl (%%edi)\n\t"
      "loop 1b\n\t"
      "call *%%ebx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result), "+D"(last)
      : "b"(fn)
      : "ecx", "edx", "esi", "memory", "cc");
  return result;
#else
  // Elsewhere the caller cleans up, so extra arguments are harmless.
  using Fn = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                          intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
  const auto f = reinterpret_cast<Fn>(reinterpret_cast<void*>(fn));
  // Only the low 32 bits of the result are kept, sign-extended.
  return int32_t(f(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8], args[9], args[10],
                   args[11], args[12], args[13], args[14]));
#endif
}

intptr_t PluginHost::Call(const PluginPart& part) {
  HMODULE m = LoadPart(part.library);
  if (!m) return -1;
  FARPROC fn = GetProcAddress(m, part.function.c_str());
  if (!fn) return -1;
  intptr_t args[15] = {};
  for (size_t i = 0; i < part.params.size() && i < 15; ++i) {
    const PluginParam& p = part.params[i];
    switch (p.type) {
      case PluginParam::kText:
      case PluginParam::kBytes:
        // Empty text or bytes pass 0; otherwise the address of a copy kept in keptAlive_ is
        // passed.
        if (!p.value.empty()) args[i] = reinterpret_cast<intptr_t>(keptAlive_.emplace_back(p.value).c_str());
        break;
      case PluginParam::kInteger:
        // Text that is no number gives 0; kOther parameters also stay 0.
        args[i] = intptr_t(std::strtol(p.value.c_str(), nullptr, 10));
        break;
      default:
        break;
    }
  }
  return Invoke(fn, args);
}

void PluginHost::CallAll(const std::vector<PluginPart>& parts, bool uninstaller) {
  for (const PluginPart& part : parts)
    if (PhaseMatches(part.phase, uninstaller)) Call(part);
}

std::vector<intptr_t> PluginHost::Notify(int message, const std::vector<int>& params) {
  std::vector<intptr_t> results;
  // args[0] is the message, up to fourteen params follow and the rest stay 0.
  intptr_t args[15] = {message};
  for (size_t i = 0; i < params.size() && i < 14; ++i) args[i + 1] = params[i];
  // Iterating over a copy means modules loaded during a notification neither disturb the loop nor
  // get this message; a module without qolu_msg reports -1.
  for (const auto& entry : std::vector<std::pair<std::wstring, HMODULE>>(modules_)) {
    FARPROC fn = GetProcAddress(entry.second, "qolu_msg");
    results.push_back(fn ? Invoke(fn, args) : -1);
  }
  return results;
}

bool PluginHost::Vetoes(int message, const std::vector<int>& params) {
  // Every module is notified either way, but a result of 1 only vetoes next/back, or cancel and
  // uninstall steps whose first param is 1.
  const bool vetoable = message == kMsgNextOrBack || ((message == kMsgCancelAsked || message == kMsgUninstallStep) &&
                                                      !params.empty() && params[0] == 1);
  bool veto = false;
  for (intptr_t r : Notify(message, params)) veto |= r == 1;
  return vetoable && veto;
}

void PluginHost::OnLog(const std::string& gbkLine) const {
  if (log_) log_(gbkLine.c_str());
}

void PluginHost::OnProgress(int position) const {
  if (progress_) progress_(position);
}

}  // namespace installer
