/*
 * Implements the department wizard's page moves as plain functions that return the next page or a
 * message to stay with. ServerNext points the account source at a server, loads it and fills the
 * group selection. GroupsNext gathers the members of the ticked groups into m_userGroups, one
 * entry per user regardless of case, and rebuilds the user selection. UsersNext copies the
 * caller's table into the work copy, adds a department per ticked group and starts RunLoop.
 * RunLoop files each single-group user and halts at a user with several groups; ConflictNext files
 * that user and resumes at the next position, so it relies on the state UsersNext left.
 */
#include "ui/wizards/DepartmentWizardRules.h"

#include "classify/Aliases.h"
#include "core/AdvAscii.h"
#include "core/AdvObjects.h"
#include "core/AdvTexts.h"
#include "platform/UserAccounts.h"

TDepartmentWizardRules::TDepartmentWizardRules(platform::TAccountSource* source,
                                               TDepartments& departments, TAliases& userNames)
    : m_source(source),
      m_departments(departments),
      m_userNames(userNames),
      m_work(AdvNew<TDepartments>()) {
  // DomainText starts as the source's domain plus a backslash, e.g. "CORP" gives "CORP\"; with no
  // source or an empty domain it stays empty.
  if (m_source) {
    const std::string domain = m_source->Domain();
    if (!domain.empty()) DomainText = domain + "\\";
  }
}

TDepartmentWizardRules::~TDepartmentWizardRules() = default;

bool TDepartmentWizardRules::Available() const {
  return m_source && m_source->Available();
}

std::string TDepartmentWizardRules::UnavailableReason() const {
  const std::string reason = m_source ? m_source->UnavailableReason() : std::string();
  // Used both with no source and when the source gives no reason of its own.
  return reason.empty() ? "The user and group databases of this machine cannot be read." : reason;
}

TDepartmentMove TDepartmentWizardRules::WelcomeNext() const {
  return {Available() ? TDepartmentPage::DomainController : TDepartmentPage::Unavailable, {}};
}

TDepartmentMove TDepartmentWizardRules::ServerNext() {
  if (!Available()) return {TDepartmentPage::Unavailable, {}};
  // With the primary-controller option the source is given "*" rather than the typed text.
  m_source->SetServer(EnterServer ? ServerText : std::string("*"));
  // The server is read back from the source, so the comparison with m_lastServer uses the source's
  // own form of the name.
  const std::string server = m_source->Server();
  std::string error;
  // A load that failed or found no group is tried again even for the same
  // server: the server may answer now.
  if (!m_loaded || !SameTextAscii(server, m_lastServer)) {
    m_lastServer = server;
    // A failed load still rebuilds the lists from whatever the source's group lists hold; its
    // error is only appended to kNoGroups below.
    if (!m_source->Load()) error = m_source->Error();
    m_groups.Clear();
    // A blank name can name no department: it is not offered.
    for (const auto* list : {&m_source->LocalGroups(), &m_source->GlobalGroups()})
      for (const std::string& group : *list)
        if (!IsBlankText(group)) m_groups.Exclude(group);
    m_groups.Refresh();
    // The user list belonged to the previous groups, so it is emptied.
    m_users.Clear();
    m_loaded = !m_groups.Entries().empty();
  }
  // This machine's database has one kind of group (listed as local groups),
  // so the check is for any group rather than for global ones.
  if (m_groups.Entries().empty())
    return {TDepartmentPage::DomainController,
            error.empty() ? std::string(kNoGroups) : std::string(kNoGroups) + "\n\n" + error};
  return {TDepartmentPage::Groups, {}};
}

TDepartmentWizardRules::TUserGroups& TDepartmentWizardRules::EntryOf(const std::string& user) {
  // The key is lower-cased and the value is the index the new entry will take, so "Dave" and
  // "dave" share one entry that keeps the first spelling.
  const auto [found, added] = m_entryIndex.emplace(LowerAscii(user), m_userGroups.size());
  if (added) m_userGroups.push_back({user, {}});
  return m_userGroups[found->second];
}

