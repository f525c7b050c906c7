/*
 * Turns the file scan's command line into ScanOptions and then into the criteria page the window
 * would show. CommandWords splits argv into folder words and options, with any "--name=value"
 * value split off; ParseScanOptions walks those words, hands the shared output options to
 * ParseOutputOption, checks the rules between options and ends with CheckOutputOptions.
 * ApplyScanOptions is called afterwards: it picks the mode, then the page, and then sets that
 * page's boxes, returning the scan object or 0 with a message. The mail and contacts commands
 * reuse ParseOutputOption and CheckOutputOptions for their own output options.
 */
#include "cli/ScanOptions.h"

#include "cli/CliRemoval.h"
#include "core/SessionState.h"
#include "platform/FileFacts.h"
#include "results/Export.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace kvl::cli {

// Printed by --help, followed by the command list.
const char* const kUsage = R"(Usage: kelvane-scan [scan] [options] FOLDER...

Scans the folders (with their subfolders) for duplicate files, as Kelvane
scans ticked folders, and prints the duplicate groups in the result list's
order. Names are compared and printed as the bytes the file system holds.
Only regular files whose name holds a "." are candidates.

Scan mode and page:
  --mode MODE             name (default), content, title, similar-name,
                          similar-picture
  --page PAGE             basic, music, photo (default: basic; music for
                          title, photo for similar-picture)
Scan filter:
  --filter FILTER         Basic page: all (default), documents, custom (the
                          "File Type" section of custom.ini), zero (zero-size
                          files; also chooses content mode), pictures,
                          music, video
  --types LIST            Music page: mp3,wma,rm,ogg,flac; Photo page:
                          bmp,jpeg,gif,wmf,png,ico. Chooses "Specific music"
                          or "Specific pictures" with these boxes ticked
  --picture-similarity N  similar-picture mode: pictures alike by N percent
                          or more (1-100, default 90)
Duplicates also have:
  --same-date             the same modified date and time
  --same-size             the same size
  --same-extension        name similarity includes the extension
  --no-same-extension     name similarity leaves the extension out (similar-
                          name mode ticks "Same file extension" by itself)
  --name-similarity N     names alike by N percent or more (1-100; not in
                          name mode)
  --same-artist           the same artist (title mode)
Don't scan:
  --min-size KB           files smaller than KB kilobytes (1-1000000)
  --skip-zero             zero-size files
  --no-protect-system     also walk the operating system's folders
                          (/usr, /etc, /proc, ...) met below a folder
  --no-protect-system-files
                          also take *.sys, *.ocx, *.drv and *.dll files
Checksums:
  --no-cache              content mode: read every file, neither using nor
                          keeping the checksums of earlier scans (kept in
                          $XDG_CACHE_HOME/Kelvane/, or cache/ beside the
                          program when it keeps its files there)
Output:
  --format FORMAT         text (default): the lines of the result list;
                          fdupes: each group's paths one per line, a blank
                          line between groups; json: {"scanObject", "scanCase",
                          "groups": [{"group", "files": [{"path", "size",
                          "modified", "created", "similarity"}]}]}; a path
                          that is not UTF-8 also has "pathBytes", its bytes
                          in base64 ("path" shows them as U+FFFD)
  --export FILE           also writes the list to FILE as the Export button
                          does: HTML, XML, CSV or text by FILE's extension
                          (.html is added when it has none of them); FILE
                          must name a file in an existing folder
  --log                   also writes the scan log into the logs folder, as
                          the window does with "Auto Log" on
  -0, --null              with --format fdupes: NUL bytes take the place of
                          the line breaks (one more NUL between groups), for
                          xargs -0
