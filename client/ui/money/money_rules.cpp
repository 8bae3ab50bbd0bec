/*
 * Implements the money pages' rules as free functions over plain inputs. Wire records are turned
 * into cent rows, merged and ordered for the history list, and statement figures are formatted as
 * text. Recharge and withdrawal inputs are checked in a fixed order that yields the first refusal.
 * Transfer-out names are cleaned, validated and given storage keys. GBK text from controls and the
 * wire is compared with GBK constants built once from UTF-8 literals in function-local statics,
 * while refusal and label texts are returned as UTF-8.
 */
#include "client/ui/money/money_rules.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "base/text.h"

namespace yy::client {

namespace {

// Converted once on first use, and rows compare their GBK account against it, so the literal must
// equal the server's name after conversion.
const std::string& PlatformAccount() {
  static const std::string name = Utf8ToGbkLossy("鹬鹬平台");
  return name;
}

// The change type code of commission rows, shared by the merge and the sort below.
constexpr int32_t kCommission = 2;
constexpr const char* kTip = "提示";

// An amount that CentsFromYuan cannot convert reads as 0 cents instead of failing the whole list.
Cents ToCents(double yuan) { return CentsFromYuan(yuan).value_or(0); }

}  // namespace

const char* MoneyChangeTypeText(int32_t type) {
  static const char* const kTexts[] = {"刷单本金", "佣金",     "奖金",     "充值",     "提现",
                                       "提现冻结", "任务冻结", "任务解冻", "取消任务", "空包"};
  // Codes 1..10 index the table as type - 1, so 3 gives kTexts[2]. A code of 0, a negative code or
  // a code of 11 and up gets the empty text.
  return type >= 1 && type <= 10 ? kTexts[type - 1] : "";
}

std::vector<MoneyChangeRow> ArrangeMoneyChanges(const std::vector<protocol::MoneyChangeRecord>& records) {
  std::vector<MoneyChangeRow> rows;
  rows.reserve(records.size());
  // Amounts become cents before any merging, so the merge adds integers: -3.10 and -0.20 yuan
  // become -310 and -20 cents and join as -330.
  for (const auto& r : records) {
    rows.push_back(MoneyChangeRow{r.otherAccount, ToCents(r.amount), r.changeType, r.time, ToCents(r.balanceAfter),
                                  ToCents(r.frozenAfter), r.reference});
  }

  // A platform row is the platform's share of a commission: it joins the commission row it
  // refers to, so the merchant sees one movement.
  std::vector<bool> dropped(rows.size(), false);
  // Each platform row looks for the first non-platform commission row with its reference. A
  // platform row that finds none keeps its own place in the list. The search is quadratic in the
  // row count.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].otherAccount != PlatformAccount()) continue;
    for (size_t j = 0; j < rows.size(); ++j) {
      MoneyChangeRow& target = rows[j];
      if (target.otherAccount == PlatformAccount() || target.type != kCommission ||
          target.reference != rows[i].reference) {
        continue;
      }
      // The commission row takes the sum of both amounts, the lower of the two balances and the
      // platform row's frozen sum. For example, balances of 10020 and 10000 cents keep 10000, and
      // frozen 500 becomes 450.
      target.amount += rows[i].amount;
      target.balance = std::min(target.balance, rows[i].balance);
      target.frozen = rows[i].frozen;
      // Only the platform row is marked, so the target stays and can absorb further platform rows
      // with the same reference.
      dropped[i] = true;
      break;
    }
  }

  // Newest first. Within one time the commission rows lead, the last received first, and the
  // other rows keep their received order.
  std::vector<size_t> order;
  // Indexes are sorted instead of rows so the comparator can still see each row's received
  // position for the tie-breaks.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!dropped[i]) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const MoneyChangeRow& x = rows[a];
    const MoneyChangeRow& y = rows[b];
    // Times compare as byte strings, so the later time text sorts first.
    if (x.time != y.time) return x.time > y.time;
    const bool xc = x.type == kCommission;
    const bool yc = y.type == kCommission;
    if (xc != yc) return xc;
    // Among commission rows of one time, the larger received index leads. Other rows keep
    // ascending index order.
    return xc ? a > b : a < b;
  });

  std::vector<MoneyChangeRow> out;
  out.reserve(order.size());
  // Each index appears once in order, so every row is moved out exactly once from the local
  // vector.
  for (size_t i : order) out.push_back(std::move(rows[i]));
  return out;
}

