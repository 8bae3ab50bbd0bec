/*
 * Checks the XML reader. Parse turns UTF-8 text into a Document that holds either a root Element
 * tree or an error message with the line where reading stopped. Elements carry their name, the
 * line they start on, attributes looked up with Find, their child elements and their joined text.
 * Utf8ToWide is also checked on its own for characters beyond 16 bits.
 */
#include "standins/duilib/core/markup.h"

#include <gtest/gtest.h>

#include <string>

namespace DuiLib::xml {
namespace {

// Converts a UTF-8 literal so it can be compared with parsed values; bad bytes mark the test
// failed but do not stop it.
std::wstring W(const char* utf8) {
  std::wstring out;
  EXPECT_TRUE(Utf8ToWide(utf8, out));
  return out;
}

TEST(Markup, ReadsElementsAttributesAndChineseText) {
  Document doc = Parse(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!-- 登陆窗口 -->\n"
      "<Window size=\"400,300\" caption='0,0,0,30'>\n"
      "  <Font id=\"0\" name=\"微软雅黑\" size=\"12\"/>\n"
      "  <VerticalLayout>\n"
      "    <Button name=\"BtnLogin\" text=\"登陆 &amp; &lt;进入&gt; &#x9e6c;&#40;republic\"/>\n"
      "  </VerticalLayout>\n"
      "</Window>\n");
  ASSERT_TRUE(doc.root) << doc.error;
  const Element& window = *doc.root;
  EXPECT_EQ(window.name, L"Window");
  EXPECT_EQ(window.line, 3);
  ASSERT_NE(window.Find(L"caption"), nullptr);
  EXPECT_EQ(*window.Find(L"caption"), L"0,0,0,30");
  EXPECT_EQ(window.Find(L"missing"), nullptr);
  ASSERT_EQ(window.children.size(), 2u);
  EXPECT_EQ(*window.children[0]->Find(L"name"), W("微软雅黑"));
  const Element& button = *window.children[1]->children.at(0);
  EXPECT_EQ(button.line, 6);
  EXPECT_EQ(*button.Find(L"text"), W("登陆 & <进入> 鹬(republic"));
}

// Text on both sides of the child <b/> is joined, and CDATA content is kept without entity
// decoding.
TEST(Markup, KeepsTextAndCdata) {
  Document doc = Parse("<a>x &quot;y&apos; <![CDATA[<raw>&]]><b/>z</a>");
  ASSERT_TRUE(doc.root) << doc.error;
  EXPECT_EQ(doc.root->text, L"x \"y' <raw>&z");
}

TEST(Markup, EncodesAstralCharactersAsSurrogatesOnWindowsWidth) {
  std::wstring out;
  ASSERT_TRUE(Utf8ToWide("\xF0\x9F\x98\x80", out));
  if (sizeof(wchar_t) == 2) {
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], static_cast<wchar_t>(0xD83D));
    EXPECT_EQ(out[1], static_cast<wchar_t>(0xDE00));
  } else {
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(static_cast<char32_t>(out[0]), 0x1F600u);
  }
}

struct BadCase {
  const char* text;
  int line;
  const char* what;
};

// Each error must report the line where it was found, e.g. 3 for the bad byte after two newlines,
// and its message must contain the listed phrase.
TEST(Markup, MalformedInputGivesErrorWithLine) {
  const BadCase cases[] = {
      {"", 1, "no root element"},
      {"<a>", 1, "missing end tag"},
      {"<a>\n<b></a>", 2, "end tag does not match"},
      {"<a x=\"1\" x=\"2\"/>", 1, "duplicate attribute"},
      {"<a x=1/>", 1, "quoted attribute value expected"},
      {"<a x=\"1\"y=\"2\"/>", 1, "blank expected"},
      {"<a>&bogus;</a>", 1, "unknown entity"},
      {"<a>&#0;</a>", 1, "out of range"},
      {"<a>&#xD800;</a>", 1, "out of range"},
      {"<a>\n\n\xC3(</a>", 3, "invalid UTF-8"},
      {"<a/><b/>", 1, "content after the root element"},
      {"<a x=\"<\"/>", 1, "'<' inside an attribute value"},
      {"<!-- never closed", 1, "unterminated comment"},
      {"<a><![CDATA[x</a>", 1, "unterminated CDATA"},
      {"<a\n\nx", 3, "'=' expected"},
  };
  for (const BadCase& c : cases) {
    Document doc = Parse(c.text);
    EXPECT_FALSE(doc.root) << c.text;
    EXPECT_EQ(doc.errorLine, c.line) << c.text;
    EXPECT_NE(doc.error.find(c.what), std::string::npos) << c.text << " -> " << doc.error;
  }
}

// 100000 unclosed openings must end in an error, not a crash.
TEST(Markup, DeepNestingIsRefusedNotOverflowed) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  Document doc = Parse(deep);
  EXPECT_FALSE(doc.root);
  EXPECT_NE(doc.error.find("nested too deeply"), std::string::npos);
}

}  // namespace
}  // namespace DuiLib::xml
