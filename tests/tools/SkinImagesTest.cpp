/*
 * Checks that the skin pictures agree with each other and with the code that loads them. Names
 * come from three sides, the fixture lists, SkinImageTable and the literals found by the source
 * scanner, and are compared with the picture files in the generated folder. That folder must be
 * filled before the tests run, since nothing here draws the images. Further tests look at pixels,
 * checking rules the controls rely on when they stretch, slice or sample a picture. The scanner
 * itself is tested on a fixture and on a small temporary tree.
 */
#include "ImageNameScanner.h"
#include "SkinImageTable.h"
#include "SkinPainters.h"

#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace gm::skinimages {
namespace {

// GM_SKIN_DIR and GM_FIXTURE_DIR must be defined as string macros when this is compiled.
const std::filesystem::path kSkinDir = GM_SKIN_DIR;
const std::filesystem::path kFixtures = std::filesystem::path(GM_FIXTURE_DIR) / "skin";

// Returns an empty list when the file cannot be opened, so a caller that needs entries must check
// the size.
std::vector<std::string> ReadNameList(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Removed before the emptiness test, so a fixture with CRLF line ends gives clean names
        // and its blank lines still count as blank.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            names.push_back(line);
        }
    }
    return names;
}

// Gives a null image when the file is missing or does not decode; callers test for that or compare
// sizes.
QImage LoadGenerated(const std::string& name) {
    return QImage(QString::fromStdString((kSkinDir / name).string()));
}

// Decodes, has pixels, and is not fully transparent.
::testing::AssertionResult IsSaneImage(const std::string& name) {
    const QImage image = LoadGenerated(name);
    if (image.isNull()) {
        return ::testing::AssertionFailure() << name << " is missing or does not decode";
    }
    // One common format makes the alpha test uniform; pictures stored without alpha become opaque
    // and pass.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0) {
                return ::testing::AssertionSuccess();
            }
        }
    }
    return ::testing::AssertionFailure() << name << " is fully transparent";
}

// The area must lie inside both images. QRect's bottom and right are the last row and column
// inside it, hence <=, and an empty area counts as the same.
bool SamePixels(const QImage& a, const QImage& b, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(SkinImageTable, DrawsEveryImageTheWindowsNeed) {
    const std::vector<std::string> required = ReadNameList(kFixtures / "required-images.txt");
    // An unreadable list would be empty and let the loop below pass without checking anything.
    ASSERT_GT(required.size(), 50u) << "fixture not found or truncated";
    for (const std::string& name : required) {
        EXPECT_NE(FindSkinImage(QString::fromStdString(name)), nullptr) << name << " is not drawn";
    }
    std::set<QString> seen;
    for (const SkinImageSpec& spec : SkinImageTable()) {
        // insert reports false for a name already in the set, which exposes a duplicate table
        // entry.
        EXPECT_TRUE(seen.insert(spec.name).second) << spec.name.toStdString() << " is drawn twice";
    }
}

TEST(SkinImageFolder, HoldsEveryTableImageAtItsSize) {
    for (const SkinImageSpec& spec : SkinImageTable()) {
        const std::string name = spec.name.toStdString();
        // Stops at the first bad picture, so the size comparison runs on an image that decoded.
        ASSERT_TRUE(IsSaneImage(name));
        EXPECT_EQ(LoadGenerated(name).size(), spec.size) << name;
    }
}

TEST(SkinImageFolder, HoldsEveryImageTheSourcesLoad) {
    std::set<std::string> ignored;
    for (const std::string& name : ReadNameList(kFixtures / "not-skin-images.txt")) {
        ignored.insert(name);
    }
    for (const skintest::ImageReference& ref : skintest::ScanSourceTree(GM_SOURCE_DIR)) {
        const std::string where =
            ref.file + ":" + std::to_string(ref.line) + ": \"" + ref.name + "\"";
        // The literal is looked up as written, before "skins/" is dropped, so an entry in the
        // ignore list must carry that prefix if the source does.
        if (ignored.count(ref.name)) {
            continue;
        }
        const std::string problem = skintest::ImageNameProblem(ref.name);
        EXPECT_TRUE(problem.empty()) << where << " " << problem;
        // A pattern or a backslash name does not map to one file, so it is reported once and not
        // looked up as well.
        if (problem.empty()) {
            EXPECT_TRUE(IsSaneImage(skintest::RelativeToSkins(ref.name))) << where;
        }
    }
}

TEST(ImageNameScanner, FindsImageLiteralsOutsideCommentsAndCharacters) {
    // The fixture's extension is .txt, which ScanSourceTree does not read, so its sample names
    // cannot be taken for real references.
    std::ifstream in(kFixtures / "image-literals.cpp.txt");
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ASSERT_FALSE(source.empty());
    const std::vector<skintest::ImageReference> found =
        skintest::FindImageLiterals(source, "sample");
    std::vector<std::pair<std::string, int>> got;
    for (const auto& ref : found) {
        got.emplace_back(ref.name, ref.line);
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"exit_nr.png", 2},
        {"mouse/dpi_bar_1.png", 3},
        {"skins/Frame_common.bmp", 4},
        {"menu_nr.png", 5},
        {"menu_ov.png", 5},
        {"check_nr.png", 7},
        {"radio_nr.png", 7},
        {"power_manage_%1min.png", 10},
        {"skins\\mouse\\mouse_nr.png", 11},
        {"resources/151.png", 12},
    };
    EXPECT_EQ(got, expected);
}

