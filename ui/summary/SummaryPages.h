// The summary window's rules: three pages, one shown at a time (all users,
// one user's sessions, one session's sites), the way down and back up, the
// header line, and what an e-mail of the shown page carries.
//
// The pages remember what they were opened for by identity: the user by
// name, the session by its start second. A refresh rebuilds the shown page
// from the engine; when its user or session is gone (purged, reset) the
// pages fall back to the nearest level that still exists.
//
// No Qt here: tested without a display.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/summary/DetailLists.h"

class TMonitor;
class TSession;
class TSettings;
class TUser;

class TSummaryPages {
 public:
  enum class TPage { Users, Sessions, Sites };

  explicit TSummaryPages(const TSettings& settings);

  TPage Page() const { return m_page; }
  // The list of the shown page.
  TDetailList& List();
  TUserList& Users() { return m_users; }
  TSessionList& Sessions() { return m_sessions; }
  TSiteList& Sites() { return m_sites; }

  // Rebuilds the shown page from the engine at `now` (a local date-time):
  // with no user at all the Users page is shown; a page whose user or
  // session vanished gives way to the level above. The list is filled but
  // not yet sorted (the window refreshes it with its columns).
  void Rebuild(const TMonitor& engine, double now);

  // Down from the Users page to the sessions of the user of that name, or
  // from the Sessions page to the sites of the session starting at that
  // second; false (nothing changes) when there is no such entry.
  bool OpenUser(const TMonitor& engine, const std::string& name);
  bool OpenSession(int64_t start);
  // Down with the row selected on the shown page; false without one.
  bool Down(const TMonitor& engine, int selected);
  // Back one page; false on the Users page.
  bool Up();
  bool CanUp() const { return m_page != TPage::Users; }
  // Down needs a lower page and a user to go down to.
  bool CanDown(const TMonitor& engine) const;

  // "Users", "User: <name>" or "User: <name>, Session: <start>", plain.
  std::string Header() const;
  // The same in mark-up (data escaped), for the header label.
  std::string HeaderMarkup() const;
  // The chosen user's name, empty on the Users page.
  const std::string& UserName() const { return m_userName; }
  int64_t SessionStart() const { return m_sessionStart; }
  // The e-mail of the shown page: its header text, and the recipient it
  // starts from (none on the Users page).
  std::string EmailHeader() const { return Header() + "\r\r"; }
  std::string EmailRecipient() const { return m_page == TPage::Users ? std::string() : m_userName; }

 private:
  TUser* FindUser(const TMonitor& engine) const;
  TSession* FindSession(const TUser& user) const;
  std::string SessionText() const;

  const TSettings& m_settings;
  TPage m_page = TPage::Users;
  std::string m_userName;
  int64_t m_sessionStart = 0;
  TUserList m_users;
  TSessionList m_sessions;
  TSiteList m_sites;
};
