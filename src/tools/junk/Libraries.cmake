# tools/junk/: the junk file cleaner. Engine (categories, junk types, the
# search, the trash, the result source) apart from its window (the type editor).
kvl_library(kvl_junk
  tools/junk/JunkPlaces.cpp tools/junk/JunkResults.cpp tools/junk/JunkScan.cpp tools/junk/JunkTrash.cpp
  tools/junk/JunkTypeEditor.cpp tools/junk/JunkTypes.cpp)
target_link_libraries(kvl_junk PUBLIC kvl_scan)

kvl_library(kvl_junk_ui tools/junk/ui/AddJunkDialog.cpp)
target_link_libraries(kvl_junk_ui PUBLIC kvl_junk kvl_widgets)

list(APPEND KVL_ENGINE_LIBS kvl_junk)
list(APPEND KVL_UI_LIBS kvl_junk_ui)
