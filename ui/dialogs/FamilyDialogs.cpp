#include "ui/dialogs/FamilyDialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

#include "activity/Users.h"
#include "alerts/Alerts.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "monitor/VexaIssues.h"
#include "platform/Processes.h"
#include "ui/status/StatusCommands.h"
#include "ui/status/StatusImages.h"
#include "ui/summary/DetailView.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/UiText.h"

namespace {

void SetCaption(QWidget& window, const std::string& name) {
  window.setWindowTitle(ToQString(name));
}

}  // namespace

// ---------------------------------------------------------------------------
// Users

TdlgUsers::TdlgUsers(const TDetailContext& context, const std::string& name)
    : TdlgFamily(context, name), m_sites(context.Application.Settings()) {
  m_chart = new THourChart(this);
  Panel().addWidget(m_chart);
  ShowButtons({TButton::Email, TButton::Previous, TButton::Next});
}

TUser* TdlgUsers::CurrentUser() {
  return m_rules.Resolve(App().Engine());
}

bool TdlgUsers::Populate() {
  const TMonitor& engine = App().Engine();
  TUser* user = CurrentUser();
  if (!user) return false;
  const TSession* latest = user->LatestSession();
  if (!latest) return false;
  // The dialog follows its user into the other list, and takes its name.
  SetName(m_rules.Position.Name);
  SetCaption(*this, DialogName());
  TitleLabel()->SetCaption(TUsersDetail::Title(*user));
  Heading()->SetCaption(TUsersDetail::Heading(*latest, App().Settings()));
  SetLocation(m_rules.Position.Index, m_rules.Count(engine));
  m_header = UserEmailHeader(*user, App().Settings()).value_or(user->Name());
  m_userName = user->Name();
  m_sites.Fill(latest->Sites());
  ShowList(&m_sites, DialogName());
  m_chart->SetHits(HourlyHits(*user, engine.RetentionBoundary(), DateTimeSeconds(AdvNow())),
                   "Hits per hour of " + user->Name());
  return true;
}

void TdlgUsers::Email() {
  RunGuarded([&] {
    if (const TUser* user = CurrentUser()) Mailer().EmailUser(*user, m_sites);
  });
}

TAdvRef<TAdvChart> TdlgUsers::ExportChart() {
  TAdvRef<TAdvChart> chart = HourlyChart(m_chart->Hits(), m_userName);
  chart->Picture = m_chart->Picture(QSize(640, 200));
  return chart;
}

// ---------------------------------------------------------------------------
// Alerts

TdlgAlerts::TdlgAlerts(const TDetailContext& context, const std::string& name)
    : TdlgFamily(context, name),
      m_hits(context.Application.Settings()),
      m_sites(context.Application.Settings()),
      m_sessions(context.Application.Settings()) {
  SetCaption(*this, name);
  ShowButtons({TButton::Email, TButton::Dismiss, TButton::Previous, TButton::Next});
}

bool TdlgAlerts::Populate() {
  TMonitor& engine = App().Engine();
  TAlert* alert = m_rules.Resolve(engine);
  if (!alert) return false;
  const bool changed = alert != m_alert.Get();
  m_alert = TAdvRef<TAlert>::Share(alert);
  alert->SetViewed(true);
  setWindowIcon(QIcon(StatusRowPixmap(kAlertImage + 4 * alert->Priority(), 32)));
  TitleLabel()->SetCaption(TAlertsDetail::Title(alert->Name()));
  SetLocation(m_rules.Position.Index, m_rules.Count(engine));
  const TSettings& settings = App().Settings();
  const TUser* user = engine.Users().FindUser(alert->User());
  m_header = AlertEmailHeader(*alert, engine, settings).value_or(alert->Name());
  if (!user) {
    Heading()->SetCaption("User: <b>" + MarkupEscape(alert->UserText()) + "</b>");
    ShowList(nullptr, {});
    return true;
  }
  if (alert->Overall()) {
    Heading()->SetCaption(TAlertsDetail::OverallHeading(*alert, *user, settings));
    m_sessions.Fill(user->Sessions());
    ShowList(&m_sessions, DialogName() + ".Sessions");
    return true;
  }
  const int at = user->Sessions().FindSession(alert->Session());
  const TSession* session = at >= 0 ? user->Sessions().GetSession(at) : nullptr;
  Heading()->SetCaption(session ? TAlertsDetail::SessionHeading(*alert, *session, settings)
                                : "User: <b>" + MarkupEscape(alert->UserText()) + "</b>");
  if (alert->Hits().MemberCount() > 0) {
    // The hits are read from the store when the alert or its hits change,
    // not at every refresh.
    if (changed || m_hits.Report().Count() != int(alert->Hits().MemberCount()))
      FillHitList(m_hits, alert->Hits(), engine.HitIndex());
    ShowList(&m_hits, DialogName() + ".Hits");
  } else if (session) {
    m_sites.Fill(session->Sites());
    ShowList(&m_sites, DialogName() + ".Sites");
  } else {
    ShowList(nullptr, {});
  }
  return true;
}

