# update/: the update check of the main program and the pieces the updater
# shares with it (Update.xml, versions, downloads, signatures, replacing a
# program, stopping the running main program).
kvl_library(kvl_update
  update/HttpDownload.cpp update/PackageSignature.cpp update/ProcessControl.cpp update/ProgramInstall.cpp
  update/UpdateCheck.cpp update/UpdateInfo.cpp update/UpdateSettings.cpp update/VersionNumber.cpp)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(kvl_update PUBLIC kvl_core Qt6::Network PRIVATE PkgConfig::SODIUM)
list(APPEND KVL_ENGINE_LIBS kvl_update)

# The "Live Update" window shown while a check runs.
kvl_library(kvl_update_ui update/ui/LiveUpdateForm.cpp)
target_link_libraries(kvl_update_ui PUBLIC kvl_update kvl_widgets)
list(APPEND KVL_UI_LIBS kvl_update_ui)
