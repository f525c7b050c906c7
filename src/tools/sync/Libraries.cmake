# tools/sync/: folder synchronisation and the two-file compare (engine), and
# their windows (ui/).
kvl_library(kvl_sync
  tools/sync/FileCommand.cpp tools/sync/FileCompare.cpp tools/sync/FileTree.cpp tools/sync/SafeCopy.cpp
  tools/sync/SyncView.cpp tools/sync/TwoFileCompare.cpp)
target_link_libraries(kvl_sync PUBLIC kvl_scan kvl_results)
list(APPEND KVL_ENGINE_LIBS kvl_sync)

kvl_library(kvl_sync_ui
  tools/sync/ui/FileCommandDialog.cpp tools/sync/ui/FileCompareWindow.cpp tools/sync/ui/SyncTreeModel.cpp)
target_link_libraries(kvl_sync_ui PUBLIC kvl_sync kvl_widgets)
list(APPEND KVL_UI_LIBS kvl_sync_ui)
