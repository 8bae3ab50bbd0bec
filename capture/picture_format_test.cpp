/*
 * Table-driven checks of extension extraction and pattern-list matching.
 */
#include "capture/picture_format.h"

#include <gtest/gtest.h>

namespace clipshot {
namespace {

TEST(PictureFormat, ExtensionOfLastFileNameComponent) {
  struct Case {
    const wchar_t* path;
    const wchar_t* extension;
  };
  // Dots in folder names are ignored because only the text after the last slash or backslash is
  // searched. A trailing dot yields an empty extension, and ".jpg" alone yields "jpg".
  const Case cases[] = {
      {L"C:\\pics\\shot.jpg", L"jpg"},       {L"C:\\pics\\shot.tar.JPEG", L"JPEG"},
      {L"C:\\pi.cs\\shot", L""},             {L"C:/pi.cs/shot", L""},
      {L"shot.", L""},                       {L"..\\pis\\12_3.jpeg", L"jpeg"},
      {L"", L""},                            {L".jpg", L"jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionOf(c.path), c.extension);
}

TEST(PictureFormat, PatternListMatchesWholeExtensionsIgnoringCase) {
  const wchar_t* jpeg = L"*.JPG;*.JPEG;*.JPE;*.JFIF";
  struct Case {
    const wchar_t* extension;
    bool match;
  };
  // "*.jpg" misses because it is compared whole with each pattern's text after "*.". The empty
  // extension is rejected before any pattern is read.
  const Case cases[] = {
      {L"jpg", true},  {L"JPEG", true}, {L"jPe", true}, {L"jfif", true}, {L"jp", false},
      {L"jpgx", false}, {L"", false},   {L"png", false}, {L"*.jpg", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternsHaveExtension(jpeg, c.extension), c.match) << c.match;
  }
  EXPECT_TRUE(PatternsHaveExtension(L"*.BMP;*.DIB;*.RLE", L"rle"));
  EXPECT_FALSE(PatternsHaveExtension(L"", L"bmp"));
  EXPECT_FALSE(PatternsHaveExtension(L";;", L"bmp"));
}

}  // namespace
}  // namespace clipshot