Cents SumAmounts(const std::vector<MoneyChangeRow>& rows) {
  Cents sum = 0;
  for (const auto& row : rows) sum += row.amount;
  return sum;
}

StatementFigures FormatStatement(const protocol::QueryDuizhangRcv& s) {
  // Counts are printed through uint32_t, so a count of -1 shows as 4294967295.
  auto count = [](int32_t n) { return std::to_string(static_cast<uint32_t>(n)); };
  return StatementFigures{FormatYuan(s.openingTotal),    FormatYuan(s.rechargeTotal),   FormatYuan(s.withdrawalTotal),
                          FormatYuan(s.principalTotal),  FormatYuan(s.commissionTotal), FormatYuan(s.expressTotal),
                          FormatYuan(s.closingTotal),    count(s.tasksRunning),         count(s.tasksDone),
                          count(s.tasksCancelled)};
}

bool IsAlipayAccount(std::string_view gbkBankName) {
  static const std::string alipay = Utf8ToGbkLossy("支付宝");
  return gbkBankName == alipay;
}

std::optional<Refusal> CheckRecharge(const RechargeInput& input, Cents* amount) {
  // ReadAmount decides what text counts as a number. An empty or blank field passes it and is then
  // refused by the minimum check.
  const std::optional<Cents> cents = ReadAmount(input.amountText);
  if (!cents) return Refusal{"充值金额请填写数字，最多两位小数", nullptr};
  // 100 cents is 1 yuan, so 0.99 reads as 99 and is refused.
  if (*cents < 100) return Refusal{"充值金额需大于等于1", nullptr};
  if (!input.accountChosen) return Refusal{"请先选择收款账号，账号列表未取到时请稍后再试", kTip};
  // The cap allows up to 100099 cents, so 1000.99 passes and 1001 is refused. It comes before the
  // name check, so when both fail the cap's refusal is shown.
  if (input.toAlipay && *cents > 100099) return Refusal{"充值到支付宝每天限额3次，每次上限1000元，谢谢", kTip};
  if (!input.hasTransferOutName) return Refusal{"请先添加实际转账账号户名", kTip};
  // The out value is written only when every check passes; on a refusal the caller's value stays
  // as it was.
  if (amount) *amount = *cents;
  return std::nullopt;
}

std::string StripSpaces(std::string_view gbk) {
  std::string out;
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    // A GBK lead byte in 0x81..0xFE is copied together with the byte after it, so that byte is
    // never tested on its own. A lead byte at the very end is handled as a single byte and kept.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size()) {
      out.append(gbk.substr(i, 2));  // a trail byte is never a space of its own
      ++i;
    } else if (byte != ' ') {
      out.push_back(gbk[i]);
    }
  }
  return out;
}

bool IsValidTransferOutName(std::string_view gbk) {
  // Two-byte characters make ten of them exactly 20 bytes, which passes, while eleven make 22 and
  // fail.
  if (gbk.size() > 20) return false;
  // Four full-width marks of two GBK bytes each, compared pair by pair at even offsets.
  static const std::string wideMarks = Utf8ToGbkLossy("，。：；");
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    // Skipping the trail byte keeps a character whose second byte equals an ASCII letter from
    // being refused.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size()) {
      const std::string_view ch = gbk.substr(i, 2);
      for (size_t m = 0; m + 1 < wideMarks.size(); m += 2) {
        if (ch == std::string_view(wideMarks).substr(m, 2)) return false;
      }
      ++i;
      continue;
    }
    const char c = gbk[i];
    // A single-byte Latin letter or digit refuses the name. Other single bytes pass unless they
    // are one of the four ASCII marks below.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
    if (c == ',' || c == '.' || c == ':' || c == ';') return false;
  }
  return true;
}

