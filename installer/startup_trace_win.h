// Timestamps of the engine's steps, for finding where an install spends its time. Off unless
// the environment variable YY_SETUP_TRACE names a file: each mark then appends one line,
// "<unix ms> <ms since process creation> <what>", so a script can line the marks up with the
// moments it started and saw the end of the process.
#pragma once

namespace installer {

void TraceMark(const char* what);

}  // namespace installer
