/*
 * Builds the lists of normal users and of groups of people from passwd and group entries. These
 * are read from two named files or from the C library's enumeration through TDatabase, which grows
 * its buffer when an entry does not fit. Load runs in a fixed order: Clear, refuse another server,
 * read every account, and only then the groups, because telling a personal group apart needs the
 * users' primary groups from the first pass. Members answers from the lower-case maps that Load
 * fills, so it finds nothing before a successful Load.
 */
#include "platform/UserAccounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "platform/SystemInfo.h"

namespace platform {
namespace {

// An entry the C library copies into a buffer larger than this is refused
// rather than grown for without end (a group of many thousand members still
// fits).
constexpr size_t kFirstBuffer = 16 * 1024;
// Doubling from kFirstBuffer reaches this after ten steps (16 KiB to 16 MiB); an ERANGE at this
// size ends the read with an error.
constexpr size_t kMaxBuffer = 16 * 1024 * 1024;
constexpr uint32_t kOverflowId = 65534;  // "nobody", "nogroup"
constexpr uint32_t kNoId = uint32_t(-1);

// An id of people rather than of the system: from `min` up, but for the
// overflow id and -1.
bool NormalId(uint32_t id, uint32_t min) {
  // With min 1000: 999 is false, 1000 and 70000 are true, and 65534 and 4294967295 are false.
  return id >= min && id != kOverflowId && id != kNoId;
}

// Only ASCII letters are folded; other bytes stay as they are, so names beyond ASCII match only
// byte for byte.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Lower(a) == Lower(b);
}

struct TAccount {
  std::string Name;
  uint32_t Uid = 0;
  uint32_t Gid = 0;
};

// A stream of the files, or the system's enumeration when no file is named.
// The destructor closes the file or ends the enumeration.
class TDatabase {
 public:
  // An empty file name starts the system's enumeration and marks it, so the destructor ends it. A
  // file that cannot be opened leaves Error set, and Each then fails at once.
  explicit TDatabase(const std::string& file, bool groups) : m_groups(groups) {
    if (file.empty()) {
      if (m_groups)
        setgrent();
      else
        setpwent();
      m_system = true;
      return;
    }
    m_file = fopen(file.c_str(), "re");
    if (!m_file) m_error = "Cannot read " + file + ": " + strerror(errno);
  }
  ~TDatabase() {
    if (m_file) fclose(m_file);
    if (m_system) {
      if (m_groups)
        endgrent();
      else
        endpwent();
    }
  }
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  const std::string& Error() const { return m_error; }

  // Calls `take` with every entry; false (Error set) when reading failed.
  template <class Entry, class Next, class Take>
  bool Each(Next next, Take take) {
    if (!m_error.empty()) return false;
    std::vector<char> buffer(kFirstBuffer);
    for (;;) {
      Entry entry{};
      Entry* result = nullptr;
      errno = 0;
      // The entry's strings point into `buffer`, so `take` must copy what it keeps before the
      // buffer is reused or grown.
      const int code = next(m_file, &entry, buffer.data(), buffer.size(), &result);
      if (code == ERANGE) {
        // The C library leaves the position on the entry: it is read again.
        if (buffer.size() >= kMaxBuffer) return Fail("an entry is too long");
        buffer.resize(buffer.size() * 2);
        continue;
      }
      // ENOENT and a null result with code 0 both mean the end of the entries.
      if (code == ENOENT || (code == 0 && !result)) return true;
      if (code != 0) return Fail(strerror(code));
      take(*result);
    }
  }

 private:
  bool Fail(const std::string& why) {
    m_error =
        std::string(m_groups ? "Reading the groups failed: " : "Reading the users failed: ") + why;
    return false;
  }

