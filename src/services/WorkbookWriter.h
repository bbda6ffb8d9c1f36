#pragma once

#include "Workbook.h"

#include <QString>

// Saves an in-memory workbook as an Office Open XML workbook (.xlsx) through libxlsxwriter.
namespace WorkbookWriter {

// Writes the workbook to the file, replacing it only once the whole workbook is written: a save
// that fails leaves the earlier file as it was. On failure *error says why (70 when the file is
// in use or read-only, 75 for other file errors, 1004 when the workbook cannot be written).
bool save(const Workbook& workbook, const QString& fileName, ExcelError* error);

// Why a file could not be written or replaced: 70 when it is there but cannot be replaced (in use,
// read-only, a folder of that name), 75 when it cannot be made.
ExcelError fileError(const QString& fileName);

// The name an .xlsx file is saved under: a name with an Excel ending (.xls, .xlt, .xlsx, ...)
// gets the ending .xlsx, any other name gets .xlsx appended.
QString xlsxFileName(const QString& fileName);

// How a text given as a cell value is stored: as a number when it is a plain decimal number that
// reads back unchanged (no leading zeros, no exponent, at most 15 digits), else as text.
bool isStoredAsNumber(const QString& value);

} // namespace WorkbookWriter
