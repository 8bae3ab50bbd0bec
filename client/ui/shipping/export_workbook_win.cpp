#include "client/ui/shipping/export_workbook_win.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include "standins/spreadsheet/xls_writer.h"

namespace yy::client {
namespace {

// ---- Our own writer ----

class OwnWorkbook : public ExportWorkbook {
 public:
  explicit OwnWorkbook(const std::wstring& sheetName) { sheet_.name.assign(sheetName.begin(), sheetName.end()); }

  bool SetCell(int row, int column, const std::wstring& text) override {
    if (row < 1 || column < 1 || static_cast<size_t>(row) > spreadsheet::kMaxRows ||
        static_cast<size_t>(column) > spreadsheet::kMaxColumns) {
      return false;
    }
    auto& rows = sheet_.rows;
    if (rows.size() < static_cast<size_t>(row)) rows.resize(row);
    auto& cells = rows[row - 1];
    if (cells.size() < static_cast<size_t>(column)) cells.resize(column);
    cells[column - 1].assign(text.begin(), text.end());
    return true;
  }

  bool SaveAs(const std::wstring& path) override {
    const std::optional<std::string> bytes = spreadsheet::WriteXls(sheet_);
    sheet_.rows.clear();
    if (!bytes) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const char* data = bytes->data();
    size_t left = bytes->size();
    bool ok = true;
    while (ok && left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(left < (1u << 20) ? left : (1u << 20));
      ok = WriteFile(file, data, chunk, &written, nullptr) && written == chunk;
      data += written;
      left -= written;
    }
    ok = FlushFileBuffers(file) && ok;
    ok = CloseHandle(file) && ok;
    if (!ok) DeleteFileW(path.c_str());
    return ok;
  }

 private:
  spreadsheet::TextSheet sheet_;
};

// ---- The spreadsheet application through automation ----

// Automation dispatch identifiers of the calls the export makes.
enum : DISPID {
  kDispWorkbooks = 572, kDispAdd = 181, kDispWorksheets = 494, kDispItem = 170, kDispName = 110,
  kDispRange = 197, kDispNumberFormat = 193, kDispColumns = 241, kDispAutoFit = 237, kDispSaveAs = 1925,
  kDispClose = 277, kDispQuit = 302, kDispDisplayAlerts = 343,
};
constexpr long kXlExcel8 = 56;  // the .xls format, named so no default of the application decides it

// An owned interface pointer.
class DispatchPtr {
 public:
  DispatchPtr() = default;
  explicit DispatchPtr(IDispatch* p) : p_(p) {}
  DispatchPtr(DispatchPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  DispatchPtr& operator=(DispatchPtr&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~DispatchPtr() { Reset(); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  IDispatch* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  IDispatch* p_ = nullptr;
};

// A VARIANT that clears itself.
struct Arg {
  VARIANT v;
  Arg() { VariantInit(&v); }
  ~Arg() { VariantClear(&v); }
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;
  static void Text(Arg& a, const std::wstring& s) {
    a.v.vt = VT_BSTR;
    a.v.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  }
  static void Int(Arg& a, long n) {
    a.v.vt = VT_I4;
    a.v.lVal = n;
  }
  static void Bool(Arg& a, bool b) {
    a.v.vt = VT_BOOL;
    a.v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  static void Omitted(Arg& a) {
    a.v.vt = VT_ERROR;
    a.v.scode = DISP_E_PARAMNOTFOUND;
  }
};

// One automation call. `args` in the order the method declares them (reversed for the call).
bool Call(IDispatch* object, DISPID id, WORD kind, std::initializer_list<Arg*> args, VARIANT* result = nullptr) {
  if (!object) return false;
  std::vector<VARIANT> reversed;
  for (auto it = args.end(); it != args.begin();) reversed.push_back((*--it)->v);
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  DISPID named = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  VARIANT ignored;
  VariantInit(&ignored);
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result ? result : &ignored,
                                    nullptr, nullptr);
  VariantClear(&ignored);
  return SUCCEEDED(hr);
}

// A property or method that returns an object.
DispatchPtr Get(IDispatch* object, DISPID id, std::initializer_list<Arg*> args = {}, WORD kind = DISPATCH_PROPERTYGET) {
  VARIANT result;
  VariantInit(&result);
  if (!Call(object, id, kind, args, &result) || result.vt != VT_DISPATCH || !result.pdispVal) {
    VariantClear(&result);
    return {};
  }
  return DispatchPtr(result.pdispVal);  // the reference moves to the pointer
}

std::wstring ColumnName(int column) {
  std::wstring name;
  for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<wchar_t>(L'A' + (column - 1) % 26));
  return name;
}

class ExcelWorkbook : public ExportWorkbook {
 public:
  ~ExcelWorkbook() override { Shut(); }

  // Creates the application ("Excel.Application", never shown) and opens the workbook on it.
  bool Create(const std::wstring& sheetName) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comInitialised_ = SUCCEEDED(init);
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid))) return false;
    IDispatch* app = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app))) || !app) {
      return false;
    }
    return Open(app, sheetName);  // `app`'s reference moves to the workbook
  }

  // A new workbook on `app` (whose reference this object takes over), its first sheet renamed.
  bool Open(IDispatch* app, const std::wstring& sheetName) {
    app_ = DispatchPtr(app);
    Arg no;
    Arg::Bool(no, false);
    if (!Call(app_.get(), kDispDisplayAlerts, DISPATCH_PROPERTYPUT, {&no})) return false;  // no prompts in a hidden application
    workbooks_ = Get(app_.get(), kDispWorkbooks);
    Arg template_;
    Arg::Omitted(template_);
    workbook_ = Get(workbooks_.get(), kDispAdd, {&template_}, DISPATCH_METHOD);
    DispatchPtr sheets = Get(workbook_.get(), kDispWorksheets);
    Arg first;
    Arg::Int(first, 1);  // by position: sheet names are localised
    sheet_ = Get(sheets.get(), kDispItem, {&first});
    Arg name;
    Arg::Text(name, sheetName);
    return sheet_ && Call(sheet_.get(), kDispName, DISPATCH_PROPERTYPUT, {&name});
  }

  bool SetCell(int row, int column, const std::wstring& text) override {
    // Text format first, so "=1+1" stays text and long digit strings keep every digit.
    const std::wstring address = ColumnName(column) + std::to_wstring(row);
    Arg at;
    Arg::Text(at, address);
    DispatchPtr cell = Get(sheet_.get(), kDispRange, {&at});
    Arg format, value;
    Arg::Text(format, L"@");
    Arg::Text(value, text);
    return cell && Call(cell.get(), kDispNumberFormat, DISPATCH_PROPERTYPUT, {&format}) &&
           Call(cell.get(), 0 /* Value, the default member */, DISPATCH_PROPERTYPUT, {&value});
  }

  bool SaveAs(const std::wstring& path) override {
    DispatchPtr columns = Get(sheet_.get(), kDispColumns);
    bool ok = columns && Call(columns.get(), kDispAutoFit, DISPATCH_METHOD, {});
    Arg file, format;
    Arg::Text(file, path);
    Arg::Int(format, kXlExcel8);
    ok = ok && Call(workbook_.get(), kDispSaveAs, DISPATCH_METHOD, {&file, &format});
    return Shut() && ok;
  }

 private:
  // Closes the workbook without saving again, quits the application and releases everything;
  // runs on every path, once.
  bool Shut() {
    bool ok = true;
    sheet_.Reset();
    if (workbook_) {
      Arg save;
      Arg::Bool(save, false);
      ok = Call(workbook_.get(), kDispClose, DISPATCH_METHOD, {&save}) && ok;
      workbook_.Reset();
    }
    if (workbooks_) {
      ok = Call(workbooks_.get(), kDispClose, DISPATCH_METHOD, {}) && ok;
      workbooks_.Reset();
    }
    if (app_) {
      ok = Call(app_.get(), kDispQuit, DISPATCH_METHOD, {}) && ok;
      app_.Reset();
    }
    if (comInitialised_) CoUninitialize();
    comInitialised_ = false;
    return ok;
  }

  bool comInitialised_ = false;
  DispatchPtr app_, workbooks_, workbook_, sheet_;
};

}  // namespace

