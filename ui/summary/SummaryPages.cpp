#include "ui/summary/SummaryPages.h"

#include "activity/Users.h"
#include "app/Settings.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "ui/widgets/Markup.h"

TSummaryPages::TSummaryPages(const TSettings& settings)
    : m_settings(settings), m_users(settings), m_sessions(settings), m_sites(settings) {
  m_users.SetLinks(true);
  m_sessions.SetLinks(true);
}

TDetailList& TSummaryPages::List() {
  switch (m_page) {
    case TPage::Users:
      return m_users;
    case TPage::Sessions:
      return m_sessions;
    case TPage::Sites:
      return m_sites;
  }
  return m_users;
}

TUser* TSummaryPages::FindUser(const TMonitor& engine) const {
  return m_userName.empty() ? nullptr : engine.Users().FindUser(m_userName);
}

TSession* TSummaryPages::FindSession(const TUser& user) const {
  const TSessions& sessions = user.Sessions();
  for (int i = 0; i < sessions.Count(); ++i)
    if (sessions.GetSession(i)->Start() == m_sessionStart) return sessions.GetSession(i);
  return nullptr;
}

void TSummaryPages::Rebuild(const TMonitor& engine, double now) {
  TUser* user = m_page == TPage::Users ? nullptr : FindUser(engine);
  if (!user) m_page = TPage::Users;
  TSession* session = m_page == TPage::Sites ? FindSession(*user) : nullptr;
  if (m_page == TPage::Sites && !session) m_page = TPage::Sessions;
  switch (m_page) {
    case TPage::Users:
      m_users.Fill(engine.Users(), now);
      // The lower pages' lists hold references into the activity model:
      // let them go rather than keep purged sessions alive.
      m_sessions.Report().Clear();
      m_sites.Report().Clear();
      break;
    case TPage::Sessions:
      m_sessions.Fill(user->Sessions());
      break;
    case TPage::Sites:
      m_sites.Fill(session->Sites());
      break;
  }
}

bool TSummaryPages::OpenUser(const TMonitor& engine, const std::string& name) {
  TUser* user = engine.Users().FindUser(name);
  if (!user) return false;
  m_userName = user->Name();
  m_page = TPage::Sessions;
  return true;
}

bool TSummaryPages::OpenSession(int64_t start) {
  if (m_page != TPage::Sessions) return false;
  for (int i = 0; i < m_sessions.Count(); ++i)
    if (m_sessions.Session(i)->Start() == start) {
      m_sessionStart = start;
      m_page = TPage::Sites;
      return true;
    }
  return false;
}

bool TSummaryPages::Down(const TMonitor& engine, int selected) {
  switch (m_page) {
    case TPage::Users:
      if (const TUser* user = m_users.User(selected)) return OpenUser(engine, user->Name());
      return false;
    case TPage::Sessions:
      if (const TSession* session = m_sessions.Session(selected))
        return OpenSession(session->Start());
      return false;
    case TPage::Sites:
      return false;
  }
  return false;
}

bool TSummaryPages::Up() {
  switch (m_page) {
    case TPage::Users:
      return false;
    case TPage::Sessions:
      m_page = TPage::Users;
      return true;
    case TPage::Sites:
      m_page = TPage::Sessions;
      return true;
  }
  return false;
}

bool TSummaryPages::CanDown(const TMonitor& engine) const {
  return m_page != TPage::Sites && engine.Users().Count() > 0;
}

std::string TSummaryPages::SessionText() const {
  return DateTimeText(double(m_sessionStart) / 86400, m_settings.FormatSettings());
}

std::string TSummaryPages::Header() const {
  switch (m_page) {
    case TPage::Users:
      return "Users";
    case TPage::Sessions:
      return "User: " + m_userName;
    case TPage::Sites:
      return "User: " + m_userName + ", Session: " + SessionText();
  }
  return {};
}

std::string TSummaryPages::HeaderMarkup() const {
  switch (m_page) {
    case TPage::Users:
      return "<b>Users</b>";
    case TPage::Sessions:
      return "User: <b>" + MarkupEscape(m_userName) + "</b>";
    case TPage::Sites:
      return "User: <b>" + MarkupEscape(m_userName) + "</b>, Session: <b>" +
             MarkupEscape(SessionText()) + "</b>";
  }
  return {};
}
