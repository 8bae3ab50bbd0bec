// The commission preview of the publish form: base commission, floating commission and the total
// the published set will freeze. Amounts in cents so that the balance checks compare exactly.
#pragma once

#include <cstdint>

#include "client/ui/common/form_values.h"
#include "client/ui/publish/publish_form.h"

namespace yy::client {

struct CommissionPreview {
  Cents base = 0;      // Ed0Yongjin
  Cents floating = 0;  // Ed0YongjinFloat
  Cents total = 0;     // EdHeji: task count x (base + principal + floating), saturated
  Cents commission() const { return base + floating; }
};

// Minutes of browsing the task asks for: (other shops x seconds per shop + 50) div 60 plus the
// five product minutes.
int BrowsingMinutes(const PublishForm& form);

// The order kind the preview prices: 4 for a phone order else 1, plus 16 for hesitation. The
// wire's order kind differs (see BuildPublishMessage).
int PreviewOrderKind(const PublishForm& form);

// Tenths the credit points leave of the floating commission for a real-name merchant: 1 for
// 10001 points and more ... 10 below 41; exactly 20000000 points (the platform's own accounts)
// pay none.
int CreditDiscountTenths(int32_t creditPoints);

// Typed amounts: a number with at most two decimals, blanks around it ignored, else 0 (the checks
// refuse it then).
Cents TypedCents(const std::string& text);

// a x b, held at the int64 limits instead of overflowing.
Cents SaturatingMul(Cents a, int64_t b);

CommissionPreview ComputePreview(const PublishForm& form, const PublishAccount& account);

}  // namespace yy::client
