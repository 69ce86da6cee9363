#include "ui/dialogs/ViewMail.h"

#include <fstream>
#include <sstream>

#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "monitor/Hits.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "ui/dialogs/ViewExport.h"

namespace {

std::string StartText(const TSession& session, const TSettings& settings) {
  return DateTimeText(double(session.Start()) / 86400, settings.FormatSettings());
}

}  // namespace

std::vector<std::string> EmailAddressChoices(const TMonitor& engine, const std::string& recipient) {
  std::vector<std::string> choices{recipient};
  const TAliases& aliases = engine.UserNames();
  const int index = recipient.empty() ? -1 : aliases.IndexOfAlias(recipient);
  if (index < 0) return choices;
  const TAlias& alias = *aliases.Alias(index);
  for (int i = 0; i < alias.Count(); ++i)
    if (alias.GetItem(i).find('@') != std::string::npos) choices.push_back(alias.GetItem(i));
  return choices;
}

// ---------------------------------------------------------------------------

TPrivateReportFile::TPrivateReportFile(const std::string& folder) {
  const std::string where = folder.empty() ? platform::RuntimeFolder() : folder;
  if (where.empty() || !platform::CreatePrivateFile(where, "vexa-report-", ".txt", m_path))
    platform::TakeLastError();
}

TPrivateReportFile::~TPrivateReportFile() {
  if (!m_path.empty() && !platform::FileDelete(m_path)) platform::TakeLastError();
}

std::string ViewReportText(const std::string& header, const TListViewSource& view,
                           const std::string& folder) {
  TPrivateReportFile file(folder);
  if (file.Path().empty()) return kNoExportedText;
  try {
    WriteTextReport(file.Path(), kActivitySubject, header, view);
  } catch (const std::exception&) {
    return kNoExportedText;
  }
  std::ifstream in(file.Path(), std::ios::binary);
  if (!in) return kNoExportedText;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> UserEmailHeader(const TUser& user, const TSettings& settings) {
  const TSession* session = user.LatestSession();
  if (!session) return std::nullopt;
  return "\rUser: " + user.Name() + " [" + DottedAddress(user.IP()) +
         "]\rStarted: " + StartText(*session, settings) +
         "\rElapsed: " + settings.FormatElapsedSecondsWithUnit(session->ElapsedSeconds()) + "\r";
}

std::optional<std::string> AlertEmailHeader(const TAlert& alert, const TMonitor& engine,
                                            const TSettings& settings) {
  const TUser* user = engine.Users().FindUser(alert.User());
  if (!user) return std::nullopt;
  const int index = user->Sessions().FindSession(alert.Session());
  if (index < 0) return std::nullopt;
  const TSession& session = *user->Sessions().GetSession(index);
  return "\rAlert: " + alert.Name() + "\rUser: " + alert.UserText() +
         "\rStarted: " + StartText(session, settings) +
         "\rElapsed: " + settings.FormatElapsedSecondsWithUnit(session.ElapsedSeconds()) + "\r";
}

// ---------------------------------------------------------------------------

bool TViewMailer::EmailView(const std::string& recipient, const std::string& subject,
                            const TListViewSource& view, const std::string& header) {
  const std::vector<std::string> choices = EmailAddressChoices(m_app.Engine(), recipient);
  const std::optional<std::string> address =
      m_prompt("Email to: " + recipient, choices, int(choices.size()) - 1);
  if (!address) return false;
  const size_t first = address->find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const std::string to = address->substr(first, address->find_last_not_of(" \t") - first + 1);
  m_app.SendMail(to, subject, ViewReportText(header, view, m_folder));
  return true;
}

bool TViewMailer::EmailUser(const TUser& user, const TListViewSource& view) {
  const std::optional<std::string> header = UserEmailHeader(user, m_app.Settings());
  return header && EmailView(user.Name(), kActivitySubject, view, *header);
}

bool TViewMailer::EmailAlert(const TAlert& alert, const TListViewSource& view) {
  const std::optional<std::string> header =
      AlertEmailHeader(alert, m_app.Engine(), m_app.Settings());
  return header && EmailView(alert.User(), kActivitySubject, view, *header);
}
