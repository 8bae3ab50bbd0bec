#include "client/ui/pages/page_controller_win.h"
#include "client/ui/pages/system_messages_win.h"

namespace yy::client {

std::vector<std::unique_ptr<PageController>> CreatePageControllers(PageHost& host) {
  std::vector<std::unique_ptr<PageController>> pages;
  // One line per page group: pages.push_back(std::make_unique<CPublishPage>(host));
  pages.push_back(std::make_unique<CSystemMessages>(host));
  return pages;
}

}  // namespace yy::client
