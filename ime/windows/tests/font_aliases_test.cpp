// The suite's fontconfig alias file, through the configuration the window
// tests use (the system's and the alias file): every family the programs
// name resolves to Noto Sans Tamil, and to Lohit Tamil where Noto Sans Tamil
// is missing.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/test_support.h"

namespace {

const char* const kFamilies[] = {"Tamil Sangam MN", "Tamil Sangam MN Light", "Kivra Brelquine New",
                                 "Kivra Brelquine", "Kivra Zorvik New",      "Zemqa Brelquine"};

// The family fontconfig picks for a request of `family` under `config`.
std::string Match(FcConfig* config, const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string chosen;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
    chosen = reinterpret_cast<const char*>(name);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return chosen;
}

FcConfig* Load(const std::string& file) {
  FcConfig* config = FcConfigCreate();
  EXPECT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
  EXPECT_TRUE(FcConfigBuildFonts(config));
  return config;
}

TEST(FontAliases, TheSuiteFamiliesAreNotoSansTamil) {
  const char* file = std::getenv("FONTCONFIG_FILE");
  ASSERT_NE(file, nullptr);
  FcConfig* config = Load(file);
  for (const char* family : kFamilies) EXPECT_EQ(Match(config, family), "Noto Sans Tamil") << family;
  // Other families are left alone.
  EXPECT_EQ(Match(config, "DejaVu Sans"), "DejaVu Sans");
  FcConfigDestroy(config);
}

TEST(FontAliases, LohitTamilWhereNotoSansTamilIsMissing) {
  const std::filesystem::path file = velmor::testing::MakeTempDir("fonts") / "fonts.conf";
  velmor::testing::WriteFile(file, std::string("<?xml version=\"1.0\"?>\n<fontconfig>\n<include>") +
                                       std::getenv("FONTCONFIG_FILE") +
                                       "</include>\n<selectfont><rejectfont><pattern><patelt name=\"family\">"
                                       "<string>Noto Sans Tamil</string></patelt></pattern></rejectfont>"
                                       "</selectfont>\n</fontconfig>\n");
  FcConfig* config = Load(file.string());
  for (const char* family : kFamilies) EXPECT_EQ(Match(config, family), "Lohit Tamil") << family;
  FcConfigDestroy(config);
}

}  // namespace