TDepartmentMove TDepartmentWizardRules::GroupsNext() {
  bool any = false;
  for (const TStringSelection::TEntry& entry : m_groups.Entries()) any = any || entry.Checked;
  // Nothing ticked, or no source to ask for members, keeps the Groups page with its message.
  if (!any || !m_source) return {TDepartmentPage::Groups, kSelectGroup};

  m_userGroups.clear();
  m_entryIndex.clear();
  // Entries appear in order of first membership across the ticked groups, and each user's Groups
  // follow list order; with sales and finance ticked, dave.mertens gets both and later raises a
  // conflict.
  for (const TStringSelection::TEntry& group : m_groups.Entries()) {
    if (!group.Checked) continue;
    std::vector<std::string> members;
    m_source->Members(group.Name, members);
    for (const std::string& member : members) {
      if (IsBlankText(member)) continue;
      std::vector<std::string>& groups = EntryOf(member).Groups;
      bool listed = false;
      // A group name repeated in another case is recorded once per user.
      for (const std::string& present : groups)
        listed = listed || SameTextAscii(present, group.Name);
      if (!listed) groups.push_back(group.Name);
    }
  }

  // Users ticked before stay ticked while they are still members.
  std::vector<std::string> kept;
  // Only previously ticked users who are still members of a ticked group are carried over.
  for (const std::string& user : m_users.Included())
    if (m_entryIndex.count(LowerAscii(user))) kept.push_back(user);
  m_users.Clear();
  for (const std::string& user : kept) m_users.Include(user);
  // Every member is added unticked, then DropExcludedThatAreIncluded drops the unticked copies of
  // the carried-over names, so those show ticked.
  for (const TUserGroups& entry : m_userGroups) m_users.Exclude(entry.User);
  m_users.DropExcludedThatAreIncluded();
  m_users.Refresh();

  // Reached when every ticked group has only blank or no members.
  if (m_userGroups.empty()) return {TDepartmentPage::Groups, kNoUsers};
  return {TDepartmentPage::Users, {}};
}

TDepartmentMove TDepartmentWizardRules::UsersNext() {
  if (m_users.Included().empty()) return {TDepartmentPage::Users, kSelectUser};
  m_ticked.clear();
  for (const std::string& user : m_users.Included()) m_ticked.insert(LowerAscii(user));
  // Each run restarts from the caller's table, so going back and pressing Next again discards what
  // the previous run filed and refused.
  m_work->Assign(m_departments);
  m_filed.clear();
  m_refused.clear();
  for (const TStringSelection::TEntry& group : m_groups.Entries())
    if (group.Checked) m_work->AddAlias(group.Name);
  m_work->Reindex();
  m_position = 0;
  return RunLoop();
}

bool TDepartmentWizardRules::Ticked(const std::string& user) const {
  return m_ticked.count(LowerAscii(user)) > 0;
}

bool TDepartmentWizardRules::Known(const std::string& text) {
  // The work copy's index is built once per run; what this run filed since
  // is in m_filed.
  return m_filed.count(LowerAscii(text)) > 0 || m_work->IsKnown(text);
}

TDepartmentMove TDepartmentWizardRules::RunLoop() {
  for (; m_position < int(m_userGroups.size()); ++m_position) {
    const TUserGroups& entry = m_userGroups[size_t(m_position)];
    // The account name and the text it would be filed as are both checked:
    // with the domain prefix a user filed before is listed as "CORP\name",
    // and must not come up again as a conflict.
    if (entry.Groups.empty() || !Ticked(entry.User) || Known(entry.User) ||
        Known(AliasText(entry.User)))
      continue;
    // The loop returns with m_position still on this user, which is what ConflictUser and
    // ConflictGroups read.
    if (entry.Groups.size() > 1) {
      PresetConflict();
      return {TDepartmentPage::Conflict, {}};
    }
    AssignUser(entry.User, entry.Groups.front());
  }
  return {TDepartmentPage::Completing, {}};
}

std::string TDepartmentWizardRules::AliasText(const std::string& user) {
  // With AddDomain and DomainText "CORP\", user "anna.berg" is looked up as "CORP\anna.berg"; the
  // lookup's result is the text filed.
  return m_userNames.Lookup(AddDomain ? DomainText + user : user);
}

