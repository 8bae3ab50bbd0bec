/*
 * Turns the typed publish form and the account into a commission preview in cents. ComputePreview
 * prices either the special-price path or the level path, where the level table, link, order kind,
 * principal, browsing minutes and the credit discount add up; picture review and follow-up are
 * added on both paths. The per-task sum is then multiplied by the task count, held at the int64
 * limits.
 */
#include "client/ui/publish/publish_preview.h"

#include <limits>

#include "client/ui/publish/publish_rules.h"

namespace yy::client {

int BrowsingMinutes(const PublishForm& form) {
  // Adding 50 before dividing by 60 rounds up from 10 seconds past a minute: 3 shops x 40 s gives
  // (120 + 50) / 60 = 2 minutes.
  int64_t minutes = (int64_t{form.otherShops} * form.otherShopSeconds + 50) / 60;
  for (int m : form.productMinutes) minutes += m;
  return static_cast<int>(minutes);
}

int PreviewOrderKind(const PublishForm& form) {
  int kind = form.orderType == kOrderPhone ? kOrderPhone : kOrderPc;
  if (form.hesitation) kind += kOrderKindHesitation;
  return kind;
}

int CreditDiscountTenths(int32_t points) {
  if (points == 20000000) return 0;
  struct Step { int32_t from; int tenths; };
  static const Step kSteps[] = {{10001, 1}, {5001, 2}, {2001, 3}, {1001, 4}, {501, 5},
                                {251, 6},   {151, 7},  {91, 8},   {41, 9}};
  // The steps run from high to low, so the first threshold reached wins: 600 points meets {501, 5}
  // and keeps half.
  for (const Step& step : kSteps) {
    if (points >= step.from) return step.tenths;
  }
  return 10;
}

Cents TypedCents(const std::string& text) { return ReadAmount(text).value_or(0); }

Cents SaturatingMul(Cents a, int64_t b) {
  Cents product = 0;
  if (__builtin_mul_overflow(a, b, &product)) {
    // Only opposite signs give a negative product, so the sign test chooses which limit to return.
    return (a < 0) != (b < 0) ? std::numeric_limits<Cents>::min() : std::numeric_limits<Cents>::max();
  }
  return product;
}

namespace {

Cents SaturatingAdd(Cents a, Cents b) {
  Cents sum = 0;
  // An addition can only overflow when both operands share a sign, so b's sign tells the
  // direction.
  if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? std::numeric_limits<Cents>::min() : std::numeric_limits<Cents>::max();
  return sum;
}

// The level table's base commission plus the platform's addend; 6 yuan (plus the addend) for a
// level outside the table, 6 yuan flat for a store type without a table.
Cents LevelBase(const PublishForm& form, const PublishAccount& account) {
  constexpr Cents kFallback = 600;
  if (form.storeType == kStoreTaobao || form.storeType == kStoreTmall) {
    const auto base = WorkerLevelBaseCents(ShopPlatform::TaobaoTmall, form.maxLevel);
    return base.value_or(kFallback) + account.addendTaobaoCents;
  }
  if (form.storeType == kStoreJd) {
    const auto base = WorkerLevelBaseCents(ShopPlatform::Jd, form.maxLevel);
    return base.value_or(kFallback) + account.addendJdCents;
  }
  return kFallback;
}

// Special price: the floating commission follows the discount D = list price - price.
Cents SpecialPriceFloating(Cents discount) {
  if (discount <= 2000) return 100;
  if (discount <= 5000) return 200;
  // D = 6000 cents gives (24000 + 50) / 100 = 240 cents; a negative D falls into the first case.
  return (discount * 4 + 50) / 100;  // 4 % of D, to the nearest cent
}

}  // namespace

CommissionPreview ComputePreview(const PublishForm& form, const PublishAccount& account) {
  CommissionPreview preview;
  const Cents principal = TypedCents(form.principal);
  const int kind = PreviewOrderKind(form);
  if (form.specialPrice) {
    // The special price excludes hesitation; the page clears Op0Jiujie.
    preview.base = form.orderType == kOrderPhone ? 100 : 0;
    preview.floating = SpecialPriceFloating(TypedCents(form.listPrice) - principal);
  } else {
    preview.base = LevelBase(form, account);
    if (form.linkIndex == 1) preview.base += 200;
    if (form.linkIndex == 2) preview.base += 400;
    if (kind == kOrderPhone) preview.base += 100;
    if (kind == kOrderPc + kOrderKindHesitation) preview.base += 50;
    if (kind == kOrderPhone + kOrderKindHesitation) preview.base += 150;

    // Dividing first drops the remainder: 45000 cents gives 2 x 100 = 200 cents.
    Cents floating = principal / 20000 * 100;  // one yuan per whole 200 yuan of principal
    if (form.platformAdvance) floating += 100;
    const int minutes = BrowsingMinutes(form);
    const bool jd = form.storeType == kStoreJd;
    // Outside JD, 12 minutes add (12 - 9) x 20 = 60 cents; at JD, 7 minutes add (7 - 5) x 20 = 40.
    if (!jd && minutes > 10) floating += Cents{minutes - 9} * 20;
    if (jd && minutes > 5) floating += Cents{minutes - 5} * 20;
    if (account.realNameFlag && kind != kOrderPhone) {
      // Multiplying before dividing keeps precision until the last step: 260 cents at 5 tenths is
      // 130.
      floating = floating * CreditDiscountTenths(account.creditPoints) / 10;
    }
    preview.floating = floating;
  }
  if (form.pictureReview) preview.base += 200;
  if (form.followUp) preview.base += 100;

  const Cents each = SaturatingAdd(SaturatingAdd(preview.base, principal), preview.floating);
  preview.total = SaturatingMul(each, LeadingInt(form.taskCount));
  return preview;
}

}  // namespace yy::client
