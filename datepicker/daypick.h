// DayPick.dll: a small month calendar that returns the day the user clicks.
//
// The library exports one function, under the name "_ShowDayPick@8" in both the 32-bit and
// the 64-bit build. Link the DayPick target (its import library binds a call of ShowDayPick to
// that name), or look the name up with GetProcAddress.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Shows the calendar as a modal popup near the mouse cursor, owned by the calling thread's
// active window (disabled meanwhile), and returns when the user clicks a day, presses Enter
// (the highlighted day), or leaves with Esc or by closing the popup.
//
// daysBack: the days offered run from the day holding (now - daysBack * 86400 s) up to today,
//   in local time; 0 or less offers only today.
// selectedTime: when not null, receives the process-wide selected time whatever the user did:
//   the local midnight (seconds since 1970-01-01 00:00 UTC) of the last day chosen in any call
//   in this process, or 0 when no day has been chosen yet. Leaving without a choice therefore
//   hands back the previous choice.
// Returns 1 always.
//
// Call it from a thread with a message loop (the UI thread). Calls from several threads at
// once are safe, each with its own popup, but they share the one selected time.
int __stdcall ShowDayPick(int daysBack, int64_t* selectedTime);

#ifdef __cplusplus
}
#endif
