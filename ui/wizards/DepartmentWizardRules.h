// The rules of the department wizard without a window: which page follows
// which, the server check, the group and user steps, the loop that files
// each chosen user under the department of their group, the conflict page's
// choices, and what Finish hands back.
//
// The wizard works on a copy of the departments table: the table it is given
// is read (at the user step) and never written. After Finish the caller
// assigns WorkCopy() to its table; Cancel simply drops the rules, leaving the
// table as it was. The user-name table is only looked up in.
//
// The account source is the caller's; one without a source, or a source that
// reports it cannot work, leads to the "Unavailable" page.
//
// Thread safety: main thread only. The server check blocks while the source
// reads its databases (the window shows the hourglass meanwhile).
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/AdvObjects.h"
#include "ui/options/StringSelection.h"

class TAliases;
class TDepartments;

namespace platform {
class TAccountSource;
}

enum class TDepartmentPage {
  Welcome,
  Unavailable,
  DomainController,
  Groups,
  Users,
  Conflict,
  Completing
};

// Where a button leads: a page, or staying with a message for the user.
struct TDepartmentMove {
  TDepartmentPage Page = TDepartmentPage::Welcome;
  std::string Message;
  bool Stays() const { return !Message.empty(); }
};

// The conflict page's options, in the order shown.
enum class TConflictChoice { Ignore, AvailableGroup, ExistingDepartment, NewDepartment };

class TDepartmentWizardRules {
 public:
  static constexpr const char* kNoGroups =
      "The specified server is not available or it does not have any NT groups.";
  static constexpr const char* kSelectGroup = "You must select at least one group.";
  static constexpr const char* kNoUsers =
      "The selected groups have no associated users. You need to chose different groups.";
  static constexpr const char* kSelectUser = "You must select at least one user.";
  static constexpr const char* kServerPreset = "\\\\server";

  // `source` may be null (no account source on this machine). The tables
  // must outlive the rules.
  TDepartmentWizardRules(platform::TAccountSource* source, TDepartments& departments,
                         TAliases& userNames);
  ~TDepartmentWizardRules();

  // --- The Domain Controller page's fields
  // "Enter a Domain Controller." chosen (else "Use the Primary Domain
  // Controller.").
  bool EnterServer = false;
  std::string ServerText = kServerPreset;
  // "Add domain name to the user aliases." and the domain field (the user's
  // domain followed by a backslash).
  bool AddDomain = true;
  std::string DomainText;

  // --- Moves
  bool Available() const;
  // The explanation the Unavailable page adds (the source's reason, or that
  // there is none).
  std::string UnavailableReason() const;
  TDepartmentMove WelcomeNext() const;
  // The server check, then Groups.
  TDepartmentMove ServerNext();
  // The group step, then Users.
  TDepartmentMove GroupsNext();
  // The user step and the assignment loop: Conflict or Completing.
  TDepartmentMove UsersNext();
  // Files the conflict's user as chosen, then goes on with the loop.
  TDepartmentMove ConflictNext();
  // Where "< Back" leads from a page.
  TDepartmentPage Back(TDepartmentPage page) const;

  // --- The two selection lists (the groups of the source; the members of
  // the ticked groups).
  TStringSelection& Groups() { return m_groups; }
  TStringSelection& Users() { return m_users; }

  // --- The conflict page
  const std::string& ConflictUser() const;
  const std::vector<std::string>& ConflictGroups() const;
  // The work copy's departments, in table order.
  std::vector<std::string> DepartmentNames() const;
  TConflictChoice Choice = TConflictChoice::AvailableGroup;
  int GroupIndex = 0;       // in ConflictGroups
  int DepartmentIndex = 0;  // in DepartmentNames
  std::string NewDepartment;

  // --- Finish
  // Drops the entries of users not ticked; the caller then takes WorkCopy.
  void Finish();
  TDepartments& WorkCopy() const { return *m_work; }
  // Texts the loop could not file (a user name that is no valid pattern),
  // one line each; emptied by UsersNext.
  const std::vector<std::string>& Refused() const { return m_refused; }

  // --- The user-to-groups list (for tests)
  struct TUserGroups {
    std::string User;
    std::vector<std::string> Groups;
  };
  const std::vector<TUserGroups>& UserGroups() const { return m_userGroups; }
  int Position() const { return m_position; }

 private:
  TUserGroups& EntryOf(const std::string& user);
  bool Ticked(const std::string& user) const;
  // Runs the loop from the position: Conflict at a user of several groups,
  // else Completing.
  TDepartmentMove RunLoop();
  // The text a user is filed as: the domain field's text and the name when
  // the domain is added, looked up in the user-name table.
  std::string AliasText(const std::string& user);
  // Files a user under a department (made when missing), as the alias text.
  void AssignUser(const std::string& user, const std::string& department);
  // Whether the work copy lists the text already (before or during this
  // run).
  bool Known(const std::string& text);
  void PresetConflict();

  platform::TAccountSource* m_source;
  TDepartments& m_departments;
  TAliases& m_userNames;
  TAdvRef<TDepartments> m_work;
  std::vector<TUserGroups> m_userGroups;
  std::unordered_map<std::string, size_t> m_entryIndex;  // lower-case user -> entry
  std::unordered_set<std::string> m_ticked;              // lower-case ticked users
  std::unordered_set<std::string> m_filed;               // lower-case texts filed by this run
  std::vector<std::string> m_refused;
  int m_position = 0;
  std::string m_lastServer;
  bool m_loaded = false;  // the last load succeeded with groups
  TStringSelection m_groups;
  TStringSelection m_users;
};
