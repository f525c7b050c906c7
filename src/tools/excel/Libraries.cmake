# tools/excel/: duplicate rows in workbooks and CSV files. The engine reads
# .xls (FreeXL), .xlsx (libzip, pugixml) and CSV into an in-memory SQLite
# database; the result window sits in ui/.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)

kvl_library(kvl_excel
  tools/excel/CellText.cpp tools/excel/CsvFolder.cpp tools/excel/CsvReader.cpp tools/excel/ExcelExport.cpp
  tools/excel/ExcelResult.cpp tools/excel/ExcelSearch.cpp tools/excel/SheetDatabase.cpp tools/excel/XlsReader.cpp
  tools/excel/XlsxReader.cpp)
target_link_libraries(kvl_excel PUBLIC kvl_results SQLite::SQLite3
  PRIVATE PkgConfig::FREEXL PkgConfig::LIBZIP PkgConfig::PUGIXML)
list(APPEND KVL_ENGINE_LIBS kvl_excel)

kvl_library(kvl_excel_ui tools/excel/ui/ExcelResultModel.cpp tools/excel/ui/ExcelResultWindow.cpp)
target_link_libraries(kvl_excel_ui PUBLIC kvl_excel kvl_results_ui kvl_widgets)
list(APPEND KVL_UI_LIBS kvl_excel_ui)