std::unique_ptr<ExportWorkbook> OpenExcelWorkbook(const std::wstring& sheetName) {
  auto workbook = std::make_unique<ExcelWorkbook>();
  if (!workbook->Create(sheetName)) return nullptr;  // the destructor quits what was started
  return workbook;
}

std::unique_ptr<ExportWorkbook> OpenWorkbookOn(IDispatch* application, const std::wstring& sheetName) {
  if (!application) return nullptr;
  application->AddRef();
  auto workbook = std::make_unique<ExcelWorkbook>();
  if (!workbook->Open(application, sheetName)) return nullptr;
  return workbook;
}

std::unique_ptr<ExportWorkbook> OpenOwnWorkbook(const std::wstring& sheetName) {
  return std::make_unique<OwnWorkbook>(sheetName);
}

std::unique_ptr<ExportWorkbook> OpenExportWorkbook(const std::wstring& sheetName) {
  if (auto excel = OpenExcelWorkbook(sheetName)) return excel;
  return OpenOwnWorkbook(sheetName);
}

bool WriteWorkbookFile(ExportWorkbook& workbook, const std::vector<std::vector<std::wstring>>& cells,
                       const std::wstring& path) {
  for (size_t r = 0; r < cells.size(); ++r) {
    for (size_t c = 0; c < cells[r].size(); ++c) {
      if (cells[r][c].empty()) continue;
      if (!workbook.SetCell(static_cast<int>(r + 1), static_cast<int>(c + 1), cells[r][c])) return false;
    }
  }
  // Beside the target, so the final move stays on one volume; ".xls" so the application keeps
  // the format it was told.
  const std::wstring temporary = path + L".part.xls";
  DeleteFileW(temporary.c_str());
  if (!workbook.SaveAs(temporary)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool CanReplaceFile(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // Exclusive write access is what the final move needs: another program holding the file open
  // or a read-only file refuses it.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace yy::client