TEST(ImageNameScanner, NamesAreCheckedRelativeToTheSkinsFolder) {
    EXPECT_EQ(skintest::RelativeToSkins("skins/Frame_common.bmp"), "Frame_common.bmp");
    EXPECT_EQ(skintest::RelativeToSkins("mouse/mouse_nr.png"), "mouse/mouse_nr.png");
    EXPECT_TRUE(skintest::ImageNameProblem("mouse/serial_number9.png").empty());
    EXPECT_FALSE(skintest::ImageNameProblem("power_manage_%1min.png").empty());
    EXPECT_FALSE(skintest::ImageNameProblem("power_manage_{}min.png").empty());
    EXPECT_FALSE(skintest::ImageNameProblem("skins\\mouse\\mouse_nr.png").empty());
}

TEST(ImageNameScanner, WalksSourcesButNotTheGallerysOutputNames) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("skin-scan-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "skin" / "gallery");
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the scan starts.
    std::ofstream(root / "skin" / "Controls.cpp") << "Load(\"check_nr.png\");\n";
    std::ofstream(root / "skin" / "Controls.txt") << "\"notes.png\"\n";
    std::ofstream(root / "skin" / "gallery" / "Main.cpp") << "Save(\"sheet.png\");\n";
    const std::vector<skintest::ImageReference> found = skintest::ScanSourceTree(root);
    // Removed before the assertions, so a failed one leaves no folder behind. The results own
    // their strings and do not need the files.
    std::filesystem::remove_all(root);
    // A single result shows that both the .txt file and the gallery folder were passed over, and
    // it makes found[0] valid.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "check_nr.png");
}

// The toolkit stretches every image of one control onto the same rectangle
// and takes one source size per control: the pictures of one control must
// share a size and each state must look different.
TEST(SkinImageFolder, PicturesOfOneControlShareASizeAndDiffer) {
    std::map<QString, std::vector<QString>> groups;
    // Cutting the state off gives the control's key: "menu_nr.png" and "menu_ov.png" both become
    // "menu" and are compared with each other.
    const QRegularExpression stateSuffix(
        QStringLiteral("_(nr2|ov2|nr|ov|dn|check)(\\.png|\\.bmp)$"));
    const QRegularExpression powerValue(QStringLiteral("^power_manage_\\d+min\\.png$"));
    for (const SkinImageSpec& spec : SkinImageTable()) {
        QString base = spec.name;
        if (powerValue.match(base).hasMatch()) {
            base = QStringLiteral("power_manage");
        } else if (base.startsWith(QStringLiteral("battery_")) && spec.size == QSize(30, 61)) {
            base = QStringLiteral("battery");
        } else if (base.startsWith(QStringLiteral("mouse/dpi_bar_"))) {
            base = QStringLiteral("dpi_bar");
        } else {
            // A name without a state suffix stays whole and usually forms a group of one, which
            // has no pair to compare.
            base.remove(stateSuffix);
        }
        groups[base].push_back(spec.name);
    }
    int compared = 0;
    for (const auto& [base, names] : groups) {
        for (size_t i = 0; i < names.size(); ++i) {
            const QImage a = LoadGenerated(names[i].toStdString());
            // Starting at i + 1 takes each pair once: three pictures give three comparisons.
            for (size_t j = i + 1; j < names.size(); ++j) {
                const QImage b = LoadGenerated(names[j].toStdString());
                // Must be fatal, because SamePixels reads the second image at the first one's
                // coordinates.
                ASSERT_EQ(a.size(), b.size())
                    << names[i].toStdString() << " vs " << names[j].toStdString();
                EXPECT_FALSE(SamePixels(a, b, a.rect()))
                    << names[i].toStdString() << " looks like " << names[j].toStdString();
                ++compared;
            }
        }
    }
    // If the patterns stopped matching, the groups would shrink to single pictures and the loops
    // would pass without comparing; this count catches that.
    EXPECT_GT(compared, 40);
}

