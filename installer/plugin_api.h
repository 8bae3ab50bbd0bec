/* What a plug-in library of the setup wizard may include: the wizard's two request channels and
 * the records their answers point to. Plain C, no windows.h needed: window handles are void*.
 *
 * Plug-ins run inside the installer's process, on the wizard's window thread (their entry
 * functions and qolu_msg are called there). Both channels serve that thread only.
 *
 * 1. The request routine. A hidden top-level window is titled YY_ROUTINE_WINDOW_PREFIX followed by
 *    the decimal address of a yy_request_routine. Requests (value, extra -> result):
 *      1001 tab index        -> the page's picture (welcome, finish: the large one; others: header)
 *      1002 101 / 102 / 103  -> the back / next / cancel button
 *      1003 1 or other       -> the window can be dragged by any point (1) or only by its caption
 *      1004 1 or other       -> whether the wizard is shown at the end of set-up (default: shown)
 *      1005                  -> const yy_finish_options*
 *      1006                  -> the install path text (live: follows the path box)
 *      1007 1                -> 1 when the space figures are shown, else 0
 *      1007 2                -> the required-size text ("20.5MB")
 *      1008 text address     -> sets the start menu group name (ignored unless a plain file name:
 *                               not empty, GBK, none of \ / : * ? " < > |, not . or ..)
 *      8888 1, routine       -> registers the yy_selection_callback
 *      8888 2, routine       -> registers the yy_check_callback
 *    Anything else yields 0. Plug-ins' entry functions are called once the wizard's window,
 *    pages and page table exist, so every request answers from there on (the first qolu_msg
 *    1001 comes after set-up).
 *
 * 2. The spare title label. The wizard keeps a spare page header outside its visible area; its
 *    title label (class "Static", text YY_SPARE_LABEL_TEXT; it lies in the spare page frame, a child
 *    of the wizard window, so EnumChildWindows on the wizard window finds it) answers
 *    SendMessage(label, YY_LABEL_MESSAGE, request, argument) -> result:
 *      1000 "title$，subtitle"  -> a new page frame (a window covering the page area) dressed
 *                                 with a copy of the spare header; title and subtitle both "NO":
 *                                 no header. Its tab index is the next free one (6, 7, ...).
 *      1001                    -> intptr_t[6]: the tab index of each standard page (read only)
 *      1002                    -> intptr_t[6]: the visible flags of the standard pages; the
 *                                 wizard reads them back before every next/back step
 *      1003                    -> the number of tabs (6 + the pages added by plug-ins)
 *                                 Added pages have no neighbours: next and back there only send
 *                                 qolu_msg 1002, and the plug-in answers 1 and moves on itself.
 *      1004 position           -> adds a bare page frame (no header) when position is the number
 *                                 of tabs, the only free position (tab indices never move);
 *                                 returns its frame, or 0 for any other position
 *      1005                    -> const yy_page_frames*
 *      1006 routine            -> registers the yy_page_callback (0 removes it); result 0
 *      1007                    -> the current tab index
 *      1008 tab index          -> shows that tab: 1, or 0 for no such tab (only the pages change;
 *                                 the buttons keep their state: a plug-in page sets them through
 *                                 their handles)
 *      1009 "password$，progress$，log" (the routines as decimal addresses, 0 for none)
 *                              -> registers the callbacks, then installs as the install button
 *                                 does, with that password: 0 installed, -1 failed
 *      1010 text address       -> sets the install path and the path box: 1 set, 0 refused
 *                                 (not a valid install path)
 *      1011 const char** slot  -> stores the address of the install path text there
 *      1013 "a$，b" (addresses of two const yy_text_list* slots)
 *                              -> stores the extraction exclusion list at a and the inclusion
 *                                 list at b (as the component scripts give them with the current
 *                                 tree choices, recomputed at each request; read only)
 *      1014                    -> const char*[3]: the folder browser's prompt, the install path,
 *                                 the browse suffix (浏览目录自动添加)
 *    Any other request, or a message posted instead of sent, or sent from another thread,
 *    yields 0.
 *
 * Texts are GBK. Routines passed by a plug-in must lie inside a loaded module, else the request
 * is refused. Every address handed out stays valid while the wizard lives. All record fields
 * are pointer-size, so the layouts have no padding on i686 and x86_64 alike.
 *
 * Notification qolu_msg 1004 (placement) carries the display state: 0 normal, 1 centred (the
 * window's centre within one pixel of its monitor's work-area centre), 2 minimised, 3 full
 * screen (maximised, or covering its whole monitor). It is sent whenever the window is moved,
 * resized, minimised or maximised, once per change. */
#ifndef YY_INSTALLER_PLUGIN_API_H
#define YY_INSTALLER_PLUGIN_API_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define YY_CALL __stdcall
#else
#define YY_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* "备用的传递消息I_" in GBK. */
#define YY_ROUTINE_WINDOW_PREFIX "\xB1\xB8\xD3\xC3\xB5\xC4\xB4\xAB\xB5\xDD\xCF\xFB\xCF\xA2I_"
/* "备用的传递消息" in GBK. */
#define YY_SPARE_LABEL_TEXT "\xB1\xB8\xD3\xC3\xB5\xC4\xB4\xAB\xB5\xDD\xCF\xFB\xCF\xA2"
/* WM_APP + 0x2F0. */
#define YY_LABEL_MESSAGE 0x82F0
/* "$，" in GBK: separates the fields of a text argument. */
#define YY_FIELD_SEPARATOR "$\xA3\xAC"

typedef intptr_t(YY_CALL* yy_request_routine)(intptr_t request, intptr_t value, intptr_t extra);

/* Called after the description of the selected component is shown: the tree item (HTREEITEM)
 * and the description label (HWND). */
typedef intptr_t(YY_CALL* yy_selection_callback)(intptr_t item, void* description_label);
/* Called when a component's check box changes, with the item and its new state (1 checked,
 * 0 not): a result of 1 puts the check back. */
typedef intptr_t(YY_CALL* yy_check_callback)(intptr_t item, intptr_t state);
/* Called with the new tab index after every page change. */
typedef intptr_t(YY_CALL* yy_page_callback)(intptr_t tab);
/* The install's progress bar position (0-100) and its log lines. */
typedef void(YY_CALL* yy_progress_callback)(int position);
typedef void(YY_CALL* yy_log_callback)(const char* line);

typedef struct yy_finish_option {
  const char* title;
  const char* command;   /* as configured: %InstallPath% not yet replaced */
  void* check_box;       /* the option's check box (HWND); NULL when it is not shown */
  intptr_t visible;
  intptr_t checked;      /* as configured; the box holds the current state */
} yy_finish_option;

typedef struct yy_finish_options {
  intptr_t count;
  const yy_finish_option* items;
} yy_finish_options;

/* The standard pages share the wizard window as their frame; children are that page's own
 * controls (the buttons below the pages belong to none). */
typedef struct yy_page_frame {
  void* frame;
  intptr_t child_count;
  void* const* children;
} yy_page_frame;

typedef struct yy_page_frames {
  yy_page_frame pages[6];
  const char* work_folder; /* the run's private folder, ending with a backslash */
} yy_page_frames;

typedef struct yy_text_list {
  intptr_t count;
  const char* const* items;
} yy_text_list;

#ifdef __cplusplus
}
#endif

#endif
