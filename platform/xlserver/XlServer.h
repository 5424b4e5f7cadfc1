#pragma once

#include "OleTypes.h"

// The class of the in-process spreadsheet server.
extern const CLSID CLSID_XlApplication;

// Registers the server under the ProgID "Excel.Application" (idempotent);
// until then, creating that class fails as on a machine without Excel.
bool RegisterExcelServer();
void UnregisterExcelServer();
