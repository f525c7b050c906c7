/*
 * Decides whether a scanned file is kept, using its extension and, for some criteria, its size.
 * PassesFilter applies the type test first, then the system-file guard, then the size limits.
 * Music and Photo pages test category lists by code, while the Basic page tests its own filter,
 * which can use custom patterns from LoadCustomFileTypes. FilterNeedsSize tells a caller
 * beforehand whether the size will be read.
 */
#include "scan/FileTypes.h"

#include "core/SessionState.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <initializer_list>
#include <sys/stat.h>

namespace kvl {

namespace {

using ExtensionList = std::initializer_list<std::string_view>;

// Entries are lower case with the leading dot, the form IsFileOfType cuts from a name; ".mp4" is
// in both the music and the video list.
const ExtensionList kDocuments = {".doc", ".dot", ".log", ".ppa", ".pps", ".ppt",
                                  ".pot", ".rtf", ".txt", ".wri", ".xls", ".pdf"};
const ExtensionList kPictures = {".bmp",  ".emf", ".gif", ".jp2",  ".jpx", ".jpk",  ".j2k", ".jpc", ".j2c", ".jpg",
                                 ".jpeg", ".jpe", ".jif", ".jfif", ".thm", ".pcx",  ".dcx", ".pic", ".png", ".psd",
                                 ".sgi",  ".tga", ".tif", ".tiif", ".wbm", ".wbmp", ".wmf", ".x3f", ".ico"};
const ExtensionList kMusic = {".aa",  ".aac", ".aif", ".au",     ".cda", ".mid", ".midi", ".rmi",
                              ".mpl", ".mp2", ".mp3", ".mp3pro", ".mpa", ".m4a", ".mp4",  ".mp+",
                              ".mpc", ".ra",  ".tta", ".wav",    ".wma", ".ogg"};
const ExtensionList kVideo = {".avi", ".vob",  ".ifo",  ".flv", ".ivf",  ".mpg",  ".mpeg", ".mpe",  ".m1v",
                              ".m2v", ".mpv2", ".mp2v", ".asf", ".ts",   ".tp",   ".tpr",  ".pva",  ".pss",
                              ".mp4", ".m4v",  ".m4p",  ".m4b", ".3gp",  ".3gpp", ".3g2",  ".3gp2", ".mov",
                              ".qt",  ".amr",  ".rm",   ".ram", ".rmvb", ".rpm",  ".wmv",  ".wmp",  ".wm"};
const ExtensionList kSystemFiles = {".sys", ".ocx", ".drv", ".dll"};
const ExtensionList kBmp = {".bmp"}, kJpeg = {".jpg", ".jpeg", ".jpe"}, kGif = {".gif"}, kWmfEmf = {".wmf", ".emf"},
                    kPng = {".png"}, kIco = {".ico"};
const ExtensionList kMp3 = {".mp3"}, kWma = {".wma"}, kRm = {".rm"}, kOgg = {".ogg"}, kFlac = {".flac"};

// Any code without a case gives nullptr, which IsFileOfType turns into false.
const ExtensionList* ListOfCode(int code)
{
    switch (code) {
    case 0: return &kDocuments;
    case 1: return &kPictures;
    case 2: return &kMusic;
    case 3: return &kVideo;
    case 4: return &kSystemFiles;
    case 11: return &kBmp;
    case 12: return &kJpeg;
    case 13: return &kGif;
    case 14: return &kWmfEmf;
    case 15: return &kPng;
    case 16: return &kIco;
    case 31: return &kMp3;
    case 32: return &kWma;
    case 33: return &kRm;
    case 34: return &kOgg;
    case 35: return &kFlac;
    default: return nullptr;
    }
}

bool Contains(const ExtensionList& list, std::string_view extension)
{
    return std::find(list.begin(), list.end(), extension) != list.end();
}

// Filter codes of the Basic page's choices, in BasicFilter order (-1: no type test).
int CodeOfBasicFilter(BasicFilter f)
{
    // AllFiles and ZeroSize are handled by the caller; any other filter without a case gets -1,
    // which rejects every file.
    switch (f) {
    case BasicFilter::Documents: return 0;
    case BasicFilter::CustomTypes: return 5;
    case BasicFilter::Pictures: return 1;
    case BasicFilter::Music: return 2;
    case BasicFilter::Video: return 3;
    default: return -1;
    }
}

bool PassesTypeTest(const ScanEntry& entry, const CriteriaPage& page, const std::vector<std::string>& filterList)
{
    // These pages ignore basicFilter. Box i maps to code firstCode + i, so the first music box
    // means 31 (.mp3) and the first picture box means 11 (.bmp).
    if (page.scanObject == soMusic || page.scanObject == soPicture) {
        const bool music = page.scanObject == soMusic;
        if (!page.specificTypes)
            return IsFileOfType(music ? 2 : 1, entry.name);
        const int firstCode = music ? 31 : 11;
        const int boxes = music ? int(kMusicTypes) : int(kPictureTypes);
        for (int i = 0; i < boxes; ++i)
            if (page.typeBoxes[size_t(i)] && IsFileOfType(firstCode + i, entry.name))
                return true;
        return false;
    }
    switch (page.basicFilter) {
    case BasicFilter::AllFiles: return true;
    case BasicFilter::ZeroSize: return entry.size == 0;
    default: return IsFileOfType(CodeOfBasicFilter(page.basicFilter), entry.name, &filterList);
    }
}

} // namespace

bool IsFileOfType(int code, std::string_view fileName, const std::vector<std::string>* filterList)
{
    // The last dot counts, so "a.tar.GZ" is tested as ".gz" and ".bashrc" as itself.
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string extension = LowerText(fileName.substr(dot));
    if (code == 5) {
        if (!filterList)
            return false;
        for (const std::string& pattern : *filterList)
            if (!pattern.empty() && std::string_view(pattern).substr(1) == extension)
                return true;
        return false;
    }
    const ExtensionList* list = ListOfCode(code);
    return list && Contains(*list, extension);
}

int LoadCustomFileTypes(std::vector<std::string>& list, const std::string& settingsFile)
{
    list.clear();
    struct stat st { };
    // An empty path or an unreachable file yields no patterns.
    if (settingsFile.empty() || ::stat(settingsFile.c_str(), &st) != 0)
        return 0;
    // Only the values are kept; the keys (the filter names) play no part in matching.
    for (auto& [key, value] : IniDocument::Load(settingsFile).ReadSectionValues("File Type"))
        list.push_back(value);
    return int(list.size());
}

int LoadCustomFileTypes(std::vector<std::string>& list) { return LoadCustomFileTypes(list, SettingsFile()); }

bool PassesFilter(const ScanEntry& entry, const CriteriaPage& page, const std::vector<std::string>& filterList)
{
    if (!PassesTypeTest(entry, page, filterList))
        return false;
    // Only the Basic scan guards system files.
    if (page.scanObject == soBasic && page.protectSystemFiles && IsFileOfType(4, entry.name))
        return false;
    // A set minimum replaces the zero-size rule. With minSizeKB 2, the bound is 2048 bytes, and
    // the multiplication is done in 64 bits.
    if (page.minSize)
        return entry.size >= int64_t(page.minSizeKB) * 1024;
    return !(page.skipZeroSize && entry.size == 0);
}

bool FilterNeedsSize(const CriteriaPage& page)
{
    // This must mirror every read of entry.size in PassesFilter and PassesTypeTest; ZeroSize
    // counts only outside Music and Photo.
    return page.minSize || page.skipZeroSize ||
           (page.scanObject != soMusic && page.scanObject != soPicture && page.basicFilter == BasicFilter::ZeroSize);
}

} // namespace kvl
