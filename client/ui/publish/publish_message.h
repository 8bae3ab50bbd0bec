// The publish form onto the wire, and the server's answer back into words.
#pragma once

#include <array>
#include <string>

#include "client/protocol/requests.h"
#include "client/ui/publish/publish_form.h"

namespace yy::client {

struct ProductPicture {
  std::string name;        // plain file name; empty = none
  protocol::Blob bytes;
};

// The request for `form`. `publishTime` is now (or the scheduled time) as FormatLocalTime writes
// it. Product minutes and the other-shops count get +10 for what is not to be collected; the
// order kind gets 8 for a special price or else 16 for hesitation; texts lose their single
// quotes; a special price appends " 原价：" and the list price to the enter-way text (after
// removing such suffixes the text already ends in, so a re-published text does not grow).
protocol::PublishTaskShaituSnd BuildPublishMessage(const PublishForm& form, const PublishAccount& account,
                                                   const std::string& publishTime,
                                                   const std::array<ProductPicture, 2>& pictures);

// GBK `text` without the " 原价：<amount>" suffixes a special price appended to it (however many);
// any other text is returned as it is.
std::string WithoutListPriceSuffix(std::string text);

// `text` (GBK) with every single quote turned into a blank.
std::string WithoutQuotes(std::string text);

struct ResultText {
  const char* caption;  // UTF-8
  const char* text;     // UTF-8
};

// The box shown for PublishTaskRcv's result (read as a signed byte).
ResultText PublishResultText(int result, bool platformAdvance);

}  // namespace yy::client