  bool m_groups;
  bool m_system = false;
  FILE* m_file = nullptr;
  std::string m_error;
};

int NextAccount(FILE* file, passwd* entry, char* buffer, size_t size, passwd** result) {
  return file ? fgetpwent_r(file, entry, buffer, size, result)
              : getpwent_r(entry, buffer, size, result);
}

int NextGroup(FILE* file, group* entry, char* buffer, size_t size, group** result) {
  return file ? fgetgrent_r(file, entry, buffer, size, result)
              : getgrent_r(entry, buffer, size, result);
}

// A value of "UID_MIN 1000" and the like; false for anything else.
bool ReadLimit(const std::string& line, const char* key, uint32_t& value) {
  const size_t length = strlen(key);
  // The key must be followed by a blank, so "UID_MINIMUM 5" does not match. "UID_MIN\t500\r"
  // yields 500, while "UID_MIN 500x" or a value of 4294967295 or more is refused and leaves
  // `value` as it was.
  if (line.compare(0, length, key) != 0 || line.size() == length ||
      (line[length] != ' ' && line[length] != '\t'))
    return false;
  size_t pos = line.find_first_not_of(" \t", length);
  if (pos == std::string::npos || line[pos] < '0' || line[pos] > '9') return false;
  uint64_t number = 0;
  for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
    number = number * 10 + uint64_t(line[pos] - '0');
    if (number >= kNoId) return false;
  }
  if (line.find_first_not_of(" \t\r", pos) != std::string::npos) return false;
  value = uint32_t(number);
  return true;
}

}  // namespace

