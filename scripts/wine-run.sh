#!/bin/sh
# Runs a 64-bit Windows program under Wine; the build uses it as CMAKE_CROSSCOMPILING_EMULATOR.
# Exit status = the program's exit code. GUI programs need an X display (DISPLAY, or xvfb-run).
# The prefix is created on first use: zh_CN locale (ANSI code page 936), CJK fonts, no window
# manager waits.
root=$(cd -P "$(dirname "$0")/.." && pwd)
: "${WINEPREFIX:=$root/build/wineprefix}"     # absolute, no '..' (Wine breaks on such paths)
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8   # Wine ANSI code page 936 (GBK)
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"   # no Mono/Gecko prompts
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

init_prefix() {
  "$WINE64" wineboot -i || return 1
  # Unmanaged X11 windows: without a window manager (Xvfb) DestroyWindow of a visible
  # window otherwise waits 2 s for the WM.
  "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
  # Chinese UI font names -> WenQuanYi Micro Hei (fonts-wqy-microhei). Needed only when the
  # locale is not Chinese; harmless otherwise. SimSun also feeds Wine's fallback for UI fonts.
  for f in SimSun NSimSun 宋体 'Microsoft YaHei' 微软雅黑; do
    "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$f" /t REG_SZ /d 'WenQuanYi Micro Hei' /f || return 1
  done
  # Caption-button glyphs (Marlett, from fonts-wine): Wine here doesn't load /usr/share/wine/fonts.
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
  "$WINESERVER" -k; "$WINESERVER" -w   # registry is written to disk when the server exits
  touch "$WINEPREFIX/.recipe-init-done"
}

# Create the prefix once, serialised, so parallel ctest jobs don't race on it.
if [ ! -f "$WINEPREFIX/.recipe-init-done" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/.recipe-init-done" ] || init_prefix
  ) 9>"$WINEPREFIX.lock" </dev/null >"$WINEPREFIX.init.log" 2>&1
fi
# Keep wineserver up between tests (~0.1 s per exe instead of ~1.2 s); detached from our fds.
"$WINESERVER" -p"${WINE_LINGER:-10}" </dev/null >/dev/null 2>&1
# Wine's helper processes (services.exe, explorer.exe, ...) inherit the first exe's stdout/stderr
# and outlive it; if those were ctest's pipes, ctest would wait for them (3-30 s per test).
# So the output goes through files and is copied out after the program exits.
tmp=$(mktemp -d) || exit 125
trap 'rm -rf "$tmp"' EXIT
"$WINE64" "$@" >"$tmp/out" 2>"$tmp/err"
rc=$?
cat "$tmp/out"; cat "$tmp/err" >&2
exit $rc
