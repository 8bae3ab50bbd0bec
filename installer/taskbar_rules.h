// Portable rules behind the taskbar work: matching a shell verb by its menu name, and the
// taskbar's share of a progress bar position.
#pragma once

#include <string>
#include <string_view>

namespace installer {

// A menu name as the user reads it: "&" accelerator marks dropped ("&&" stays one "&"), a
// trailing accelerator in parentheses ("锁定到任务栏(&K)", "（&K）") dropped, blanks trimmed.
std::string VerbDisplayName(std::string_view menuName);

// Whether the shell's verb name is the wanted one. Both are compared as displayed, ASCII case
// ignored; an empty wanted name matches nothing.
bool VerbNameMatches(std::string_view verbName, std::string_view wanted);

// A progress bar position clamped to 0..100.
int TaskbarPercent(int position);

}  // namespace installer