Removal (nothing is ever removed without it):
  --remove HOW            removes every copy "Select All Duplicates" ticks
                          (all but the first file of each group) and prints
                          the Finish page instead of the list: one line per
                          file, "path<TAB>status", with "<TAB>reason" when it
                          failed for a reason the system gave, then the three
                          summary lines (--format json: one JSON document,
                          each row {"file", "status"}, with "reason" and, for
                          a path that is not UTF-8, "fileBytes"). HOW: trash
                          (the desktop's trash), delete, folder:DIR (into a
                          dated folder DIR/yyyymmdd_N, recorded for the
                          history), erase (overwritten three times, then
                          deleted). Needs --mode; in every mode but content
                          it warns that the files removed may differ from
                          the ones kept
  --link KIND             replaces every copy "Select All Duplicates" ticks
                          by a link to the file kept of its group instead of
                          removing it, and prints the Finish page as
                          --remove does. KIND: hard (a hard link; a copy on
                          another volume fails) or reflink (a clone that
                          shares the kept file's blocks, keeping the copy's
                          owner, permissions and times; fails where the file
                          system cannot clone). Needs --mode content
  --keep-in DIR           files in DIR and below are never removed or
                          linked, and in a group with such a file that file
                          comes first and is the one kept; may be given more
                          than once
  --help                  this text
  --version               the version of kelvane-scan

Folders and files the scan cannot read are passed over and told of on
standard error after the scan: how many, and the first five with the
system's reason.

Exit status: 0 when the scan ran (whether or not it found duplicates, and
whether or not it passed over unreadable folders or files below a FOLDER);
1 when a FOLDER could not be read, or the output or the export file could
not be written; 2 for a wrong command line, a page check that fails, or a
FOLDER that does not exist or is not a folder; 3 when --remove could not
remove a file (or --link could not link one); 130 when Ctrl-C ended the run
(130 goes before 3, 3 before 1). Ctrl-C stops the scan and prints what was found so far (and then
removes nothing); during a removal it finishes the file in hand and at most
one more, then prints the Finish page of what was done.
)";

namespace {

// from_chars must use up the whole text and stay in range. "12kb" fails because characters remain,
// and "0" fails a range starting at 1. Leading spaces, a '+' sign, or a value too large for int
// also fail.
bool ParseNumber(const std::string& text, int low, int high, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Empty items are dropped: "mp3,,ogg," gives mp3 and ogg. Spaces are kept, so "mp3, ogg" yields "
// ogg", which no type name matches.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

} // namespace

// Tests the path itself first. A second test, on the path with '/' appended, is made only when the
// path exists.
bool IsFolderOrLinkToOne(const std::string& path)
{
    return IsFolder(path) || (PathExists(path) && IsFolder(path + "/"));
}

// Returns 1 when the word was an output option and was consumed, 0 when it is none of them, and -1
// with error set when a value is missing.
int ParseOutputOption(const std::string& arg, const std::function<bool(std::string&)>& value, OutputOptions& o,
                      std::string& error)
{
    std::string* target = nullptr;
    if (arg == "--format")
        target = &o.format;
    else if (arg == "--export")
        target = &o.exportFile.emplace();
    else if (arg == "--remove")
        target = &o.remove;
    else if (arg == "--log") {
        o.log = true;
        return 1;
    } else if (arg == "-0" || arg == "--null") {
        o.null = true;
        return 1;
    } else
        return 0;
    if (!value(*target)) {
        error = "option " + arg + " needs a value";
        return -1;
    }
    return 1;
}

bool CheckOutputOptions(const OutputOptions& o, std::string& error)
{
    if (o.format != "text" && o.format != "fdupes" && o.format != "json") {
        error = "--format takes text, fdupes or json";
        return false;
    }
    // NUL separators belong only to the fdupes listing, not to the Finish page that removal
    // prints.
    if (o.null && (o.format != "fdupes" || !o.remove.empty())) {
        error = "--null goes with --format fdupes (and not with --remove)";
        return false;
    }
    // Checks run in order: an empty name or one ending in '/', then a name that is a folder, then
    // a written name (possibly with ".html" added) that is a folder, then a parent folder that is
    // missing. A bare name has an empty parent and skips the last check.
    if (o.exportFile) {
        // The name written may have ".html" added; a folder is never a name.
        const std::string& name = *o.exportFile;
        const std::string written = ExportFileName(name, ExportKindOfName(name));
        const std::string parent = std::filesystem::path(written).parent_path().string();
        std::string wrong;
        if (name.empty() || name.back() == '/')
            wrong = "--export needs a file name, not \"" + name + "\"";
        else if (IsFolderOrLinkToOne(name))
            wrong = "--export names a folder: " + name;
        else if (IsFolderOrLinkToOne(written))
            wrong = "--export would write " + written + ", which is a folder";
        else if (!parent.empty() && !IsFolderOrLinkToOne(parent))
            wrong = "--export: no such folder: " + parent;
        if (!wrong.empty()) {
            error = wrong;
            return false;
        }
    }
    // --link must be hard or reflink, cannot be combined with --remove, and prints its Finish page
    // only as text or json.
    if (!o.link.empty()) {
        if (o.link != "hard" && o.link != "reflink") {
            error = "--link takes hard or reflink";
            return false;
        }
        if (!o.remove.empty()) {
            error = "--link and --remove cannot be given together";
            return false;
        }
        if (o.format == "fdupes" || o.null) {
            error = "--link prints the Finish page as text or json";
            return false;
        }
    }
    // Only the validity of the removal kind matters here. The parsed option and folder are
    // discarded and parsed again where removal runs.
    if (!o.remove.empty()) {
        DeletionOption option;
        std::string folder;
        if (!ParseRemoveOption(o.remove, option, folder, error))
            return false;
        if (o.format == "fdupes") {
            error = "--remove prints the Finish page as text or json";
            return false;
        }
    }
    return true;
}

// Empty words, "-", and every word after "--" are folders, and "--" itself is skipped. Only words
// that start with "--" have a value split at '='; word is reset each time, so no earlier value
// carries over.
bool CommandWords::Next(Word& word)
{
    while (++index_ < argc_) {
        word = Word{};
        word.arg = argv_[index_];
        const std::string& arg = word.arg;
        if (onlyFolders_ || arg.empty() || arg[0] != '-' || arg == "-") {
            word.folder = true;
            return true;
        }
        if (arg == "--") {
            onlyFolders_ = true;
            continue;
        }
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            word.value = arg.substr(eq + 1);
            word.arg.erase(eq);
            word.hasValue = true;
        }
        return true;
    }
    return false;
}

