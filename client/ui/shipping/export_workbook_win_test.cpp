// The spreadsheet application's side of the export, driven against a scripted automation object:
// the calls in order, text formats before values, and on every failing call a reported failure
// with the application quit and every object released.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/ui/shipping/export_workbook_win.h"

namespace yy::client {
namespace {

// One automation call as the script saw it: "object.dispid(kind)[args]".
struct Script {
  std::vector<std::wstring> calls;
  int failAt = -1;  // this call (counted from 0) fails
  int objectsAlive = 0;
};

std::wstring Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: return L"'" + std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) + L"'";
    case VT_I4: return std::to_wstring(v.lVal);
    case VT_BOOL: return v.boolVal ? L"true" : L"false";
    case VT_ERROR: return L"omitted";
    default: return L"?";
  }
}

class FakeObject final : public IDispatch {
 public:
  FakeObject(Script& script, std::wstring name) : script_(script), name_(std::move(name)) { ++script_.objectsAlive; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      --script_.objectsAlive;
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    std::wstring call = name_ + L"." + std::to_wstring(id) + (kind == DISPATCH_PROPERTYPUT ? L"=" : L"");
    for (UINT i = params->cArgs; i-- > 0;) call += L" " + Describe(params->rgvarg[i]);  // declared order
    const int index = static_cast<int>(script_.calls.size());
    script_.calls.push_back(call);
    if (index == script_.failAt) return E_FAIL;
    static const struct {
      const wchar_t* object;
      DISPID id;
      const wchar_t* child;
    } kChildren[] = {{L"app", 572, L"books"}, {L"books", 181, L"book"},  {L"book", 494, L"sheets"},
                     {L"sheets", 170, L"sheet"}, {L"sheet", 197, L"range"}, {L"sheet", 241, L"columns"}};
    for (const auto& c : kChildren) {
      if (name_ == c.object && id == c.id && result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = new FakeObject(script_, c.child);
        return S_OK;
      }
    }
    return S_OK;
  }

 private:
  Script& script_;
  std::wstring name_;
  ULONG refs_ = 1;
};

// Runs one export of two cells and says whether it reported success.
bool Export(Script& script) {
  auto* app = new FakeObject(script, L"app");
  std::unique_ptr<ExportWorkbook> workbook = OpenWorkbookOn(app, L"鹬鹬平台");
  app->Release();  // the workbook holds its own reference
  if (!workbook) return false;
  bool ok = workbook->SetCell(1, 1, L"任务ID") && workbook->SetCell(2, 6, L"=1+1");
  ok = workbook->SaveAs(L"c:\\x\\out.xls") && ok;
  workbook.reset();
  return ok;
}

TEST(ExcelWorkbook, CallsInOrderWithTextFormatsAndAnExplicitFormat) {
  Script script;
  EXPECT_TRUE(Export(script));
  const std::vector<std::wstring> expected = {
      L"app.343= false",          // no prompts
      L"app.572",                 // Workbooks
      L"books.181 omitted",       // Add
      L"book.494",                // Worksheets
      L"sheets.170 1",            // Item(1): by position, names are localised
      L"sheet.110= '鹬鹬平台'",   // Name
      L"sheet.197 'A1'",          // Range("A1")
      L"range.193= '@'",          // NumberFormat = text, before the value
      L"range.0= '任务ID'",
      L"sheet.197 'F2'",
      L"range.193= '@'",
      L"range.0= '=1+1'",
      L"sheet.241",               // Columns
      L"columns.237",             // AutoFit
      L"book.1925 'c:\\x\\out.xls' 56",  // SaveAs, .xls named
      L"book.277 false",          // Close without saving again
      L"books.277",               // Workbooks.Close
      L"app.302",                 // Quit
  };
  EXPECT_EQ(script.calls, expected);
  EXPECT_EQ(script.objectsAlive, 0);
}

TEST(ExcelWorkbook, EveryFailingCallIsReportedAndTheApplicationStillQuits) {
  Script clean;
  Export(clean);
  const size_t calls = clean.calls.size();
  for (size_t fail = 0; fail < calls; ++fail) {
    Script script;
    script.failAt = static_cast<int>(fail);
    EXPECT_FALSE(Export(script)) << "failing call " << fail;
    EXPECT_EQ(script.objectsAlive, 0) << "failing call " << fail;
    EXPECT_EQ(script.calls.back(), L"app.302") << "failing call " << fail;  // Quit, on every path
  }
}

}  // namespace
}  // namespace yy::client
