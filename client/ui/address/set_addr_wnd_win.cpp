/*
 * The address book window. Refresh writes up to ten stored GBK addresses into the row labels and
 * resets the cascading combos. Selecting a province refills the cities, and selecting a city
 * refills the districts. Add validates the form and sends operation 1 with a GBK text, while each
 * row's delete button sends operation 2 with the stored text. book_ is read here but never
 * changed, and closing only hides the window.
 */
#include "client/ui/address/set_addr_wnd_win.h"

#include "base/text.h"
#include "client/ui/address/address_rules.h"
#include "client/ui/address/region_table.h"

namespace yy::client {

using namespace DuiLib;

namespace {

// The skin is expected to name its rows 0..9, as LblAddr0..LblAddr9 and BtnDel0..BtnDel9.
constexpr int kRows = 10;

std::wstring RowName(const wchar_t* prefix, int row) { return prefix + std::to_wstring(row); }

// Only ASCII spaces are stripped: "  a b " becomes "a b", and an all-space text becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  // The length is last non-space − first + 1.
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

HWND CSetAddrWnd::CreateAddressWindow() {
  HWND hwnd = Create(nullptr, L"设置地址", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MINIMIZEBOX,
                     WS_EX_APPWINDOW, 0, 0, 600, 450);
  if (hwnd) CenterWindow();
  return hwnd;
}

LRESULT CSetAddrWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    BuildSkin(L"setaddr.xml");
    return 0;
  }
  if (uMsg == WM_CLOSE) {  // the system's close hides it like its own buttons do
    ShowWindow(false, false);
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CSetAddrWnd::Refresh() {
  for (int row = 0; row < kRows; ++row) {
    const bool used = static_cast<size_t>(row) < book_.size();
    // Rows past the end of the book are cleared and lose their delete button. Entries beyond the
    // tenth are not shown.
    SetText(RowName(L"LblAddr", row).c_str(), used ? GbkToWideLossy(book_[row]) : L"");
    SetVisible(RowName(L"BtnDel", row).c_str(), used);
  }
  // The city and district lists are cleared so that no choice from before the refresh survives.
  FillCombo(L"ComboSheng", RegionProvinces());
  FillCombo(L"ComboCity", {});
  FillCombo(L"ComboArea", {});
}

void CSetAddrWnd::SetBusy(bool busy) {
  SetEnabled(L"BtnAdd", !busy);
  for (int row = 0; row < kRows; ++row) SetEnabled(RowName(L"BtnDel", row).c_str(), !busy);
}

void CSetAddrWnd::FillCombo(const wchar_t* name, const std::vector<std::string>& items) {
  CControlUI* control = Find(name);
  auto* combo = control ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
  if (!combo) return;
  combo->RemoveAll();
  for (const std::string& item : items) {
    auto* element = new CListLabelElementUI;
    // A name that fails conversion becomes an empty item rather than being dropped.
    element->SetText(Utf8ToWide(item).value_or(L""));
    combo->Add(element);
  }
}

std::string CSetAddrWnd::ChosenUtf8(const wchar_t* name) const {
  CControlUI* control = Find(name);
  auto* combo = control ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
  // No selection reads as empty, which the input checks report as the missing choice.
  if (!combo || combo->GetCurSel() < 0) return {};
  return WideToUtf8(combo->GetText()).value_or("");
}

// Input that fails to convert reads as empty, and then it is trimmed.
std::string CSetAddrWnd::EditUtf8(const wchar_t* name) const { return Trimmed(WideToUtf8(Text(name)).value_or("")); }

void CSetAddrWnd::Notify(TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName();
  if (msg.sType == L"itemselect") {
    if (name == L"ComboSheng") {
      FillCombo(L"ComboCity", RegionCities(ChosenUtf8(L"ComboSheng")));
      // A new province invalidates any district, so the district list waits for a city.
      FillCombo(L"ComboArea", {});
    } else if (name == L"ComboCity") {
      // AddressDistricts offers a city without districts as its own district and offers nothing
      // for a municipality.
      FillCombo(L"ComboArea", AddressDistricts(ChosenUtf8(L"ComboSheng"), ChosenUtf8(L"ComboCity")));
    }
    return;
  }
  if (msg.sType != L"click") return;
  if (name == L"BtnClose" || name == L"BtnCancel") return ShowWindow(false, false);
  if (name == L"BtnAdd") return Add();
  for (int row = 0; row < kRows; ++row) {
    // The stored address, never the label's text: a label may show it shortened.
    if (name == RowName(L"BtnDel", row) && static_cast<size_t>(row) < book_.size()) return send_(2, book_[row]);
  }
}

void CSetAddrWnd::Add() {
  AddressInput input{EditUtf8(L"EdName"), EditUtf8(L"EdTel"), ChosenUtf8(L"ComboSheng"), ChosenUtf8(L"ComboCity"),
                     ChosenUtf8(L"ComboArea"), EditUtf8(L"EdAddr")};
  const char* failure = CheckAddressInput(input);
  // The size limit is checked only after the input passes, so form errors are reported first.
  if (!failure && book_.size() >= kMaxAddresses) failure = "地址最多添加6个！";
  if (failure) {
    Box(Utf8ToWide(failure).value_or(L"").c_str(), L"提示");
    return;
  }
  // The book is not changed here. The window only sends the request.
  send_(1, Utf8ToGbkLossy(BuildAddressText(input.name, input.phone, input.province, input.city, input.district,
                                           input.street)));
}

}  // namespace yy::client
