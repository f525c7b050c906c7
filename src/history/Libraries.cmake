# history/: scan logs, removal records and deleted bookmarks read back;
# reopening a scan and putting moved files back. Windows in history/ui/.
kvl_library(kvl_history
  history/BookmarkHistory.cpp history/LogTime.cpp history/NumberedKeys.cpp
  history/RemoveHistory.cpp history/ReopenSources.cpp history/ReopenedFiles.cpp history/RestoreFiles.cpp
  history/ScanHistory.cpp history/ScanLogReader.cpp history/ScanReopen.cpp)
target_link_libraries(kvl_history PUBLIC kvl_results kvl_scan kvl_mail kvl_bookmarks)
list(APPEND KVL_ENGINE_LIBS kvl_history)

kvl_library(kvl_history_ui history/ui/HistoryForm.cpp)
target_link_libraries(kvl_history_ui PUBLIC kvl_history kvl_widgets)
list(APPEND KVL_UI_LIBS kvl_history_ui)
