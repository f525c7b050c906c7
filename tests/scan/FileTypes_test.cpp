/*
 * Tests how file names match type codes, how custom filters are read from an INI file, and
 * PassesFilter, which decides for each scanned entry whether a criteria page takes it. Custom
 * filters are passed in as a list, so only the loading test needs a file.
 */
#include "TestSupport.h"
#include "core/SessionState.h"
#include "scan/FileTypes.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(IsFileOfType, CategoryTable)
{
    // Of these custom patterns only "*.abc" matches anything. The upper-case one, the bare star
    // and the empty one take no name.
    const std::vector<std::string> custom = {"*.abc", "*.XYZ", "*", ""};
    struct Case {
        int code;
        const char* name;
        bool expected;
    };
    // Each case is a type code, a file name and whether it matches. Matching looks at the last
    // extension without regard to case, so notes.txt.bak fails code 0. A name with no extension,
    // or an empty one after the dot, fails, while ".png" counts as a PNG. Unknown codes such as 6
    // and 99 match nothing.
    const Case cases[] = {
        {0, "notes.TXT", true}, {0, "notes.txt.bak", false}, {0, "README", false},  {1, "a.JPEG", true},
        {1, "a.tiif", true},    {1, "a.tiff", false},        {2, "song.mp3", true}, {2, "song.flac", false},
        {2, "song.rm", false},  {2, "clip.mp4", true},       {3, "clip.mp4", true}, {3, "clip.rm", true},
        {2, "x.mp+", true},     {4, "lib.DLL", true},        {4, "lib.so", false},  {5, "a.abc", true},
        {5, "a.ABC", true},     {5, "a.xyz", false}, // upper-case pattern matches nothing
        {11, "a.bmp", true},    {12, "a.jpe", true},         {13, "a.gif", true},   {14, "a.emf", true},
        {15, "a.png", true},    {16, "a.ico", true},         {31, "a.mp3", true},   {32, "a.wma", true},
        {33, "a.rm", true},     {34, "a.ogg", true},         {35, "a.FLAC", true},  {35, "a.mp3", false},
        {6, "a.txt", false},    {99, "a.txt", false},        {1, ".png", true},     {1, "name.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFileOfType(c.code, c.name, &custom), c.expected) << c.code << " " << c.name;
}

TEST(LoadCustomFileTypes, ReadsTheSectionInFileOrder)
{
    test::TempDir dir;
    std::vector<std::string> list = {"stale"};
    // A missing file yields 0 and still clears the list.
    EXPECT_EQ(LoadCustomFileTypes(list, dir.Path() + "missing.ini"), 0);
    EXPECT_TRUE(list.empty());
    std::string ini =
        dir.Write("custom.ini", "[Settings]\nX=1\n[File Type]\nType2=*.doc\nType1=*.abc\n[Other]\nT=*.no\n");
    // Only the values of [File Type] are taken, in line order rather than key order, and their
    // count is returned.
    EXPECT_EQ(LoadCustomFileTypes(list, ini), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"*.doc", "*.abc"}));
}

// A plain archived file entry, so that only its name and size vary.
ScanEntry File(const std::string& name, int64_t size)
{
    ScanEntry e;
    e.name = name;
    e.size = size;
    e.attributes = faArchive;
    return e;
}

TEST(PassesFilter, PagesFiltersAndSizes)
{
    const std::vector<std::string> custom = {"*.abc"};
    CriteriaPage basic(soBasic), music(soMusic), photo(soPicture);

    // A basic page takes any file except system types such as .dll while protectSystemFiles holds.
    EXPECT_TRUE(PassesFilter(File("a.bin", 5), basic, custom));
    EXPECT_FALSE(PassesFilter(File("a.dll", 5), basic, custom)); // system files protected by default
    basic.protectSystemFiles = false;
    EXPECT_TRUE(PassesFilter(File("a.dll", 5), basic, custom));
    basic.ChooseBasicFilter(BasicFilter::CustomTypes);
    EXPECT_TRUE(PassesFilter(File("a.abc", 5), basic, custom));
    EXPECT_FALSE(PassesFilter(File("a.doc", 5), basic, custom));
    basic.ChooseBasicFilter(BasicFilter::ZeroSize);
    // The ZeroSize filter takes only empty files, and skipZeroSize overrides it.
    EXPECT_TRUE(PassesFilter(File("a.doc", 0), basic, custom));
    EXPECT_FALSE(PassesFilter(File("a.doc", 1), basic, custom));
    basic.skipZeroSize = true;
    EXPECT_FALSE(PassesFilter(File("a.doc", 0), basic, custom));

    CriteriaPage sizes(soBasic);
    sizes.minSize = true;
    sizes.SetMinSizeKB(2);
    // 2 KB is 2048 bytes and the bound is inclusive: 2047 fails, 2048 passes, and an empty file
    // fails.
    EXPECT_FALSE(PassesFilter(File("a.txt", 2047), sizes, custom));
    EXPECT_TRUE(PassesFilter(File("a.txt", 2048), sizes, custom));
    EXPECT_FALSE(PassesFilter(File("a.txt", 0), sizes, custom));

    // "All music" leaves FLAC and RealMedia out; "Specific music" with FLAC takes it.
    EXPECT_FALSE(PassesFilter(File("a.flac", 5), music, custom));
    EXPECT_FALSE(PassesFilter(File("a.rm", 5), music, custom));
    EXPECT_TRUE(PassesFilter(File("a.mp3", 5), music, custom));
    music.ChooseSpecificTypes(true);
    // Only the FLAC box is set, so MP3 is now refused.
    for (int i = 0; i < kMusicTypes; ++i)
        music.SetTypeBox(i, i == mtFlac);
    EXPECT_TRUE(PassesFilter(File("a.flac", 5), music, custom));
    EXPECT_FALSE(PassesFilter(File("a.mp3", 5), music, custom));
    EXPECT_TRUE(PassesFilter(File("a.dll", 5), photo, custom) == false);
    photo.ChooseSpecificTypes(true);
    for (int i = 0; i < kPictureTypes; ++i)
        photo.SetTypeBox(i, i == ptPng);
    // The PNG box matches the upper-case extension too.
    EXPECT_TRUE(PassesFilter(File("a.PNG", 5), photo, custom));
    EXPECT_FALSE(PassesFilter(File("a.jpg", 5), photo, custom));
}

} // namespace
} // namespace kvl