TEST(SkinImageFolder, StripsHoldThreeDifferentStatePictures) {
    for (const char* name : {"resources/188.png", "resources/187.png", "resources/151.png"}) {
        const QImage strip = LoadGenerated(name);
        ASSERT_FALSE(strip.isNull()) << name;
        // With a remainder the thirds would not line up with the states. A strip 90 wide splits at
        // 0, 30 and 60.
        ASSERT_EQ(strip.width() % 3, 0) << name;
        const int third = strip.width() / 3;
        const QImage states[] = {strip.copy(0, 0, third, strip.height()),
                                 strip.copy(third, 0, third, strip.height()),
                                 strip.copy(2 * third, 0, third, strip.height())};
        EXPECT_NE(states[0], states[1]) << name;
        EXPECT_NE(states[1], states[2]) << name;
        EXPECT_NE(states[0], states[2]) << name;
    }
}

// The battery control draws the empty picture, then the rows of the full (or
// charging) picture from the level's row down to the bottom. Rows below the
// gauge are therefore always taken from the full picture and must match the
// empty one; the fill must start exactly at the gauge top.
TEST(SkinImageFolder, BatteryFillCoversExactlyTheGaugeRows) {
    const QImage empty = LoadGenerated("battery_empty.png");
    ASSERT_FALSE(empty.isNull());
    // Were the gauge top 10 and its height 40, this would be 50: rows 10 to 49 must differ from
    // the empty picture and rows from 50 down must match it.
    const int gaugeBottom = kBatteryGaugeTop + kBatteryGaugeHeight; // first row below
    // The fill is sampled at one pixel per row in the middle column, so the side walls of the
    // battery do not matter.
    const int centre = empty.width() / 2;
    for (const char* name : {"battery_full.png", "battery_charging.png"}) {
        const QImage filled = LoadGenerated(name);
        // Equal sizes are needed before the pixel comparisons, which use the empty picture's
        // dimensions for both.
        ASSERT_EQ(filled.size(), empty.size()) << name;
        EXPECT_TRUE(SamePixels(filled, empty,
                               QRect(0, gaugeBottom, empty.width(), empty.height() - gaugeBottom)))
            << name << " differs from the empty battery below the gauge";
        EXPECT_TRUE(SamePixels(filled, empty, QRect(0, 0, empty.width(), kBatteryGaugeTop)))
            << name << " differs from the empty battery above the gauge";
        for (int y = kBatteryGaugeTop; y < gaugeBottom; ++y) {
            EXPECT_NE(filled.pixel(centre, y), empty.pixel(centre, y))
                << name << " row " << y << " is not filled";
        }
    }
}

// A press in either colour field of the palette picks the pixel under the
// pointer unless it has the background colour; the spectrum must offer a
// colour everywhere and the swatch field real choices.
TEST(SkinImageFolder, PaletteFieldsOfferColoursEverywhere) {
    // RGB32 has no transparency of its own, and the masks below cut the top byte, so just the 24
    // colour bits are compared with the background.
    const QImage palette = LoadGenerated("resources/287.png").convertToFormat(QImage::Format_RGB32);
    // Guards the fixed coordinates used below; row 280, for example, exists because the picture is
    // 291 high.
    ASSERT_EQ(palette.size(), QSize(500, 291));
    for (int y = kPaletteSpectrum.top(); y <= kPaletteSpectrum.bottom(); ++y) {
        for (int x = kPaletteSpectrum.left(); x <= kPaletteSpectrum.right(); ++x) {
            // Fatal on the first hit, so a broken spectrum gives one message instead of one per
            // pixel.
            ASSERT_NE(palette.pixel(x, y) & 0xffffffu, kPaletteBackground)
                << "spectrum at " << x << "," << y;
        }
    }
    std::set<QRgb> swatchColours;
    for (int y = kPaletteSwatches.top(); y <= kPaletteSwatches.bottom(); ++y) {
        for (int x = kPaletteSwatches.left(); x <= kPaletteSwatches.right(); ++x) {
            // Background pixels inside the field are not filtered out, so that colour may be one
            // of those counted.
            swatchColours.insert(palette.pixel(x, y) & 0xffffffu);
        }
    }
    EXPECT_GE(swatchColours.size(), 40u);
    EXPECT_EQ(palette.pixel(2, 280) & 0xffffffu, kPaletteBackground)
        << "the frame around the fields";
    // Ten pixels left of the swatches must be background, so a press beside the field picks
    // nothing.
    EXPECT_EQ(palette.pixel(kPaletteSwatches.left() - 10, 100) & 0xffffffu, kPaletteBackground);
}

} // namespace
} // namespace gm::skinimages
