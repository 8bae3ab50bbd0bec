// The publish button's checks, in the order the merchant meets them: the first that fails is
// shown (title "提示") and nothing is sent.
#pragma once

#include <string>
#include <string_view>

#include "client/ui/common/form_values.h"
#include "client/ui/publish/publish_form.h"

namespace yy::client {

// A scheduled publish time: exactly that form, a year from 2000 to 2099, a date that exists in
// the calendar and a time of day up to 23:59:59.
bool IsWellFormedLaterTime(std::string_view text);

struct PublishCheckFailure {
  int number = 0;               // 1..30, in the order they run
  const char* message = nullptr; // UTF-8
};

// Runs the checks on `form`; number 0 when all pass. `now` is the local time as FormatLocalTime
// writes it. The balance checks price the form as it is now (not the last timer preview).
PublishCheckFailure CheckPublishForm(const PublishForm& form, const PublishAccount& account, const std::string& now);

}  // namespace yy::client