// Without an inline value, the next word is taken even when it starts with '-': "--mode
// --same-date" takes "--same-date" as the mode, which ApplyScanOptions then refuses.
bool CommandWords::TakeValue(Word& word, std::string& error)
{
    if (word.hasValue)
        return true;
    if (index_ + 1 >= argc_) {
        error = "option " + word.arg + " needs a value";
        return false;
    }
    word.value = argv_[++index_];
    word.hasValue = true;
    return true;
}

// Options and folders may come in any order. The rules between options are checked only after
// every word has been read.
bool ParseScanOptions(int argc, char** argv, ScanOptions& o, std::string& error)
{
    CommandWords words(argc, argv);
    CommandWords::Word word;
    while (words.Next(word)) {
        if (word.folder) {
            o.folders.push_back(word.arg);
            continue;
        }
        const std::string& arg = word.arg;
        const std::string& value = word.value;
        // takeValue fills word.value, which value refers to, so value must be read only after the
        // call succeeds.
        auto takeValue = [&]() -> bool { return words.TakeValue(word, error); };
        // Takes a value and parses it within a range. Example: --min-size 0 fails the range 1 to
        // 1000000 with a message naming both ends.
        auto number = [&](int low, int high, std::optional<int>& out) {
            int n = 0;
            if (!takeValue())
                return false;
            if (!ParseNumber(value, low, high, n)) {
                error = "option " + arg + " takes a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high);
                return false;
            }
            out = n;
            return true;
        };
        const int output = ParseOutputOption(
            arg, [&](std::string& out) { return takeValue() && (out = value, true); }, o, error);
        if (output < 0)
            return false;
        bool ok = true;
        if (output > 0)
            continue;
        else if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--link")
            ok = takeValue() && (o.link = value, true);
        else if (arg == "--keep-in") {
            ok = takeValue();
            // Keep-in folders are checked while parsing, so a missing one fails before any scan.
            if (ok && !IsFolderOrLinkToOne(value)) {
                error = "--keep-in: no such folder: " + value;
                return false;
            }
            if (ok)
                o.keepIn.push_back(value);
        } else if (arg == "--mode")
            ok = takeValue() && (o.mode = value, o.modeGiven = true);
        else if (arg == "--page")
            ok = takeValue() && (o.page = value, true);
        else if (arg == "--filter")
            ok = takeValue() && (o.filter = value, true);
        else if (arg == "--types")
            ok = takeValue() && (o.types = value, true);
        else if (arg == "--same-date")
            o.sameDate = true;
        else if (arg == "--same-size")
            o.sameSize = true;
        else if (arg == "--same-extension")
            o.sameExtension = true;
        else if (arg == "--no-same-extension")
            o.noSameExtension = true;
        else if (arg == "--same-artist")
            o.sameArtist = true;
        else if (arg == "--name-similarity")
            ok = number(1, 100, o.nameSimilarity);
        else if (arg == "--picture-similarity")
            ok = number(1, 100, o.pictureSimilarity);
        else if (arg == "--min-size")
            ok = number(1, 1000000, o.minSizeKB);
        else if (arg == "--skip-zero")
            o.skipZero = true;
        else if (arg == "--no-protect-system")
            o.noProtectSystem = true;
        else if (arg == "--no-protect-system-files")
            o.noProtectSystemFiles = true;
        else if (arg == "--no-cache")
            o.noCache = true;
        else {
            error = "unknown option " + arg;
            return false;
        }
        if (!ok)
            return false;
    }
    // A removal never relies on the default mode, because the mode decides what counts as a copy.
    if (!o.remove.empty() && !o.modeGiven) {
        // What counts as a copy decides what is removed: never by default.
        error = "--remove needs an explicit --mode";
        return false;
    }
    // The mode is compared as given here; an unknown mode is refused later by ApplyScanOptions.
    if (!o.link.empty() && o.mode != "content") {
        // A link gives the copy the kept file's bytes: only copies of the same content may take it.
        error = "--link needs --mode content";
        return false;
    }
    // The output checks come last, so the removal and link rules above report first.
    return CheckOutputOptions(o, error);
}

