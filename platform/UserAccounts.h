// The accounts and groups of this machine, for making departments out of
// user groups. TAccountSource is what the department wizard asks; the wizard
// is handed one, so that its tests can give it fixed users and groups.
// TUserAccounts is the system's: it reads the group and user databases
// through the C library, which takes in the groups and users of a directory
// when the machine is joined to one (whatever the name service switch
// lists), or two explicit files in the passwd and group formats.
//
// What is read, and why:
//   - Users are the normal accounts: a user id of at least UID_MIN (from
//     /etc/login.defs, 1000 without it), other than the overflow id 65534
//     ("nobody") and -1. There is no upper bound: UID_MAX only bounds what
//     useradd hands out, and directory accounts get ids far above it.
//   - Groups are the groups of people: a group id of at least GID_MIN (1000
//     without it), other than 65534 ("nogroup") and -1, and not a personal
//     group (one named like a user whose primary group it is, with no member
//     but that user). Below GID_MIN are the system's own groups (daemon, adm,
//     sudo...), which name no department. The database has one kind of
//     group; they are all listed as local groups and GlobalGroups stays
//     empty.
//   - The members of a group are the names its entry lists, less known
//     system accounts, followed by the normal users whose primary group it
//     is (the entry lists those only rarely: without them most users are
//     missed). Names the entry lists that no passwd entry has (directory
//     users that are not enumerated) are kept.
//
// The server: there is no domain controller to ask. Empty, "*", the machine's
// own host name (also written "\\host") and "localhost" mean this machine;
// any other server is refused (Load fails and Error says why), because only
// this machine's databases can be read.
//
// Failures (an unreadable file, a name service error) leave every list
// empty, Load returns false and Error says what failed.
//
// Thread safety: one object belongs to one thread. The system's enumeration
// position is shared by the whole process: Load must not run on two threads
// at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class TAccountSource {
 public:
  virtual ~TAccountSource() = default;

  // False when this machine offers no account source at all (Reason says
  // why); the wizard then shows its "Unavailable" page.
  virtual bool Available() const = 0;
  virtual std::string UnavailableReason() const { return {}; }
  // The server to read: "*" for the machine's own (the primary domain
  // controller where one exists), else a name as the user typed it.
  virtual void SetServer(std::string_view server) = 0;
  // The server as resolved by SetServer ("*" replaced); compared ignoring
  // case to decide whether the lists must be read again.
  virtual std::string Server() const = 0;
  // Empties the lists and reads them; false when reading failed (the
  // lists stay empty and Error says why).
  virtual bool Load() = 0;
  virtual std::string Error() const = 0;
  virtual const std::vector<std::string>& GlobalGroups() const = 0;
  virtual const std::vector<std::string>& LocalGroups() const = 0;
  // Appends the names of the group's members to `names`; an unknown group
  // adds nothing.
  virtual void Members(std::string_view group, std::vector<std::string>& names) const = 0;
  // The domain the current user's account belongs to, as user names are
  // prefixed with it ("CORP"); empty when unknown.
  virtual std::string Domain() const = 0;
};

// The bounds of the normal accounts and groups (see the file comment).
struct TAccountLimits {
  uint32_t UidMin = 1000;
  uint32_t GidMin = 1000;
};

// UID_MIN and GID_MIN from a login.defs file; the defaults for what the file
// lacks, says badly, or when it cannot be read.
TAccountLimits ReadAccountLimits(const std::string& loginDefs = "/etc/login.defs");

class TUserAccounts final : public TAccountSource {
 public:
  // The system's databases, bounded by /etc/login.defs.
  TUserAccounts();
  // Explicit files in the passwd(5) and group(5) formats (tests, imports).
  TUserAccounts(std::string passwdFile, std::string groupFile, TAccountLimits limits = {});

  bool Available() const override { return true; }
  void SetServer(std::string_view server) override;
  std::string Server() const override { return m_server; }
  bool Load() override;
  std::string Error() const override { return m_error; }
  // The normal accounts, in the order of the user database.
  const std::vector<std::string>& Users() const { return m_users; }
  const std::vector<std::string>& GlobalGroups() const override { return m_globalGroups; }
  const std::vector<std::string>& LocalGroups() const override { return m_localGroups; }
  void Members(std::string_view group, std::vector<std::string>& names) const override;
  // The domain in the current user's account name when it has one
  // ("CORP\name", "name@corp.example"), else the NIS domain when one is
  // set, else this machine's host name up to its first dot (the "domain" of
  // local accounts).
  std::string Domain() const override;
  // The domain part of an account name: "CORP" of "CORP\jsmith", "corp" of
  // "jsmith@corp.example"; empty for a plain name.
  static std::string DomainOfAccount(std::string_view account);

  // Whether a server text names this machine (see the file comment).
  static bool IsThisMachine(std::string_view server);

  struct TGroup {
    std::string Name;
    uint32_t Gid = 0;
    std::vector<std::string> Members;  // as the entry lists them
  };

 private:
  void Clear();

  std::string m_passwdFile;  // empty: the system's database
  std::string m_groupFile;
  TAccountLimits m_limits;
  std::string m_server;
  bool m_refused = false;  // the server is not this machine
  std::string m_error;
  std::vector<std::string> m_users;
  std::vector<std::string> m_globalGroups;  // always empty (see the file comment)
  std::vector<std::string> m_localGroups;
  // What Members answers from, filled by Load: every listed group by its
  // lower-case name; the primary group of each normal user (m_userGids runs
  // beside m_users); the user id of every account.
  std::unordered_map<std::string, TGroup> m_groups;
  std::vector<uint32_t> m_userGids;
  std::unordered_map<std::string, uint32_t> m_gidByUser;  // normal users, lower-case name
  std::unordered_map<std::string, uint32_t> m_uidByName;  // every account, lower-case name
};

}  // namespace platform