void TdlgAlerts::Email() {
  RunGuarded([&] {
    if (m_alert && View()->List()) Mailer().EmailAlert(*m_alert, *View()->List());
  });
}

void TdlgAlerts::Dismiss() {
  if (!m_alert) return;
  TStatusRowRef row;
  row.Kind = TStatusRowKind::Alert;
  row.Group = DialogName();
  row.Name = m_alert->User();
  row.Alert = m_alert;
  TStatusCommands(App(), Prompts()).Dismiss(row);
}

// ---------------------------------------------------------------------------
// Issues

TdlgIssues::TdlgIssues(const TDetailContext& context, const std::string& name)
    : TdlgFamily(context, name) {
  SetCaption(*this, name);
  m_description = new THTMLLabel(this);
  m_description->SetWordWrap(true);
  m_description->OnHyperLink = [this](THTMLLabel*, const std::string& link) { FollowLink(link); };
  m_data = new QLabel(this);
  m_data->setTextFormat(Qt::PlainText);
  m_data->setWordWrap(true);
  Panel().addWidget(m_data);
  Panel().addWidget(m_description, 1);
  ShowButtons({TButton::Email, TButton::Dismiss, TButton::Resume, TButton::AddInput,
               TButton::Previous, TButton::Next});
}

TVexaIssue* TdlgIssues::Current() {
  return m_rules.Resolve(App().Engine());
}

bool TdlgIssues::Populate() {
  const TMonitor& engine = App().Engine();
  TVexaIssue* issue = Current();
  if (!issue) return false;
  m_issue = TAdvRef<TVexaIssue>::Share(issue);
  issue->SetCleared(true);
  TitleLabel()->SetCaption(TIssuesDetail::Title(*issue));
  Heading()->SetCaption(TIssuesDetail::Heading(*issue, App().Settings()));
  SetLocation(m_rules.Position.Index, m_rules.Count(engine));
  m_data->setText(ToQString(issue->Details()));
  m_data->setVisible(!issue->Details().empty());
  m_description->SetCaption(TIssuesDetail::Description(*issue));
  Button(TButton::Dismiss)->setEnabled(!TIssuesDetail::IsNoInputs(engine, *issue));
  return true;
}

void TdlgIssues::FollowLink(const std::string& link) {
  if (!m_issue) return;
  switch (TIssuesDetail::LinkAction(*m_issue, link)) {
    case TIssuesDetail::TLinkAction::Button:
      if (link == "btnEmail") Button(TButton::Email)->click();
      if (link == "btnDismiss") Button(TButton::Dismiss)->click();
      if (link == "btnAddInput") Button(TButton::AddInput)->click();
      if (link == "btnResume") Button(TButton::Resume)->click();
      break;
    case TIssuesDetail::TLinkAction::OpenFolder:
      if (!platform::OpenWithDefaultHandler(m_issue->Title()))
        Prompts().ShowError(kProductTitle,
                            std::string(kProductTitle) +
                                " was unable to open the specified folder.\r\rNo program to "
                                "show the folder was found, or it refused to open it.");
      break;
    case TIssuesDetail::TLinkAction::Ignore:
      break;
  }
}

void TdlgIssues::Email() {
  RunGuarded([&] {
    TVexaIssue* issue = Current();
    if (!issue) return;
    App().SendMail(kSupportAddress, TIssuesDetail::SupportSubject(VEXA_VERSION),
                   TIssuesDetail::SupportBody(*issue, App().Engine(), App().Settings()));
  });
}

void TdlgIssues::Dismiss() {
  TVexaIssue* issue = Current();
  if (!issue || TIssuesDetail::IsNoInputs(App().Engine(), *issue)) return;
  TStatusRowRef row;
  row.Kind = TStatusRowKind::Issue;
  row.Group = std::string(kInputIssuesName);
  row.Name = issue->Title();
  TStatusCommands(App(), Prompts()).Resume(row);
}

void TdlgIssues::Resume() {
  RunGuarded([&] { App().SetAllInputsEnabled(true); });
}

void TdlgIssues::AddInput() {
  RunGuarded([&] { App().ShowInputWizard(); });
}
