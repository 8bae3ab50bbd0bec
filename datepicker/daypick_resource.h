// Resource ids of DayPick.dll.
#pragma once

#define IDD_DAYPICK 1000           // the popup's dialog template
#define IDC_DAYPICK_CALENDAR 1000  // the month-calendar control filling it
