// E-mailing and exporting what a view shows: the address list of the
// "Email to:" prompt, the text of a view as the report generator writes it,
// the headers of user and alert e-mails, and the hand-over of the message.
//
// The report for an e-mail is written to a file of its own that nobody else
// can read or replace: a fresh random name, mode 0600, in the per-user
// runtime folder (or the private temporary folder), deleted as soon as its
// text has been read back. A predictable name in a shared folder would let
// another local user read the report or plant a link in its place.
//
// Sending goes through the application's SendMail: with "Use SMTP for all
// emails" set the "Send an Email" dialog opens filled in, so the
// administrator sees what leaves and sends it; otherwise the desktop mail
// client takes it.
//
// No Qt here: tested without a display (the address prompt is a function
// the window supplies).
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TAlert;
class TListViewSource;
class TMonitor;
class TSettings;
class TUser;
class TVexaCommands;

// The text used as the body when the report could not be read back.
constexpr const char* kNoExportedText = "Could not find exported text.";
constexpr const char* kActivitySubject = "Internet Activity";

// The entries of the "Email to:" list: the recipient text itself, then,
// when it names a user alias, every pattern of that alias with an at sign.
// The last entry is the one preselected.
std::vector<std::string> EmailAddressChoices(const TMonitor& engine, const std::string& recipient);

// A file for one report: created private (see the file comment) and
// deleted when the object goes.
class TPrivateReportFile {
 public:
  // Creates the file in `folder`, or in the runtime folder when empty;
  // Path() is empty when it could not be created.
  explicit TPrivateReportFile(const std::string& folder = {});
  ~TPrivateReportFile();
  TPrivateReportFile(const TPrivateReportFile&) = delete;
  TPrivateReportFile& operator=(const TPrivateReportFile&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// The view as the report generator writes it (the header, the table of the
// view, the signature), read back from a private file; kNoExportedText when
// the file could not be written or read.
std::string ViewReportText(const std::string& header, const TListViewSource& view,
                           const std::string& folder = {});

// The headers of the e-mails of a user's and an alert's view; none when the
// user has no session, or the alert's user or session is gone.
std::optional<std::string> UserEmailHeader(const TUser& user, const TSettings& settings);
std::optional<std::string> AlertEmailHeader(const TAlert& alert, const TMonitor& engine,
                                            const TSettings& settings);

// The "Email to:" prompt: caption, choices, the index preselected; the
// address chosen or typed, none when cancelled.
using TAddressPrompt = std::function<std::optional<std::string>(
    const std::string& caption, const std::vector<std::string>& choices, int preselected)>;

class TViewMailer {
 public:
  TViewMailer(TVexaCommands& application, TAddressPrompt prompt)
      : m_app(application), m_prompt(std::move(prompt)) {}

  // Asks for the address, writes the view's report and sends it; false when
  // cancelled, when the address is blank or when the message was not taken.
  bool EmailView(const std::string& recipient, const std::string& subject,
                 const TListViewSource& view, const std::string& header);
  bool EmailUser(const TUser& user, const TListViewSource& view);
  bool EmailAlert(const TAlert& alert, const TListViewSource& view);

  // Where the reports are written (tests); the runtime folder when empty.
  void SetReportFolder(const std::string& folder) { m_folder = folder; }

 private:
  TVexaCommands& m_app;
  TAddressPrompt m_prompt;
  std::string m_folder;
};
