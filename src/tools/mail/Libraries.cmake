# tools/mail/: duplicate mails and contacts (engine), and its windows.
pkg_check_modules(GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
kvl_library(kvl_mail
  tools/mail/DbxReader.cpp tools/mail/ExpressStore.cpp tools/mail/LocalMailStore.cpp tools/mail/MailMatcher.cpp
  tools/mail/MailMessage.cpp tools/mail/OutlookOp.cpp tools/mail/OutlookResults.cpp tools/mail/OutlookScan.cpp
  tools/mail/VCardReader.cpp)
target_link_libraries(kvl_mail PUBLIC kvl_results PRIVATE PkgConfig::GMIME)
target_link_libraries(kvl_mail PUBLIC absl::flat_hash_map)
list(APPEND KVL_ENGINE_LIBS kvl_mail)