AddNameResult AddTransferOutName(std::string_view typed, const std::vector<std::string>& stored,
                                 const std::vector<std::string>& shown) {
  AddNameResult result;
  result.name = StripSpaces(typed);
  // Validity is tested before emptiness. An empty name passes IsValidTransferOutName, so input
  // made only of spaces reaches the empty refusal.
  if (!IsValidTransferOutName(result.name)) {
    result.refusal = Refusal{"请正确输入中文开户名，中文太长的请联系客服处理", kTip};
  } else if (result.name.empty()) {
    result.refusal = Refusal{"先在左边的编辑框填写户名，再点击添加按钮", kTip};
  } else if (std::find(stored.begin(), stored.end(), result.name) != stored.end() ||
             std::find(shown.begin(), shown.end(), result.name) != shown.end()) {
    result.refusal = Refusal{"该户名已经存在，请直接选择", kTip};
  } else {
    // The first empty slot among at most five stored keys gives storeKey i + 1. For stored {A, "",
    // B, "", ""} that is 2. With all five filled, storeKey stays 0.
    for (size_t i = 0; i < stored.size() && i < 5; ++i) {
      if (stored[i].empty()) {
        result.storeKey = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  return result;
}

std::vector<std::string> InitialTransferOutNames(const std::vector<std::string>& stored, std::string_view displayName,
                                                 bool* storeFirst) {
  static const std::string guest = Utf8ToGbkLossy("游客");
  std::vector<std::string> names;
  for (const std::string& name : stored) {
    if (!name.empty()) names.push_back(name);
  }
  // The display name is used only when no stored name exists and it is not the guest name.
  // storeFirst reports this so the caller can store it.
  const bool takeDisplayName = names.empty() && !displayName.empty() && displayName != guest;
  if (takeDisplayName) names.emplace_back(displayName);
  if (storeFirst) *storeFirst = takeDisplayName;
  return names;
}

std::optional<int> StoredIndex(std::string_view text, int count) {
  const int32_t index = LeadingInt(text);
  // The read index must lie in [0, count), so with a count of 0 even an empty text, which reads as
  // 0, is refused.
  if (index < 0 || index >= count) return std::nullopt;
  return index;
}

std::optional<Refusal> CheckWithdrawal(const WithdrawInput& input, Cents* amount) {
  // Verification and bank details are checked first, so an unverified member never sees an amount
  // refusal.
  if (!input.realName || input.bankName.empty() || input.bankAccount.empty()) {
    return Refusal{"实名认证会员才可以提现", kTip};
  }
  const std::optional<Cents> cents = ReadAmount(input.amountText);
  if (!cents) return Refusal{"提现额度请填写数字，最多两位小数", nullptr};
  // The balance is checked before the minimum, so a balance of 5 against 20 gets the balance
  // refusal. Comparing in cents lets a balance equal to the amount pass, for example 10 against
  // 10.
  if (ToCents(input.balance) < *cents) return Refusal{"余额不足", nullptr};
  // 1000 cents is 10 yuan, so 9.99 reads as 999 and is refused.
  if (*cents < 1000) return Refusal{"提现额度必须大于10", nullptr};
  if (amount) *amount = *cents;
  return std::nullopt;
}

std::string WithdrawDate(int year, int month, int day) {
  char text[32];
  // %.2d pads the month and day to two digits, so month 3 prints as 03.
  std::snprintf(text, sizeof text, "%4d-%.2d-%.2d", year, month, day);
  return text;
}

const char* WithdrawHint(std::string_view storedDate, std::string_view today) {
  // Any stored text other than today's, the empty one included, gives the free-withdrawal hint.
  return storedDate == today ? "今天已经提现过，再提要收费了哟！" : "今天还没有提现过，可以免费提现一次！";
}

const char* RechargeStatusText(int32_t status) {
  static const char* const kTexts[] = {"未处理", "处理中", "充值成功", "充值失败"};
  // Statuses 1..4 index the table. Any other status reads as unknown.
  return status >= 1 && status <= 4 ? kTexts[status - 1] : "未知";
}

const char* WithdrawStatusText(int32_t status) {
  static const char* const kTexts[] = {"未处理", "处理中", "提现成功", "提现失败"};
  return status >= 1 && status <= 4 ? kTexts[status - 1] : "未知";
}

// The byte is read as signed, so 0..127 are accepted and 128..255, which are -128..-1, are not.
bool WithdrawAccepted(uint8_t result) { return static_cast<int8_t>(result) >= 0; }

}  // namespace yy::client
