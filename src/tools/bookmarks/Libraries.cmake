# The bookmark cleaner's engine: the six browser stores, the matching and the
# result source (included from src/CMakeLists.txt, so paths are relative to src/).
kvl_library(kvl_bookmarks
  tools/bookmarks/BookmarkInfo.cpp tools/bookmarks/BookmarkMatch.cpp tools/bookmarks/BookmarkOp.cpp
  tools/bookmarks/BookmarkRemoval.cpp tools/bookmarks/BookmarkResults.cpp tools/bookmarks/BookmarkStores.cpp
  tools/bookmarks/ChromeBookmarks.cpp tools/bookmarks/HtmlBookmarks.cpp tools/bookmarks/OperaBookmarks.cpp
  tools/bookmarks/PlacesBookmarks.cpp tools/bookmarks/StoreText.cpp tools/bookmarks/UrlFavorites.cpp
  tools/bookmarks/UrlSimilarity.cpp)
target_link_libraries(kvl_bookmarks PUBLIC kvl_results kvl_scan Qt6::Core SQLite::SQLite3)
list(APPEND KVL_ENGINE_LIBS kvl_bookmarks)
