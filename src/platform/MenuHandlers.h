#pragma once
// Menu handlers bound by menu item name. A window and the application each keep one
// set; a menu command goes to the front window's handler first, then to the
// application's.
#include <functional>
#include <map>
#include <string>

namespace platform {

class MenuHandlers {
 public:
  // A handler returns true when it handled the command.
  using Handler = std::function<bool()>;

  void Add(const std::string& itemName, Handler handler) { handlers_[itemName] = std::move(handler); }
  void Remove(const std::string& itemName) { handlers_.erase(itemName); }
  bool Has(const std::string& itemName) const { return handlers_.count(itemName) != 0; }
  // Runs the handler bound to `itemName`; false when there is none or it declined.
  bool Invoke(const std::string& itemName) const {
    auto it = handlers_.find(itemName);
    return it != handlers_.end() && it->second && it->second();
  }

 private:
  std::map<std::string, Handler> handlers_;
};

}  // namespace platform
