#pragma once
// The command line of kelvane-scan: each option sets the control of a
// criteria page that the window would set, through the page's own rules.
#include "scan/ScanCriteria.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvl::cli {

// The output options every subcommand shares where they apply.
struct OutputOptions {
    std::string format = "text";           // text|fdupes|json
    std::optional<std::string> exportFile; // --export: html, xml, csv or txt by its extension
    bool log = false;                      // --log: the scan log, as with "Auto Log"
    std::string remove;                    // --remove trash|delete|folder:DIR|erase
    bool null = false;                     // -0/--null: fdupes paths end with NUL, not a line break
    std::string link;                      // --link hard|reflink (the file scan's only)
};

// Takes arg when it is an output option (value() fetches its value); 1 when
// taken, 0 when arg is not one, -1 with error set on a missing value.
int ParseOutputOption(const std::string& arg, const std::function<bool(std::string&)>& value, OutputOptions& o,
                      std::string& error);
// The checks of the output options once the whole line is read.
bool CheckOutputOptions(const OutputOptions& o, std::string& error);

// The words of a command line as every command reads them: "--name=value"
// or "--name value" for an option; a folder is any word that does not start
// with "-", "-" itself, and every word after "--".
class CommandWords {
public:
    CommandWords(int argc, char** argv) : argc_(argc), argv_(argv) { }
    struct Word {
        std::string arg; // the option's name, or the folder
        std::string value;
        bool hasValue = false;
        bool folder = false;
    };
    // The next word after argv[0]; false at the end.
    bool Next(Word& word);
    // The option's value: its "=value", else the next word; false with error set.
    bool TakeValue(Word& word, std::string& error);

private:
    int argc_;
    char** argv_;
    int index_ = 0;
    bool onlyFolders_ = false;
};

// A folder, or a link to one (a folder named on the command line may be either).
bool IsFolderOrLinkToOne(const std::string& path);

struct ScanOptions : OutputOptions {
    std::string mode = "name";        // name|content|title|similar-name|similar-picture
    bool modeGiven = false;           // --mode was on the command line
    std::string page;                 // basic|music|photo; empty: the page the mode needs
    std::string filter;               // Basic page filter
    std::optional<std::string> types; // Music or Photo type boxes
    bool sameDate = false, sameSize = false, sameExtension = false, noSameExtension = false, sameArtist = false;
    std::optional<int> nameSimilarity, pictureSimilarity, minSizeKB;
    bool skipZero = false, noProtectSystem = false, noProtectSystemFiles = false;
    bool noCache = false; // --no-cache: content mode reads every file, keeps no checksums
    bool help = false;
    std::vector<std::string> folders;
    std::vector<std::string> keepIn; // --keep-in DIR, each an existing folder
};

// Reads argv; false with a message on a malformed command line.
bool ParseScanOptions(int argc, char** argv, ScanOptions& options, std::string& error);

// Sets the options on the page they belong to (its rules apply as in the
// window) and returns the ScanObject of that page; 0 with a message when an
// option does not exist on that page or in that mode.
int32_t ApplyScanOptions(const ScanOptions& options, ScanCriteria& criteria, std::string& error);

extern const char* const kUsage;

} // namespace kvl::cli
