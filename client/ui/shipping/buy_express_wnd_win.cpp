/*
 * Runs the modal waybill purchase dialog. Ask builds it over the owner, WM_CREATE loads the skin,
 * and Fill puts the offer's companies and addresses into the combo and the radio slots. Combo
 * selections and clicks then reach ShowPrice, Submit or Close through Notify. Combo indexes and
 * slot numbers index offer_'s lists directly, which ShowPrice, ChosenAddress and Submit rely on.
 * Submit records choice_ only after a Yes, and Ask returns it once the modal loop ends.
 */
#include "client/ui/shipping/buy_express_wnd_win.h"

#include "base/text.h"
#include "client/ui/shipping/shipping_rules.h"

namespace yy::client {

using namespace DuiLib;

std::function<void(CBuyExpressWnd&)> CBuyExpressWnd::whenOpened;

namespace {

std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8).value_or(L""); }

DuiLib::CComboUI* ComboOf(CControlUI* control) {
  return control ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

}  // namespace

HWND CBuyExpressWnd::CreateBuyExpress(HWND owner) {
  HWND hwnd = Create(owner, L"购买空包", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_STATICEDGE, 0, 0, 600, 400);
  if (hwnd) CenterWindow();
  return hwnd;
}

std::optional<PurchaseChoice> CBuyExpressWnd::Ask(HWND owner, PurchaseOffer offer) {
  CBuyExpressWnd dialog(std::move(offer));
  if (!dialog.CreateBuyExpress(owner)) return std::nullopt;
  // WM_CREATE has already filled the controls during Create, and ShowModal has not yet blocked, so
  // the hook sees a ready dialog.
  if (whenOpened) whenOpened(dialog);
  dialog.ShowModal();
  return dialog.choice();
}

LRESULT CBuyExpressWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    // Fill runs only when the skin built, and WM_CREATE is not passed on to HandleSkinMessage.
    if (BuildSkin(L"buyexpress.xml")) Fill();
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CBuyExpressWnd::Fill() {
  if (CComboUI* combo = ComboOf(Find(L"ComboName"))) {
    for (const auto& company : offer_.companies) {
      auto* item = new CListLabelElementUI();
      item->SetText(GbkToWideLossy(company.company));
      combo->Add(item);
    }
  }
  SetText(L"LblCount", std::to_wstring(offer_.count));
  // Ten slots are walked. For example, with 3 addresses, slots 0-2 show them and slots 3-9 are
  // hidden with emptied labels; slots 6 and up always stay hidden.
  for (int i = 0; i < 10; ++i) {
    const std::wstring option = L"OpAddr" + std::to_wstring(i);
    const std::wstring label = L"LblAddr" + std::to_wstring(i);
    const bool shown = i < kShownAddresses && static_cast<size_t>(i) < offer_.addresses.size();
    SetText(label.c_str(), shown ? GbkToWideLossy(offer_.addresses[i]) : L"");
    SetVisible(option.c_str(), shown);
    SetVisible(label.c_str(), shown);
  }
}

void CBuyExpressWnd::ShowPrice(int company) {
  // The index comes straight from the combo's wParam, so one outside the companies list leaves the
  // price fields unchanged.
  if (company < 0 || static_cast<size_t>(company) >= offer_.companies.size()) return;
  const std::optional<Cents> price = CentsFromYuan(offer_.companies[company].price);
  SetText(L"EdMoney", Wide(FormatYuan(offer_.companies[company].price).c_str()));
  const std::optional<Cents> total = price ? PurchaseTotal(*price, offer_.count) : std::nullopt;
  // Left empty when the yuan text does not parse or PurchaseTotal gives no value, while EdMoney
  // still shows the price.
  SetText(L"LblTotalMoney", total ? Wide(FormatCents(*total).c_str()) : L"");
}

int CBuyExpressWnd::ChosenAddress() const {
  for (int i = 0; i < kShownAddresses && static_cast<size_t>(i) < offer_.addresses.size(); ++i) {
    CControlUI* control = Find((L"OpAddr" + std::to_wstring(i)).c_str());
    auto* option = control ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    if (option && option->IsSelected()) return i;
  }
  return -1;
}

void CBuyExpressWnd::Submit() {
  const int address = ChosenAddress();
  CComboUI* combo = ComboOf(Find(L"ComboName"));
  const int company = combo ? combo->GetCurSel() : -1;
  const bool companyChosen = company >= 0 && static_cast<size_t>(company) < offer_.companies.size();
  PurchaseForm form;
  form.addressChosen = address >= 0;
  form.companyChosen = companyChosen;
  form.price = companyChosen ? CentsFromYuan(offer_.companies[company].price) : std::nullopt;
  form.count = offer_.count;
  form.balance = offer_.balance;
  if (const std::optional<Refusal> refusal = CheckPurchaseForm(form)) {
    Box(Wide(refusal->text).c_str(), Wide(refusal->caption).c_str());
    return;
  }
  if (Box(L"确定购买？", L"提示", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    choice_ = PurchaseChoice{offer_.addresses[address], offer_.companies[company].company};
  }
  // Closes on No as well, so Ask then returns nullopt; only a refusal above keeps the dialog open.
  Close(IDOK);
}

void CBuyExpressWnd::Notify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName();
  if (msg.sType == L"itemselect" && name == L"ComboName") {
    ShowPrice(static_cast<int>(msg.wParam));
  } else if (msg.sType == L"click") {
    if (name == L"BtnSubmit") {
      Submit();
    } else if (name == L"BtnClose" || name == L"BtnCancel") {
      Close(IDCANCEL);
    }
  }
}

}  // namespace yy::client