TAccountLimits ReadAccountLimits(const std::string& loginDefs) {
  TAccountLimits limits;
  std::ifstream file(loginDefs);
  std::string line;
  while (std::getline(file, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line.erase(0, start);
    // The || stops after a UID_MIN match. A key given twice keeps its last valid value, and an
    // unreadable file reads no line and leaves the defaults.
    ReadLimit(line, "UID_MIN", limits.UidMin) || ReadLimit(line, "GID_MIN", limits.GidMin);
  }
  return limits;
}

TUserAccounts::TUserAccounts() : m_limits(ReadAccountLimits()) {}

TUserAccounts::TUserAccounts(std::string passwdFile, std::string groupFile, TAccountLimits limits)
    : m_passwdFile(std::move(passwdFile)), m_groupFile(std::move(groupFile)), m_limits(limits) {}

bool TUserAccounts::IsThisMachine(std::string_view server) {
  while (!server.empty() && server.front() == '\\') server.remove_prefix(1);
  if (server.empty() || server == "*" || SameText(server, "localhost")) return true;
  const std::string host = ComputerName();
  if (host.empty()) return false;
  // For host "box.lan" the short name is "box", so "BOX" and "box.lan" both name this machine.
  const std::string shortHost = host.substr(0, host.find('.'));
  return SameText(server, host) || SameText(server, shortHost);
}

void TUserAccounts::SetServer(std::string_view server) {
  m_refused = !IsThisMachine(server);
  // A refused text is kept for Load's message; an accepted one is replaced by the host name.
  m_server = m_refused ? std::string(server) : ComputerName();
}

void TUserAccounts::Clear() {
  m_users.clear();
  m_globalGroups.clear();
  m_localGroups.clear();
  m_groups.clear();
  m_userGids.clear();
  m_gidByUser.clear();
  m_uidByName.clear();
}

bool TUserAccounts::Load() {
  Clear();
  m_error.clear();
  if (m_refused) {
    m_error = "Only this machine's user and group databases can be read (" + m_server +
              " is another machine). Where this machine is joined to a directory, its groups "
              "are among them: choose \"Use the Primary Domain Controller.\"";
    return false;
  }

  // Phase 1: every account, for the normal users and the primary groups.
  std::vector<TAccount> accounts;
  {
    TDatabase database(m_passwdFile, false);
    const bool read = database.Each<passwd>(NextAccount, [&](const passwd& entry) {
      if (entry.pw_name && *entry.pw_name)
        accounts.push_back({entry.pw_name, uint32_t(entry.pw_uid), uint32_t(entry.pw_gid)});
    });
    if (!read) {
      m_error = database.Error();
      return false;
    }
  }
  for (const TAccount& account : accounts) {
    // Every account, system ones too, is kept here so Members can drop listed system accounts;
    // emplace keeps the first id of a repeated name.
    m_uidByName.emplace(Lower(account.Name), account.Uid);
    // A name the files list twice counts once.
    if (!NormalId(account.Uid, m_limits.UidMin) ||
        !m_gidByUser.emplace(Lower(account.Name), account.Gid).second)
      continue;
    m_users.push_back(account.Name);
    m_userGids.push_back(account.Gid);
  }

  // Phase 2: the groups of people.
  std::vector<TGroup> groups;
  {
    TDatabase database(m_groupFile, true);
    const bool read = database.Each<group>(NextGroup, [&](const group& entry) {
      if (!entry.gr_name || !*entry.gr_name) return;
      TGroup item{entry.gr_name, uint32_t(entry.gr_gid), {}};
      for (char** member = entry.gr_mem; member && *member; ++member)
        if (**member) item.Members.emplace_back(*member);
      groups.push_back(std::move(item));
    });
    if (!read) {
      // The users from phase 1 are dropped too, so a failure leaves every list empty.
      Clear();
      m_error = database.Error();
      return false;
    }
  }
  // E.g. user "ann" with primary gid 1001 and group "ann" gid 1001 listing no one, or only "Ann",
  // is personal; if the group lists "ann" and "bob", it is kept.
  const auto personal = [&](const TGroup& item) {
    const auto user = m_gidByUser.find(Lower(item.Name));
    return user != m_gidByUser.end() && user->second == item.Gid &&
           (item.Members.empty() ||
            (item.Members.size() == 1 && SameText(item.Members[0], item.Name)));
  };
  for (TGroup& item : groups) {
    if (!NormalId(item.Gid, m_limits.GidMin)) continue;
    if (personal(item)) continue;
    const std::string key = Lower(item.Name);
    if (m_groups.count(key)) continue;  // a name the files list twice counts once
    m_localGroups.push_back(item.Name);
    m_groups.emplace(key, std::move(item));
  }
  return true;
}

// Listed members come first, less accounts known to have a system id; names unknown to passwd are
// kept. The added set keeps each name once regardless of case, and `names` is appended to, never
// cleared.
void TUserAccounts::Members(std::string_view name, std::vector<std::string>& names) const {
  const auto found = m_groups.find(Lower(name));
  if (found == m_groups.end()) return;
  const TGroup& item = found->second;
  std::unordered_set<std::string> added;
  for (const std::string& member : item.Members) {
    const auto account = m_uidByName.find(Lower(member));
    const bool system = account != m_uidByName.end() && !NormalId(account->second, m_limits.UidMin);
    if (!system && added.insert(Lower(member)).second) names.push_back(member);
  }
  // The primary members, in the order of the user database.
  for (size_t i = 0; i < m_users.size(); ++i)
    if (m_userGids[i] == item.Gid && added.insert(Lower(m_users[i])).second)
      names.push_back(m_users[i]);
}

std::string TUserAccounts::DomainOfAccount(std::string_view account) {
  if (const size_t slash = account.find('\\'); slash != std::string_view::npos)
    return std::string(account.substr(0, slash));
  if (const size_t at = account.rfind('@'); at != std::string_view::npos) {
    const std::string_view domain = account.substr(at + 1);
    return std::string(domain.substr(0, domain.find('.')));
  }
  return {};
}

std::string TUserAccounts::Domain() const {
  {
    passwd entry{};
    passwd* result = nullptr;
    std::vector<char> buffer(kFirstBuffer);
    // Only the first buffer size is tried here; an entry too long for it falls through to the next
    // source.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_name) {
      const std::string domain = DomainOfAccount(result->pw_name);
      if (!domain.empty()) return domain;
    }
  }
  char buffer[256] = {};
  // One byte is kept back so the text stays terminated; "(none)" is treated as no domain.
  if (getdomainname(buffer, sizeof(buffer) - 1) == 0 && buffer[0] && strcmp(buffer, "(none)") != 0)
    return buffer;
  const std::string host = ComputerName();
  return host.substr(0, host.find('.'));
}

}  // namespace platform
