// TListedAccounts: an account source that answers from lists it is given
// rather than from a database: the screenshot tour shows the department
// wizard on it, and the tests drive the wizard with fixed users and groups.
// Every server reads the same lists; Loads counts the reads.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/AdvAscii.h"
#include "platform/UserAccounts.h"

class TListedAccounts : public platform::TAccountSource {
 public:
  struct TGroup {
    std::string Name;
    std::vector<std::string> Members;
  };

  TListedAccounts(std::vector<TGroup> groups, std::string domain)
      : m_groups(std::move(groups)), m_domain(std::move(domain)) {}

  // Reports the source as unusable: the wizard shows "Unavailable" with
  // Reason (the wizard's own explanation when empty).
  bool Usable = true;
  std::string Reason;
  // The next Load fails (the lists stay empty).
  bool FailLoads = false;
  int Loads = 0;

  bool Available() const override { return Usable; }
  std::string UnavailableReason() const override { return Usable ? std::string() : Reason; }
  void SetServer(std::string_view server) override {
    m_server = server == "*" ? std::string("this machine") : std::string(server);
  }
  std::string Server() const override { return m_server; }
  bool Load() override {
    ++Loads;
    m_loaded.clear();
    if (FailLoads) return false;
    for (const TGroup& group : m_groups) m_loaded.push_back(group.Name);
    return true;
  }
  std::string Error() const override { return FailLoads ? "The lists were not read." : ""; }
  const std::vector<std::string>& GlobalGroups() const override { return m_none; }
  const std::vector<std::string>& LocalGroups() const override { return m_loaded; }
  void Members(std::string_view name, std::vector<std::string>& names) const override {
    if (m_loaded.empty()) return;
    for (const TGroup& group : m_groups)
      if (SameTextAscii(group.Name, name))
        names.insert(names.end(), group.Members.begin(), group.Members.end());
  }
  std::string Domain() const override { return m_domain; }

 private:
  std::vector<TGroup> m_groups;
  std::string m_domain;
  std::string m_server;
  std::vector<std::string> m_loaded;
  std::vector<std::string> m_none;  // no global groups
};
