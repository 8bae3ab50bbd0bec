/*
 * Tests the small HTML reader used for control text. Parse splits markup into text runs and a list
 * of link values, and PlainText gives what is displayed. LinkContent returns the raw attribute of
 * the nth link, while Escape, MakeLink and their Append forms build markup from any text. Only
 * anchors with an href, and br tags, act as markup; other tags and unknown entities show
 * literally. The escaping tests check that a value wrapped by MakeLink comes back unchanged from
 * all three readers.
 */
#include "standins/duilib/core/html_text.h"

#include <gtest/gtest.h>

namespace DuiLib::html {
namespace {

// What a window does with GetLinkContent: the value is the text less its first 6 and last char.
std::wstring ValueOf(const std::wstring& content) {
  // e.g. href="12345" is 12 characters long, and substr(6, 5) gives 12345; anything shorter than 7
  // characters yields an empty string.
  return content.size() >= 7 ? content.substr(6, content.size() - 7) : std::wstring();
}

TEST(HtmlText, PlainTextAndLinks) {
  Text t = Parse(L"\u4efb\u52a1 <a href=\"123\">123</a> and <A HREF='x y'>\u53d6\u6d88</a>!");
  ASSERT_EQ(t.links.size(), 2u);
  EXPECT_EQ(t.links[0], L"123");
  EXPECT_EQ(t.links[1], L"x y");
  // Five runs: the leading text, link 0, the text between, link 1 and the closing !; upper-case
  // tags and single quotes are accepted.
  ASSERT_EQ(t.runs.size(), 5u);
  EXPECT_EQ(t.runs[0].text, L"\u4efb\u52a1 ");
  EXPECT_EQ(t.runs[0].link, -1);
  EXPECT_EQ(t.runs[1].text, L"123");
  EXPECT_EQ(t.runs[1].link, 0);
  EXPECT_EQ(t.runs[3].text, L"\u53d6\u6d88");
  EXPECT_EQ(t.runs[3].link, 1);
  EXPECT_EQ(PlainText(L"a<br>b<br/>c"), L"a\nb\nc");
}

TEST(HtmlText, OtherMarkupShowsLiterally) {
  const struct {
    const wchar_t* markup;
    const wchar_t* plain;
    size_t links;
  } cases[] = {
      {L"<b>bold</b>", L"<b>bold</b>", 0},
      {L"{a 1}x{/a}", L"{a 1}x{/a}", 0},
      {L"<a>no href</a>", L"<a>no href</a>", 0},
      {L"<a href=\"v\">open", L"open", 1},  // runs to the end
      {L"<a href=\"v\">x<a href=\"w\">y</a>", L"x<a href=\"w\">y", 1},
      {L"<a href=\"v>x</a>", L"<a href=\"v>x</a>", 0},
      {L"&lt;&amp;&#21457;&#x5e03;&unknown; &", L"<&\u53d1\u5e03&unknown; &", 0},
  };
  // Each case checks both the displayed text and the number of links found; a second anchor inside
  // a link and an unclosed quote stay literal.
  for (const auto& c : cases) {
    Text t = Parse(c.markup);
    EXPECT_EQ(PlainText(c.markup), c.plain) << c.markup;
    EXPECT_EQ(t.links.size(), c.links) << c.markup;
  }
}

TEST(HtmlText, LinkContentIsTheRawAttribute) {
  EXPECT_EQ(LinkContent(L"<a href=\"12345\">12345</a>", 0), L"href=\"12345\"");
  EXPECT_EQ(ValueOf(LinkContent(L"<a href=\"\u53d6\u6d88\">\u53d6\u6d88</a>", 0)), L"\u53d6\u6d88");
  // An index past the last link, or text without links, gives an empty string, while an empty href
  // still gives its attribute.
  EXPECT_EQ(LinkContent(L"<a href=\"1\">1</a>", 1), L"");
  EXPECT_EQ(LinkContent(L"plain", 0), L"");
  EXPECT_EQ(LinkContent(L"<a href=\"\">x</a>", 0), L"href=\"\"");
}

TEST(HtmlText, EscapedServerTextCannotChangeALink) {
  const std::wstring hostile[] = {
      L"abc\"><a href=\"evil\">x</a>",
      L"<b>{\\rtf1 x}</b>",
      L"it's & \"quoted\"",
      L"\u5c0f\u53f7\"'<>{}&amp;",
  };
  for (const std::wstring& value : hostile) {
    // MakeLink escapes both the href and the text, so quotes, tags and braces cannot end the
    // attribute early, and every reader returns the value as given.
    std::wstring markup = MakeLink(value, value);
    Text t = Parse(markup);
    ASSERT_EQ(t.links.size(), 1u) << markup;
    EXPECT_EQ(t.links[0], value);
    EXPECT_EQ(PlainText(markup), value);
    EXPECT_EQ(ValueOf(LinkContent(markup, 0)), value);
    EXPECT_EQ(PlainText(Escape(value)), value);
  }
}

TEST(HtmlText, EscapeAndLinkTexts) {
  const struct {
    std::wstring_view text, escaped;
  } cases[] = {
      {L"", L""},
      {L"12345", L"12345"},
      {L"&<>\"'{", L"&amp;&lt;&gt;&quot;&#39;&#123;"},
      {L"\u5c0f&\u53f7}", L"\u5c0f&amp;\u53f7}"},
      {L"&amp;", L"&amp;amp;"},
  };
  std::wstring row = L"kept|";  // appended forms: after what the buffer holds
  std::wstring expected = row;
  for (const auto& c : cases) {
    // The link text x< is escaped to x&lt; in the expected markup.
    const std::wstring link = L"<a href=\"" + std::wstring(c.escaped) + L"\">x&lt;</a>";
    // Escape does not recognise existing entities, so &amp; becomes &amp;amp;; of the braces only
    // the opening one is escaped.
    EXPECT_EQ(Escape(c.text), c.escaped);
    EXPECT_EQ(MakeLink(c.text, L"x<"), link);
    AppendEscaped(c.text, row);
    AppendLink(c.text, L"x<", row);
    expected += std::wstring(c.escaped) + link;
  }
  EXPECT_EQ(row, expected);
}

}  // namespace
}  // namespace DuiLib::html
