// The plist sheet reader on its own, as the track tool uses it: no texture, no engine. Which
// texture a sheet names, and the reason a bad sheet gives for the frame cache's log line.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/PlistSheet.h"

namespace {

// Feeds plist text straight to the reader and checks what it returns. Sheet() builds a valid
// format 2 sheet with one rotated frame and room for extra metadata, so that each case varies only
// in how it names its texture. The good cases check the parsed frame and the chosen name; the bad
// ones check the reason text and that the result is left empty.
std::string Sheet(const std::string& metadata) {
    return "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
           "<string>{{1,2},{3,4}}</string><key>rotated</key><true/><key>offset</key><string>{5,-6}</string>"
           "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>" +
           metadata + "</dict></dict></plist>";
}

TEST(PlistSheet, FramesAndTheTextureAsTheMetadataNamesIt) {
    // In order of precedence: the first case gives both names and the real one must win, the last
    // gives none.
    const struct {
        const char* what;
        std::string metadata;
        const char* texture;
    } cases[] = {
        {"the real name first",
         "<key>textureFileName</key><string>old.png</string>"
         "<key>realTextureFileName</key><string>real.png</string>",
         "real.png"},
        {"else the texture's name", "<key>textureFileName</key><string>pics/old.png</string>",
         "pics/old.png"},
        {"else the sheet's own name", "", "atlas.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::PlistSheet sheet;
        std::string     why;
        ASSERT_TRUE(eng::ReadPlistSheet(Sheet(c.metadata), "Resource/atlas.plist", sheet, why)) << why;
        // A name from the metadata keeps its folder, as in pics/old.png; the fallback turns
        // Resource/atlas.plist into atlas.png, without the folder.
        EXPECT_EQ(sheet.textureName, c.texture);
        ASSERT_EQ(sheet.frames.size(), 1u);
        const eng::SheetFrame& frame = sheet.frames[0];
        EXPECT_EQ(frame.name, "a.png");
        EXPECT_EQ(frame.rect, eng::Rect(1, 2, 3, 4));
        EXPECT_TRUE(frame.rotated);
        EXPECT_EQ(frame.offset, eng::Point(5, -6));
        EXPECT_EQ(frame.originalSize, eng::Size(3, 4)) << "the rectangle's size when no source size is given";
    }
}

TEST(PlistSheet, ABadSheetSaysWhyAndKeepsNothing) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"<plist><dict>", " is not XML: "},
        {"<plist><dict/></plist>", " has no frames dictionary"},
        {"<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>7</integer>"
         "</dict></dict></plist>",
         " has the unknown format 7"},
        {"<plist><dict><key>frames</key><dict><key>b.png</key><dict/></dict></dict></plist>",
         ": frame \"b.png\" is malformed"},
        {Sheet("<key>textureFileName</key><string>../x.png</string>"),
         " names a texture outside its folder: \"../x.png\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        eng::PlistSheet sheet;
        // Filled beforehand to prove that a failed read clears the caller's sheet instead of
        // leaving old data in it.
        sheet.textureName = "left over";
        std::string why;
        EXPECT_FALSE(eng::ReadPlistSheet(c.text, "bad.plist", sheet, why));
        // rfind from position 0 is a prefix test, which lets the XML parser's own message follow "
        // is not XML: ".
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        EXPECT_TRUE(sheet.frames.empty());
        EXPECT_TRUE(sheet.textureName.empty());
    }
}

} // namespace