void TDepartmentWizardRules::AssignUser(const std::string& user, const std::string& department) {
  const std::string text = AliasText(user);
  // Checked again here because ConflictNext calls this directly and two users can map to the same
  // alias text.
  if (Known(text)) return;
  try {
    // The department is created when missing, as for a new name from the conflict page; a rejected
    // text is recorded in m_refused and the loop goes on, and m_filed only grows on success.
    m_work->FindOrAddAlias(department)->Add(text);
    m_filed.insert(LowerAscii(text));
  } catch (const EAdvanced& error) {
    m_refused.push_back("'" + text + "' cannot be a pattern: " + error.BareMessage());
  }
}

void TDepartmentWizardRules::PresetConflict() {
  // Every conflict opens with the user's first group chosen and the other fields reset.
  Choice = TConflictChoice::AvailableGroup;
  GroupIndex = 0;
  DepartmentIndex = 0;
  NewDepartment.clear();
}

const std::string& TDepartmentWizardRules::ConflictUser() const {
  static const std::string none;
  // Past the last entry, after the loop has finished, a static empty string is returned so the
  // result can still be a reference.
  return m_position < int(m_userGroups.size()) ? m_userGroups[size_t(m_position)].User : none;
}

const std::vector<std::string>& TDepartmentWizardRules::ConflictGroups() const {
  static const std::vector<std::string> none;
  return m_position < int(m_userGroups.size()) ? m_userGroups[size_t(m_position)].Groups : none;
}

std::vector<std::string> TDepartmentWizardRules::DepartmentNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < m_work->Count(); ++i) names.push_back(m_work->Alias(i)->Name());
  return names;
}

TDepartmentMove TDepartmentWizardRules::ConflictNext() {
  // Pressing Next once the loop has ended files nothing.
  if (m_position >= int(m_userGroups.size())) return {TDepartmentPage::Completing, {}};
  std::string department;
  // For dave.mertens with groups sales and finance, GroupIndex 1 files him under finance; Ignore
  // or an index out of range leaves the department blank, so he is not filed.
  if (Choice == TConflictChoice::AvailableGroup) {
    const std::vector<std::string>& groups = ConflictGroups();
    if (GroupIndex >= 0 && GroupIndex < int(groups.size())) department = groups[size_t(GroupIndex)];
  } else if (Choice == TConflictChoice::ExistingDepartment) {
    const std::vector<std::string> names = DepartmentNames();
    if (DepartmentIndex >= 0 && DepartmentIndex < int(names.size()))
      department = names[size_t(DepartmentIndex)];
  } else if (Choice == TConflictChoice::NewDepartment) {
    department = TrimSet(NewDepartment, " \t\r\n");
  }
  if (!IsBlankText(department)) AssignUser(ConflictUser(), department);
  // The position advances whether or not the user was filed.
  ++m_position;
  return RunLoop();
}

TDepartmentPage TDepartmentWizardRules::Back(TDepartmentPage page) const {
  switch (page) {
    case TDepartmentPage::Welcome:
    case TDepartmentPage::Unavailable:
    case TDepartmentPage::DomainController:
      return TDepartmentPage::Welcome;
    case TDepartmentPage::Groups:
      return TDepartmentPage::DomainController;
    case TDepartmentPage::Users:
      return TDepartmentPage::Groups;
    case TDepartmentPage::Conflict:
      return TDepartmentPage::Users;
    case TDepartmentPage::Completing:
      return Available() ? TDepartmentPage::Users : TDepartmentPage::Unavailable;
  }
  // Reached only for a value outside the enum.
  return TDepartmentPage::Welcome;
}

void TDepartmentWizardRules::Finish() {
  std::vector<TUserGroups> kept;
  // Ticked entries are moved into the new list and the rest dropped; the index is rebuilt so its
  // positions match the shorter list, and the work copy is left as the loop built it.
  for (TUserGroups& entry : m_userGroups)
    if (Ticked(entry.User)) kept.push_back(std::move(entry));
  m_userGroups = std::move(kept);
  m_entryIndex.clear();
  for (size_t i = 0; i < m_userGroups.size(); ++i)
    m_entryIndex.emplace(LowerAscii(m_userGroups[i].User), i);
}