// Returns soBasic, soMusic or soPicture on success, or 0 with error set. Because ChooseMode runs
// first, the enabled and visible flags it sets decide which later options the page accepts.
int32_t ApplyScanOptions(const ScanOptions& o, ScanCriteria& criteria, std::string& error)
{
    static const std::pair<const char*, ScanMode> kModes[] = {{"name", ScanMode::SameName},
                                                              {"content", ScanMode::SameByte},
                                                              {"title", ScanMode::SongTitle},
                                                              {"similar-name", ScanMode::SimilarName},
                                                              {"similar-picture", ScanMode::SimilarPicture}};
    std::optional<ScanMode> mode;
    // The loop has no break, but the names are distinct, so at most one entry matches.
    for (auto& [name, m] : kModes)
        if (o.mode == name)
            mode = m;
    if (!mode) {
        error = "--mode takes name, content, title, similar-name or similar-picture";
        return 0;
    }
    std::string pageName = o.page;
    // With no --page, title goes to the music page, similar-picture goes to the photo page, and
    // every other mode goes to the basic page.
    if (pageName.empty())
        pageName = *mode == ScanMode::SongTitle ? "music" : *mode == ScanMode::SimilarPicture ? "photo" : "basic";
    const int32_t scanObject = pageName == "basic"   ? soBasic
                               : pageName == "music" ? soMusic
                               : pageName == "photo" ? soPicture
                                                     : 0;
    if (!scanObject) {
        error = "--page takes basic, music or photo";
        return 0;
    }
    // Only title and similar-picture are tied to one page; the other modes are accepted on any of
    // the three.
    if ((*mode == ScanMode::SongTitle && scanObject != soMusic) ||
        (*mode == ScanMode::SimilarPicture && scanObject != soPicture)) {
        error = "--mode " + o.mode + " is not offered on the " + pageName + " page";
        return 0;
    }
    CriteriaPage& page = criteria.PageOf(scanObject);
    page.ChooseMode(*mode);

    if (!o.filter.empty()) {
        static const std::pair<const char*, BasicFilter> kFilters[] = {
            {"all", BasicFilter::AllFiles},       {"documents", BasicFilter::Documents},
            {"custom", BasicFilter::CustomTypes}, {"zero", BasicFilter::ZeroSize},
            {"pictures", BasicFilter::Pictures},  {"music", BasicFilter::Music},
            {"video", BasicFilter::Video}};
        std::optional<BasicFilter> filter;
        for (auto& [name, f] : kFilters)
            if (o.filter == name)
                filter = f;
        // An unknown filter name and a filter on the music or photo page get the same message.
        if (scanObject != soBasic || !filter) {
            error = "--filter takes all, documents, custom, zero, pictures, music or video (basic page only)";
            return 0;
        }
        page.ChooseBasicFilter(*filter);
    }
    if (o.types) {
        static const char* const kMusic[] = {"mp3", "wma", "rm", "ogg", "flac"};
        static const char* const kPictures[] = {"bmp", "jpeg", "gif", "wmf", "png", "ico"};
        if (scanObject == soBasic) {
            error = "--types belongs to the music and photo pages";
            return 0;
        }
        // Specific types are chosen and every box is cleared, then each listed type is ticked by
        // its index in kMusic or kPictures. An empty list such as "," leaves every box cleared.
        page.ChooseSpecificTypes(true);
        for (size_t i = 0; i < page.typeBoxes.size(); ++i)
            page.SetTypeBox(int(i), false);
        for (std::string item : SplitList(*o.types)) {
            // Aliases are mapped before the lookup. Example: "--types jpg,png" on the photo page
            // ticks jpeg at index 1 and png at index 4.
            if (item == "emf" || item == "wmf/emf")
                item = "wmf";
            if (item == "jpg")
                item = "jpeg";
            int found = -1;
            const bool music = scanObject == soMusic;
            const size_t n = music ? std::size(kMusic) : std::size(kPictures);
            for (size_t k = 0; k < n; ++k)
                if (item == (music ? kMusic[k] : kPictures[k]))
                    found = int(k);
            if (found < 0) {
                error = "--types: unknown type " + item;
                return 0;
            }
            page.SetTypeBox(found, true);
        }
    }
    if (o.pictureSimilarity) {
        // pictureSimilarityEnabled was set by ChooseMode, so this option is accepted only in the
        // mode that enables it.
        if (!page.pictureSimilarityEnabled) {
            error = "--picture-similarity belongs to similar-picture mode";
            return 0;
        }
        page.SetPictureSimilarityPercent(*o.pictureSimilarity);
    }
    // An OR, so a box the chosen mode already ticks is never cleared by leaving the option out.
    page.sameDate = page.sameDate || o.sameDate;
    page.sameSize = page.sameSize || o.sameSize;
    if (o.nameSimilarity) {
        if (!page.nameSimilarityEnabled) {
            error = "--name-similarity is not offered in name mode";
            return 0;
        }
        // The name-similarity box is clicked before its percent is set, as the window would do.
        page.ClickNameSimilarity(true);
        page.SetNameSimilarityPercent(*o.nameSimilarity);
    }
    if (o.sameExtension)
        page.sameExtension = true;
    // Applied after --same-extension, so when both are given the box ends up unticked.
    if (o.noSameExtension)
        page.sameExtension = false;
    if (o.sameArtist) {
        if (!page.sameArtistVisible) {
            error = "--same-artist belongs to title mode";
            return 0;
        }
        page.sameArtist = true;
    }
    if (o.minSizeKB) {
        page.minSize = true;
        // The minimum-size box is ticked before the kilobyte value is set.
        page.SetMinSizeKB(*o.minSizeKB);
    }
    if (o.skipZero)
        page.skipZeroSize = true;
    if (o.noProtectSystem)
        page.protectSystemFolders = false;
    if (o.noProtectSystemFiles)
        page.protectSystemFiles = false;
    // The scan object tells the caller which page of criteria to use.
    return scanObject;
}

} // namespace kvl::cli
