#pragma once
// The options of the Basic, Music and Photo criteria pages and the rules
// that tick, enable and relabel them when the mode or filter changes. The
// window shows this model and turns clicks into calls on it; kelvane-scan
// sets the same options through the same calls, so both follow one set of
// rules. The traversal and the matching read it when a scan runs.
#include <array>
#include <cstdint>
#include <string>

namespace kvl {

enum class ScanMode { SameName, SameByte, SongTitle, SimilarName, SimilarPicture };

// Basic page filter choices, in the page's order.
enum class BasicFilter { AllFiles, Documents, CustomTypes, ZeroSize, Pictures, Music, Video };

// Type boxes of the Music page (Mp3, WMA, Rm, Ogg, FLAC) and of the Photo
// page (BMP, JPEG, GIF, WMF/EMF, PNG, ICO), by position.
enum MusicType { mtMp3, mtWma, mtRm, mtOgg, mtFlac, kMusicTypes };
enum PictureType { ptBmp, ptJpeg, ptGif, ptWmfEmf, ptPng, ptIco, kPictureTypes };

struct CriteriaPage {
    explicit CriteriaPage(int32_t scanObject) : scanObject(scanObject) { }

    const int32_t scanObject; // soBasic, soMusic or soPicture

    // "Scan Mode" and the criteria box caption it sets.
    ScanMode mode = ScanMode::SameName;
    std::string criteriaCaption = "Scan Criteria For Duplicates With The Same Name";

    // "Scan Filter".
    BasicFilter basicFilter = BasicFilter::AllFiles; // Basic page
    bool addCustomTypeVisible = false;               // Basic: the "add custom file type" button
    bool specificTypes = false;                      // Music: "Specific music"; Photo: "Specific pictures"
    bool allTypesEnabled = true;                     // "All music" / "All pictures" enabled
    bool typeBoxesEnabled = false;                   // the box holding the type ticks
    std::array<bool, 6> typeBoxes{true, true, true, true, true, true};
    bool pictureSimilarity = false; // Photo: "Similarity %" ticked
    bool pictureSimilarityEnabled = false;
    int pictureSimilarityPercent = 90; // 1 to 100

    // "Duplicates also Have".
    bool sameDate = false;
    bool sameSize = false;
    bool nameSimilarity = false;
    bool nameSimilarityEnabled = false; // the box and its number
    int nameSimilarityPercent = 100;    // 1 to 100
    bool sameExtension = false;
    bool sameArtist = false;        // Music page only
    bool sameArtistVisible = false; // only in song title mode

    // "Don't Scan".
    bool minSize = false; // "When files size less than"
    int minSizeKB = 10;   // 1 to 1 000 000
    bool skipZeroSize = false;
    bool protectSystemFolders = true;
    bool protectSystemFiles = true; // Basic page only

    // Choosing an option, by click or by program, runs the page's rules.
    void ChooseMode(ScanMode m);
    void ChooseBasicFilter(BasicFilter f);
    void ChooseSpecificTypes(bool specific); // Music and Photo filter choices
    void ClickNameSimilarity(bool ticked);   // stays ticked in similar-name mode
    void SetTypeBox(int index, bool ticked) { typeBoxes.at(size_t(index)) = ticked; }
    void SetNameSimilarityPercent(int p) { nameSimilarityPercent = p < 1 ? 1 : p > 100 ? 100 : p; }
    void SetPictureSimilarityPercent(int p) { pictureSimilarityPercent = p < 1 ? 1 : p > 100 ? 100 : p; }
    void SetMinSizeKB(int kb) { minSizeKB = kb < 1 ? 1 : kb > 1000000 ? 1000000 : kb; }

    // ResetCriteria's part: modes, filters, "also have" boxes and size limits
    // back to their defaults; "Skip zero-size files", the protections and the
    // type boxes stay as the user set them.
    void Reset();

    // ScanCase of the chosen mode: 1 same name, 2 same byte, 3 song title,
    // 4 similar name or picture.
    int16_t ScanCaseOfMode() const;
    bool AnyTypeBoxTicked() const;
};

// The three pages.
struct ScanCriteria {
    CriteriaPage basic{1};
    CriteriaPage music{3};
    CriteriaPage photo{4};
    // The page of soBasic, soMusic or soPicture (basic for any other tool).
    CriteriaPage& PageOf(int32_t scanObject);
    const CriteriaPage& PageOf(int32_t scanObject) const;
    void Reset();
};

} // namespace kvl
