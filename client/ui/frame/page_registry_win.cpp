/*
 * Builds every controller of the main window, each bound to the same PageHost that the frame
 * passes in. The list owns the controllers, and its order is the order in which
 * PageHost::Controller<T> searches them, which returns the first one of the asked type. Only the
 * publish page gets more than its host: a callback into the introducer dialog. Nothing here calls
 * OnCreate or any other hook; the controllers come out unused.
 */
#include "client/ui/address/address_book_win.h"
#include "client/ui/chat/chat_pages_win.h"
#include "client/ui/money/money_page_win.h"
#include "client/ui/money/money_records_win.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/person/person_page_win.h"
#include "client/ui/publish/publish_page_win.h"
#include "client/ui/money/recharge_page_win.h"
#include "client/ui/referrals/referral_pages_win.h"
#include "client/ui/shipping/shipping_page_win.h"
#include "client/ui/frame/system_messages_win.h"
#include "client/ui/money/withdraw_page_win.h"
#include "client/ui/tasks/task_set_detail_page_win.h"
#include "client/ui/tasks/task_sets_page_win.h"
#include "client/ui/tasks/tasks_page_win.h"
#include "client/ui/pictures/picture_viewers_win.h"

namespace yy::client {

std::vector<std::unique_ptr<PageController>> CreatePageControllers(PageHost& host) {
  std::vector<std::unique_ptr<PageController>> pages;
  // One line per page group.
  pages.push_back(std::make_unique<CSystemMessages>(host));
  pages.push_back(std::make_unique<CShippingPage>(host));
  pages.push_back(std::make_unique<CReferralPages>(host));
  auto publish = std::make_unique<CPublishPage>(host);
  // The lambda keeps a reference to `host`, not a copy, so the host has to outlive the publish
  // page, just as it must for every controller that stores it.
  publish->showIntroducer = [&host] { ShowAddIntroducer(host); };
  pages.push_back(std::move(publish));
  pages.push_back(std::make_unique<CPictureViewers>(host));
  pages.push_back(std::make_unique<CAddressBook>(host));
  pages.push_back(std::make_unique<CMoneyPage>(host));
  pages.push_back(std::make_unique<CRechargePage>(host));
  pages.push_back(std::make_unique<CWithdrawPage>(host));
  pages.push_back(std::make_unique<CMoneyRecordsPages>(host));
  pages.push_back(std::make_unique<CPersonPage>(host));
  pages.push_back(std::make_unique<CTaskSetsPage>(host));
  pages.push_back(std::make_unique<CTasksPage>(host));
  pages.push_back(std::make_unique<CTaskSetDetailPage>(host));
  pages.push_back(std::make_unique<CChatPages>(host));
  return pages;
}

}  // namespace yy::client
