// Rules of the money pages: the money history (merge of the platform's rows, newest-first
// order, type texts, totals), the statement figures, recharge and withdrawal checks, the
// transfer-out names and the record lists. Portable.
// Texts read from controls, the wire and init.ini are GBK; messages returned are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/protocol/replies.h"
#include "client/ui/common/form_values.h"
#include "client/ui/common/refusal.h"

namespace yy::client {

// ---- Money history ----
struct MoneyChangeRow {
  std::string otherAccount;  // GBK
  Cents amount = 0;
  int32_t type = 0;
  std::string time;  // GBK; the server's texts sort chronologically byte by byte
  Cents balance = 0;
  Cents frozen = 0;
  std::string reference;
};

// The type column's text (UTF-8): 1 "刷单本金" … 10 "空包"; empty for any other code.
const char* MoneyChangeTypeText(int32_t type);

// The rows as the list shows them: each platform row folded into the first commission row
// (type 2, not the platform) with the same reference, then newest first; rows of one time show
// their commission rows first (the last received first), then the others in received order.
std::vector<MoneyChangeRow> ArrangeMoneyChanges(const std::vector<protocol::MoneyChangeRecord>& records);

Cents SumAmounts(const std::vector<MoneyChangeRow>& rows);

// ---- Statement ----
struct StatementFigures {
  std::string opening, recharge, withdrawal, principal, commission, express, closing;  // "%0.2f"
  std::string running, done, cancelled;                                                // "%u"
};
StatementFigures FormatStatement(const protocol::QueryDuizhangRcv& statement);

// ---- Recharge ----
struct RechargeInput {
  std::string amountText;    // Ed6Money
  bool accountChosen = false;
  bool toAlipay = false;     // the chosen platform account is an Alipay one
  bool hasTransferOutName = false;
};
// The first failing check, or nothing; `amount` gets the cents to send when all pass.
std::optional<Refusal> CheckRecharge(const RechargeInput& input, Cents* amount);

// GBK "支付宝" marks an Alipay platform account.
bool IsAlipayAccount(std::string_view gbkBankName);

// ---- Transfer-out names ----
// The typed name without its ASCII spaces.
std::string StripSpaces(std::string_view gbk);
// At most 20 bytes and no Latin letter, digit, "," "." ":" ";" "，" "。" "：" "；", judged
// character by character (a GBK trail byte may look like a letter). Empty passes.
bool IsValidTransferOutName(std::string_view gbk);

struct AddNameResult {
  std::optional<Refusal> refusal;
  std::string name;  // the name to add, spaces removed
  int storeKey = 0;  // 1..5: store as OUTNAMEn; 0: shown for this session only
};
// `stored` = OUTNAME1..5 as read (empty = free), `shown` = the combo's items this session.
AddNameResult AddTransferOutName(std::string_view typed, const std::vector<std::string>& stored,
                                 const std::vector<std::string>& shown);

// The names the combo starts with: the stored ones in key order; when there is none and the
// display name is a real one, that name, which is then also stored as OUTNAME1 (`storeFirst`).
std::vector<std::string> InitialTransferOutNames(const std::vector<std::string>& stored, std::string_view displayName,
                                                 bool* storeFirst);

// An init.ini index ("" reads as 0) if it lies within [0, count).
std::optional<int> StoredIndex(std::string_view text, int count);

// ---- Withdrawal ----
struct WithdrawInput {
  bool realName = false;
  std::string bankName, bankAccount;  // on record
  double balance = 0;                 // available, yuan
  std::string amountText;             // Ed7Money
};
std::optional<Refusal> CheckWithdrawal(const WithdrawInput& input, Cents* amount);

// The date as TIXIAN stores it: "%4d-%.2d-%.2d".
std::string WithdrawDate(int year, int month, int day);
// Lbl7Do's text (UTF-8) for the stored TIXIAN value and today's date.
const char* WithdrawHint(std::string_view storedDate, std::string_view today);

// ---- Records ----
const char* RechargeStatusText(int32_t status);
const char* WithdrawStatusText(int32_t status);

// The "合计" of a record list: every record's amount, whatever its status, summed in cents.
template <class Record>
Cents SumRecordAmounts(const std::vector<Record>& records) {
  Cents sum = 0;
  for (const Record& r : records) sum += CentsFromYuan(r.amount).value_or(0);
  return sum;
}

// Recharge and withdrawal record replies: 0 is success; TixianRcv reads its result signed.
bool WithdrawAccepted(uint8_t result);

}  // namespace yy::client
