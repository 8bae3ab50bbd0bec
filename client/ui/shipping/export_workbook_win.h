// The shipping list's export target: a workbook of text cells saved as one file. The spreadsheet
// application does it through automation when it is installed; our own writer does it otherwise.
#pragma once

#include <oaidl.h>

#include <memory>
#include <string>
#include <vector>

namespace yy::client {

class ExportWorkbook {
 public:
  virtual ~ExportWorkbook() = default;
  // Writes `text` into the cell at `row`, `column` (both from 1) as text, never as a formula or
  // a number. False when that failed; the workbook is then unusable.
  virtual bool SetCell(int row, int column, const std::wstring& text) = 0;
  // Fits the columns to their contents and saves the workbook to `path` (.xls). False when any
  // step failed. The workbook is closed afterwards either way.
  virtual bool SaveAs(const std::wstring& path) = 0;
};

// The spreadsheet application ("Excel.Application") with a new workbook whose first sheet is
// named `sheetName`; null when the application cannot be created or that first step fails. The
// application is never shown and quits when the object is destroyed, whatever happened.
std::unique_ptr<ExportWorkbook> OpenExcelWorkbook(const std::wstring& sheetName);

// The same on an application object already created (takes its own reference): the seam the
// automation tests drive with a scripted object.
std::unique_ptr<ExportWorkbook> OpenWorkbookOn(IDispatch* application, const std::wstring& sheetName);

// Our own writer (standins/spreadsheet), holding the cells until SaveAs.
std::unique_ptr<ExportWorkbook> OpenOwnWorkbook(const std::wstring& sheetName);

// The application when it can be created, else our writer.
std::unique_ptr<ExportWorkbook> OpenExportWorkbook(const std::wstring& sheetName);

// Writes `cells` (row by row, from A1) into a workbook and saves it as `path` without ever
// leaving a half-written file there: the workbook is saved under a temporary name beside it and
// moved over `path` only when complete. False when anything failed (no file is left behind).
bool WriteWorkbookFile(ExportWorkbook& workbook, const std::vector<std::vector<std::wstring>>& cells,
                       const std::wstring& path);

// True when `path` does not exist or could be replaced now (not open elsewhere, not read-only).
bool CanReplaceFile(const std::wstring& path);

}  // namespace yy::client
