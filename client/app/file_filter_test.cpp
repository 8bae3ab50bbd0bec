/*
 * Checks DialogFilterList on the short forms the pages write, including edge cases that must end
 * the list early or give an empty list.
 */
#include "client/app/file_filter.h"

#include <gtest/gtest.h>

namespace yy::client {
namespace {

using namespace std::string_literals;

TEST(DialogFilterList, ConvertsTheShortForm) {
  const struct {
    std::wstring filter;
    std::wstring list;
  } cases[] = {
      {L"JPG Files (*.jpg)|*.jpg||", L"JPG Files (*.jpg)\0*.jpg\0\0"s},
      {L"表格 (*.xls)|*.xls|All (*.*)|*.*||", L"表格 (*.xls)\0*.xls\0All (*.*)\0*.*\0\0"s},
      {L"Text (*.txt)|*.txt", L"Text (*.txt)\0*.txt\0\0"s},   // no closing bars
      {L"Text (*.txt)|*.txt|Other", L"Text (*.txt)\0*.txt\0\0"s},  // unpaired description
      {L"Text (*.txt)|*.txt||junk|*.x", L"Text (*.txt)\0*.txt\0\0"s},  // "||" ends the list
      {L"", L""},
      {L"||", L""},
      {L"|*.txt||", L""},
  };
  // The expected lists hold NULs, which is why they are std::wstring literals with the s suffix;
  // the filter's length is printed to help find the failing case.
  for (const auto& c : cases) EXPECT_EQ(DialogFilterList(c.filter), c.list) << c.filter.size();
}

}  // namespace
}  // namespace yy::client
