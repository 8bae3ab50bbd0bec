// Typed text and server text through the publish, picture and address rules: nothing crashes,
// overflows or reads past a text whatever the merchant types or the server sends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/ui/address/address_rules.h"
#include "client/ui/address/province_mask.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/ui/publish/publish_checks.h"
#include "client/ui/publish/publish_message.h"
#include "client/ui/publish/publish_preview.h"

// Fills the form, the account and the inputs of every rule from one fuzz input. Each rule is
// called only for whether it misbehaves; every result is discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is cut into eight texts at 0x00 bytes; the first bytes also pick the choices.
  std::string parts[8];
  size_t part = 0;
  // A zero byte moves on to the next text. Once the eighth zero has been seen, `part` reaches 8
  // and the loop stops, so parts[8] is never touched and any remaining bytes are ignored.
  for (size_t i = 0; i < size && part < 8; ++i) {
    if (data[i] == 0) {
      ++part;
    } else {
      parts[part] += static_cast<char>(data[i]);
    }
  }
  // The first two bytes are used twice: as flag bits and a choice value, and, when they are not
  // zero, also as the first characters of parts[0].
  const uint8_t flags = size > 0 ? data[0] : 0;
  const uint8_t choice = size > 1 ? data[1] : 0;
  using namespace yy::client;
  PublishForm form;
  form.storeType = choice % 4;
  form.linkIndex = choice % 3;
  // The narrowing cast makes a choice of 200 into -56, so negative levels reach check 1 as well as
  // levels above 6.
  form.maxLevel = static_cast<int8_t>(choice);
  form.orderType = (flags & 3) == 0 ? kOrderPc : (flags & 3) == 1 ? kOrderRemote : kOrderPhone;
  form.specialPrice = flags & 4;
  form.hesitation = flags & 8;
  form.platformAdvance = flags & 16;
  form.later = flags & 32;
  form.pictureReview = flags & 64;
  form.followUp = flags & 128;
  form.principal = parts[0];
  form.taskCount = parts[1];
  form.listPrice = parts[2];
  form.laterTime = parts[3];
  form.enterWay = parts[4];
  form.returningAccount = parts[5];
  form.regTime = parts[6];
  form.taskInterval = parts[7];
  // The first two minutes range from 0..255 and 0..-255, which feeds the preview negative and
  // oversized browsing times.
  form.productMinutes = {choice, -choice, 0, 1, 2};
  PublishAccount account;
  // Half of INT64_MAX leaves room for the 50000 cents that check 15 adds to the balance without
  // overflowing.
  account.balanceCents = INT64_MAX / 2;
  account.creditPoints = static_cast<int32_t>(choice) * 100000;
  account.realNameFlag = flags & 1;
  ComputePreview(form, account);
  // parts[3] is both the scheduled time and "now", so check 13 compares equal texts whenever
  // scheduling is on.
  CheckPublishForm(form, account, parts[3]);
  BuildPublishMessage(form, account, parts[3], {});
  IsWellFormedLaterTime(parts[3]);
  GbkContains(parts[4], parts[5]);
  PublishResultText(choice, flags & 1);

  ProductPictureName({2026, 1, 2, 3, 4, 5}, parts[0]);
  ReviewPictureName({2026, 1, 2, 3, 4, 5}, parts[1]);
  TaskPicturePath(parts[2]);
  DownloadPlaceholderPath(parts[2]);
  DownloadOnMainChannel(parts[2]);
  // The offset reaches 255 × 1000003 = 255000765 seconds, which pushes the date across several
  // years and every month boundary.
  AddSeconds({2026, 1, 2, 3, 4, 5}, static_cast<int32_t>(choice) * 1000003);

  ProvinceChoice mask = ChoiceFromMask(parts[6]);
  SelectAll(mask, flags & 2);
  MaskFromChoice(mask);
  RegionRequirementText(parts[6]);
  CheckAddressInput({parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
  BuildAddressText(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  CityFullName(parts[2], parts[3]);
  return 0;
}
